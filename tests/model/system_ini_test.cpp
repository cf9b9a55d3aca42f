// "System.ini": defaults from the key list and the reader's line rules.
#include "model/system_ini.h"

#include <gtest/gtest.h>

#include <string>

#include "support/file_fixture.h"

namespace {

// A key list with distinct defaults, so a value taken from the wrong position shows.
const IniKeyView kKeys[kIniSettingKeys] = {
    {"Direct3D", 1, ""},      {"WindowMode", 2, ""},    {"Bpp", 16, ""},
    {"VSync", 4, ""},         {"D3D_FontCache", 5, ""}, {"DD_FontCache", 6, ""},
    {"DD_VideoStretch", 7, ""}, {"ShowFps", 8, ""},     {"FreeStage", 0, "free.stg"},
    {"English", 10, ""},      {"Midi_DirectMusic", 11, ""}};

// Starting point for the reads here. A setting the file never names keeps the value set here, so
// the expected numbers of untouched settings come from kKeys.
IniSettingsRecord Defaults() {
  IniSettingsRecord s;
  SetIniDefaults(&s, kKeys, kIniSettingKeys);
  return s;
}

// Reads `content` as the file and applies the defaults again on failure, as the editor does.
struct ReadResult {
  int ok;
  IniSettingsRecord settings;
};
// Each call writes the same file name and starts from fresh defaults, so nothing carries over
// between cases. A failed write is recorded, but the read still runs.
ReadResult ReadText(const std::string& content) {
  EXPECT_TRUE(WriteTestFile("sys_test.ini", content));
  // The defaults go in before the read because the reader only touches settings that the file
  // names.
  ReadResult r{0, Defaults()};
  r.ok = ReadSystemIni("sys_test.ini", &r.settings, kKeys, kIniSettingKeys);
  // Without this step a failed read could leave the pairs taken before the failure. That is why
  // "Bpp=32\n" without Exit is expected to give 16, not 32.
  if (!r.ok) SetIniDefaults(&r.settings, kKeys, kIniSettingKeys);
  return r;
}

}  // namespace

TEST(SystemIni, DefaultsComeFromTheirListPositions) {
  IniSettingsRecord s = Defaults();
  // The text key at position 8 has no number, so later keys move down by one: "English" at
  // position 9 fills values[8] with 10, and "Midi_DirectMusic" at position 10 fills values[9] with
  // 11.
  const int expected[10] = {1, 2, 16, 4, 5, 6, 7, 8, 10, 11};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.values[i], expected[i]) << i;
  EXPECT_STREQ(s.text, "free.stg");
  for (const auto& r : s.replay) EXPECT_EQ(r.present, 0);
  // A shorter list leaves the missing positions at 0 and the text empty.
  SetIniDefaults(&s, kKeys, 3);
  EXPECT_EQ(s.values[2], 16);
  EXPECT_EQ(s.values[3], 0);
  EXPECT_EQ(s.values[kIniMidiOption], 0);
  EXPECT_STREQ(s.text, "");
}

TEST(SystemIni, ReadsKeysUntilExit) {
  // The FreeStage line alone ends in a bare line feed, because a carriage return would become part
  // of the text. The numbers and the Exit line tolerate one.
  ReadResult r = ReadText(
      "Direct3D=0\r\nBpp=32 // colour depth\r\nEnglish=1\r\nMidi_DirectMusic=1\r\n"
      "FreeStage=data\\stg4\\a.stg4\nExit\r\nShowFps=99\r\n");
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.settings.values[0], 0);
  EXPECT_EQ(r.settings.values[2], 32);
  EXPECT_EQ(r.settings.values[8], 1);
  EXPECT_EQ(r.settings.values[kIniMidiOption], 1);
  EXPECT_STREQ(r.settings.text, "data\\stg4\\a.stg4");
  EXPECT_EQ(r.settings.values[7], 8) << "keys after Exit are not read";
}

TEST(SystemIni, LineRules) {
  struct Case {
    const char* name;
    const char* content;
    int ok;
    int index;      // settings value checked
    // Either the value read or the default from kKeys, when the line must have no effect or the
    // read fails.
    int expected;
  };
  // Index 2 is Bpp with default 16 and index 3 is VSync with default 4. An empty value counts as 0
  // and does not fall back to the default, and a slash ends a pair, so "Bpp=8/VSync=0" sets both
  // keys.
  const Case cases[] = {
      {"exit without line feed fails", "Bpp=32\nExit", 0, 2, 16},
      {"end inside a value fails", "Bpp=32", 0, 2, 16},
      {"missing Exit fails", "Bpp=32\n", 0, 2, 16},
      {"blanks around = keep the value", "Midi_DirectMusic = 1\nExit\n", 1, 9, 1},
      {"tabs around = keep the value", "Bpp\t=\t\t24\r\nExit\r\n", 1, 2, 24},
      {"value, blank and comment", "VSync =  1 // on\nExit\n", 1, 3, 1},
      {"blanks after the value", "Bpp = 8   \r\nExit\r\n", 1, 2, 8},
      {"blanks only: an empty value", "Bpp =  \nExit\n", 1, 2, 0},
      {"blanks do not reach the next line", "Bpp =  \nVSync=9\nExit\n", 1, 3, 9},
      {"later value wins", "Bpp=8\nBpp=24\nExit\n", 1, 2, 24},
      {"two pairs on one line", "Bpp=8/VSync=0\nExit\n", 1, 3, 0},
      {"keys are case-sensitive", "bpp=8\nExit\n", 1, 2, 16},
      {"carriage return stays in the value", "VSync=3\r\nExit\r\n", 1, 3, 3},
      {"tab inside the key is dropped", "B\tpp=12\nExit\n", 1, 2, 12},
  };
  for (const Case& c : cases) {
    ReadResult r = ReadText(c.content);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    EXPECT_EQ(r.settings.values[c.index], c.expected) << c.name;
  }
}

TEST(SystemIni, ZeroByteEndsTheRead) {
  // The explicit length is needed because a plain literal would stop at the embedded zero. The 16
  // bytes are 6 up to the first line feed, the zero, 8 for the second line and the literal's own
  // terminator.
  ReadResult r = ReadText(std::string("Bpp=8\n\0VSync=0\n", 16));
  // A zero byte ends the read successfully even though no Exit line was met.
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.settings.values[2], 8);
  EXPECT_EQ(r.settings.values[3], 4);
}

TEST(SystemIni, FreeStageTextNeedsTwoCharacters) {
  // A rejected text leaves the default in place: 1 and 260 characters are refused, 2 are accepted.
  // The temporary result lives until the comparison is done.
  EXPECT_STREQ(ReadText("FreeStage=a\nExit\n").settings.text, "free.stg");
  EXPECT_STREQ(ReadText("FreeStage=ab\nExit\n").settings.text, "ab");
  EXPECT_STREQ(ReadText("FreeStage=" + std::string(260, 'x') + "\nExit\n").settings.text,
               "free.stg");
}

TEST(SystemIni, ReplayKeysAreMarkedPresentOrAbsent) {
  ReadResult r = ReadText("Replay_On=1\nReplay_AutomaticSave=-1\nExit\n");
  // A value of -1 has the same effect as a key that is not in the file: replay[1] and the unnamed
  // replay[2] both end up absent.
  EXPECT_EQ(r.settings.replay[0].present, 1);
  EXPECT_EQ(r.settings.replay[1].present, 0);
  EXPECT_EQ(r.settings.replay[2].present, 0);
}

TEST(SystemIni, MissingFileFails) {
  IniSettingsRecord s = Defaults();
  // Called directly because ReadText would create a file first.
  EXPECT_EQ(ReadSystemIni("no_such_file.ini", &s, kKeys, kIniSettingKeys), 0);
}

TEST(SystemIni, OverlongKeyIsCutAndSkipped) {
  // The rest of the 5000-byte name must be consumed with its line, or the following Bpp pair would
  // not be recognised.
  ReadResult r = ReadText(std::string(5000, 'k') + "=1\nBpp=9\nExit\n");
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.settings.values[2], 9);
}

TEST(SystemIni, CarriageReturnStaysInATextValue) {
  EXPECT_STREQ(ReadText("FreeStage=ab\r\nExit\n").settings.text, "ab\r");
}

TEST(SystemIni, ReplayValuesAreLimited) {
  struct Case {
    const char* line;
    int index;     // replay setting checked
    int present;
    int value;     // the value before the read is 7, so a kept value shows
  };
  // The first three settings stop at 2, so 5 becomes 2. Message progress accepts 21, but 22 and
  // above become 20, not 21. A negative number marks the setting absent and leaves its value
  // alone, while text without digits counts as a present 0.
  const Case cases[] = {
      {"Replay_On=1", 0, 1, 1},
      {"Replay_On=5", 0, 1, 2},
      {"Replay_On=3", 0, 1, 2},
      {"Replay_On=0", 0, 1, 0},
      {"Replay_On=-1", 0, 0, 7},
      {"Replay_AutomaticSave=2", 1, 1, 2},
      {"Replay_PlaybackOrder=40", 2, 1, 2},
      {"Replay_AutomaticMessageProgress=21", 3, 1, 21},
      {"Replay_AutomaticMessageProgress=22", 3, 1, 20},
      {"Replay_AutomaticMessageProgress=30", 3, 1, 20},
      {"Replay_AutomaticMessageProgress=0", 3, 1, 0},
      {"Replay_AutomaticMessageProgress=-5", 3, 0, 7},
      {"Replay_On=x", 0, 1, 0},
  };
  for (const Case& c : cases) {
    // ReadText cannot be used here, since the values must be set to 7 between the defaults and the
    // read.
    EXPECT_TRUE(WriteTestFile("sys_test.ini", std::string(c.line) + "\nExit\n"));
    IniSettingsRecord s = Defaults();
    for (auto& r : s.replay) r.value = 7;
    ASSERT_EQ(ReadSystemIni("sys_test.ini", &s, kKeys, kIniSettingKeys), 1) << c.line;
    EXPECT_EQ(s.replay[c.index].present, c.present) << c.line;
    EXPECT_EQ(s.replay[c.index].value, c.value) << c.line;
  }
}

TEST(SystemIni, NegativeReplayValueWithdrawsAnEarlierOne) {
  ReadResult r = ReadText("Replay_On=1\nReplay_On=-1\nExit\n");
  EXPECT_EQ(r.settings.replay[0].present, 0);
  // Only the mark is withdrawn and the old number stays, so a value means something only while
  // present is 1.
  EXPECT_EQ(r.settings.replay[0].value, 1);
}

TEST(SystemIni, DefaultsMarkReplayAbsentAndKeepItsValues) {
  IniSettingsRecord s = Defaults();
  // The pair is present, then value. The defaults clear the first and leave the second.
  s.replay[2] = {1, 2};
  SetIniDefaults(&s, kKeys, kIniSettingKeys);
  EXPECT_EQ(s.replay[2].present, 0);
  EXPECT_EQ(s.replay[2].value, 2);
}

TEST(SystemIni, OverlongValueKeepsItsStartAndConsumesTheRest) {
  // Were the value split at its 2047th byte, "Bpp=9" would be read as a pair of its own.
  const std::string value = "3" + std::string(2046, 'x') + "Bpp=9";
  ReadResult r = ReadText("ShowFps=" + value + "\nVSync=1\nExit\n");
  EXPECT_EQ(r.ok, 1);
  // The kept part is "3" followed by 2046 x characters, and the number ends at the first x.
  EXPECT_EQ(r.settings.values[7], 3);
  EXPECT_EQ(r.settings.values[2], 16);
  EXPECT_EQ(r.settings.values[3], 1);
  // A name cut at 2047 bytes matches no key, whatever it ended with.
  r = ReadText(std::string(2047, 'k') + "Bpp=9\nExit\n");
  EXPECT_EQ(r.settings.values[2], 16);
}

TEST(SystemIni, NumbersSaturateAtTheIntRange) {
  struct Case {
    const char* text;
    int expected;
  };
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal. A
  // leading carriage return is skipped like a blank.
  const Case cases[] = {
      {"12", 12},           {"+7", 7},
      {"-3", -3},           {"12abc", 12},
      {"abc", 0},           {"", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999999999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999999", -2147483647 - 1},
      {"\r5", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniNumber(c.text), c.expected) << c.text;
    // The same text also goes through the file, so the line reader must hand it to the number
    // conversion without changing the result.
    ReadResult r = ReadText(std::string("Bpp=") + c.text + "\nExit\n");
    EXPECT_EQ(r.settings.values[2], c.expected) << c.text;
  }
}
