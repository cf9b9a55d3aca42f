// The palette, drawing primitives, the 5 x 7 letters and the 8-bit BMP writer.
#include "tools/gen/canvas.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Draws palette-indexed pictures in memory and saves them as 8-bit BMP files. The palette is built
// once, on the first GamePalette call, and every canvas shares it, so pixels hold indices and turn
// into colours only through the table SaveBmp writes. The drawing methods all end in Set, which
// drops whatever falls outside the picture, so shapes may overlap the edges freely. Index kKey
// stands for an empty pixel: Get returns it outside the picture, Outline looks for it and Paste
// skips it.
uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Entries are assigned in order and a later one wins: the ramps fill 16 to 207 first, then the
// darkest grey is replaced. Entries that nothing assigns would stay 0, the same colour as the key.
std::vector<uint32_t> MakePalette() {
  std::vector<uint32_t> p(256, 0);
  p[kKey] = Rgb(0, 0, 0);
  p[kInk] = Rgb(24, 20, 36);
  p[kWhite] = Rgb(255, 255, 255);
  p[kBlack] = Rgb(8, 8, 8);
  const uint32_t fixed[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 0),
                            Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(128, 128, 128),
                            Rgb(192, 192, 192), Rgb(64, 64, 64), Rgb(128, 0, 0),
                            Rgb(0, 128, 0)};
  // The eleven colours land on entries 4 to 14, just below kMask at 15; a twelfth would need
  // another place.
  for (int i = 0; i < 11; ++i) p[4 + i] = fixed[i];
  p[kMask] = Rgb(255, 0, 255);
  // Base colours of the twelve ramps.
  const int base[kRampCount][3] = {
      {128, 128, 140}, {214, 48, 49},  {240, 140, 40}, {250, 214, 60},
      {76, 176, 64},   {40, 160, 150}, {90, 170, 240}, {56, 80, 200},
      {140, 80, 200},  {240, 120, 170}, {150, 96, 56}, {248, 196, 150}};
  for (int r = 0; r < kRampCount; ++r) {
    for (int s = 0; s < 16; ++s) {
      double t;
      int c[3];
      for (int k = 0; k < 3; ++k) {
        // Shade 9 is the base colour itself. Darker shades scale it down and add a little light,
        // lighter ones move it towards white without reaching it. For a channel of 214, shade 0
        // gives 214 * 0.208 + 9 = 53, shade 9 gives 214 and shade 15 gives 243.
        if (s <= 9) {
          t = (s + 1) / 10.0;
          c[k] = static_cast<int>(base[r][k] * (0.12 + 0.88 * t) + 10 * (1 - t));
        } else {
          t = (s - 9) / 7.0;
          c[k] = static_cast<int>(base[r][k] + (255 - base[r][k]) * t * 0.85);
        }
      }
      p[Ramp(r, s)] = Rgb(c[0], c[1], c[2]);
    }
  }
  // Colour 16: black, still apart from the key at 16 bits per pixel (5 bits a channel).
  p[Ramp(kRampGrey, 0)] = Rgb(10, 10, 12);
  p[kFrame] = Rgb(236, 236, 248);
  p[kText] = Rgb(255, 255, 255);
  p[kPanel] = Rgb(28, 36, 96);
  p[kPanelDark] = Rgb(12, 16, 48);
  for (int i = 208; i < 240; ++i) {  // a grey scale for the interface
    // Runs from 0 to 248 in steps of 8. Blue is 8 higher, so entry 239 asks for 256 and relies on
    // Rgb clamping it to 255.
    const int v = (i - 208) * 8;
    p[i] = Rgb(v, v, v + 8);
  }
  for (int i = 244; i < 256; ++i) p[i] = Rgb(255, 255, 255);
  return p;
}

// 5 x 7 letters, one byte per row, bit 4 the left column.
struct Glyph {
  char c;
  uint8_t rows[7];
};
// The first row of 'A' is 14, binary 01110, so its three middle columns are set. Capitals serve
// for small letters too, except 'x', which has a lower shape of its own.
const Glyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'!', {4, 4, 4, 4, 4, 0, 4}},        {'?', {14, 17, 1, 2, 4, 0, 4}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
    {':', {0, 12, 12, 0, 12, 12, 0}},    {'/', {1, 1, 2, 4, 8, 16, 16}},
    {'+', {0, 4, 4, 31, 4, 4, 0}},       {'x', {0, 0, 17, 10, 4, 10, 17}},
    {'<', {2, 4, 8, 16, 8, 4, 2}},       {'>', {8, 4, 2, 1, 2, 4, 8}},
    {'(', {2, 4, 8, 8, 8, 4, 2}},        {')', {8, 4, 2, 2, 2, 4, 8}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},     {'=', {0, 0, 31, 0, 31, 0, 0}},
    {',', {0, 0, 0, 0, 12, 4, 8}},
};

// Folds small letters to capitals but leaves 'x' alone, so that it finds its own entry. Characters
// without an entry, the space among them, give nullptr, which Text takes as a blank cell.
const Glyph* FindGlyph(char c) {
  if (c >= 'a' && c <= 'w') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'y' || c == 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return &g;
  }
  return nullptr;
}

// Low byte first, as BMP fields require, whatever the byte order of the machine running this.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

const std::vector<uint32_t>& GamePalette() {
  static const std::vector<uint32_t> palette = MakePalette();
  return palette;
}

cCanvas::cCanvas(int width, int height, int fill)
    : width_(width), height_(height),
      pixels_(static_cast<size_t>(width) * height, static_cast<uint8_t>(fill)) {}

// Reading outside as kKey lets Outline scan a rectangle that reaches past the picture without a
// check of its own.
int cCanvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kKey;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void cCanvas::Set(int x, int y, int index) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(index);
}

// A width or height of zero or less draws nothing.
void cCanvas::Fill(int x, int y, int w, int h, int index) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Set(i, j, index);
  }
}

// The border lies inside the rectangle, one pixel thick, so the far sides are at x + w - 1 and y +
// h - 1.
void cCanvas::Frame(int x, int y, int w, int h, int index) {
  Fill(x, y, w, 1, index);
  Fill(x, y + h - 1, w, 1, index);
  Fill(x, y, 1, h, index);
  Fill(x + w - 1, y, 1, h, index);
}

// Bresenham's line in whole numbers, for any direction, with both ends drawn. dy is kept negative
// so that one error term serves both axes. From (0, 0) to (3, 1) it sets (0, 0), (1, 0), (2, 1)
// and (3, 1).
void cCanvas::Line(int x0, int y0, int x1, int y1, int index) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, index);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

// Treats the ellipse as a sphere seen from the front: nx and ny are the pixel centre's offsets
// scaled to -1..1, and nz follows from the unit length of the normal. The light vector is slightly
// shorter than 1, so the shade cannot pass hi. With shades 3 to 13 a pixel at the exact centre
// gets light 0.62 and shade 3 + 6 = 9.
void cCanvas::Ball(int x, int y, int w, int h, int r, int lo, int hi) {
  const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      const double nx = (i + 0.5 - cx) / rx, ny = (j + 0.5 - cy) / ry;
      const double d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      const double nz = std::sqrt(1.0 - d);
      // Light from the upper left and a little in front.
      double light = (-0.5 * nx - 0.6 * ny + 0.62 * nz);
      if (light < 0) light = 0;
      const int s = lo + static_cast<int>(std::lround(light * (hi - lo)));
      Set(i, j, Ramp(r, s));
    }
  }
}

// Marks key pixels that touch a solid one on any of four sides; diagonal contact does not count.
// Ink is not solid, so a second call does not thicken the line. Pixels beyond the rectangle are
// neither looked at nor marked, so a figure needs a free pixel between itself and the edge to get
// a line there.
void cCanvas::Outline(int x, int y, int w, int h) {
  std::vector<std::pair<int, int>> marks;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      if (Get(i, j) != kKey) continue;
      const bool inside = i >= x && j >= y;
      auto solid = [&](int a, int b) {
        return a >= x && b >= y && a < x + w && b < y + h && Get(a, b) != kKey &&
               Get(a, b) != kInk;
      };
      if (inside && (solid(i - 1, j) || solid(i + 1, j) || solid(i, j - 1) || solid(i, j + 1))) {
        marks.emplace_back(i, j);
      }
    }
  }
  for (auto& m : marks) Set(m.first, m.second, kInk);
}

void cCanvas::Text(int x, int y, const std::string& text, int index, int scale, int shadow) {
  // The whole shadow is drawn before any letter, so the shadow of one letter cannot cover the face
  // of the next. A negative shadow skips the first pass.
  for (int pass = shadow >= 0 ? 0 : 1; pass < 2; ++pass) {
    const int colour = pass == 0 ? shadow : index;
    const int off = pass == 0 ? scale : 0;
    int cx = x;
    for (char c : text) {
      if (const Glyph* g = FindGlyph(c)) {
        for (int row = 0; row < 7; ++row) {
          for (int col = 0; col < 5; ++col) {
            if (g->rows[row] & (16 >> col)) {
              Fill(cx + col * scale + off, y + row * scale + off, scale, scale, colour);
            }
          }
        }
      }
      // Five columns and one of space, also for characters without a glyph. The step is per byte,
      // which keeps it in line with TextWidth.
      cx += 6 * scale;
    }
  }
}

void cCanvas::Paste(const cCanvas& src, int x, int y, bool flip) {
  for (int j = 0; j < src.height_; ++j) {
    for (int i = 0; i < src.width_; ++i) {
      // Flipping reads the source from its right end: in a picture 16 wide, column 0 takes source
      // column 15.
      const int v = src.Get(flip ? src.width_ - 1 - i : i, j);
      if (v != kKey) Set(x + i, y + j, v);
    }
  }
}

bool cCanvas::SaveBmp(const std::string& path) const {
  // BMP rows are padded to a multiple of four bytes: a width of 30 gives a stride of 32.
  // pixelOffset counts the two headers and 256 palette entries of four bytes, so it must change
  // along with anything written before the pixels.
  const uint32_t stride = (static_cast<uint32_t>(width_) + 3) & ~3u;
  const uint32_t pixelOffset = 14 + 40 + 256 * 4;
  const uint32_t imageBytes = stride * static_cast<uint32_t>(height_);
  std::vector<uint8_t> b;
  b.reserve(pixelOffset + imageBytes);
  b.push_back('B');
  b.push_back('M');
  Put32(b, pixelOffset + imageBytes);
  Put32(b, 0);
  Put32(b, pixelOffset);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width_));
  // A positive height means the rows are stored bottom-up, which is why the pixel loop below
  // starts at the last row.
  Put32(b, static_cast<uint32_t>(height_));
  Put16(b, 1);
  Put16(b, 8);
  Put32(b, 0);  // no compression
  Put32(b, imageBytes);
  Put32(b, 2835);  // 72 dots per inch
  Put32(b, 2835);
  Put32(b, 256);
  Put32(b, 0);
  // Each entry is stored as blue, green, red and a zero byte.
  for (uint32_t c : GamePalette()) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
    b.push_back(static_cast<uint8_t>(c >> 16));
    b.push_back(0);
  }
  for (int y = height_ - 1; y >= 0; --y) {
    const uint8_t* row = &pixels_[static_cast<size_t>(y) * width_];
    b.insert(b.end(), row, row + width_);
    for (uint32_t pad = width_; pad < stride; ++pad) b.push_back(0);
  }
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), fp) == b.size();
  // fclose comes first so that the file is closed even after a short write. Buffered data may only
  // reach the disk here, so its result counts too.
  return std::fclose(fp) == 0 && ok;
}
