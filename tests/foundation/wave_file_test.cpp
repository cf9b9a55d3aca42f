// ParseWave: plain and padded wave images, refused formats and sizes bounded by the file.
#include "foundation/wave_file.h"

#include <gtest/gtest.h>

#include "support/wave_writer.h"

namespace {
// Runs ParseWave over images that MakeWave builds from a WaveSpec, some of them edited or cut
// afterwards. The parser walks the chunks, fills in the format and reports where the samples lie
// as an offset and a size within the caller's bytes. Its result code tells which part was missing
// or refused.
eWaveParse Parse(const Bytes& b, WaveImage* w) { return ParseWave(b.data(), b.size(), w); }
}  // namespace

TEST(ParseWave, ReadsFormatAndFindsTheSamples) {
  WaveSpec s;
  s.junkBeforeFmt = true;  // odd-sized chunk: the walk must step over its pad byte
  Bytes b = MakeWave(s);
  WaveImage w;
  ASSERT_EQ(Parse(b, &w), kWaveOk);
  EXPECT_EQ(w.format.wFormatTag, 1);
  EXPECT_EQ(w.format.nChannels, 1);
  EXPECT_EQ(w.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(w.format.nAvgBytesPerSec, 22050u);
  EXPECT_EQ(w.format.nBlockAlign, 1);
  EXPECT_EQ(w.format.wBitsPerSample, 8);
  EXPECT_EQ(w.format.cbSize, 0);
  EXPECT_EQ(w.dataSize, 2205u);
  // The samples are the last thing in the image, so a wrong step over the odd chunk would break
  // this sum.
  EXPECT_EQ(w.dataOffset + w.dataSize, b.size());
  EXPECT_EQ(b[w.dataOffset], 192);
}

TEST(ParseWave, FormatChunkSizesAndExtraBytes) {
  struct Case { const char* name; int fmtSize; uint16_t extra; eWaveParse result; } cases[] = {
      {"plain 16", 16, 0, kWaveOk},
      {"18 with zero extra size", 18, 0, kWaveOk},
      {"extensible", 40, 22, kWaveBadFormat},
      {"18 with extra size 2", 20, 2, kWaveBadFormat},
      {"too short", 12, 0, kWaveBadFormat},
  };
  for (const Case& c : cases) {
    WaveSpec s;
    s.fmtSize = c.fmtSize;
    s.extraSize = c.extra;
    Bytes b = MakeWave(s);
    if (c.fmtSize < 16) {  // shorten the written record to the declared size
      const size_t fmtBody = 20;
      // The format record starts at 20, after the 12-byte RIFF header and the 8-byte chunk head.
      // For size 12 this removes bytes 32 to 35, so that the next chunk begins where the declared
      // size says.
      b.erase(b.begin() + fmtBody + c.fmtSize, b.begin() + fmtBody + 16);
    }
    WaveImage w;
    EXPECT_EQ(Parse(b, &w), c.result) << c.name;
  }
}

TEST(ParseWave, DataSizeIsBoundedByTheFile) {
  // A declared size of -1 makes the writer store the true one. The field is 64 bits wide so that
  // 0xFFFFFFFF remains distinct from it.
  struct Case { const char* name; int64_t declared; size_t expected; eWaveParse result; } cases[] = {
      {"true size", -1, 2205, kWaveOk},
      {"smaller", 100, 100, kWaveOk},
      {"claims far more than the file", 0x7FFFFFF0, 2205, kWaveOk},
      {"claims 4 GB", 0xFFFFFFFF, 2205, kWaveOk},
      {"empty data", 0, 0, kWaveNoData},
  };
  for (const Case& c : cases) {
    WaveSpec s;
    s.dataDeclared = c.declared;
    Bytes b = MakeWave(s);
    WaveImage w;
    ASSERT_EQ(Parse(b, &w), c.result) << c.name;
    EXPECT_EQ(w.dataSize, c.expected) << c.name;
    EXPECT_LE(w.dataOffset + w.dataSize, b.size()) << c.name;
  }
}

TEST(ParseWave, DamagedImages) {
  const Bytes good = MakeWave(WaveSpec());
  Bytes notWave = good;
  notWave[8] = 'X';  // form type "XAVE"
  // 20 bytes of headers leave 10 of the 16 format bytes.
  Bytes cutInFormat(good.begin(), good.begin() + 30);  // RIFF size still claims the whole file
  Bytes noData(good.begin(), good.begin() + 36);       // ends right after the format record
  Bytes noFormat = good;
  noFormat[12] = 'F';  // "Fmt "
  struct Case { const char* name; const Bytes* bytes; eWaveParse result; } cases[] = {
      {"not a wave", &notWave, kWaveNotRiff},
      {"cut inside the format record", &cutInFormat, kWaveBadFormat},
      {"no data chunk", &noData, kWaveNoData},
      {"no format chunk", &noFormat, kWaveNoFormat},
  };
  for (const Case& c : cases) {
    WaveImage w;
    EXPECT_EQ(Parse(*c.bytes, &w), c.result) << c.name;
  }
  WaveImage w;
  EXPECT_EQ(ParseWave(nullptr, 0, &w), kWaveNotRiff);
  // Seven bytes cannot even hold the first chunk head.
  EXPECT_EQ(ParseWave(good.data(), 7, &w), kWaveNotRiff);
}
