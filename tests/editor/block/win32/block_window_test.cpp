// The block data window under Wine, built from its resource and driven by messages: source
// modes and their link choices, inheritance, graphic kind ranges, action values, stepping,
// condition insertion by button, key and popup, the distance paste refusal, and Apply by mode.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "editor/base/win32/editor_globals.h"
#include "editor/block/win32/block_sheet.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/item_doc.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "editor/item/win32/item_sheet.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/win32/dialog_driver.h"

namespace {

HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }

// CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a user's
// choice would cause is sent by hand.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}

// Everything is selected first, so the first character replaces the old text and "\b" empties the
// box. The characters arrive one at a time, so the page reacts to each intermediate text: typing
// "50" passes through "5". Reading them as unsigned keeps bytes above 127 from becoming negative
// codes.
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

cEdBlock Block(const char* name, int graphic) {
  cEdBlock b;
  b.SetDefault();
  b.m_strName = name;
  b.m_sGraphic = int16_t(graphic);
  return b;
}

// The windows work on process-wide objects (EdStage, CommonPalette, StageDoc, the open sheet's
// slot), so the fixture puts them into a known state before each test and clears up after it.
// Tests open a window with Open, drive its page by messages and end it with Press.
class BlockWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    g_bFatal = 0;
    MessageBoxTestMode();
    // Taking the boxes empties the record, so a box left by an earlier test is not counted here.
    TakeRecordedMessageBoxes();
    InstallEditorCondWording();
    // The common palette is not part of the stage, so EdStage.SetDefault does not bring it back;
    // it is saved here before being cleared and is restored in TearDown.
    savedCommon = CommonPalette.m_vBlock;
    EdStage.SetDefault();
    StageDoc.m_bStageChanged = 0;
    StageDoc.m_bCommonPaletteChanged = 0;
    CharaDoc.m_vCondClip.clear();
    g_EditConfig.m_nBlockPage = 0;
    EdStage.m_vBlock[EdStage.CellIndex(3, 2)] = Block("placed", 5);
    EdStage.m_Palette.m_vBlock.clear();
    CommonPalette.m_vBlock.clear();
    // Both palettes get the same four entries. Entry 0 has no name and is never reached by the
    // arrows, which go round entries 1 to 3.
    for (const char* n : {"", "one", "two", "three"}) {
      EdStage.m_Palette.m_vBlock.push_back(Block(n, 1));
      CommonPalette.m_vBlock.push_back(Block(n, 1));
    }
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT leaves its window open. The window goes before the
    // palettes are replaced, because its source can be an entry inside them; after a normal Press
    // the slot is null and the delete does nothing.
    delete g_pBlockSheetSlot;
    g_pBlockSheetSlot = nullptr;
    CommonPalette.m_vBlock = savedCommon;
    EdStage.SetDefault();
    MessageBoxTestMode();
    g_bFatal = 0;
  }

  cEdBlock& Placed() { return EdStage.m_vBlock[EdStage.CellIndex(3, 2)]; }

  // Checks with EXPECT because ASSERT cannot be used in a function that returns a value; callers
  // must test the pointer themselves. Any message box shown while opening counts as a failure and
  // is taken off the record, so tests count only the boxes they cause later.
  cBlockDataSheet* Opened(cBlockDataSheet* sheet) {
    EXPECT_NE(sheet, nullptr);
    for (const auto& box : TakeRecordedMessageBoxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(g_bFatal, 0);
    if (sheet) {
      EXPECT_NE(sheet->m_hSheet, nullptr);
      EXPECT_EQ(TextOf(sheet->m_hSheet), "ブロックデータ");
    }
    return sheet;
  }
  // entry matters only for the two palette modes. A placed block is named by its cell, (3, 2), and
  // the default mode edits the fixture's defaultBlock, which outlives the window because TearDown
  // runs before the members are destroyed.
  cBlockDataSheet* Open(int mode, int entry = 1) {
    switch (mode) {
      case kSrcPlaced:
        return Opened(OpenPlacedBlockData(nullptr, &app, 3, 2));
      case kSrcStagePalette:
        SetBlockSource(mode, &EdStage.m_Palette.m_vBlock[entry], -1, entry);
        break;
      case kSrcCommonPalette:
        SetBlockSource(mode, &CommonPalette.m_vBlock[entry], -1, entry);
        break;
      default:
        SetBlockSource(mode, &defaultBlock, -1, 0);
        break;
    }
    return Opened(OpenBlockDataWindow(nullptr, &app));
  }
  // Pressing a button only marks the modeless sheet as finished; the application removes it when
  // the next message passes through PreTranslateMessage. No message loop runs here, so an empty
  // message is passed by hand. The window handle is read beforehand, and neither the sheet nor its
  // page may be used after this call.
  void Press(cBlockDataSheet* sheet, int button) {
    HWND wnd = sheet->m_hSheet;
    SendMessageA(wnd, PSM_PRESSBUTTON, WPARAM(button), 0);
    MSG nothing{};
    nothing.message = WM_NULL;
    EXPECT_EQ(app.PreTranslateMessage(&nothing), 1);
    EXPECT_EQ(g_pBlockSheetSlot, nullptr);
    EXPECT_FALSE(IsWindow(wnd));
  }

  cApp app;
  cEdVector<cEdBlock> savedCommon;
  cEdBlock defaultBlock = Block("default", 1);
};

TEST_F(BlockWindowTest, ModesOfferTheirLinkKindsAndNumbers) {
  // Link choices shrink with the mode. Position 0 is no inheritance and position 2 the stage
  // palette, so a count of 1 leaves nothing to choose and the combo is disabled. The arrows appear
  // only in the two modes that edit a palette.
  struct Case {
    int mode, linkKinds, itemPalettes;
    bool linkEnabled, arrows;
  } cases[] = {
      {kSrcPlaced, 3, 3, true, false},
      {kSrcStagePalette, 2, 3, true, true},
      {kSrcCommonPalette, 1, 2, false, true},
      {kSrcDefault, 1, 2, false, false},
  };
  for (const Case& c : cases) {
    cBlockDataSheet* sheet = Open(c.mode, 2);
    ASSERT_TRUE(sheet);
    cBlockDataPage* page = sheet->m_pPage;
    EXPECT_EQ(ComboCount(page, kBlkLinkKind), c.linkKinds) << c.mode;
    EXPECT_EQ(ComboCount(page, kBlkItemPalette), c.itemPalettes) << c.mode;
    EXPECT_EQ(Enabled(page, kBlkLinkKind), c.linkEnabled) << c.mode;
    EXPECT_EQ(IsWindowVisible(Item(page, kBlkNext)) != 0, c.arrows) << c.mode;
    if (c.arrows) EXPECT_EQ(TextOf(Item(page, kBlkNumber)), "No.2");
    Press(sheet, PSBTN_CANCEL);
  }
}

TEST_F(BlockWindowTest, TickingTheGraphicGroupCopiesAndGreys) {
  cEdBlock& source = EdStage.m_Palette.m_vBlock[2];
  source.m_cGraphicKind = 2;
  source.m_sGraphic = 33;
  // A link to the open stage's palette survives opening and ticking.
  Placed().m_cLinkKind = kLinkStage;
  Placed().m_sLinkIndex = 2;
  // The link is checked in the stage, in the document's source, in the page's working copy and in
  // the combo, so a failure tells at which of these steps it was lost.
  ASSERT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(3, 2)).m_cLinkKind, kLinkStage);
  cBlockDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(BlockDoc.Source()->m_cLinkKind, kLinkStage);
  ASSERT_TRUE(sheet);
  cBlockDataPage* page = sheet->m_pPage;
  EXPECT_EQ(page->m_Work.m_cLinkKind, kLinkStage);
  EXPECT_EQ(int(SendMessageA(Item(page, kBlkLinkKind), CB_GETCURSEL, 0, 0)), 2);
  for (const BlockInheritGroup& g : kBlockGroups) EXPECT_TRUE(Enabled(page, g.check)) << g.check;
  // Ticking this group copies the linked entry's graphic: the box changes from the placed block's
  // own 5 to 33, and the group's controls are disabled because the values now come from the link.
  Click(page, 1026);
  EXPECT_EQ(TextOf(Item(page, kBlkGraphic)), "33");
  for (int id : {kBlkGraphicKind, kBlkGraphic, kBlkGraphicList, kBlkFrame}) {
    EXPECT_FALSE(Enabled(page, id)) << id;
  }
  // "継承しない" clears and disables every check and gives the controls back.
  Choose(page, kBlkLinkKind, 0);
  for (const BlockInheritGroup& g : kBlockGroups) {
    EXPECT_FALSE(Enabled(page, g.check)) << g.check;
    EXPECT_EQ(SendMessageA(Item(page, g.check), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  }
  EXPECT_TRUE(Enabled(page, kBlkGraphic));
  EXPECT_FALSE(Enabled(page, kBlkLinkEntry));
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_sGraphic, 33);  // the copy stays, the link is gone
  EXPECT_EQ(Placed().m_cLinkKind, kLinkNone);
  EXPECT_EQ(Placed().m_bbInherit.At(2), 0);
}

TEST_F(BlockWindowTest, GraphicKindActionsAndForceFollowTheirRules) {
  Placed().m_cGraphicKind = 0;
  // Frame 100 lies above what the character sheets take. It stays unseen while kind 0 disables the
  // box; choosing kind 1 enables it and brings the value down to 39.
  Placed().m_sFrame = 100;
  Placed().m_cAction = 1;  // a stored jump keeps its value
  Placed().m_nActionX = 5;
  cBlockDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  cBlockDataPage* page = sheet->m_pPage;
  EXPECT_EQ(TextOf(Item(page, kBlkActionX)), "5");
  EXPECT_FALSE(Enabled(page, kBlkFrame));
  Choose(page, kBlkGraphicKind, 1);  // "キャラ"
  EXPECT_TRUE(Enabled(page, kBlkFrame));
  EXPECT_EQ(TextOf(Item(page, kBlkFrame)), "39");
  Choose(page, kBlkGraphicKind, 4);  // "専用bmp"
  EXPECT_FALSE(Enabled(page, kBlkGraphicList));
  // Choosing an action replaces the value with that action's starting value, unlike opening the
  // window, which kept the stored 5. The list ends with action 2, which takes no value, to show
  // that the box is disabled and set to 0 again after having been in use.
  struct Case {
    int action;
    bool enabled;
    const char* shown;
  } actions[] = {{0, false, "0"}, {1, true, "7"}, {3, true, "200"}, {4, true, "30"},
                 {2, false, "0"}};
  for (const Case& c : actions) {
    Choose(page, kBlkAction, c.action);
    EXPECT_EQ(Enabled(page, kBlkActionX), c.enabled) << c.action;
    EXPECT_EQ(TextOf(Item(page, kBlkActionX)), c.shown) << c.action;
  }
  // Action 1 is chosen again because the loop left the box disabled. The typed 50 is cut to 20,
  // the most a jump takes, while typing and not only on Apply.
  Choose(page, kBlkAction, 1);
  Type(page, kBlkActionX, "50");
  EXPECT_EQ(TextOf(Item(page, kBlkActionX)), "20");
  // Position 0 of this combo is stored as -1, as the check after OK shows; the item palette combo
  // stores its position unchanged.
  Choose(page, kBlkFreeForce, 0);  // "なし"
  Choose(page, kBlkItemPalette, 0);
  EXPECT_FALSE(Enabled(page, kBlkItemEntry));
  Choose(page, kBlkItemPalette, 1);
  EXPECT_TRUE(Enabled(page, kBlkItemEntry));
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_cGraphicKind, 4);
  EXPECT_EQ(Placed().m_cAction, 1);
  EXPECT_EQ(Placed().m_nActionX, 20);
  EXPECT_EQ(Placed().m_cFreeForce, -1);
  EXPECT_EQ(Placed().m_cItemPalette, 1);
}

// Moving the focus out of a value edit is no edit: the box that was emptied shows its
// number again, every other box keeps what it shows, and nothing reaches the palette
// before Apply.
TEST_F(BlockWindowTest, LeavingAValueEditShowsItsNumberAgainAndStoresNothing) {
  cEdBlock& entry = CommonPalette.m_vBlock[2];
  entry.m_cGraphicKind = 1;  // "キャラ": graphic and frame both take numbers
  entry.m_sGraphic = 9;
  entry.m_sFrame = 4;
  cBlockDataSheet* sheet = Open(kSrcCommonPalette, 2);
  ASSERT_TRUE(sheet);
  cBlockDataPage* page = sheet->m_pPage;
  // The cases run in order on one window and build on each other. An emptied box comes back with
  // the lowest number, 1 for the graphic and 0 for the frame, not with the entry's stored 9 and 4.
  // The last case then types 12, so OK must store graphic 12 and frame 0.
  struct Case {
    int id;
    const char* typed;  // "\b" empties the box
    const char* shownWhileTyped;
    const char* shownAfterLeaving;
  } cases[] = {
      {kBlkGraphic, "\b", "", "1"},
      {kBlkFrame, "\b", "", "0"},
      {kBlkGraphic, "12", "12", "12"},
  };
  for (const Case& c : cases) {
    HWND box = Item(page, c.id);
    ASSERT_TRUE(IsWindowEnabled(box)) << c.id;
    // The box needs the real focus, since it is losing the focus that makes it show its number
    // again.
    SetFocus(box);
    ASSERT_EQ(GetFocus(), box);
    Type(page, c.id, c.typed);
    EXPECT_EQ(TextOf(box), c.shownWhileTyped) << c.id;
    const int otherId = c.id == kBlkGraphic ? kBlkFrame : kBlkGraphic;
    const std::string other = TextOf(Item(page, otherId));
    SetFocus(Item(page, kBlkName));
    ASSERT_NE(GetFocus(), box);
    EXPECT_EQ(TextOf(box), c.shownAfterLeaving) << c.id << " " << c.typed;
    EXPECT_EQ(TextOf(Item(page, otherId)), other);
    EXPECT_EQ(entry.m_sGraphic, 9);
    EXPECT_EQ(entry.m_sFrame, 4);
  }
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(entry.m_sGraphic, 12);
  EXPECT_EQ(entry.m_sFrame, 0);
}

// Each step binds the page's controls to the next entry again: the dialog's control list
// keeps every control once, and the controls show the entry stepped to.
TEST_F(BlockWindowTest, SteppingRebindsTheControlsWithoutListingThemAgain) {
  cBlockDataSheet* sheet = Open(kSrcCommonPalette, 3);
  ASSERT_TRUE(sheet);
  cBlockDataPage* page = sheet->m_pPage;
  const int before = int(page->m_Ctrls.size());
  ASSERT_GT(before, 0);
  // Starting at entry 3, the first step wraps to entry 1, and four steps make one full round and
  // bind entry 1 a second time.
  const char* names[] = {"one", "two", "three", "one"};
  for (const char* name : names) {
    Click(page, kBlkNext);
    EXPECT_EQ(TextOf(Item(page, kBlkName)), name);
    EXPECT_EQ(int(page->m_Ctrls.size()), before);
  }
  // An unchanged count could still hide one control listed twice in place of another, so every
  // pair is compared.
  for (int i = 0; i < before; ++i) {
    for (int j = i + 1; j < before; ++j) EXPECT_NE(page->m_Ctrls[i], page->m_Ctrls[j]) << i;
  }
}

TEST_F(BlockWindowTest, ArrowsWrapAndApplyWritesTheWholePalette) {
  cBlockDataSheet* sheet = Open(kSrcCommonPalette, 3);
  ASSERT_TRUE(sheet);
  cBlockDataPage* page = sheet->m_pPage;
  // The typed name goes into the window's working copy: it survives stepping away and back while
  // the palette itself still holds "three" until OK.
  Type(page, kBlkName, "THREE");
  Click(page, kBlkNext);  // past the last entry: entry 1
  EXPECT_EQ(TextOf(Item(page, kBlkNumber)), "No.1");
  EXPECT_EQ(TextOf(Item(page, kBlkName)), "one");
  Click(page, kBlkPrev);  // before entry 1: the last entry, never entry 0
  EXPECT_EQ(TextOf(Item(page, kBlkNumber)), "No.3");
  EXPECT_EQ(TextOf(Item(page, kBlkName)), "THREE");
  EXPECT_EQ(CommonPalette.m_vBlock[3].m_strName, "three");  // nothing written yet
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(CommonPalette.m_vBlock[3].m_strName, "THREE");
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  // After the palette has been written, the target must be the entry at its present address, not a
  // pointer into storage from before the write.
  EXPECT_EQ(BlockDoc.m_pTarget, &CommonPalette.m_vBlock[3]);

  // The stage editor then asks about the common palette before it closes.
  StageDoc.m_bStageOpen = 0;
  auto* stage = new cStageWnd(nullptr, &app);
  // The box is answered with No in advance. ConfirmSaves still returns true, because declining to
  // save does not stop the editor from closing.
  MessageBoxTestMode({kIdNo});
  EXPECT_TRUE(stage->ConfirmSaves());
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "コモンパレットが変更された可能性があります。\n保存しますか？");
  delete stage;
  StageDoc.m_bCommonPaletteChanged = 0;
}

TEST_F(BlockWindowTest, ApplyOnAPlacedBlockLeavesOneUndoStep) {
  EdStage.m_nUndoCount = 3;
  // A fixed figure of 512 MB makes the number of undo steps independent of the machine, so all 3
  // requested steps must be granted.
  StageDoc.SetFreeMemorySource([]() -> unsigned { return 512u << 20; });
  ASSERT_EQ(SizeUndoBuffers(3, EdStage.m_nPitch, EdStage.m_nHeight), 3);
  cBlockDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  Type(sheet->m_pPage, kBlkName, "renamed");
  // Apply is sent directly because Press expects the window to be gone afterwards, and Apply
  // leaves it open.
  SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 1);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).Kinds(0), kGridBlocks);
  EXPECT_EQ(Placed().m_strName, "renamed");
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  Press(sheet, PSBTN_CANCEL);  // Cancel after Apply keeps what was applied
  EXPECT_EQ(Placed().m_strName, "renamed");
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 1);
  StageDoc.Undo(EdStage);
  EXPECT_EQ(Placed().m_strName, "placed");
  // TearDown does not touch the undo stack or the memory source, so this test puts both back
  // itself.
  StageDoc.ClearUndo();
  StageDoc.SetFreeMemorySource(nullptr);
}

TEST_F(BlockWindowTest, ButtonKeyAndPopupInsertAConditionAlike) {
  cBlockDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  cBlockDataPage* page = sheet->m_pPage;
  // Three commands for the same insertion. Each round must end with no conditions, or the next one
  // would count more than one row while its chooser is open.
  for (int command : {int(kBlkCondInsert), 40033, 40042}) {
    cDialogDriver driver;
    int rowsSeen = -1;
    // The chooser is modal, so the SendMessage below returns only after this step has closed it.
    // The row count must be taken here, while the blank condition still exists.
    driver.Then([&](HWND dlg) {
      rowsSeen = int(page->m_Work.m_vCond.size());
      SendMessageA(dlg, WM_CLOSE, 0, 0);
    });
    SendMessageA(page->m_hWnd, WM_COMMAND, WPARAM(command), 0);
    EXPECT_EQ(driver.Seen().size(), 1u) << command;
    EXPECT_EQ(rowsSeen, 1) << command;  // the chooser edits the new blank condition
    EXPECT_EQ(page->m_Work.m_vCond.size(), 0u) << command;  // closed: removed again
  }
  Press(sheet, PSBTN_CANCEL);
}

TEST_F(BlockWindowTest, DistanceConditionsAreNotPasted) {
  cCond distance;
  distance.m_cKind = kCondDistance;
  cCond other;
  other.m_cKind = kCondStatus2;
  struct Case {
    cVector<cCond> clip;
    bool refused;
  } cases[] = {{{other, distance}, true}, {{other}, false}};
  // In the refused clip the distance condition comes second, after one that may be pasted: the
  // whole list has to be searched, and the refusal drops the permitted condition as well.
  for (const Case& c : cases) {
    CharaDoc.m_vCondClip = c.clip;
    cBlockDataSheet* sheet = Open(kSrcPlaced);
    ASSERT_TRUE(sheet);
    cBlockDataPage* page = sheet->m_pPage;
    for (int command : {40007, 40040}) {
      SetFocus(Item(page, kBlkCondList));
      SendMessageA(page->m_hWnd, WM_COMMAND, WPARAM(command), 0);
      const auto boxes = TakeRecordedMessageBoxes();
      if (c.refused) {
        ASSERT_EQ(boxes.size(), 1u) << command;
        EXPECT_EQ(boxes[0].text, "「距離条件」の貼り付けはできません！");
        EXPECT_EQ(page->m_Work.m_vCond.size(), 0u) << command;
      } else {
        EXPECT_TRUE(boxes.empty()) << command;
      }
    }
    // Both commands have pasted by now, but the check asks only for at least one row, not for an
    // exact count.
    if (!c.refused) EXPECT_GE(page->m_Work.m_vCond.size(), 1u);
    Press(sheet, PSBTN_CANCEL);
  }
}

}  // namespace

// The data window opened last is the current one: a character data window still standing
// when a block data window opens no longer makes its conditions speak of "自分", and the
// next character data window clears the block and item ones in turn.
TEST_F(BlockWindowTest, TheDataWindowOpenedLastDecidesTheConditionWording) {
  cCond state;
  state.StartNew(kCondStatus3);
  state.m_cSubject = 0;
  // The condition is added before the window opens, because the list is filled from the copy the
  // window takes of the block.
  Placed().m_vCond.push_back(state);
  cEdChara chara;
  chara.SetDefault();
  chara.m_sGraphic = 3;
  EdStage.m_vChara[EdStage.CellIndex(3, 2)] = chara;
  cEdItem item;
  item.SetDefault();
  item.m_sGraphic = 2;
  EdStage.m_vItem[EdStage.CellIndex(3, 2)] = item;

  // The item window opens first and stays standing, so the character window has a flag to clear;
  // the block window later has to clear the character one.
  ASSERT_NE(OpenPlacedItemData(nullptr, &app, 3, 2), nullptr);
  ASSERT_NE(OpenPlacedCharaData(nullptr, &app, 3, 2), nullptr);
  EXPECT_EQ(ItemDoc.m_bSheetOpen, 0);
  EXPECT_EQ(CharaDoc.m_bSheetOpen, 1);
  EXPECT_TRUE(CondCharaContext());

  cBlockDataSheet* sheet = Open(kSrcPlaced);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(CharaDoc.m_bSheetOpen, 0);
  EXPECT_EQ(ItemDoc.m_bSheetOpen, 0);
  EXPECT_EQ(BlockDoc.m_bSheetOpen, 1);
  HWND list = Item(sheet->m_pPage, kBlkCondList);
  ASSERT_GE(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
  char row[256] = "";
  SendMessageA(list, LB_GETTEXT, 0, LPARAM(row));
  // Subject 0 is worded by context: in a block's window it reads "主人公", while a character's window
  // would call it "自分".
  EXPECT_NE(std::string(row).find(" ： 主人公 が "), std::string::npos) << row;

  ASSERT_NE(OpenPlacedCharaData(nullptr, &app, 3, 2), nullptr);
  EXPECT_EQ(BlockDoc.m_bSheetOpen, 0);
  EXPECT_EQ(CharaDoc.m_bSheetOpen, 1);
  EXPECT_TRUE(CondCharaContext());

  // TearDown deletes only the block window, so the other two are deleted here. Deleting the
  // character window must also clear its open flag, or later windows would keep its wording.
  delete g_pCharaSheetSlot;
  g_pCharaSheetSlot = nullptr;
  delete g_pItemSheetSlot;
  g_pItemSheetSlot = nullptr;
  EXPECT_EQ(CharaDoc.m_bSheetOpen, 0);
}
