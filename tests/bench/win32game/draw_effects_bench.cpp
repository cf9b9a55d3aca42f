// Prints what each character display effect costs on a 320-pixel character and each screen
// effect over the 640 x 480 frame, on both back ends, as milliseconds per frame and as a share
// of the 16.7 ms frame budget. Run by hand under Wine: tools/winrun build/win/bin/draw_effects_bench.exe
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "game/data/game_globals.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "game/render/draw_source.h"
#include "game/render/draw_target.h"
#include "graphics_bench.h"

namespace {

// Each timed batch lasts at least 40 ms.
constexpr double kBatchSeconds = 0.04;

// The last column divides by the budget of 1000 / 60 ms, so a cost of 5 ms prints as 30.0 % of a
// frame.
void Print(const char* backEnd, const char* what, double ms) {
  std::printf("%-4s %-28s %8.3f ms  %6.1f %% of a frame\n", backEnd, what, ms,
              100.0 * ms / kBenchBudgetMs);
}

}  // namespace

int main() {
  HWND wnd = MakeBenchWindow("MLDrawEffectsBench");
  // Both back ends share the one window, so whatever was up is released before the next starts. A
  // back end that fails to start is reported and skipped, and the other is still measured.
  for (bool d3d : {false, true}) {
    const char* name = d3d ? "D3D" : "DD";
    DDRelease();
    if (!DDInit(d3d, wnd, 640, 480, 32, false, 1, 1, 60, false, nullptr, nullptr, 0)) {
      std::printf("%s: the back end does not start\n", name);
      continue;
    }
    DDSetTransmit(255, 0, 255);
    // The casts keep the low byte, so the third component wraps: entry 37 gives 259, stored as 3.
    for (int i = 0; i < 256; ++i)
      PaletteTable[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    DDSURFACEDATA primary = {}, secondary = {}, other = {};
    DDCreateSurface(&primary, 640, 320, 1, 0, 0, 0, 0);
    DDCreateSurface(&secondary, 640, 320, 1, 1, 0, 0, 0);
    DDCreateSurface(&other, 640, 320, 1, 0, 0, 0, 0);
    // Twenty bands of 16 rows fill all 320 rows, with values from 20 up to 20 + 19 * 9 = 191, so
    // that the effects work on a picture that varies.
    for (DDSURFACEDATA* s : {&primary, &secondary, &other})
      for (int band = 0; band < 20; ++band)
        DDFillRect(s, 0, band * 16, 640, 16, static_cast<DWORD>(20 + band * 9));
    // Zeroing drops whatever the entry held without releasing it. The second pass can do this
    // because the first releases both work surfaces at its end.
    std::memset(&SurfaceTable[kSurfScreenWork], 0, sizeof(DDSURFACEDATA));
    std::memset(&SurfaceTable[kSurfLargeWork], 0, sizeof(DDSURFACEDATA));
    DDCreateSurface(&SurfaceTable[kSurfScreenWork], 640, 480, 1, 0, 0, 0, 0);
    DDCreateSurface(&SurfaceTable[kSurfLargeWork], 1024, 1024, 1, 1, 0, 0, 0);
    cSurfaceTarget target(&BackBuffer);
    // One scene spans all the D3D measurements of the pass, the back buffer locks included, and is
    // closed before the surfaces are released.
    if (d3d) DDBeginScene();

    // What a, b and amount mean depends on op. Rows that leave out the last value get viaWork 0.
    struct Kind {
      const char* name;
      int op;
      DDSURFACEDATA* src;
      int a, b;
      double amount;
      int viaWork = 0;  // the cel drawn into the work surface first
    };
    const Kind kinds[] = {
        {"1 burst", kSpriteBurst, &primary, 16, 0, 0},
        {"2 split across", kSpriteSplit, &primary, 80, 12, 0},
        {"3 split down", kSpriteSplit, &primary, 80, 12, 0},
        {"4 wave across", kSpriteWave, &primary, 2, 2, 16},
        {"5 wave down", kSpriteWave, &primary, 2, 2, 16},
        {"7/8 rotation", kSpriteRotate, &secondary, 30, 0, 0},
        {"9 into depth", kSpriteFold, &primary, 100, 0, 0},
        {"10 circle", kSpriteCircle, &primary, 120, 2, 0},
        {"10 circle via work", kSpriteCircle, &secondary, 120, 2, 0, 1},
        {"12 lens", kSpriteLens, &primary, 226, 20, 0},
        {"13 colour change", kSpriteBlend, &secondary, 40, 2, 0},
        {"13 colour change via work", kSpriteBlend, &secondary, 40, 2, 0, 1},
        {"14 half transparency", kSpriteHalf, &secondary, 0, 0, 0},
        {"14 half transp. via work", kSpriteHalf, &secondary, 0, 0, 0, 1},
        {"15 mosaic", kSpriteMosaic, &secondary, 8, 0, 0},
        {"16 blur", kSpriteBlur, &secondary, 3, 0, 0},
    };
    // The unscaled copy is the baseline for the rows below: 320 x 320 centred in the frame, at
    // (640 - 320) / 2 = 160 and (480 - 320) / 2 = 80.
    Print(name, "0 plain (6 too)", MeasureDrawMs([&] {
            target.Blt(&primary, 160, 80, 320, 320, 0, 0, 320, 320, 1, nullptr);
          }, 0.04));
    // Scaled by 400 / 320 = 1.25 and centred again, at 120, 40.
    Print(name, "11 enlarge to 400", MeasureDrawMs([&] {
            target.Blt(&secondary, 120, 40, 400, 400, 0, 0, 320, 320, 1, nullptr);
          }, 0.04));
    for (const Kind& k : kinds) {
      cSpriteFx f;
      f.op = k.op;
      f.src = k.src;
      f.src2 = &other;
      f.x = 160, f.y = 80, f.w = 320, f.h = 320;
      // Only the fold row gets a source size here; the others pass 0.
      f.sw = f.sh = k.op == kSpriteFold ? 320 : 0;
      f.a = k.a, f.b = k.b, f.amount = k.amount;
      // The direction comes from the label: "2 split across" and "3 split down" are otherwise
      // equal rows, so rewording a label can change what is measured.
      f.column = std::strstr(k.name, "down") != nullptr;
      f.viaWork = k.viaWork;
      Print(name, k.name, MeasureDrawMs([&] { target.SpriteEffect(f); }, kBatchSeconds));
    }

    struct Screen {
      const char* name;
      cFrameTransform t;
    };
    // The array size, the list of names and the loop bound of 8 must change together, and the
    // settings below go by index in the order of the names.
    Screen screens[8];
    const char* screenNames[] = {"S1 move", "S4 split", "S6 wave", "S9 rotation",
                                 "S10 circle", "S11 zoom", "S12 lens", "S13 mosaic"};
    for (int i = 0; i < 8; ++i) screens[i].name = screenNames[i];
    screens[0].t.op = kFrameMove, screens[0].t.x = 12;
    screens[1].t.op = kFrameSplit, screens[1].t.band = 60, screens[1].t.amount = 20;
    screens[2].t.op = kFrameWave, screens[2].t.count = 3, screens[2].t.amount = 12,
    screens[2].t.band = 2;
    screens[3].t.op = kFrameRotate, screens[3].t.amount = 30;
    screens[4].t.op = kFrameCircle, screens[4].t.x = 320, screens[4].t.y = 240,
    screens[4].t.w = 320, screens[4].t.h = 240, screens[4].t.amount = 200, screens[4].t.band = 2;
    // The source rectangle is half the frame each way and centred: (640 - 320) / 2 = 160 and (480
    // - 240) / 2 = 120.
    screens[5].t.op = kFrameStretch, screens[5].t.sx = 160, screens[5].t.sy = 120,
    screens[5].t.sw = 320, screens[5].t.sh = 240;
    screens[6].t.op = kFrameLens, screens[6].t.x = 320, screens[6].t.y = 240,
    screens[6].t.count = 452, screens[6].t.amount = 30;
    screens[7].t.op = kFrameMosaic, screens[7].t.band = 8;
    // Nothing redraws the frame between calls, so each transform works on what the previous one
    // left in the back buffer.
    for (const Screen& s : screens)
      Print(name, s.name, MeasureDrawMs([&] { target.TransformFrame(s.t); }, kBatchSeconds));

    if (d3d) DDEndScene();
    for (DDSURFACEDATA* s : {&primary, &secondary, &other}) DDReleaseSurface(s);
    DDReleaseSurface(&SurfaceTable[kSurfScreenWork]);
    DDReleaseSurface(&SurfaceTable[kSurfLargeWork]);
  }
  // Releases the back end of the last pass while its window still exists.
  DDRelease();
  DestroyWindow(wnd);
  return 0;
}
