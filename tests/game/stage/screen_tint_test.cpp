// The screen tint: levels of a fade to a colour, of the fade back and of a flash, the
// ignored fade-back, the frozen frames and the DirectDraw end.
#include "game/stage/screen_tint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/draw/recording_target.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/graphics_fixture.h"

namespace {

// The tint lines of `frames` frames.
std::vector<std::string> Frames(cScreenTint& tint, int frames, int frozen = 0) {
  // Each call gets a fresh target, so the result holds only this call's lines, while the tint
  // keeps its count from one call to the next.
  cRecordingTarget t;
  for (int i = 0; i < frames; ++i) tint.Draw(t, frozen);
  return t.Lines();
}

TEST(ScreenTint, FadeInThenBack) {
  FakeBackEnd d3d(true, 32, g_SurfaceFormat);
  cScreenTint tint;
  tint.Set(255, 0, 0, 100, 0, 1, 0, 0);  // red at full strength over 6 frames
  // The level runs against the strength: 255 leaves the picture alone and 0 is the full colour.
  // Frame i of the 6 gives 255 * (6 - i) / 6 with the fraction dropped, so i = 1 gives 212 and i =
  // 3 gives 127. Past the end the last level is drawn again.
  EXPECT_EQ(Frames(tint, 8), (std::vector<std::string>{
                              "tint 255 255,0,0", "tint 212 255,0,0", "tint 170 255,0,0",
                              "tint 127 255,0,0", "tint 85 255,0,0", "tint 42 255,0,0",
                              "tint 0 255,0,0", "tint 0 255,0,0"}));
  EXPECT_EQ(tint.m_bActive, 1) << "a tint stays until it is taken back";
  tint.Set(0, 0, 255, 0, 1, 1, 0, 0);  // fade back: the colour of the tint in force
  // The blue passed to Set is ignored, and the eighth frame adds no line because the tint has
  // ended at 255.
  EXPECT_EQ(Frames(tint, 8), (std::vector<std::string>{
                              "tint 0 255,0,0", "tint 42 255,0,0", "tint 85 255,0,0",
                              "tint 127 255,0,0", "tint 170 255,0,0", "tint 212 255,0,0",
                              "tint 255 255,0,0"}));
  EXPECT_EQ(tint.m_bActive, 0);
}

TEST(ScreenTint, FadeBackWithoutATintChangesNothing) {
  FakeBackEnd d3d(true, 32, g_SurfaceFormat);
  cScreenTint tint;
  tint.Set(10, 20, 30, 50, 1, 1, 0, 0);
  EXPECT_EQ(tint.m_bActive, 0);
  // The refused call must not store its colour either, so the 10 never arrives.
  EXPECT_EQ(tint.m_Colour[0], 0);
  EXPECT_TRUE(Frames(tint, 3).empty());
}

TEST(ScreenTint, FlashRepeatsThenEnds) {
  FakeBackEnd d3d(true, 32, g_SurfaceFormat);
  cScreenTint tint;
  tint.Set(255, 255, 255, 100, 0, 1, 1, 2);
  const std::vector<std::string> lines = Frames(tint, 20);
  std::vector<int> levels;
  // Skips the five characters of "tint "; stoi stops at the space before the colour.
  for (const std::string& l : lines) levels.push_back(std::stoi(l.substr(5)));
  // A period is six falling levels and a closing 255, so two repeats fill 14 of the 20 frames and
  // the other six draw nothing.
  EXPECT_EQ(levels, (std::vector<int>{255, 212, 170, 127, 85, 42, 255,
                                      255, 212, 170, 127, 85, 42, 255}));
  EXPECT_EQ(tint.m_bActive, 0);
}

TEST(ScreenTint, FrozenFramesDrawWithoutAdvancing) {
  FakeBackEnd d3d(true, 32, g_SurfaceFormat);
  cScreenTint tint;
  tint.Set(0, 255, 0, 100, 0, 1, 0, 0);
  Frames(tint, 3);
  EXPECT_EQ(Frames(tint, 3, 1), (std::vector<std::string>{"tint 127 0,255,0", "tint 127 0,255,0",
                                                        "tint 127 0,255,0"}));
  EXPECT_EQ(tint.m_nCount, 3);
}

TEST(ScreenTint, DirectDrawTrueColourEndsAtOnce) {
  FakeBackEnd dd(false, 32, g_SurfaceFormat);
  cScreenTint tint;
  tint.Set(0, 255, 0, 100, 0, 1, 0, 0);
  // The frozen frame comes first because the next unfrozen one ends the tint.
  EXPECT_TRUE(Frames(tint, 1, 1).empty());
  EXPECT_EQ(tint.m_bActive, 1) << "nothing while frozen";
  EXPECT_TRUE(Frames(tint, 1).empty());
  EXPECT_EQ(tint.m_bActive, 0);
}

TEST(ScreenTint, EightBitDirectDrawFadesThePalette) {
  FakeBackEnd dd(false, 8, g_SurfaceFormat);
  PALETTEENTRY saved[256];
  // The palette table is shared with other tests. The checks below are EXPECT, not ASSERT, so that
  // a failure still reaches the copy back at the end.
  std::copy(PaletteTable, PaletteTable + 256, saved);
  for (int i = 0; i < 256; ++i) PaletteTable[i] = {200, 100, 0, 0};
  cScreenTint tint;
  tint.Set(0, 0, 200, 100, 0, 1, 1, 1);  // one flash towards blue
  EXPECT_TRUE(Frames(tint, 1, 1).empty());
  EXPECT_EQ(tint.m_nCount, 0) << "frozen: nothing advances";
  std::vector<int> reds;
  // Six levels and the restoring frame: index 3 has level 127, index 5 has level 42.
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(Frames(tint, 1).empty()) << "nothing is drawn on the target";
    reds.push_back(ScreenPalette[40].peRed);
  }
  // Level 255 keeps the palette, level 0 shows the colour; the period's end restores it.
  EXPECT_EQ(reds.front(), 200);
  EXPECT_EQ(reds[3], MixChannel(0, 200, 127));
  EXPECT_EQ(reds[5], MixChannel(0, 200, 42));
  EXPECT_EQ(reds.back(), 200);
  // The palette had no blue, so any left here would come from the tint.
  EXPECT_EQ(ScreenPalette[40].peBlue, 0);
  EXPECT_EQ(tint.m_bActive, 0);
  std::copy(saved, saved + 256, PaletteTable);
}

}  // namespace
