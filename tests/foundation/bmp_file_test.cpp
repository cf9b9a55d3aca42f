// BMP header checks: good files of every depth parse, damaged and hostile headers are refused.
#include "foundation/bmp_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/bmp_writer.h"

namespace {

// Builds small BMP files in memory, checks how ParseBmpHeader reads them, then damages single
// fields or cuts bytes to see which error comes back. Fixture describes a picture and MakeBmp
// turns it into bytes; for depths up to 8 bits it carries a full colour table, such as 16 entries
// at 4 bits. The later tests write the same bytes to disk to exercise LoadBmpImage and
// ReadBmpColourTable, and reuse their output objects between calls to see what a failure or a
// short table leaves behind.
BmpFixture Fixture(int width, int height, int bits) {
  BmpFixture f;
  f.width = width;
  f.height = height;
  f.bitCount = bits;
  if (bits <= 8) f.colours.assign(static_cast<size_t>(1) << bits, 0);
  f.pixel = [](int x, int y) { return static_cast<uint32_t>(x + 16 * y); };
  return f;
}

// An emptied vector may give a null pointer with size 0, so the parser has to test the size before
// it reads a byte.
BmpError Parse(const std::vector<uint8_t>& bytes, BmpInfo* info) {
  return ParseBmpHeader(bytes.data(), bytes.size(), info);
}

}  // namespace

TEST(BmpHeader, GoodFilesGiveSizeDepthTableAndPaddedStride) {
  struct Case {
    int width, height, bits, colours;
    // Bytes per row, rounded up to a multiple of 4: 33 pixels at 1 bit need 5 bytes and take 8,
    // and 3 pixels at 24 bits need 9 and take 12.
    uint32_t stride;
  } cases[] = {
      {64, 32, 8, 256, 64}, {5, 3, 8, 256, 8},  {3, 2, 24, 0, 12}, {4, 2, 24, 0, 12},
      {3, 2, 32, 0, 12},    {9, 1, 4, 16, 8},   {33, 2, 1, 2, 8},  {3, 1, 16, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bits));
    std::vector<uint8_t> bytes = MakeBmp(Fixture(c.width, c.height, c.bits));
    BmpInfo info;
    ASSERT_EQ(Parse(bytes, &info), BmpError::kNone);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.bitCount, c.bits);
    EXPECT_EQ(info.colourCount, c.colours);
    EXPECT_EQ(info.rowStride, c.stride);
    // The 14-byte file header and the 40-byte info header come first.
    EXPECT_EQ(info.colourTableOffset, 54u);
    // Table entries take 4 bytes, so 256 colours put the pixels at 54 + 1024 = 1078; above 8 bits
    // the fixtures have no table and the pixels start at 54.
    EXPECT_EQ(info.pixelOffset, 54u + 4u * c.colours);
  }
}

TEST(BmpHeader, ColourCountFallsBackToDepthWhenUsedCountIsZero) {
  std::vector<uint8_t> bytes = MakeBmp(Fixture(4, 4, 8));
  // The table itself is still there; only its count is cleared, and the parser must then take 2 to
  // the power of 8.
  PutLe32(&bytes, kBmpFieldColoursUsed, 0);
  BmpInfo info;
  ASSERT_EQ(Parse(bytes, &info), BmpError::kNone);
  EXPECT_EQ(info.colourCount, 256);

  BmpFixture small = Fixture(4, 4, 8);
  small.colours.assign(20, 0);  // a short table: pixel data follows after 20 entries
  bytes = MakeBmp(small);
  ASSERT_EQ(Parse(bytes, &info), BmpError::kNone);
  EXPECT_EQ(info.colourCount, 20);
  EXPECT_EQ(info.pixelOffset, 54u + 80u);
}

// Some values are picked for 32-bit arithmetic. 0x40000000 colours of 4 bytes wrap to 0, so the
// count must be limited before it is multiplied. Pixel offset 0xFFFFFFF0 plus 128 bytes of rows
// wraps to 112, which would seem to lie inside the 182-byte file. 0x80000000 as a height has no
// positive counterpart in a 32-bit int.
TEST(BmpHeader, DamagedHeadersAreRefused) {
  using Damage = std::function<void(std::vector<uint8_t>*)>;
  struct Case {
    const char* name;
    int bits;
    Damage damage;
    // The exact error matters, as it fixes the order of the checks: a file cut inside the colour
    // table also lacks its pixels, but must be reported as a bad table.
    BmpError expected;
  } cases[] = {
      {"no signature", 8, [](auto* b) { (*b)[0] = 'X'; }, BmpError::kNotBmp},
      {"cut inside the info header", 8, [](auto* b) { b->resize(40); }, BmpError::kTooShort},
      {"empty file", 8, [](auto* b) { b->clear(); }, BmpError::kTooShort},
      {"core header of 12 bytes", 24, [](auto* b) { PutLe32(b, kBmpFieldHeaderSize, 12); },
       BmpError::kBadHeader},
      {"header size beyond the file", 24,
       [](auto* b) { PutLe32(b, kBmpFieldHeaderSize, 124); b->resize(100); },
       BmpError::kTooShort},
      {"two planes", 24, [](auto* b) { PutLe16(b, kBmpFieldPlanes, 2); }, BmpError::kBadHeader},
      {"bit count 7", 24, [](auto* b) { PutLe16(b, kBmpFieldBitCount, 7); }, BmpError::kBadHeader},
      {"run-length 8", 8, [](auto* b) { PutLe32(b, kBmpFieldCompression, 1); },
       BmpError::kCompressed},
      {"run-length 4", 4, [](auto* b) { PutLe32(b, kBmpFieldCompression, 2); },
       BmpError::kCompressed},
      {"embedded JPEG", 24, [](auto* b) { PutLe32(b, kBmpFieldCompression, 4); },
       BmpError::kCompressed},
      {"bit fields at 16 bits", 16, [](auto* b) { PutLe32(b, kBmpFieldCompression, 3); },
       BmpError::kCompressed},
      {"zero width", 24, [](auto* b) { PutLe32(b, kBmpFieldWidth, 0); }, BmpError::kBadSize},
      {"negative width", 24, [](auto* b) { PutLe32(b, kBmpFieldWidth, 0xFFFFFFF0u); },
       BmpError::kBadSize},
      {"top-down rows", 24, [](auto* b) { PutLe32(b, kBmpFieldHeight, 0xFFFFFFFCu); },
       BmpError::kBadSize},
      {"smallest negative height", 24, [](auto* b) { PutLe32(b, kBmpFieldHeight, 0x80000000u); },
       BmpError::kBadSize},
      {"absurd width", 8, [](auto* b) { PutLe32(b, kBmpFieldWidth, 40000); }, BmpError::kBadSize},
      {"absurd height", 8, [](auto* b) { PutLe32(b, kBmpFieldHeight, 0x7FFFFFFF); },
       BmpError::kBadSize},
      {"257 colours", 8, [](auto* b) { PutLe32(b, kBmpFieldColoursUsed, 257); },
       BmpError::kBadColourTable},
      {"17 colours at 4 bits", 4, [](auto* b) { PutLe32(b, kBmpFieldColoursUsed, 17); },
       BmpError::kBadColourTable},
      {"3 colours at 1 bit", 1, [](auto* b) { PutLe32(b, kBmpFieldColoursUsed, 3); },
       BmpError::kBadColourTable},
      {"huge colour count", 24, [](auto* b) { PutLe32(b, kBmpFieldColoursUsed, 0x40000000u); },
       BmpError::kBadColourTable},
      {"table past the end", 8, [](auto* b) { b->resize(54 + 100); },
       BmpError::kBadColourTable},
      {"pixels inside the table", 8, [](auto* b) { PutLe32(b, kBmpFieldPixelOffset, 54); },
       BmpError::kBadHeader},
      {"pixels inside the header", 24, [](auto* b) { PutLe32(b, kBmpFieldPixelOffset, 0); },
       BmpError::kBadHeader},
      {"last row cut short", 24, [](auto* b) { b->pop_back(); }, BmpError::kPixelsOutside},
      {"pixel offset far away", 24, [](auto* b) { PutLe32(b, kBmpFieldPixelOffset, 0xFFFFFFF0u); },
       BmpError::kPixelsOutside},
      {"height larger than the rows", 8, [](auto* b) { PutLe32(b, kBmpFieldHeight, 9); },
       BmpError::kPixelsOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh 5 by 8 file for each case. At 8 bits its rows take 8 bytes, 64 in all, so a height
    // of 9 asks for 72 and runs past the end.
    std::vector<uint8_t> bytes = MakeBmp(Fixture(5, 8, c.bits));
    BmpInfo info;
    // Proves the file good before the damage, so the error below can come only from the changed
    // bytes.
    ASSERT_EQ(Parse(bytes, &info), BmpError::kNone);
    c.damage(&bytes);
    EXPECT_EQ(Parse(bytes, &info), c.expected) << BmpErrorText(Parse(bytes, &info));
  }
}

TEST(BmpHeader, ThirtyTwoBitFieldsAreAcceptedOnlyInThePlainLayout) {
  struct Case {
    uint32_t red, green, blue;
    BmpError expected;
  } cases[] = {
      {0x00FF0000u, 0x0000FF00u, 0x000000FFu, BmpError::kNone},
      {0x000000FFu, 0x0000FF00u, 0x00FF0000u, BmpError::kCompressed},
      {0xFF000000u, 0x00FF0000u, 0x0000FF00u, BmpError::kCompressed},
  };
  for (const Case& c : cases) {
    // The short header followed by three masks, then the pixels.
    std::vector<uint8_t> plain = MakeBmp(Fixture(2, 2, 32));
    std::vector<uint8_t> bytes(plain.begin(), plain.begin() + 54);
    // Makes room for three 4-byte masks after the 54 header bytes, which moves the pixels to 66.
    bytes.resize(66);
    PutLe32(&bytes, kBmpFieldCompression, 3);
    PutLe32(&bytes, kBmpFieldPixelOffset, 66);
    PutLe32(&bytes, 54, c.red);
    PutLe32(&bytes, 58, c.green);
    PutLe32(&bytes, 62, c.blue);
    bytes.insert(bytes.end(), plain.begin() + 54, plain.end());
    BmpInfo info;
    EXPECT_EQ(Parse(bytes, &info), c.expected);
    if (c.expected == BmpError::kNone) {
      EXPECT_EQ(info.pixelOffset, 66u);
    }
    // Leaves the first mask and half of the second; which error is given is left open.
    bytes.resize(60);  // cut inside the masks
    EXPECT_NE(Parse(bytes, &info), BmpError::kNone);
  }
}

TEST(BmpHeader, LoadBmpImageReadsFileAndRefusesMissingOrDamagedOnes) {
  BmpFixture f = Fixture(3, 2, 24);
  f.pixel = [](int x, int y) { return y == 0 ? 0x112233u : 0x445566u; };
  WriteTestFile("load_image.bmp", MakeBmp(f));
  BmpImage image;
  ASSERT_EQ(LoadBmpImage("load_image.bmp", &image), BmpError::kNone);
  EXPECT_EQ(image.info.width, 3);
  // Row 0 of the file is the bottom of the picture.
  EXPECT_EQ(image.Row(0)[0], 0x66);
  EXPECT_EQ(image.Row(1)[2], 0x11);

  EXPECT_EQ(LoadBmpImage("no_such_file.bmp", &image), BmpError::kCannotOpen);
  // The image still held the first picture, so a failed load must also clear old data.
  EXPECT_TRUE(image.bytes.empty());
  std::vector<uint8_t> bytes = MakeBmp(f);
  // A row has 9 colour bytes and 3 of padding, so this cuts padding alone; the last row must still
  // be present at its full stride.
  bytes.resize(bytes.size() - 3);
  WriteTestFile("load_image_cut.bmp", bytes);
  EXPECT_EQ(LoadBmpImage("load_image_cut.bmp", &image), BmpError::kPixelsOutside);
  EXPECT_TRUE(image.bytes.empty());
}

TEST(BmpHeader, ColourTableIsReadUpToItsCountAndLeavesTheRest) {
  BmpFixture f = Fixture(2, 2, 8);
  f.colours = {0x102030, 0x405060, 0xA0B0C0};
  WriteTestFile("table3.bmp", MakeBmp(f));
  BmpColour dest[256];
  // A marker value, so that entries beyond the file's three can be seen to stay untouched.
  for (BmpColour& c : dest) c.red = 0x77;
  ASSERT_TRUE(ReadBmpColourTable(dest, "table3.bmp"));
  EXPECT_EQ(dest[0].red, 0x10);
  EXPECT_EQ(dest[0].green, 0x20);
  EXPECT_EQ(dest[0].blue, 0x30);
  EXPECT_EQ(dest[2].red, 0xA0);
  EXPECT_EQ(dest[2].blue, 0xC0);
  EXPECT_EQ(dest[3].red, 0x77);

  // A 24-bit file without a used count has no table: nothing is read, yet it succeeds.
  WriteTestFile("table24.bmp", MakeBmp(Fixture(2, 2, 24)));
  ASSERT_TRUE(ReadBmpColourTable(dest, "table24.bmp"));
  // Still the value from table3.bmp, as this call wrote nothing.
  EXPECT_EQ(dest[0].red, 0x10);

  // Program paths: backslash separators, made absolute first; a path too long for that fails.
  dest[0].red = 0;
  ASSERT_TRUE(ReadBmpColourTable(dest, ".\\table3.bmp"));
  EXPECT_EQ(dest[0].red, 0x10);
  EXPECT_FALSE(ReadBmpColourTable(dest, (std::string(300, 'a') + ".bmp").c_str()));

  EXPECT_FALSE(ReadBmpColourTable(dest, "missing_palette.bmp"));
  std::vector<uint8_t> bad = MakeBmp(f);
  // 300 entries would overrun the 256 in dest, so the count has to be refused before copying.
  PutLe32(&bad, kBmpFieldColoursUsed, 300);
  WriteTestFile("table300.bmp", bad);
  EXPECT_FALSE(ReadBmpColourTable(dest, "table300.bmp"));
}
