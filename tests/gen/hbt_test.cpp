// The half-blend tables: every mix is a usable entry, no farther from the mix than its ends.
#include "tools/gen/hbt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/gen/canvas.h"

namespace {

// Checks tables that give, for each pair of palette entries, the entry shown for their mix. The
// tests go from the palette variants, through the tables built from them, to the files written on
// disk. Distance is the squared RGB distance that judges a mix against its two ends. The file test
// works in the current directory and must create the output folder first, because a missing folder
// is its failure case.
int Distance(uint32_t a, int r, int g, int b) {
  const int dr = int((a >> 16) & 255) - r, dg = int((a >> 8) & 255) - g, db = int(a & 255) - b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

TEST(BlendTables, VariantsTurnOrRepeatTheRamps) {
  const std::vector<uint32_t>& base = GamePalette();
  struct Case {
    int variant, entry, from;  // entry of the variant shows base entry `from`
  };
  // The cases treat entries 16 to 207 as twelve ramps of 16. Variant 1 turns them by one ramp,
  // wrapping at the end: entry 192 shows 16. Variant 12 repeats the first ramp: entry 40 shows 16
  // + (40 - 16) % 16 = 24.
  const Case cases[] = {
      {0, 16, 16},  {0, 207, 207}, {1, 16, 32},   {1, 191, 207}, {1, 192, 16},
      {11, 16, 192}, {12, 16, 16}, {12, 40, 24},  {23, 207, 207}, {23, 16, 192},
      {5, 15, 15},  {5, 208, 208}, {20, 255, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base[c.from], PaletteVariant(c.variant)[c.entry])
        << "variant " << c.variant << " entry " << c.entry;
  }
}

TEST(BlendTables, EveryMixIsANearbyUsableEntry) {
  for (int variant : {0, 7, 12}) {
    SCOPED_TRACE(variant);
    const std::vector<uint32_t> p = PaletteVariant(variant);
    const std::vector<uint8_t> t = MakeBlendTable(p);
    ASSERT_EQ(t.size(), 65536u);
    for (int d = 0; d < 256; ++d) {
      EXPECT_EQ(d, t[d * 256 + d]) << "a colour mixed with itself stays";
      for (int s = 0; s < 256; ++s) {
        const int m = t[d * 256 + s];
        ASSERT_EQ(m, t[s * 256 + d]) << d << "," << s;
        // The diagonal keeps even entries that are no blend target, such as 0, so the next check
        // would fail there.
        if (d == s) continue;
        ASSERT_TRUE(IsBlendTarget(m)) << d << "," << s << " -> " << m;
        const int r = (((p[d] >> 16) & 255) + ((p[s] >> 16) & 255)) >> 1;
        const int g = (((p[d] >> 8) & 255) + ((p[s] >> 8) & 255)) >> 1;
        const int b = ((p[d] & 255) + (p[s] & 255)) >> 1;
        const int got = Distance(p[m], r, g, b);
        // An unusable end may lie closer to the mix than any usable entry, so it sets no bound.
        if (IsBlendTarget(d)) {
          ASSERT_LE(got, Distance(p[d], r, g, b)) << d << "," << s;
        }
        if (IsBlendTarget(s)) {
          ASSERT_LE(got, Distance(p[s], r, g, b)) << d << "," << s;
        }
      }
    }
  }
  // White and black meet in a middle grey, not at either end.
  const std::vector<uint8_t> t = MakeBlendTable(PaletteVariant(0));
  const uint32_t mid = GamePalette()[t[kWhite * 256 + kBlack]];
  EXPECT_NEAR(int((mid >> 8) & 255), 131, 40);
  EXPECT_FALSE(IsBlendTarget(0));
  EXPECT_FALSE(IsBlendTarget(220));
  EXPECT_FALSE(IsBlendTarget(255));
  EXPECT_TRUE(IsBlendTarget(240));
}

TEST(BlendTables, OneFilePerVariant) {
  const std::string root = "hbt_out";
  std::filesystem::create_directories(root + "/bmp/hbt");
  std::string failed;
  ASSERT_TRUE(WriteBlendTables(root, &failed)) << failed;
  for (int n = 0; n < kBlendTableCount; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/bmp/hbt/hbt%02d.dat", root.c_str(), n);
    EXPECT_EQ(65536u, std::filesystem::file_size(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(root + "/bmp/hbt/hbt24.dat"));
  std::filesystem::remove_all(root + "/bmp/hbt");
  // With the folder gone, the first file already fails, and its path is reported.
  EXPECT_FALSE(WriteBlendTables(root, &failed));
  EXPECT_EQ(root + "/bmp/hbt/hbt00.dat", failed);
}
