// 8-bit pictures drawn by code over the project's one palette, and their BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Palette layout: 0 the colour key, 1 the outline colour, 2..14 fixed colours, 15 the mask
// colour, 16..207 twelve ramps of 16 shades (dark to light), 208..255 interface colours.
// The grey ramp comes first so that colour 16, which the game fills empty screens with, is
// black (yet not the key colour, so that it stays opaque).
enum : int {
  kKey = 0, kInk = 1, kWhite = 2, kBlack = 3, kMask = 15,
  kRampGrey = 0, kRampRed, kRampOrange, kRampYellow, kRampGreen, kRampTeal, kRampSky,
  kRampBlue, kRampPurple, kRampPink, kRampBrown, kRampSkin, kRampCount,
  kFrame = 240, kText = 241, kPanel = 242, kPanelDark = 243,
};

// Index of shade s (0 darkest .. 15 lightest) of ramp r.
inline int Ramp(int r, int s) {
  if (s < 0) s = 0;
  if (s > 15) s = 15;
  return 16 + 16 * r + s;
}

// The 256 colours as 0x00RRGGBB.
const std::vector<uint32_t>& GamePalette();

class cCanvas {
 public:
  cCanvas(int width, int height, int fill = kKey);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Get(int x, int y) const;
  void Set(int x, int y, int index);  // outside the picture: nothing
  void Fill(int x, int y, int w, int h, int index);
  void Frame(int x, int y, int w, int h, int index);
  void Line(int x0, int y0, int x1, int y1, int index);
  // A filled ellipse inside (x, y, w, h) shaded along ramp r as lit from the upper left,
  // shades lo..hi.
  void Ball(int x, int y, int w, int h, int r, int lo = 3, int hi = 13);
  // Draws kInk around every non-key area inside (x, y, w, h).
  void Outline(int x, int y, int w, int h);
  // Text in the built-in 5 x 7 letters (A-Z, 0-9 and a few marks), each pixel scale x scale,
  // with a one-pixel-per-scale shadow in `shadow` when it is not negative.
  void Text(int x, int y, const std::string& text, int index, int scale = 1, int shadow = -1);
  static int TextWidth(const std::string& text, int scale = 1) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
  }
  // Copies src's non-key pixels to (x, y); mirrored left-right when flip.
  void Paste(const cCanvas& src, int x, int y, bool flip = false);
  // Writes an 8-bit BMP with the game palette; false when the file cannot be written.
  bool SaveBmp(const std::string& path) const;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;  // top-down
};

// A deterministic pseudo-random sequence for texture noise.
class cNoise {
 public:
  explicit cNoise(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};
