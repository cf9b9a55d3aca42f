// Benchmark (prints figures, never fails on time): a 30-character line of mixed Japanese
// text drawn onto the back buffer in fast mode (glyph sheets) and the slow way.
#include <cstdio>

#include "game/graphics/dd_text.h"
#include "graphics_fixture.h"

namespace {

double Seconds() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / f.QuadPart;
}

// Microseconds per draw of the text, including the wait for the drawing to finish.
double MicrosecondsPerDraw(Font* font, const char* text, int draws) {
  const double start = Seconds();
  for (int i = 0; i < draws; ++i) font->Draw(&BackBuffer, 8, 8 + (i % 20) * 20, text);
  PixelAt(&BackBuffer, 0, 0);
  return (Seconds() - start) * 1e6 / draws;
}

}  // namespace

TEST_P(GraphicsTest, BenchmarkTextLinePerDraw) {
  PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
  const char* text = "ＨＰ：１２３／４５６　ゲームスタート　ｽｺｱ 0012345";
  const char* name = UseD3D() ? "Direct3D" : "DirectDraw";
  for (int fast = 1; fast >= 0; --fast) {
    Font font;
    font.Create("ＭＳ ゴシック", 0, 16, 16, 20, 1, 0, nullptr, 0, 0, nullptr, fast);
    MicrosecondsPerDraw(&font, text, 5);  // first use: new glyphs enter the sheet
    const double us = MicrosecondsPerDraw(&font, text, 200);
    std::printf("[bench] %s text, %s: %.1f us per 30-character line\n", name,
                fast ? "fast mode (glyph sheets)" : "slow way (GDI / D3DX per cell)", us);
    EXPECT_GT(us, 0.0);
    font.Release();
    FontList.remove(&font);
  }
}
