// Every command kind as the editor reaches it: from the flow page of a placed character's
// data window (and from the command page of a placed item's), the insert button runs the
// picker over the command list, the kind's button opens that kind's dialog centred on the
// list, Cancel drops the new command and OK keeps what the dialog's controls say; a double
// click on the command's row opens its dialog straight away (the picker never shows), where
// Cancel changes nothing and OK writes.
#include <gtest/gtest.h>

#include <windows.h>
#include <prsht.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "editor/base/win32/editor_globals.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/chara/win32/flow_page.h"
#include "editor/commands/appearance_rules.h"
#include "editor/commands/cmd_picker_table.h"
#include "editor/commands/shot_rules.h"
#include "editor/commands/win32/appearance_dlgs.h"
#include "editor/commands/win32/cmd_dlg.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/sound_cmd_dlgs.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/item_doc.h"
#include "editor/item/win32/item_sheet.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "script/command_summary.h"
#include "script/param_table.h"
#include "support/win32/test_deadline.h"

namespace {

std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  if (g_Deadline.Passed()) {  // a run gone astray ends and fails
    cDlg* open[] = {cCmdDlg::Current(), cCmdPickerDlg::Current()};
    for (cDlg* d : open) {
      if (d && d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}

template <class D>
D* Ready(D* d) {
  return d && d->m_hWnd && d->m_bInit ? d : nullptr;
}

std::string TextOf(HWND w) {
  char buf[512] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

RECT RectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

// The control of a command dialog that a case changes: its first shown and enabled check
// box, else its first such one-line edit holding a number, else its first such combo box;
// or the text edit that a kind names below.
enum KnobKind { kNoKnob, kCheckKnob, kEditKnob, kComboKnob, kTextKnob };
struct Knob {
  int id = 0;
  KnobKind kind = kNoKnob;
};
// Dialogs whose first control of those kinds is not stored with the command: the code
// dialog's variable combos only show the names; its code line is what it stores.
const struct {
  int dialogId;
  Knob knob;
} kNamedKnobs[] = {{kDlgCode, {1377, kTextKnob}}};
const char kCodeLine[] = "my.hp = my.hp + 10";

BOOL CALLBACK FindKnob(HWND w, LPARAM lp) {
  auto* knob = reinterpret_cast<Knob*>(lp);
  const LONG style = GetWindowLongA(w, GWL_STYLE);
  if (!(style & WS_VISIBLE) || !IsWindowEnabled(w)) return TRUE;  // the dialog may not show yet
  char cls[32] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (lstrcmpiA(cls, "Button") == 0) {
    const LONG type = style & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
      *knob = {GetDlgCtrlID(w), kCheckKnob};
      return FALSE;
    }
  } else if (lstrcmpiA(cls, "Edit") == 0 && knob->kind != kEditKnob &&
             !(style & (ES_READONLY | ES_MULTILINE))) {
    const std::string text = TextOf(w);
    char* end = nullptr;
    strtol(text.c_str(), &end, 10);
    if (!text.empty() && *end == 0) *knob = {GetDlgCtrlID(w), kEditKnob};
  } else if (lstrcmpiA(cls, "ComboBox") == 0 && knob->kind == kNoKnob &&
             SendMessageA(w, CB_GETCOUNT, 0, 0) > 1) {
    *knob = {GetDlgCtrlID(w), kComboKnob};
  }
  return TRUE;
}

Knob KnobOf(cDlg* d) {
  for (const auto& named : kNamedKnobs) {
    if (named.dialogId == d->m_nResId) return named.knob;
  }
  Knob knob;
  EnumChildWindows(d->m_hWnd, &FindKnob, reinterpret_cast<LPARAM>(&knob));
  return knob;
}

// What the knob shows: the check state, the edit's text or the combo's choice.
std::string StateOf(cDlg* d, const Knob& k) {
  HWND w = GetDlgItem(d->m_hWnd, k.id);
  if (k.kind == kCheckKnob) return std::to_string(SendMessageA(w, BM_GETCHECK, 0, 0));
  if (k.kind == kComboKnob) return std::to_string(SendMessageA(w, CB_GETCURSEL, 0, 0));
  return TextOf(w);
}

void Choose(cDlg* d, int id, int pos) {
  HWND w = GetDlgItem(d->m_hWnd, id);
  SendMessageA(w, CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(w));
}

void TypeInto(HWND box, const std::string& text) {
  SendMessageA(box, EM_SETSEL, 0, -1);
  if (text.empty()) SendMessageA(box, WM_CHAR, VK_BACK, 1);
  for (unsigned char ch : text) SendMessageA(box, WM_CHAR, ch, 1);
}

// Changes the knob as a user would: a click on the check box, a number one off typed into
// the edit (one up, or one down where the edit keeps to its maximum), or the next choice.
void Turn(cDlg* d, const Knob& k) {
  HWND w = GetDlgItem(d->m_hWnd, k.id);
  if (k.kind == kCheckKnob) {
    SendMessageA(w, BM_CLICK, 0, 0);
    return;
  }
  if (k.kind == kComboKnob) {
    const int n = int(SendMessageA(w, CB_GETCURSEL, 0, 0));
    Choose(d, k.id, n + 1 < int(SendMessageA(w, CB_GETCOUNT, 0, 0)) ? n + 1 : 0);
    return;
  }
  if (k.kind == kTextKnob) {
    TypeInto(w, kCodeLine);
    return;
  }
  const std::string before = TextOf(w);
  const long n = strtol(before.c_str(), nullptr, 10);
  TypeInto(w, std::to_string(n + 1));
  if (TextOf(w) == before) TypeInto(w, std::to_string(n - 1));
}

// Puts the knob back to `state` (as StateOf gave it).
void TurnBack(cDlg* d, const Knob& k, const std::string& state) {
  if (StateOf(d, k) == state) return;
  if (k.kind == kCheckKnob) {
    SendMessageA(GetDlgItem(d->m_hWnd, k.id), BM_CLICK, 0, 0);
  } else if (k.kind == kComboKnob) {
    Choose(d, k.id, atoi(state.c_str()));
  } else {
    TypeInto(GetDlgItem(d->m_hWnd, k.id), state);
  }
}

// What one run of a command dialog saw.
struct Seen {
  bool pickerShown = false;   // the picker window was visible when the dialog came up
  RECT picker{};              // the picker's window
  std::string caption;        // the command dialog's caption
  int dialogId = 0;           // its dialog resource
  RECT dlg{};                 // its window
  Knob knob;
  std::string shown;          // the knob's state when the dialog came up
  std::string turned;         // and after it was changed
  bool noteShown = false;     // the get-item dialog's note on flows is shown
  int probed = -1;            // the number of choices of the fixture's probed combo box
};

// The two pages that edit commands: the flow page of a placed character's data window and
// the command page of a placed item's data window.
class FlowPageCmdsTest : public testing::Test {
 protected:
  void SetUp() override {
    g_Deadline.Restart(cTestDeadline::kManyDialogsMs);  // the tests go through every kind
    g_bFatal = 0;
    MessageBoxTestMode();
    TakeRecordedMessageBoxes();
    g_Steps.clear();
    saved = Database;
    savedItems = CommonPalette.m_vItem;
    savedCharas = CommonPalette.m_vChara;
    Database.m_vAnimeSet.resize(3);  // a choice to change in the anime set dialog
    BuildParamTable();
    BuildScrollStateTable();
    InstallEditorCondWording();
    EdStage.SetDefault();
    StageDoc.m_bStageChanged = 0;
    CharaDoc.m_vCmdClip.clear();
    ItemDoc.m_vCmdClip.clear();
    g_EditConfig.m_nCharaPage = 0;
    g_EditConfig.m_nItemPage = 0;
  }
  void TearDown() override {
    delete g_pCharaSheetSlot;
    g_pCharaSheetSlot = nullptr;
    delete g_pItemSheetSlot;
    g_pItemSheetSlot = nullptr;
    Database = saved;
    CommonPalette.m_vItem = savedItems;
    CommonPalette.m_vChara = savedCharas;
    SetCharaSource(kSrcPlaced, nullptr, -1, 0);
    EdStage.SetDefault();
    g_Steps.clear();
    MessageBoxTestMode();
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }

  // The flow page of a placed character, or of common palette entry 1.
  void OpenFlowPage(int source = kSrcPlaced) {
    StageDoc.m_nLayer = kLayerChara;
    cEdChara c;
    c.SetDefault();
    c.m_sGraphic = 3;
    c.m_cOperator = 1;
    cCharaDataSheet* sheet = nullptr;
    if (source == kSrcCommonPalette) {
      CommonPalette.m_vChara.resize(1);
      CommonPalette.m_vChara.push_back(c);
      SetCharaSource(kSrcCommonPalette, &CommonPalette.m_vChara[1], -1, 1);
      sheet = OpenCharaDataWindow(nullptr, &app);
    } else {
      EdStage.m_vChara[EdStage.CellIndex(3, 2)] = c;
      sheet = OpenPlacedCharaData(nullptr, &app, 3, 2);
    }
    ASSERT_TRUE(sheet);
    sheet->SetCurPage(kCharaPageFlow);
    cFlowPage* flow = sheet->m_pFlow;
    ASSERT_TRUE(flow && flow->m_hWnd);
    page = flow;
    itemCmd = 0;
    listId = kFlowCmdList;
    insertId = kFlowCmdInsert;
    cmds = [flow]() -> cVector<cFlowCmd>& { return flow->m_vWorkFlows[0].m_vCmd; };
    list = GetDlgItem(page->m_hWnd, listId);
  }
  void OpenItemPage() {
    cEdItem it;
    it.SetDefault();
    it.m_sGraphic = 5;
    EdStage.m_vItem[EdStage.CellIndex(3, 2)] = it;
    cItemDataSheet* sheet = OpenPlacedItemData(nullptr, &app, 3, 2);
    ASSERT_TRUE(sheet);
    SendMessageA(sheet->m_hSheet, PSM_SETCURSEL, kItemPageEffect, 0);
    cItemEffectPage* effects = sheet->m_pEffect;
    ASSERT_TRUE(effects && effects->m_hWnd);
    page = effects;
    itemCmd = 1;
    listId = kItmCmdList;
    insertId = kItmCmdInsert;
    cmds = [effects]() -> cVector<cFlowCmd>& { return effects->m_Work.m_vCmd; };
    list = GetDlgItem(page->m_hWnd, listId);
  }

  cVector<cFlowCmd>& Cmds() { return cmds(); }

  void SelectRow(int row) {
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, row);
    SendMessageA(list, LB_SETCARETINDEX, WPARAM(row), FALSE);
    SendMessageA(list, LB_SETANCHORINDEX, WPARAM(row), 0);
    SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), LPARAM(list));
  }

  // Runs `action`, which opens the picker; `pickKind` (0: none, for an edit) is pressed in
  // it, then the command dialog is recorded, its knob turned (`turn`) or put back to
  // `restore` and the dialog ended with `button` (1000 OK, 1001 Cancel, 0 its close box).
  // With `keepKnob`, the knob of an earlier run is used again.
  Seen Run(const std::function<void()>& action, int pickKind, bool turn, int button,
           const Knob* keepKnob = nullptr, const std::string* restore = nullptr) {
    Seen seen;
    if (pickKind) {
      const cVector<cCmdButtonDesc> descs =
          itemCmd ? MakeItemPickerDescs() : MakeCharaPickerDescs();
      const int id = descs.At(pickKind).m_wButtonId;
      g_Steps.push_back([&seen, id] {
        cCmdPickerDlg* p = Ready(cCmdPickerDlg::Current());
        if (!p) return false;
        seen.picker = RectOf(p->m_hWnd);
        PostMessageA(GetDlgItem(p->m_hWnd, id), BM_CLICK, 0, 0);
        return true;
      });
    }
    const int probe = probeItem;
    g_Steps.push_back([&seen, turn, button, keepKnob, restore, probe] {
      cCmdDlg* d = Ready(cCmdDlg::Current());
      if (!d) return false;
      cCmdPickerDlg* p = cCmdPickerDlg::Current();
      seen.pickerShown = p && p->m_hWnd && IsWindowVisible(p->m_hWnd);
      seen.caption = TextOf(d->m_hWnd);
      seen.dialogId = d->m_nResId;
      seen.dlg = RectOf(d->m_hWnd);
      if (probe) seen.probed = int(SendMessageA(GetDlgItem(d->m_hWnd, probe), CB_GETCOUNT, 0, 0));
      seen.noteShown = d->m_nResId == kDlgGetItem &&
                       (GetWindowLongA(GetDlgItem(d->m_hWnd, kIdGetItemNote), GWL_STYLE) &
                        WS_VISIBLE) != 0;
      seen.knob = keepKnob ? *keepKnob : KnobOf(d);
      if (seen.knob.id) {
        seen.shown = StateOf(d, seen.knob);
        if (turn) Turn(d, seen.knob);
        if (restore) TurnBack(d, seen.knob, *restore);
        seen.turned = StateOf(d, seen.knob);
      }
      if (button) {
        PostMessageA(d->m_hWnd, WM_COMMAND, WPARAM(button), 0);
      } else {
        PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
      }
      return true;
    });
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
    action();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_Steps.empty()) << g_Steps.size() << " steps did not run";
    EXPECT_TRUE(g_Deadline.Kept("the command dialogs to come up and take the test's steps"));
    g_Steps.clear();
    return seen;
  }
  // The insert button of the command list, with the row `row` current.
  void Insert(int row) {
    SelectRow(row);
    SendMessageA(GetDlgItem(page->m_hWnd, insertId), BM_CLICK, 0, 0);
  }
  // A double click on the command's row.
  void DoubleClick(int row) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
  }
  std::string RowText(int row) {
    char line[512] = "";
    SendMessageA(list, LB_GETTEXT, WPARAM(row), LPARAM(line));
    return line;
  }

  // Every kind of the page's picker, one after the other at the end of the command list.
  // `centredPicker`: the picker of an insert is centred on the list rather than put on
  // its top-left corner.
  void EveryKind(bool centredPicker);

  cApp app;
  cDatabase saved;
  cEdVector<cEdItem> savedItems;
  cEdVector<cEdChara> savedCharas;
  int probeItem = 0;  // a combo box whose choices Run counts
  cDlg* page = nullptr;
  int itemCmd = 0;
  int listId = 0;
  int insertId = 0;
  std::function<cVector<cFlowCmd>&()> cmds;
  HWND list = nullptr;
};

// Whether window `w` sits on `list`: its top-left corner on the list's, or centred on the
// list (give or take the window frames), moved back inside the work area where it would
// stick out.
bool PlacedOn(const RECT& w, const RECT& list, bool centre) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int width = w.right - w.left, height = w.bottom - w.top;
  auto fit = [](int at, int size, int lo, int hi) {
    return at < lo ? lo : at + size >= hi ? hi - size : at;
  };
  int x = list.left, y = list.top;
  if (centre) {
    x = (list.left + list.right - width) / 2;
    y = (list.top + list.bottom - height) / 2;
  }
  const int slack = centre ? 12 : 0;
  return abs(w.left - fit(x, width, work.left, work.right)) <= slack &&
         abs(w.top - fit(y, height, work.top, work.bottom)) <= slack;
}

void FlowPageCmdsTest::EveryKind(bool centredPicker) {
  const cVector<cCmdButtonDesc> descs = itemCmd ? MakeItemPickerDescs() : MakeCharaPickerDescs();
  const int kinds = itemCmd ? kItemKindCount : kFlowKindCount;
  const RECT listRect = RectOf(list);
  for (int kind = 1; kind < kinds; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind << " " << CmdKindName(itemCmd, kind));
    const int row = int(Cmds().size());
    const cVector<cFlowCmd> before = Cmds();

    // A new command whose dialog is cancelled goes again.
    Seen cancelled = Run([&] { Insert(row); }, kind, true, 1001);
    EXPECT_EQ(CmdKindName(itemCmd, kind), cancelled.caption);
    EXPECT_EQ(descs.At(kind).m_wDialogId, cancelled.dialogId);
    EXPECT_TRUE(cancelled.pickerShown) << "a new command chooses its kind in the picker";
    EXPECT_TRUE(PlacedOn(cancelled.picker, listRect, centredPicker))
        << "the picker sits on the list";
    EXPECT_TRUE(PlacedOn(cancelled.dlg, listRect, true)) << "the dialog is centred on the list";
    if (cancelled.dialogId == kDlgGetItem) {
      EXPECT_EQ(itemCmd == 0, cancelled.noteShown) << "the note concerns the flows only";
    }
    EXPECT_TRUE(Cmds() == before);
    EXPECT_EQ(row + 1, int(SendMessageA(list, LB_GETCOUNT, 0, 0)));

    // OK keeps the new command with what its dialog's controls say.
    Seen made = Run([&] { Insert(row); }, kind, true, 1000);
    ASSERT_NE(0, made.knob.id) << "the dialog has a check box, a number edit or a combo box";
    EXPECT_NE(made.shown, made.turned);
    ASSERT_EQ(row + 1, int(Cmds().size()));
    EXPECT_EQ(row + 1, int(SendMessageA(list, LB_GETCARETINDEX, 0, 0)))
        << "the row after the new command is current";
    const cFlowCmd kept = Cmds()[row];
    EXPECT_EQ(kind, kept.m_cKind);
    EXPECT_EQ(itemCmd, kept.m_cItemCmd);
    EXPECT_EQ(size_t(CmdParamCount(itemCmd, kind)), kept.m_vParam.size());
    std::string summary;
    FormatCommand(summary, kept);
    EXPECT_NE(std::string::npos, RowText(row).find(summary)) << RowText(row);

    // A double click opens the command's own dialog at once, showing what OK wrote; its
    // close box leaves the command as it was.
    Seen reopened = Run([&] { DoubleClick(row); }, 0, true, 0, &made.knob);
    EXPECT_EQ(CmdKindName(itemCmd, kind), reopened.caption);
    EXPECT_FALSE(reopened.pickerShown) << "an edit shows only the command's dialog";
    EXPECT_TRUE(PlacedOn(reopened.dlg, listRect, true));
    EXPECT_EQ(made.turned, reopened.shown) << "OK wrote the changed control";
    EXPECT_TRUE(Cmds()[row] == kept) << "the close box changes nothing";

    // OK on an edit writes: the control put back as the new command's dialog first had it.
    Seen edited = Run([&] { DoubleClick(row); }, 0, false, 1000, &made.knob, &made.shown);
    EXPECT_EQ(made.shown, edited.turned);
    ASSERT_EQ(row + 1, int(Cmds().size()));
    EXPECT_FALSE(Cmds()[row] == kept) << "OK wrote the edit";
    EXPECT_EQ(kind, Cmds()[row].m_cKind);
    summary.clear();
    FormatCommand(summary, Cmds()[row]);
    EXPECT_NE(std::string::npos, RowText(row).find(summary)) << RowText(row);
    Seen again = Run([&] { DoubleClick(row); }, 0, false, 1001, &made.knob);
    EXPECT_EQ(made.shown, again.shown);
    for (const auto& box : TakeRecordedMessageBoxes()) ADD_FAILURE() << "box: " << box.text;
  }
  EXPECT_EQ(kinds - 1, int(Cmds().size()));
}

// The flow page puts the picker of an insert on the list's top-left corner.
TEST_F(FlowPageCmdsTest, EveryKindIsInsertedAndEditedThroughTheFlowPage) {
  OpenFlowPage();
  ASSERT_TRUE(list);
  EveryKind(false);
}

// The item command page centres its picker on the list.
TEST_F(FlowPageCmdsTest, EveryItemKindIsInsertedAndEditedThroughTheItemCommandPage) {
  OpenItemPage();
  ASSERT_TRUE(list);
  EveryKind(true);
}

// The palette choices of the shot and summon dialogs follow the record the character data
// window was opened on: a common palette character cannot name the stage palette.
TEST_F(FlowPageCmdsTest, PaletteChoicesFollowTheWindowsRecord) {
  const struct {
    int source, kind, item, choices;
  } cases[] = {
      {kSrcPlaced, kCmdShot, kIdShotItemPalette, 3},
      {kSrcPlaced, kCmdSummonChara, kIdSummonPalette, 2},
      {kSrcCommonPalette, kCmdShot, kIdShotItemPalette, 2},
      {kSrcCommonPalette, kCmdSummonChara, kIdSummonPalette, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " kind " << c.kind);
    OpenFlowPage(c.source);
    ASSERT_TRUE(list);
    probeItem = c.item;
    Seen seen = Run([&] { Insert(0); }, c.kind, false, 1001);
    EXPECT_EQ(c.choices, seen.probed);
    delete g_pCharaSheetSlot;
    g_pCharaSheetSlot = nullptr;
  }
}

}  // namespace
