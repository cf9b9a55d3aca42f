// The screen mode rules: vertical sync, colour depth and the valid combinations.
#include "game/app/screen_mode.h"

// Settles window or full screen first, then vertical sync, then colour depth, and last tests the
// combination. Each step reads the results before it, so their order matters. A refused mode still
// carries the chosen values, together with one of two error texts.
const char kScreenModeWindowError[] =
    "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
const char kScreenModeError[] = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";
const char kScreenStartFailed[] =
    "画面の初期化に失敗しました！\nSystem.iniと画面の設定を見直して下さい！";

ScreenModeResult ChooseScreenMode(const ScreenModeInput& in) {
  ScreenModeResult r;
  const bool d3d = in.direct3d != 0;
  r.windowed = in.windowMode != 0 ? 1 : 0;

  r.vsync = in.vsync;
  if (d3d) {
    // Direct3D knows only off and on here: a setting of 2 or more becomes 1.
    if (r.vsync >= 2) r.vsync = 1;
  } else if (r.windowed) {
    r.vsync = 0;
  } else if (r.vsync >= 2) {
    // Automatic vertical sync in DirectDraw full screen only before Windows 6.0.
    r.vsync = in.windows6OrLater ? 0 : 1;
  }

  if (in.bpp != 0) {
    r.depth = in.bpp;
  } else if (r.windowed) {
    r.depth = in.desktopBpp;
  } else if (d3d) {
    r.depth = in.d3dDefault == 1 ? 16 : 32;
  } else if (in.ddDefault == 1) {
    r.depth = 16;
  } else if (in.ddDefault == 2 && !in.rgbColorKey) {
    r.depth = 8;
  } else {
    r.depth = 32;
  }

  bool valid = d3d ? (r.depth == 16 || r.depth == 32)
                   : (r.depth == 16 || r.depth == 32 || (r.depth == 8 && !in.rgbColorKey));
  // A window has to match the desktop: depth 16 on a 32-bit desktop is refused, and depth 8 even
  // on an 8-bit one.
  if (r.windowed && (r.depth != in.desktopBpp || r.depth == 8)) valid = false;
  r.valid = valid;
  if (!valid) {
    r.error = r.windowed && (r.depth == 16 || r.depth == 32) ? kScreenModeWindowError
                                                             : kScreenModeError;
  }
  r.thickFrame = valid && d3d && r.windowed && in.windowMode == 2;
  return r;
}
