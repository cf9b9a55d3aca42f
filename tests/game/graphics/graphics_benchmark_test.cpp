// Benchmark (prints figures, never fails on time): a frame of 2,000 colour-keyed 32 x 32
// sprites over a full-screen background on each back end and blit path.
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/graphics/dd_batch.h"
#include "graphics_fixture.h"

namespace {

double Seconds() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / f.QuadPart;
}

// Draws `frames` frames and returns frames per second; `batched` draws the sprites of each
// frame inside one draw batch.
double DrawFrames(DDSURFACEDATA* background, DDSURFACEDATA* sprite, int frames,
                  bool batched = false) {
  const double start = Seconds();
  unsigned seed = 1;
  for (int f = 0; f < frames; ++f) {
    DDBltFast(&BackBuffer, 0, 0, 640, 480, background, 0, 0, 0);
    if (batched) DDBeginBatch(0);
    for (int i = 0; i < 2000; ++i) {
      seed = seed * 214013 + 2531011;
      const int x = static_cast<int>((seed >> 16) % 640) - 16;
      const int y = static_cast<int>((seed >> 4) % 480) - 16;
      DDBltFast(&BackBuffer, x, y, 32, 32, sprite, 0, 0, 1);
    }
    if (batched) DDEndBatch();
    if (lpDTCon) {
      DDPresent(0, 0, nullptr);
    } else {
      PixelAt(&BackBuffer, 0, 0);  // waits for the blits
    }
  }
  return frames / (Seconds() - start);
}

// Bytes per second of memcpy over the same amount as one frame of blits.
double MemcpyBytesPerSecond(size_t frameBytes) {
  std::vector<char> a(640 * 480 * 4), b(a.size());
  const int reps = 50;
  const double start = Seconds();
  size_t done = 0;
  for (int r = 0; r < reps; ++r) {
    for (size_t left = frameBytes; left > 0;) {
      const size_t n = left < a.size() ? left : a.size();
      std::memcpy(b.data(), a.data(), n);
      left -= n;
      done += n;
    }
  }
  const double s = Seconds() - start;
  return b[7] == 1 ? 0 : done / s;
}

}  // namespace

TEST_P(GraphicsTest, BenchmarkTwoThousandSpritesPerFrame) {
  WriteBitmap24("bench_bg.bmp", 640, 480, [](int x, int y) -> uint32_t {
    return static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
  });
  WriteSprite("bench_sprite.bmp");
  ScopedSurface bg, sprite;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&bg, "bench_bg.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0));
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&sprite, "bench_sprite.bmp", 1, 32, 0, 0, 0, 0, 0, 0,
                                       0));
  const size_t frameBytes = (640 * 480 + 2000 * 32 * 32) * 4;
  const double memcpyRate = MemcpyBytesPerSecond(frameBytes);
  const char* name = UseD3D() ? "Direct3D card path" : "DirectDraw";
  const double fps = DrawFrames(&bg, &sprite, 10);
  std::printf("[bench] %s: %.1f frames/s (2000 keyed 32x32 sprites + 640x480 background)\n",
              name, fps);
  if (!UseD3D()) {
    std::printf("[bench] DirectDraw blits: %.1f MB/s, %.3f of memcpy (%.1f MB/s)\n",
                fps * frameBytes / 1e6, fps * frameBytes / memcpyRate, memcpyRate / 1e6);
    return;
  }
  const double batchedFps = DrawFrames(&bg, &sprite, 10, true);
  std::printf("[bench] Direct3D card path, one draw batch per frame: %.1f frames/s\n",
              batchedFps);
  // The processor path: system-memory textures drawn onto the locked back buffer.
  ScopedSurface bgSys, spriteSys;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&bgSys, "bench_bg.bmp", 0, 32, 0, 1, 0, 0, 0, 0, 0));
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&spriteSys, "bench_sprite.bmp", 1, 32, 0, 1, 0, 0, 0, 0,
                                       0));
  const double sysFps = DrawFrames(&bgSys, &spriteSys, 3);
  std::printf("[bench] Direct3D processor path: %.2f frames/s, %.1f MB/s, %.3f of memcpy "
              "(%.1f MB/s)\n",
              sysFps, sysFps * frameBytes / 1e6, sysFps * frameBytes / memcpyRate,
              memcpyRate / 1e6);
  EXPECT_GT(fps, 0.0);
}
