// The pictures: tiles, characters, items, shots, marks, menus, title and world map art.
#include "tools/gen/art.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "tools/gen/canvas.h"

namespace {

constexpr int kCell = 32;
constexpr double kPi = 3.14159265358979323846;

// ---- tiles ------------------------------------------------------------------------------

// A textured square of ramp r with a light top-left and dark bottom-right bevel.
void Bevel(cCanvas& c, int x, int y, int r, int mid, uint32_t seed) {
  cNoise noise(seed);
  for (int j = 0; j < kCell; ++j) {
    for (int i = 0; i < kCell; ++i) {
      int s = mid + (noise.Below(5) == 0 ? -1 : 0);
      if (i < 2 || j < 2) s = mid + 3;
      if (i > 29 || j > 29) s = mid - 3;
      c.Set(x + i, y + j, Ramp(r, s));
    }
  }
}

void GrassTop(cCanvas& c, int x, int y, uint32_t seed) {
  Bevel(c, x, y, kRampBrown, 6, seed);
  cNoise noise(seed * 7 + 1);
  for (int k = 0; k < 10; ++k) {  // stones in the earth
    const int px = x + 3 + noise.Below(24), py = y + 12 + noise.Below(16);
    c.Fill(px, py, 3, 2, Ramp(kRampBrown, 3));
    c.Set(px, py, Ramp(kRampBrown, 9));
  }
  for (int i = 0; i < kCell; ++i) {
    const int depth = 7 + ((i * 5 + static_cast<int>(seed)) % 4 == 0 ? 3 : 0) + (i % 3 == 0);
    for (int j = 0; j < depth; ++j) c.Set(x + i, y + j, Ramp(kRampGreen, j < 2 ? 12 : 9 - j / 3));
    c.Set(x + i, y + depth, Ramp(kRampGreen, 3));
  }
}

void Brick(cCanvas& c, int x, int y, int r) {
  c.Fill(x, y, kCell, kCell, Ramp(r, 3));  // mortar
  for (int row = 0; row < 4; ++row) {
    const int shift = row % 2 ? 8 : 0;
    for (int col = -1; col < 3; ++col) {
      const int bx = x + col * 16 + shift, by = y + row * 8;
      for (int j = 0; j < 7; ++j) {
        for (int i = 0; i < 15; ++i) {
          const int px = bx + i;
          if (px < x || px >= x + kCell) continue;
          int s = 8;
          if (j == 0 || i == 0) s = 11;
          if (j == 6 || i == 14) s = 5;
          c.Set(px, by + j, Ramp(r, s));
        }
      }
    }
  }
}

void Stone(cCanvas& c, int x, int y, uint32_t seed) {
  Bevel(c, x, y, kRampGrey, 8, seed);
  c.Line(x + 4, y + 10, x + 14, y + 14, Ramp(kRampGrey, 4));
  c.Line(x + 14, y + 14, x + 12, y + 26, Ramp(kRampGrey, 4));
  c.Line(x + 20, y + 6, x + 27, y + 18, Ramp(kRampGrey, 5));
}

void PrizeBox(cCanvas& c, int x, int y, bool used) {
  const int r = used ? kRampBrown : kRampYellow;
  Bevel(c, x, y, r, used ? 6 : 9, 5);
  c.Frame(x, y, kCell, kCell, kInk);
  for (int k : {4, 27}) {  // rivets
    c.Set(x + k, y + 4, Ramp(r, 14));
    c.Set(x + k, y + 27, Ramp(r, 14));
  }
  if (!used) c.Text(x + 11, y + 9, "?", Ramp(kRampOrange, 4), 2);
}

void Plank(cCanvas& c, int x, int y) {
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < kCell; ++i) {
      int s = (j < 2) ? 12 : (j > 9 ? 4 : 9 - ((i * 3 + j * 7) % 11 == 0));
      c.Set(x + i, y + j, Ramp(kRampBrown, s));
    }
  }
  for (int k : {3, 28}) c.Fill(x + k, y + 4, 2, 2, Ramp(kRampGrey, 12));
  c.Outline(x, y, kCell, 13);
}

void Ice(cCanvas& c, int x, int y) {
  Bevel(c, x, y, kRampSky, 11, 9);
  c.Line(x + 5, y + 24, x + 24, y + 5, Ramp(kRampSky, 15));
  c.Line(x + 9, y + 26, x + 26, y + 9, Ramp(kRampSky, 14));
}

void Spikes(cCanvas& c, int x, int y) {
  c.Fill(x, y + 26, kCell, 6, Ramp(kRampGrey, 5));
  for (int k = 0; k < 4; ++k) {
    const int bx = x + k * 8;
    for (int j = 0; j < 18; ++j) {
      const int half = (j * 4) / 18;
      for (int i = -half; i <= half; ++i) {
        c.Set(bx + 4 + i, y + 8 + j, Ramp(kRampGrey, i < 0 ? 13 : 7));
      }
    }
  }
  c.Outline(x, y, kCell, kCell);
}

void Liquid(cCanvas& c, int x, int y, int r, uint32_t seed) {
  cNoise noise(seed);
  for (int j = 0; j < kCell; ++j) {
    for (int i = 0; i < kCell; ++i) {
      const double wave = std::sin((i + j * 0.5) * 0.4) + std::sin(j * 0.7 - i * 0.2);
      int s = 7 + static_cast<int>(wave * 1.5) + (noise.Below(9) == 0);
      if (j < 3) s = 13;
      c.Set(x + i, y + j, Ramp(r, s));
    }
  }
}

void Cloud(cCanvas& c, int x, int y) {
  c.Ball(x, y + 6, 16, 16, kRampGrey, 11, 15);
  c.Ball(x + 10, y + 2, 16, 18, kRampGrey, 11, 15);
  c.Ball(x + 16, y + 7, 16, 14, kRampGrey, 11, 15);
  c.Outline(x, y, kCell, kCell);
}

void Ladder(cCanvas& c, int x, int y) {
  for (int side : {5, 24}) c.Fill(x + side, y, 3, kCell, Ramp(kRampBrown, 8));
  for (int k = 0; k < 4; ++k) c.Fill(x + 8, y + 4 + k * 8, 16, 3, Ramp(kRampBrown, 10));
  c.Outline(x, y, kCell, kCell);
}

void Pipe(cCanvas& c, int x, int y) {
  for (int i = 1; i < 31; ++i) {
    const int s = 4 + (i < 12 ? i : 24 - i) / 2;
    c.Fill(x + i, y, 1, kCell, Ramp(kRampGreen, s));
  }
  c.Fill(x, y, kCell, 3, Ramp(kRampGreen, 13));
  c.Outline(x, y, kCell, kCell);
}

void Crystal(cCanvas& c, int x, int y) {
  Bevel(c, x, y, kRampPurple, 5, 11);
  for (int k = 0; k < 3; ++k) {
    const int bx = x + 6 + k * 8, top = y + 6 + (k % 2) * 6;
    for (int j = top; j < y + 28; ++j) {
      c.Fill(bx, j, 3, 1, Ramp(kRampPink, 12 - (j - top) / 4));
    }
  }
}

void Metal(cCanvas& c, int x, int y) {
  Bevel(c, x, y, kRampGrey, 9, 13);
  c.Frame(x + 3, y + 3, 26, 26, Ramp(kRampGrey, 6));
  for (int k : {5, 26}) {
    c.Set(x + k, y + 5, Ramp(kRampGrey, 14));
    c.Set(x + k, y + 26, Ramp(kRampGrey, 14));
  }
}

void Bush(cCanvas& c, int x, int y) {
  c.Ball(x + 1, y + 12, 16, 18, kRampGreen, 2, 11);
  c.Ball(x + 9, y + 6, 16, 22, kRampGreen, 2, 12);
  c.Ball(x + 15, y + 12, 16, 18, kRampGreen, 2, 11);
  c.Outline(x, y, kCell, kCell);
}

void LanternPost(cCanvas& c, int x, int y) {
  c.Fill(x + 15, y + 12, 3, 20, Ramp(kRampGrey, 5));
  c.Fill(x + 10, y + 2, 12, 12, Ramp(kRampYellow, 12));
  c.Fill(x + 12, y + 4, 8, 8, Ramp(kRampYellow, 15));
  c.Frame(x + 10, y + 2, 12, 12, Ramp(kRampGrey, 4));
  c.Fill(x + 9, y, 14, 2, Ramp(kRampGrey, 6));
  c.Outline(x, y, kCell, kCell);
}

cCanvas BlockSheet() {
  cCanvas c(256, 480);
  auto at = [](int n, int* x, int* y) {
    *x = (n / 15) * kCell;
    *y = (n % 15) * kCell;
  };
  using Draw = std::function<void(int, int)>;
  const Draw tiles[] = {
      [&](int x, int y) { GrassTop(c, x, y, 1); },
      [&](int x, int y) { GrassTop(c, x, y, 2); },
      [&](int x, int y) { Bevel(c, x, y, kRampBrown, 6, 3); },
      [&](int x, int y) { Brick(c, x, y, kRampRed); },
      [&](int x, int y) { Stone(c, x, y, 4); },
      [&](int x, int y) { PrizeBox(c, x, y, false); },
      [&](int x, int y) { PrizeBox(c, x, y, true); },
      [&](int x, int y) { Plank(c, x, y); },
      [&](int x, int y) { Ice(c, x, y); },
      [&](int x, int y) { Spikes(c, x, y); },
      [&](int x, int y) { Liquid(c, x, y, kRampOrange, 5); },
      [&](int x, int y) { Liquid(c, x, y, kRampBlue, 6); },
      [&](int x, int y) { Cloud(c, x, y); },
      [&](int x, int y) { Ladder(c, x, y); },
      [&](int x, int y) { Pipe(c, x, y); },
      [&](int x, int y) { Crystal(c, x, y); },
      [&](int x, int y) { Metal(c, x, y); },
      [&](int x, int y) { Brick(c, x, y, kRampGrey); },
      [&](int x, int y) { Bush(c, x, y); },
      [&](int x, int y) { LanternPost(c, x, y); },
      [&](int x, int y) { Brick(c, x, y, kRampBlue); },
      [&](int x, int y) { Stone(c, x, y, 9); },
  };
  int n = 1;  // graphic 0 stands for an empty cell
  for (const Draw& d : tiles) {
    int x, y;
    at(n++, &x, &y);
    d(x, y);
  }
  return c;
}

// ---- characters -------------------------------------------------------------------------

// Two eyes looking left at (x, y) of the left eye.
void Eyes(cCanvas& c, int x, int y, int gap = 6) {
  for (int e : {0, gap}) {
    c.Fill(x + e, y, 3, 4, kWhite);
    c.Fill(x + e, y + 1, 2, 3, kInk);
  }
}

// The player: a hooded lantern-bearer. Frames: 0 stand, 1-3 walk, 4 jump, 5 fall, 6 hurt,
// 7 attack.
void Hero(cCanvas& c, int x, int y, int f) {
  const int bob = (f >= 1 && f <= 3) ? (f % 2) : 0;
  const int top = y + 3 + bob + (f == 4 ? -1 : 0);
  // legs
  int la = 0, lb = 0;
  if (f == 1) la = -3, lb = 3;
  if (f == 3) la = 3, lb = -3;
  if (f == 4) la = -2, lb = 2;
  c.Fill(x + 11 + la, y + 24, 4, 6, Ramp(kRampBlue, 4));
  c.Fill(x + 17 + lb, y + 24, 4, 6, Ramp(kRampBlue, 5));
  c.Fill(x + 10 + la, y + 29, 6, 2, Ramp(kRampBrown, 4));
  c.Fill(x + 16 + lb, y + 29, 6, 2, Ramp(kRampBrown, 5));
  // cloak body
  c.Ball(x + 9, top + 11, 14, 15, kRampRed, 3, 11);
  // head and hood
  c.Ball(x + 7, top, 18, 15, kRampRed, 4, 12);
  c.Ball(x + 8, top + 4, 12, 10, kRampSkin, 5, 13);
  if (f == 6) {
    c.Text(x + 10, top + 6, "x", kInk);
  } else {
    Eyes(c, x + 10, top + 7, 5);
  }
  // the lantern in the front hand
  const int lx = x + (f == 7 ? 1 : 4), ly = top + 14 + (f == 7 ? -4 : 0);
  c.Line(lx + 5, ly - 2, x + 11, top + 15, Ramp(kRampGrey, 6));
  c.Fill(lx + 1, ly, 8, 9, Ramp(kRampYellow, 13));
  c.Fill(lx + 3, ly + 2, 4, 5, Ramp(kRampYellow, 15));
  c.Fill(lx, ly - 1, 10, 2, Ramp(kRampGrey, 5));
  c.Outline(x, y, kCell, kCell);
}

// The player seen from the front (walking down the world map) or from behind (walking up),
// stepping with the feet apart on cel 1.
void HeroFacing(cCanvas& c, int f, bool front) {
  const int step = f ? 2 : 0;
  c.Fill(10, 24, 4, 6 - step, Ramp(kRampBlue, 4));
  c.Fill(18, 24, 4, 6 - (2 - step), Ramp(kRampBlue, 5));
  c.Fill(9, 29 - step, 6, 2, Ramp(kRampBrown, 4));
  c.Fill(17, 27 + step, 6, 2, Ramp(kRampBrown, 5));
  c.Ball(8, 13, 16, 14, kRampRed, 3, 11);  // cloak
  c.Ball(7, 2, 18, 15, kRampRed, 4, 12);   // hood
  if (front) {
    c.Ball(10, 6, 12, 10, kRampSkin, 5, 13);
    c.Fill(12, 9, 2, 3, kInk);
    c.Fill(18, 9, 2, 3, kInk);
  } else {
    c.Line(16, 4, 16, 14, Ramp(kRampRed, 3));  // the seam of the hood
  }
  // The lantern swings at the right hand.
  const int lx = 22, ly = 15 + f;
  c.Fill(lx + 1, ly, 7, 8, Ramp(kRampYellow, 13));
  c.Fill(lx + 3, ly + 2, 3, 4, Ramp(kRampYellow, 15));
  c.Fill(lx, ly - 1, 9, 2, Ramp(kRampGrey, 5));
  c.Outline(0, 0, kCell, kCell);
}

void Slime(cCanvas& c, int x, int y, int f) {
  const int squash = (f % 4 == 1) ? 3 : (f % 4 == 3 ? -2 : 0);
  const int h = 18 - squash, w = 24 + squash;
  c.Ball(x + 16 - w / 2, y + 31 - h, w, h, kRampGreen, 4, 14);
  c.Fill(x + 16 - w / 2 + 3, y + 29, w - 6, 2, Ramp(kRampGreen, 3));
  Eyes(c, x + 9, y + 31 - h + 5, 7);
  c.Outline(x, y, kCell, kCell);
}

void Bat(cCanvas& c, int x, int y, int f) {
  const bool up = f % 2 == 0;
  c.Ball(x + 10, y + 10, 12, 12, kRampPurple, 3, 11);
  for (int side : {-1, 1}) {
    const int root = x + 16 + side * 5;
    for (int k = 0; k < 10; ++k) {
      const int wx = root + side * k;
      const int wy = y + 14 + (up ? -k / 2 : k / 3);
      c.Fill(wx, wy - 2 + (k % 3 == 2), 1, 5 - k / 3, Ramp(kRampPurple, 5 + k / 3));
    }
  }
  c.Set(x + 13, y + 14, kWhite);
  c.Set(x + 17, y + 14, kWhite);
  c.Set(x + 13, y + 15, Ramp(kRampRed, 10));
  c.Set(x + 17, y + 15, Ramp(kRampRed, 10));
  c.Outline(x, y, kCell, kCell);
}

void Goblin(cCanvas& c, int x, int y, int f) {
  const int step = (f % 4 == 1) ? 2 : (f % 4 == 3 ? -2 : 0);
  c.Fill(x + 11 + step, y + 24, 4, 7, Ramp(kRampBrown, 4));
  c.Fill(x + 18 - step, y + 24, 4, 7, Ramp(kRampBrown, 5));
  c.Ball(x + 8, y + 13, 17, 14, kRampBrown, 4, 10);
  c.Ball(x + 7, y + 3, 18, 14, kRampTeal, 4, 12);
  c.Line(x + 5, y + 6, x + 9, y + 9, Ramp(kRampTeal, 8));  // ears
  c.Line(x + 27, y + 6, x + 23, y + 9, Ramp(kRampTeal, 8));
  Eyes(c, x + 10, y + 7, 6);
  c.Fill(x + 12, y + 13, 6, 1, kInk);
  c.Outline(x, y, kCell, kCell);
}

void Ghost(cCanvas& c, int x, int y, int f) {
  const int lift = (f % 4 == 1 || f % 4 == 2) ? 1 : 0;
  c.Ball(x + 6, y + 3 - lift, 20, 20, kRampGrey, 9, 15);
  c.Fill(x + 6, y + 13 - lift, 20, 10, Ramp(kRampGrey, 12));
  for (int k = 0; k < 5; ++k) {
    const int tail = ((k + f) % 2) ? 3 : 1;
    c.Fill(x + 6 + k * 4, y + 23 - lift, 4, tail, Ramp(kRampGrey, 11));
  }
  c.Fill(x + 10, y + 10 - lift, 3, 5, kInk);
  c.Fill(x + 17, y + 10 - lift, 3, 5, kInk);
  c.Outline(x, y, kCell, kCell);
}

void Shell(cCanvas& c, int x, int y, int f) {
  const int step = f % 2;
  c.Ball(x + 5, y + 10, 22, 18, kRampOrange, 3, 12);
  for (int k = 0; k < 4; ++k) c.Line(x + 8 + k * 5, y + 12, x + 7 + k * 5, y + 7, kInk);
  c.Ball(x + 2, y + 18, 9, 9, kRampSkin, 4, 12);
  c.Fill(x + 8 + step, y + 27, 5, 4, Ramp(kRampSkin, 5));
  c.Fill(x + 19 - step, y + 27, 5, 4, Ramp(kRampSkin, 5));
  c.Set(x + 4, y + 21, kInk);
  c.Outline(x, y, kCell, kCell);
}

// A knight in armour with a spear, stepping.
void Knight(cCanvas& c, int x, int y, int f) {
  const int step = (f % 4 == 1) ? 2 : (f % 4 == 3 ? -2 : 0);
  c.Fill(x + 11 + step, y + 23, 4, 8, Ramp(kRampGrey, 6));
  c.Fill(x + 18 - step, y + 23, 4, 8, Ramp(kRampGrey, 7));
  c.Ball(x + 8, y + 12, 17, 14, kRampGrey, 6, 14);
  c.Ball(x + 9, y + 1, 15, 15, kRampGrey, 7, 15);
  c.Fill(x + 11, y + 7, 10, 2, kInk);  // visor slit
  c.Fill(x + 13, y + 7, 2, 2, Ramp(kRampRed, 12));
  c.Fill(x + 15, y, 3, 3, Ramp(kRampRed, 9));  // plume
  c.Line(x + 2, y + 4 + step / 2, x + 2, y + 30, Ramp(kRampBrown, 8));
  c.Fill(x + 1, y + 1 + step / 2, 3, 4, Ramp(kRampGrey, 14));
  c.Ball(x + 20, y + 13, 9, 12, kRampBlue, 5, 12);  // shield
  c.Outline(x, y, kCell, kCell);
}

// A small bird beating its wings.
void Bird(cCanvas& c, int x, int y, int f) {
  const bool up = f % 2 == 0;
  c.Ball(x + 8, y + 12, 18, 12, kRampSky, 5, 14);
  c.Ball(x + 5, y + 9, 10, 10, kRampSky, 6, 14);
  c.Fill(x + 2, y + 13, 4, 2, Ramp(kRampOrange, 11));  // beak
  c.Fill(x + 8, y + 12, 2, 2, kInk);
  for (int k = 0; k < 8; ++k) {
    const int wy = up ? y + 12 - k : y + 16 + k / 2;
    c.Fill(x + 14 + k, wy, 2, 3, Ramp(kRampSky, 9 + k / 3));
  }
  c.Fill(x + 25, y + 16, 5, 3, Ramp(kRampBlue, 8));  // tail
  c.Outline(x, y, kCell, kCell);
}

// A fish that leaps out of water, tail flicking.
void Fish(cCanvas& c, int x, int y, int f) {
  const int flick = (f % 2) ? 2 : -2;
  c.Ball(x + 4, y + 9, 20, 14, kRampOrange, 4, 14);
  for (int j = 0; j < 10; ++j) c.Fill(x + 23, y + 11 + j + (j < 5 ? flick / 2 : 0), 6 - std::abs(5 - j), 1, Ramp(kRampOrange, 8));
  c.Fill(x + 12, y + 6, 6, 4, Ramp(kRampRed, 9));  // fin
  Eyes(c, x + 7, y + 12, 0);
  c.Fill(x + 4, y + 18, 4, 1, kInk);
  c.Outline(x, y, kCell, kCell);
}

// A flame spirit, flickering.
void Flame(cCanvas& c, int x, int y, int f) {
  const int sway = (f % 4 == 1) ? 1 : (f % 4 == 3 ? -1 : 0);
  for (int j = 0; j < 26; ++j) {
    const int half = j < 10 ? j * 3 / 4 : 9 - (j - 10) / 4;
    const int cx = x + 16 + (j < 12 ? sway * (12 - j) / 4 : 0);
    for (int i = -half; i <= half; ++i) {
      const int inner = std::abs(i) * 3 < half;
      c.Set(cx + i, y + 4 + j, inner ? Ramp(kRampYellow, 14 - j / 6) : Ramp(kRampOrange, 8 + j / 5));
    }
  }
  Eyes(c, x + 12, y + 17, 6);
  c.Outline(x, y, kCell, kCell);
}

// A spider on eight legs.
void Spider(cCanvas& c, int x, int y, int f) {
  const int lift = f % 2;
  for (int k = 0; k < 4; ++k) {
    const int up = (k + f) % 2 ? 2 : 0;
    c.Line(x + 12 - k, y + 20, x + 3 - k * 1, y + 27 - up + k % 2, kInk);
    c.Line(x + 20 + k, y + 20, x + 29 + k * 0, y + 27 - (2 - up) + k % 2, kInk);
  }
  c.Ball(x + 8, y + 12 - lift, 16, 13, kRampPurple, 2, 9);
  c.Ball(x + 12, y + 7 - lift, 9, 8, kRampPurple, 3, 10);
  c.Set(x + 14, y + 10 - lift, Ramp(kRampRed, 13));
  c.Set(x + 18, y + 10 - lift, Ramp(kRampRed, 13));
  c.Outline(x, y, kCell, kCell);
}

// A biting plant in a pot, opening and closing.
void Plant(cCanvas& c, int x, int y, int f) {
  const int open = (f % 4 == 1 || f % 4 == 2) ? 3 : 0;
  c.Fill(x + 15, y + 16, 3, 10, Ramp(kRampGreen, 6));
  c.Fill(x + 10, y + 25, 13, 6, Ramp(kRampBrown, 7));
  c.Fill(x + 9, y + 24, 15, 2, Ramp(kRampBrown, 10));
  c.Ball(x + 6, y + 2 - open, 20, 9, kRampRed, 4, 13);
  c.Ball(x + 6, y + 9 + open, 20, 9, kRampRed, 3, 11);
  for (int k = 0; k < 4; ++k) {
    c.Set(x + 10 + k * 4, y + 10 - open, kWhite);
    c.Set(x + 10 + k * 4, y + 9 + open, kWhite);
  }
  c.Fill(x + 9, y + 4 - open, 2, 2, Ramp(kRampGrey, 14));
  c.Outline(x, y, kCell, kCell);
}

// A character sheet: one character a row from row 1, 20 cels facing left (the game mirrors
// them): cels 0 to 7 are the stand, walk, jump, fall, hurt and attack poses, the rest
// repeat the walk. Sheet 1 holds the player and five enemies, sheet 2 six more enemies; sheets 3 to 8
// are those two in other colours.
cCanvas CharacterSheet(int sheet) {
  cCanvas c(640, 480);
  using Draw = void (*)(cCanvas&, int, int, int);
  const Draw first[] = {Hero, Slime, Bat, Goblin, Ghost, Shell};
  const Draw second[] = {Knight, Bird, Fish, Flame, Spider, Plant};
  const Draw* rows = sheet % 2 ? first : second;
  for (int r = 0; r < 6; ++r) {
    // Row 0 stays empty: on sheet 1 it is graphic 0, an empty cell.
    for (int cel = 0; cel < 20; ++cel) rows[r](c, cel * kCell, (r + 1) * kCell, cel < 8 ? cel : cel % 4);
  }
  if (sheet <= 2) return c;
  // Other colours: every ramp shifts by a step that differs from sheet to sheet; grey,
  // skin and the outline keep theirs so that faces and metal still read.
  const int shift = sheet - 2;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const int v = c.Get(x, y);
      if (v < 16 || v >= 16 + 16 * kRampCount) continue;
      const int r = (v - 16) / 16, s = (v - 16) % 16;
      if (r == kRampGrey || r == kRampSkin) continue;
      int to = r;
      for (int k = 0; k < shift; ++k) {
        do to = (to + 1) % kRampCount;
        while (to == kRampGrey || to == kRampSkin);
      }
      c.Set(x, y, Ramp(to, s));
    }
  }
  return c;
}

// A dedicated character bitmap: one character in a row of 16 cels of 32 x 32, facing left
// (the game mirrors each cel), posed as on the character sheets.
cCanvas KnightStrip() {
  cCanvas c(512, kCell);
  for (int cel = 0; cel < 16; ++cel) Knight(c, cel * kCell, 0, cel < 8 ? cel : cel % 4);
  return c;
}

// ---- items, shots, marks ----------------------------------------------------------------

void Coin(cCanvas& c, int x, int y, int f) {
  const int w = f ? 10 : 18;
  c.Ball(x + 16 - w / 2, y + 7, w, 18, kRampYellow, 5, 14);
  c.Fill(x + 15, y + 11, 2, 10, Ramp(kRampYellow, f ? 14 : 6));
  c.Outline(x, y, kCell, kCell);
}

void Heart(cCanvas& c, int x, int y, int f) {
  const int d = f ? 1 : 0;
  c.Ball(x + 6 - d, y + 8 - d, 11 + d, 11 + d, kRampRed, 5, 14);
  c.Ball(x + 15, y + 8 - d, 11 + d, 11 + d, kRampRed, 5, 13);
  for (int j = 0; j < 10; ++j) c.Fill(x + 7 + j - d, y + 15 + j, 18 - 2 * j + 2 * d, 1, Ramp(kRampRed, 7 - j / 3));
  c.Outline(x, y, kCell, kCell);
}

void Gem(cCanvas& c, int x, int y, int f, int r) {
  for (int j = 0; j < 18; ++j) {
    const int half = j < 6 ? 5 + j : 11 - (j - 6);
    for (int i = -half; i <= half; ++i) {
      int s = j < 6 ? 13 : (i < 0 ? 10 : 6);
      if (j == 5 || (j > 5 && i == 0)) s -= 2;
      c.Set(x + 16 + i, y + 7 + j, Ramp(r, s));
    }
  }
  if (f) {
    c.Set(x + 23, y + 6, kWhite);
    c.Line(x + 21, y + 6, x + 25, y + 6, kWhite);
    c.Line(x + 23, y + 4, x + 23, y + 8, kWhite);
  }
  c.Outline(x, y, kCell, kCell);
}

void Key(cCanvas& c, int x, int y, int f) {
  const int dy = f ? -1 : 0;
  c.Ball(x + 5, y + 10 + dy, 12, 12, kRampYellow, 6, 14);
  c.Fill(x + 9, y + 14 + dy, 4, 4, kKey);
  c.Fill(x + 16, y + 14 + dy, 12, 4, Ramp(kRampYellow, 10));
  c.Fill(x + 22, y + 18 + dy, 3, 4, Ramp(kRampYellow, 8));
  c.Fill(x + 26, y + 18 + dy, 2, 3, Ramp(kRampYellow, 8));
  c.Outline(x, y, kCell, kCell);
}

void Potion(cCanvas& c, int x, int y, int f) {
  c.Ball(x + 7, y + 11, 18, 18, kRampPink, 4, 13);
  c.Fill(x + 13, y + 5, 6, 7, Ramp(kRampSky, 13));
  c.Fill(x + 12, y + 3, 8, 3, Ramp(kRampBrown, 8));
  c.Set(x + 11, y + 15 - f, kWhite);
  c.Set(x + 12, y + 14 - f, kWhite);
  c.Outline(x, y, kCell, kCell);
}

void Star(cCanvas& c, int x, int y, int f, int r) {
  const double cx = x + 16, cy = y + 16;
  for (int j = 0; j < kCell; ++j) {
    for (int i = 0; i < kCell; ++i) {
      const double dx = x + i + 0.5 - cx, dy = y + j + 0.5 - cy;
      const double a = std::atan2(dy, dx) + (f ? 0.3 : 0) + kPi / 2;
      const double radius = 7 + 6 * std::pow(std::fabs(std::cos(a * 2.5)), 3);
      if (std::hypot(dx, dy) < radius) c.Set(x + i, y + j, Ramp(r, dx + dy < 0 ? 14 : 10));
    }
  }
  c.Outline(x, y, kCell, kCell);
}

void Lantern(cCanvas& c, int x, int y, int f) {
  c.Fill(x + 9, y + 8, 14, 18, Ramp(kRampYellow, f ? 15 : 13));
  c.Fill(x + 12, y + 11, 8, 12, Ramp(kRampOrange, f ? 13 : 11));
  c.Frame(x + 9, y + 8, 14, 18, Ramp(kRampGrey, 4));
  c.Fill(x + 8, y + 5, 16, 3, Ramp(kRampGrey, 6));
  c.Line(x + 12, y + 5, x + 16, y + 1, Ramp(kRampGrey, 7));
  c.Line(x + 20, y + 5, x + 16, y + 1, Ramp(kRampGrey, 7));
  c.Outline(x, y, kCell, kCell);
}

void Mushroom(cCanvas& c, int x, int y, int f) {
  c.Fill(x + 11, y + 17, 10, 11 - f, Ramp(kRampSkin, 12));
  c.Ball(x + 4, y + 5 + f, 24, 16, kRampGreen, 4, 13);
  for (int k : {9, 19}) c.Ball(x + k, y + 8 + f, 5, 5, kRampGrey, 14, 15);
  Eyes(c, x + 12, y + 20, 5);
  c.Outline(x, y, kCell, kCell);
}

void Bomb(cCanvas& c, int x, int y, int f) {
  c.Ball(x + 6, y + 9, 21, 21, kRampGrey, 1, 8);
  c.Fill(x + 14, y + 6, 5, 4, Ramp(kRampGrey, 9));
  c.Line(x + 16, y + 6, x + 21, y + 2, Ramp(kRampBrown, 9));
  c.Set(x + 22, y + 1, Ramp(kRampYellow, f ? 15 : 12));
  c.Set(x + 21 + f, y + 0, Ramp(kRampOrange, 12));
  c.Outline(x, y, kCell, kCell);
}

// Items: 15 to a column pair, each two 32 x 32 cels side by side; 8 column pairs.
cCanvas ItemSheet() {
  cCanvas c(512, 480);
  using Draw = std::function<void(int, int, int)>;
  const Draw items[] = {
      [&](int x, int y, int f) { Coin(c, x, y, f); },
      [&](int x, int y, int f) { Heart(c, x, y, f); },
      [&](int x, int y, int f) { Gem(c, x, y, f, kRampSky); },
      [&](int x, int y, int f) { Gem(c, x, y, f, kRampRed); },
      [&](int x, int y, int f) { Key(c, x, y, f); },
      [&](int x, int y, int f) { Potion(c, x, y, f); },
      [&](int x, int y, int f) { Star(c, x, y, f, kRampYellow); },
      [&](int x, int y, int f) { Lantern(c, x, y, f); },
      [&](int x, int y, int f) { Mushroom(c, x, y, f); },
      [&](int x, int y, int f) { Bomb(c, x, y, f); },
      [&](int x, int y, int f) { Gem(c, x, y, f, kRampGreen); },
      [&](int x, int y, int f) { Star(c, x, y, f, kRampPink); },
  };
  int n = 1;  // graphic 0 stands for an empty cell
  for (const Draw& d : items) {
    for (int f = 0; f < 2; ++f) d((n / 15) * 64 + f * kCell, (n % 15) * kCell, f);
    ++n;
  }
  return c;
}

// The item sheet at half size: item n's two cels as 16 x 16 pictures from (n / 15 x 32,
// n % 15 x 16).
cCanvas MiniItemSheet(const cCanvas& items) {
  cCanvas c(256, 240);
  for (int n = 0; n < 240; ++n) {  // n counts cels: item n / 2, cel n % 2
    const int item = n / 2, cel = n % 2;
    const int sx = (item / 15) * 64 + cel * kCell, sy = (item % 15) * kCell;
    const int dx = (item / 15) * 32 + cel * 16, dy = (item % 15) * 16;
    for (int j = 0; j < 16; ++j) {
      for (int i = 0; i < 16; ++i) {
        // Keep a pixel when any of its four sources is drawn, preferring the lit one.
        int best = kKey;
        for (int k = 0; k < 4; ++k) {
          const int v = items.Get(sx + 2 * i + (k & 1), sy + 2 * j + (k >> 1));
          if (v != kKey && (best == kKey || best == kInk)) best = v;
        }
        c.Set(dx + i, dy + j, best);
      }
    }
  }
  return c;
}

// Shots: 16 x 16 cels, graphic g at row g % 30, columns (g / 30) * 2 and one more; four
// column pairs hold the graphics 1 to 119 (0 is an empty cell).
cCanvas ShotSheet() {
  cCanvas c(128, 480);
  auto cel = [&](int g, int f, int* x, int* y) {
    *x = (f + (g / 30) * 2) * 16;
    *y = (g % 30) * 16;
  };
  for (int f = 0; f < 2; ++f) {
    int x, y;
    cel(1, f, &x, &y);  // fireball with a tail to the right
    c.Ball(x + 2, y + 4, 9, 9, kRampOrange, 8, 15);
    c.Fill(x + 10, y + 6 + f, 4, 3, Ramp(kRampRed, 9));
    c.Outline(x, y, 16, 16);
    cel(2, f, &x, &y);  // energy orb
    c.Ball(x + 3 - f, y + 3 - f, 10 + 2 * f, 10 + 2 * f, kRampSky, 8, 15);
    c.Outline(x, y, 16, 16);
    cel(3, f, &x, &y);  // arrow
    c.Fill(x + 3, y + 7, 11, 2, Ramp(kRampBrown, 9));
    c.Line(x + 1, y + 8, x + 4, y + 5, Ramp(kRampGrey, 12));
    c.Line(x + 1, y + 8, x + 4, y + 11, Ramp(kRampGrey, 12));
    c.Fill(x + 12, y + 5 + f, 3, 2, kWhite);
    c.Fill(x + 12, y + 9 - f, 3, 2, kWhite);
    cel(4, f, &x, &y);  // bubble
    c.Ball(x + 2, y + 2, 12, 12, kRampSky, 10, 15);
    c.Fill(x + 5, y + 5, 6, 6, kKey);
    c.Set(x + 5, y + 4 + f, kWhite);
    c.Outline(x, y, 16, 16);
    cel(5, f, &x, &y);  // rock
    c.Ball(x + 3, y + 3, 10, 9 + f, kRampBrown, 3, 11);
    c.Outline(x, y, 16, 16);
    cel(6, f, &x, &y);  // spark
    c.Line(x + 8, y + 2, x + 8, y + 13, Ramp(kRampYellow, 15));
    c.Line(x + 2, y + 8, x + 13, y + 8, Ramp(kRampYellow, 15));
    if (f) {
      c.Line(x + 4, y + 4, x + 11, y + 11, Ramp(kRampYellow, 12));
      c.Line(x + 11, y + 4, x + 4, y + 11, Ramp(kRampYellow, 12));
    }
  }
  return c;
}

// Marks: 15 to a column; arrows, signs and the digits 0 to 9.
cCanvas MarkSheet() {
  cCanvas c(256, 480);
  auto tag = [&](int m, int r, const char* text) {
    const int x = (m / 15) * kCell, y = (m % 15) * kCell;
    c.Ball(x + 4, y + 4, 24, 24, r, 5, 13);
    c.Text(x + 16 - cCanvas::TextWidth(text, 2) / 2, y + 9, text, kWhite, 2, kInk);
    c.Outline(x, y, kCell, kCell);
  };
  const char* signs[] = {"<", ">", "!", "?", "+", "-", "x", "/"};
  for (int m = 0; m < 8; ++m) tag(m, m < 2 ? kRampBlue : (m < 4 ? kRampRed : kRampGreen), signs[m]);
  for (int d = 0; d < 10; ++d) tag(15 + d, kRampPurple, std::string(1, char('0' + d)).c_str());
  return c;
}

// ---- swords ------------------------------------------------------------------------------

// A sword held at the right edge of a 32 x 32 cel, its blade towards the left, raised by
// `up` degrees (negative: lowered).
void Blade(cCanvas& c, double up) {
  const double a = up * kPi / 180;
  const double dx = -std::cos(a), dy = -std::sin(a);  // from the hilt to the tip
  const double hx = 26.5, hy = 16.5;
  auto dot = [&](double t, double across, int index) {
    c.Set(static_cast<int>(std::floor(hx + dx * t - dy * across)),
          static_cast<int>(std::floor(hy + dy * t + dx * across)), index);
  };
  for (double t = -5; t < 0; t += 0.5) {
    for (double w = -1; w <= 1; w += 0.5) dot(t, w, Ramp(kRampBrown, 6));  // grip
  }
  for (double w = -4; w <= 4; w += 0.5) {
    for (double t = 0; t < 2; t += 0.5) dot(t, w, Ramp(kRampYellow, 11));  // guard
  }
  for (double t = 2; t < 21; t += 0.5) {
    for (double w = -1.5; w <= 1.5; w += 0.5) dot(t, w, Ramp(kRampGrey, w < 0 ? 15 : 12));
  }
  c.Outline(0, 0, kCell, kCell);
}

// The sword's three positions of a swing from above (cel 0) through level (1) to below (2),
// side by side; mirrored cel by cel for a character facing right.
cCanvas SwordPicture(bool right) {
  cCanvas c(SwordArt().cels * kCell, kCell);
  const double angles[] = {40, 0, -40};
  for (int k = 0; k < SwordArt().cels; ++k) {
    cCanvas cel(kCell, kCell);
    Blade(cel, angles[k]);
    c.Paste(cel, k * kCell, 0, right);
  }
  return c;
}

// ---- effects: strips of 32 x 32 cels ------------------------------------------------------

// A burst: a hot core that swells into a ring of flame and breaks up into smoke.
cCanvas ExplosionStrip() {
  cCanvas c(6 * kCell, kCell);
  cNoise noise(77);
  for (int f = 0; f < 6; ++f) {
    const int x = f * kCell, r = 4 + f * 2 + (f > 2 ? 2 : 0);
    if (f < 4) {
      c.Ball(x + 16 - r, 16 - r, 2 * r, 2 * r, kRampOrange, 6 + f, 15);
      const int core = std::max(0, r - 3 - 2 * f);
      if (core > 0) c.Ball(x + 16 - core, 16 - core, 2 * core, 2 * core, kRampYellow, 13, 15);
      if (f >= 2) {  // the ring opens from the middle
        const int hole = r - 4;
        for (int j = -hole; j < hole; ++j) {
          for (int i = -hole; i < hole; ++i) {
            if (i * i + j * j < hole * hole - 2) c.Set(x + 16 + i, 16 + j, kKey);
          }
        }
      }
    }
    // Puffs of smoke drift out in the later cels.
    for (int k = 0; k < 6 && f >= 3; ++k) {
      const double a = k * 1.047 + f * 0.2;
      const int px = x + 16 + static_cast<int>(std::cos(a) * (4 + f * 2)) - 3;
      const int py = 16 + static_cast<int>(std::sin(a) * (4 + f * 2)) - 3 - (f - 3);
      const int size = 8 - f + noise.Below(2);
      if (size > 1) c.Ball(px, py, size, size, kRampGrey, 6, 12);
    }
    c.Outline(x, 0, kCell, kCell);
  }
  return c;
}

// A twinkle: four points that grow, shine and shrink.
cCanvas SparkleStrip() {
  cCanvas c(4 * kCell, kCell);
  const int sizes[4] = {4, 9, 13, 7};
  for (int f = 0; f < 4; ++f) {
    const int x = f * kCell + 16, s = sizes[f];
    c.Line(x - s, 16, x + s, 16, Ramp(kRampYellow, 13));
    c.Line(x, 16 - s, x, 16 + s, Ramp(kRampYellow, 13));
    c.Line(x - s / 2, 16 - s / 2, x + s / 2, 16 + s / 2, Ramp(kRampYellow, 10));
    c.Line(x + s / 2, 16 - s / 2, x - s / 2, 16 + s / 2, Ramp(kRampYellow, 10));
    c.Ball(x - 2, 14, 4, 4, kRampYellow, 14, 15);
  }
  return c;
}

// A puff of dust that rises and thins out.
cCanvas SmokeStrip() {
  cCanvas c(4 * kCell, kCell);
  for (int f = 0; f < 4; ++f) {
    const int x = f * kCell, lift = f * 3, size = 10 + f * 2;
    for (int k = 0; k < 3; ++k) {
      const int bx = x + 4 + k * 8 - f, by = 26 - lift - size / 2 - (k == 1 ? 4 : 0);
      c.Ball(bx, by, size - f, size - f, kRampGrey, 9 + f, 14);
    }
    if (f == 3) {  // thinned: every other pixel gone
      for (int j = 0; j < kCell; ++j) {
        for (int i = (j % 2); i < kCell; i += 2) c.Set(x + i, j, kKey);
      }
    }
    c.Outline(x, 0, kCell, kCell);
  }
  return c;
}

// ---- interface pictures -----------------------------------------------------------------

void Panel(cCanvas& c, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j) c.Fill(x, y + j, w, 1, Ramp(kRampBlue, 2 + (j * 3) / (h > 0 ? h : 1)));
  c.Frame(x, y, w, h, kFrame);
  c.Frame(x + 1, y + 1, w - 2, h - 2, Ramp(kRampBlue, 8));
}

// The window picture: text windows show its top-left corner at their own size (up to the
// whole screen) and draw their frame outside it, so it is an even, finely woven fill.
cCanvas WindowPicture() {
  cCanvas c(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int weave = ((x + y) % 4 == 0) + ((x - y + 4096) % 8 == 0);
      c.Set(x, y, Ramp(kRampBlue, 2 + weave));
    }
  }
  return c;
}

// The status window strip across the top of the play screen; its items sit at y 3.
cCanvas StatusWindowPicture() {
  cCanvas c(640, 20);
  for (int y = 0; y < 20; ++y) c.Fill(0, y, 640, 1, Ramp(kRampBlue, 4 - y / 5));
  c.Fill(0, 0, 640, 1, Ramp(kRampBlue, 9));
  c.Fill(0, 19, 640, 1, kInk);
  return c;
}

cCanvas TitlePicture() {
  cCanvas c(640, 480);
  for (int y = 0; y < 480; ++y) c.Fill(0, y, 640, 1, Ramp(kRampBlue, 1 + y / 60));
  cNoise noise(42);
  for (int k = 0; k < 120; ++k) {
    const int x = noise.Below(640), y = noise.Below(260);
    c.Set(x, y, k % 7 == 0 ? Ramp(kRampYellow, 14) : kWhite);
  }
  c.Ball(562, 10, 64, 64, kRampYellow, 11, 15);  // the moon, right of the name
  auto nearHill = [](int x) {
    return 390 + static_cast<int>(20 * std::sin(x * 0.02 + 1) + 6 * std::sin(x * 0.09));
  };
  for (int x = 0; x < 640; ++x) {  // two rows of hills
    const int far = 330 + static_cast<int>(30 * std::sin(x * 0.012) + 12 * std::sin(x * 0.05));
    c.Fill(x, far, 1, 480 - far, Ramp(kRampTeal, 3));
    const int near = nearHill(x);
    c.Fill(x, near, 1, 480 - near, Ramp(kRampGreen, 3));
  }
  // The name and its line below stand above y 160, where the title menu and the save-slot
  // list begin.
  const std::string name = "MARROWLANTERN";
  const int scale = 6;
  const int tx = 320 - cCanvas::TextWidth(name, scale) / 2;
  c.Text(tx + 3, 43, name, Ramp(kRampOrange, 3), scale, -1);
  c.Text(tx, 40, name, Ramp(kRampYellow, 13), scale, -1);
  const std::string sub = "A LANTERN IN THE DARK";
  c.Text(320 - cCanvas::TextWidth(sub, 2) / 2, 104, sub, kWhite, 2, kInk);
  // The hero with the lantern, three times its size, standing on the near hill right of
  // the area the game's title menu and save-slot list take (from x 160 to 480 and from y 160
  // down), facing them.
  cCanvas hero(kCell, kCell);
  Hero(hero, 0, 0, 0);
  int feet = 0;  // the hero's lowest drawn row
  for (int j = 0; j < kCell; ++j) {
    for (int i = 0; i < kCell; ++i) {
      if (hero.Get(i, j) != kKey) feet = j;
    }
  }
  const int heroX = 504, heroY = nearHill(heroX + kCell * 3 / 2) + 4 - 3 * (feet + 1);
  for (int j = 0; j < kCell * 3; ++j) {
    for (int i = 0; i < kCell * 3; ++i) {
      const int v = hero.Get(kCell - 1 - i / 3, j / 3);
      if (v != kKey) c.Set(heroX + i, heroY + j, v);
    }
  }
  return c;
}

cCanvas GameModePicture() {
  const char* commands[] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY", "REPLAY", "OPTION",
                            "EXIT"};
  cCanvas c(192, 224);
  for (int i = 0; i < 7; ++i) {
    c.Text(8, 32 * i + 9, commands[i], Ramp(kRampYellow, 13), 2, kInk);
  }
  return c;
}

cCanvas AccessoryPicture() {
  cCanvas c(128, 224);
  // (0, 0): a hand pointing right, 32 x 32.
  c.Fill(2, 11, 5, 12, Ramp(kRampRed, 8));  // cuff
  c.Ball(6, 9, 16, 15, kRampSkin, 6, 14);
  c.Fill(18, 11, 11, 4, Ramp(kRampSkin, 13));  // finger
  c.Fill(18, 14, 11, 1, Ramp(kRampSkin, 7));
  for (int k = 0; k < 3; ++k) c.Fill(12, 15 + 3 * k, 8, 1, Ramp(kRampSkin, 7));
  c.Outline(0, 0, 32, 32);
  // (64, 0): a 16 x 16 arrow.
  for (int j = 0; j < 12; ++j) c.Fill(66, 2 + j, 12 - std::abs(6 - j) * 2, 1, Ramp(kRampYellow, 13));
  c.Outline(64, 0, 16, 16);
  // (96, 0): the cleared mark, 32 x 32.
  c.Ball(100, 4, 24, 24, kRampYellow, 6, 14);
  for (int t = 0; t < 3; ++t) {  // a tick
    c.Line(105, 15 + t, 110, 20 + t, Ramp(kRampRed, 6));
    c.Line(110, 20 + t, 119, 10 + t, Ramp(kRampRed, 6));
  }
  c.Outline(96, 0, 32, 32);
  // (64, 16) thumb and (80, 16) track of a scroll bar.
  Panel(c, 64, 16, 16, 16);
  c.Fill(80, 16, 16, 16, Ramp(kRampBlue, 2));
  c.Fill(86, 16, 4, 16, Ramp(kRampBlue, 5));
  // The world map marker: down (0, 64), up (64, 64), left (64, 96), right (0, 96), two cels.
  for (int cel = 0; cel < 2; ++cel) {
    cCanvas side(kCell, kCell), front(kCell, kCell), back(kCell, kCell);
    Hero(side, 0, 0, cel ? 2 : 0);
    HeroFacing(front, cel, true);
    HeroFacing(back, cel, false);
    c.Paste(front, 0 + cel * kCell, 64);
    c.Paste(back, 64 + cel * kCell, 64);
    c.Paste(side, 64 + cel * kCell, 96);
    c.Paste(side, 0 + cel * kCell, 96, true);
  }
  // (80, 0): the 16 x 16 marker of a chosen row, a small diamond.
  for (int j = 0; j < 12; ++j) {
    const int half = j < 6 ? j : 11 - j;
    for (int i = -half; i <= half; ++i) c.Set(88 + i, 2 + j, Ramp(kRampSky, i < 0 ? 14 : 10));
  }
  c.Outline(80, 0, 16, 16);
  // Status symbols, 16 x 16 from (0, 32): world score, score, HP, SP, lives.
  c.Ball(1, 34, 12, 12, kRampYellow, 5, 14);  // world score: two stacked coins
  c.Ball(4, 36, 11, 11, kRampYellow, 6, 15);
  c.Fill(9, 39, 1, 5, Ramp(kRampYellow, 5));
  c.Outline(0, 32, 16, 16);
  c.Ball(19, 33, 10, 14, kRampYellow, 5, 14);  // score: a coin
  c.Fill(23, 37, 2, 6, Ramp(kRampYellow, 5));
  c.Outline(16, 32, 16, 16);
  c.Ball(33, 35, 7, 7, kRampRed, 6, 14);  // HP: a heart
  c.Ball(39, 35, 7, 7, kRampRed, 6, 13);
  for (int j = 0; j < 6; ++j) c.Fill(34 + j, 40 + j, 12 - 2 * j, 1, Ramp(kRampRed, 8 - j / 2));
  c.Outline(32, 32, 16, 16);
  for (int j = 0; j < 13; ++j) {  // SP: a drop of lantern oil
    const int half = j < 6 ? j / 2 : std::min(5, 2 + (j - 5));
    const int w = j > 10 ? 2 * half - 2 * (j - 10) : 2 * half;
    c.Fill(56 - w / 2, 34 + j, std::max(w, 1), 1, Ramp(kRampSky, 13 - j / 2));
  }
  c.Outline(48, 32, 16, 16);
  cCanvas head(kCell, kCell);
  Hero(head, 0, 0, 0);
  for (int cell : {64, 0}) {  // lives at (64, 32) and the life mark at (0, 48): the hero's head
    const int y = cell ? 32 : 48;
    for (int j = 0; j < 16; ++j) {
      for (int i = 0; i < 16; ++i) {
        const int v = head.Get(8 + i, 2 + j);
        if (v != kKey) c.Set(cell + i, y + j, v);
      }
    }
  }
  // Status bars, 50 x 16: the empty bar of HP at (0, 128) and of SP at (64, 128); the filled
  // part from row 144, and from row 160 at or below the warning level.
  for (int col : {0, 64}) {
    c.Fill(col, 131, 50, 10, kInk);
    c.Fill(col + 1, 132, 48, 8, Ramp(kRampGrey, 2));
    c.Fill(col + 1, 132, 48, 1, Ramp(kRampGrey, 1));
    const int normal = col ? kRampSky : kRampGreen, warning = col ? kRampPurple : kRampRed;
    for (int j = 0; j < 8; ++j) {
      const int shade = j < 2 ? 14 : 11 - j / 2;
      c.Fill(col, 148 + j, 50, 1, Ramp(normal, shade));
      c.Fill(col, 164 + j, 50, 1, Ramp(warning, shade));
    }
  }
  // Gauges from y 208 at a spacing of 2: frame, bar, warning bar, lost, gained.
  const int hp[] = {kInk, Ramp(kRampGreen, 10), Ramp(kRampRed, 10), Ramp(kRampGrey, 4),
                    Ramp(kRampYellow, 13)};
  const int sp[] = {kInk, Ramp(kRampSky, 10), Ramp(kRampPurple, 10), Ramp(kRampGrey, 4),
                    Ramp(kRampYellow, 13)};
  for (int r = 0; r < 5; ++r) {
    c.Fill(0, 208 + 2 * r, 64, 2, hp[r]);
    c.Fill(64, 208 + 2 * r, 64, 2, sp[r]);
  }
  return c;
}

cCanvas SymbolPicture() {
  // One 16 x 16 picture for each letter a to z.
  cCanvas c(416, 16);
  const int ramps[] = {kRampRed, kRampOrange, kRampYellow, kRampGreen, kRampSky, kRampPurple};
  for (int k = 0; k < 26; ++k) {
    c.Ball(k * 16 + 1, 1, 14, 14, ramps[k % 6], 5, 14);
    c.Text(k * 16 + 5, 4, std::string(1, char('A' + k)), kWhite, 1);
    c.Outline(k * 16, 0, 16, 16);
  }
  return c;
}

// A word in big letters filling (x, y, w, h): letters shaded from light at the top to
// dark at the bottom along ramp r, with an outline; the letters are narrowed to fit w.
void BigWord(cCanvas& c, int x, int y, int w, int h, const std::string& text, int r, int scale) {
  cCanvas word(w, h);
  const int n = static_cast<int>(text.size());
  const int advance = std::min(6 * scale, w / n);
  const int width = advance * (n - 1) + 5 * scale;
  const int left = (w - width) / 2, top = (h - 7 * scale) / 2;
  for (int i = 0; i < n; ++i) word.Text(left + i * advance, top, text.substr(i, 1), kWhite, scale);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (word.Get(i, j) == kWhite) {
        const int shade = 15 - ((j - top) * 9) / (7 * scale);
        word.Set(i, j, Ramp(r, shade));
      }
    }
  }
  word.Outline(0, 0, w, h);
  c.Paste(word, x, y);
}

// The banner words and two digit rows: "STAGE" (0, 0, 128 x 32), "READY" (160, 0, 80 x 32),
// "REPLAY" (0, 32), "CLEAR" (0, 64), "GAMEOVER" (0, 96, 144 x 32); the digits 0 to 9 in
// 32 x 32 cells from y 128 (stage numbers) and from y 160 (the stage timer).
cCanvas WordPicture() {
  cCanvas c(320, 192);
  BigWord(c, 0, 0, 128, 32, "STAGE", kRampYellow, 3);
  BigWord(c, 160, 0, 80, 32, "READY", kRampGreen, 3);
  BigWord(c, 0, 32, 128, 32, "REPLAY", kRampSky, 3);
  BigWord(c, 0, 64, 128, 32, "CLEAR", kRampOrange, 3);
  BigWord(c, 0, 96, 144, 32, "GAMEOVER", kRampRed, 3);
  for (int d = 0; d < 10; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    BigWord(c, d * kCell, 128, kCell, kCell, digit, kRampYellow, 4);
    BigWord(c, d * kCell, 160, kCell, kCell, digit, kRampGrey, 4);
  }
  return c;
}

// The debug font: 8 x 16 cells, 16 to a row; the printable ASCII codes 0x20 to 0x7F fill
// rows 2 to 7 (rows 0, 1, 8 and 9 are kept for half-width katakana, which this letter set
// does not draw).
cCanvas DebugPicture() {
  cCanvas c(128, 160);
  for (int code = 0x20; code < 0x80; ++code) {
    const int x = (code % 16) * 8, y = (code / 16) * 16;
    c.Text(x + 1, y + 4, std::string(1, static_cast<char>(code)), kWhite, 1, kInk);
  }
  return c;
}

// Shown over the whole screen while the game starts and while a stage loads.
cCanvas LoadingPicture() {
  cCanvas c(640, 480, Ramp(kRampGrey, 0));
  for (int r = 60; r > 0; r -= 4) {  // the lantern's glow
    c.Ball(560 - r, 400 - r, 2 * r, 2 * r, kRampOrange, 1 + (60 - r) / 12, 1 + (60 - r) / 12);
  }
  cCanvas lantern(kCell, kCell);
  Lantern(lantern, 0, 0, 1);
  for (int j = 0; j < kCell * 2; ++j) {
    for (int i = 0; i < kCell * 2; ++i) {
      const int v = lantern.Get(i / 2, j / 2);
      if (v != kKey) c.Set(528 + i, 368 + j, v);
    }
  }
  const std::string text = "NOW LOADING";
  c.Text(500 - cCanvas::TextWidth(text, 2), 428, text, Ramp(kRampYellow, 13), 2, kInk);
  return c;
}

// ---- world map --------------------------------------------------------------------------

// World map chips: graphic g (0 to 74) at column g % 5, row g / 5.
cCanvas WorldChips() {
  cCanvas c(160, 480);
  auto at = [](int g, int* x, int* y) {
    *x = (g % 5) * kCell;
    *y = (g / 5) * kCell;
  };
  int x, y;
  at(0, &x, &y);  // grass
  Bevel(c, x, y, kRampGreen, 8, 21);
  at(1, &x, &y);  // water
  Liquid(c, x, y, kRampBlue, 22);
  at(2, &x, &y);  // path
  Bevel(c, x, y, kRampSkin, 8, 23);
  at(3, &x, &y);  // forest
  Bevel(c, x, y, kRampGreen, 6, 24);
  c.Ball(x + 2, y + 2, 14, 14, kRampGreen, 2, 10);
  c.Ball(x + 16, y + 8, 14, 14, kRampGreen, 2, 10);
  c.Ball(x + 6, y + 16, 14, 14, kRampGreen, 2, 10);
  at(4, &x, &y);  // mountain
  Bevel(c, x, y, kRampGreen, 8, 25);
  for (int j = 0; j < 24; ++j) {
    c.Fill(x + 16 - j / 2 - 2, y + 4 + j, j + 4, 1, Ramp(kRampBrown, j < 6 ? 14 : 8 - (j > 18)));
  }
  at(5, &x, &y);  // sand
  Bevel(c, x, y, kRampYellow, 10, 26);
  at(6, &x, &y);  // bridge
  Liquid(c, x, y, kRampBlue, 27);
  Plank(c, x, y + 10);
  at(7, &x, &y);  // castle
  Bevel(c, x, y, kRampGreen, 8, 28);
  Brick(c, x + 0, y + 0, kRampGrey);
  c.Fill(x + 12, y + 18, 8, 14, kInk);
  at(8, &x, &y);  // town: two roofs on the grass
  Bevel(c, x, y, kRampGreen, 8, 29);
  for (int h = 0; h < 2; ++h) {
    const int hx = x + 2 + h * 15, hy = y + 6 + h * 8;
    c.Fill(hx + 1, hy + 7, 11, 9, Ramp(kRampSkin, 12));
    c.Fill(hx + 5, hy + 11, 3, 5, Ramp(kRampBrown, 4));
    for (int j = 0; j < 7; ++j) c.Fill(hx + 6 - j, hy + j, 1 + 2 * j, 1, Ramp(kRampRed, 10 - j / 2));
  }
  at(9, &x, &y);  // cave: a dark mouth in the rock
  Bevel(c, x, y, kRampGrey, 7, 30);
  c.Ball(x + 7, y + 10, 18, 24, kRampGrey, 0, 1);
  at(10, &x, &y);  // snowfield
  Bevel(c, x, y, kRampGrey, 14, 31);
  for (int k = 0; k < 6; ++k) c.Set(x + 4 + k * 5, y + 6 + (k * 7) % 20, Ramp(kRampSky, 11));
  at(11, &x, &y);  // marsh: reeds in shallow water
  Liquid(c, x, y, kRampTeal, 32);
  for (int k = 0; k < 5; ++k) c.Fill(x + 4 + k * 6, y + 8 + (k % 2) * 4, 1, 14, Ramp(kRampGreen, 6));
  at(12, &x, &y);  // desert with a cactus
  Bevel(c, x, y, kRampYellow, 11, 33);
  c.Fill(x + 14, y + 6, 4, 22, Ramp(kRampGreen, 7));
  c.Fill(x + 8, y + 12, 3, 8, Ramp(kRampGreen, 6));
  c.Fill(x + 8, y + 18, 7, 3, Ramp(kRampGreen, 6));
  c.Fill(x + 21, y + 9, 3, 7, Ramp(kRampGreen, 6));
  c.Fill(x + 17, y + 14, 6, 3, Ramp(kRampGreen, 6));
  return c;
}

cCanvas WorldEvents() {
  cCanvas c(64, 512);
  for (int g = 0; g < 16; ++g) {
    for (int cleared = 0; cleared < 2; ++cleared) {
      const int x = cleared * kCell, y = g * kCell;
      const int r = cleared ? kRampYellow : (g % 2 ? kRampRed : kRampPurple);
      c.Ball(x + 4, y + 8, 24, 18, kRampGrey, 3, 8);  // the stand
      c.Ball(x + 7, y + 6, 18, 14, r, 5, 14);
      const std::string n = std::to_string(g + 1);
      c.Text(x + 16 - cCanvas::TextWidth(n) / 2, y + 9, n, kWhite, 1, kInk);
      c.Outline(x, y, kCell, kCell);
    }
  }
  return c;
}

cCanvas WorldBackPicture() {
  cCanvas c(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const double w = std::sin(x * 0.05 + y * 0.11) + std::sin(y * 0.07 - x * 0.03);
      c.Set(x, y, Ramp(kRampBlue, 6 + static_cast<int>(w)));
    }
  }
  return c;
}

cCanvas StageBackPicture() {
  cCanvas c(640, 480);
  for (int y = 0; y < 480; ++y) c.Fill(0, y, 640, 1, Ramp(kRampSky, 14 - y / 48));
  for (int k = 0; k < 5; ++k) {  // clouds
    const int x = 40 + k * 130, y = 40 + (k % 3) * 30;
    c.Ball(x, y, 60, 24, kRampGrey, 13, 15);
    c.Ball(x + 30, y - 10, 50, 30, kRampGrey, 13, 15);
  }
  for (int x = 0; x < 640; ++x) {
    const int h = 300 + static_cast<int>(40 * std::sin(x * 0.01) + 15 * std::sin(x * 0.037));
    c.Fill(x, h, 1, 480 - h, Ramp(kRampTeal, 9));
  }
  return c;
}

// True-colour screens read the palette from the 16 x 16 swatch at row 8 (entry n at
// (n % 16, 8 + n / 16)); the rows above it hold entry 0, the key colour, so pixel (0, 0)
// names the key as the surface loader expects.
cCanvas PalettePicture() {
  cCanvas c(16, 24, 0);
  for (int i = 0; i < 256; ++i) c.Set(i % 16, 8 + i / 16, i);
  return c;
}

// ---- editor toolbar strips: 16 x 15 images on the button grey -----------------------------

constexpr int kButtonGrey = 11;  // (192, 192, 192), shown as the button face

cCanvas ToolStrip(int images, const std::function<void(cCanvas&, int, int)>& draw) {
  cCanvas c(16 * images, 15, kButtonGrey);
  for (int i = 0; i < images; ++i) draw(c, i, i * 16);
  return c;
}

void MiniBrick(cCanvas& c, int x) {
  c.Fill(x + 2, 2, 12, 11, Ramp(kRampRed, 8));
  for (int j : {5, 9}) c.Fill(x + 2, j, 12, 1, Ramp(kRampRed, 3));
  c.Fill(x + 7, 2, 1, 3, Ramp(kRampRed, 3));
  c.Fill(x + 5, 6, 1, 3, Ramp(kRampRed, 3));
  c.Fill(x + 10, 6, 1, 3, Ramp(kRampRed, 3));
  c.Frame(x + 1, 1, 14, 13, kInk);
}

void MiniFace(cCanvas& c, int x, int r) {
  c.Ball(x + 2, 1, 12, 13, r, 5, 13);
  c.Set(x + 5, 6, kInk);
  c.Set(x + 9, 6, kInk);
  c.Fill(x + 6, 10, 3, 1, kInk);
}

void MiniCoin(cCanvas& c, int x) {
  c.Ball(x + 3, 1, 10, 13, kRampYellow, 6, 14);
  c.Fill(x + 7, 4, 2, 7, Ramp(kRampYellow, 5));
}

void PlayMark(cCanvas& c, int x, int r) {
  for (int j = 0; j < 11; ++j) c.Fill(x, 2 + j, 6 - std::abs(5 - j), 1, Ramp(r, 9));
}

cCanvas PaletteTools() {
  return ToolStrip(3, [](cCanvas& c, int i, int x) {
    if (i == 0) MiniBrick(c, x);
    if (i == 1) MiniFace(c, x, kRampSkin);
    if (i == 2) MiniCoin(c, x);
  });
}

cCanvas TestPlayTools() {
  return ToolStrip(2, [](cCanvas& c, int i, int x) {
    PlayMark(c, x + (i ? 2 : 5), kRampGreen);
    if (i) PlayMark(c, x + 8, kRampGreen);
  });
}

cCanvas PenTools() {
  return ToolStrip(5, [](cCanvas& c, int i, int x) {
    switch (i) {
      case 0:  // free pen
        c.Line(x + 3, 12, x + 12, 3, Ramp(kRampYellow, 9));
        c.Line(x + 4, 12, x + 13, 3, Ramp(kRampYellow, 7));
        c.Set(x + 2, 13, kInk);
        break;
      case 1:  // line
        c.Line(x + 2, 12, x + 13, 2, kInk);
        break;
      case 2:  // rectangle
        c.Frame(x + 2, 3, 12, 9, kInk);
        break;
      case 3:  // fill
        c.Fill(x + 3, 5, 8, 8, Ramp(kRampBlue, 9));
        c.Frame(x + 3, 5, 8, 8, kInk);
        c.Fill(x + 11, 8, 2, 5, Ramp(kRampBlue, 11));
        break;
      default:  // parameter edit
        c.Text(x + 5, 4, "P", Ramp(kRampBlue, 4));
        c.Frame(x + 2, 1, 12, 13, kInk);
    }
  });
}

cCanvas PaletteEditTools() {
  return ToolStrip(2, [](cCanvas& c, int i, int x) {
    c.Ball(x + 3, 1, 10, 13, kRampGrey, 11, 15);  // a mouse, right button lit
    c.Fill(x + 8, 2, 4, 5, Ramp(kRampRed, 10));
    c.Fill(x + 8, 1, 1, 7, kInk);
    c.Outline(x, 0, 16, 15);
    if (i == 0) c.Text(x + 3, 8, "E", kInk);
    if (i == 1) {
      for (int k = 0; k < 3; ++k) c.Fill(x + 3, 8 + 2 * k, 5, 1, kInk);
    }
  });
}

cCanvas WorldPaletteTools() {
  return ToolStrip(2, [](cCanvas& c, int i, int x) {
    if (i == 0) {
      c.Fill(x + 2, 2, 6, 6, Ramp(kRampGreen, 9));
      c.Fill(x + 8, 2, 6, 6, Ramp(kRampBlue, 9));
      c.Fill(x + 2, 8, 6, 6, Ramp(kRampSkin, 9));
      c.Fill(x + 8, 8, 6, 6, Ramp(kRampGreen, 6));
      c.Frame(x + 1, 1, 14, 14, kInk);
    } else {
      c.Fill(x + 4, 2, 1, 12, kInk);
      for (int j = 0; j < 6; ++j) c.Fill(x + 5, 2 + j, 8 - j, 1, Ramp(kRampRed, 9));
    }
  });
}

struct Picture {
  PictureSpec spec;
  std::function<cCanvas()> draw;
};

const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> pictures = {
      {{"bmp/plt/Palette.bmp", 16, 24}, PalettePicture},
      {{"bmp/plt/Palette2.bmp", 16, 24}, PalettePicture},
      {{"bmp/Debug.bmp", 128, 160}, DebugPicture},
      {{"bmp/Block.bmp", 256, 480}, BlockSheet},
      {{"bmp/Character1.bmp", 640, 480}, [] { return CharacterSheet(1); }},
      {{"bmp/Character2.bmp", 640, 480}, [] { return CharacterSheet(2); }},
      {{"bmp/Character3.bmp", 640, 480}, [] { return CharacterSheet(3); }},
      {{"bmp/Character4.bmp", 640, 480}, [] { return CharacterSheet(4); }},
      {{"bmp/Character5.bmp", 640, 480}, [] { return CharacterSheet(5); }},
      {{"bmp/Character6.bmp", 640, 480}, [] { return CharacterSheet(6); }},
      {{"bmp/Character7.bmp", 640, 480}, [] { return CharacterSheet(7); }},
      {{"bmp/Character8.bmp", 640, 480}, [] { return CharacterSheet(8); }},
      {{"bmp/Shot.bmp", 128, 480}, ShotSheet},
      {{"bmp/Item.bmp", 512, 480}, ItemSheet},
      {{"bmp/Item_Mini.bmp", 256, 240}, [] { return MiniItemSheet(ItemSheet()); }},
      {{"bmp/Mark.bmp", 256, 480}, MarkSheet},
      {{"bmp/Loading.bmp", 640, 480}, LoadingPicture},
      {{"bmp/Window.bmp", 640, 480}, WindowPicture},
      {{"bmp/StatusWindow.bmp", 640, 20}, StatusWindowPicture},
      {{"bmp/Title.bmp", 640, 480}, TitlePicture},
      {{"bmp/GameMode.bmp", 192, 224}, GameModePicture},
      {{"bmp/Accessory.bmp", 128, 224}, AccessoryPicture},
      {{"bmp/Symbol.bmp", 416, 16}, SymbolPicture},
      {{"bmp/Word.bmp", 320, 192}, WordPicture},
      {{"bmp/WorldMapChip.bmp", 160, 480}, WorldChips},
      {{"bmp/WorldEvent.bmp", 64, 512}, WorldEvents},
      {{"bmp/WorldBack.bmp", 640, 480}, WorldBackPicture},
      {{"bmp/Back.bmp", 640, 480}, StageBackPicture},
      {{"bmp/effect/Explosion.bmp", 192, 32}, ExplosionStrip},
      {{"bmp/effect/Sparkle.bmp", 128, 32}, SparkleStrip},
      {{"bmp/effect/Smoke.bmp", 128, 32}, SmokeStrip},
      {{SwordArt().leftPath, 96, 32}, [] { return SwordPicture(false); }},
      {{SwordArt().rightPath, 96, 32}, [] { return SwordPicture(true); }},
      {{CharaExcArt().path, 512, 32}, KnightStrip},
      {{"e_bmp/ToolBar_Palette.bmp", 48, 15}, PaletteTools},
      {{"e_bmp/ToolBar_TestPlay.bmp", 32, 15}, TestPlayTools},
      {{"e_bmp/ToolBar_Pen.bmp", 80, 15}, PenTools},
      {{"e_bmp/ToolBar_PltEdit.bmp", 32, 15}, PaletteEditTools},
      {{"e_bmp/ToolBar_WorldPalette.bmp", 32, 15}, WorldPaletteTools},
  };
  return pictures;
}

}  // namespace

const std::vector<EffectSpec>& EffectList() {
  static const std::vector<EffectSpec> list = {
      {"bmp/effect/Explosion.bmp", "爆発", kCell, 6},
      {"bmp/effect/Sparkle.bmp", "きらめき", kCell, 4},
      {"bmp/effect/Smoke.bmp", "煙", kCell, 4},
  };
  return list;
}

const SwordSpec& SwordArt() {
  static const SwordSpec sword = {"bmp/sword/Sword_L.bmp", "bmp/sword/Sword_R.bmp", "剣", kCell, 3};
  return sword;
}

const CharaExcSpec& CharaExcArt() {
  static const CharaExcSpec strip = {"bmp/chara_sp/Knight.bmp", "騎士"};
  return strip;
}

const std::vector<PictureSpec>& PictureList() {
  static const std::vector<PictureSpec> list = [] {
    std::vector<PictureSpec> specs;
    for (const Picture& p : Pictures()) specs.push_back(p.spec);
    return specs;
  }();
  return list;
}

bool WritePictures(const std::string& root, std::string* failed) {
  for (const Picture& p : Pictures()) {
    const cCanvas canvas = p.draw();
    const std::string path = root + "/" + p.spec.path;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error || canvas.Width() != p.spec.width || canvas.Height() != p.spec.height ||
        !canvas.SaveBmp(path)) {
      if (failed) *failed = path;
      return false;
    }
  }
  return true;
}
