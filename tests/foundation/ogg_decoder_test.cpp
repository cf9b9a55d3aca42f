// Ogg Vorbis decoding of a fixture encoded at build time from a known tone.
#include "foundation/ogg_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/program_folder.h"

TEST(OggDecoder, DecodesTheWholeToneAndRewinds) {
  cOggDecoder dec;
  // The build encodes the fixture into this program's scratch folder; the path does not
  // depend on the folder the test is run from.
  ASSERT_TRUE(dec.Open(TestScratchFolder() + "/tone.ogg"));
  EXPECT_EQ(dec.Channels(), 1);
  EXPECT_EQ(dec.SampleRate(), 22050);
  std::vector<int16_t> buf(1000);
  long total = 0;
  int peak = 0;
  for (int n; (n = dec.Read(buf.data(), 1000)) > 0;) {
    total += n;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(buf[i])));
  }
  EXPECT_EQ(total, 11025);
  EXPECT_GT(peak, 9000);  // the tone's amplitude is 12000
  dec.Rewind();
  EXPECT_EQ(dec.Read(buf.data(), 1000), 1000);
}

TEST(OggDecoder, RefusesMissingAndDamagedFiles) {
  cOggDecoder dec;
  EXPECT_FALSE(dec.Open("no_such.ogg"));
  FILE* f = std::fopen("damaged.ogg", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("OggS this is not a vorbis stream", f);
  std::fclose(f);
  EXPECT_FALSE(dec.Open("damaged.ogg"));
  EXPECT_FALSE(dec.IsOpen());
  int16_t sample;
  EXPECT_EQ(dec.Read(&sample, 1), 0);
}
