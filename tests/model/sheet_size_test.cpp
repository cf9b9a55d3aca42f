// The stored dialog-unit scale: file layout, the screen check and the old-version rule.
#include "model/sheet_size.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "record_bytes.h"

namespace {

// The screen these tests store under and restore on. A restore succeeds only when its facts match
// the stored ones, so a test that wants a mismatch alters a fresh copy.
ScreenFacts Facts() {
  ScreenFacts f;
  f.major = 5;
  f.minor = 1;
  f.fontWidth = 0;
  f.fontHeight = -12;
  f.fontFace = "Tahoma";
  return f;
}

}  // namespace

TEST(SheetSize, StoredScaleRestoresOnTheSameScreen) {
  cSheetSizeData rec;
  // The two factors differ (0.9825 and 0.94), so a swap of x and y between store and restore would
  // show.
  ASSERT_EQ(StoreSheetSize(rec, "sheet_same.dat", Facts(), 393.0 / 400, 235.0 / 250), 1);
  cSheetSizeData read;
  double x = 1.0, y = 1.0;
  ASSERT_EQ(RestoreSheetSize(read, "sheet_same.dat", Facts(), &x, &y), 1);
  EXPECT_DOUBLE_EQ(x, 393.0 / 400);
  EXPECT_DOUBLE_EQ(y, 235.0 / 250);
}

TEST(SheetSize, FileLayout) {
  cSheetSizeData rec;
  ASSERT_EQ(StoreSheetSize(rec, "sheet_layout.dat", Facts(), 1.5, 0.5), 1);
  Bytes b = ReadFileBytes("sheet_layout.dat");
  // version, field count 6, four ints, two doubles, string count 1, length 7, "Tahoma\0".
  ASSERT_EQ(b.size(), 4u + 4 + 16 + 16 + 4 + 4 + 7);
  EXPECT_EQ(U32At(b, 0), static_cast<uint32_t>(kProgramVersion));
  EXPECT_EQ(U32At(b, 4), 6u);
  EXPECT_EQ(U32At(b, 8), 5u);
  EXPECT_EQ(U32At(b, 12), 1u);
  // The font height is the last of the four ints, at 8 + 3 * 4 = 20. Being negative, it is
  // compared as its two's complement word, 0xFFFFFFF4.
  EXPECT_EQ(U32At(b, 20), static_cast<uint32_t>(-12));
  double rate = 0;
  // Copied out bytewise because an address inside the byte buffer need not be aligned for a
  // double.
  std::memcpy(&rate, &b[24], 8);
  EXPECT_EQ(rate, 1.5);
  EXPECT_EQ(U32At(b, 40), 1u);
  EXPECT_EQ(U32At(b, 44), 7u);
  // Builds the string up to the NUL stored in the file; the length of 7 counts that byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[48])), "Tahoma");
}

TEST(SheetSize, ChangedScreenFactsMeasureAgain) {
  cSheetSizeData rec;
  ASSERT_EQ(StoreSheetSize(rec, "sheet_changed.dat", Facts(), 2.0, 2.0), 1);
  struct Case {
    const char* name;
    void (*change)(ScreenFacts&);
  };
  const Case cases[] = {
      {"major", [](ScreenFacts& f) { f.major = 6; }},
      {"minor", [](ScreenFacts& f) { f.minor = 0; }},
      {"font width", [](ScreenFacts& f) { f.fontWidth = 7; }},
      {"font height", [](ScreenFacts& f) { f.fontHeight = -16; }},
      {"face name case", [](ScreenFacts& f) { f.fontFace = "tahoma"; }},
  };
  // Each case alters one fact and leaves the rest matching, so a comparison that skipped that fact
  // would fail under its name. The face name is compared with case.
  for (const Case& c : cases) {
    ScreenFacts f = Facts();
    c.change(f);
    cSheetSizeData read;
    double x = 1.0, y = 1.0;
    EXPECT_EQ(RestoreSheetSize(read, "sheet_changed.dat", f, &x, &y), 0) << c.name;
    EXPECT_EQ(x, 1.0) << c.name;
  }
}

TEST(SheetSize, OldVersionFilesMeasureAgain) {
  // The two sides of the limit: a file of the old version itself is refused, one version later is
  // accepted.
  for (int version : {kSheetSizeOldVersion, kSheetSizeOldVersion + 1}) {
    {
      // The inner block ends the version scope before the restore, so only the store runs under
      // the older version.
      cDataVersionScope older(version);
      cSheetSizeData rec;
      ASSERT_EQ(StoreSheetSize(rec, "sheet_old.dat", Facts(), 2.0, 2.0), 1);
    }
    cSheetSizeData read;
    double x = 1.0, y = 1.0;
    EXPECT_EQ(RestoreSheetSize(read, "sheet_old.dat", Facts(), &x, &y),
              version > kSheetSizeOldVersion ? 1 : 0)
        << version;
  }
}

TEST(SheetSize, MissingOrDamagedFileMeasures) {
  cSheetSizeData read;
  double x = 1.0, y = 1.0;
  EXPECT_EQ(RestoreSheetSize(read, "sheet_missing.dat", Facts(), &x, &y), 0);
  cSheetSizeData rec;
  ASSERT_EQ(StoreSheetSize(rec, "sheet_cut.dat", Facts(), 2.0, 2.0), 1);
  Bytes b = ReadFileBytes("sheet_cut.dat");
  FILE* fp = std::fopen("sheet_cut.dat", "wb");
  ASSERT_NE(fp, nullptr);
  // Three bytes less leaves "Taho" of the seven the length announces. Both factors are still whole
  // in the file, yet neither may reach the caller, so x must stay 1.0.
  std::fwrite(b.data(), 1, b.size() - 3, fp);
  std::fclose(fp);
  EXPECT_EQ(RestoreSheetSize(read, "sheet_cut.dat", Facts(), &x, &y), 0);
  EXPECT_EQ(x, 1.0);
}

TEST(SheetSize, StoredFactorsOutsideSaneRangeMeasureAgain) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, y;
    int restored;
  };
  const Case cases[] = {
      {nan, 1.0, 0}, {1.0, nan, 0},  {0.0, 1.0, 0},   {1.0, 0.0, 0},  {-1.0, 1.0, 0},
      {1e300, 1.0, 0}, {1.0, inf, 0}, {kSheetRateMin, kSheetRateMax, 1}, {0.09, 1.0, 0},
      {1.0, 10.5, 0}, {0.5, 2.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    cSheetSizeData rec;
    // Storing does not judge the factors; even NaN is written and reported as 1. The range check
    // belongs to the restore, where both limits are inclusive and one bad factor rejects the pair.
    ASSERT_EQ(StoreSheetSize(rec, "sheet_rates.dat", Facts(), c.x, c.y), 1);
    cSheetSizeData read;
    double x = 1.0, y = 1.0;
    EXPECT_EQ(RestoreSheetSize(read, "sheet_rates.dat", Facts(), &x, &y), c.restored);
    EXPECT_EQ(x, c.restored ? c.x : 1.0);
    EXPECT_EQ(y, c.restored ? c.y : 1.0);
  }
}
