// What the menus draw from the game data: the save-slot list and a column of System texts
// in a text window, on both back ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/app/save_slots.h"
#include "game/data/system_text.h"
#include "game/graphics/graphics_fixture.h"

namespace {

constexpr uint32_t kLine = 0x00FF00;   // palette colour 240 here
constexpr uint32_t kFrame = 0xFF0000;  // palette colour 3, the font's frame

bool IsLit(uint32_t c) {
  return (c >> 16 & 0xFF) >= 0x80 && (c >> 8 & 0xFF) >= 0x80 && (c & 0xFF) >= 0x80;
}

// Font 1 in white over a yellow window picture with a frame of one pixel, as the menus use
// it.
class GameDataDrawingTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
    PaletteTable[3] = PALETTEENTRY{255, 0, 0, 0};
    PaletteTable[240] = PALETTEENTRY{0, 255, 0, 0};
    ASSERT_TRUE(DDCreateSurface(&m_window, 640, 100, 1, 0, 0, 0, 0));
    DDFillRectRGB(&m_window, 0, 0, 640, 100, Colour(kYellow));
    Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 1, 0, &m_window, 1, 3, nullptr, 0);
    m_system = SystemData;
  }
  void TearDown() override {
    Fonts[1].Release();
    FontList.remove(&Fonts[1]);
    SystemData = m_system;
    GraphicsTest::TearDown();
  }
  // Lit pixels of the rectangle of `sd`.
  int Lit(DDSURFACEDATA* sd, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += IsLit(PixelAt(sd, i, j));
    return n;
  }

  ScopedSurface m_window;
  cEdSysData m_system;
};

TEST_P(GameDataDrawingTest, SlotListShowsNumbersTimesOfUsedSlotsAndLinesBetweenRows) {
  ScopedSurface canvas;
  ASSERT_TRUE(DDCreateSurface(&canvas, 400, 80, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  DDFillRectRGB(&canvas, 0, 0, 400, 80, Colour(kBlue));
  cVector<cSlotHeader> headers(3);
  headers[1].m_bUsed = 1;
  headers[1].m_Time = {2026, 12, 1, 14, 13, 5, 0, 0};
  DrawSlotList(&canvas, 10, 10, headers, 0, 3);

  // The window is 320 x 48, inside its frame.
  EXPECT_EQ(PixelAt(&canvas, 10, 10), kYellow);
  EXPECT_EQ(PixelAt(&canvas, 9, 30), kFrame);
  EXPECT_EQ(PixelAt(&canvas, 330, 30), kFrame);
  EXPECT_EQ(PixelAt(&canvas, 200, 58), kFrame);
  EXPECT_EQ(PixelAt(&canvas, 331, 30), kBlue);
  EXPECT_EQ(PixelAt(&canvas, 300, 25), kLine);
  EXPECT_EQ(PixelAt(&canvas, 300, 41), kLine);
  EXPECT_NE(PixelAt(&canvas, 300, 57), kLine) << "no line after the last row";
  for (int row = 0; row < 3; ++row)
    EXPECT_GT(Lit(&canvas, 26, 10 + 16 * row, 16, 15), 0) << "slot number of row " << row;
  EXPECT_EQ(Lit(&canvas, 74, 10, 250, 15), 0) << "an unused slot shows no time";
  EXPECT_GT(Lit(&canvas, 74, 26, 250, 15), 100) << "\"2026/12/14 13:05\"";

  // Rows past the last slot stay empty.
  DDFillRectRGB(&canvas, 0, 0, 400, 80, Colour(kBlue));
  DrawSlotList(&canvas, 10, 10, headers, 2, 3);
  EXPECT_GT(Lit(&canvas, 26, 10, 16, 15), 0);
  EXPECT_EQ(Lit(&canvas, 10, 26, 320, 32), 0);
}

TEST_P(GameDataDrawingTest, TextLinesFillAWindowAsWideAsTheLongestText) {
  SystemData.m_vstrTerm[10] = "ステージに挑む";
  SystemData.m_vstrTerm[11] = "やめる%d";
  struct Case {
    int cursor, width;
  };
  for (const Case c : {Case{1, 128}, Case{0, 112}}) {
    Clear(kBlue);
    DrawTextLines(100, 100, 10, 2, c.cursor);
    // The frame outlines a window of `width` x 32 at (100, 100).
    EXPECT_EQ(PixelAt(&BackBuffer, 99, 110), kFrame) << c.cursor;
    EXPECT_EQ(PixelAt(&BackBuffer, 150, 99), kFrame) << c.cursor;
    EXPECT_EQ(PixelAt(&BackBuffer, 100 + c.width, 110), kFrame) << c.cursor;
    EXPECT_EQ(PixelAt(&BackBuffer, 101 + c.width, 110), kBlue) << c.cursor;
    EXPECT_EQ(PixelAt(&BackBuffer, 150, 132), kFrame) << c.cursor;
    // With the cursor the first column stays blank.
    if (c.cursor) {
      EXPECT_EQ(Lit(&BackBuffer, 100, 100, 16, 32), 0);
    } else {
      EXPECT_GT(Lit(&BackBuffer, 100, 100, 16, 16), 0);
    }
    EXPECT_GT(Lit(&BackBuffer, 116, 100, 96, 16), 100) << c.cursor;
    // "%d" is drawn as it stands: the second line reaches its sixth character.
    EXPECT_GT(Lit(&BackBuffer, 100 + 16 * c.cursor + 64, 116, 32, 16), 10) << c.cursor;
  }
  Clear(kBlue);
  DrawTextLines(100, 100, 10, 0, 1);
  EXPECT_EQ(PixelAt(&BackBuffer, 99, 100), kBlue) << "no texts, no window";
  EXPECT_EQ(PixelAt(&BackBuffer, 100, 100), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Backends, GameDataDrawingTest, testing::Bool(), BackendName);

}  // namespace
