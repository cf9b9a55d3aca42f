// The character data window under Wine: a placed character opened from the stage, its flows
// edited through the flow page (insert through the picker, edit, cut, copy, paste), its key
// and appearance conditions edited through their dialogs; OK writes back and Cancel leaves
// the record as it was. Modal dialogs are played by steps on a timer.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <deque>
#include <functional>
#include <string>

#include "editor/base/win32/editor_globals.h"
#include "editor/chara/flow_rows.h"
#include "editor/chara/win32/chara_basic_page.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/chara/win32/flow_page.h"
#include "editor/chara/win32/key_cond_dlg.h"
#include "editor/commands/cmd_picker_table.h"
#include "editor/commands/win32/cmd_dlg.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/stage_doc_reset.h"
#include "support/win32/test_deadline.h"

namespace {

std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;

void CloseOpenDialogs() {
  cDlg* open[] = {cCmdDlg::Current(), cCmdPickerDlg::Current(), cCondDlg::Current(),
                  cCondKindDlg::Current(), cKeyCondDlg::Current()};
  for (cDlg* d : open) {
    if (d && d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
  }
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  if (g_Deadline.Passed()) CloseOpenDialogs();  // a run gone astray ends and fails
}

template <class D>
D* Ready(D* d) {
  return d && d->m_hWnd && d->m_bInit ? d : nullptr;
}

HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }

void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}

void Type(cDlg* d, int id, const std::string& text) {
  HWND box = Item(d, id);
  SendMessageA(box, EM_SETSEL, 0, -1);
  for (unsigned char ch : text) SendMessageA(box, WM_CHAR, ch, 1);
}

void Click(cDlg* d, int id) { SendMessageA(Item(d, id), BM_CLICK, 0, 0); }

bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }

std::string TextOf(HWND w) {
  char buf[512] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// Steps that play a modal dialog once it is up.
template <class Get>
std::function<bool()> When(Get get, std::function<void(cDlg*)> act) {
  return [get, act] {
    cDlg* d = get();
    if (!d) return false;
    act(d);
    return true;
  };
}
auto KindDlg = [] { return static_cast<cDlg*>(Ready(cCondKindDlg::Current())); };
auto CondDlg = [] { return static_cast<cDlg*>(Ready(cCondDlg::Current())); };
auto KeyDlg = [] { return static_cast<cDlg*>(Ready(cKeyCondDlg::Current())); };
auto PickerDlg = [] { return static_cast<cDlg*>(Ready(cCmdPickerDlg::Current())); };
auto CmdDlg = [] { return static_cast<cDlg*>(Ready(cCmdDlg::Current())); };
void Post(cDlg* d, int id) { PostMessageA(d->m_hWnd, WM_COMMAND, WPARAM(id), 0); }

int PickerButton(int kind) { return MakeCharaPickerDescs().At(kind).m_wButtonId; }

class CharaWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    TakeRecordedMessageBoxes();
    g_Steps.clear();
    g_Deadline.Restart();
    BuildScrollStateTable();
    InstallEditorCondWording();
    savedCommon = CommonPalette.m_vChara;
    EdStage.SetDefault();
    StageDoc.m_bStageChanged = 0;
    StageDoc.m_bCommonPaletteChanged = 0;
    StageDoc.m_nLayer = kLayerChara;
    CharaDoc.m_vFlowClip.clear();
    CharaDoc.m_vCmdClip.clear();
    CharaDoc.m_vCondClip.clear();
    g_EditConfig.m_nCharaPage = 0;
    cEdChara c;
    c.SetDefault();
    c.m_strName = "orig";
    c.m_sGraphic = 3;
    c.m_cOperator = 1;  // computer: the appearance conditions are editable
    c.m_vFlow.clear();  // the window gives it one
    EdStage.m_vChara[EdStage.CellIndex(3, 2)] = c;
  }
  void TearDown() override {
    delete g_pCharaSheetSlot;
    g_pCharaSheetSlot = nullptr;
    CommonPalette.m_vChara = savedCommon;
    g_Steps.clear();
    MessageBoxTestMode();
    g_bFatal = 0;
  }

  const cEdChara& Placed() { return EdStage.m_vChara.Get(EdStage.CellIndex(3, 2)); }

  cCharaDataSheet* OpenPlaced() {
    cCharaDataSheet* sheet = OpenPlacedCharaData(nullptr, &app, 3, 2);
    EXPECT_NE(sheet, nullptr);
    for (const auto& box : TakeRecordedMessageBoxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(g_bFatal, 0);
    if (sheet) {
      EXPECT_NE(sheet->m_hSheet, nullptr);
    }
    return sheet;
  }
  // Runs `action` (which opens modal dialogs) with the steps playing into them.
  void Play(const std::function<void()>& action) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
    action();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_Steps.empty()) << g_Steps.size() << " steps did not run";
    EXPECT_TRUE(g_Deadline.Kept("the dialogs to come up and take the test's steps"));
    g_Steps.clear();
  }
  // Presses a sheet button and lets the application retire the closed sheet.
  void Press(cCharaDataSheet* sheet, int button) {
    HWND wnd = sheet->m_hSheet;
    SendMessageA(wnd, PSM_PRESSBUTTON, WPARAM(button), 0);
    MSG nothing{};
    nothing.message = WM_NULL;
    EXPECT_EQ(app.PreTranslateMessage(&nothing), 1);
    EXPECT_EQ(g_pCharaSheetSlot, nullptr);
    EXPECT_FALSE(IsWindow(wnd));
  }
  cFlowPage* ShowFlowPage(cCharaDataSheet* sheet) {
    sheet->SetCurPage(kCharaPageFlow);
    EXPECT_EQ(CharaDoc.m_bFlowShown, 1);
    return sheet->m_pFlow;
  }
  void Command(cDlg* page, int id, int code = 0) {
    SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(Item(page, id)));
  }
  // A list command of a list that has the focus (accelerator or popup id).
  void ListCommand(cDlg* page, int listId, int command) {
    SetFocus(Item(page, listId));
    ASSERT_EQ(GetFocus(), Item(page, listId));
    SendMessageA(page->m_hWnd, WM_COMMAND, WPARAM(command), 0);
  }
  void SelectRow(cDlg* page, int listId, int row) {
    HWND box = Item(page, listId);
    SendMessageA(box, LB_SETSEL, FALSE, -1);
    SendMessageA(box, LB_SETSEL, TRUE, row);
    SendMessageA(box, LB_SETCARETINDEX, WPARAM(row), FALSE);
    SendMessageA(box, LB_SETANCHORINDEX, WPARAM(row), 0);
    Command(page, listId, LBN_SELCHANGE);
  }

  cApp app;
  cEdVector<cEdChara> savedCommon;
};

TEST_F(CharaWindowTest, OkWritesThePlacedCharacterBack) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(TextOf(sheet->m_hSheet), "キャラデータ");
  EXPECT_EQ(CharaDoc.m_bSheetOpen, 1);
  cCharaBasicPage* page = sheet->m_pBasic;
  EXPECT_EQ(TextOf(Item(page, kBasicName)), "orig");
  // A placed character never changes who controls it; there is no palette to step through.
  EXPECT_FALSE(Enabled(page, kBasicControl));
  EXPECT_FALSE(IsWindowVisible(Item(page, kBasicPrev)));
  Type(page, kBasicName, "renamed");
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_strName, "renamed");
  EXPECT_EQ(Placed().m_vFlow.size(), 1u);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  EXPECT_EQ(CharaDoc.m_bSheetOpen, 0);
}

TEST_F(CharaWindowTest, CancelLeavesThePlacedCharacterAsItWas) {
  const cEdChara before = Placed();
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  Type(sheet->m_pBasic, kBasicName, "renamed");
  cFlowPage* flow = ShowFlowPage(sheet);
  Command(flow, kFlowInsert);
  EXPECT_EQ(flow->m_vWorkFlows.size(), 2u);
  Press(sheet, PSBTN_CANCEL);
  EXPECT_TRUE(Placed() == before);
  EXPECT_EQ(Placed().m_strName, "orig");
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
}

TEST_F(CharaWindowTest, StageParameterPenOpensThePlacedCharacter) {
  InitCommonControls();
  SetDlgScrollIds(1008, 1009);
  StageDoc.m_bStageOpen = 1;
  auto* stage = new cStageWnd(nullptr, &app);
  stage->CreateModeless(0, false);
  ASSERT_TRUE(IsWindow(stage->m_hWnd));
  TakeRecordedMessageBoxes();  // the toolbar pictures are not in this test's folder
  // The parameter pen opens the character placed at (3, 2); from the block layer, whose cell
  // there is empty, it switches to the character layer and switches back on closing. On the
  // empty cell (4, 2) nothing opens, and the line pen only starts its line.
  struct Case {
    int pen, layer, column;
    bool opens;
  } cases[] = {{kPenParam, kLayerChara, 4, false}, {kPenParam, kLayerBlock, 3, true},
               {kPenParam, kLayerChara, 3, true}, {kPenLine, kLayerChara, 3, false}};
  for (const Case& c : cases) {
    const LPARAM at =
        MAKELPARAM(stage->m_rcView.x + c.column * 32 + 5, stage->m_rcView.y + 2 * 32 + 5);
    StageDoc.m_nPen = c.pen;
    StageDoc.m_nLayer = c.layer;
    SendMessageA(stage->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (c.pen == kPenParam) SendMessageA(stage->m_hWnd, WM_LBUTTONUP, 0, at);
    auto* sheet = static_cast<cCharaDataSheet*>(g_pCharaSheetSlot);
    EXPECT_EQ(sheet != nullptr, c.opens) << c.pen << " " << c.layer << " " << c.column;
    if (!sheet) continue;
    EXPECT_EQ(StageDoc.m_nLayer, kLayerChara);
    EXPECT_EQ(CharaDoc.m_nSource, kSrcPlaced);
    EXPECT_EQ(TextOf(Item(sheet->m_pBasic, kBasicName)), "orig");
    Press(sheet, PSBTN_CANCEL);
    EXPECT_EQ(StageDoc.m_nLayer, c.layer) << "the layer before the window comes back";
  }
  delete stage;
  ResetStageDoc();
  TakeRecordedMessageBoxes();
  g_bFatal = 0;
}

TEST_F(CharaWindowTest, EmptyCellOpensNothing) {
  EXPECT_EQ(OpenPlacedCharaData(nullptr, &app, 4, 2), nullptr);
  EXPECT_EQ(OpenPlacedCharaData(nullptr, &app, 99, 2), nullptr);
  EXPECT_EQ(g_pCharaSheetSlot, nullptr);
}

TEST_F(CharaWindowTest, FlowsAreEditedThroughTheFlowPage) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  cFlowPage* flow = ShowFlowPage(sheet);
  ASSERT_EQ(flow->m_vWorkFlows.size(), 1u);
  // Each list's popup menu carries its own command ids ("新規挿入" fifth, after a separator,
  // and "削除" after another).
  struct Menu {
    cCtrlListBase* list;
    int insert;
  } menus[] = {{&flow->m_FlowList.ctrl, 40042}, {&flow->m_CondList.ctrl, 40106},
               {&flow->m_KeyList.ctrl, 40111}, {&flow->m_CmdList.ctrl, 40119}};
  for (const Menu& m : menus) {
    ASSERT_TRUE(m.list->m_hPopup);
    EXPECT_EQ(GetMenuItemCount(m.list->m_hPopup), 7);
    EXPECT_EQ(int(GetMenuItemID(m.list->m_hPopup, 4)), m.insert);
    EXPECT_TRUE(GetMenuState(m.list->m_hPopup, 5, MF_BYPOSITION) & MF_SEPARATOR);
  }

  // The trigger settings of the flow: ID "B" and timing 5, which clears and locks the group.
  Choose(flow, kFlowIdCombo, 2);
  Choose(flow, kFlowGroup, 3);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_cGroup, 3);
  Choose(flow, kFlowTiming, 5);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_cId, 2);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_cTiming, 5);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_cGroup, 0);
  EXPECT_FALSE(Enabled(flow, kFlowGroup));
  EXPECT_FALSE(Enabled(flow, kFlowTargetCheck));
  EXPECT_EQ(TextOf(Item(flow, kFlowTimingNote)), "※実行時間0の並列実行コマンド（P-0）のみ実行可");
  Choose(flow, kFlowTiming, 0);
  EXPECT_TRUE(Enabled(flow, kFlowGroup));

  // A command inserted through the picker and the straight move dialog.
  g_Steps.push_back(When(PickerDlg, [](cDlg* d) { Post(d, PickerButton(kCmdMoveStraight)); }));
  g_Steps.push_back(When(CmdDlg, [](cDlg* d) { Post(d, 1000); }));
  Play([&] { Command(flow, kFlowCmdInsert); });
  ASSERT_EQ(flow->m_vWorkFlows[0].m_vCmd.size(), 1u);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_vCmd[0].m_cKind, kCmdMoveStraight);
  std::string row;
  FlowRowText(&row, 0, &flow->m_vWorkFlows[0]);
  EXPECT_EQ(row, "×1 - B");
  EXPECT_EQ(TextOf(Item(flow, kFlowList)).size(), 0u);  // list boxes have no window text
  char line[128] = "";
  SendMessageA(Item(flow, kFlowList), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "1 ×1 - B");

  // Editing it opens its own dialog directly; Cancel keeps the command.
  const cFlowCmd inserted = flow->m_vWorkFlows[0].m_vCmd[0];
  SelectRow(flow, kFlowCmdList, 0);
  g_Steps.push_back(When(CmdDlg, [](cDlg* d) { Post(d, 1001); }));
  Play([&] { Command(flow, kFlowCmdEdit); });
  EXPECT_TRUE(flow->m_vWorkFlows[0].m_vCmd[0] == inserted);

  // A second command inserted and cancelled in the picker leaves one command.
  SelectRow(flow, kFlowCmdList, 0);
  g_Steps.push_back(When(PickerDlg, [](cDlg* d) { PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0); }));
  Play([&] { Command(flow, kFlowCmdInsert); });
  EXPECT_EQ(flow->m_vWorkFlows[0].m_vCmd.size(), 1u);

  // Copy the flow, paste it before itself, cut the first and paste it at the end row.
  SelectRow(flow, kFlowList, 0);
  ListCommand(flow, kFlowList, 40001);
  EXPECT_EQ(flow->m_FlowList.ctrl.m_vCopy.size(), 1u);
  ListCommand(flow, kFlowList, 40007);
  ASSERT_EQ(flow->m_vWorkFlows.size(), 2u);
  EXPECT_TRUE(flow->m_vWorkFlows[0] == flow->m_vWorkFlows[1]);
  Command(flow, kFlowInsert);  // a default flow at row 0
  ASSERT_EQ(flow->m_vWorkFlows.size(), 3u);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_vCmd.size(), 0u);
  SelectRow(flow, kFlowList, 0);
  ListCommand(flow, kFlowList, 40009);  // cut
  ASSERT_EQ(flow->m_vWorkFlows.size(), 2u);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_cId, 2);
  SelectRow(flow, kFlowList, 2);  // the row after the flows
  ListCommand(flow, kFlowList, 40040);  // paste from the popup
  ASSERT_EQ(flow->m_vWorkFlows.size(), 3u);
  EXPECT_EQ(flow->m_vWorkFlows[2].m_cId, 0);

  // The last flow cannot be deleted.
  for (int i = 0; i < 4; ++i) {
    SelectRow(flow, kFlowList, 0);
    Command(flow, kFlowDelete);
  }
  EXPECT_EQ(flow->m_vWorkFlows.size(), 1u);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_vCmd.size(), 0u);  // the default flow pasted last is left

  // The flows travel to the record on OK.
  Press(sheet, PSBTN_OK);
  ASSERT_EQ(Placed().m_vFlow.size(), 1u);
  EXPECT_EQ(Placed().m_vFlow[0].m_cId, 0);
  EXPECT_EQ(CharaDoc.m_vFlowClip.size(), 1u);  // the clipboard outlives the window
}

TEST_F(CharaWindowTest, CommandsCopiedInOneWindowPasteInTheNext) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  cFlowPage* flow = ShowFlowPage(sheet);
  g_Steps.push_back(When(PickerDlg, [](cDlg* d) { Post(d, PickerButton(kCmdMoveCircle)); }));
  g_Steps.push_back(When(CmdDlg, [](cDlg* d) { Post(d, 1000); }));
  Play([&] { Command(flow, kFlowCmdInsert); });
  ASSERT_EQ(flow->m_EditFlow.m_vCmd.size(), 1u);
  SelectRow(flow, kFlowCmdList, 0);
  ListCommand(flow, kFlowCmdList, 40091);  // copy
  Press(sheet, PSBTN_CANCEL);
  EXPECT_TRUE(Placed().m_vFlow.empty());  // a placed cell is written only on OK
  ASSERT_EQ(CharaDoc.m_vCmdClip.size(), 1u);

  sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  flow = ShowFlowPage(sheet);
  SelectRow(flow, kFlowCmdList, 0);
  ListCommand(flow, kFlowCmdList, 40117);  // paste from the popup
  ASSERT_EQ(flow->m_vWorkFlows[0].m_vCmd.size(), 1u);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_vCmd[0].m_cKind, kCmdMoveCircle);
  Press(sheet, PSBTN_OK);
  ASSERT_EQ(Placed().m_vFlow[0].m_vCmd.size(), 1u);
}

TEST_F(CharaWindowTest, KeyConditionsAreInsertedEditedAndCancelled) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  cFlowPage* flow = ShowFlowPage(sheet);
  g_Steps.push_back(When(KeyDlg, [](cDlg* d) {
    Choose(d, 1091, 1);  // ← 押
    Choose(d, 1099, 1);  // Z 押
    Choose(d, 1100, 2);  // X 離: not shown in the row
    Type(d, 1038, "1");
    Type(d, 1109, "10");
    Post(d, 1000);
  }));
  Play([&] { Command(flow, kFlowKeyInsert); });
  ASSERT_EQ(flow->m_vWorkFlows[0].m_vKeyCond.size(), 1u);
  char line[128] = "";
  SendMessageA(Item(flow, kFlowKeyList), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "1～10 ： ← + Z ");

  // Edit: raise the lower time above the upper one, which follows; Cancel keeps the times.
  SelectRow(flow, kFlowKeyList, 0);
  g_Steps.push_back(When(KeyDlg, [](cDlg* d) {
    Type(d, 1038, "30");
    EXPECT_EQ(TextOf(Item(d, 1109)), "30");
    Click(d, 1111);
    EXPECT_FALSE(Enabled(d, 1038));
    EXPECT_FALSE(Enabled(d, 1109));
    Post(d, 1001);
  }));
  Play([&] { Command(flow, kFlowKeyEdit); });
  EXPECT_EQ(flow->m_vWorkFlows[0].m_vKeyCond[0].m_sPressMin, 1);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_vKeyCond[0].m_sPressMax, 10);

  // The same with OK writes the times and the open end.
  g_Steps.push_back(When(KeyDlg, [](cDlg* d) {
    Type(d, 1038, "30");
    Click(d, 1111);
    Post(d, 1000);
  }));
  Play([&] { Command(flow, kFlowKeyEdit); });
  const cKeyCond& k = flow->m_vWorkFlows[0].m_vKeyCond[0];
  EXPECT_EQ(k.m_sPressMin, 30);
  EXPECT_EQ(k.m_sPressMax, 30);
  EXPECT_EQ(k.m_cPressOpen, 1);

  // An insert cancelled leaves the list as it was.
  g_Steps.push_back(When(KeyDlg, [](cDlg* d) { Post(d, 1001); }));
  Play([&] { Command(flow, kFlowKeyInsert); });
  EXPECT_EQ(flow->m_vWorkFlows[0].m_vKeyCond.size(), 1u);
  Press(sheet, PSBTN_OK);
  ASSERT_EQ(Placed().m_vFlow[0].m_vKeyCond.size(), 1u);
  EXPECT_EQ(Placed().m_vFlow[0].m_vKeyCond[0].m_cPressOpen, 1);
}

TEST_F(CharaWindowTest, FlowConditionsOfferTheDistanceKind) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  cFlowPage* flow = ShowFlowPage(sheet);
  StageDoc.m_nLayer = kLayerBlock;  // the flow page allows it whatever the layer
  g_Steps.push_back(When(KindDlg, [](cDlg* d) {
    EXPECT_TRUE(Enabled(d, kCondKindButton0 + kCondDistance));
    EXPECT_EQ(TextOf(Item(d, kCondKindButton0 + kCondDistance)), "距離条件");
    Post(d, kCondKindButton0 + kCondDistance);
  }));
  g_Steps.push_back(When(CondDlg, [](cDlg* d) {
    EXPECT_EQ(TextOf(Item(d, 1183)), "10");  // a new distance condition starts at 10
    Type(d, 1183, "5");
    Post(d, 1000);
  }));
  Play([&] { Command(flow, kFlowCondInsert); });
  ASSERT_EQ(flow->m_vWorkFlows[0].m_vCond.size(), 1u);
  char line[160] = "";
  SendMessageA(Item(flow, kFlowCondList), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "距離条件 ： 主人公 が 横 5 以内");
  Press(sheet, PSBTN_OK);
  ASSERT_EQ(Placed().m_vFlow[0].m_vCond.size(), 1u);
  EXPECT_EQ(Placed().m_vFlow[0].m_vCond[0].m_nValue, 5);
}

TEST_F(CharaWindowTest, AppearanceConditionsAreEditedOnTheBasicPage) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  cCharaBasicPage* page = sheet->m_pBasic;
  EXPECT_TRUE(Enabled(page, kBasicCondInsert));
  // Insert a status 3 condition ("自分 が 右向き でないなら").
  StageDoc.m_nLayer = kLayerBlock;
  g_Steps.push_back(When(KindDlg, [](cDlg* d) {
    // Outside a flow the distance kind needs the character layer.
    EXPECT_FALSE(Enabled(d, kCondKindButton0 + kCondDistance));
    Post(d, kCondKindButton0 + kCondStatus3);
  }));
  g_Steps.push_back(When(CondDlg, [](cDlg* d) {
    Choose(d, 1173, 1);
    Choose(d, 1048, 1);
    Post(d, 1000);
  }));
  Play([&] { Command(page, kBasicCondInsert); });
  ASSERT_EQ(page->m_Work.m_vCond.size(), 1u);
  char line[160] = "";
  SendMessageA(Item(page, kBasicCondList), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_STREQ(line, "ステータス条件3 ： 自分 が 右向き でないなら");

  // Editing goes straight to the kind's editor; Cancel there leaves the condition.
  SelectRow(page, kBasicCondList, 0);
  const cCond before = page->m_Work.m_vCond[0];
  g_Steps.push_back(When(CondDlg, [](cDlg* d) {
    Choose(d, 1173, 4);
    Post(d, 1001);
  }));
  Play([&] { Command(page, kBasicCondEdit); });
  EXPECT_TRUE(page->m_Work.m_vCond[0] == before);

  // An insert cancelled in the chooser removes only the new condition.
  SelectRow(page, kBasicCondList, 0);
  g_Steps.push_back(When(KindDlg, [](cDlg* d) { PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0); }));
  Play([&] { Command(page, kBasicCondInsert); });
  ASSERT_EQ(page->m_Work.m_vCond.size(), 1u);
  EXPECT_TRUE(page->m_Work.m_vCond[0] == before);

  // Copy and paste through the keys of the list.
  SelectRow(page, kBasicCondList, 0);
  ListCommand(page, kBasicCondList, 40001);
  ListCommand(page, kBasicCondList, 40007);
  EXPECT_EQ(page->m_Work.m_vCond.size(), 2u);

  // A player character has no appearance conditions to edit.
  Choose(page, kBasicControl, 0);
  Press(sheet, PSBTN_OK);
  ASSERT_EQ(Placed().m_vCond.size(), 2u);
  EXPECT_EQ(Placed().m_vCond[1].m_cItem, 1);
  EXPECT_EQ(CharaDoc.m_vCondClip.size(), 1u);
}

TEST_F(CharaWindowTest, PlayerCharactersHaveTheirConditionsDisabled) {
  EdStage.m_vChara[EdStage.CellIndex(3, 2)].m_cOperator = 0;
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  for (int id : {kBasicCondList, kBasicCondInsert, kBasicCondEdit, kBasicCondDelete,
                 kBasicCondType, kBasicCondLatch, kBasicClones}) {
    EXPECT_FALSE(Enabled(sheet->m_pBasic, id)) << id;
  }
  EXPECT_TRUE(Enabled(sheet->m_pBasic, kBasicName));
  Press(sheet, PSBTN_CANCEL);
}

TEST_F(CharaWindowTest, PaletteEntriesStepAndWriteTheWholePaletteOnOk) {
  CommonPalette.m_vChara.clear();
  for (const char* n : {"", "one", "two", "three"}) {
    cEdChara c;
    c.SetDefault();
    c.m_strName = n;
    c.m_sGraphic = 1;
    CommonPalette.m_vChara.push_back(c);
  }
  SetCharaSource(kSrcCommonPalette, &CommonPalette.m_vChara[3], -1, 3);
  cCharaDataSheet* sheet = OpenCharaDataWindow(nullptr, &app);
  ASSERT_TRUE(sheet);
  cCharaBasicPage* page = sheet->m_pBasic;
  // Opening gave the entry its flow even before OK.
  EXPECT_EQ(CommonPalette.m_vChara[3].m_vFlow.size(), 1u);
  EXPECT_EQ(TextOf(Item(page, kBasicNumber)), "No.3");
  Type(page, kBasicName, "THREE");
  Click(page, kBasicNext);  // past the last entry: entry 1
  EXPECT_EQ(TextOf(Item(page, kBasicNumber)), "No.1");
  EXPECT_EQ(TextOf(Item(page, kBasicName)), "one");
  Type(page, kBasicName, "ONE");
  Click(page, kBasicPrev);  // before entry 1: the last entry
  EXPECT_EQ(TextOf(Item(page, kBasicName)), "THREE");
  EXPECT_EQ(CommonPalette.m_vChara[3].m_strName, "three");  // nothing written yet
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(CommonPalette.m_vChara[1].m_strName, "ONE");
  EXPECT_EQ(CommonPalette.m_vChara[3].m_strName, "THREE");
  EXPECT_EQ(CommonPalette.m_vChara[2].m_strName, "two");
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
  EXPECT_EQ(CharaDoc.m_pTarget, &CommonPalette.m_vChara[3]);  // not the pages' copy
}

TEST_F(CharaWindowTest, WindowReopensOnThePageLastLeft) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  ShowFlowPage(sheet);
  Press(sheet, PSBTN_CANCEL);
  EXPECT_EQ(g_EditConfig.m_nCharaPage, kCharaPageFlow);
  sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->GetCurPage(), kCharaPageFlow);
  EXPECT_EQ(CharaDoc.m_bFlowShown, 1);
  Press(sheet, PSBTN_CANCEL);
}

}  // namespace

namespace {

// A placed character linked to common palette entry 1, whose record has two appearance
// conditions and a flow with ID "C".
class CharaInheritTest : public CharaWindowTest {
 protected:
  void SetUp() override {
    CharaWindowTest::SetUp();
    cEdChara base;
    base.SetDefault();
    base.m_strName = "base";
    base.m_sGraphic = 2;
    base.m_cOperator = 1;
    base.m_vCond.resize(2);
    base.m_vCond[0].StartNew(kCondStatus3);
    base.m_vCond[1].StartNew(kCondDistance);
    base.m_vFlow.resize(1);
    base.m_vFlow[0].m_cId = 3;
    CommonPalette.m_vChara.clear();
    cEdChara empty;
    empty.SetDefault();
    CommonPalette.m_vChara.push_back(empty);
    CommonPalette.m_vChara.push_back(base);
    cEdChara& placed = EdStage.m_vChara[EdStage.CellIndex(3, 2)];
    placed.m_cLinkKind = kLinkCommon;
    placed.m_sLinkIndex = 1;
  }
};

TEST_F(CharaInheritTest, TickingAGroupCopiesItAndLocksItsControls) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  cCharaBasicPage* page = sheet->m_pBasic;
  EXPECT_TRUE(Enabled(page, 1028));
  EXPECT_FALSE(Enabled(page, 1025));  // the control group of a placed character
  EXPECT_EQ(page->m_Work.m_vCond.size(), 0u);
  Click(page, 1028);
  EXPECT_EQ(page->m_Work.m_vCond.size(), 2u);
  EXPECT_FALSE(Enabled(page, kBasicCondList));
  EXPECT_FALSE(Enabled(page, kBasicCondInsert));
  EXPECT_TRUE(Enabled(page, kBasicName));
  // No inheritance: every check unticked and disabled, every field editable again.
  Choose(page, kBasicLinkKind, 0);
  for (int g = 0; g < kBasicGroupCount; ++g) {
    EXPECT_FALSE(Enabled(page, 1024 + g)) << g;
    EXPECT_EQ(SendMessageA(Item(page, 1024 + g), BM_GETCHECK, 0, 0), BST_UNCHECKED) << g;
    EXPECT_EQ(page->m_Work.m_bbInherit[g], 0) << g;
  }
  EXPECT_TRUE(Enabled(page, kBasicCondList));
  EXPECT_FALSE(Enabled(page, kBasicControl));
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_cLinkKind, 0);
  EXPECT_EQ(Placed().m_vCond.size(), 2u);
}

TEST_F(CharaInheritTest, FlowInheritCopiesTheLinkedFlowsAndLocksTheGroup) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  cFlowPage* flow = ShowFlowPage(sheet);
  EXPECT_TRUE(Enabled(flow, kFlowInherit));
  Click(flow, kFlowInherit);
  ASSERT_EQ(flow->m_vWorkFlows.size(), 1u);
  EXPECT_EQ(flow->m_vWorkFlows[0].m_cId, 3);
  for (int id : {kFlowList, kFlowInsert, kFlowCmdList, kFlowKeyInsert, kFlowTiming, kFlowGroup}) {
    EXPECT_FALSE(Enabled(flow, id)) << id;
  }
  Click(flow, kFlowInherit);
  EXPECT_TRUE(Enabled(flow, kFlowList));
  Press(sheet, PSBTN_OK);
  ASSERT_EQ(Placed().m_vFlow.size(), 1u);
  EXPECT_EQ(Placed().m_vFlow[0].m_cId, 3);
  EXPECT_EQ(Placed().m_bbInherit[kFlowInheritGroup], 0);
}

TEST_F(CharaWindowTest, FlowPageOfACharacterWithoutSourceHasNoInheritCheck) {
  cCharaDataSheet* sheet = OpenPlaced();
  ASSERT_TRUE(sheet);
  cFlowPage* flow = ShowFlowPage(sheet);
  EXPECT_FALSE(Enabled(flow, kFlowInherit));
  EXPECT_FALSE(IsWindowVisible(Item(flow, kFlowPrev)));
  EXPECT_FALSE(IsWindowVisible(Item(flow, 1000)));
  Press(sheet, PSBTN_CANCEL);
}

TEST_F(CharaWindowTest, FlowPageStepsThroughThePaletteAndKeepsEachEdit) {
  CommonPalette.m_vChara.clear();
  for (int i = 0; i < 3; ++i) {
    cEdChara c;
    c.SetDefault();
    c.m_sGraphic = 1;
    c.m_vFlow.resize(1);
    CommonPalette.m_vChara.push_back(c);
  }
  SetCharaSource(kSrcCommonPalette, &CommonPalette.m_vChara[2], -1, 2);
  cCharaDataSheet* sheet = OpenCharaDataWindow(nullptr, &app);
  ASSERT_TRUE(sheet);
  cFlowPage* flow = ShowFlowPage(sheet);
  EXPECT_EQ(TextOf(Item(flow, kFlowNumber)), "No.2");
  Choose(flow, kFlowIdCombo, 5);
  Click(flow, kFlowNext);  // past the last: entry 1
  EXPECT_EQ(TextOf(Item(flow, kFlowNumber)), "No.1");
  EXPECT_EQ(flow->m_vWorkFlows[0].m_cId, 0);
  Choose(flow, kFlowIdCombo, 7);
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(CommonPalette.m_vChara[2].m_vFlow[0].m_cId, 5);
  EXPECT_EQ(CommonPalette.m_vChara[1].m_vFlow[0].m_cId, 7);
}

}  // namespace
