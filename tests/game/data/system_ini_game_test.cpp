// The game's "System.ini" values: defaults from the System data's key list, the named fields a
// file sets, renamed keys and a short key list.
#include "game/data/system_ini_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/file_fixture.h"
#include "support/report_log_fixture.h"

namespace {

using SystemIniGameTest = ReportLogTest;

// A System data record with its default key list.
cVector<cEdIniKey> DefaultKeys() {
  // The copy returned belongs to the caller, so a test can rename or drop keys without touching
  // the shared System data.
  cEdSysData sys;
  sys.SetDefault();
  return sys.m_vIniKey;
}

// Fills a record with one repeated byte, so that a field nobody writes stands out: with 0x5A each
// number starts as 0x5A5A5A5A, which no test expects. The last byte of the stage text is set to 0
// so that string comparisons stop inside the buffer even when nothing else was stored there.
SYSTEMINIDATA Filled(int byte) {
  SYSTEMINIDATA s;
  std::memset(&s, byte, sizeof(s));
  s.FreeStage[sizeof(s.FreeStage) - 1] = 0;
  return s;
}

// Reads `content` over the defaults of `keys`, then the defaults again on failure, as start-up
// does.
SYSTEMINIDATA ReadOverDefaults(const std::string& content, const cVector<cEdIniKey>& keys,
                               int* ok) {
  // This has to be an EXPECT: the ASSERT macros return without a value and so cannot be used in a
  // function that returns a record.
  EXPECT_TRUE(WriteTestFile("game_sys.ini", content));
  SYSTEMINIDATA s = Filled(0x5A);
  SetSystemIniDefaults(&s, keys);
  *ok = ReadSystemIni("game_sys.ini", &s, keys);
  // A file can fail after some of its lines were already taken, such as Direct3D=1 before an
  // unfinished end line. Setting the defaults again removes whatever those lines left behind.
  if (!*ok) SetSystemIniDefaults(&s, keys);
  return s;
}

// Equal in every value a caller reads: the numbers, the stage text up to its end and which
// replay settings are given (a replay value counts only when given).
bool SameSettings(const SYSTEMINIDATA& a, const SYSTEMINIDATA& b) {
  // A number added to the record must be added here too, or the tests will not notice when a line
  // for one key disturbs it.
  const int SYSTEMINIDATA::*const numbers[] = {
      &SYSTEMINIDATA::Direct3D,        &SYSTEMINIDATA::WindowMode,
      &SYSTEMINIDATA::Bpp,             &SYSTEMINIDATA::VSync,
      &SYSTEMINIDATA::D3D_FontCache,   &SYSTEMINIDATA::DD_FontCache,
      &SYSTEMINIDATA::DD_VideoStretch, &SYSTEMINIDATA::ShowFps,
      &SYSTEMINIDATA::English,         &SYSTEMINIDATA::Midi_DirectMusic};
  for (auto field : numbers) {
    if (a.*field != b.*field) return false;
  }
  const IniReplaySetting SYSTEMINIDATA::*const replays[] = {
      &SYSTEMINIDATA::Replay_On, &SYSTEMINIDATA::Replay_AutomaticSave,
      &SYSTEMINIDATA::Replay_PlaybackOrder, &SYSTEMINIDATA::Replay_AutomaticMessageProgress};
  for (auto field : replays) {
    const IniReplaySetting& ra = a.*field;
    const IniReplaySetting& rb = b.*field;
    // Setting the defaults clears only the present flag and leaves the value alone, so two equal
    // records may hold different leftovers there. The value is compared only when both sides are
    // given.
    if (ra.present != rb.present || (ra.present && ra.value != rb.value)) return false;
  }
  // Compared as text, since the bytes after the terminator are not part of the setting and may
  // differ.
  return std::strcmp(a.FreeStage, b.FreeStage) == 0;
}

}  // namespace

TEST_F(SystemIniGameTest, DefaultsOfTheDefaultKeyList) {
  SYSTEMINIDATA s = Filled(0x5A);
  // Both members start as something other than 0, so the checks below can tell a cleared present
  // flag from an untouched value.
  s.Replay_On = {1, 2};
  SetSystemIniDefaults(&s, DefaultKeys());
  EXPECT_EQ(s.Direct3D, 2);
  EXPECT_EQ(s.WindowMode, 0);
  EXPECT_EQ(s.Bpp, 0);
  EXPECT_EQ(s.VSync, 2);
  EXPECT_EQ(s.D3D_FontCache, 0);
  EXPECT_EQ(s.DD_FontCache, 1);
  EXPECT_EQ(s.DD_VideoStretch, 0);
  EXPECT_EQ(s.ShowFps, 1);
  EXPECT_STREQ(s.FreeStage, "");
  EXPECT_EQ(s.English, 0);
  EXPECT_EQ(s.Midi_DirectMusic, 1);
  EXPECT_EQ(s.Replay_On.present, 0);
  EXPECT_EQ(s.Replay_On.value, 2) << "the value of a replay setting stays";
  EXPECT_EQ(s.Replay_AutomaticSave.present, 0);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(SystemIniGameTest, EachKeySetsItsOwnField) {
  struct Case {
    const char* line;
    int SYSTEMINIDATA::*field;
    int expected;
  };
  // Each expected value differs from the default of its field, so a line that is ignored fails the
  // test. The later rows add what may surround a value: a comment after one or two slashes, tabs,
  // a carriage return and blanks around the equals sign.
  const Case cases[] = {
      {"Direct3D=1", &SYSTEMINIDATA::Direct3D, 1},
      {"WindowMode=2", &SYSTEMINIDATA::WindowMode, 2},
      {"Bpp=16", &SYSTEMINIDATA::Bpp, 16},
      {"VSync=0", &SYSTEMINIDATA::VSync, 0},
      {"D3D_FontCache=3", &SYSTEMINIDATA::D3D_FontCache, 3},
      {"DD_FontCache=0", &SYSTEMINIDATA::DD_FontCache, 0},
      {"DD_VideoStretch=1", &SYSTEMINIDATA::DD_VideoStretch, 1},
      {"ShowFps=2", &SYSTEMINIDATA::ShowFps, 2},
      {"English=1", &SYSTEMINIDATA::English, 1},
      {"Midi_DirectMusic=0", &SYSTEMINIDATA::Midi_DirectMusic, 0},
      {"Direct3D=1 // back end", &SYSTEMINIDATA::Direct3D, 1},
      {"\tDirect3D=1\t/comment", &SYSTEMINIDATA::Direct3D, 1},
      {"VSync=7\r", &SYSTEMINIDATA::VSync, 7},
      {"Direct3D = 1", &SYSTEMINIDATA::Direct3D, 1},
      {"Direct3D = 1 // back end", &SYSTEMINIDATA::Direct3D, 1},
      {"WindowMode = 1\r", &SYSTEMINIDATA::WindowMode, 1},
      {"Bpp\t=\t32\t", &SYSTEMINIDATA::Bpp, 32},
  };
  const cVector<cEdIniKey> keys = DefaultKeys();
  for (const Case& c : cases) {
    int ok = 0;
    SYSTEMINIDATA s = ReadOverDefaults(std::string(c.line) + "\nExit\n", keys, &ok);
    EXPECT_EQ(ok, 1) << c.line;
    EXPECT_EQ(s.*c.field, c.expected) << c.line;
    SYSTEMINIDATA d = Filled(0x5A);
    SetSystemIniDefaults(&d, keys);
    // The field under test is put back to its default. Any difference that remains then belongs to
    // a field the line should not have touched.
    s.*c.field = d.*c.field;
    EXPECT_TRUE(SameSettings(s, d)) << c.line << ": another field changed";
  }
}

TEST_F(SystemIniGameTest, WholeFileWithBlanksCommentsAndReplayKeys) {
  const cVector<cEdIniKey> keys = DefaultKeys();
  int ok = 0;
  SYSTEMINIDATA s = ReadOverDefaults(
      "// settings of the player\r\n"
      "\r\n"
      "   \t\r\n"
      "Direct3D=0\r\n"
      "FreeStage = data\\stg4\\test.stg4 // start here\r\n"
      "Replay_On=4\r\n"
      "Replay_AutomaticMessageProgress=25\r\n"
      "Replay_PlaybackOrder=-1\r\n"
      "Exit\r\n"
      "Bpp=32\r\n",
      keys, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(s.Direct3D, 0);
  EXPECT_STREQ(s.FreeStage, "data\\stg4\\test.stg4");
  EXPECT_EQ(s.Replay_On.present, 1);
  // Replay values are adjusted while reading: 4 is stored as 2 and 25 as 20, while -1 leaves the
  // setting as not given.
  EXPECT_EQ(s.Replay_On.value, 2);
  EXPECT_EQ(s.Replay_AutomaticMessageProgress.present, 1);
  EXPECT_EQ(s.Replay_AutomaticMessageProgress.value, 20);
  EXPECT_EQ(s.Replay_PlaybackOrder.present, 0);
  EXPECT_EQ(s.Bpp, 0) << "lines after Exit are not read";
}

TEST_F(SystemIniGameTest, FailedReadLeavesOnlyDefaults) {
  const cVector<cEdIniKey> keys = DefaultKeys();
  const char* const files[] = {
      "Direct3D=1\nExit",                // the end line has no line feed
      "Direct3D=1\nFreeStage=a.stg4",    // ends inside a value
      "Direct3D=1\nReplay_On=1\n",       // no end line
  };
  SYSTEMINIDATA d = Filled(0x5A);
  SetSystemIniDefaults(&d, keys);
  for (const char* content : files) {
    // Starts at 1 so that the 0 checked below must come from the read itself.
    int ok = 1;
    SYSTEMINIDATA s = ReadOverDefaults(content, keys, &ok);
    EXPECT_EQ(ok, 0) << content;
    EXPECT_EQ(s.Direct3D, 2) << content;
    EXPECT_TRUE(SameSettings(s, d)) << content;
  }
  SYSTEMINIDATA s = d;
  EXPECT_EQ(ReadSystemIni("no_such_system.ini", &s, keys), 0);
}

TEST_F(SystemIniGameTest, RenamedKeyIsReadUnderItsNewName) {
  cVector<cEdIniKey> keys = DefaultKeys();
  // Fields are tied to positions in the key list and not to names: entry 0 feeds Direct3D and
  // entry 8 feeds FreeStage, whatever the entries are called. The second argument is the new
  // default.
  keys[0].SetInt("UseD3D", 0);
  keys[8].SetString("Stage", "default.stg4");
  int ok = 0;
  SYSTEMINIDATA s = ReadOverDefaults("Direct3D=1\nUseD3D=2\nFreeStage=x.stg4\nExit\n", keys, &ok);
  EXPECT_EQ(ok, 1);
  // The default is now 0 and the old name is skipped, so 2 can only come from the UseD3D line.
  EXPECT_EQ(s.Direct3D, 2);
  EXPECT_STREQ(s.FreeStage, "default.stg4");
  s = ReadOverDefaults("Direct3D=1\nExit\n", keys, &ok);
  EXPECT_EQ(s.Direct3D, 0) << "the usual name is not a key any more";
}

TEST_F(SystemIniGameTest, OverlongGameValuesAreCutAndConsumed) {
  const cVector<cEdIniKey> keys = DefaultKeys();
  int ok = 0;
  // A stage path of 2100 bytes is beyond the 259 a path may have: the default stays, and
  // its tail, which would read as a pair of its own, is consumed with it.
  SYSTEMINIDATA s = ReadOverDefaults(
      "FreeStage=" + std::string(2100, 'p') + "WindowMode=1\nShowFps=0\nExit\n", keys, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_STREQ(s.FreeStage, "");
  // No line feed separates the long path from "WindowMode=1", so that text belongs to the path's
  // line. ShowFps, whose default is 1, then shows that reading goes on properly with the next
  // line.
  EXPECT_EQ(s.WindowMode, 0);
  EXPECT_EQ(s.ShowFps, 0);
  // 259 characters is the longest path taken.
  const std::string path(259, 'q');
  s = ReadOverDefaults("FreeStage=" + path + "\nExit\n", keys, &ok);
  EXPECT_EQ(std::string(s.FreeStage), path);
}

TEST_F(SystemIniGameTest, ShortKeyListIsAFatalStop) {
  cVector<cEdIniKey> keys = DefaultKeys();
  // Entries 0 to 8 remain, so position 9 is the first one that cannot be read, and it is the one
  // the log line names.
  keys.resize(9);
  SYSTEMINIDATA s = Filled(0);
  SetSystemIniDefaults(&s, keys);
  EXPECT_EQ(g_bFatal, 1);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines()[0], "err V[9] ( 9 , " + std::to_string(sizeof(cEdIniKey)) + " )");
  EXPECT_EQ(s.ShowFps, 1) << "positions that exist still give their defaults";
  // An empty list stops as well and leaves the numbers at 0.
  g_bFatal = 0;
  keys.clear();
  // Filled with something other than 0, so the zero and the empty stage text checked below must
  // have been written by the call.
  s = Filled(0x11);
  SetSystemIniDefaults(&s, keys);
  EXPECT_EQ(g_bFatal, 1);
  EXPECT_EQ(s.Direct3D, 0);
  EXPECT_STREQ(s.FreeStage, "");
}
