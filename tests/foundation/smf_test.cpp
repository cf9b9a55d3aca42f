// Standard MIDI file conversion and the filling of stream buffers.
#include "foundation/smf.h"

#include <gtest/gtest.h>

#include "support/report_log_fixture.h"
#include "support/smf_writer.h"

namespace {
// The tests build small files in memory; ConvertSmf turns one into a single-track image, and
// FillMidiStreamBuffer packs that image's events into a buffer, twelve bytes for a short event.
// The fill position belongs to the caller: it starts at kSmfEventsOffset, moves on with each call
// and reaches the image's size when nothing is left. Variable-length numbers are tested first on
// their own. Refusals and skipped events are read back from the report log.
Bytes Events(const std::vector<uint8_t>& image) {
  return Bytes(image.begin() + kSmfEventsOffset, image.end());
}
// Reads a little-endian word, so the bytes 04 00 00 80 give 0x80000004. The top byte is widened
// before the shift, since 0x80 or more shifted by 24 would not fit in an int.
uint32_t Word(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
}  // namespace

// Seven bits go into each byte, highest group first, and every byte but the last has its top bit
// set: 0x80 splits into 1 and 0 and becomes 81 00. The table has the values on both sides of the
// steps from one to two and from two to three bytes, and the largest that four bytes hold.
TEST(Vlq, WritesAndReadsTheMidiForm) {
  struct Case { uint32_t value; Bytes bytes; };
  const Case cases[] = {
      {0, {0x00}},         {0x7F, {0x7F}},           {0x80, {0x81, 0x00}},
      {0x3FFF, {0xFF, 0x7F}}, {0x4000, {0x81, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    uint8_t out[4] = {};
    ASSERT_EQ(WriteVlq(out, c.value), static_cast<int>(c.bytes.size())) << c.value;
    EXPECT_EQ(Bytes(out, out + c.bytes.size()), c.bytes) << c.value;
    uint32_t back = 0;
    EXPECT_EQ(ReadVlq(c.bytes.data(), c.bytes.data() + c.bytes.size(), &back),
              static_cast<int>(c.bytes.size()));
    EXPECT_EQ(back, c.value);
  }
  uint8_t out[4];
  // Four bytes carry 28 bits and this value needs 29, so the writer returns 0.
  EXPECT_EQ(WriteVlq(out, 0x10000000), 0);
  // The fourth byte still announces another, so the reader gives up with 0 although the fifth
  // would end the number.
  const Bytes endless = {0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  uint32_t v = 0;
  EXPECT_EQ(ReadVlq(endless.data(), endless.data() + endless.size(), &v), 0);
  // The byte announces a successor but the data ends first, which also gives 0.
  const Bytes cut = {0x81};
  EXPECT_EQ(ReadVlq(cut.data(), cut.data() + 1, &v), 0);
}

class SmfTest : public ReportLogTest {};

TEST_F(SmfTest, MergesTracksByTimeWithTheLowerTrackFirstAndWritesEveryStatus) {
  const Bytes track0 = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,   // tempo at 0
                        0x60, 0x90, 0x3C, 0x40,                     // note on at 96
                        0x00, 0xFF, 0x2F, 0x00};
  const Bytes track1 = {0x60, 0x91, 0x40, 0x40,                     // note on at 96
                        0x10, 0x41, 0x40,                           // running status at 112
                        0x00, 0xFF, 0x2F, 0x00};
  Bytes file = SmfFile(1, {track0, track1});
  std::vector<uint8_t> image;
  ASSERT_TRUE(ConvertSmf(file.data(), file.size(), "a.mid", &image));
  const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 18), header);
  // Deltas are recomputed after the merge: events at 0, 96, 96 and 112 ticks give 0, 0x60, 0 and
  // 0x10. Track 0 ends at 96 and track 1 at 112, so the single end event follows with delta 0.
  const Bytes expected = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                          0x60, 0x90, 0x3C, 0x40,   // track 0 first at the shared time
                          0x00, 0x91, 0x40, 0x40,
                          0x10, 0x91, 0x41, 0x40,   // status written out
                          0x00, 0xFF, 0x2F, 0x00};  // one end at the latest end time
  EXPECT_EQ(Events(image), expected);
  uint32_t length = (image[18] << 24) | (image[19] << 16) | (image[20] << 8) | image[21];
  EXPECT_EQ(length, expected.size());
}

TEST_F(SmfTest, RefusesWhatIsNotAStandardFormat0Or1File) {
  struct Case { const char* name; Bytes file; const char* line; };
  const Bytes track = {0x00, 0xFF, 0x2F, 0x00};
  Bytes badTrack = SmfFile(0, {track});
  // Byte 14 is the first of the track's tag, after the 8-byte chunk head and the 6 bytes of MThd
  // data.
  badTrack[14] = 'X';
  const Case cases[] = {
      {"magic", {'R', 'I', 'F', 'F', 0, 0, 0, 6}, "Midi magic Init 標準MIDIでない(4)"},
      {"len7", SmfFile(0, {track}, 7), "Midi len7 Init 標準MIDIでない(6)"},
      {"fmt2", SmfFile(2, {track}), "Midi fmt2 Init 対応フォーマットが2でない"},
      {"fmt3", SmfFile(3, {track}), "Midi fmt3 Init 対応フォーマットが0または1でない"},
      {"mtrk", badTrack, "Midi mtrk Init 標準MIDIでない(4)"},
      {"short", {'M', 'T', 'h', 'd', 0, 0}, "Midi short Init 標準MIDIでない(6)"},
  };
  for (const Case& c : cases) {
    ReportLogCreate(kLogPath);
    // Starts non-empty so that the check below proves a refusal clears the output.
    std::vector<uint8_t> image = {1};
    EXPECT_FALSE(ConvertSmf(c.file.data(), c.file.size(), c.name, &image)) << c.name;
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(LogLines(), std::vector<std::string>{c.line}) << c.name;
  }
}

TEST_F(SmfTest, DamagedTracksEndWhereTheDataEnds) {
  // Each cut of a track: a count that reaches past the chunk, a lost end-of-track event,
  // data before any status. None may read past the data.
  const Bytes tracks[] = {
      {0x00, 0xF0, 0x7F, 0x01, 0x02},            // sysex count beyond the chunk
      {0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E},      // no end of track, cut in running status
      {0x00, 0x3C, 0x40},                        // data without status
      {0x00, 0xFF, 0x51, 0x8F},                  // meta length cut
      {0x83, 0x80, 0x80, 0x80, 0x00},            // over-long delta
  };
  for (const Bytes& t : tracks) {
    Bytes file = SmfFile(0, {t});
    std::vector<uint8_t> exact(file.begin(), file.end());
    std::vector<uint8_t> image;
    // Damage inside a track is no reason to refuse the file; the conversion closes the track
    // itself.
    ASSERT_TRUE(ConvertSmf(exact.data(), exact.size(), "cut.mid", &image));
    ASSERT_GE(image.size(), kSmfEventsOffset + 4);
    EXPECT_EQ(Bytes(image.end() - 3, image.end()), (Bytes{0xFF, 0x2F, 0x00}));
  }
  // A chunk length larger than the file is cut at the file's end.
  Bytes file = SmfFile(0, {{0x00, 0x90, 0x3C, 0x40}});
  // Byte 21 is the low byte of the track length: it now claims 127 bytes where 4 follow.
  file[21] = 0x7F;
  std::vector<uint8_t> image;
  ASSERT_TRUE(ConvertSmf(file.data(), file.size(), "long.mid", &image));
  EXPECT_EQ(Events(image), (Bytes{0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}));
}

TEST_F(SmfTest, FillsShortTempoLongAndEndEvents) {
  const Bytes track = {0x00, 0xF0, 0x03, 0x41, 0x42, 0xF7,          // sysex, 3 data bytes
                       0x10, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,    // tempo 500000
                       0x00, 0xFF, 0x01, 0x02, 'h', 'i',            // text: not sent
                       0x20, 0xC5, 0x07,                            // program change
                       0x30, 0xFF, 0x2F, 0x00};
  Bytes file = SmfFile(0, {track});
  std::vector<uint8_t> image;
  ASSERT_TRUE(ConvertSmf(file.data(), file.size(), "f.mid", &image));
  std::vector<uint8_t> buffer(24000);
  size_t position = kSmfEventsOffset;
  size_t bytes = FillMidiStreamBuffer(image, &position, buffer.data(), buffer.size(), "f.mid");
  EXPECT_EQ(position, image.size());
  // The sysex takes a 12-byte head plus 4 bytes, F0 being put back before the 3 counted ones.
  // Tempo, program change and end take 12 each, the text none.
  ASSERT_EQ(bytes, 16u + 12 + 12 + 12);
  const uint8_t* b = buffer.data();
  EXPECT_EQ(Word(b + 8), 0x80000004u);                 // long event of length 4
  EXPECT_EQ(Bytes(b + 12, b + 16), (Bytes{0xF0, 0x41, 0x42, 0xF7}));
  EXPECT_EQ(Word(b + 16), 0x10u);
  EXPECT_EQ(Word(b + 24), 0x01000000u | 500000u);      // tempo
  EXPECT_EQ(Word(b + 28), 0x20u);
  EXPECT_EQ(Word(b + 36), 0x07C5u);                    // one data byte
  EXPECT_EQ(Word(b + 40), 0x30u);
  EXPECT_EQ(Word(b + 48), kMidiEventCallback | 0x2FFFu);
}

TEST_F(SmfTest, AFullBufferFlagsItsLastEventAndKeepsTheRestForTheNext) {
  Bytes track;
  for (int i = 0; i < 5; ++i) track.insert(track.end(), {0x01, 0x90, 0x3C, 0x40});
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  Bytes file = SmfFile(0, {track});
  std::vector<uint8_t> image;
  ASSERT_TRUE(ConvertSmf(file.data(), file.size(), "full.mid", &image));
  std::vector<uint8_t> buffer(5 * 12 + 11);  // room for five events, not for the end
  size_t position = kSmfEventsOffset;
  EXPECT_EQ(FillMidiStreamBuffer(image, &position, buffer.data(), buffer.size(), "x"), 60u);
  // The fifth event starts at byte 48 and its event word lies 8 further on. The flag belongs to
  // the last event in the buffer, so the fourth, at 36, is without it.
  EXPECT_EQ(Word(buffer.data() + 48 + 8), kMidiEventCallback | 0x403C90u);
  EXPECT_EQ(Word(buffer.data() + 36 + 8), 0x403C90u);
  EXPECT_EQ(FillMidiStreamBuffer(image, &position, buffer.data(), buffer.size(), "x"), 12u);
  EXPECT_EQ(Word(buffer.data() + 8), kMidiEventCallback | 0x2FFFu);
  EXPECT_EQ(position, image.size());
}

TEST_F(SmfTest, ASysexTooLongForAnyBufferIsSkippedAndLogged) {
  // With F0 in front the message has 129 bytes, more than the whole 64-byte buffer, so waiting for
  // an empty one could not help.
  Bytes track = {0x00, 0x90, 0x3C, 0x40, 0x05, 0xF0, 0x81, 0x00};  // 128 data bytes
  track.insert(track.end(), 128, 0x11);
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  Bytes file = SmfFile(0, {track});
  std::vector<uint8_t> image;
  ASSERT_TRUE(ConvertSmf(file.data(), file.size(), "big.mid", &image));
  std::vector<uint8_t> buffer(64);
  size_t position = kSmfEventsOffset;
  size_t bytes = FillMidiStreamBuffer(image, &position, buffer.data(), buffer.size(), "big.mid");
  // Without the placeholder the 5 ticks would be lost and whatever follows would play early.
  ASSERT_EQ(bytes, 36u);  // note, a placeholder keeping the sysex's delta, the end
  EXPECT_EQ(Word(buffer.data() + 12), 5u);
  EXPECT_EQ(Word(buffer.data() + 20), 0x02000000u);
  EXPECT_EQ(Word(buffer.data() + 32), kMidiEventCallback | 0x2FFFu);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("Midi big.mid Fill"), std::string::npos);
}
