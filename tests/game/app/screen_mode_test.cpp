// Screen mode choice: depth defaults, vertical sync, valid combinations and their error texts.
#include "game/app/screen_mode.h"

#include <gtest/gtest.h>

namespace {

// Passes a table of screen settings through ChooseScreenMode and compares the whole result:
// validity, depth, vertical sync, error text, window flag and frame. Input builds each row's
// settings, and the single test walks the rows and names the failing one.
struct Case {
  const char* name;
  ScreenModeInput in;
  bool valid;
  int depth;
  int vsync;
  const char* error;
  bool thickFrame;
};

// Plain numbers in the order of the columns below. The last argument has a default because only
// the row for older Windows needs it to be false.
ScreenModeInput Input(int d3d, int windowMode, int vsync, int bpp, int desktop, int d3dDefault,
                      int ddDefault, bool rgb, bool win6 = true) {
  ScreenModeInput in;
  in.direct3d = d3d;
  in.windowMode = windowMode;
  in.vsync = vsync;
  in.bpp = bpp;
  in.desktopBpp = desktop;
  in.d3dDefault = d3dDefault;
  in.ddDefault = ddDefault;
  in.rgbColorKey = rgb;
  in.windows6OrLater = win6;
  return in;
}

}  // namespace

TEST(ScreenMode, ChoicesAndChecks) {
  // A bpp of 0 asks for a default: the desktop's depth in a window, the Direct3D or DirectDraw
  // setting in full screen. A vsync of 2 means automatic. Window mode 0 is full screen, 1 a window
  // and 2 a window of any size.
  const Case cases[] = {
      {"window takes the desktop depth", Input(1, 1, 2, 0, 32, 0, 0, false), true, 32, 1,
       nullptr, false},
      {"window with a 16-bit desktop and Bpp 32", Input(1, 1, 1, 32, 16, 0, 0, false), false, 32,
       1, kScreenModeWindowError, false},
      {"full screen 8 bits under Direct3D", Input(1, 0, 1, 8, 32, 0, 0, false), false, 8, 1,
       kScreenModeError, false},
      {"DirectDraw full screen default 2 gives 8", Input(0, 0, 1, 0, 32, 0, 2, false), true, 8, 1,
       nullptr, false},
      {"the RGB colour key turns default 2 into 32", Input(0, 0, 1, 0, 32, 0, 2, true), true, 32,
       1, nullptr, false},
      {"8 bits given with the RGB colour key", Input(0, 0, 1, 8, 32, 0, 0, true), false, 8, 1,
       kScreenModeError, false},
      {"8 bits never in a window", Input(0, 1, 0, 8, 8, 0, 0, false), false, 8, 0,
       kScreenModeError, false},
      {"Direct3D default 1 gives 16", Input(1, 0, 0, 0, 32, 1, 0, false), true, 16, 0, nullptr,
       false},
      {"an unknown default gives 32", Input(0, 0, 0, 0, 16, 0, 7, false), true, 32, 0, nullptr,
       false},
      {"DirectDraw in a window never waits for vsync", Input(0, 1, 2, 0, 32, 0, 0, false), true,
       32, 0, nullptr, false},
      {"automatic vsync, DirectDraw full screen, Windows 6", Input(0, 0, 2, 32, 32, 0, 0, false),
       true, 32, 0, nullptr, false},
      {"automatic vsync, DirectDraw full screen, older", Input(0, 0, 2, 32, 32, 0, 0, false, false),
       true, 32, 1, nullptr, false},
      {"Direct3D window of any size gets the frame", Input(1, 2, 0, 0, 32, 0, 0, false), true, 32,
       0, nullptr, true},
      {"DirectDraw window of any size has none", Input(0, 2, 0, 0, 32, 0, 0, false), true, 32, 0,
       nullptr, false},
      {"24 bits is no depth", Input(0, 0, 0, 24, 24, 0, 0, false), false, 24, 0, kScreenModeError,
       false},
  };
  for (const Case& c : cases) {
    const ScreenModeResult r = ChooseScreenMode(c.in);
    EXPECT_EQ(r.valid, c.valid) << c.name;
    // Checked for refused settings too: they still report the depth they were refused for, such as
    // 24.
    EXPECT_EQ(r.depth, c.depth) << c.name;
    EXPECT_EQ(r.vsync, c.vsync) << c.name;
    // Compares addresses and not text, so the result must hold the very constant named in the row,
    // or nullptr when the settings are valid.
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(r.thickFrame, c.thickFrame) << c.name;
    // Not a column of the table but worked out from the input: modes 1 and 2 both give 1.
    EXPECT_EQ(r.windowed, c.in.windowMode != 0 ? 1 : 0) << c.name;
  }
}
