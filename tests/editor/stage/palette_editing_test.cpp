// Palette entry editing under Wine: the popup menu's states, its commands on the window, the
// entry count through the number dialog, the data move dialog, a stage saved after palette
// edits, and the character group window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/input_dlg.h"
#include "editor/datadoc/item_doc.h"
#include "editor/item/win32/item_sheet.h"
#include "editor/stage/data_move_dlg.h"
#include "editor/stage/group_wnd.h"
#include "editor/stage/palette_edit.h"
#include "editor/stage/palette_wnd.h"
#include "editor/stage/stage_wnd.h"
#include "editor/toolbar_strips.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "model/edit_config.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/file_fixture.h"
#include "support/stage_doc_reset.h"
#include "support/win32/dialog_driver.h"

namespace {

// GetMenuState returns -1 for an id the menu does not have. That value has both tested bits set,
// so a missing command counts as disabled.
bool MenuEnabled(HMENU menu, int id) {
  return !(GetMenuState(menu, UINT(id), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

std::string Order(const cEdVector<cEdBlock>& list) {
  std::string s;
  for (const cEdBlock& b : list) s += (s.empty() ? "" : " ") + b.m_strName;
  return s;
}

void FillNamed(cEdVector<cEdBlock>& list, int count) {
  list.clear();
  for (int i = 0; i < count; ++i) {
    cEdBlock b;
    b.m_strName = std::to_string(i);
    // Entries from 1 on share one graphic number, so the tests tell them apart by name alone.
    b.m_sGraphic = int16_t(i == 0 ? 0 : 1);
    list.push_back(b);
  }
}

// Types into an edit of a dialog the driver was given.
void TypeInto(HWND dlg, int id, const char* text) {
  HWND box = GetDlgItem(dlg, id);
  // Selecting the whole text makes the first typed character replace the old contents.
  SendMessageA(box, EM_SETSEL, 0, -1);
  // The characters arrive as WM_CHAR, so the edit handles them as typed input. The cast to
  // unsigned char keeps bytes above 127 from being sign-extended in the WPARAM.
  for (const char* p = text; *p; ++p) SendMessageA(box, WM_CHAR, WPARAM((unsigned char)*p), 1);
}

// Runs the real stage editor window with its tool windows over the global documents. The tests
// send messages or call handlers, then read the result from those documents. Each test gets a
// fresh folder as its current directory, because the stage is saved under a relative path.
class PaletteEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    ResetTestFolder("palette_editing");
    SetCurrentDirectoryA("palette_editing");
    // CreateDirectoryA makes one level at a time, so "data" has to come before "data\\stg4".
    for (const char* f : {"data", "data\\stg4", "e_data", "e_bmp"}) CreateDirectoryA(f, nullptr);
    WriteToolbarStrips();
    MessageBoxTestMode();
    g_EditConfig.SetDefault();
    CommonPalette.SetDefault();
    EdStage.SetDefault();
    ResetStageDoc();
    savedOptions = PrjPaletteOptions;
    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs.
    ASSERT_EQ(EdStage.SetSize(20, 15, 0, 0), 1);
    StageDoc.m_bStageOpen = 1;
    StageDoc.m_strPath = "data\\stg4\\Test.stg4_987";
    FillNamed(CommonPalette.m_vBlock, 10);
    FillNamed(EdStage.m_Palette.m_vBlock, 10);
    wnd_ = new cStageWnd(nullptr, &g_App);
    wnd_->CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(wnd_->m_hWnd));
    wnd_->CreateToolWindows();
    ASSERT_EQ(g_bFatal, 0);
  }
  void TearDown() override {
    // The pointer may be null, either because SetUp stopped early or because the test deleted the
    // window itself; delete accepts that. The window goes before the documents it shows are reset.
    delete wnd_;
    wnd_ = nullptr;
    PrjPaletteOptions = savedOptions;
    ResetStageDoc();
    StageDoc.ClearUndo();
    EdStage.SetDefault();
    CommonPalette.SetDefault();
    g_EditConfig.SetDefault();
    g_bFatal = 0;
    TakeRecordedMessageBoxes();
    MessageBoxNormalMode();
    // Undoes the directory change in SetUp, so the next test creates its folder in the same place.
    SetCurrentDirectoryA("..");
  }
  cPaletteWnd* Common() { return wnd_->Palette(cStageWnd::kCommonBlockPal); }
  cPaletteWnd* Stage() { return wnd_->Palette(cStageWnd::kStageBlockPal); }
  // Writes the selection straight into the document, without the window's click handling.
  void Select(int side, int n) {
    StageDoc.m_nSelectedPalette = side;
    StageDoc.m_nSelectedEntry = n;
  }
  // SendMessageA returns only when the command has been handled. For a command that opens a modal
  // dialog that is after the dialog closes, so its driver has to be prepared first.
  void Command(cPaletteWnd* p, int id) { SendMessageA(p->m_hWnd, WM_COMMAND, WPARAM(id), 0); }

  cStageWnd* wnd_ = nullptr;
  cPrjPaletteOptions savedOptions;
};

// A pending cut differs from a copy in one place only: 40144, the paste, stays grey. Entry 0 gets
// only the two append commands, and 40151 among them needs something in the buffer.
TEST_F(PaletteEditingTest, PopupStatesFollowTheEntryAndTheBuffer) {
  struct Case {
    const char* name;
    int entry;
    bool copy, cut;
    int enabled[9];  // 40141 40142 40143 40144 40147 40146 40145 40151 40152
  } cases[] = {
      {"entry 3, empty buffer", 3, false, false, {1, 1, 1, 0, 0, 1, 1, 0, 1}},
      {"entry 3, a copy", 3, true, false, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"entry 3, a cut", 3, true, true, {1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {"entry 0, a copy", 0, true, false, {0, 0, 0, 0, 0, 0, 0, 1, 1}},
  };
  // Same order as the columns of the table, since both are read with one index.
  const int ids[9] = {40141, 40142, 40143, 40144, 40147, 40146, 40145, 40151, 40152};
  for (const Case& c : cases) {
    // Empties the buffer, so a copy from the row before does not enable commands in this one.
    StageDoc.ClearHeld();
    if (c.copy) CopyPaletteEntry(0, 0, 5, c.cut);
    HMENU menu = Common()->MakeEntryMenu(c.entry);
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(MenuEnabled(menu, ids[i]), c.enabled[i] != 0) << c.name << " " << ids[i];
    // The menu belongs to the caller and is attached to no window, so it has to be destroyed here.
    DestroyMenu(menu);
  }
}

TEST_F(PaletteEditingTest, MenuCommandsCutInsertDeleteAndAppend) {
  Select(0, 5);
  Command(Common(), kCmdEntryCut);
  Select(0, 2);
  Command(Common(), kCmdEntryPaste);  // a cut is not pasted over an entry
  EXPECT_EQ(Order(CommonPalette.m_vBlock), "0 1 2 3 4 5 6 7 8 9");
  Command(Common(), kCmdEntryInsertCopied);
  EXPECT_EQ(Order(CommonPalette.m_vBlock), "0 1 5 2 3 4 6 7 8 9");
  EXPECT_FALSE(GetPaletteClip().copied);
  EXPECT_EQ(StageDoc.m_vBrushBlock[0].m_strName, "5");  // the pen follows the selection
  // Deleting the selected entry selects entry 0 and puts it in the pen.
  Command(Common(), kCmdEntryDelete);
  EXPECT_EQ(StageDoc.m_nSelectedEntry, 0);
  EXPECT_EQ(StageDoc.m_vBrushBlock[0].m_strName, "0");
  // "末尾へ新規作成" works on entry 0 too.
  Command(Common(), kCmdEntryAppendNew);
  // The delete left nine entries, and the appended one makes ten again.
  EXPECT_EQ(CommonPalette.m_vBlock.size(), 10u);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(PaletteEditingTest, AnItemEntryOpensInTheItemDataWindow) {
  EdStage.m_Palette.m_vItem.resize(3);
  EdStage.m_Palette.m_vItem.At(2).m_strName = "coin";
  // The right click below is meant to open the entry for editing, so the click mode is set first.
  StageDoc.SetClickMode(kClickEdit);
  cPaletteWnd* items = wnd_->Palette(cStageWnd::kStageItemPal);
  // Entries are 32 pixels wide: x = 68 falls into the third cell of the top row, which is entry 2.
  // The handler takes the position from m_Mouse, so the point argument can stay 0.
  items->m_Mouse.x = 2 * 32 + 4;
  items->m_Mouse.y = 4;
  items->OnRButtonDown(MK_RBUTTON, 0);
  ASSERT_NE(g_pItemSheetSlot, nullptr);
  EXPECT_EQ(ItemDoc.m_nSource, kSrcStagePalette);
  EXPECT_EQ(ItemDoc.m_nEntry, 2);
  EXPECT_EQ(StageDoc.m_nSelectedPalette, 1);
  EXPECT_EQ(StageDoc.m_vBrushItem[0].m_strName, "coin");
  // The sheet is reached through the global slot. The test deletes it and clears the slot, so
  // nothing later uses a pointer to a deleted window.
  delete g_pItemSheetSlot;
  g_pItemSheetSlot = nullptr;
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(PaletteEditingTest, TheCopyFrameFollowsItsSourceEntry) {
  Select(1, 0);  // no selection frame on the common palette
  Select(0, 4);
  Command(Common(), kCmdEntryCopy);
  Select(1, 0);
  // Paints the palette and counts the white pixels on the top edge of one entry's cell. Two pixels
  // are left out at each side, so a neighbour's frame does not count: for entry 4 the range is 130
  // to 157, 28 pixels.
  auto whiteOnTopEdge = [&](int entry) {
    Common()->OnPaint();
    // GDI may hold drawing calls back in a batch; they have to be finished before the bitmap's
    // memory is read directly.
    GdiFlush();
    const cDib& view = Common()->m_Picture.ctrl.m_Surface;
    int white = 0;
    for (int x = entry * 32 + 2; x < entry * 32 + 30; ++x) {
      const uint8_t* p = view.ImagePixels().At(x, 0);
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
    }
    return white;
  };
  EXPECT_GT(whiteOnTopEdge(4), 0);
  EXPECT_EQ(whiteOnTopEdge(5), 0);
  // An insert at 1 moves the copied entry from 4 to 5, and the frame has to go with it.
  InsertNewPaletteEntry(0, 0, 1);
  EXPECT_EQ(whiteOnTopEdge(4), 0);
  EXPECT_GT(whiteOnTopEdge(5), 0);
  // 28 is the number of pixels examined, so a smaller count means the line has gaps.
  EXPECT_LT(whiteOnTopEdge(5), 28);  // dotted
}

TEST_F(PaletteEditingTest, TheEntryCountGrowsAStagePaletteWithLinksThatSurviveASave) {
  FillNamed(EdStage.m_Palette.m_vBlock, 3);
  PrjPaletteOptions.defaultLinkKind[0] = kLinkCommon;
  // Inheritance is switched off as a whole and then on for item 0 only, so the test depends on
  // that single flag.
  PrjPaletteOptions.defaultInherit[0].assign(kBlockInheritCount, 0);
  PrjPaletteOptions.defaultInherit[0].At(0) = 1;  // the name comes from the common entry
  std::string caption, shown;
  {
    cDialogDriver driver;
    // The actions are queued before the command is sent, because the command does not return while
    // the dialog is open. The texts are copied out here, as the dialog is gone afterwards.
    driver.Then([&](HWND dlg) {
      char text[64] = "";
      GetWindowTextA(dlg, text, sizeof text);
      caption = text;
      GetDlgItemTextA(dlg, kInputEditId, text, sizeof text);
      shown = text;
      TypeInto(dlg, kInputEditId, "4");
      SendMessageA(dlg, WM_COMMAND, kInputOkId, 0);
    });
    Command(Stage(), kCmdPaletteCount);
    EXPECT_EQ(driver.Seen().size(), 1u);
  }
  EXPECT_EQ(caption, "データ数");
  // The dialog shows the highest entry number: 2 for three entries. The typed 4 therefore gives
  // five entries, and 3 and 4 are the new ones.
  EXPECT_EQ(shown, "2");
  const cEdVector<cEdBlock>& stage = EdStage.m_Palette.m_vBlock;
  ASSERT_EQ(stage.size(), 5u);
  for (int i : {3, 4}) {
    EXPECT_EQ(stage[i].m_cLinkKind, kLinkCommon) << i;
    EXPECT_EQ(stage[i].m_sLinkIndex, i) << i;
    EXPECT_EQ(stage[i].m_strName, std::to_string(i)) << i;
  }
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  // Ctrl+S from the group window reaches the stage editor window, which saves the stage.
  SendMessageA(wnd_->GroupWnd()->m_hWnd, WM_COMMAND, kCmdSaveAllKey, 0);
  // A cleared flag shows that the save ran; the file itself is checked next.
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  // The file is read into a separate stage, so the values below come from the disk and not from
  // the stage in memory.
  cEdStage back;
  ASSERT_EQ(back.LoadFile("data\\stg4\\Test.stg4_987"), 1);
  ASSERT_EQ(back.m_Palette.m_vBlock.size(), 5u);
  EXPECT_EQ(back.m_Palette.m_vBlock[4].m_cLinkKind, kLinkCommon);
  EXPECT_EQ(back.m_Palette.m_vBlock[4].m_sLinkIndex, 4);
  EXPECT_EQ(back.m_Palette.m_vBlock[4].m_bbInherit.At(0), 1);
}

TEST_F(PaletteEditingTest, TheDataMoveDialogMovesDeletesAndGuardsAnEmptyPalette) {
  // Both start with the opposite of the expected value, so the test fails if the dialog actions
  // never run.
  bool destWhileDeleting = true, destAfterMove = false;
  {
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      HWND op = GetDlgItem(dlg, kMoveOp);
      SendMessageA(op, CB_SETCURSEL, 2, 0);
      // CB_SETCURSEL does not notify the parent, so the test sends CBN_SELCHANGE itself, as a
      // choice by the user would.
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kMoveOp, CBN_SELCHANGE), LPARAM(op));
      // The destination means nothing for a delete, so its edit is greyed for operation 2 and
      // comes back for operation 0.
      destWhileDeleting = IsWindowEnabled(GetDlgItem(dlg, kMoveDest)) != 0;
      SendMessageA(op, CB_SETCURSEL, 0, 0);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kMoveOp, CBN_SELCHANGE), LPARAM(op));
      destAfterMove = IsWindowEnabled(GetDlgItem(dlg, kMoveDest)) != 0;
      // Entries 3 and 4 go in front of the old entry 8, so "5 6 7" close up before them.
      TypeInto(dlg, kMoveFrom, "3");
      TypeInto(dlg, kMoveTo, "4");
      TypeInto(dlg, kMoveDest, "8");
      SendMessageA(dlg, WM_COMMAND, kMoveOk, 0);
    });
    Command(Common(), kCmdPaletteMove);
  }
  EXPECT_FALSE(destWhileDeleting);
  EXPECT_TRUE(destAfterMove);
  EXPECT_EQ(Order(CommonPalette.m_vBlock), "0 1 2 5 6 7 3 4 8 9");
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);

  // A stage palette of entry 0 alone: OK leaves it as it is and changes no flag.
  FillNamed(EdStage.m_Palette.m_vBlock, 1);
  StageDoc.m_bStageChanged = 0;
  for (int op = 0; op < 3; ++op) {
    cDataMoveDlg dlg(Stage(), &g_App, 1, 0, 10, 10);
    // The operation is preset on the object, so the dialog only needs its OK command.
    dlg.m_nOp = op;
    cDialogDriver driver;
    driver.Then([](HWND d) { SendMessageA(d, WM_COMMAND, kMoveOk, 0); });
    EXPECT_EQ(dlg.DoModal(0), 0) << op;
  }
  EXPECT_EQ(EdStage.m_Palette.m_vBlock.size(), 1u);
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  EXPECT_EQ(g_bFatal, 0);
}

// A cut pending over a data move: the cut entry's number now belongs to another entry, so
// inserting the cut afterwards must not delete that entry.
TEST_F(PaletteEditingTest, ADataMoveReleasesAPendingCut) {
  Select(0, 5);
  Command(Common(), kCmdEntryCut);
  ASSERT_TRUE(GetPaletteClip().cut);
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      TypeInto(dlg, kMoveFrom, "3");
      TypeInto(dlg, kMoveTo, "4");
      TypeInto(dlg, kMoveDest, "8");
      SendMessageA(dlg, WM_COMMAND, kMoveOk, 0);
    });
    Command(Common(), kCmdPaletteMove);
  }
  ASSERT_EQ(Order(CommonPalette.m_vBlock), "0 1 2 5 6 7 3 4 8 9");
  // Number 5 now belongs to the entry named "7". A cut still pending on 5 would take that entry
  // away when inserted, which is why the move empties the buffer.
  EXPECT_FALSE(GetPaletteClip().copied);
  HMENU menu = Common()->MakeEntryMenu(2);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(MenuEnabled(menu, kCmdEntryInsertCopied));
  EXPECT_FALSE(MenuEnabled(menu, kCmdEntryAppendCopied));
  DestroyMenu(menu);
  Select(0, 2);
  // Sent directly, these commands bypass the greyed menu items, so the handlers themselves have to
  // do nothing when the buffer is empty.
  Command(Common(), kCmdEntryInsertCopied);
  Command(Common(), kCmdEntryAppendCopied);
  EXPECT_EQ(Order(CommonPalette.m_vBlock), "0 1 2 5 6 7 3 4 8 9");
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(PaletteEditingTest, TheGroupWindowShowsTheUsedGroupsAndTakesNoClicks) {
  cGroupWnd* group = wnd_->GroupWnd();
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(IsWindow(group->m_hWnd));
  char text[8] = "";
  GetDlgItemTextA(group->m_hWnd, GroupButtonId(59), text, sizeof text);
  EXPECT_STREQ(text, "59");
  // The button ids do not follow the group numbers throughout: group 40 has the id just below
  // group 0 and group 41 the one just above it. Callers need GroupButtonId instead of adding to a
  // base id.
  EXPECT_EQ(GroupButtonId(0), 1453);
  EXPECT_EQ(GroupButtonId(40), 1452);
  EXPECT_EQ(GroupButtonId(41), 1454);
  cEdChara c;
  c.m_sGraphic = 1;
  c.m_cOperator = 1;
  c.m_cHasGroup = 1;
  c.m_sGroupNo = 7;
  EdStage.m_vChara[EdStage.CellIndex(1, 1)] = c;
  // Two characters share group 7, which still checks just the one button.
  EdStage.m_vChara[EdStage.CellIndex(2, 1)] = c;
  c.m_sGroupNo = 59;
  EdStage.m_vChara[EdStage.CellIndex(3, 1)] = c;
  c.m_cHasGroup = 0;
  c.m_sGroupNo = 30;  // no group flag: not shown
  EdStage.m_vChara[EdStage.CellIndex(4, 1)] = c;
  // Painting brings the checks up to date with the characters placed above.
  group->OnPaint();
  auto checked = [&](int g) {
    return IsDlgButtonChecked(group->m_hWnd, GroupButtonId(g)) == BST_CHECKED;
  };
  for (int g = 0; g < kGroupCount; ++g) EXPECT_EQ(checked(g), g == 7 || g == 59) << g;
  // One click goes to an unchecked button and one to a checked button; neither may change its
  // state.
  SendMessageA(GetDlgItem(group->m_hWnd, GroupButtonId(3)), BM_CLICK, 0, 0);
  SendMessageA(GetDlgItem(group->m_hWnd, GroupButtonId(7)), BM_CLICK, 0, 0);
  EXPECT_FALSE(checked(3));
  EXPECT_TRUE(checked(7));
  // Shown on the character layer only (with its switch on).
  StageDoc.SetLayer(kLayerChara);
  EXPECT_TRUE(IsWindowVisible(group->m_hWnd));
  StageDoc.SetLayer(kLayerBlock);
  EXPECT_FALSE(IsWindowVisible(group->m_hWnd));
  // Undo (Ctrl+Z) is passed on to the stage editor window; F5 is not.
  EdStage.m_nUndoCount = 3;
  // A fixed answer of 512 MB makes the undo sizing independent of the machine, so all three
  // requested steps can be expected.
  StageDoc.SetFreeMemorySource([]() -> unsigned { return 512u << 20; });
  ASSERT_EQ(SizeUndoBuffers(3, EdStage.m_nPitch, EdStage.m_nHeight), 3);
  // The snapshot has to be taken before the character is cleared, since undo brings back what it
  // holds.
  StageDoc.PushSnapshot(kGridCharas, kUndoStack, EdStage);
  EdStage.m_vChara[EdStage.CellIndex(1, 1)] = cEdChara();
  SendMessageA(group->m_hWnd, WM_COMMAND, kCmdTestPlayF5, 0);
  // The snapshot is still there, so F5 did not reach the undo handling; Ctrl+Z then takes it off
  // the stack.
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 1);
  SendMessageA(group->m_hWnd, WM_COMMAND, kCmdUndoKey, 0);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 0);
  EXPECT_EQ(EdStage.m_vChara.Get(EdStage.CellIndex(1, 1)).m_sGroupNo, 7);
  StageDoc.SetFreeMemorySource(nullptr);
  // Closing is refused; destroying stores the placement.
  SendMessageA(group->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(group->m_hWnd));
  // Cleared first, so the 1 read below can only come from destroying the window.
  g_EditConfig.m_WndPos[cEdEditConfig::kWndGroup].m_bValid = 0;
  delete wnd_;
  // TearDown deletes this pointer as well, so it has to be null after the delete here.
  wnd_ = nullptr;
  EXPECT_EQ(g_EditConfig.m_WndPos[cEdEditConfig::kWndGroup].m_bValid, 1);
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace
