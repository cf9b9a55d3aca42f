// The whole game player run in-process on the shipped demo stage, edited to show the player's
// hit boxes (the collision box framed, the box against characters filled) and to place a
// standing enemy that carries a coin shown on its carrier. The play screen drawn while the
// coin's icon shows is kept as "view_boxes_icon.bmp" in the test folder; one drawn before the
// icon's time is compared with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/graphics_fixture.h"
#include "game/stage/play_objects.h"
#include "model/stage.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

constexpr int kFrameColour = 212, kFillColour = 220;  // stage colour numbers 1 and 3

struct cSeen {
  std::vector<uint32_t> before, with;  // frames without and with the icon
  int enemyLeft = 0, enemyTop = 0;     // the carrier's picture on the screen
  int playerLeft = 0, playerTop = 0;   // the player's picture on the screen
  uint32_t frame = 0, fill = 0;        // the boxes' colours in the frame with the icon
} g_Seen;
cTestDeadline g_Deadline;

// On the game thread: the real play screen, then a look at what it drew. The carrier's icon
// counter counts the frames that drew it: the icon shows from the 64th to the 96th.
void ViewDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                int hintLine) {
  int blink = -1;
  if (!Players.empty() && !Players[0].m_vHitBoxView.empty())
    blink = Players[0].m_vHitBoxView[0].m_nBlink;
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
  if (scene.m_nPhase != cSceneStage::kPhasePlay || Players.empty() || blink < 0) return;
  const cCharaCom* carrier = nullptr;
  for (const cCharaCom& c : Charas)
    if (c.m_bCarries) carrier = &c;
  if (!carrier) return;
  const int count = carrier->m_nItemIconCount;
  if (g_Seen.before.empty() && count >= 20 && count < 50) g_Seen.before = BackBufferPixels();
  if (g_Seen.before.empty() || !g_Seen.with.empty() || count < 70 || count > 90) return;
  g_Seen.with = BackBufferPixels();
  g_Seen.enemyLeft = carrier->m_nScrLeft, g_Seen.enemyTop = carrier->m_nScrTop;
  g_Seen.playerLeft = Players[0].m_nScrLeft, g_Seen.playerTop = Players[0].m_nScrTop;
  g_Seen.frame = PalNumToRGB(kFrameColour + (blink >> 3)) & 0xFFFFFF;
  g_Seen.fill = PalNumToRGB(kFillColour + (blink >> 3)) & 0xFFFFFF;
}

// Every 100 ms on the main thread: closes once the frame with the icon was seen, or the
// test's limit has run out.
void CALLBACK Watch(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  if (!g_Seen.with.empty() || g_Deadline.Passed()) StopAndCloseGame(id);
}

TEST(GameView, TheHitBoxesAndACarriedItemsIconShowOnThePlayScreen) {
  cShippedProject project("view_stage", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int) {
    // The player's collision box 24 x 30 at the bottom of its picture, framed; its box
    // against characters 16 x 16 in the middle, filled; the others hidden.
    stage.m_nPlBlockWalkW = 24, stage.m_nPlBlockWalkH = 30, stage.m_nPlBlockWalkPos = 1;
    stage.m_nPlCharaWalkW = 16, stage.m_nPlCharaWalkH = 16, stage.m_nPlCharaWalkPos = 0;
    stage.m_nShowBlockRange = 2, stage.m_nBlockRangeColor = 1;
    stage.m_nShowCharaRange = 1, stage.m_nCharaRangeColor = 3;
    stage.m_nShowItemRange = stage.m_nShowShotRange = 0;
    // A slime six cells right of the player that stands still, harms nobody and carries a
    // coin shown on it.
    cEdChara slime = stage.m_Palette.m_vChara[2];
    slime.m_cLinkKind = 0;
    slime.m_vFlow.clear();
    slime.m_nBodyPower = 0;
    slime.m_cHoldsItem = 1;
    cEdItem coin = stage.m_Palette.m_vItem[1];
    coin.m_cLinkKind = 0;
    coin.m_cShowAbove = 1;
    stage.m_vChara[stage.CellIndex(8, 12)] = slime;
    stage.m_vItem[stage.CellIndex(8, 12)] = coin;
  }));

  cGameRunScope run;
  MessageBoxTestMode({});
  cTestEditorWindow editor;
  g_Seen = cSeen();
  SetPlayScreenDrawer(ViewDrawer);
  g_Deadline.Restart();
  EXPECT_EQ(RunGame(Watch, kDemoStageArg, SW_SHOW), 0);
  SetPlayScreenDrawer(nullptr);
  EXPECT_EQ(g_bFatal, 0);

  const std::string waited = g_Deadline.Kept("the play frames of the icon's time").message();
  ASSERT_EQ(g_Seen.before.size(), 640u * 480u) << "no frame before the icon's time; " << waited;
  ASSERT_EQ(g_Seen.with.size(), 640u * 480u) << "no frame in the icon's time; " << waited;
  WriteBitmap24("view_boxes_icon.bmp", 640, 480,
                [](int x, int y) { return g_Seen.with[y * 640 + x]; });
  WriteBitmap24("view_boxes_before_icon.bmp", 640, 480,
                [](int x, int y) { return g_Seen.before[y * 640 + x]; });
  const auto at = [](int x, int y) { return g_Seen.with[y * 640 + x]; };

  // The coin's 16 x 16 icon centred over the slime, 16 pixels above its picture.
  const int ix = g_Seen.enemyLeft + 8, iy = g_Seen.enemyTop - 16;
  int differing = 0;
  for (int y = iy; y < iy + 16; ++y)
    for (int x = ix; x < ix + 16; ++x)
      if (x >= 0 && x < 640 && y >= 0 && y < 480 &&
          g_Seen.with[y * 640 + x] != g_Seen.before[y * 640 + x])
        ++differing;
  EXPECT_GT(differing, 20) << "the icon at " << ix << ", " << iy;

  // The collision box's frame: (4, 2) to (27, 31) of the picture, one pixel wide.
  const int l = g_Seen.playerLeft, t = g_Seen.playerTop;
  ASSERT_NE(g_Seen.frame, g_Seen.fill);
  int off = 0;
  for (int x = l + 4; x <= l + 27; ++x) {
    if (at(x, t + 2) != g_Seen.frame) ++off;
    if (at(x, t + 31) != g_Seen.frame) ++off;
  }
  for (int y = t + 3; y <= t + 30; ++y) {
    if (at(l + 4, y) != g_Seen.frame) ++off;
    if (at(l + 27, y) != g_Seen.frame) ++off;
  }
  EXPECT_EQ(off, 0) << "the collision box's frame at " << l << ", " << t;
  // The box against characters filled over the player: (8, 8) to (23, 23).
  int unfilled = 0;
  for (int y = t + 8; y <= t + 23; ++y)
    for (int x = l + 8; x <= l + 23; ++x)
      if (at(x, y) != g_Seen.fill) ++unfilled;
  EXPECT_EQ(unfilled, 0) << "the box against characters";
  // Inside the frame and outside the filled box the player's picture shows.
  int other = 0;
  for (int y = t + 3; y <= t + 30; ++y)
    for (int x = l + 5; x <= l + 26; ++x)
      if ((x < l + 8 || x > l + 23 || y < t + 8 || y > t + 23) && at(x, y) != g_Seen.frame &&
          at(x, y) != g_Seen.fill)
        ++other;
  EXPECT_GT(other, 20);
}

}  // namespace
