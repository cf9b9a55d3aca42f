// The stage options and edit options dialogs under Wine, driven by messages.
#include "editor/stage/stage_option_dlg.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <climits>
#include <string>

#include "editor/base/win32/editor_globals.h"
#include "foundation/msgbox_layer.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/stage_doc_reset.h"
#include "support/win32/dialog_driver.h"

namespace {

// Read through a plain function pointer, so the figure lives outside the fixture; the table cases
// set it before their dialog opens.
unsigned g_freeBytes = 0;
unsigned FakeFreeMemory() { return g_freeBytes; }

// Sends EN_UPDATE by hand after setting the text, so the dialog handles the typed value even where
// the control gives no notice itself. SendMessageA returns after the handler has run, so the next
// step sees its effect.
void TypeInto(HWND dlg, int id, const char* text) {
  SetDlgItemTextA(dlg, id, text);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), LPARAM(GetDlgItem(dlg, id)));
}

// EdStage and StageDoc are globals that outlive a test, so both ends of the fixture put them back
// to defaults; a leftover size or count would change the next test's memory sums.
class StageOptionDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    MessageBoxTestMode();
    EdStage.SetDefault();
    ResetStageDoc();
    ASSERT_EQ(EdStage.SetSize(20, 15, 0, 0), 1);
    StageDoc.SetFreeMemorySource(&FakeFreeMemory);
  }
  void TearDown() override {
    StageDoc.SetFreeMemorySource(nullptr);
    StageDoc.ClearUndo();
    ResetStageDoc();
    EdStage.SetDefault();
    TakeRecordedMessageBoxes();
    MessageBoxNormalMode();
  }
};

TEST_F(StageOptionDlgTest, OkStoresTheUndoCountWhenMemoryHoldsIt) {
  const unsigned s = cStageDoc::SnapshotBytes(EdStage.m_nWidth, EdStage.m_nHeight);
  // Going from 2 to 5 adds three steps at two snapshots each, 6 * s bytes. One byte less keeps the
  // count at 2 and shows one box, yet the dialog still closes with IDOK and marks the stage
  // changed.
  const struct {
    const char* name;
    int oldCount;
    const char* typed;
    unsigned freeBytes;
    int button;
    int result, count, changed, boxes;
  } cases[] = {
      {"2 to 5 short of 6 x S", 2, "5", 6 * s - 1, kStageOptionOk, IDOK, 2, 1, 1},
      {"2 to 5 with room", 2, "5", UINT_MAX, kStageOptionOk, IDOK, 5, 1, 0},
      {"lowering", 5, "2", UINT_MAX, kStageOptionOk, IDOK, 2, 1, 0},
      {"above 9 stored as 9", 0, "12", UINT_MAX, kStageOptionOk, IDOK, 9, 1, 0},
      {"no change still marks the stage", 3, "3", 0, kStageOptionOk, IDOK, 3, 1, 0},
      {"cancel stores nothing", 3, "7", UINT_MAX, kStageOptionCancel, 0, 3, 0, 0},
  };
  for (const auto& c : cases) {
    EdStage.m_nUndoCount = c.oldCount;
    EdStage.m_nWheelDir = 0;
    StageDoc.m_bStageChanged = 0;
    g_freeBytes = c.freeBytes;
    int wheel = -1;
    int result = -1;
    {
      cDialogDriver driver;
      // The step is queued first because RunStageOptions is modal: it returns once the button
      // message sent here has closed the dialog.
      driver.Then([&](HWND dlg) {
        TypeInto(dlg, kStageOptionUndo, c.typed);
        HWND combo = GetDlgItem(dlg, kStageOptionWheel);
        // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE has to follow by hand.
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kStageOptionWheel, CBN_SELCHANGE),
                     LPARAM(combo));
        SendMessageA(dlg, WM_COMMAND, c.button, 0);
      });
      result = RunStageOptions(nullptr, &g_App);
      wheel = EdStage.m_nWheelDir;
    }
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(EdStage.m_nUndoCount, c.count) << c.name;
    EXPECT_EQ(StageDoc.m_bStageChanged, c.changed) << c.name;
    // OK stores the wheel choice even in the case that refuses the undo count.
    EXPECT_EQ(wheel, c.button == kStageOptionOk ? 1 : 0) << c.name;
    auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes) << c.name;
    if (c.boxes) {
      EXPECT_EQ(boxes[0].text, "メモリ不足により、「元に戻せる回数」が変更できませんでした！");
    }
  }
}

TEST_F(StageOptionDlgTest, ALargeStageOnASmallMachineKeepsItsUndoCount) {
  // Nine steps of a 512 x 512 stage may each come to hold a copy of its three grids.
  ASSERT_EQ(EdStage.SetSize(512, 512, 0, 0), 1);
  // Raising 1 to 9 adds eight steps, or 16 snapshots. 256 MB divided by 16 is 16 MB, so the
  // refusal shows that one snapshot of this stage takes more than that.
  const struct {
    const char* name;
    unsigned freeBytes;
    int count, boxes;
  } cases[] = {
      {"256 MB free", 256u << 20, 1, 1},
      {"4 GB free", UINT_MAX, 9, 0},
  };
  for (const auto& c : cases) {
    EdStage.m_nUndoCount = 1;
    g_freeBytes = c.freeBytes;
    {
      cDialogDriver driver;
      driver.Then([](HWND dlg) {
        TypeInto(dlg, kStageOptionUndo, "9");
        SendMessageA(dlg, WM_COMMAND, kStageOptionOk, 0);
      });
      EXPECT_EQ(RunStageOptions(nullptr, &g_App), IDOK) << c.name;
    }
    EXPECT_EQ(EdStage.m_nUndoCount, c.count) << c.name;
    auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes) << c.name;
    if (c.boxes) {
      EXPECT_EQ(boxes[0].text, "メモリ不足により、「元に戻せる回数」が変更できませんでした！");
    }
  }
}

TEST_F(StageOptionDlgTest, EditOptionsOkAndClose) {
  // One driver serves both dialogs, its steps used in the order queued: the first run ends through
  // OK, the second through WM_CLOSE, which returns 0.
  cDialogDriver driver;
  driver.Then([](HWND dlg) { SendMessageA(dlg, WM_COMMAND, kStageOptionOk, 0); });
  driver.Then([](HWND dlg) { SendMessageA(dlg, WM_CLOSE, 0, 0); });
  EXPECT_EQ(RunEditOptions(nullptr, &g_App), IDOK);
  EXPECT_EQ(RunEditOptions(nullptr, &g_App), 0);
  EXPECT_EQ(driver.Unexpected(), 0);
}

}  // namespace
