// The item data window under Wine, built from its resources and driven by messages: link
// choices by source mode, graphic kind ranges, the distance paste refusal, stepping, Apply by
// mode with its undo step, and the effect page's inheritance, giant size and command list.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <deque>
#include <functional>
#include <string>

#include "editor/base/win32/editor_globals.h"
#include "editor/chara/win32/flow_page.h"
#include "editor/commands/cmd_picker_table.h"
#include "editor/commands/shot_rules.h"
#include "editor/commands/win32/cmd_dlg.h"
#include "editor/commands/win32/item_flow_op_dlg.h"
#include "editor/commands/win32/shot_dlgs.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/item_doc.h"
#include "editor/item/win32/item_sheet.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/test_deadline.h"

namespace {

// Opens the item data sheet over a placed cell, a palette entry or a default item, drives its two
// pages with window messages and checks what reaches the stage, the palettes and the undo stack.
// The pages edit working copies, so the tests look at `m_Work` while the sheet is open and at the
// stored item once Press has closed it. Open chooses the source first and then creates the sheet;
// the effect page can be used only after ShowEffects. Nested modal dialogs are answered either by
// a cDialogDriver or by the queue `g_Steps`, which a timer works through.
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }

// CB_SETCURSEL changes the selection silently, so the notification that the page reacts to has to
// follow it.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}

// The whole text is selected first so that typing replaces it. Reading the bytes as unsigned keeps
// those from 0x80 up from turning into negative character codes.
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

int ComboCount(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCOUNT, 0, 0)); }

// SetDefault comes first, because it would otherwise overwrite the name and the graphic.
cEdItem NamedItem(const char* name, int graphic) {
  cEdItem it;
  it.SetDefault();
  it.m_strName = name;
  it.m_sGraphic = int16_t(graphic);
  return it;
}

cFlowCmd ItemCmd(int kind) {
  cFlowCmd c;
  c.m_cItemCmd = 1;
  c.m_cKind = int8_t(kind);
  return c;
}

// Steps played into the nested modal dialogs of an item's command list: each waits for its
// dialog to be the current one of its kind, acts once and is done. A timer drives them from
// whichever modal loop runs; once the test's limit has passed every dialog still open is
// closed.
std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;
// Plays at most one step per tick; a step that returns false stays at the front and is tried
// again. Steps must post whatever opens or closes a dialog: a sent message could enter a new modal
// loop before the step was popped, and the next tick would run it again. After the deadline each
// tick asks the open dialogs to close, which unwinds nested ones level by level and lets the
// blocked test go on.
void CALLBACK StepTick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  if (g_Deadline.Passed()) {
    for (cDlg* d : {static_cast<cDlg*>(cFlowPage::Current()),
                    static_cast<cDlg*>(cCmdDlg::Current())}) {
      if (d && d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}
// A step on the dialog `get` finds, when it is shown with resource `resId`.
std::function<bool()> On(std::function<cDlg*()> get, int resId, std::function<void(cDlg*)> act) {
  return [get, resId, act] {
    cDlg* d = get();
    // The shot dialog and the flow change dialog are both reached through cCmdDlg::Current, so the
    // resource id tells which one is up. Waiting for m_bInit keeps a step from acting on a dialog
    // still being built.
    if (!d || !d->m_hWnd || !d->m_bInit || d->m_nResId != resId) return false;
    act(d);
    return true;
  };
}
cDlg* CurrentCmdDlg() { return cCmdDlg::Current(); }
cDlg* CurrentFlowPage() { return cFlowPage::Current(); }
// Selects the first row. LB_SETSEL, like the combo message, does not notify the parent.
void SelectRow(cDlg* d, int list) {
  SendMessageA(Item(d, list), LB_SETSEL, TRUE, 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), 0);
}

class ItemWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    g_Deadline.Restart();
    InitCommonControls();
    g_bFatal = 0;
    MessageBoxTestMode();
    // Throws away boxes recorded earlier, since the tests count exactly how many their own actions
    // raise.
    TakeRecordedMessageBoxes();
    InstallEditorCondWording();
    InstallItemFlowPage();
    savedCommon = CommonPalette.m_vItem;
    // Has to come before the placed item is stored below, as resetting the stage would remove it.
    EdStage.SetDefault();
    StageDoc.m_bStageChanged = 0;
    StageDoc.m_bCommonPaletteChanged = 0;
    CharaDoc.m_vCondClip.clear();
    ItemDoc.m_vCmdClip.clear();
    g_EditConfig.m_nItemPage = 0;
    EdStage.m_vItem[EdStage.CellIndex(3, 2)] = NamedItem("placed", 5);
    EdStage.m_Palette.m_vItem.clear();
    CommonPalette.m_vItem.clear();
    // Both palettes get the same names, so entry 0 is blank and the others are named after their
    // number.
    for (const char* n : {"", "one", "two", "three"}) {
      EdStage.m_Palette.m_vItem.push_back(NamedItem(n, 1));
      CommonPalette.m_vItem.push_back(NamedItem(n, 1));
    }
  }
  void TearDown() override {
    // Normally Press has already emptied the slot and this deletes null. It matters when a failed
    // ASSERT left a sheet open, which must go before the items it edits are replaced.
    delete g_pItemSheetSlot;
    g_pItemSheetSlot = nullptr;
    CommonPalette.m_vItem = savedCommon;
    EdStage.SetDefault();
    MessageBoxTestMode();
    g_bFatal = 0;
  }

  // Looks the cell up on each call, so it also gives the current item after OK or Undo has changed
  // the grid.
  cEdItem& Placed() { return EdStage.m_vItem[EdStage.CellIndex(3, 2)]; }

  // `entry` counts only for the two palette modes. The placed mode opens cell (3, 2) through its
  // own function, which needs no SetSource here.
  cItemDataSheet* Open(int mode, int entry = 1) {
    cItemDataSheet* sheet = nullptr;
    switch (mode) {
      case kSrcPlaced:
        sheet = OpenPlacedItemData(nullptr, &app, 3, 2);
        break;
      case kSrcStagePalette:
        ItemDoc.SetSource(mode, &EdStage.m_Palette.m_vItem[entry], -1, entry);
        break;
      case kSrcCommonPalette:
        ItemDoc.SetSource(mode, &CommonPalette.m_vItem[entry], -1, entry);
        break;
      default:
        ItemDoc.SetSource(mode, &defaultItem, -1, 0);
        break;
    }
    if (mode != kSrcPlaced) sheet = OpenItemDataWindow(nullptr, &app);
    EXPECT_NE(sheet, nullptr);
    // A box raised while opening is a failure by itself. Taking the boxes here also means that
    // later counts cover only what the test does next.
    for (const auto& box : TakeRecordedMessageBoxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(g_bFatal, 0);
    if (sheet) {
      EXPECT_NE(sheet->m_hSheet, nullptr);
      EXPECT_EQ(TextOf(sheet->m_hSheet), "アイテムデータ");
    }
    return sheet;
  }
  cItemEffectPage* ShowEffects(cItemDataSheet* sheet) {
    // A property sheet creates a page's window when the page is first shown, so before this the
    // effect page has no controls to send messages to.
    SendMessageA(sheet->m_hSheet, PSM_SETCURSEL, kItemPageEffect, 0);
    EXPECT_NE(sheet->m_pEffect->m_hWnd, nullptr);
    return sheet->m_pEffect;
  }
  void Press(cItemDataSheet* sheet, int button) {
    // The handle is saved because the sheet object is gone once it has been retired, and the last
    // check still needs it.
    HWND wnd = sheet->m_hSheet;
    SendMessageA(wnd, PSM_PRESSBUTTON, WPARAM(button), 0);
    MSG nothing{};
    nothing.message = WM_NULL;
    // A modeless property sheet does not destroy itself on OK or Cancel; the application's
    // pre-translation notices that it has ended and deletes it. An empty message is enough to give
    // it that chance.
    EXPECT_EQ(app.PreTranslateMessage(&nothing), 1);
    EXPECT_EQ(g_pItemSheetSlot, nullptr);
    EXPECT_FALSE(IsWindow(wnd));
  }

  cApp app;
  cEdVector<cEdItem> savedCommon;
  // A member and not a local of Open, because the document is handed its address and uses it for
  // as long as the sheet is open.
  cEdItem defaultItem = NamedItem("default", 1);
};

TEST_F(ItemWindowTest, ModesOfferTheirLinkKindsAndNumbers) {
  struct Case {
    int mode, linkKinds;
    bool linkEnabled, arrows;
  } cases[] = {
      {kSrcPlaced, 3, true, false},
      {kSrcStagePalette, 2, true, true},
      {kSrcCommonPalette, 1, false, true},
      {kSrcDefault, 1, false, false},
  };
  // The less local the source, the fewer links it offers: three kinds for a placed item, two for
  // the stage palette, and a single one, with the combo disabled, for the common palette and the
  // default item. Only the palettes have neighbours to step to.
  for (const Case& c : cases) {
    cItemDataSheet* sheet = Open(c.mode, 2);
    ASSERT_TRUE(sheet);
    cItemBasicPage* page = sheet->m_pBasic;
    EXPECT_EQ(ComboCount(page, kItmLinkKind), c.linkKinds) << c.mode;
    EXPECT_EQ(Enabled(page, kItmLinkKind), c.linkEnabled) << c.mode;
    EXPECT_EQ(IsWindowVisible(Item(page, kDataPageNext)) != 0, c.arrows) << c.mode;
    if (c.arrows) {
      EXPECT_EQ(TextOf(Item(page, kDataPageNumber)), "No.2") << c.mode;
    }
    Press(sheet, PSBTN_CANCEL);
  }
}

TEST_F(ItemWindowTest, GraphicKindsSetTheirRanges) {
  cItemDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  cItemBasicPage* page = sheet->m_pBasic;
  // 100 is beyond the range of the kind chosen next, so the 39 that follows shows the number being
  // pulled back to the new maximum.
  Type(page, kItmFrame, "100");
  Choose(page, kItmGraphicKind, 1);  // "キャラ": frames 0 to 39
  EXPECT_EQ(TextOf(Item(page, kItmFrame)), "39");
  EXPECT_TRUE(Enabled(page, kItmFrame));
  EXPECT_TRUE(Enabled(page, kItmGraphicList));
  Choose(page, kItmGraphicKind, 4);  // "専用bmp": no picker
  EXPECT_FALSE(Enabled(page, kItmGraphicList));
  Choose(page, kItmGraphicKind, 0);  // blocks: no frame
  EXPECT_FALSE(Enabled(page, kItmFrame));
  Choose(page, kItmMark, 0);
  EXPECT_FALSE(Enabled(page, kItmMarkNo));
  Choose(page, kItmMark, 1);
  EXPECT_TRUE(Enabled(page, kItmMarkNo));
  Press(sheet, PSBTN_CANCEL);
  EXPECT_EQ(Placed().m_strName, "placed");  // Cancel writes nothing
}

TEST_F(ItemWindowTest, DistanceConditionsAreNotPasted) {
  cCond distance;
  distance.m_cKind = kCondDistance;
  cCond other;
  other.m_cKind = kCondStatus2;
  // The clip also holds a condition that could be pasted. The list must still end up empty, not
  // with one entry, as a single distance condition refuses the whole paste.
  CharaDoc.m_vCondClip = {other, distance};
  cItemDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  cItemBasicPage* page = sheet->m_pBasic;
  for (int command : {40007, 40040}) {
    SetFocus(Item(page, kItmCondList));
    SendMessageA(page->m_hWnd, WM_COMMAND, WPARAM(command), 0);
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << command;
    EXPECT_EQ(boxes[0].text, "「距離条件」の貼り付けはできません！");
    EXPECT_EQ(page->m_Work.m_vCond.size(), 0u) << command;
  }
  Press(sheet, PSBTN_CANCEL);
}

TEST_F(ItemWindowTest, ArrowsWrapToEntryOneAndOkWritesThePalette) {
  cItemDataSheet* sheet = Open(kSrcStagePalette, 3);
  ASSERT_TRUE(sheet);
  cItemBasicPage* page = sheet->m_pBasic;
  Type(page, kItmName, "THREE");
  // The entries are 0 to 3, and stepping on from 3 skips the blank entry 0 and lands on 1.
  Click(page, kDataPageNext);  // past the last entry: entry 1
  EXPECT_EQ(TextOf(Item(page, kDataPageNumber)), "No.1");
  EXPECT_EQ(TextOf(Item(page, kItmName)), "one");
  EXPECT_EQ(EdStage.m_Palette.m_vItem[3].m_strName, "three");  // nothing written yet
  // OK writes the working copy of the whole palette, so the name typed on entry 3 is stored
  // although entry 1 is the one showing.
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(EdStage.m_Palette.m_vItem[3].m_strName, "THREE");
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  EXPECT_EQ(ItemDoc.m_pTarget, &EdStage.m_Palette.m_vItem[1]);
}

TEST_F(ItemWindowTest, OkOnAPlacedItemLeavesOneUndoStep) {
  EdStage.m_nUndoCount = 3;
  StageDoc.SetFreeMemorySource([]() -> unsigned { return 512u << 20; });
  // A result equal to the count asked for means that no undo step was given up for lack of memory.
  ASSERT_EQ(SizeUndoBuffers(3, EdStage.m_nPitch, EdStage.m_nHeight), 3);
  cItemDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  Type(sheet->m_pBasic, kItmName, "renamed");
  cItemEffectPage* effects = ShowEffects(sheet);
  Choose(effects, kItmGiant, 0);  // "しない" is stored as 1
  // This combo stores its position unchanged, so 2 stays 2, whereas position 0 of the giant combo
  // above is stored as 1.
  Choose(effects, kItmTakeType, 2);
  // One OK stores the edits of both pages together, which is why a single undo step is expected
  // and one Undo brings the old item back.
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 1);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).Kinds(0), kGridItems);
  EXPECT_EQ(Placed().m_strName, "renamed");
  EXPECT_EQ(Placed().m_cGiant, 1);
  EXPECT_EQ(Placed().m_cTakeType, 2);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  StageDoc.Undo(EdStage);
  EXPECT_EQ(Placed().m_strName, "placed");
  StageDoc.ClearUndo();
  StageDoc.SetFreeMemorySource(nullptr);
}

TEST_F(ItemWindowTest, TickingTheCommandGroupCopiesTheLinkedCommandsAndGreysTheList) {
  cEdItem& source = CommonPalette.m_vItem[2];
  source.m_vCmd = {ItemCmd(1), ItemCmd(2)};
  Placed().m_cLinkKind = kLinkCommon;
  Placed().m_sLinkIndex = 2;
  // With no commands of its own, the two that appear in the item after the click can have come
  // only from the linked entry.
  Placed().m_vCmd.clear();
  cItemDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  cItemEffectPage* page = ShowEffects(sheet);
  EXPECT_TRUE(Enabled(page, kItmCmdInherit));
  Click(page, kItmCmdInherit);
  // The copy goes into the page's working item; the placed item itself receives the commands with
  // OK.
  EXPECT_EQ(page->m_Work.m_vCmd.size(), 2u);
  EXPECT_EQ(int(SendMessageA(Item(page, kItmCmdList), LB_GETCOUNT, 0, 0)), 3);  // and the new row
  for (int id : {kItmCmdList, kItmCmdInsert, kItmCmdEdit, kItmCmdDelete}) {
    EXPECT_FALSE(Enabled(page, id)) << id;
  }
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_vCmd.size(), 2u);
  // Slot 12 of the inherit flags is the one that belongs to the command group.
  EXPECT_EQ(Placed().m_bbInherit.At(12), 1);
}

TEST_F(ItemWindowTest, InsertThenCancelInTheCommandListLeavesTheList) {
  Placed().m_vCmd = {ItemCmd(2)};
  cItemDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  cItemEffectPage* page = ShowEffects(sheet);
  // Without a link the inherit checks are off.
  EXPECT_FALSE(Enabled(page, kItmCmdInherit));
  // Selects the first row, the item's own command, so that the insertions have a place to work
  // from.
  SendMessageA(Item(page, kItmCmdList), LB_SETSEL, TRUE, 0);
  SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kItmCmdList, LBN_SELCHANGE), 0);
  // The button and the two command numbers must behave alike: add a blank command, edit it, and
  // take it out again on cancel.
  for (int command : {int(kItmCmdInsert), 40033, 40042}) {
    cDialogDriver driver;
    int rowsSeen = -1;
    // Runs while the list dialog is open, the only time the extra row can be seen. `rowsSeen`
    // would still be -1 if no dialog came up.
    driver.Then([&](HWND dlg) {
      rowsSeen = int(page->m_Work.m_vCmd.size());
      SendMessageA(dlg, WM_CLOSE, 0, 0);
    });
    SendMessageA(page->m_hWnd, WM_COMMAND, WPARAM(command), 0);
    EXPECT_EQ(driver.Seen().size(), 1u) << command;
    EXPECT_EQ(rowsSeen, 2) << command;  // the list dialog edits the new blank command
    // Stops the test if the row is missing, since the next line reads it. Kind 2 there shows that
    // the blank command was removed and not the item's own.
    ASSERT_EQ(page->m_Work.m_vCmd.size(), 1u) << command;  // cancelled: removed again
    EXPECT_EQ(page->m_Work.m_vCmd[0].m_cKind, 2) << command;
  }
  Press(sheet, PSBTN_CANCEL);
  EXPECT_EQ(Placed().m_vCmd.size(), 1u);
}

TEST_F(ItemWindowTest, ChoosingASoundPlaysItAtOnce) {
  const auto savedSound = Database.m_vSound;
  Database.m_vSound.resize(3);
  for (int i = 0; i < 3; ++i) {
    Database.m_vSound[i].m_strName = "se" + std::to_string(i);
    Database.m_vSound[i].m_strPath = "se\\missing" + std::to_string(i) + ".xyz";  // no device plays it
  }
  cItemDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  cItemEffectPage* page = ShowEffects(sheet);
  // Three sounds give three rows, but the first reads "なし" instead of "se0", so sound 0 stands for
  // no sound.
  ASSERT_EQ(ComboCount(page, kItmSound), 3);
  char first[64] = "";
  SendMessageA(Item(page, kItmSound), CB_GETLBTEXT, 0, LPARAM(first));
  EXPECT_STREQ(first, "なし");
  Choose(page, kItmSound, 0);  // "なし" plays nothing
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  Choose(page, kItmSound, 2);  // a file that cannot be played
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "読み込み失敗！");
  Press(sheet, PSBTN_OK);
  // The choice is kept even though its file could not be played.
  EXPECT_EQ(Placed().m_sSe, 2);
  Database.m_vSound = savedSound;
}

}  // namespace

// A shot command in the flows that an item's flow change adds offers the palettes of the item
// being edited, whatever character window was opened before.
TEST_F(ItemWindowTest, AShotInAnItemsFlowOffersThePalettesOfTheItem) {
  struct Case {
    int itemSource;
    int characterSourceBefore;
    int palettesOffered;  // "なし", "コモンパレット" and maybe "ステージパレット"
  } cases[] = {
      {kSrcCommonPalette, kSrcStagePalette, 2},
      {kSrcStagePalette, kSrcCommonPalette, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemSource);
    // The character source is set to the opposite palette on purpose. If the shot dialog went by
    // it, the two cases would offer 3 and 2 palettes instead of 2 and 3.
    SetCharaSource(c.characterSourceBefore, nullptr, -1, 0);
    cFlowCmd shot;
    shot.m_cKind = kCmdShot;
    shot.m_spShot.reset(new cEdShot());
    cFlow flow;
    flow.m_vCmd.push_back(shot);
    // The shot sits two levels down: the item's command holds a flow, and that flow holds the
    // shot. Each level has a dialog of its own to pass through.
    cFlowCmd change = ItemCmd(kItemCmdFlowChange);
    change.m_vParam.assign(2, 0);
    change.m_vSubFlow.push_back(flow);
    cEdVector<cEdItem>& palette =
        c.itemSource == kSrcCommonPalette ? CommonPalette.m_vItem : EdStage.m_Palette.m_vItem;
    // Filled in before Open, because the sheet works on a copy taken from the palette.
    palette.At(1).m_vCmd = {change};
    cItemDataSheet* sheet = Open(c.itemSource, 1);
    ASSERT_TRUE(sheet);
    cItemEffectPage* page = ShowEffects(sheet);
    SelectRow(page, kItmCmdList);
    int offered = -1;
    // Five steps go down through the flow change and its flow page to the shot dialog, then cancel
    // back out in reverse order. Each one waits for the dialog left or opened by the step before
    // it.
    g_Steps = {
        // The flow change's dialog opens its flows in the flow page...
        On(CurrentCmdDlg, kItemFlowOpDialogId,
           [](cDlg* d) { PostMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(1179, BN_CLICKED),
                                      LPARAM(Item(d, 1179))); }),
        // ...whose command is edited in the shot dialog.
        On(CurrentFlowPage, kDlgFlowPage, [](cDlg* d) {
          SelectRow(d, kFlowCmdList);
          PostMessageA(d->m_hWnd, WM_COMMAND, kFlowCmdEdit, 0);
        }),
        On(CurrentCmdDlg, kDlgShot, [&offered](cDlg* d) {
          // The count has to be read before the cancel is posted, while the combo still exists.
          offered = int(SendMessageA(Item(d, kIdShotItemPalette), CB_GETCOUNT, 0, 0));
          PostMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
        }),
        On(CurrentFlowPage, kDlgFlowPage,
           [](cDlg* d) { PostMessageA(d->m_hWnd, WM_COMMAND, 1001, 0); }),
        On(CurrentCmdDlg, kItemFlowOpDialogId,
           [](cDlg* d) { PostMessageA(d->m_hWnd, WM_COMMAND, 1001, 0); }),
    };
    // The edit command below returns only when the outermost dialog has closed, so the steps need
    // a timer that the modal loops keep serving.
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &StepTick);
    SendMessageA(page->m_hWnd, WM_COMMAND, kItmCmdEdit, 0);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_Steps.empty()) << g_Steps.size() << " steps did not run";
    EXPECT_TRUE(g_Deadline.Kept("the command list's dialogs to come up and take the test's steps"));
    // Steps left over after a timeout hold a reference to `offered`, which ends with this pass of
    // the loop, so they must not survive it.
    g_Steps.clear();
    EXPECT_EQ(offered, c.palettesOffered);
    Press(sheet, PSBTN_CANCEL);
    palette.At(1).m_vCmd.clear();
  }
}
