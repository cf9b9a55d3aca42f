// Composite blit effects: their blits through the recording seam, and outlines by pixels.
#include "game/graphics/dd_effects.h"

#include "game/graphics/dd_batch.h"
#include "graphics_fixture.h"

namespace {

// Records the blits of the effects made inside its lifetime.
class Recorded {
 public:
  // While the recorder is set, the effects add their blits to this list and draw nothing. The
  // layer holds the address of the member, so the object must stay where it is.
  Recorded() { DDSetEffectRecorder(&blits); }
  // Sets no recorder at all instead of the one before, so two of these must not be nested.
  ~Recorded() { DDSetEffectRecorder(nullptr); }
  std::vector<DDEffectBlit> blits;
};

// These are never created as real surfaces. They serve only as addresses to be recorded, which the
// fold test also uses to tell front from back.
DDSURFACEDATA g_dst, g_src, g_back;

// The part of a recorded blit that says where it goes and where it comes from; flags, stretching
// and the source size are left out of the comparison.
struct Box {
  int x, y, w, h, sx, sy;
};

std::vector<Box> Boxes(const std::vector<DDEffectBlit>& b) {
  std::vector<Box> out;
  for (const auto& e : b) out.push_back({e.x, e.y, e.w, e.h, e.sx, e.sy});
  return out;
}

bool operator==(const Box& a, const Box& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.sx == b.sx && a.sy == b.sy;
}

// GoogleTest finds this by its name and argument type and uses it to print the boxes of a failed
// comparison.
void PrintTo(const Box& b, std::ostream* os) {
  *os << "(" << b.x << "," << b.y << " " << b.w << "x" << b.h << " from " << b.sx << ","
      << b.sy << ")";
}

}  // namespace

TEST(DDEffects, DrawNumberPlacesDigitCells) {
  struct Case {
    int value, minDigits, centre;
    std::vector<Box> want;
  };
  // A digit's cell starts at source x = digit * 8. The 7 in three places goes to the last one, 100
  // + 2 * 8 = 116, with no zeros before it; centring takes back half of the 16 free pixels and
  // gives 108. A number longer than the minimum, such as 305 in 2, keeps all its digits, and 0
  // still draws one.
  const Case cases[] = {
      {7, 3, 0, {{116, 50, 8, 10, 56, 2}}},
      {7, 3, 1, {{108, 50, 8, 10, 56, 2}}},
      {7, 1, 0, {{100, 50, 8, 10, 56, 2}}},
      {305, 2, 0, {{100, 50, 8, 10, 24, 2}, {108, 50, 8, 10, 0, 2}, {116, 50, 8, 10, 40, 2}}},
      {0, 0, 0, {{100, 50, 8, 10, 0, 2}}},
  };
  for (const Case& c : cases) {
    Recorded r;
    DDDrawNumber(&g_dst, 100, 50, 8, 10, &g_src, 0, 2, 1, c.value, c.minDigits, c.centre);
    EXPECT_EQ(c.want, Boxes(r.blits)) << c.value << " in " << c.minDigits;
  }
  Recorded r;
  DDDrawNumber(&g_dst, 0, 0, 8, 10, &g_src, 0, 0, 1, 2147483647, 3, 0);
  EXPECT_EQ(10u, r.blits.size());
  // The first digit of 2147483647 is 2 and the last is 7, so the digits are recorded from left to
  // right.
  EXPECT_EQ(2 * 8, r.blits[0].sx);
  EXPECT_EQ(7 * 8, r.blits[9].sx);
  r.blits.clear();
  // Written as a difference because 2147483648 does not fit an int. Its magnitude does not fit one
  // either, so a plain negation would overflow. Ten blits also mean that no cell is spent on a
  // sign.
  DDDrawNumber(&g_dst, 0, 0, 8, 10, &g_src, 0, 0, 1, -2147483647 - 1, 0, 0);
  EXPECT_EQ(10u, r.blits.size()) << "the magnitude of the lowest value";
}

TEST(DDEffects, WaveCutsTheAreaIntoShiftedBands) {
  {
    Recorded r;
    // The last argument 1 cuts the area into columns. With amplitude 0 nothing moves, so only the
    // cutting shows: a width of 10 in bands of 3 gives 3, 3, 3 and a remainder of 1.
    DDBltWave(&g_dst, 10, 20, 10, 5, 1, 0.0, 0.0, 3, &g_src, 1, 2, 1, 1);
    EXPECT_EQ((std::vector<Box>{{10, 20, 3, 5, 1, 2},
                                {13, 20, 3, 5, 4, 2},
                                {16, 20, 3, 5, 7, 2},
                                {19, 20, 1, 5, 10, 2}}),
              Boxes(r.blits));
  }
  {
    // One period over 4 rows of band 1: s = 90, 180, 270, 360 degrees, amplitude 10.
    Recorded r;
    // The angle of a band is the one at its end, (i + 1) * 360 / 4, which is why the first row is
    // already shifted by the full 10. Only the destination moves; the source x stays 0.
    DDBltWave(&g_dst, 0, 0, 6, 4, 1, 10.0, 0.0, 1, &g_src, 0, 0, 0, 0);
    EXPECT_EQ((std::vector<Box>{{10, 0, 6, 1, 0, 0},
                                {0, 1, 6, 1, 0, 1},
                                {-9, 2, 6, 1, 0, 2},  // trunc(-10 + 0.5)
                                {0, 3, 6, 1, 0, 3}}),
              Boxes(r.blits));
    r.blits.clear();
    DDBltWave(&g_dst, 0, 0, 6, 4, 1, 10.0, 0.0, 0, &g_src, 0, 0, 0, 0);
    EXPECT_TRUE(r.blits.empty()) << "band 0 draws nothing";
  }
}

TEST(DDEffects, SplitPushesStripesApart) {
  Recorded r;
  // Stripes of 4 columns move by 3, the odd ones up and the even ones down. The odd stripes are
  // recorded first, so stripe 1 at source x 5 + 4 = 9 precedes stripe 0. The 2 columns left over
  // from a width of 10 get no blit.
  DDBltSplit(&g_dst, 0, 0, 10, 6, 4, 3, &g_src, 5, 5, 1, 1);
  EXPECT_EQ((std::vector<Box>{{4, -3, 4, 6, 9, 5}, {0, 3, 4, 6, 5, 5}}), Boxes(r.blits));
  r.blits.clear();
  // With 0 as the last argument the stripes are rows and move sideways: row stripe 1 goes left by
  // 2, stripes 0 and 2 go right by 2.
  DDBltSplit(&g_dst, 0, 0, 10, 9, 3, 2, &g_src, 0, 0, 1, 0);
  EXPECT_EQ((std::vector<Box>{{-2, 3, 10, 3, 0, 3}, {2, 0, 10, 3, 0, 0}, {2, 6, 10, 3, 0, 6}}),
            Boxes(r.blits));
  r.blits.clear();
  // A stripe size of 0 turns the split off: the whole rectangle is drawn once in its place, and
  // the distance of 2 is ignored.
  DDBltSplit(&g_dst, 1, 2, 10, 9, 0, 2, &g_src, 3, 4, 1, 0);
  EXPECT_EQ((std::vector<Box>{{1, 2, 10, 9, 3, 4}}), Boxes(r.blits));
}

TEST(DDEffects, FoldNarrowsTheFrontThenShowsTheBack) {
  struct Case {
    int w, phase, direction;
    int x, width;
    bool back;
  };
  // For a width of 20 the half is 10. Up to phase 9 the front has x = phase and width 20 - 2 *
  // phase, so phase 9 gives 2 pixels at x 9. From 10 to 19 the back widens with x = 19 - phase; at
  // 20 it is still full, and by 30 the front is showing again. Widths 1 and 0 have no half to
  // fold, so the front keeps its width.
  const Case cases[] = {
      {20, 0, 0, 0, 20, false}, {20, 9, 0, 9, 2, false},  {20, 10, 0, 9, 2, true},
      {20, 11, 0, 8, 4, true},  {20, 19, 0, 0, 20, true}, {20, 20, 0, 0, 20, true},
      {20, 30, 0, 9, 2, false}, {1, 5, 0, 0, 1, false},   {0, 5, 0, 0, 0, false},
      {20, 9, 1, 9, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "w " << c.w << " phase " << c.phase);
    Recorded r;
    // The height equals the width, so one table of expected values serves both directions.
    DDBltFold(&g_dst, 0, 0, c.w, c.w, &g_src, 1, 1, &g_back, 2, 2, 30, 30, 1, c.phase,
              c.direction);
    ASSERT_EQ(1u, r.blits.size());
    const DDEffectBlit& b = r.blits[0];
    EXPECT_TRUE(b.bStretch);
    EXPECT_EQ(c.back ? &g_back : &g_src, b.lpSrc);
    // Direction 1 folds along y, so position and size swap axes, and the size across the fold
    // stays whole.
    EXPECT_EQ(c.x, c.direction ? b.y : b.x);
    EXPECT_EQ(c.width, c.direction ? b.h : b.w);
    EXPECT_EQ(c.w, c.direction ? b.w : b.h);
    // The source width is not reduced with the target: the whole picture is squeezed into the
    // narrowed strip.
    EXPECT_EQ(30, b.sw);
  }
  Recorded r;
  // The recorder is still set here, so an empty list means that no blit was asked for at all.
  DDBltFold(&g_dst, 0, 0, 20, 20, &g_src, 0, 0, &g_back, 0, 0, 20, 20, 1, 3, 2);
  EXPECT_TRUE(r.blits.empty()) << "an unknown direction draws nothing";
}

TEST(DDEffects, BurstPushesTheQuartersOutwards) {
  Recorded r;
  // The quarters are 21 / 2 = 10 by 11 / 2 = 5 pixels. The left ones start at 100 - 4 = 96 and the
  // right ones at 100 + 10 + 4 = 114; the lower ones start at 100 + 5 + 4 = 109. The odd column
  // and row belong to no quarter.
  DDBltBurst(&g_dst, 100, 100, 21, 11, &g_src, 0, 0, 4, 1);
  EXPECT_EQ((std::vector<Box>{{96, 96, 10, 5, 0, 0},
                              {114, 96, 10, 5, 10, 0},
                              {96, 109, 10, 5, 0, 5},
                              {114, 109, 10, 5, 10, 5}}),
            Boxes(r.blits));
}

TEST(DDEffects, CircleDrawsChordsWithinTheWindow) {
  // Gives the source a width for the spans to lie in. The surface is shared by the tests of this
  // file, so the value stays set afterwards.
  g_src.nWidth = 100;
  {
    Recorded r;
    DDBltCircle(&g_dst, 50, 50, 40, 40, 1, 1, &g_src, 20, 20, 1);
    EXPECT_TRUE(r.blits.empty()) << "radius 1 has no chord";
    DDBltCircle(&g_dst, 50, 50, 40, 40, 0, 1, &g_src, 20, 20, 1);
    EXPECT_TRUE(r.blits.empty());
  }
  {
    // Radius 3: rows 2..-3 with half chords 2, 2, 2 (3 reduced), 2, 2, 0.
    Recorded r;
    // Row 2 lies at y 60 + 2 = 62, and its half chord of 2 gives x 50 - 2 = 48 and width 4. The
    // rows are recorded from the highest y upwards, and the last one, with half chord 0, adds no
    // blit.
    DDBltCircle(&g_dst, 50, 60, 40, 40, 3, 1, &g_src, 20, 30, 1);
    EXPECT_EQ((std::vector<Box>{{48, 62, 4, 1, 18, 32},
                                {48, 61, 4, 1, 18, 31},
                                {48, 60, 4, 1, 18, 30},
                                {48, 59, 4, 1, 18, 29},
                                {48, 58, 4, 1, 18, 28}}),
              Boxes(r.blits));
  }
  {
    // A window of 1 x 1 half sizes cuts the chords to columns 19 and 20, rows -1 and 0.
    Recorded r;
    // The chord from -2 up to 2 is cut to -1 up to 1, which leaves columns 49 and 50 of the
    // target; the source start moves along with it, from 18 to 19.
    DDBltCircle(&g_dst, 50, 60, 1, 1, 3, 1, &g_src, 20, 30, 1);
    EXPECT_EQ((std::vector<Box>{{49, 60, 2, 1, 19, 30}, {49, 59, 2, 1, 19, 29}}),
              Boxes(r.blits));
  }
  {
    // Bands of 2 rows, the half chord taken at the band's middle row; every span starts at
    // source x 0, where the source begins.
    Recorded r;
    // The source centre is at x 1, so a half chord of 3 would start at -2. Those 2 columns are cut
    // from both sides, which moves the target from 47 to 49 and shrinks the width from 6 to 4. A
    // half chord of 2 loses one column and keeps 3.
    DDBltCircle(&g_dst, 50, 60, 40, 40, 4, 2, &g_src, 1, 30, 1);
    EXPECT_EQ((std::vector<Box>{{49, 62, 3, 2, 0, 32},    // rows 2, 3: at row 3, 2
                                {49, 60, 4, 2, 0, 30},    // rows 0, 1: at row 1, 3
                                {49, 58, 4, 2, 0, 28},    // rows -2, -1: at row -1, 3
                                {49, 56, 3, 2, 0, 26}}),  // rows -4, -3: at row -3, 2
              Boxes(r.blits));
  }
}

TEST_P(GraphicsTest, FrameRectDrawsAnOutlineInsideTheRectangle) {
  // The colour is given as an index into this table, on a 32-bit screen as well.
  PaletteTable[3] = {0xFF, 0x00, 0x00, 0};
  Clear(kBlue);
  DDFrameRect(&BackBuffer, 10, 10, 20, 10, 2, 3);
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 10, 10));
  // The last pixel of the rectangle is 10 + 20 - 1 = 29 across and 10 + 10 - 1 = 19 down. With a
  // thickness of 2 the frame takes columns 10, 11, 28 and 29.
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 29, 19));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 11, 15));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 28, 15));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 12, 12)) << "the inside stays";
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 30, 10)) << "nothing outside";
  Clear(kBlue);
  DDFrameRect(&BackBuffer, 10, 10, 20, 10, 0, 3);
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 10, 10)) << "thickness 0 draws nothing";
}

TEST_P(GraphicsTest, BltWithFrameDrawsTheFrameOutsideThePicture) {
  PaletteTable[3] = {0xFF, 0x00, 0x00, 0};
  ScopedSurface pic;
  ASSERT_TRUE(DDCreateSurface(&pic.sd, 8, 8, 0, 0, 0, 0, 0));
  FillWholeRGB(&pic.sd, Colour(kGreen));
  Clear(kBlue);
  DDBltWithFrame(&BackBuffer, 50, 50, 8, 8, &pic.sd, 3, 3);
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 50, 50));
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 57, 57));
  // The picture covers 50 to 57, so a frame of 3 reaches from 47 to 60, and 61 is the first pixel
  // beyond it.
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 47, 47));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 60, 60));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 61, 61));
}

TEST_P(GraphicsTest, EffectsDrawThroughBatchesOnTheScreen) {
  ScopedSurface pic;
  ASSERT_TRUE(DDCreateSurface(&pic.sd, 16, 16, 0, 0, 0, 0, 0));
  FillWholeRGB(&pic.sd, Colour(kGreen));
  Clear(kBlue);
  // Quarters of 8 pixels pushed out by 5 cover 95 to 102 and 113 to 120, which leaves 103 to 112
  // showing the background.
  DDBltBurst(&BackBuffer, 100, 100, 16, 16, &pic.sd, 0, 0, 5, 0);
  // The effect must have closed each batch it opened; otherwise later drawing would still count as
  // part of one.
  EXPECT_EQ(0, DDBatchDepth());
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 95, 95));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 103, 103)) << "the middle opens up";
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 120, 120));
}

// ---- The wave under DirectDraw -----------------------------------------------------------

namespace {

// Fast blits that reach DirectDraw, counted through the surface interface's own table while
// a counter is alive (every surface of the back end shares that table).
class BltFastCounter {
 public:
  using Fn = HRESULT(STDMETHODCALLTYPE*)(IDirectDrawSurface7*, DWORD, DWORD,
                                         IDirectDrawSurface7*, RECT*, DWORD);
  // Only one counter may live at a time. A second one would save Counting as its original, and
  // Counting would then call itself without end.
  explicit BltFastCounter(IDirectDrawSurface7* any) {
    // A COM object begins with the pointer to its method table, so this is the address of the
    // BltFast entry in the table, not in the surface.
    slot_ = *reinterpret_cast<void***>(any) + kBltFastSlot;
    original_ = reinterpret_cast<Fn>(*slot_);
    Patch(reinterpret_cast<void*>(&Counting));
    s_count = 0;
    s_original = original_;
  }
  ~BltFastCounter() { Patch(reinterpret_cast<void*>(original_)); }
  // Static because the table calls a plain function, which has no counter object to reach.
  static int s_count;

 private:
  // QueryInterface, AddRef, Release, AddAttachedSurface, AddOverlayDirtyRect, Blt, BltBatch,
  // then BltFast.
  static constexpr int kBltFastSlot = 7;
  static Fn s_original;
  // The calling convention and parameters must match the interface method exactly, with the
  // surface as an explicit first argument. The call is passed on, so counted blits still draw.
  static HRESULT STDMETHODCALLTYPE Counting(IDirectDrawSurface7* self, DWORD x, DWORD y,
                                            IDirectDrawSurface7* src, RECT* rc, DWORD flags) {
    ++s_count;
    return s_original(self, x, y, src, rc, flags);
  }
  void Patch(void* fn) {
    DWORD old = 0;
    // The table may lie in read-only memory, where a plain write would fault, so the page is made
    // writable for the one store and then gets its former protection back.
    VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &old);
    *slot_ = fn;
    VirtualProtect(slot_, sizeof(void*), old, &old);
  }
  void** slot_;
  Fn original_;
};
int BltFastCounter::s_count = 0;
BltFastCounter::Fn BltFastCounter::s_original = nullptr;

// Every pixel of a 32-bit surface, row by row.
std::vector<uint32_t> Pixels(DDSURFACEDATA* sd) {
  std::vector<uint32_t> out;
  DDLockScope lock;
  if (!lock.Lock(sd)) return out;
  for (int y = 0; y < sd->nHeight; ++y) {
    // The pitch is in bytes and may be larger than the width times 4, so each row is found through
    // it and only nWidth pixels are taken; padding never enters the comparison.
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(lock.m_lpBits + static_cast<size_t>(y) * lock.m_nPitch);
    out.insert(out.end(), row, row + sd->nWidth);
  }
  return out;
}

// Gives every pixel of a 32-bit surface the value f(x, y).
template <class F>
void Paint(DDSURFACEDATA* sd, F f) {
  DDLockScope lock;
  // A failing ASSERT leaves only this function, and the calling test goes on.
  ASSERT_TRUE(lock.Lock(sd));
  for (int y = 0; y < sd->nHeight; ++y) {
    uint32_t* row =
        reinterpret_cast<uint32_t*>(lock.m_lpBits + static_cast<size_t>(y) * lock.m_nPitch);
    for (int x = 0; x < sd->nWidth; ++x) row[x] = f(x, y);
  }
}

}  // namespace

// Tests of the DirectDraw back end only.
class WaveDirectDrawTest : public GraphicsTest {};

// The bands are drawn in memory under one lock of each surface, pixel for pixel as their own
// fast blits draw them: clipped at every edge of both surfaces, the source's colour key
// skipped, a band cut short at the end; and without a fast blit per band.
TEST_P(WaveDirectDrawTest, BandsDrawnInMemoryMatchTheirFastBlits) {
  // The two sources carry the same picture, one for keyed and one for plain copies. The two
  // targets receive the same wave by different routes and are compared at the end of each case.
  ScopedSurface keyed, plain, drawn, blitted;
  ASSERT_TRUE(DDCreateSurface(&keyed.sd, 48, 40, 1, 1, 0, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&plain.sd, 48, 40, 0, 1, 0, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&drawn.sd, 64, 56, 0, 1, 0, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&blitted.sd, 64, 56, 0, 1, 0, 0, 0));
  const uint32_t key = g_DD.dwTransColor;
  // Distinct pixels, every fifth one the transparent colour.
  auto source = [key](int x, int y) {
    // The 3 * y moves the transparent pixels sideways from row to row, so a band taken from the
    // wrong row or column shows. Elsewhere x is stored in red and y in green, and no two of those
    // pixels are equal.
    return (x + 3 * y) % 5 == 0 ? key : 0x010000u * x + 0x000100u * y + 0x40u;
  };
  Paint(&keyed.sd, source);
  Paint(&plain.sd, source);
  struct Case {
    const char* name;
    int x, y, w, h, count;
    double amplitude, phase;
    int band;
    bool keyed, column;
    int sx, sy;
  };
  const Case cases[] = {
      {"rows, keyed, inside", 8, 8, 40, 32, 2, 6.0, 0.0, 2, true, false, 4, 4},
      {"columns, keyed, inside", 8, 8, 40, 32, 2, 6.0, 30.0, 2, true, true, 4, 4},
      {"rows past the left and right edges", -3, 4, 62, 30, 1, 12.0, 0.0, 3, true, false, 0, 2},
      {"columns past the top and bottom edges", 2, -6, 40, 60, 3, 9.0, 45.0, 2, false, true, 3,
       0},
      {"source area past the source", 10, 10, 44, 36, 2, 4.0, 0.0, 2, true, false, 20, 12},
      {"a source start left of the source", 10, 10, 30, 20, 1, 5.0, 0.0, 4, false, false, -4,
       -2},
      {"plain copy, band of 5 cut short", 0, 0, 48, 37, 2, 16.0, 10.0, 5, false, false, 0, 0},
      {"wholly outside", 70, 60, 20, 20, 1, 3.0, 0.0, 2, true, false, 0, 0},
  };
  IDirectDrawSurface7* dd = drawn.sd.lpDD->lpSurface;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Red is 0x80 here and at most 47 in the coloured source pixels, so the background cannot be
    // taken for one of them.
    auto background = [](int x, int y) { return 0x00800000u + 0x0101u * ((x * 7 + y) & 0x7F); };
    Paint(&drawn.sd, background);
    Paint(&blitted.sd, background);
    DDSURFACEDATA* src = c.keyed ? &keyed.sd : &plain.sd;
    std::vector<DDEffectBlit> bands;
    {
      // The recorder has to be gone before the second wave below, which must really draw; hence
      // the inner scope and the copy of the list.
      Recorded r;
      DDBltWave(&blitted.sd, c.x, c.y, c.w, c.h, c.count, c.amplitude, c.phase, c.band, src,
                c.sx, c.sy, c.keyed ? 1 : 0, c.column ? 1 : 0);
      bands = r.blits;
    }
    // Holds for the case wholly outside the target too: the bands are recorded unclipped, and
    // clipping is left to the drawing.
    ASSERT_FALSE(bands.empty());
    for (const DDEffectBlit& b : bands) {
      // Draws the reference picture with one fast blit for each recorded band, in the recorded
      // order.
      DDBltFast(&blitted.sd, b.x, b.y, b.w, b.h, b.lpSrc, b.sx, b.sy, b.nFlags);
    }
    // Made only after the reference blits, which would otherwise be counted as well.
    BltFastCounter counter(dd);
    DDBltWave(&drawn.sd, c.x, c.y, c.w, c.h, c.count, c.amplitude, c.phase, c.band, src, c.sx,
              c.sy, c.keyed ? 1 : 0, c.column ? 1 : 0);
    EXPECT_EQ(BltFastCounter::s_count, 0) << "no fast blit per band";
    EXPECT_EQ(Pixels(&drawn.sd), Pixels(&blitted.sd));
  }
  // The blits still draw what memory cannot: a source that is the destination itself.
  BltFastCounter counter(dd);
  // 20 rows in bands of 2 make the 10 blits expected below.
  DDBltWave(&drawn.sd, 0, 0, 20, 20, 1, 2.0, 0.0, 2, &drawn.sd, 30, 30, 0, 0);
  EXPECT_EQ(BltFastCounter::s_count, 10);
}

// Only the value false, so these tests always start on DirectDraw and can use lpDD without asking
// which back end runs.
INSTANTIATE_TEST_SUITE_P(DirectDraw, WaveDirectDrawTest, testing::Values(false), BackendName);
