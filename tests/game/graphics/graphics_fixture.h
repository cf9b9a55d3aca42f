// Test fixture: a 640 x 480 game window with the graphics layer started on one back end.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_surface.h"
#include "support/report_log_fixture.h"

// A window of 640 x 480 client pixels at the top left of the screen.
HWND CreateGameTestWindow();

// The pixel at (x, y) as 0x00RRGGBB, read through the layer's own lock (32-bit surfaces).
uint32_t PixelAt(DDSURFACEDATA* lpSD, int x, int y);

// Fills the whole surface with a device colour (DDFillRectRGB over its size).
void FillWholeRGB(DDSURFACEDATA* lpSD, DWORD dwColor);

// Writes a 24-bit bitmap whose pixel (x, y) is colour(x, y) as 0x00RRGGBB.
void WriteBitmap24(const std::string& path, int w, int h, uint32_t (*colour)(int x, int y));

// Base of the tests that run on both back ends: the parameter is true for Direct3D.
class GraphicsTest : public ReportLogTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool UseD3D() const { return GetParam(); }
  // A device colour of the active back end from 0x00RRGGBB (opaque under Direct3D).
  DWORD Colour(uint32_t rgb) const;
  // Fills the whole back buffer with the colour.
  void Clear(uint32_t rgb);
  // Starts the layer again with other settings (window mode, 32 bits, no vsync).
  bool Start(bool d3d, int bpp);

  HWND m_hWnd = nullptr;
};

// Tests of what only the Direct3D back end does (instantiated with true only).
class Direct3DTest : public GraphicsTest {};

std::string BackendName(const testing::TestParamInfo<bool>& info);

constexpr uint32_t kMagenta = 0xFF00FF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF,
                   kYellow = 0xFFFF00;

// The sprite sheet of the blit tests, 64 x 32: cell 0 is magenta (transparent) with a red
// 8 x 8 square at (4, 4) and one green pixel at (30, 1); cell 1 is yellow.
uint32_t SpriteColour(int x, int y);
void WriteSprite(const char* path);

// A surface record released when the test ends (the texture list must not keep it).
struct ScopedSurface {
  DDSURFACEDATA sd;
  ScopedSurface() { std::memset(&sd, 0, sizeof sd); }
  ~ScopedSurface() { DDReleaseSurface(&sd); }
  ScopedSurface(const ScopedSurface&) = delete;
  ScopedSurface& operator=(const ScopedSurface&) = delete;
  DDSURFACEDATA* operator&() { return &sd; }
};

// The format table of a 32-bit DirectDraw screen without alpha (masks 0xFF0000, 0xFF00, 0xFF).
inline constexpr PixelFormat kX8R8G8B8 = {16, 8, 0, 0, 255, 255, 255, 0};

// Replaces the layer's state records by stand-ins of one back end and depth for the test
// (no device), and puts everything back afterwards.
class FakeBackEnd {
 public:
  FakeBackEnd(bool d3d, int bpp, const PixelFormat& format) {
    saved_ = g_DD;
    savedDT_ = lpDTCon;
    savedDD_ = lpDDCon;
    savedFormat_ = g_SurfaceFormat;
    lpDTCon = d3d ? &dt_ : nullptr;
    lpDDCon = d3d ? nullptr : &dd_;
    g_DD.nBpp = bpp;
    g_DD.dwTransColor = 0x12345678;
    g_SurfaceFormat = format;
  }
  ~FakeBackEnd() {
    g_DD = saved_;
    lpDTCon = savedDT_;
    lpDDCon = savedDD_;
    g_SurfaceFormat = savedFormat_;
  }

 private:
  DDSTATE saved_;
  DTCON* savedDT_;
  DDCON* savedDD_;
  PixelFormat savedFormat_;
  DTCON dt_{};
  DDCON dd_{};
};
