// The game player's screen mode: window or full screen, colour depth and vertical sync, chosen
// from "System.ini" and the System data, and whether the combination can run.
#pragma once

struct ScreenModeInput {
  int direct3d = 0;    // "Direct3D": 0 DirectDraw, otherwise Direct3D
  int windowMode = 0;  // "WindowMode"
  int vsync = 0;       // "VSync"
  int bpp = 0;         // "Bpp", 0 to choose
  int desktopBpp = 32;
  int d3dDefault = 0;  // System data: full-screen depth under Direct3D (0 = 32, 1 = 16)
  int ddDefault = 0;   // System data: full-screen depth under DirectDraw (0 = 32, 1 = 16, 2 = 8)
  bool rgbColorKey = false;
  bool windows6OrLater = true;
};

struct ScreenModeResult {
  int windowed = 0;
  int depth = 32;
  int vsync = 0;
  bool valid = false;
  bool thickFrame = false;      // a Direct3D window of any size gets a sizing frame
  const char* error = nullptr;  // the error box text when not valid
};

extern const char kScreenModeWindowError[];
extern const char kScreenModeError[];
// A valid mode that the graphics layer could not start (the display refused it).
extern const char kScreenStartFailed[];

ScreenModeResult ChooseScreenMode(const ScreenModeInput& in);
