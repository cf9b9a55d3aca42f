// Prints what each per-pixel effect costs over a whole 640 x 480 screen in every layout, as
// milliseconds per frame and as a multiple of one memcpy of a 32-bit frame in the same run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "bench_timing.h"
#include "foundation/pixel_effects.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Frame {
  std::vector<uint8_t> bytes;
  PixelBlock block;
  Frame(int bytesPerPixel, std::mt19937& rng) : bytes(size_t(kW) * kH * bytesPerPixel) {
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    block = {bytes.data(), kW * bytesPerPixel, kW, kH};
  }
};

// Milliseconds per call, in batches of at least 40 ms.
double Measure(const std::function<void()>& fn) { return BestMsPerCall(fn, 0.04); }

}  // namespace

int main() {
  std::mt19937 rng(7);
  const FieldFormat a1r5g5b5 = {10, 5, 0, 15, 31, 31, 31, 1};
  const FieldFormat r5g6b5 = {11, 5, 0, 16, 31, 63, 31, 0};
  const FieldFormat argb = {16, 8, 0, 24, 255, 255, 255, 255};
  struct Layout {
    const char* name;
    PixelSetup setup;
    int bytes;
  };
  const Layout layouts[] = {
      {"D3D32", {PixelLayout::kD3D32, argb, false, argb, 0}, 4},
      {"D3D16", {PixelLayout::kD3D16, a1r5g5b5, false, a1r5g5b5, 0}, 2},
      {"DD32", {PixelLayout::kDD32, argb, false, argb, 0x00FF00FF}, 4},
      {"DD16", {PixelLayout::kDD16, r5g6b5, false, r5g6b5, 0xF81F}, 2},
      {"DD8", {PixelLayout::kDD8, argb, false, argb, 0}, 1},
  };
  std::vector<uint8_t> table(65536);
  for (auto& b : table) b = static_cast<uint8_t>(rng());
  // The palette entry in bytes, and at DirectDraw 16 in field units as the game passes it.
  const uint8_t bytes[3] = {200, 100, 20}, fields[3] = {25, 25, 2};
  // The yardstick: one memcpy of a 32-bit frame.
  double copy;
  {
    Frame src(4, rng), dst(4, rng);
    copy = Measure([&] { std::memcpy(dst.bytes.data(), src.bytes.data(), src.bytes.size()); });
  }
  std::printf("per-pixel effects over %d x %d: ms per frame  x one memcpy of a 32-bit frame "
              "(%.3f ms)\n", kW, kH, copy);
  for (const Layout& l : layouts) {
    Frame src(l.bytes, rng), dst(l.bytes, rng);
    const PixelSetup& s = l.setup;
    const uint8_t* colour = s.layout == PixelLayout::kDD16 ? fields : bytes;
    struct Effect {
      const char* name;
      std::function<void()> run;
    };
    const Effect effects[] = {
        {"half blend", [&] { PixelBltAlpha(s, dst.block, 0, 0, kW, kH, src.block, 0, 0, true, table.data()); }},
        {"colour blend 1", [&] { PixelBlendColor(s, dst.block, 0, 0, kW, kH, src.block, 0, 0, true, colour, 7, table.data(), 1, nullptr); }},
        {"colour blend 3", [&] { PixelBlendColor(s, dst.block, 0, 0, kW, kH, src.block, 0, 0, true, colour, 7, table.data(), 3, nullptr); }},
        {"blur radius 2", [&] { PixelBlur(s, dst.block, 0, 0, kW, kH, 2, 2, src.block, 0, 0, true, nullptr); }},
        {"blur radius 8", [&] { PixelBlur(s, dst.block, 0, 0, kW, kH, 8, 8, src.block, 0, 0, true, nullptr); }},
        {"blur radius 32", [&] { PixelBlur(s, dst.block, 0, 0, kW, kH, 32, 32, src.block, 0, 0, true, nullptr); }},
        {"mosaic cell 8", [&] { PixelMosaic(s, dst.block, 0, 0, kW, kH, 8, src.block, 0, 0, true, nullptr); }},
        {"lens r 240 d 50", [&] { PixelLens(s, dst.block, 320, 240, 240, 50, src.block, 320, 240, true, false, nullptr); }},
        {"rotation 30", [&] { PixelRotate(s, dst.block, 320, 240, kW, kH, 320, 240, 30.0, src.block, 0, 0, true); }},
    };
    for (const Effect& e : effects) {
      if (s.layout == PixelLayout::kDD8 && std::strncmp(e.name, "blur", 4) == 0) continue;
      const double ms = Measure(e.run);
      std::printf("  %-6s %-16s %8.3f ms  x %6.1f\n", l.name, e.name, ms, ms / copy);
    }
  }
  return 0;
}
