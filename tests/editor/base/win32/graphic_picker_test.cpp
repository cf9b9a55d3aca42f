// The graphic picker, run modally and answered with mouse messages as a user would.
#include "editor/base/win32/graphic_picker.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "support/win32/dialog_driver.h"

namespace {

// What the picker showed when the driver reached it.
struct Seen {
  // Stays -1 when no picker was current as the driver ran, so a test comparing the cell fails
  // instead of passing by chance.
  int cell = -1;
  RECT client = {0, 0, 0, 0};
  COLORREF onFrame = 0, insideCell = 0, oldFrame = 0;
};

// The action keeps the pointer and runs while the picker is modal, so the Seen object must outlive
// the pick call.
cDialogDriver::Action MoveAndClick(Seen* seen, int x, int y) {
  return [seen, x, y](HWND dlg) {
    GetClientRect(dlg, &seen->client);
    // Framing cell 0 first gives the second move a frame to erase; oldFrame samples that cell's
    // left edge afterwards.
    SendMessageA(dlg, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    SendMessageA(dlg, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    if (cGraphicPickDlg* picker = cGraphicPickDlg::Current()) {
      seen->cell = picker->m_nCell;
      HDC dc = picker->m_Picture.ctrl.m_Surface.DC();
      // Cells are numbered down the columns: cell 18 is column 18 / 15 = 1, row 18 % 15 = 3, so
      // its corner is (32, 96). The frame is sampled at (32, 112) and the inside at (48, 112).
      const int left = (picker->m_nCell / kPickRows) * kPickCell;
      const int top = (picker->m_nCell % kPickRows) * kPickCell;
      seen->onFrame = GetPixel(dc, left, top + 16);
      seen->insideCell = GetPixel(dc, left + 16, top + 16);
      seen->oldFrame = GetPixel(dc, 0, 16);
    }
    // The click comes last because it ends the dialog; the cell and the pixels have to be read
    // before it.
    SendMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  };
}

class GraphicPickerTest : public ::testing::Test {
 protected:
  void SetUp() override { InitCommonControls(); }
};

TEST_F(GraphicPickerTest, CellNumbersRunDownTheColumns) {
  struct Case {
    int x, y, cell;
  } cases[] = {
      {0, 0, 0},           {31, 31, 0},     {32, 0, 15},  {40, 100, 18},
      {255, 479, 119},     {0, 479, 14},    {255, 0, 105},
      {-5, -5, 0},         {300, 600, 119},  // outside the sheet: the nearest cell
  };
  // The cell is column * 15 + row after clamping to the sheet: (40, 100) is column 1, row 3, so
  // 18, and (300, 600) becomes column 7, row 14, so 119.
  for (const Case& c : cases) {
    EXPECT_EQ(PickCellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
  }
}

TEST_F(GraphicPickerTest, AClickReturnsTheFramedCell) {
  // The driver needs its step before the pick call, which does not return until the dialog has
  // closed.
  cDialogDriver driver;
  Seen seen;
  driver.Then(MoveAndClick(&seen, 32 + 8, 3 * 32 + 8));  // second column, fourth row
  int16_t number = 77;
  EXPECT_EQ(PickGraphicBySheet(&number, kPickSheetCharas, nullptr, nullptr), 1);
  EXPECT_EQ(number, 18);
  EXPECT_EQ(seen.cell, 18);
  EXPECT_EQ(seen.client.right, kPickWidth);
  EXPECT_EQ(seen.client.bottom, kPickHeight);
  // The white frame follows the mouse; the first cell's frame is gone.
  EXPECT_EQ(seen.onFrame, RGB(255, 255, 255));
  EXPECT_NE(seen.insideCell, RGB(255, 255, 255));
  EXPECT_NE(seen.oldFrame, RGB(255, 255, 255));
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(cGraphicPickDlg::Current(), nullptr);
}

TEST_F(GraphicPickerTest, ClosingLeavesTheNumber) {
  cDialogDriver driver;
  driver.Then([](HWND dlg) {
    // The mouse first frames a cell other than 0, which shows that closing drops the framed cell
    // too.
    SendMessageA(dlg, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    SendMessageA(dlg, WM_CLOSE, 0, 0);
  });
  int16_t number = 77;
  EXPECT_EQ(PickGraphicBySheet(&number, kPickSheetMarks, nullptr, nullptr), 0);
  EXPECT_EQ(number, 77);
  EXPECT_EQ(driver.Seen().size(), 1u);
}

TEST_F(GraphicPickerTest, KindsWithASheetShowItAndOwnBitmapsShowNothing) {
  for (int kind = 0; kind <= 3; ++kind) {
    cDialogDriver driver;
    Seen seen;
    driver.Then(MoveAndClick(&seen, 0, 32));
    int16_t number = 77;
    EXPECT_EQ(PickGraphicByKind(&number, kind, nullptr, nullptr), 1) << kind;
    EXPECT_EQ(number, 1) << kind;
  }
  // This driver has no steps: kinds 4 and 5 must return 0 without opening a dialog, which the
  // empty Seen() list confirms.
  cDialogDriver driver;
  int16_t number = 77;
  EXPECT_EQ(PickGraphicByKind(&number, 4, nullptr, nullptr), 0);  // kind 4: an own bitmap
  EXPECT_EQ(PickGraphicByKind(&number, 5, nullptr, nullptr), 0);
  EXPECT_EQ(number, 77);
  EXPECT_TRUE(driver.Seen().empty());
}

}  // namespace
