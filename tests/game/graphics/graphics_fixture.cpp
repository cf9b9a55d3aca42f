// Test fixture of the graphics layer: window, start and release, pixel read-back, bitmaps.
#include "graphics_fixture.h"

#include <cstring>

#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_palette.h"
#include "support/bmp_writer.h"

namespace {

LRESULT CALLBACK TestWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}

}  // namespace

// The class is registered once per process, since a second registration of the same name would
// fail. WS_POPUP gives no border or caption, so the 640 x 480 window size is also the client size.
HWND CreateGameTestWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MLGraphicsTest";
    RegisterClassA(&wc);
    registered = true;
  }
  HWND h = CreateWindowExA(0, "MLGraphicsTest", "graphics", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                           480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return h;
}

// The row is found in bytes through the pitch, the pixel in 32-bit steps: with a pitch of 2560,
// pixel (3, 2) lies at 2 x 2560 + 3 x 4 = 5132. The mask drops the top byte, so the failure value
// 0xDEADBEEF can never equal a real result.
uint32_t PixelAt(DDSURFACEDATA* lpSD, int x, int y) {
  DDLockScope lock;
  if (!lock.Lock(lpSD)) {
    ADD_FAILURE() << "surface cannot be locked";
    return 0xDEADBEEF;
  }
  const BYTE* row = lock.m_lpBits + static_cast<size_t>(y) * lock.m_nPitch;
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

void FillWholeRGB(DDSURFACEDATA* lpSD, DWORD dwColor) {
  DDFillRectRGB(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwColor);
}

void WriteBitmap24(const std::string& path, int w, int h, uint32_t (*colour)(int x, int y)) {
  BmpFixture f;
  f.width = w;
  f.height = h;
  f.bitCount = 24;
  f.pixel = [colour](int x, int y) { return colour(x, y); };
  WriteTestFile(path, MakeBmp(f));
}

void GraphicsTest::SetUp() {
  ReportLogTest::SetUp();
  // One window for the whole run; the layer stays started while the back end stays the same,
  // since each start costs seconds under Wine.
  static HWND window = CreateGameTestWindow();
  m_hWnd = window;
  ASSERT_NE(m_hWnd, nullptr);
  const bool running = UseD3D() ? lpDTCon != nullptr : lpDDCon != nullptr;
  // A test may have restarted the layer with another depth, or the previous one used the other
  // back end; either case starts it again here.
  if (!running || g_DD.nBpp != 32 || g_DD.hWnd != m_hWnd) {
    ASSERT_TRUE(Start(UseD3D(), 32));
  }
  // The layer outlives single tests, so the palette, the forced device loss and the key colour are
  // reset each time. The key 255, 0, 255 is kMagenta.
  std::memset(PaletteTable, 0, sizeof PaletteTable);
  DDForceDeviceLost(false);
  DDClearForcedLoss();
  DDSetTransmit(255, 0, 255);
}

// Direct3D colours need the alpha byte: kBlue 0x0000FF becomes 0xFF0000FF there and stays as it is
// under DirectDraw.
DWORD GraphicsTest::Colour(uint32_t rgb) const {
  return UseD3D() ? 0xFF000000u | rgb : rgb;
}

void GraphicsTest::Clear(uint32_t rgb) { DDFillRectRGB(&BackBuffer, 0, 0, 640, 480, Colour(rgb)); }

// The old layer is released first, so a change of back end never starts one on top of the other.
// No surface or bitmap table is passed.
bool GraphicsTest::Start(bool d3d, int bpp) {
  DDRelease();
  return DDInit(d3d, m_hWnd, 640, 480, bpp, false, 1, 1, 60, false, nullptr, nullptr, 0);
}

// Leaves the layer running for the next test and only undoes drawing state, which applies under
// Direct3D alone.
void GraphicsTest::TearDown() {
  if (lpDTCon) {
    DDSetVirBackBuffer(false);
    DDEndScene();
  }
  ReportLogTest::TearDown();
}

std::string BackendName(const testing::TestParamInfo<bool>& info) {
  return info.param ? "Direct3D" : "DirectDraw";
}

// The order of the tests matters: x >= 32 claims the whole right cell first. The square covers 4
// to 11 in both directions, so (12, 4) is magenta again.
uint32_t SpriteColour(int x, int y) {
  if (x >= 32) return kYellow;
  if (x >= 4 && x < 12 && y >= 4 && y < 12) return kRed;
  if (x == 30 && y == 1) return kGreen;
  return kMagenta;
}

void WriteSprite(const char* path) { WriteBitmap24(path, 64, 32, SpriteColour); }

namespace {

// Releases the layer after the last test, as the game does at shut-down.
class ReleaseGraphicsAtEnd : public testing::Environment {
 public:
  void TearDown() override { DDRelease(); }
};
// The initialiser runs before main and so registers the environment in time. GoogleTest owns the
// object and deletes it, hence no delete here.
testing::Environment* const g_releaseAtEnd =
    testing::AddGlobalTestEnvironment(new ReleaseGraphicsAtEnd);

}  // namespace
