/*
 * Checks the bitmap converter from its parts up to whole files: index folding, the output palette
 * and the path rules are called directly, while the file tests write a picture, convert it and
 * read the bytes back. The two made-up palettes share no colour, so an output entry tells which of
 * them it came from. The shared input uses colours whose nearest conversion entry is known
 * beforehand. Refused or failed conversions must leave the input as it was.
 */
#include "editor/tools/bitmap_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include "foundation/host/host_file_steps.h"
#endif
#include "support/bmp_writer.h"
#include "support/byte_file.h"

namespace {

// A conversion palette of distinct colours: entry i is red i, green i, blue 0.
std::vector<BmpColour> ConversionPalette() {
  std::vector<BmpColour> palette(256);
  for (int i = 0; i < 256; ++i) {
    palette[i].red = static_cast<uint8_t>(i);
    palette[i].green = static_cast<uint8_t>(i);
  }
  return palette;
}

// The editor's current palette: entry i is blue i, distinct from every conversion entry.
std::vector<BmpColour> CurrentPalette() {
  std::vector<BmpColour> palette(256);
  // Entry 0 takes blue 1 because blue 0 would make it black, the same as conversion entry 0.
  for (int i = 0; i < 256; ++i) palette[i].blue = static_cast<uint8_t>(i == 0 ? 1 : i);
  return palette;
}

// Packs the colour of a conversion entry as 0xRRGGBB with blue 0: entry 5 gives 0x050500.
uint32_t Rgb(int conversionIndex) {
  return static_cast<uint32_t>(conversionIndex) << 16 | static_cast<uint32_t>(conversionIndex) << 8;
}

// Input colour k is the conversion palette's entry kNearest[k].
const int kNearest[] = {0, 5, 100, 230, 255, 17, 18, 19};

// 3 x 2 pixels (one padding byte a row, set to 0xAB); pixel (x, y) is colour x + 3 y.
std::vector<uint8_t> MakeInput() {
  BmpFixture f;
  f.width = 3;
  f.height = 2;
  // The known colours come first and black fills the table to 256 entries, so the pixels start at
  // 54 + 1024, the offset the tests count from.
  for (int n : kNearest) f.colours.push_back(Rgb(n));
  while (f.colours.size() < 256) f.colours.push_back(0);
  f.pixel = [](int x, int y) { return static_cast<uint32_t>(x + 3 * y); };
  std::vector<uint8_t> bytes = MakeBmp(f);
  // A row is three indices and one filler byte, so the padding sits at offsets 3 and 7 of the
  // pixel data. A value other than 0 shows whether the converter keeps these bytes or clears them.
  bytes[54 + 1024 + 3] = 0xAB;
  bytes[54 + 1024 + 4 + 3] = 0xAB;
  return bytes;
}

// The cases sit on the borders of the ranges: 15 becomes 16 and 16 stays, 207 stays and 208
// becomes 16. The two ends have targets of their own, 52 for 0 and 31 for 255.
TEST(BitmapConvert, FoldTable) {
  const struct { int nearest, colour; } cases[] = {
      {0, 52},  {1, 16},  {15, 16},  {16, 16}, {100, 100},
      {207, 207}, {208, 16}, {254, 16}, {255, 31},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldNearestIndex(c.nearest), c.colour) << c.nearest;
}

TEST(BitmapConvert, OutputPaletteTakesLineAndSystemEntriesFromCurrentPalette) {
  std::vector<BmpColour> conversion = ConversionPalette(), current = CurrentPalette();
  BmpColour out[256];
  BuildOutputPalette(conversion.data(), current.data(), out);
  for (int i = 0; i < 256; ++i) {
    // At a border both compared channels change: entry 9 has blue 0 and red 9 from the conversion
    // palette, entry 10 has blue 10 and red 0 from the current one. A range that is off by one
    // therefore fails.
    bool fromCurrent = (i >= 10 && i <= 15) || (i >= 208 && i <= 239);
    const BmpColour& want = fromCurrent ? current[i] : conversion[i];
    EXPECT_EQ(out[i].blue, want.blue) << i;
    EXPECT_EQ(out[i].red, want.red) << i;
  }
}

TEST(BitmapConvert, ConvertsPixelsKeepsPaddingAndHeaders) {
  std::vector<BmpColour> conversion = ConversionPalette(), current = CurrentPalette();
  std::vector<uint8_t> input = MakeInput();
  WriteFileBytes("bmpconv_in.bmp", input);
  BmpConvertOptions options;
  options.useTransparent = 1;
  // The pixels use colours 0 to 5, so transparent 5 matches one pixel and lineIn 6 matches none.
  // Line replacement is switched on but must not touch the other pixels.
  options.transparent = 5;
  options.replaceLine = 1;
  options.lineIn = 6;
  options.lineOut = 12;
  ASSERT_EQ(ConvertBitmapFile("bmpconv_out.bmp", "bmpconv_in.bmp", conversion.data(),
                              current.data(), options),
            BmpConvertResult::kOk);
  std::vector<uint8_t> out = ReadFileBytes("bmpconv_out.bmp");
  ASSERT_EQ(out.size(), input.size());
  // The input already has a full 256-entry table, so both headers must come through unchanged,
  // although the table behind them is replaced.
  EXPECT_TRUE(std::equal(input.begin(), input.begin() + 54, out.begin()));
  EXPECT_EQ(ReadFileBytes("bmpconv_in.bmp"), input);
  // File rows are bottom-up: row 0 holds picture row 1 (colours 3, 4, 5).
  const uint8_t* bottom = &out[54 + 1024];
  const uint8_t* top = bottom + 4;
  EXPECT_EQ(top[0], 52);     // nearest 0
  EXPECT_EQ(top[1], 16);     // nearest 5
  EXPECT_EQ(top[2], 100);    // nearest 100
  EXPECT_EQ(top[3], 0xAB);   // padding kept
  EXPECT_EQ(bottom[0], 16);  // nearest 230
  EXPECT_EQ(bottom[1], 31);  // nearest 255
  EXPECT_EQ(bottom[2], 0);   // transparent colour 5
  EXPECT_EQ(bottom[3], 0xAB);
  BmpColour table[256];
  BuildOutputPalette(conversion.data(), current.data(), table);
  // Blue is the first byte of a four-byte table entry. It is 0 in entries from the conversion
  // palette and i in those from the current one, so this byte alone tells the source.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(out[54 + 4 * i], table[i].blue) << i;
}

// Eight colours go in and a table of 256 comes out, so the pixels start at 54 + 1024 = 1078 in the
// output. The single row of four pixels needs no padding, which makes the file 1082 bytes long.
TEST(BitmapConvert, ShortColourTableIsWrittenInThePlainLayout) {
  std::vector<BmpColour> conversion = ConversionPalette(), current = CurrentPalette();
  BmpFixture f;
  f.width = 4;
  f.height = 1;
  for (int n : kNearest) f.colours.push_back(Rgb(n));
  f.pixel = [](int x, int) { return static_cast<uint32_t>(x + 1); };
  WriteFileBytes("bmpconv_short.bmp", MakeBmp(f));
  ASSERT_EQ(ConvertBitmapFile("bmpconv_short_out.bmp", "bmpconv_short.bmp", conversion.data(),
                              current.data(), BmpConvertOptions()),
            BmpConvertResult::kOk);
  BmpImage image;
  ASSERT_EQ(LoadBmpImage("bmpconv_short_out.bmp", &image), BmpError::kNone);
  EXPECT_EQ(image.info.colourCount, 256);
  EXPECT_EQ(image.info.pixelOffset, 54u + 1024u);
  EXPECT_EQ(image.bytes.size(), 54u + 1024u + 4u);
  const uint8_t expected[] = {16, 100, 16, 31};  // nearest 5, 100, 230, 255
  EXPECT_TRUE(std::equal(expected, expected + 4, image.Row(0)));
}

// Colour 7 is first both transparent and line colour, and index 0 must win. With transparent moved
// to 8 the line rule applies, and lineOut 300 is cut to its low byte, 44. The input palette is all
// black, which would fold to 52, so neither result can come from the nearest colour.
TEST(BitmapConvert, TransparentWinsOverLineColourAndLineColourIsReplaced) {
  std::vector<BmpColour> conversion = ConversionPalette();
  std::vector<BmpColour> input(256);
  BmpConvertOptions options;
  options.useTransparent = 1;
  options.replaceLine = 1;
  options.transparent = 7;
  options.lineIn = 7;
  options.lineOut = 300;
  EXPECT_EQ(ConvertPixel(7, input.data(), conversion.data(), options), 0);
  options.transparent = 8;
  EXPECT_EQ(ConvertPixel(7, input.data(), conversion.data(), options), 300 & 0xff);
}

// Each case converts a file over itself, so a refusal must leave its bytes as they were and no
// .tmp file beside it. An unsupported depth has its own result, kNot256; the other cases end in
// kCannotLoad.
TEST(BitmapConvert, DamagedInputIsRefusedAndLeftUnchanged) {
  std::vector<BmpColour> conversion = ConversionPalette(), current = CurrentPalette();
  BmpFixture deep;
  deep.width = 2;
  deep.bitCount = 24;
  const struct {
    const char* name;
    size_t offset;  // 0: the bytes are used as made
    uint32_t value;
    bool shorten;
    BmpConvertResult result;
    bool deepFile;
  } cases[] = {
      {"24 bits", 0, 0, false, BmpConvertResult::kNot256, true},
      {"compressed", kBmpFieldCompression, 1, false, BmpConvertResult::kCannotLoad, false},
      {"width 0", kBmpFieldWidth, 0, false, BmpConvertResult::kCannotLoad, false},
      {"height 0", kBmpFieldHeight, 0, false, BmpConvertResult::kCannotLoad, false},
      {"huge width", kBmpFieldWidth, 0x7fffffff, false, BmpConvertResult::kCannotLoad, false},
      {"300 colours", kBmpFieldColoursUsed, 300, false, BmpConvertResult::kCannotLoad, false},
      {"pixels past the end", kBmpFieldPixelOffset, 0xfffffff0u, false,
       BmpConvertResult::kCannotLoad, false},
      {"pixels missing", 0, 0, true, BmpConvertResult::kCannotLoad, false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.deepFile ? MakeBmp(deep) : MakeInput();
    // No case patches the signature at offset 0, so 0 is free to mean that no field is
    // overwritten.
    if (c.offset) PutLe32(&bytes, c.offset, c.value);
    // The last row loses two of its four bytes, its third pixel and its padding.
    if (c.shorten) bytes.resize(bytes.size() - 2);
    WriteFileBytes("bmpconv_bad.bmp", bytes);
    BmpConvertOptions options;
    options.sameAsInput = 1;
    EXPECT_EQ(ConvertBitmapFile("bmpconv_bad.bmp", "bmpconv_bad.bmp", conversion.data(),
                                current.data(), options),
              c.result)
        << c.name;
    EXPECT_EQ(ReadFileBytes("bmpconv_bad.bmp"), bytes) << c.name;
    EXPECT_FALSE(FileExists("bmpconv_bad.bmp.tmp")) << c.name;
  }
  EXPECT_EQ(ConvertBitmapFile("bmpconv_out.bmp", "bmpconv_none.bmp", conversion.data(),
                              current.data(), BmpConvertOptions()),
            BmpConvertResult::kCannotLoad);
}

TEST(BitmapConvert, OverwritingTheInputAndAnUnwritableOutput) {
  std::vector<BmpColour> conversion = ConversionPalette(), current = CurrentPalette();
  std::vector<uint8_t> input = MakeInput();
  WriteFileBytes("bmpconv_self.bmp", input);
  // The target's folder does not exist, so nothing can be written. The source must survive this,
  // as the next conversion reads it.
  EXPECT_EQ(ConvertBitmapFile("bmpconv_none_dir/out.bmp", "bmpconv_self.bmp",
                              conversion.data(), current.data(), BmpConvertOptions()),
            BmpConvertResult::kCannotWrite);
  EXPECT_EQ(ReadFileBytes("bmpconv_self.bmp"), input);
  ASSERT_EQ(ConvertBitmapFile("bmpconv_self.bmp", "bmpconv_self.bmp", conversion.data(),
                              current.data(), BmpConvertOptions()),
            BmpConvertResult::kOk);
  std::vector<uint8_t> out = ReadFileBytes("bmpconv_self.bmp");
  ASSERT_EQ(out.size(), input.size());
  EXPECT_EQ(out[54 + 1024 + 4], 52);  // picture pixel (0, 0), colour 0, nearest 0
  EXPECT_FALSE(FileExists("bmpconv_self.bmp.tmp"));
}

#if !defined(_WIN32)
// The converted picture reaches the disk before it replaces the file it is written over.
TEST(BitmapConvert, OutputIsFlushedToTheDiskBeforeItReplacesTheTarget) {
  std::vector<BmpColour> conversion = ConversionPalette(), current = CurrentPalette();
  WriteFileBytes("bmpconv_flush.bmp", MakeInput());
  // Called only to drop steps recorded earlier; the list compared below must hold this
  // conversion's steps alone.
  TakeHostFileSteps();
  ASSERT_EQ(ConvertBitmapFile("bmpconv_flush.bmp", "bmpconv_flush.bmp", conversion.data(),
                              current.data(), BmpConvertOptions()),
            BmpConvertResult::kOk);
  EXPECT_EQ(TakeHostFileSteps(),
            (std::vector<std::string>{"flush bmpconv_flush.bmp.tmp",
                                      "replace bmpconv_flush.bmp.tmp bmpconv_flush.bmp"}));
}
#endif

TEST(BitmapConvert, OutputPaths) {
  BmpConvertOptions options;
  std::string out;
  options.sameAsInput = 1;
  ASSERT_TRUE(BmpConvertOutputPath(options, "bmp\\a\\A.bmp", &out));
  EXPECT_EQ(out, "bmp\\a\\A.bmp");
  options.sameAsInput = 0;
  // Without sameAsInput and with no folder set there is no place to write to, so the call fails.
  EXPECT_FALSE(BmpConvertOutputPath(options, "bmp\\a\\A.bmp", &out));
  const struct { const char* folder; const char* input; const char* output; } cases[] = {
      {"bmp\\convert", "bmp\\a\\A.bmp", "bmp\\convert\\A.bmp"},
      {"bmp\\convert\\", "bmp\\a\\A.bmp", "bmp\\convert\\A.bmp"},
      {"out", "A.bmp", "out\\A.bmp"},
  };
  // The folder and the bare file name are joined by exactly one backslash, whether or not the
  // folder ends in one. The input's own folders are dropped.
  for (const auto& c : cases) {
    options.folder = c.folder;
    ASSERT_TRUE(BmpConvertOutputPath(options, c.input, &out)) << c.folder;
    EXPECT_EQ(out, c.output);
  }
}

// Only a name ending in exactly ".bmp" is taken: a later extension, capitals or a missing dot rule
// it out.
TEST(BitmapConvert, DroppedFileExtensionIsCaseSensitive) {
  const struct { const char* path; bool taken; } cases[] = {
      {"a.bmp", true}, {"bmp\\x\\b.bmp", true}, {"A.BMP", false},
      {"bmp\\x\\A.Bmp", false}, {"a.bmp.txt", false}, {"bmp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDroppedBitmapName(c.path), c.taken) << c.path;
}

}  // namespace
