// One play frame of the shipped demo stage drawn by the real graphics layer from the
// generated pictures, kept as "play_frame_<back end>.bmp" in the test folder so that it can
// be looked at, and checked for the parts a frame must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <utility>
#include <string>
#include <vector>

#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/stage_bitmaps.h"
#include "game/data/stage_data.h"
#include "game/draw/play_screen.h"
#include "game/draw/recording_target.h"
#include "game/engine/combat.h"
#include "game/engine/formation.h"
#include "game/engine/message_cmds.h"
#include "game/engine/shot.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_fade.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/graphics_fixture.h"
#include "game/stage/effect_inst.h"
#include "game/stage/picture.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/game_stage.h"
#include "model/stage_file.h"
#include "tools/gen/art.h"
#include "tools/gen/project.h"

namespace {

// The back buffer as 0x00RRGGBB, row by row, read through one lock.
std::vector<uint32_t> ReadFrame() {
  std::vector<uint32_t> frame(640 * 480, 0);
  DDLockScope lock;
  if (!lock.Lock(&BackBuffer) || lock.m_nBytesPerPixel != 4) return frame;
  for (int y = 0; y < 480; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(lock.m_lpBits + y * lock.m_nPitch);
    for (int x = 0; x < 640; ++x) frame[y * 640 + x] = row[x] & 0xFFFFFF;
  }
  return frame;
}

const std::vector<uint32_t>* g_lpSaved = nullptr;
uint32_t SavedPixel(int x, int y) { return (*g_lpSaved)[y * 640 + x]; }

// Pixels of the rectangle that differ between two frames.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0,
              int w, int h) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(480, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(640, x0 + w); ++x)
      if (a[y * 640 + x] != b[y * 640 + x]) ++n;
  return n;
}

class PlayFramePictureTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    for (const char* f : {"bmp", "data", "default"}) std::filesystem::remove_all(f);
    for (const char* f : {"bmp/plt", "bmp/effect", "e_bmp"}) std::filesystem::create_directories(f);
    for (DDSURFACEDATA& s : SurfaceTable) std::memset(&s, 0, sizeof s);
    LinkSharedSurfaces();
    g_DD.lpBmpTable = BitmapTable;
    g_DD.lpSurfaceTable = SurfaceTable;
    g_DD.nBmpCount = kBitmapCount;
    m_SavedStatus = SystemData.m_vStatusItem;
  }
  void TearDown() override {
    for (DDSURFACEDATA& s : SurfaceTable) DDReleaseSurface(&s);
    for (DDSURFACEDATA& s : SurfaceTable) std::memset(&s, 0, sizeof s);
    g_DD.lpBmpTable = nullptr;
    g_DD.lpSurfaceTable = nullptr;
    g_DD.nBmpCount = 0;
    Fonts[0].Release();
    Fonts[1].Release();
    SystemData.m_vStatusItem = m_SavedStatus;
    Database.SetDefault();
    AnimeSequences.clear();
    EffectSequences.clear();
    for (auto& t : EffectTemplatesA) t.clear();
    for (auto& t : EffectTemplatesB) t.clear();
    for (const char* f : {"bmp", "data", "default"}) std::filesystem::remove_all(f);
    DDSetTransmit(255, 0, 255);
    GraphicsTest::TearDown();
  }
  // Writes the generated pictures and data, loads the database, the demo stage and the
  // surfaces of a frame, and creates the fonts.
  void LoadDemo(cEdStage& demoOut) {
    std::string failed;
    ASSERT_TRUE(WritePictures(".", &failed)) << failed;
    for (const std::string& f : DefaultDataList())
      std::filesystem::create_directories(std::filesystem::path(f).parent_path());
    ASSERT_TRUE(WriteDefaultData(".", &failed)) << failed;
    std::filesystem::copy("default", "data", std::filesystem::copy_options::recursive);
    ASSERT_TRUE(LoadGameDatabase());
    const std::string path = "data\\stg4\\Demo-1." + StageFileExtension();
    ASSERT_EQ(LoadStage(path.c_str(), 0, LoadedStage, PlayerCharaData), 1);
    demoOut = PlayStage;

    const int entries[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                           33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 47, 50, 52, 64, 65};
    ASSERT_TRUE(DDSetTransmit("bmp\\plt\\Palette.bmp"));
    ASSERT_TRUE(DDLoadSurfaces(SurfaceTable, entries, static_cast<int>(std::size(entries))));
    ASSERT_EQ(0, DDCreateSurfaceFromFile(&SurfaceTable[56], "bmp\\Back.bmp", 0, 32, 0, 0, 0, 0,
                                         0, 0, 0));
    PaletteTable[241] = {255, 255, 255, 0};  // the fonts' text colour: white
    Fonts[0].Create("ＭＳ ゴシック", 0, 10, 10, 10, 241, 0, nullptr, 0, 240, nullptr, 0);
    Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, nullptr, 0, 240, nullptr, 0);
  }
  cVector<cEdStatusItem> m_SavedStatus;
};

TEST_P(PlayFramePictureTest, DemoStageFrame) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cStageHarness h;
  h.Load(demo);
  cStagePlay& play = h.m_Play;
  cEdBgLayer& back = PlayStage.m_vBgLayer[0];
  back.m_nShown = 1, back.m_nUseColor = 0, back.m_nFront = 0;
  back.m_dScrollX = back.m_dScrollY = 0.5;
  for (int i : {1, 2, 4}) {
    cEdStatusItem& s = SystemData.m_vStatusItem[i];
    s.m_bShow = 1, s.m_bSymbol = 1, s.m_nDigits = i == 4 ? 2 : 6, s.m_bShowValue = 1;
  }
  play.m_bShowStatus = 1;
  ASSERT_FALSE(Players.empty());
  EXPECT_FALSE(Players[0].AddHP(-1, true, true));

  cSurfaceTarget target(&BackBuffer);
  Clear(kBlue);
  DrawBackgroundLayers(play, target, 0);
  const std::vector<uint32_t> backOnly = ReadFrame();
  Clear(kBlue);
  cPlayScreenOptions o;
  o.frozen = 1;
  EXPECT_EQ(DrawPlayScreen(play, target, o), 0);
  const std::vector<uint32_t> frame = ReadFrame();
  g_lpSaved = &frame;
  WriteBitmap24(std::string("play_frame_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640, 480,
                SavedPixel);

  EXPECT_EQ(Differing(backOnly, frame, 0, 100, 640, 10), 0) << "open sky shows the background";
  EXPECT_GT(Differing(backOnly, frame, 0, 0, 640, 20), 640 * 5) << "the status window";
  const cCharaPlayer& p = Players[0];
  EXPECT_GT(Differing(backOnly, frame, p.m_nScrLeft, p.m_nScrTop, 32, 32), 100) << "the player";
  EXPECT_GT(Differing(backOnly, frame, 0, 416, 640, 64), 640 * 32) << "the ground blocks";
}

// The reset after a lost Direct3D device makes the two re-laid shot sheets again, blank; the
// next play screen lays them out again from the shot sheets. (DirectDraw keeps them in
// system memory, which is never lost.)
TEST_P(PlayFramePictureTest, DemoStageShotSheetsAreLaidAgainAfterADeviceReset) {
  if (!UseD3D()) GTEST_SKIP() << "DirectDraw never loses the system-memory sheets";
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cStageHarness h;
  h.Load(demo);
  RelayShotSheet();  // as the stage scene's entry lays them
  // The first three rows of cells of both re-laid sheets.
  const auto cells = [] {
    std::vector<uint32_t> v;
    for (int side = 0; side < 2; ++side) {
      DDLockScope lock;
      if (!lock.Lock(&SurfaceTable[kBmpShotRelaid + side]) || lock.m_nBytesPerPixel != 4)
        return std::vector<uint32_t>();
      for (int y = 0; y < 96; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(lock.m_lpBits + y * lock.m_nPitch);
        for (int x = 0; x < 256; ++x) v.push_back(row[x] & 0xFFFFFF);
      }
    }
    return v;
  };
  const std::vector<uint32_t> laid = cells();
  ASSERT_FALSE(laid.empty());
  ASSERT_NE(std::count(laid.begin(), laid.end(), laid.front()), static_cast<long>(laid.size()))
      << "the shot frames show in the re-laid sheets";
  DDForceDeviceLost(true);
  EXPECT_EQ(DDRestoreSurface(), 0);
  DDForceDeviceLost(false);
  ASSERT_EQ(DDRestoreSurface(), 1);  // the textures are made again, blank
  for (int side = 0; side < 2; ++side)
    ASSERT_EQ(SurfaceTable[kBmpShotRelaid + side].bRestored, 1) << side;
  ASSERT_NE(cells(), laid) << "the restore left the sheets blank";
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  DrawPlayScreen(h.m_Play, target, o);
  EXPECT_EQ(cells(), laid);
  for (int side = 0; side < 2; ++side)
    EXPECT_EQ(SurfaceTable[kBmpShotRelaid + side].bRestored, 0) << side;
}

// Player 1's sight mask built as the stage scene builds it and drawn over the frame: black
// outside a hole of 80 pixels' radius about the player, or in front of it for kind 2.
TEST_P(PlayFramePictureTest, DemoStageSight) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cStageHarness h;
  h.Load(demo);
  cStagePlay& play = h.m_Play;
  ASSERT_FALSE(Players.empty());
  cCharaPlayer& p = Players[0];
  p.m_nDir = 1;  // facing right
  // The game's palette, as the start loads it: the mask's colour 16 is opaque, colour 0 the
  // transparent key.
  PALETTEENTRY saved[256];
  std::memcpy(saved, PaletteTable, sizeof saved);
  ASSERT_TRUE(DDLoadPaletteFromFile(PaletteTable, "bmp\\plt\\Palette.bmp"));
  const uint32_t black = (uint32_t(PaletteTable[16].peRed) << 16) |
                         (uint32_t(PaletteTable[16].peGreen) << 8) | PaletteTable[16].peBlue;
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  Clear(kBlue);
  DrawPlayScreen(play, target, o);
  const std::vector<uint32_t> plain = ReadFrame();

  const int cx = p.m_nScrLeft + (p.m_nPicW >> 1), cy = p.m_nScrTop + (p.m_nPicH >> 1);
  struct Probe {
    int dx;
    bool seen[3];  // kinds 1, 2, 3
  };
  // Kind 2's hole reaches from the player's back edge 160 pixels forward.
  const Probe probes[] = {{0, {true, true, true}},
                          {-(p.m_nPicW >> 1) - 30, {true, false, true}},
                          {124, {false, true, false}},
                          {-124, {false, false, false}},
                          {200, {false, false, false}}};
  const int kinds[] = {1, 2, 3};
  for (int k = 0; k < 3; ++k) {
    p.m_Data.m_cViewShape = static_cast<int8_t>(kinds[k]);
    p.SetSightRange(5);
    ASSERT_EQ(p.m_nSightRadius, 80);
    ASSERT_TRUE(BuildSightMask(&SurfaceTable[kBmpSightMask], &SurfaceTable[kBmpSightMask + 1],
                               p.m_nSightRadius, p.m_cSight));
    Clear(kBlue);
    DrawPlayScreen(play, target, o);
    const std::vector<uint32_t> seen = ReadFrame();
    if (kinds[k] == 2) {
      g_lpSaved = &seen;
      WriteBitmap24(std::string("sight_front_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640, 480,
                    SavedPixel);
    }
    for (const Probe& pr : probes) {
      const int x = cx + pr.dx;
      ASSERT_NE(plain[cy * 640 + x], black) << "the probe needs a lit pixel";
      if (pr.seen[k])
        EXPECT_EQ(seen[cy * 640 + x], plain[cy * 640 + x]) << "kind " << kinds[k] << " " << pr.dx;
      else
        EXPECT_EQ(seen[cy * 640 + x], black) << "kind " << kinds[k] << " " << pr.dx;
    }
  }
  // Sight kind 0 draws no mask, whatever was built.
  p.m_Data.m_cViewShape = 0;
  p.SetSightRange(5);
  Clear(kBlue);
  DrawPlayScreen(play, target, o);
  EXPECT_EQ(Differing(plain, ReadFrame(), 0, 0, 640, 480), 0);
  std::memcpy(PaletteTable, saved, sizeof saved);
}

// With the System data's RGB colour key, the sight mask's hole takes the device's key colour
// (palette colour 0 is then no key): the stage shows through it, round or square.
TEST_P(PlayFramePictureTest, DemoStageSightWithAnRgbColourKey) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cStageHarness h;
  h.Load(demo);
  ASSERT_FALSE(Players.empty());
  cCharaPlayer& p = Players[0];
  PALETTEENTRY saved[256];
  std::memcpy(saved, PaletteTable, sizeof saved);
  ASSERT_TRUE(DDLoadPaletteFromFile(PaletteTable, "bmp\\plt\\Palette.bmp"));
  const uint32_t black = (uint32_t(PaletteTable[16].peRed) << 16) |
                         (uint32_t(PaletteTable[16].peGreen) << 8) | PaletteTable[16].peBlue;
  // The key as the start sets it from the System data: green, which no palette entry 0 is.
  const int savedFormat = SystemData.m_nBmpFormat;
  SystemData.m_nBmpFormat = 1;
  ASSERT_FALSE(PaletteTable[0].peRed == 0 && PaletteTable[0].peGreen == 255 &&
               PaletteTable[0].peBlue == 0);
  DDSetTransmit(0, 255, 0);
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  Clear(kBlue);
  DrawPlayScreen(h.m_Play, target, o);
  const std::vector<uint32_t> plain = ReadFrame();
  const int cx = p.m_nScrLeft + (p.m_nPicW >> 1), cy = p.m_nScrTop + (p.m_nPicH >> 1);
  for (int kind : {1, 3}) {
    p.m_Data.m_cViewShape = static_cast<int8_t>(kind);
    p.SetSightRange(5);
    ASSERT_TRUE(BuildSightMask(&SurfaceTable[kBmpSightMask], &SurfaceTable[kBmpSightMask + 1],
                               p.m_nSightRadius, p.m_cSight));
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    const std::vector<uint32_t> seen = ReadFrame();
    if (kind == 1) {
      g_lpSaved = &seen;
      WriteBitmap24(std::string("sight_rgb_key_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640,
                    480, SavedPixel);
    }
    // The hole about the player shows the frame; 124 pixels off it is black.
    EXPECT_EQ(Differing(plain, seen, cx - 40, cy - 40, 80, 80), 0) << "kind " << kind;
    ASSERT_NE(plain[cy * 640 + cx + 124], black);
    EXPECT_EQ(seen[cy * 640 + cx + 124], black) << "kind " << kind;
  }
  SystemData.m_nBmpFormat = savedFormat;
  std::memcpy(PaletteTable, saved, sizeof saved);
}

// A screen effect of kind 0 ("none") changes no picture and never ends. Under Direct3D it
// puts drawing back on the real back buffer when the virtual one is a render target, and
// leaves it on when that had to be made in system memory.
TEST_P(PlayFramePictureTest, DemoStageScreenEffectOfKindNone) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  Database.m_vScrEffect.assign(2, cEdScrEffect());
  Database.m_vScrEffect[1].m_nKind = 0;
  Database.m_vScrEffect[1].m_nParam[0] = 1;
  FillSpareEffectLists();
  BuildScrEffectStates(EffectTemplatesB[0], EffectTemplatesB[1]);
  cStageHarness h;
  h.Load(demo);
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  auto Draw = [&]() {
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    DDSetVirBackBuffer(false);
    return ReadFrame();
  };
  o.frozen = 1;
  const std::vector<uint32_t> plain = Draw();
  h.m_Play.m_ScrEffect.Start(1, 0, 0);
  o.frozen = 0;
  for (int f = 0; f < 100; ++f) {
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    if (UseD3D()) ASSERT_EQ(lpDTCon->bVirBackBuffer, 0) << "frame " << f;
  }
  EXPECT_EQ(h.m_Play.m_ScrEffect.m_nIndex, 1) << "it never ends by itself";
  o.frozen = 1;
  EXPECT_EQ(Differing(plain, Draw(), 0, 0, 640, 480), 0);
  if (!UseD3D()) return;
  // A virtual back buffer in system memory (as when video memory runs short) stays on.
  DDReleaseSurface(&VirBackBuffer);
  ASSERT_TRUE(DDCreateSurface(&VirBackBuffer, 640, 480, 0, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
  ASSERT_FALSE(DDVirBackBufferIsTarget());
  Clear(kBlue);
  DrawPlayScreen(h.m_Play, target, o);
  EXPECT_EQ(lpDTCon->bVirBackBuffer, 1);
  DDSetVirBackBuffer(false);
  DDReleaseSurface(&VirBackBuffer);
  ASSERT_TRUE(DDCreateSurface(&VirBackBuffer, 640, 480, 0, 0, 0, 0, 0));
  EXPECT_TRUE(DDVirBackBufferIsTarget());
}

// Under Direct3D a screen tint draws the frame off the virtual back buffer; a new attempt
// (retry, death, next replay) starts with no tint and draws on the real back buffer again.
TEST_P(PlayFramePictureTest, ANewAttemptDrawsOnTheRealBackBufferAgain) {
  if (!UseD3D()) GTEST_SKIP() << "DirectDraw has no virtual back buffer";
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cStageHarness h;
  h.Load(demo);
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  h.m_Play.m_ScreenTint.m_bActive = 1;
  Clear(kBlue);
  DrawPlayScreen(h.m_Play, target, o);
  ASSERT_EQ(lpDTCon->bVirBackBuffer, 1);
  h.Restart(0);
  EXPECT_EQ(h.m_Play.m_ScreenTint.m_bActive, 0);
  EXPECT_EQ(lpDTCon->bVirBackBuffer, 0);
  DDSetVirBackBuffer(false);
}

// The lens reads the frame from the second work surface, cleared first over the square the
// lens can reach: under DirectDraw that is the large work surface, whose old contents past
// the frame's copy are gone.
TEST_P(PlayFramePictureTest, DemoStageLensClearsItsWorkSurface) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  const int more[] = {68, 71};
  ASSERT_TRUE(DDLoadSurfaces(SurfaceTable, more, 2));
  // Entry 1: a lens of distance 60, the player's centre moved by nothing.
  Database.m_vScrEffect.assign(2, cEdScrEffect());
  Database.m_vScrEffect[1].m_nKind = 12;
  const int params[] = {10, 60, 60, 0, 0};
  for (int i = 0; i < 5; ++i) Database.m_vScrEffect[1].m_nParam[i] = params[i];
  FillSpareEffectLists();
  BuildScrEffectStates(EffectTemplatesB[0], EffectTemplatesB[1]);
  cStageHarness h;
  h.Load(demo);
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  auto Draw = [&]() {
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    DDSetVirBackBuffer(false);
    return ReadFrame();
  };
  const std::vector<uint32_t> plain = Draw();
  DDSURFACEDATA* large = &SurfaceTable[71];
  DDFillRectRGB(large, 0, 0, 1024, 1024, Colour(kYellow));
  h.m_Play.m_ScrEffect.Start(1, 0, 0);
  const std::vector<uint32_t> lens = Draw();
  g_lpSaved = &lens;
  WriteBitmap24(std::string("screen_effect_lens_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640,
                480, SavedPixel);
  EXPECT_GT(Differing(plain, lens, 0, 40, 640, 400), 1000) << "the lens shows";
  if (UseD3D()) return;  // the second work surface is the first, of the frame's size
  // The frame's copy at the top left, the transparent colour 0 past it.
  const uint32_t cleared = PalNumToRGB(0) & 0xFFFFFF;
  ASSERT_NE(cleared, kYellow);
  EXPECT_EQ(PixelAt(large, 100, 100), plain[100 * 640 + 100]);
  for (const auto& at : {std::pair<int, int>{700, 100}, {100, 600}, {900, 900}})
    EXPECT_EQ(PixelAt(large, at.first, at.second), cleared) << at.first << "," << at.second;
}

TEST_P(PlayFramePictureTest, DemoStageScreenEffects) {
  std::string failed;
  ASSERT_TRUE(WritePictures(".", &failed)) << failed;
  for (const std::string& f : DefaultDataList())
    std::filesystem::create_directories(std::filesystem::path(f).parent_path());
  ASSERT_TRUE(WriteDefaultData(".", &failed)) << failed;
  std::filesystem::copy("default", "data", std::filesystem::copy_options::recursive);
  // Entries 1 to 3: a shake across, a rotation of 30 degrees, a mosaic of 8-pixel cells.
  Database.m_vScrEffect.assign(4, cEdScrEffect());
  const int kinds[] = {0, 2, 9, 13};
  const int params[][3] = {{0, 0, 0}, {10, 12, 2}, {10, 30, 30}, {10, 8, 8}};
  for (int i = 1; i < 4; ++i) {
    Database.m_vScrEffect[i].m_nKind = kinds[i];
    for (int p = 0; p < 3; ++p) Database.m_vScrEffect[i].m_nParam[p] = params[i][p];
  }
  FillSpareEffectLists();
  BuildScrEffectStates(EffectTemplatesB[0], EffectTemplatesB[1]);
  const std::string path = "data\\stg4\\Demo-1." + StageFileExtension();
  ASSERT_EQ(LoadStage(path.c_str(), 0, LoadedStage, PlayerCharaData), 1);
  const cEdStage demo = PlayStage;
  const int entries[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                         33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 47, 50, 52, 64, 65, 68};
  ASSERT_TRUE(DDSetTransmit("bmp\\plt\\Palette.bmp"));
  ASSERT_TRUE(DDLoadSurfaces(SurfaceTable, entries, static_cast<int>(std::size(entries))));
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&SurfaceTable[56], "bmp\\Back.bmp", 0, 32, 0, 0, 0, 0,
                                       0, 0, 0));
  cStageHarness h;
  h.Load(demo);
  cEdBgLayer& back = PlayStage.m_vBgLayer[0];
  back.m_nShown = 1, back.m_nUseColor = 0, back.m_nFront = 0;
  back.m_dScrollX = back.m_dScrollY = 0.5;
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  auto Draw = [&]() {
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    DDSetVirBackBuffer(false);
    return ReadFrame();
  };
  const std::vector<uint32_t> plain = Draw();

  const char* names[] = {"", "shake", "rotate", "mosaic"};
  std::vector<uint32_t> frames[4];
  for (int i = 1; i < 4; ++i) {
    h.m_Play.m_ScrEffect.Start(i, 0, 0);
    if (i == 1) h.m_Play.m_ScrEffect.m_dValue2 = 12;  // the shake at its right end
    frames[i] = Draw();
    g_lpSaved = &frames[i];
    WriteBitmap24(std::string("screen_effect_") + names[i] + "_" + (UseD3D() ? "d3d" : "dd") +
                      ".bmp",
                  640, 480, SavedPixel);
    EXPECT_GT(Differing(plain, frames[i], 0, 40, 640, 400), 1000) << names[i];
  }
  // The shake moved the picture 12 pixels to the right and filled the strip it uncovered.
  int moved = 0, kept = 0;
  for (int y = 40; y < 440; y += 7)
    for (int x = 0; x < 620; x += 5) {
      ++kept;
      if (frames[1][y * 640 + x + 12] == plain[y * 640 + x]) ++moved;
    }
  EXPECT_EQ(moved, kept);
  const uint32_t strip = frames[1][200 * 640 + 3];
  for (int y = 40; y < 440; y += 13)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(frames[1][y * 640 + x], strip) << x << "," << y;
  // The mosaic's cells are one colour each.
  int uneven = 0;
  for (int cy = 8; cy < 55; ++cy)
    for (int cx = 0; cx < 80; ++cx)
      for (int k = 1; k < 8; ++k)
        if (frames[3][(cy * 8 + k) * 640 + cx * 8 + k] != frames[3][cy * 8 * 640 + cx * 8]) ++uneven;
  EXPECT_EQ(uneven, 0);
}

TEST_P(PlayFramePictureTest, DemoStageDisplayEffects) {
  std::string failed;
  ASSERT_TRUE(WritePictures(".", &failed)) << failed;
  for (const std::string& f : DefaultDataList())
    std::filesystem::create_directories(std::filesystem::path(f).parent_path());
  ASSERT_TRUE(WriteDefaultData(".", &failed)) << failed;
  std::filesystem::copy("default", "data", std::filesystem::copy_options::recursive);
  // Entry k has kind k with values that show at once.
  const int params[17][5] = {{10}, {10, 6, 32}, {10, 4, 32, 4}, {10, 4, 32, 4},
                             {10, 6, 32, 2, 2}, {10, 6, 32, 2, 2}, {10, 1}, {10, 30, 1440},
                             {10, 30, 1440}, {10, 20, 256}, {10, 12, 0, 2}, {10, 56, 64},
                             {10, 40, 5, 0, 0}, {10, 2, 2, 20}, {10, 9999}, {10, 4, 8},
                             {10, 2, 4}};
  Database.m_vCharaEffect.assign(17, cEdCharaEffect());
  for (int k = 0; k < 17; ++k) {
    Database.m_vCharaEffect[k].m_nKind = k;
    for (int p = 0; p < 5; ++p) Database.m_vCharaEffect[k].m_nParam[p] = params[k][p];
  }
  FillSpareEffectLists();
  BuildCharaEffectStates(EffectTemplatesA[0], EffectTemplatesA[1]);
  const std::string path = "data\\stg4\\Demo-1." + StageFileExtension();
  ASSERT_EQ(LoadStage(path.c_str(), 0, LoadedStage, PlayerCharaData), 1);
  const cEdStage demo = PlayStage;
  const int entries[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                         33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 47, 50, 52, 64, 65, 71};
  ASSERT_TRUE(DDSetTransmit("bmp\\plt\\Palette.bmp"));
  ASSERT_TRUE(DDLoadSurfaces(SurfaceTable, entries, static_cast<int>(std::size(entries))));
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&SurfaceTable[56], "bmp\\Back.bmp", 0, 32, 0, 0, 0, 0,
                                       0, 0, 0));
  cStageHarness h;
  h.Load(demo);
  cEdBgLayer& back = PlayStage.m_vBgLayer[0];
  back.m_nShown = 1, back.m_nUseColor = 0, back.m_nFront = 0;
  back.m_dScrollX = back.m_dScrollY = 0.5;
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  ASSERT_FALSE(Players.empty());
  cCharaPlayer& p = Players[0];
  auto Draw = [&]() {
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    return ReadFrame();
  };
  p.m_CharaEffect.Start(0, 0, 0);
  const std::vector<uint32_t> plain = Draw();
  const int x = p.m_nScrLeft, y = p.m_nScrTop;
  for (int k = 1; k < 17; ++k) {
    p.m_CharaEffect.Start(k, 0, 0);
    if (k == 6) p.m_CharaEffect.m_nWork[1] = 1;  // the blink in its shown half
    const std::vector<uint32_t> frame = Draw();
    if (k == 1 || k == 7 || k == 12) {
      g_lpSaved = &frame;
      WriteBitmap24("display_effect_" + std::to_string(k) + "_" + (UseD3D() ? "d3d" : "dd") +
                        ".bmp",
                    640, 480, SavedPixel);
    }
    // Everything but the character's surroundings stays as the plain frame shows it.
    EXPECT_EQ(Differing(plain, frame, 0, 100, 640, 200), 0) << "kind " << k;
    const int changed = Differing(plain, frame, x - 40, y - 40, 112, 112);
    if (k == 6) {
      EXPECT_EQ(changed, 0) << "a shown blink is the plain cel";
    } else {
      EXPECT_GT(changed, 20) << "kind " << k;
    }
  }
  // A giant player (level 2) is stretched into the work surface first.
  p.m_nScale = 2;
  p.m_nPicW = p.m_nPicH = 64;
  p.m_CharaEffect.Start(0, 0, 0);
  const std::vector<uint32_t> giant = Draw();
  for (int k : {1, 7, 10, 13, 15}) {
    p.m_CharaEffect.Start(k, 0, 0);
    const std::vector<uint32_t> frame = Draw();
    EXPECT_EQ(Differing(giant, frame, 0, 100, 640, 200), 0) << "giant kind " << k;
    EXPECT_GT(Differing(giant, frame, x - 40, y - 40, 144, 144), 20) << "giant kind " << k;
    if (k == 1) {
      g_lpSaved = &frame;
      WriteBitmap24(std::string("display_effect_giant_1_") + (UseD3D() ? "d3d" : "dd") + ".bmp",
                    640, 480, SavedPixel);
    }
  }
}

// The colour change and the half-transparency with the System data's character drawing type
// "速度重視" (0), and the circle of a giant player drawn from a dedicated bitmap of its own
// scale, in frames of the demo stage: under Direct3D each draws the player's cel into the work
// surface first (only the character's rectangle of it), the speed path only with that setting;
// under DirectDraw the work surface is left alone. The circle's radius follows the giant
// level under Direct3D only.
TEST_P(PlayFramePictureTest, DemoStageDisplayEffectsThroughTheWorkSurface) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  const int more[] = {71};
  ASSERT_TRUE(DDLoadSurfaces(SurfaceTable, more, 1));
  // Entries 1 to 3: a colour change, a half-transparency and a circle of radius 12 throughout.
  const int kinds[] = {0, 13, 14, 10};
  const int params[][4] = {{0}, {10, 2, 2, 20}, {10, 9999}, {10, 12, 12, 2}};
  Database.m_vCharaEffect.assign(4, cEdCharaEffect());
  for (int i = 1; i < 4; ++i) {
    Database.m_vCharaEffect[i].m_nKind = kinds[i];
    for (int k = 0; k < 4; ++k) Database.m_vCharaEffect[i].m_nParam[k] = params[i][k];
  }
  // Dedicated bitmap 1: a giant of level 2 at its own scale, every cel red.
  Database.m_vBmpCharaExc.assign(2, cEdBmpCharaExc());
  Database.m_vBmpCharaExc[1].m_bGiant = 1;
  Database.m_vBmpCharaExc[1].m_nGiantSize = 2;
  FillSpareEffectLists();
  BuildCharaEffectStates(EffectTemplatesA[0], EffectTemplatesA[1]);
  // The dedicated bitmap's surfaces and the drawing type go back when the test ends.
  struct Restore {
    int drawType = SystemData.m_nCharaDrawType;
    ~Restore() {
      SystemData.m_nCharaDrawType = drawType;
      for (DDSURFACEDATA& s : StageBmpSurfaces) DDReleaseSurface(&s);
      StageBmpSurfaces.clear();
    }
  } restore;
  StageBmpSurfaces.assign(4, DDSURFACEDATA{});
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(DDCreateSurface(&StageBmpSurfaces[i], 1024, 512, 1, i / 2, 0, 0, 0));
    DDFillRectRGB(&StageBmpSurfaces[i], 0, 0, 1024, 512, Colour(kRed));
  }
  cStageHarness h;
  h.Load(demo);
  ASSERT_FALSE(Players.empty());
  cCharaPlayer& p = Players[0];
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  auto Draw = [&]() {
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    return ReadFrame();
  };
  DDSURFACEDATA* work = &SurfaceTable[71];
  const cEdChara savedData = p.m_Data;
  struct Case {
    const char* name;
    int entry;
    int drawType;
    bool giant;
    bool workUsed;  // under Direct3D
  };
  const Case cases[] = {
      {"colour change, speed", 1, 0, false, true},
      {"colour change, compatibility", 1, 1, false, false},
      {"half transparency, speed", 2, 0, false, true},
      {"half transparency, compatibility", 2, 1, false, false},
      {"circle of a giant at its own scale", 3, 1, true, true},
  };
  for (const Case& k : cases) {
    SystemData.m_nCharaDrawType = k.drawType;
    p.m_Data = savedData;
    p.m_nScale = 1;
    p.m_nPicW = p.m_nPicH = 32;
    if (k.giant) {
      p.m_Data.m_cGraphicKind = 4;
      p.m_Data.m_sGraphic = 1;
      p.m_Data.m_sGraphicOffset = 0;
      p.m_nScale = 2;
      p.m_nPicW = p.m_nPicH = 64;
    }
    p.m_CharaEffect.Start(0, 0, 0);
    const std::vector<uint32_t> plain = Draw();
    const int x = p.m_nScrLeft, y = p.m_nScrTop, w = p.m_nPicW;
    DDFillRectRGB(work, 0, 0, 1024, 1024, Colour(kYellow));
    p.m_CharaEffect.Start(k.entry, 0, 0);
    const std::vector<uint32_t> frame = Draw();
    EXPECT_GT(Differing(plain, frame, x - 40, y - 40, w + 80, w + 80), 20) << k.name;
    int yellow = 0;
    for (int wy = 0; wy < w; ++wy)
      for (int wx = 0; wx < w; ++wx)
        if (PixelAt(work, wx, wy) == kYellow) ++yellow;
    if (k.workUsed && UseD3D()) {
      EXPECT_EQ(yellow, 0) << k.name << ": the cel fills the work surface's rectangle";
      EXPECT_EQ(PixelAt(work, w + 4, 4), kYellow) << k.name << ": only the character's rectangle";
      EXPECT_EQ(PixelAt(work, 4, w + 4), kYellow) << k.name << ": only the character's rectangle";
    } else {
      EXPECT_EQ(yellow, w * w) << k.name << ": the work surface is not used";
    }
    if (k.giant) {
      EXPECT_EQ(plain[(y + w / 2) * 640 + x + w / 2], kRed) << "the dedicated bitmap is drawn";
      EXPECT_EQ(PixelAt(work, w / 2, w / 2), UseD3D() ? kRed : kYellow);
      // The disc of red about the cel's middle: radius 24 (2 x 12) under Direct3D, 12 under
      // DirectDraw.
      int red = 0;
      for (int fy = y; fy < y + w; ++fy)
        for (int fx = x; fx < x + w; ++fx)
          if (frame[fy * 640 + fx] == kRed) ++red;
      const int r = UseD3D() ? 24 : 12;
      EXPECT_NEAR(red, 3.14159 * r * r, 0.15 * 3.14159 * r * r) << k.name;
    }
  }
  p.m_Data = savedData;
}

// An enemy of the demo stage fires an aimed shot at the player: the frame drawn while it
// flies shows it ("demo_shots_<back end>.bmp"), and its hit costs the player HP.
TEST_P(PlayFramePictureTest, DemoStageShotHitsThePlayer) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cStageHarness h;
  h.Load(demo);
  cStagePlay& play = h.m_Play;
  ASSERT_FALSE(Players.empty());
  ASSERT_FALSE(Charas.empty());
  cCharaPlayer& p = Players[0];
  cCharaCom& enemy = Charas.front();
  // The enemy stands on the screen 200 pixels right of the player.
  enemy.m_dX = p.m_dX + 200;
  enemy.m_dRight = enemy.m_dX + enemy.m_nW - 1;
  enemy.m_dY = p.m_dY;
  enemy.m_dBottom = enemy.m_dY + enemy.m_nH - 1;
  enemy.m_nDir = 0;
  enemy.m_Data.m_nBodyPower = 0;  // only its shots hurt
  enemy.SetTargetSlot(0, &p);
  PlayStage.m_nNoDamageOffScreen = 0;
  for (cChara* c : {static_cast<cChara*>(&p), static_cast<cChara*>(&enemy)}) c->m_bActive = 1;
  // The characters' boxes against shots are their collision boxes here.
  const auto boxes = [](cChara& c) {
    c.m_ShotHitBox.m_dLeft = c.m_dX, c.m_ShotHitBox.m_dTop = c.m_dY;
    c.m_ShotHitBox.m_dRight = c.m_dRight, c.m_ShotHitBox.m_dBottom = c.m_dBottom;
    c.m_BodyHitBox = c.m_ShotHitBox;
    c.m_BodyHitBox.m_dLeft = c.m_BodyHitBox.m_dRight = -100;  // no body contact
  };
  p.m_Data.m_nHp = p.m_nHP = 100;
  cEdShot r;
  r.m_cFormation = 2;  // a fan of three aimed shots
  r.m_cCount = 3;
  r.m_sFormParam[0] = 10;
  r.m_cAim = 1;
  r.m_sSpeed = 40;
  r.m_nPower = 7;
  r.m_sGraphic = 1;
  r.m_cPierceBlock = 1;
  // A faction of its own, so that the shots count against the player's.
  r.m_cSameForce = 0;
  r.m_cForce = static_cast<int8_t>((p.m_nAttr3 + 1) % 8);
  FireShot(StageShots(), enemy, r);
  ASSERT_EQ(StageShots().m_lst.size(), 3u);

  cSurfaceTarget target(&BackBuffer);
  Clear(kBlue);
  cPlayScreenOptions o;
  o.frozen = 1;
  StageShots().Clear();
  DrawPlayScreen(play, target, o);
  const std::vector<uint32_t> without = ReadFrame();
  FireShot(StageShots(), enemy, r);
  int hitFrame = -1;
  for (int f = 0; f < 120 && hitFrame < 0; ++f) {
    for (int s = 0; s < PlayStage.m_nSubSteps; ++s) {
      play.m_nSubStep = s;
      StepShots(StageShots(), s == 0);
      for (cChara* c : {static_cast<cChara*>(&p), static_cast<cChara*>(&enemy)}) boxes(*c);
      ASSERT_EQ(ResolveCombat(play, StageShots()), 0) << "a hit that ends nothing";
      if (p.m_nHP < 100) hitFrame = f;
    }
    if (f == 10) {
      ASSERT_FALSE(StageShots().m_lst.empty());
      Clear(kBlue);
      DrawPlayScreen(play, target, o);
      const std::vector<uint32_t> with = ReadFrame();
      g_lpSaved = &with;
      WriteBitmap24(std::string("demo_shots_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640, 480,
                    SavedPixel);
      const cShot& s = StageShots().m_lst.front();
      const int sx = static_cast<int>(s.m_dX - play.m_Cam.x.m_dPos);
      const int sy = static_cast<int>(s.m_dY - play.m_Cam.y.m_dPos);
      EXPECT_GT(Differing(without, with, sx, sy, 16, 16), 20) << "a shot is drawn";
    }
  }
  EXPECT_GT(hitFrame, 10);
  EXPECT_EQ(p.m_nHP, 93);
  StageShots().Clear();
}

// The demo stage with a slime that fires a fan of three shots at the player, run frame by
// frame as stage play runs it: the drawn frame shows the shots in flight
// ("demo_running_shots_<back end>.bmp"), and their hits cost the player HP.
TEST_P(PlayFramePictureTest, DemoStageShootingEnemyInRunningFrames) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cEdShot r;
  r.m_cCount = 3;
  r.m_cFormation = 2;  // a fan
  r.m_sFormParam[0] = 10;
  r.m_cDirection = 0;  // forward
  r.m_sSpeed = 40;
  r.m_sGraphic = 1;
  r.m_nPower = 1;
  r.m_cPierceBlock = 1;  // through the bush between the two
  cFlowCmd fire;
  fire.m_cKind = kCmdShot;
  fire.m_sTime = 20;
  fire.m_spShot.reset(new cEdShot(r));
  cFlow flow;
  flow.m_vCmd.push_back(fire);
  // A slime seven blocks right of the player, facing it, that only shoots.
  cEdChara slime = demo.m_Palette.m_vChara[2];
  slime.m_vFlow = {flow};
  slime.m_cFaceRight = 0;
  slime.m_sCellX = 9;
  slime.m_sCellY = 12;
  demo.m_vChara.push_back(slime);
  cStageHarness h;
  h.Load(demo);
  ASSERT_FALSE(Players.empty());
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  auto Draw = [&]() {
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    return ReadFrame();
  };
  cCharaPlayer& p = Players[0];
  p.m_Data.m_nHp = p.m_nHP = 100;
  const cGameVector<cInput> savedInputs = Inputs;
  Inputs.assign(1, cInput());
  int hitFrame = -1, drawn = 0;
  for (int f = 0; f < 150 && hitFrame < 0; ++f) {
    h.Run({cStageInput()}, [](cStagePlay& play, const cStageInput&) {
      Inputs[0].RecordHistory();
      Inputs[0].UpdateKeyLogs();
      ASSERT_EQ(RunPlayFrame(play), kFrameGoOn);
    });
    if (p.m_nHP < 100) hitFrame = f;
    // Half-way: two fans between the slime and the player.
    std::list<cShot>& shots = StageShots().m_lst;
    if (f != 30) continue;
    ASSERT_GE(shots.size(), 6u);
    const std::vector<uint32_t> with = Draw();
    g_lpSaved = &with;
    WriteBitmap24(std::string("demo_running_shots_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640,
                  480, SavedPixel);
    std::list<cShot> aside;
    aside.splice(aside.end(), shots);
    const std::vector<uint32_t> without = Draw();
    shots.splice(shots.end(), aside);
    for (const cShot& s : shots) {
      const int sx = static_cast<int>(s.m_dX - h.m_Play.m_Cam.x.m_dPos);
      const int sy = static_cast<int>(s.m_dY - h.m_Play.m_Cam.y.m_dPos);
      EXPECT_GT(Differing(without, with, sx, sy, 16, 16), 20) << "a shot at " << sx << "," << sy;
    }
    drawn = f;
  }
  EXPECT_EQ(drawn, 30);
  EXPECT_GT(hitFrame, drawn);
  EXPECT_LT(p.m_nHP, 100);
  EXPECT_EQ(std::count(h.m_Services.m_vSounds.begin(), h.m_Services.m_vSounds.end(), 7),
            100 - p.m_nHP)
      << "one damage sound a hit";
  EXPECT_EQ(g_bFatal, 0) << "no bad index on the way";
  StageShots().Clear();
  Inputs = savedInputs;
}

// The player's flow changes the screen colour to full red at once: the frames that play draws
// after it are tinted under Direct3D; a true-colour DirectDraw screen has no tint, so its
// frame keeps its colours and the tint ends.
TEST_P(PlayFramePictureTest, DemoStageScreenColourCommandTintsThePlayScreen) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cFlowCmd colour;
  colour.m_cKind = kCmdScreenColor;
  colour.m_vParam = {255, 0, 0, 100, 0, 0, 0, 1};  // red, 100 %, at once
  cFlow flow;
  flow.m_vCmd.push_back(colour);
  demo.m_vChara[FindPlayerCharacter(demo)].m_vFlow.push_back(flow);
  cStageHarness h;
  h.Load(demo);
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  auto Draw = [&]() {
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    return ReadFrame();
  };
  const cGameVector<cInput> savedInputs = Inputs;
  Inputs.assign(1, cInput());
  auto Frame = [&]() {
    h.Run({cStageInput()}, [](cStagePlay& play, const cStageInput&) {
      Inputs[0].RecordHistory();
      Inputs[0].UpdateKeyLogs();
      ASSERT_EQ(RunPlayFrame(play), kFrameGoOn);
    });
  };
  // Before the first play frame the player's flow has not run.
  o.frozen = 1;
  const std::vector<uint32_t> plain = Draw();
  EXPECT_EQ(h.m_Play.m_ScreenTint.m_bActive, 0);
  Frame();
  EXPECT_EQ(h.m_Play.m_ScreenTint.m_bActive, 1) << "the command reached the play's tint";
  o.frozen = 0;
  const std::vector<uint32_t> tinted = Draw();
  g_lpSaved = &tinted;
  WriteBitmap24(std::string("screen_colour_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640, 480,
                SavedPixel);
  int greenOrBlue = 0, left = 0, red = 0, redKept = 0;
  for (int i = 0; i < 640 * 480; i += 7) {
    if (plain[i] & 0xFFFF) ++greenOrBlue;
    if (tinted[i] & 0xFFFF) ++left;
    if (plain[i] >> 16) ++red;
    if ((tinted[i] >> 16) == (plain[i] >> 16)) ++redKept;
  }
  ASSERT_GT(greenOrBlue, 10000) << "the plain frame shows green and blue";
  ASSERT_GT(red, 10000) << "and red";
  if (UseD3D()) {
    EXPECT_LT(left, 640 * 480 / 7 / 100) << "full red keeps only the red of the frame";
    EXPECT_GT(redKept, 640 * 480 / 7 * 9 / 10) << "the frame's red stays as it was";
    EXPECT_EQ(h.m_Play.m_ScreenTint.m_bActive, 1) << "a lasting tint stays";
  } else {
    EXPECT_GT(left, 10000) << "the frame keeps its colours";
    EXPECT_EQ(h.m_Play.m_ScreenTint.m_bActive, 0);
  }
  // A new set-up of the stage takes the tint away.
  h.Restart();
  EXPECT_EQ(h.m_Play.m_ScreenTint.m_bActive, 0);
  Inputs = savedInputs;
}

// The characters of a layer under Direct3D with the drawing type "速度重視" go through one
// sorted draw batch: the gauge cells of the accessory picture come after every character of
// the layer, and the block picture before the character sheets, whatever the list order.
// Drawn one by one ("互換性重視", and always under DirectDraw) a later character covers an
// earlier one's gauge and cel. Nothing else of the frame changes.
TEST_P(PlayFramePictureTest, DemoStageCharactersOfALayerDrawInOneSortedBatch) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cStageHarness h;
  h.Load(demo);
  ASSERT_FALSE(Players.empty());
  ASSERT_FALSE(Charas.empty());
  Charas.resize(1);
  Charas.push_back(Charas.front());
  cCharaPlayer& p = Players[0];
  cCharaCom& a = Charas.front();
  cCharaCom& b = Charas.back();
  const auto place = [](cChara& c, double x, double y) {
    c.m_dX = x, c.m_dY = y;
    c.m_dRight = x + c.m_nW - 1, c.m_dBottom = y + c.m_nH - 1;
    c.UpdateScreenPos();
  };
  const double ax = p.m_dX + 200, ay = p.m_dY, away = p.m_dX + 3000;
  for (cChara* c : {static_cast<cChara*>(&a), static_cast<cChara*>(&b)}) {
    c->m_HPGauge.m_nFrames = c->m_SPGauge.m_nFrames = 0;
    c->m_CharaEffect.Start(0, 0, 0);
  }
  const int savedType = SystemData.m_nCharaDrawType;
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  const auto draw = [&](int type) {
    SystemData.m_nCharaDrawType = type;
    Clear(kBlue);
    DrawPlayScreen(h.m_Play, target, o);
    EXPECT_EQ(DDBatchDepth(), 0) << "every batch is closed";
    return ReadFrame();
  };
  // The pixels of a rectangle where two frames differ, as indices.
  const auto differing = [](const std::vector<uint32_t>& f, const std::vector<uint32_t>& g,
                            int x0, int y0, int w, int hgt) {
    std::vector<int> out;
    for (int y = std::max(0, y0); y < std::min(480, y0 + hgt); ++y)
      for (int x = std::max(0, x0); x < std::min(640, x0 + w); ++x)
        if (f[y * 640 + x] != g[y * 640 + x]) out.push_back(y * 640 + x);
    return out;
  };
  struct Case {
    const char* name;
    bool gauge;  // a's gauge under b's cel; else b drawn from the block picture over a
  };
  for (const Case& k : {Case{"gauge", true}, Case{"block picture", false}}) {
    SCOPED_TRACE(k.name);
    b.m_Data.m_cGraphicKind = static_cast<int8_t>(k.gauge ? a.m_Data.m_cGraphicKind : 0);
    b.m_Data.m_sGraphic = k.gauge ? a.m_Data.m_sGraphic : 1;
    // The front pixels: those of a's gauge, or of a's cel where b's cel lies.
    place(a, ax, ay);
    place(b, away, ay);
    std::vector<uint32_t> front, without;
    int rx, ry, rw, rh;
    if (k.gauge) {
      a.m_HPGauge.m_nFrames = 1000, a.m_HPGauge.m_nLength = 50, a.m_HPGauge.m_dChange = 0;
      front = draw(0);
      a.m_HPGauge.m_nFrames = 0;
      without = draw(0);
      a.m_HPGauge.m_nFrames = 1000;
      rx = a.m_nScrLeft + a.m_nPicW / 2 - 25, ry = a.m_nScrTop - 3, rw = 50, rh = 2;
      place(b, ax, ay - 16);
    } else {
      front = draw(0);
      place(a, away, ay);
      without = draw(0);
      place(a, ax, ay);
      place(b, ax + 12, ay + 8);
      rx = b.m_nScrLeft, ry = b.m_nScrTop, rw = b.m_nPicW, rh = b.m_nPicH;
    }
    const std::vector<int> shown = differing(front, without, rx, ry, rw, rh);
    ASSERT_GT(shown.size(), 10u);
    const std::vector<uint32_t> batched = draw(0), single = draw(1);
    int covered = 0;
    for (int i : shown)
      if (single[i] != front[i]) ++covered;
    EXPECT_GT(covered, 10) << "one by one the later character covers them";
    int onTop = 0;
    for (int i : shown)
      if (batched[i] == front[i]) ++onTop;
    if (UseD3D()) {
      EXPECT_EQ(onTop, static_cast<int>(shown.size())) << "in the batch they lie on top";
      EXPECT_EQ(differing(batched, single, 0, 0, 640, 480),
                differing(batched, single, rx, ry, rw, rh))
          << "only the order there changes";
    } else {
      EXPECT_TRUE(batched == single) << "DirectDraw draws one by one";
    }
    if (k.gauge) {
      g_lpSaved = &batched;
      WriteBitmap24(std::string("chara_batch_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640, 480,
                    SavedPixel);
    }
    a.m_HPGauge.m_nFrames = 0;
  }
  SystemData.m_nCharaDrawType = savedType;
}

// Draws like cSurfaceTarget with every blit outside the open draw batch: the frame as it is
// drawn blit by blit.
class cUnbatchedTarget : public cSurfaceTarget {
 public:
  using cSurfaceTarget::cSurfaceTarget;
  void Blt(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
           int flags, const DDBLTCOLOR* colour) override {
    DDSuspendBatch();
    cSurfaceTarget::Blt(src, x, y, w, h, sx, sy, sw, sh, flags, colour);
    DDResumeBatch();
  }
};

// The blocks, the items and the shots of a layer and the effects are each drawn in one batch:
// under Direct3D six more draws of one picture in a row join one device draw, and the frame's
// pixels are those of the blits drawn one by one. DirectDraw has no device draws to count.
TEST_P(PlayFramePictureTest, DemoStageBlocksItemsShotsAndEffectsDrawInBatches) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  cStageHarness h;
  h.Load(demo);
  cStagePlay& play = h.m_Play;
  ASSERT_FALSE(Players.empty());
  ASSERT_FALSE(Items.empty());
  LoadEffectBitmaps();
  ASSERT_GT(Database.m_vEffect.size(), 1u);
  ASSERT_GE(EffectSurfaces.size(), 2u);
  const int savedType = SystemData.m_nCharaDrawType;
  SystemData.m_nCharaDrawType = 1;
  const cCharaPlayer& p = Players[0];
  // From (100, 60) on the screen: every added one is on screen.
  const double baseX = p.m_dX - p.m_nScrLeft + 100, baseY = p.m_dY - p.m_nScrTop + 60;
  const auto place = [](cObject& o, double x, double y) {
    o.m_dX = x, o.m_dY = y;
    o.m_dRight = x + o.m_nW - 1, o.m_dBottom = y + o.m_nH - 1;
    o.UpdateScreenPos();
  };
  constexpr int kExtra = 6;
  const auto addBlocks = [&] {
    // Copies of a drawn block of layer 0 into a row of empty cells above the player.
    const int camX = static_cast<int>(play.m_Cam.x.m_dPos);
    const int camY = static_cast<int>(play.m_Cam.y.m_dPos);
    const cBlockCell* shown = nullptr;
    for (int r = 15; r >= 0 && !shown; --r) {
      for (int c = 0; c < 20 && !shown; ++c) {
        const int i = play.CellIndex(camX / 32 + c, camY / 32 + r);
        if (i < 0 || i >= static_cast<int>(BlockTable.size())) continue;
        cBlockCell& cell = BlockTable[i];
        if (!cell.m_Block.m_cFront && cell.m_Block.m_cMark != 1 && HasPresentBlock(cell))
          shown = &cell;
      }
    }
    ASSERT_NE(shown, nullptr);
    const cBlockCell copy = *shown;
    for (int k = 0; k < kExtra; ++k)
      BlockTable[play.CellIndex(camX / 32 + 2 + k, camY / 32 + 3)] = copy;
  };
  const auto addItems = [&] {
    cItem item = Items.front();
    item.m_Record.m_cMark = 0;
    for (int k = 0; k < kExtra; ++k) {
      place(item, baseX + 40 * k, baseY);
      Items.push_back(item);
    }
  };
  const auto addShots = [&] {
    for (int k = 0; k < kExtra; ++k) {
      cEdShot r;
      r.m_sGraphic = 1;
      cShotParam sp;
      sp.m_dVX = 1;
      cShot& s = SpawnShot(StageShots(), 0, Players[0], kCmdKindShot, r, sp);
      place(s, baseX + 40 * k, baseY + 60);
    }
  };
  const auto addEffects = [&] {
    const cEdEffect& e = Database.m_vEffect[1];
    for (int k = 0; k < kExtra; ++k) {
      cEffectInst inst;
      ASSERT_TRUE(inst.Setup(1, baseX + 40 * k, baseY + 120, e.m_nWidth, e.m_nHeight,
                             kEffectLayerFront, 0));
      play.m_lstEffect.push_back(inst);
    }
  };
  cSurfaceTarget batched(&BackBuffer);
  cUnbatchedTarget single(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  // The frame drawn through a target, with the device draws it took.
  const auto draw = [&](cDrawTarget& target, int* calls) {
    Clear(kBlue);
    const int before = DDSpriteDrawCalls();
    DrawPlayScreen(play, target, o);
    *calls = DDSpriteDrawCalls() - before;
    EXPECT_EQ(DDBatchDepth(), 0) << "every batch is closed";
    return ReadFrame();
  };
  struct Case {
    const char* name;
    std::function<void()> add;
  };
  const Case cases[] = {{"blocks", addBlocks},
                        {"items", addItems},
                        {"shots", addShots},
                        {"effects", addEffects}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int before = 0, after = 0, oneByOne = 0;
    const std::vector<uint32_t> without = draw(batched, &before);
    k.add();
    if (HasFatalFailure()) break;
    const std::vector<uint32_t> frame = draw(batched, &after);
    const std::vector<uint32_t> reference = draw(single, &oneByOne);
    EXPECT_GT(Differing(without, frame, 0, 0, 640, 480), 100) << "the added draws show";
    EXPECT_TRUE(frame == reference) << "the batch keeps the order of the draws";
    if (UseD3D()) {
      EXPECT_LE(after - before, 1) << "the added draws join one device draw";
      EXPECT_GE(oneByOne - after, kExtra - 1) << "one by one each is a device draw";
    } else {
      EXPECT_EQ(after, 0);
      EXPECT_EQ(oneByOne, 0);
    }
    std::printf("%s: %s device draws %d -> %d, one by one %d\n", UseD3D() ? "d3d" : "dd", k.name,
                before, after, oneByOne);
  }
  StageShots().Clear();
  play.m_lstEffect.clear();
  ReleaseStageBitmaps();
  SystemData.m_nCharaDrawType = savedType;
}

// A picture that a character's flow shows at "キャラの中心に表示" (the commanding character's
// centre) or "主人公の中心に表示" (the player's) is placed, when the command runs, at that
// centre less half the picture plus the command's offset, whatever X and Y the command
// holds, and stays there when the character moves on. Under the older rule for these kinds
// it follows the character at every drawing.
TEST_P(PlayFramePictureTest, DemoStagePictureAtACharactersCentre) {
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  constexpr int kW = 22, kH = 14;  // a size nothing else of the frame draws
  WriteBitmap24("bmp\\centre.bmp", kW, kH, [](int, int) { return kGreen; });
  Database.m_vPicture.resize(2);
  Database.m_vPicture.At(1).m_strPath = "bmp\\centre.bmp";
  const int savedCompat = SystemData.m_bCompat832PictureFollow;
  const cGameVector<cInput> savedInputs = Inputs;
  struct Case {
    const char* name;
    int kind;    // the position kind
    int follow;  // the older rule
  };
  const Case cases[] = {{"the commanding character's centre", kPicCharaCentre, 0},
                        {"the player's centre", kPicPlayerCentre, 0},
                        {"following the character", kPicCharaCentre, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SystemData.m_bCompat832PictureFollow = k.follow;
    cFlowCmd show;
    show.m_cKind = kCmdPicture;
    show.m_vParam.assign(16, 0);
    show.m_vParam[0] = 1;       // the database's picture 1
    show.m_vParam[1] = k.kind;
    show.m_vParam[2] = 7;       // X and Y, which these kinds do not read
    show.m_vParam[3] = 9;
    show.m_vParam[4] = 3;       // the offset
    show.m_vParam[5] = -2;
    show.m_vParam[7] = 100;     // unscaled
    show.m_vParam[8] = kPicUntilStageEnd;
    show.m_vParam[12] = 1;      // by ID 1, one picture however often the flow runs
    show.m_vParam[13] = 1;
    cFlow flow;
    flow.m_vCmd.push_back(show);
    // A slime five blocks right of the player, on the ground, that only shows the picture.
    cEdStage s = demo;
    cEdChara slime = s.m_Palette.m_vChara[2];
    slime.m_vFlow = {flow};
    slime.m_sCellX = 7;
    slime.m_sCellY = 12;
    s.m_vChara.push_back(slime);
    cStageHarness h;
    h.Load(s);
    ASSERT_FALSE(Players.empty());
    ASSERT_FALSE(Charas.empty());
    cChara& followed = k.kind == kPicPlayerCentre ? static_cast<cChara&>(Players[0])
                                                  : static_cast<cChara&>(Charas.back());
    Inputs.assign(1, cInput());
    h.Run({cStageInput()}, [](cStagePlay& play, const cStageInput&) {
      Inputs[0].RecordHistory();
      Inputs[0].UpdateKeyLogs();
      ASSERT_EQ(RunPlayFrame(play), kFrameGoOn);
    });
    ASSERT_EQ(h.m_Play.m_lstPicture.size(), 1u) << "the flow showed the picture";
    // Where a frozen play screen draws the picture, and where the centre puts it.
    const auto drawn = [&] {
      cRecordingTarget t;
      cPlayScreenOptions o;
      o.frozen = 1;
      DrawPlayScreen(h.m_Play, t, o);
      std::vector<std::pair<int, int>> at;
      for (const cDrawOp& op : t.ops)
        if (op.what == "blt" && op.w == kW && op.h == kH) at.push_back({op.x, op.y});
      return at;
    };
    const auto atCentre = [&] {
      const double cx = followed.m_dX + followed.m_nW / 2;
      const double cy = followed.m_dY + followed.m_nH / 2;
      const int a = static_cast<int>(cx - kW / 2) + 3 -
                    static_cast<int>(h.m_Play.m_Cam.x.m_dPos);
      const int b = static_cast<int>(cy - kH / 2) - 2 -
                    static_cast<int>(h.m_Play.m_Cam.y.m_dPos);
      return std::vector<std::pair<int, int>>{{a, b}};
    };
    const std::vector<std::pair<int, int>> shown = atCentre();
    EXPECT_EQ(drawn(), shown);
    // The character moves 40 pixels right and 24 up.
    followed.m_dX += 40, followed.m_dRight += 40;
    followed.m_dY -= 24, followed.m_dBottom -= 24;
    EXPECT_EQ(drawn(), k.follow ? atCentre() : shown);
  }
  SystemData.m_bCompat832PictureFollow = savedCompat;
  Inputs = savedInputs;
}

// The show-picture command makes a picture's surface in the record the picture keeps, and the
// Direct3D texture list names that record and nothing else: for a new picture, one replaced by
// its ID with the same bitmap or with another, and after one is erased. The reset after a
// lost device then makes the textures of the pictures on show again.
TEST_P(PlayFramePictureTest, DemoStagePicturesListTheSurfacesTheyKeep) {
  if (!UseD3D()) GTEST_SKIP() << "DirectDraw keeps no texture list";
  cEdStage demo;
  LoadDemo(demo);
  if (HasFatalFailure()) return;
  WriteBitmap24("bmp\\green.bmp", 22, 14, [](int, int) { return kGreen; });
  WriteBitmap24("bmp\\yellow.bmp", 18, 10, [](int, int) { return kYellow; });
  Database.m_vPicture.resize(3);
  Database.m_vPicture.At(1).m_strPath = "bmp\\green.bmp";
  Database.m_vPicture.At(2).m_strPath = "bmp\\yellow.bmp";
  cStageHarness h;
  h.Load(demo);
  ASSERT_FALSE(Players.empty());
  const cPictureList& pictures = h.m_Play.m_lstPicture;
  const size_t before = g_TextureList.size();
  // Shows a picture (0: erases) by an ID, in front, at (x, 120) on the screen until the end.
  const auto show = [&](int picture, int id, int x) {
    cFlowCmd c;
    c.m_cKind = kCmdPicture;
    c.m_vParam.assign(16, 0);
    c.m_vParam[0] = picture;
    c.m_vParam[1] = kPicScreenTopLeft;
    c.m_vParam[2] = x;
    c.m_vParam[3] = 120;
    c.m_vParam[6] = 1;    // in front
    c.m_vParam[7] = 100;  // unscaled
    c.m_vParam[8] = kPicUntilStageEnd;
    c.m_vParam[11] = 1;   // held on the screen
    c.m_vParam[12] = 1;   // by ID
    c.m_vParam[13] = id;
    c.m_vParam[15] = 1;   // pixels
    DoShowPicture(Players[0], c);
  };
  // Every picture's surface is listed once, and the list holds nothing more.
  const auto listed = [&] {
    for (const cShownPicture& p : pictures)
      if (std::count(g_TextureList.begin(), g_TextureList.end(), &p.surface) != 1) return false;
    return g_TextureList.size() == before + pictures.size();
  };
  show(1, 1, 300);
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_TRUE(listed()) << "a new picture";
  show(1, 1, 100);
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_TRUE(listed()) << "the same bitmap again by its ID";
  show(2, 1, 300);
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_TRUE(listed()) << "another bitmap by the same ID";
  show(1, 2, 100);
  ASSERT_EQ(pictures.size(), 2u);
  ASSERT_TRUE(listed()) << "a second picture";

  // The pixels at the middle of the green and the yellow picture.
  const auto drawn = [&] {
    Clear(kBlue);
    cSurfaceTarget target(&BackBuffer);
    cPlayScreenOptions o;
    o.frozen = 1;
    DrawPlayScreen(h.m_Play, target, o);
    return std::make_pair(PixelAt(&BackBuffer, 111, 127), PixelAt(&BackBuffer, 309, 125));
  };
  EXPECT_EQ(drawn(), std::make_pair(kGreen, kYellow));
  DDForceDeviceLost(true);
  EXPECT_EQ(DDRestoreSurface(), 0);
  DDForceDeviceLost(false);
  ASSERT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(drawn(), std::make_pair(kGreen, kYellow)) << "after the device reset";

  show(0, 1, 0);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(listed()) << "an erased picture leaves the list";
}

INSTANTIATE_TEST_SUITE_P(Backends, PlayFramePictureTest, testing::Bool(), BackendName);

}  // namespace
