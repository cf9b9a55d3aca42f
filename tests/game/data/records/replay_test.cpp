// Replays: runs of the two key words and their playback, the record's bytes, whole replay
// files with older versions and damaged copies, file names, the automatic save's rules and
// the replay list's order.
#include "game/data/records/replay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/msgbox_layer.h"
#include "game/data/records/progress.h"
#include "model/game_stage.h"
#include "model/stage.h"
#include "tests/model/record_bytes.h"

namespace {

using Frames = std::vector<std::pair<uint16_t, uint16_t>>;

// In each pair the first word is the direction and the second the buttons, in the order
// RecordFrame takes them. RecordFrame joins equal neighbours into runs, so the lists are usually
// shorter than the frames.
cReplay Recorded(const Frames& frames) {
  cReplay r;
  for (const auto& f : frames) r.RecordFrame(f.first, f.second);
  return r;
}

// Plays the replay to its end: the frames delivered before it reported the end.
Frames PlayedBack(cReplay& r, int limit = 100000) {
  Frames out;
  // Playback starts over here, so the same replay can be played several times and give the same
  // frames.
  r.ResetPlayback();
  // The limit ends the loop even if the replay never reports its end.
  for (int i = 0; i < limit; ++i) {
    // The tests record no 0xEEEE, so a frame that is delivered without setting its words shows up
    // in the comparison.
    uint16_t dir = 0xEEEE, buttons = 0xEEEE;
    // A result other than 0 means that the replay had already ended, so this call delivered no
    // frame and nothing is added.
    if (r.PlayFrame(dir, buttons)) break;
    out.emplace_back(dir, buttons);
  }
  return out;
}

// Paths the save wanted marked as read-only. The list is global because the marker is a plain
// function without a place for test data, and SetUp clears it for each test.
std::vector<std::string> g_readOnly;
void RecordReadOnly(const char* path) { g_readOnly.push_back(path); }

// A game stage with one block, as the game player holds a loaded stage.
cEdStage LoadedTestStage() {
  cEdStage s;
  s.m_strName = "Forest";
  // One cell gets a graphic, so the tests can later look for exactly one block with the graphic 7.
  s.m_vBlock[s.CellIndex(3, 2)].m_sGraphic = 7;
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns a stage.
  EXPECT_EQ(s.SaveFile("replay_stage.stg4_987"), 1);
  cEdStage game(kStageBare);
  EXPECT_EQ(ReadGameStageFile(game, "replay_stage.stg4_987"), 1);
  return game;
}

// Six frames whose two words change at different times, with a seed, the cleared flag and two
// choices. Each stored part therefore has a value that differs from an emptied record.
cReplay SampleReplay() {
  cReplay r = Recorded({{1, 0}, {1, 0}, {1, 4}, {8, 4}, {8, 4}, {0, 0}});
  r.m_nSeed = 123456;
  r.m_bCleared = 1;
  r.m_vChoice.push_back(2);
  r.m_vChoice.push_back(0);
  return r;
}

// Keeps the progress context and the read-only marker, which are shared by the whole program, from
// leaking between tests.
class ReplayTest : public testing::Test {
 protected:
  void SetUp() override {
    MessageBoxTestMode();
    // The current context is remembered before it is cleared, and TearDown puts it back. Reading
    // it after the clearing would lose it.
    map_ = cProgress::ContextMap();
    system_ = cProgress::ContextSystem();
    cProgress::SetContext(nullptr, nullptr);
    g_readOnly.clear();
    // The recorder takes the marker's place, so files the tests write are noted here and can be
    // written again or removed.
    SetReplayReadOnlyMarker(RecordReadOnly);
  }
  void TearDown() override {
    SetReplayReadOnlyMarker(nullptr);
    cProgress::SetContext(map_, system_);
  }

 private:
  const cEdWorldMap* map_ = nullptr;
  const cEdSysData* system_ = nullptr;
};

}  // namespace

TEST_F(ReplayTest, APlayWithoutKeysIsOneRunPerWordAndPlaysBackExactlyThatLong) {
  for (int frames : {1, 2, 300}) {
    cReplay r = Recorded(Frames(static_cast<size_t>(frames), {0, 0}));
    // A frame without keys is recorded like any other, as the value 0. 300 idle frames become one
    // value with a run of 300, and that run is what keeps the waiting time.
    EXPECT_EQ(r.m_vHeld, cVector<uint16_t>({0})) << frames;
    EXPECT_EQ(r.m_vPressed, cVector<uint16_t>({0})) << frames;
    EXPECT_EQ(r.m_vHeldRun, cVector<int32_t>({frames})) << frames;
    EXPECT_EQ(r.m_vPressedRun, cVector<int32_t>({frames})) << frames;
    EXPECT_EQ(PlayedBack(r).size(), static_cast<size_t>(frames)) << frames;
  }
}

TEST_F(ReplayTest, TheTwoWordsAreStoredAsIndependentRuns) {
  struct Case {
    Frames frames;
    std::vector<uint16_t> held;
    std::vector<int32_t> heldRun;
    std::vector<uint16_t> pressed;
    std::vector<int32_t> pressedRun;
  };
  // In the first case the held words 1, 1, 1, 8, 8, 0 give runs of 3, 2 and 1, while the pressed
  // words 0, 0, 4, 4, 4, 0 give 2, 3 and 1. In the second, the value 2 returns after a 3 and
  // starts a new run instead of joining the first. The third changes just the lowest bit of a full
  // 16-bit word.
  const Case cases[] = {
      {{{1, 0}, {1, 0}, {1, 4}, {8, 4}, {8, 4}, {0, 0}}, {1, 8, 0}, {3, 2, 1}, {0, 4, 0},
       {2, 3, 1}},
      {{{2, 1}, {3, 1}, {2, 1}}, {2, 3, 2}, {1, 1, 1}, {1}, {3}},
      {{{0, 0xFFFF}, {0, 0xFFFE}}, {0}, {2}, {0xFFFF, 0xFFFE}, {1, 1}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    cReplay r = Recorded(c.frames);
    EXPECT_EQ(r.m_vHeld, cVector<uint16_t>(c.held.begin(), c.held.end())) << i;
    EXPECT_EQ(r.m_vHeldRun, cVector<int32_t>(c.heldRun.begin(), c.heldRun.end())) << i;
    EXPECT_EQ(r.m_vPressed, cVector<uint16_t>(c.pressed.begin(), c.pressed.end())) << i;
    EXPECT_EQ(r.m_vPressedRun, cVector<int32_t>(c.pressedRun.begin(), c.pressedRun.end()))
        << i;
    // A run of n frames plays n frames; the end comes right after the last frame.
    EXPECT_EQ(PlayedBack(r), c.frames) << i;
  }
}

TEST_F(ReplayTest, EitherStreamsEndEndsPlaybackAndEmptyListsPlayNothing) {
  cReplay r = Recorded({{1, 1}, {1, 1}, {1, 1}});
  // The held stream still has three frames, but playback ends as soon as one of the two runs out.
  r.m_vPressedRun[0] = 2;  // the button stream now ends a frame earlier
  EXPECT_EQ(PlayedBack(r).size(), 2u);
  cReplay empty;
  uint16_t dir = 9, buttons = 9;
  // Empty lists report the end on the first call and leave both words as the caller set them.
  EXPECT_EQ(empty.PlayFrame(dir, buttons), 1);
  EXPECT_EQ(dir, 9);
  EXPECT_EQ(buttons, 9);
}

TEST_F(ReplayTest, AssignmentCopiesTheRecordingButNotThePlaybackState) {
  cReplay a = SampleReplay();
  uint16_t d, b;
  // One frame is played before the assignment, so that the playback state of the source is no
  // longer at its start. The count of 0 checked below then shows that it was not copied.
  a.PlayFrame(d, b);
  cReplay c;
  c = a;
  EXPECT_EQ(c.m_vHeld, a.m_vHeld);
  EXPECT_EQ(c.m_vChoice, a.m_vChoice);
  EXPECT_EQ(c.m_nSeed, 123456);
  EXPECT_EQ(c.m_bCleared, 1);
  EXPECT_EQ(c.m_nHeldCount, 0);
  // Empty drops the lists together with the seed and the cleared flag, so a new recording does not
  // inherit them.
  c.Empty();
  EXPECT_TRUE(c.m_vHeld.empty() && c.m_vPressedRun.empty() && c.m_vChoice.empty());
  EXPECT_EQ(c.m_nSeed, 0);
  EXPECT_EQ(c.m_bCleared, 0);
}

TEST_F(ReplayTest, TheRecordBodyIsFieldsThenHeldPressedChoicesAndRuns) {
  cReplay r = SampleReplay();
  // Each list starts with its 32-bit count. Held and pressed values take 16 bits, choices and runs
  // 32 bits. The runs do not follow their values directly: both value lists and the choices come
  // first. This sample takes 16 + 10 + 10 + 12 + 16 + 16 = 80 bytes.
  const Bytes expected = cByteWriter()
                             .U32(2).U32(123456).U32(1).U32(0)      // fields, no strings
                             .U32(3).U16(1).U16(8).U16(0)           // held values
                             .U32(3).U16(0).U16(4).U16(0)           // pressed values
                             .U32(2).U32(2).U32(0)                  // choices
                             .U32(3).U32(3).U32(2).U32(1)           // held runs
                             .U32(3).U32(2).U32(3).U32(1)           // pressed runs
                             .bytes();
  EXPECT_EQ(SavedBody(r), expected);
}

TEST_F(ReplayTest, AFileHoldsTheStageTheReplayAndTheProgressAndReadsBack) {
  cEdStage loaded = LoadedTestStage();
  cEdStage settings = loaded;
  // The two stages differ in this one setting, so the 77 read back below tells which of them the
  // file took its settings from.
  settings.m_nTimeLimit = 77;  // the settings stage's settings are the ones kept
  cReplay r = SampleReplay();
  cProgress start;
  start.m_nScore = 4321;
  ASSERT_EQ(r.WriteFile("one.rpl4_987", settings, loaded, start), 1);
  // The marker is called once, with the name just as it was given to WriteFile.
  EXPECT_EQ(g_readOnly, std::vector<std::string>({"one.rpl4_987"}));

  cEdStage backLoaded(kStageBare), backPlay(kStageBare);
  cReplay back;
  cProgress progress;
  ASSERT_EQ(back.ReadFile("one.rpl4_987", backLoaded, backPlay, progress), 1);
  EXPECT_EQ(back.m_vHeld, r.m_vHeld);
  EXPECT_EQ(back.m_vPressed, r.m_vPressed);
  EXPECT_EQ(back.m_vHeldRun, r.m_vHeldRun);
  EXPECT_EQ(back.m_vPressedRun, r.m_vPressedRun);
  EXPECT_EQ(back.m_vChoice, r.m_vChoice);
  EXPECT_EQ(back.m_nSeed, 123456);
  EXPECT_EQ(back.m_bCleared, 1);
  EXPECT_EQ(progress.m_nScore, 4321);
  ASSERT_EQ(backLoaded.m_vBlock.size(), 1u);
  EXPECT_EQ(backLoaded.m_vBlock[0].m_sGraphic, 7);
  EXPECT_EQ(backLoaded.m_nTimeLimit, 77);
  EXPECT_EQ(backLoaded.m_strName, "Forest");
  // The settings copy has no palettes and placements.
  EXPECT_EQ(backPlay.m_nTimeLimit, 77);
  // The lists of placed things stay empty in the settings copy; the blocks are found in the loaded
  // stage alone.
  EXPECT_TRUE(backPlay.m_vBlock.empty() && backPlay.m_vChara.empty() &&
              backPlay.m_vItem.empty());
  EXPECT_TRUE(backPlay.m_Palette.m_vBlock.empty());
  // Comparing the frames as well as the lists shows that the replay read back plays the same from
  // its start.
  EXPECT_EQ(PlayedBack(back), PlayedBack(r));
}

TEST_F(ReplayTest, OlderFilesReadWithTheirVersionsLayout) {
  struct Case {
    int version;
    int cleared;      // the cleared flag read back
    size_t choices;   // choices read back
    int score;        // the progress read back (older files leave it)
  };
  // Choices are present from 974 on, since 973 reads back none. The cleared flag is present from
  // 931 on, since 930 reads back 0. A file of 930 still holds the progress, but one of 172 does
  // not, so the 55 set before reading stays.
  const Case cases[] = {
      {987, 1, 2, 4321}, {974, 1, 2, 4321}, {973, 1, 0, 4321},
      {931, 1, 0, 4321}, {930, 0, 0, 4321}, {172, 0, 0, 55},
  };
  cEdStage loaded = LoadedTestStage();
  for (const Case& c : cases) {
    cEdStage play = loaded;
    cReplay r = SampleReplay();
    cProgress start;
    start.m_nScore = 4321;
    {
      // The older version applies to the writing alone. The scope ends with this block, so the
      // reading below has to take the version from the file itself.
      cDataVersionScope older(c.version);
      ASSERT_EQ(r.WriteFile("old.rpl4_987", play, loaded, start), 1) << c.version;
    }
    cEdStage backLoaded(kStageBare), backPlay(kStageBare);
    cReplay back;
    cProgress progress;
    // A value other than the 4321 in the file, to tell progress that was read from progress that
    // was left alone.
    progress.m_nScore = 55;
    ASSERT_EQ(back.ReadFile("old.rpl4_987", backLoaded, backPlay, progress), 1) << c.version;
    EXPECT_EQ(back.m_nSeed, 123456) << c.version;
    EXPECT_EQ(back.m_nFileVersion, c.version) << "the file's version is kept for playback";
    EXPECT_EQ(back.m_bCleared, c.cleared) << c.version;
    EXPECT_EQ(back.m_vChoice.size(), c.choices) << c.version;
    // The runs do not depend on the version: even the oldest file plays back the same frames.
    EXPECT_EQ(PlayedBack(back), PlayedBack(r)) << c.version;
    EXPECT_EQ(progress.m_nScore, c.score) << c.version;
    ASSERT_EQ(backLoaded.m_vBlock.size(), 1u) << c.version;
    // Removed after each version, so a later case cannot read the file of an earlier one.
    std::remove("old.rpl4_987");
  }
}

TEST_F(ReplayTest, TheFilesVersionGoesWithACopyAndANewRecordingForgetsIt) {
  cReplay r = SampleReplay();
  r.m_nFileVersion = 777;
  cReplay copy;
  // The version travels with the assignment, unlike the playback counters, because a copy has to
  // be played by the same rules as its source.
  copy = r;
  EXPECT_EQ(copy.m_nFileVersion, 777);
  // A new recording starts from an emptied record, and the 0 then says that it came from no file.
  r.Empty();
  EXPECT_EQ(r.m_nFileVersion, 0);
}

TEST_F(ReplayTest, ThePlayedBackVersionChoosesTheOlderRules) {
  struct Case {
    int played;          // data version of the replay played back, 0 none
    bool oldRuleFlag0;   // index 9's older rule with flag 0 (shots, summons)
    bool oldRuleFlag1;   // and with flag 1 (the movement commands)
    bool keepsTargetRect;
  };
  // Flag 0 uses the older rule for 777 and not for the later versions here. Flag 1 uses it except
  // for 778 and 779. The target rectangle is kept from 777 to 781. Version 0 is play without a
  // replay and must act like 987, not like a very old file, so a plain "smaller than" comparison
  // is not enough.
  const Case cases[] = {
      {0, false, true, false},     {777, true, true, true},     {778, false, false, true},
      {779, false, false, true},   {780, false, true, true},    {781, false, true, true},
      {782, false, true, false},   {987, false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsesOldInputDirRule(0, c.played), c.oldRuleFlag0) << c.played;
    EXPECT_EQ(UsesOldInputDirRule(1, c.played), c.oldRuleFlag1) << c.played;
    EXPECT_EQ(KeepsDistanceTargetRect(c.played), c.keepsTargetRect) << c.played;
  }
}

TEST_F(ReplayTest, ADamagedOrShortFileIsRefusedAndChangesNothing) {
  cEdStage loaded = LoadedTestStage();
  cEdStage play = loaded;
  cReplay r = SampleReplay();
  cProgress start;
  start.m_nScore = 4321;
  ASSERT_EQ(r.WriteFile("whole.rpl4_987", play, loaded, start), 1);
  // The unharmed bytes are the base for each damaged copy below, so a refusal comes from the one
  // change made to them.
  const Bytes whole = ReadFileBytes("whole.rpl4_987");
  ASSERT_GT(whole.size(), 100u);

  // Writes the damaged bytes and reads them into objects that already hold other data. Reading
  // must return 0 and leave these objects as they were, so a file has to be checked to its end
  // before anything is handed over.
  auto expectRefused = [&](const Bytes& bytes, const std::string& what) {
    ASSERT_TRUE(WriteFileBytes("bad.rpl4_987", bytes)) << what;
    cEdStage backLoaded(kStageBare), backPlay(kStageBare);
    backLoaded.m_nTimeLimit = 5;
    // The single held value 4 and the seed 9 do not occur in the sample, so a partly copied replay
    // would be noticed.
    cReplay back = Recorded({{4, 4}});
    back.m_nSeed = 9;
    cProgress progress;
    progress.m_nScore = 55;
    EXPECT_EQ(back.ReadFile("bad.rpl4_987", backLoaded, backPlay, progress), 0) << what;
    EXPECT_EQ(back.m_vHeld, cVector<uint16_t>({4})) << what;
    EXPECT_EQ(back.m_nSeed, 9) << what;
    EXPECT_EQ(progress.m_nScore, 55) << what;
    EXPECT_EQ(backLoaded.m_nTimeLimit, 5) << what;
  };
  // Shorter copies: every length near the end, a spread of lengths before.
  for (size_t cut = 0; cut < whole.size(); cut += cut + 300 >= whole.size() ? 1 : 37)
    expectRefused(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)),
                  "cut at " + std::to_string(cut));

  // The replay part starts after the stage's end marker (the last one in the file).
  size_t marker = 0;
  // A later match replaces an earlier one, which leaves the position of the last marker. The
  // search starts behind the version word at the front of the file.
  for (size_t i = 4; i + 4 <= whole.size(); ++i)
    if (whole[i] == 0x15 && whole[i + 1] == 0xCD && whole[i + 2] == 0x5B && whole[i + 3] == 0x07)
      marker = i;
  // Position 0 would mean that no marker was found, and the offsets computed from it would then
  // damage the wrong bytes.
  ASSERT_GT(marker, 0u);
  {
    Bytes b = whole;
    // One changed bit is enough for a refusal.
    b[marker] ^= 1;
    expectRefused(b, "marker");
  }
  // The marker takes 4 bytes and the field section four words of 4 bytes, so this is the position
  // of the held count.
  const size_t held = marker + 4 + 16;  // field section: count, seed, cleared, strings
  // Returns a copy with one 32-bit word replaced, low byte first as in the file: 988 is 0x3DC and
  // becomes DC 03 00 00.
  auto withWord = [&](size_t at, uint32_t value) {
    Bytes b = whole;
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(value >> (8 * k));
    return b;
  };
  // As a signed number this count is -1.
  expectRefused(withWord(held, 0xFFFFFFFFu), "negative held count");
  // The count is 268435456 values of two bytes each, far more than the file holds.
  expectRefused(withWord(held, 0x10000000u), "held count past the end");
  // The sample has three held values. With a count of 2, the bytes 00 00 of the third one are
  // taken as the start of the pressed count, which then reads 00 00 03 00, or 196608.
  expectRefused(withWord(held, 2), "held values without their runs");
  {
    Bytes newer = withWord(0, 988);
    expectRefused(newer, "newer version");
  }
}

TEST_F(ReplayTest, FileNamesCarryTimeBaseVariationAndClearedMarks) {
  struct Case {
    int variation, var, value, cleared;
    const char* expected;
  };
  // Month, day and time are padded to two digits, as in 0101. The variation's number is padded to
  // three, so 1 gives c001, but its value is written plainly: 999999 or -3. The cleared mark comes
  // last, directly before the extension.
  const Case cases[] = {
      {0, 0, 0, 0, "C:\\game\\user_data\\rpl4\\2019_0101_125959_Forest.rpl4_987"},
      {0, 0, 0, 1, "C:\\game\\user_data\\rpl4\\2019_0101_125959_Forest_CLEAR_.rpl4_987"},
      {1, 1, 999999, 1,
       "C:\\game\\user_data\\rpl4\\2019_0101_125959_Forest_c001_999999_CLEAR_.rpl4_987"},
      {1, 12, -3, 0, "C:\\game\\user_data\\rpl4\\2019_0101_125959_Forest_c012_-3.rpl4_987"},
  };
  for (const Case& c : cases) {
    cReplayNameParts parts;
    parts.year = 2019, parts.month = 1, parts.day = 1;
    parts.hour = 12, parts.minute = 59, parts.second = 59;
    parts.base = "Forest";
    parts.variation = c.variation, parts.variationVar = c.var, parts.variationValue = c.value;
    parts.cleared = c.cleared;
    std::string out;
    // Without a check for existing files the plain name is taken as it is.
    EXPECT_EQ(BuildReplayFileName(out, parts, "C:\\game", nullptr), 1);
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(ReplayTest, ATakenNameIsNumberedFromTwoUpTo999) {
  cReplayNameParts parts;
  parts.year = 2026, parts.month = 12, parts.day = 14, parts.hour = 1, parts.minute = 2;
  parts.second = 3;
  parts.base = "a";
  const std::string plain = "C:\\g\\user_data\\rpl4\\2026_1214_010203_a.rpl4_987";
  // The number says how many names are in use: with 1 just the plain name is, with 5 the plain one
  // and (2) to (5). The next free name is then (6).
  for (int taken : {0, 1, 2, 5, 998, 2000}) {
    // The plain name and the numbered ones below `taken` + 1 exist.
    auto exists = [&](const std::string& name) {
      if (name == plain) return taken >= 1;
      for (int n = 2; n <= taken; ++n)
        if (name == "C:\\g\\user_data\\rpl4\\2026_1214_010203_a (" + std::to_string(n) +
                        ").rpl4_987")
          return true;
      return false;
    };
    std::string out;
    ASSERT_EQ(BuildReplayFileName(out, parts, "C:\\g", exists), 1);
    // Numbering starts at 2, so the expected number is one more than the taken names. For 998 that
    // gives 999, and for 2000 it stays at 999: the search ends there and returns that name
    // although it exists.
    const int n = taken == 0 ? 0 : std::min(taken + 1, 999);
    EXPECT_EQ(out, n == 0 ? plain
                          : "C:\\g\\user_data\\rpl4\\2026_1214_010203_a (" + std::to_string(n) +
                                ").rpl4_987")
        << taken;
  }
}

TEST_F(ReplayTest, UnsafeNameCharactersBecomeUnderscoresAndLongNamesAreCut) {
  struct Case {
    std::string name, expected;
  };
  // Separators, wildcards and control characters, 0x7F among them, become one underscore each.
  // Dots stay, so "..\\..\\Windows" loses its backslashes and with them its folder steps. The
  // second byte of a double-byte character must be passed over, since replacing it would destroy
  // the character.
  const Case cases[] = {
      {"Forest 1-2", "Forest 1-2"},
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"..\\..\\Windows", ".._.._Windows"},
      {std::string("tab\there\nnew") + '\x7f', "tab_here_new_"},
      {"\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C"},  // "ソ表": second bytes 0x5C stay
      {"\x83\x7C", "\x83\x7C"},                   // a double-byte character ending in '|'
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SanitizeReplayBaseName(c.name, 200), c.expected);
  // The limit counts bytes.
  EXPECT_EQ(SanitizeReplayBaseName("abcdef", 4), "abcd");
  // The name has four bytes. Cutting at 3 would leave the lead byte 0x83 alone, so the whole
  // character goes and two bytes remain.
  EXPECT_EQ(SanitizeReplayBaseName("ab\x83\x5C", 3), "ab");  // a pair is never split

  cReplayNameParts parts;
  // A base far beyond the limit, together with a long variation value, the cleared mark and a
  // number. The cut has to come out of the base, since the parts behind it must stay whole.
  parts.base = std::string(400, 'x') + "/y";
  parts.variation = 1, parts.variationVar = 1, parts.variationValue = -2147483647;
  parts.cleared = 1;
  std::string out;
  ASSERT_EQ(BuildReplayFileName(out, parts, "C:\\some\\folder", [](const std::string& n) {
    // A name with a number counts as free, so the search stops at (2).
    return n.find(" (") == std::string::npos;  // the plain name is taken
  }), 1);
  // Windows limits an ordinary path to 260 characters, the closing null included.
  EXPECT_LT(out.size(), 260u);
  EXPECT_NE(out.find(" (2)"), std::string::npos);
  EXPECT_EQ(out.find('/'), std::string::npos);
  EXPECT_NE(out.find("_c001_-2147483647_CLEAR_ (2).rpl4_987"), std::string::npos);
  // A folder that leaves no room gives no name.
  EXPECT_EQ(BuildReplayFileName(out, parts, "C:\\" + std::string(240, 'f'), nullptr), 0);
  // The name from the call before is wiped on failure, so a caller cannot go on with an old path.
  EXPECT_EQ(out, "");
}

TEST_F(ReplayTest, TheBaseNameIsTheStageNameOrTheFileName) {
  // With 1 the stage's own name is used. With 0, and also with 2, it is the file name without
  // folder and extension.
  EXPECT_EQ(ReplayBaseName(1, "森の面", "data\\stg4\\Forest.stg4_987"), "森の面");
  EXPECT_EQ(ReplayBaseName(0, "森の面", "data\\stg4\\Forest.stg4_987"), "Forest");
  EXPECT_EQ(ReplayBaseName(2, "x", "Forest-2.stg4_987"), "Forest-2");
}

TEST_F(ReplayTest, FreeSpaceOfExactlyTheNeededBytesAllowsTheSave) {
  // The limit itself is enough; one byte less is refused.
  EXPECT_EQ(ReplayFreeSpaceAllows(true, 123289600), 1);
  EXPECT_EQ(ReplayFreeSpaceAllows(true, 123289599), 0);
  EXPECT_EQ(ReplayFreeSpaceAllows(true, 0), 0);
  EXPECT_EQ(ReplayFreeSpaceAllows(true, 5000000000ull), 1);  // taken as 2,147,483,647
  EXPECT_EQ(ReplayFreeSpaceAllows(false, 5000000000ull), 0);  // unknown counts as none
}

TEST_F(ReplayTest, TheAutomaticSaveFollowsTheOptionAndTheSwitches) {
  // A base in which the remaining conditions allow the save, so the option decides. Each case then
  // changes little and shows the effect of that change.
  cAutoSaveCheck base;
  base.replaySwitch = 1;
  base.stageAllowsSave = 1;
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(cAutoSaveCheck&);
    int expected;
  };
  // Option 0 saves nothing, 1 saves cleared plays and 2 saves failed ones too. The cases after
  // that take option 2 and break one condition each, which is enough to stop the save. The ini
  // value 2 lifts the stage's ban.
  const Case cases[] = {
      {"option 0, cleared", [](cAutoSaveCheck& c) { c.autoSaveOption = 0, c.cleared = 1; }, 0},
      {"option 1, failed", [](cAutoSaveCheck& c) { c.autoSaveOption = 1; }, 0},
      {"option 1, cleared", [](cAutoSaveCheck& c) { c.autoSaveOption = 1, c.cleared = 1; }, 1},
      {"option 2, failed", [](cAutoSaveCheck& c) { c.autoSaveOption = 2; }, 1},
      {"playing a replay", [](cAutoSaveCheck& c) { c.autoSaveOption = 2, c.playingReplay = 1; }, 0},
      {"switch off", [](cAutoSaveCheck& c) { c.autoSaveOption = 2, c.replaySwitch = 0; }, 0},
      {"opening play", [](cAutoSaveCheck& c) { c.autoSaveOption = 2, c.openingPlay = 1; }, 0},
      {"editor test", [](cAutoSaveCheck& c) { c.autoSaveOption = 2, c.editorTestPlay = 1; }, 0},
      {"saved already", [](cAutoSaveCheck& c) { c.autoSaveOption = 2, c.alreadySaved = 1; }, 0},
      {"stage forbids", [](cAutoSaveCheck& c) { c.autoSaveOption = 2, c.stageAllowsSave = 0; }, 0},
      {"stage forbids, ini 2",
       [](cAutoSaveCheck& c) { c.autoSaveOption = 2, c.stageAllowsSave = 0, c.iniReplayOn = 2; }, 1},
  };
  for (const Case& c : cases) {
    cAutoSaveCheck check = base;
    c.change(check);
    EXPECT_EQ(ShouldAutoSaveReplay(check), c.expected) << c.what;
  }
}

TEST_F(ReplayTest, TheListSortsByTimeOrNameBothWays) {
  // The date is compared before the time: "c" has the latest time of day but the earliest date.
  // Among the two of the same date, 90000 is nine o'clock and comes before 120000.
  const std::vector<cReplayListEntry> list = {
      {"p\\b", "b", 20260101, 120000}, {"p\\a", "a", 20260101, 90000},
      {"p\\c", "c", 20251231, 235959}};
  // Orders 0 and 1 go by time, older first and newer first; 2 and 3 go by name, forwards and
  // backwards.
  const char* expected[] = {"cab", "bac", "abc", "cba"};
  for (int order = 0; order < 4; ++order) {
    std::vector<cReplayListEntry> sorted = list;
    SortReplayList(sorted, order);
    std::string names;
    for (const auto& e : sorted) names += e.name;
    EXPECT_EQ(names, expected[order]) << order;
  }
}

TEST_F(ReplayTest, NamesSortByTheGivenComparison) {
  std::vector<cReplayListEntry> list = {{"p\\B", "B"}, {"p\\a", "a"}, {"p\\C", "C"}};
  // As bytes B is 66, C is 67 and a is 97, so "a" comes last.
  SortReplayList(list, 2);  // bytes: capitals first
  EXPECT_EQ(list[0].name + list[1].name + list[2].name, "BCa");
  // Works like strcmp: negative, zero or positive. The loop passes over equal letters and stops at
  // the first difference or at the end of the first name, and the subtraction then decides.
  auto noCase = [](const char* a, const char* b) {
    for (; *a && std::tolower(*a) == std::tolower(*b); ++a, ++b) {
    }
    return std::tolower(*a) - std::tolower(*b);
  };
  SortReplayList(list, 2, noCase);
  EXPECT_EQ(list[0].name + list[1].name + list[2].name, "aBC");
  // The backward order uses the given comparison as well, so it is the exact reverse of the order
  // above.
  SortReplayList(list, 3, noCase);
  EXPECT_EQ(list[0].name + list[1].name + list[2].name, "CBa");
}

TEST_F(ReplayTest, OnlyNamesEndingInClearCountAsClearedReplays) {
  EXPECT_TRUE(IsClearedReplayName("user_data\\rpl4\\2019_0101_125959_a_CLEAR_.rpl4_987"));
  EXPECT_FALSE(IsClearedReplayName("user_data\\rpl4\\2019_0101_125959_a.rpl4_987"));
  // The mark has to stand directly before the extension, so a name with a number behind the mark
  // does not count.
  EXPECT_FALSE(IsClearedReplayName("user_data\\rpl4\\a_CLEAR_ (2).rpl4_987"));
}

TEST_F(ReplayTest, TheRememberedRowMustLieInsideTheListAndNameTheFile) {
  const std::vector<cReplayListEntry> list = {{"p\\a", "a"}, {"p\\b", "b"}};
  // Both the row and the name have to fit. Row 1 with "a" fails although "a" is in the list, since
  // the list may have changed since the row was remembered; no other row is searched for it.
  EXPECT_EQ(RememberedReplayRow(1, "b", list), 1);
  EXPECT_EQ(RememberedReplayRow(1, "a", list), -1);
  EXPECT_EQ(RememberedReplayRow(-1, "b", list), -1);
  // The smallest int is written as a subtraction because 2147483648 does not fit into an int as a
  // literal.
  EXPECT_EQ(RememberedReplayRow(-2147483647 - 1, "a", list), -1);
  // Row 2 equals the length of the list and is the first one outside it.
  EXPECT_EQ(RememberedReplayRow(2, "b", list), -1);
  EXPECT_EQ(RememberedReplayRow(0, "a", {}), -1);
}

TEST_F(ReplayTest, TheNextReplayWrapsAndSkipsMissingFiles) {
  const std::vector<cReplayListEntry> list = {{"p\\a", "a"}, {"p\\b", "b"}, {"p\\c", "c"}};
  auto all = [](const std::string&) { return true; };
  auto noB = [](const std::string& p) { return p != "p\\b"; };
  auto none = [](const std::string&) { return false; };
  struct Case {
    int position, step;
    bool (*exists)(const std::string&);
    int expected;
  };
  // From 0 by 1 without "b", row 1 is skipped and 2 is found. A position outside the list counts
  // as 0 before the step, so -7 and 2147483647 by 1 both give 1, and the largest int is not added
  // to. A step of 0 finds nothing, and if no file exists the search ends with -1 instead of
  // circling on.
  const Case cases[] = {
      {0, 1, all, 1},     {2, 1, all, 0},   {0, -1, all, 2},   {0, 1, noB, 2},
      {2, -1, noB, 0},    {1, 0, all, -1},  {0, 1, none, -1},  {-7, 1, all, 1},
      {2147483647, 1, all, 1}, {-2147483647 - 1, -1, all, 2},
  };
  for (const Case& c : cases) {
    // The position is passed in and out, so a copy of the constant case is used.
    int position = c.position;
    const int found = NextExistingReplay(position, c.step, list, c.exists);
    EXPECT_EQ(found, c.expected) << c.position << " " << c.step;
    if (found >= 0) {
      // On success the position moves to the row found, so the next call goes on from there.
      EXPECT_EQ(position, found);
    }
  }
  EXPECT_EQ(ReplayListStep(0, -1, 0), 1);
  EXPECT_EQ(ReplayListStep(0, -1, 1), 1);
  EXPECT_EQ(ReplayListStep(0, 1, 2), 0);
  EXPECT_EQ(ReplayListStep(1, -1, 2), -1);
}
