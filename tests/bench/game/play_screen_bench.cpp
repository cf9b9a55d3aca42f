// Prints what drawing one play frame of the shipped demo stage costs under Direct3D: the
// milliseconds of DrawPlayScreen until the frame has reached the back buffer, and the device
// draws of blits it took, for the demo as loaded and with a busier screen (a row of extra
// blocks, items, shots and effects), with both character drawing types.
//
// Run by hand under Wine from an empty folder (it writes the generated pictures and data
// there): tools/winrun build/win64/bin/play_screen_bench.exe
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/win32game/graphics_bench.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/stage_bitmaps.h"
#include "game/data/stage_data.h"
#include "game/draw/play_screen.h"
#include "game/engine/shot.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "game/stage/effect_inst.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/stage_file.h"
#include "tools/gen/art.h"
#include "tools/gen/project.h"

namespace {

// Generates the demo project in the current folder, loads it onto a Direct3D device and times the
// drawing of its play screen. main opens the window and device first, because LoadDemo fills
// surfaces, palette and fonts for them; the stage it returns then goes to the harness. Each screen
// is measured with both character drawing types on the same play state. LoadDemo stops at the
// first step that reports failure, and main then prints a line and ends with 0.
bool LoadDemo(cEdStage* demo) {
  std::string failed;
  // Deletes these folders from the current directory with everything in them. The recursive copy
  // into data below does not overwrite, so files left there by an earlier run would make it throw.
  for (const char* f : {"bmp", "data", "default"}) std::filesystem::remove_all(f);
  for (const char* f : {"bmp/plt", "bmp/effect", "e_bmp"}) std::filesystem::create_directories(f);
  if (!WritePictures(".", &failed)) return false;
  // The parent folders of the default files are created before the files are written.
  for (const std::string& f : DefaultDataList())
    std::filesystem::create_directories(std::filesystem::path(f).parent_path());
  if (!WriteDefaultData(".", &failed)) return false;
  std::filesystem::copy("default", "data", std::filesystem::copy_options::recursive);
  if (!LoadGameDatabase()) return false;
  const std::string path = "data\\stg4\\Demo-1." + StageFileExtension();
  if (LoadStage(path.c_str(), 0, LoadedStage, PlayerCharaData) != 1) return false;
  *demo = PlayStage;
  // The records are zeroed before anything is loaded into them; a later clear would lose the
  // loaded surfaces.
  for (DDSURFACEDATA& s : SurfaceTable) std::memset(&s, 0, sizeof s);
  LinkSharedSurfaces();
  g_DD.lpBmpTable = BitmapTable;
  g_DD.lpSurfaceTable = SurfaceTable;
  g_DD.nBmpCount = kBitmapCount;
  const int entries[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                         33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 47, 50, 52, 64, 65};
  if (!DDSetTransmit("bmp\\plt\\Palette.bmp")) return false;
  if (!DDLoadSurfaces(SurfaceTable, entries, static_cast<int>(std::size(entries)))) return false;
  // Entry 241 is made white before the fonts are created with that index.
  PaletteTable[241] = {255, 255, 255, 0};
  Fonts[0].Create("ＭＳ ゴシック", 0, 10, 10, 10, 241, 0, nullptr, 0, 240, nullptr, 0);
  Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, nullptr, 0, 240, nullptr, 0);
  return true;
}

// A row of 12 more of each: blocks (a copy of a drawn one), items, shots and effects.
void MakeBusy(cStagePlay& play) {
  constexpr int kExtra = 12;
  const cCharaPlayer& p = Players[0];
  // The player's position less its screen position gives the view's corner in stage pixels, so the
  // added objects land on the visible screen.
  const double left = p.m_dX - p.m_nScrLeft + 40, top = p.m_dY - p.m_nScrTop + 60;
  const auto place = [](cObject& o, double x, double y) {
    o.m_dX = x, o.m_dY = y;
    // Right and bottom edges are inclusive: an object 32 wide at x = 100 ends at 131.
    o.m_dRight = x + o.m_nW - 1, o.m_dBottom = y + o.m_nH - 1;
    o.UpdateScreenPos();
  };
  const int camX = static_cast<int>(play.m_Cam.x.m_dPos) / 32;
  const int camY = static_cast<int>(play.m_Cam.y.m_dPos) / 32;
  cBlockCell* shown = nullptr;
  // Looks through 16 rows of 20 cells from the bottom up and stops at the first present block. At
  // 32 pixels a cell, 20 columns span the 640-pixel screen.
  for (int r = 15; r >= 0 && !shown; --r) {
    for (int c = 0; c < 20 && !shown; ++c) {
      const int i = play.CellIndex(camX + c, camY + r);
      if (i >= 0 && i < static_cast<int>(BlockTable.size()) && HasPresentBlock(BlockTable[i]))
        shown = &BlockTable[i];
    }
  }
  if (shown) {
    // Copied by value, since the row written below may include the cell that shown points to.
    const cBlockCell copy = *shown;
    for (int k = 0; k < kExtra; ++k) BlockTable[play.CellIndex(camX + 2 + k, camY + 2)] = copy;
  }
  // One copy is moved and appended again for each place; with no item in the stage the loop adds
  // nothing.
  cItem item = Items.empty() ? cItem() : Items.front();
  for (int k = 0; !Items.empty() && k < kExtra; ++k) {
    place(item, left + 40 * k, top + 40);
    Items.push_back(item);
  }
  for (int k = 0; k < kExtra; ++k) {
    cEdShot r;
    r.m_sGraphic = 1;
    cShotParam sp;
    sp.m_dVX = 1;
    // The shot is moved after it is spawned. At 40 pixels apart, the twelfth stands 440 to the
    // right of the first.
    place(SpawnShot(StageShots(), 0, Players[0], kCmdKindShot, r, sp), left + 40 * k, top + 100);
  }
  // Effect 1 is used, so the list needs at least two entries. An instance whose set-up fails is
  // not added.
  if (Database.m_vEffect.size() > 1) {
    const cEdEffect& e = Database.m_vEffect[1];
    for (int k = 0; k < kExtra; ++k) {
      cEffectInst inst;
      if (inst.Setup(1, left + 40 * k, top + 160, e.m_nWidth, e.m_nHeight, kEffectLayerFront,
                     1))
        play.m_lstEffect.push_back(inst);
    }
  }
}

}  // namespace

int main() {
  HWND wnd = MakeBenchWindow("MLPlayScreenBench");
  if (!DDInit(true, wnd, 640, 480, 32, false, 1, 1, 60, false, nullptr, nullptr, 0)) {
    std::printf("D3D: the back end does not start\n");
    return 0;
  }
  cEdStage demo;
  if (!LoadDemo(&demo)) {
    std::printf("the demo stage does not load\n");
    DDRelease();
    return 0;
  }
  cStageHarness h;
  h.Load(demo);
  LoadEffectBitmaps();
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = 1;
  DDBeginScene();
  // The plain demo has to come first: MakeBusy adds to the play state and nothing takes the
  // additions away before the end.
  for (const char* screen : {"demo", "busy"}) {
    if (std::strcmp(screen, "busy") == 0) MakeBusy(h.m_Play);
    for (int type : {1, 0}) {
      SystemData.m_nCharaDrawType = type;
      const auto frame = [&] { DrawPlayScreen(h.m_Play, target, o); };
      // The counter keeps running, so the draws of one frame are the difference around a single
      // call, made before the timing so that its repeated frames are not counted.
      const int before = DDSpriteDrawCalls();
      frame();
      const int draws = DDSpriteDrawCalls() - before;
      const double ms = MeasureDrawMs(frame, 0.2);
      std::printf("D3D %-5s chara type %d: %8.3f ms a frame  %6.1f %% of a frame  %4d device "
                  "draws of blits\n",
                  screen, type, ms, 100.0 * ms / kBenchBudgetMs, draws);
    }
  }
  DDEndScene();
  // Shots and effects go before the bitmaps and surfaces, and the device is released after the
  // surfaces and fonts. The window it was started on is destroyed last.
  StageShots().Clear();
  h.m_Play.m_lstEffect.clear();
  ReleaseStageBitmaps();
  for (DDSURFACEDATA& s : SurfaceTable) DDReleaseSurface(&s);
  Fonts[0].Release();
  Fonts[1].Release();
  DDRelease();
  DestroyWindow(wnd);
  return 0;
}
