// The editor configuration file: defaults, round trip, older layouts, window placements.
#include "model/edit_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/platform.h"
#include "support/resave_kinds.h"

namespace {

// Saves cEdEditConfig records to a scratch file, loads them back and checks either the members or
// the raw bytes. Older layouts come from SaveAtVersion, which lowers the global data version for
// one save and raises it again, so the loads that follow run at the current version. The fixture
// sets that version around each test because it is shared by the whole process. Most tests reuse
// the one file name below, so each writes or removes the file before reading it, and two of them
// must not run at once in the same directory.
const char kFile[] = "editconfig_test.dat";
// The damaged-file test spells the next version, 988, as two bytes, so a new value here has to be
// carried over there.
constexpr int kCurrentVersion = 987;

// A file that can't be opened gives an empty vector instead of an error, which is why callers
// assert the save first.
std::vector<unsigned char> ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

// Writes the configuration as the program set back to an older data version writes it.
void SaveAtVersion(int version, const cEdEditConfig& config) {
  // The version is global state that SaveFile takes its layout from, so it has to be set before
  // the save.
  SetSerialOptions(version, 0);
  cEdEditConfig copy;
  // Whatever saving changes in the record stays in this copy and out of the caller's object.
  copy = config;
  bool saved = copy.SaveFile(kFile);
  // Restored before the assertion, because a failing ASSERT_TRUE returns at once and would leave
  // the older version set for the load that follows.
  SetSerialOptions(kCurrentVersion, 0);
  ASSERT_TRUE(saved);
}

class EditConfigTest : public testing::Test {
 protected:
  void SetUp() override { SetSerialOptions(kCurrentVersion, 0); }
  // Runs even when a test body stops at a fatal assertion, so a changed version can't reach the
  // next test.
  void TearDown() override { SetSerialOptions(kCurrentVersion, 0); }
};

}  // namespace

TEST_F(EditConfigTest, FreshConfigurationHoldsTheDefaults) {
  cEdEditConfig c;
  EXPECT_EQ(c.m_strLastStage, "");
  EXPECT_EQ(c.m_strTemplateStage, "data\\stg4\\Default.stg4_***");
  EXPECT_EQ(c.m_nStagePaletteChoice, 1);
  EXPECT_EQ(c.m_bEditPlacedEvent, 0);
  EXPECT_EQ(c.m_bEditBeforePlacing, 1);
  EXPECT_EQ(c.m_bNumberWorlds, 1);
  EXPECT_EQ(c.m_bConvUseTransparent, 1);
  EXPECT_EQ(c.m_nConvInLineColor, 1);
  EXPECT_EQ(c.m_nConvOutLineColor, 15);
  EXPECT_EQ(c.m_strConvOutFolder, "bmp\\convert");
  for (const cEdWndPos& pos : c.m_WndPos) {
    EXPECT_EQ(pos.m_bValid, 0);
    EXPECT_EQ(pos.m_nX + pos.m_nY + pos.m_nWidth + pos.m_nHeight, 0);
    EXPECT_EQ(pos.m_bShow, 1);
  }
}

TEST_F(EditConfigTest, RoundTripIsByteIdenticalAndKeepsEveryMember) {
  cEdEditConfig c;
  c.m_strLastStage = "data\\stg4\\a.stg4_001";
  // Set takes x, y, width and height, and also marks the placement valid, as the check of m_bValid
  // after loading shows.
  c.m_WndPos[cEdEditConfig::kWndGroup].Set(10, 20, 300, 400);
  c.m_WndPos[cEdEditConfig::kWndWorldEvent].m_bShow = 0;
  c.m_nItemPage = 3;
  c.m_nResizeAnchorY = 1;
  c.m_bConvOverwrite = 1;
  c.m_strStagePaletteFile = "p.plt4";
  ASSERT_TRUE(c.SaveFile(kFile));
  // Kept in memory because the second save below overwrites the same file.
  const std::vector<unsigned char> first = ReadBytes(kFile);
  cEdEditConfig back;
  ASSERT_TRUE(back.LoadFile(kFile));
  EXPECT_TRUE(IsSameRecord(c, back));
  EXPECT_EQ(back.m_strLastStage, "data\\stg4\\a.stg4_001");
  const cEdWndPos& group = back.m_WndPos[cEdEditConfig::kWndGroup];
  EXPECT_EQ(group.m_bValid, 1);
  EXPECT_EQ(group.m_nX, 10);
  EXPECT_EQ(group.m_nHeight, 400);
  EXPECT_EQ(back.m_WndPos[cEdEditConfig::kWndWorldEvent].m_bShow, 0);
  EXPECT_EQ(back.m_nItemPage, 3);
  EXPECT_EQ(back.m_nResizeAnchorY, 1);
  // Saving the loaded object and comparing bytes also catches members that have no check of their
  // own above.
  ASSERT_TRUE(back.SaveFile(kFile));
  EXPECT_EQ(ReadBytes(kFile), first);
}

// The current body: 15 fields and 4 strings, then the eleven placements.
TEST_F(EditConfigTest, CurrentLayoutHasFifteenFieldsFourStringsAndElevenPlacements) {
  cEdEditConfig c;
  ASSERT_TRUE(c.SaveFile(kFile));
  std::vector<unsigned char> b = ReadBytes(kFile);
  // Reads a little-endian 32-bit value. Offset 0 holds the version, 4 the field count, and the
  // fields start at 8, four bytes each.
  auto at = [&](size_t i) { return static_cast<int32_t>(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | b[i + 3] << 24); };
  EXPECT_EQ(at(4), 15);
  EXPECT_EQ(at(8), 1);        // stage palette choice comes first
  EXPECT_EQ(at(8 + 15 * 4), 4);
  const size_t strings = 8 + 15 * 4 + 4;
  // "", the template, "" and the output folder; then eleven bodies of 6 fields, no string.
  size_t after = strings + 4 + 4 + 27 + 4 + 4 + 12;
  // An empty string takes only its length word; others add their characters and a terminator, so
  // the 26-character template takes 4 + 27. That puts after at 72 + 55 = 127, and eleven
  // placements of 32 bytes bring the file to 479.
  ASSERT_EQ(b.size(), after + 11 * (4 + 6 * 4 + 4));
  EXPECT_EQ(at(after), 6);
}

TEST_F(EditConfigTest, Version100HasNoPlacementsTemplateOrPaletteChoice) {
  cEdEditConfig w;
  // Each member gets a value other than its default, so the checks can tell a value read from the
  // file from one the constructor left.
  w.m_nStagePaletteChoice = 3;
  w.m_strTemplateStage = "x";
  w.m_WndPos[0].Set(1, 2, 3, 4);
  w.m_bEditPlacedEvent = 1;
  w.m_strConvOutFolder = "out";
  w.m_strLastStage = "last";
  w.m_nConvOutLineColor = 12;
  SaveAtVersion(100, w);
  cEdEditConfig r;
  ASSERT_TRUE(r.LoadFile(kFile));
  // Shows that the file really carries the old version number, without which the checks below
  // would prove nothing about that layout.
  EXPECT_EQ(g_nReadVersion, 100);
  EXPECT_EQ(r.m_nStagePaletteChoice, 1);
  EXPECT_EQ(r.m_strTemplateStage, "data\\stg4\\Default.stg4_***");
  EXPECT_EQ(r.m_WndPos[0].m_bValid, 0);  // opens at its own initial placement
  EXPECT_EQ(r.m_bEditPlacedEvent, 1);
  EXPECT_EQ(r.m_strConvOutFolder, "out");
  EXPECT_EQ(r.m_strLastStage, "last");
  EXPECT_EQ(r.m_nConvOutLineColor, 12);
}

// Versions whose layouts hold values the current one dropped: what follows must still be
// read into the right members.
TEST_F(EditConfigTest, DroppedValuesOfOlderLayoutsAreReadAndDiscarded) {
  // The expectations change at 73, 95, 130 and 198, so the list has versions on both sides of
  // each; 129 and 130 are direct neighbours.
  const int versions[] = {72, 87, 95, 128, 129, 130, 131, 198, 288, 500, 783, 784};
  for (int v : versions) {
    SCOPED_TRACE(v);
    cEdEditConfig w;
    w.m_strLastStage = "last";
    w.m_strStagePaletteFile = "pal";
    w.m_strConvOutFolder = "out";
    w.m_nStagePaletteChoice = 2;
    w.m_nBlockPage = 4;
    w.m_nCharaPage = 5;
    w.m_nResizeAnchorX = 1;
    w.m_nConvTransparent = 9;
    w.m_bConvOverwrite = 1;
    w.m_WndPos[10].Set(5, 6, 7, 8);
    SaveAtVersion(v, w);
    cEdEditConfig r;
    // Set before loading, so a 0 afterwards must come from the load clearing it and not from a
    // fresh object.
    r.m_nResizeAnchorX = 1;
    ASSERT_TRUE(r.LoadFile(kFile));
    EXPECT_EQ(r.m_strLastStage, v >= 73 ? "last" : "");
    EXPECT_EQ(r.m_strConvOutFolder, "out");
    EXPECT_EQ(r.m_nConvTransparent, 9);
    EXPECT_EQ(r.m_bConvOverwrite, 1);
    EXPECT_EQ(r.m_nBlockPage, v >= 95 ? 4 : 0);
    EXPECT_EQ(r.m_nCharaPage, v >= 95 ? 5 : 0);
    EXPECT_EQ(r.m_strStagePaletteFile, v >= 130 ? "pal" : "");
    EXPECT_EQ(r.m_nStagePaletteChoice, v >= 130 ? 2 : 1);
    // Older than 1.98: the resize anchors are cleared, whatever the record held.
    EXPECT_EQ(r.m_nResizeAnchorX, v >= 198 ? 1 : 0);
    EXPECT_EQ(r.m_WndPos[10].m_nX, v >= 130 ? 5 : 0);
  }
}

TEST_F(EditConfigTest, CommonAndStagePalettesOpenAndCloseTogether) {
  cEdEditConfig c;
  // The block window decides for its group: common item is stored as 1 but returns 0, and stage
  // chara is stored as 0 but returns 1. The group window belongs to neither and keeps its 1.
  c.m_WndPos[cEdEditConfig::kWndCommonBlock].m_bShow = 0;
  c.m_WndPos[cEdEditConfig::kWndCommonItem].m_bShow = 1;
  c.m_WndPos[cEdEditConfig::kWndStageBlock].m_bShow = 1;
  c.m_WndPos[cEdEditConfig::kWndStageChara].m_bShow = 0;
  ASSERT_TRUE(c.SaveFile(kFile));
  cEdEditConfig back;
  ASSERT_TRUE(back.LoadFile(kFile));
  EXPECT_EQ(back.m_WndPos[cEdEditConfig::kWndCommonItem].m_bShow, 0);
  EXPECT_EQ(back.m_WndPos[cEdEditConfig::kWndCommonChara].m_bShow, 0);
  EXPECT_EQ(back.m_WndPos[cEdEditConfig::kWndStageChara].m_bShow, 1);
  EXPECT_EQ(back.m_WndPos[cEdEditConfig::kWndStageItem].m_bShow, 1);
  EXPECT_EQ(back.m_WndPos[cEdEditConfig::kWndGroup].m_bShow, 1);
}

TEST_F(EditConfigTest, PlacementsBeyondTheScreenArePulledBack) {
  int cx = 0, cy = 0;
  plat::FullScreenClientSize(&cx, &cy);
  // The cases are built from the real screen size; with a width of 0 the in-range case (30, 40)
  // could not hold.
  ASSERT_GT(cx, 0);
  struct Case {
    int x, y, want_x, want_y;
  };
  // Both limits are inclusive: x = cx stays, cx + 500 becomes cx, and -200 becomes 0.
  const Case cases[] = {
      {-200, -1, 0, 0}, {cx + 500, cy + 1, cx, cy}, {cx, cy, cx, cy}, {30, 40, 30, 40}};
  for (const Case& k : cases) {
    cEdEditConfig c;
    c.m_WndPos[0].Set(k.x, k.y, 5000, -3);
    ASSERT_TRUE(c.SaveFile(kFile));
    cEdEditConfig back;
    ASSERT_TRUE(back.LoadFile(kFile));
    EXPECT_EQ(back.m_WndPos[0].m_nX, k.want_x) << k.x;
    EXPECT_EQ(back.m_WndPos[0].m_nY, k.want_y) << k.y;
    EXPECT_EQ(back.m_WndPos[0].m_nWidth, 5000);  // sizes are not clamped
    EXPECT_EQ(back.m_WndPos[0].m_nHeight, -3);
  }
}

TEST_F(EditConfigTest, MissingNewerOrDamagedFileFails) {
  cEdEditConfig c;
  // An earlier test may have left the file behind.
  std::remove(kFile);
  EXPECT_FALSE(c.LoadFile(kFile));
  EXPECT_EQ(c.m_nConvOutLineColor, 15);
  ASSERT_TRUE(c.SaveFile(kFile));
  std::vector<unsigned char> whole = ReadBytes(kFile);
  // Starts at 4 so the version word is whole and each failure comes from a body that ends too
  // soon, down to one missing byte.
  for (size_t cut = 4; cut < whole.size(); ++cut) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before LoadFile opens it.
    std::ofstream(kFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(cut));
    cEdEditConfig r;
    EXPECT_FALSE(r.LoadFile(kFile)) << cut;
  }
  // Only the version changes and the body is whole again, so the refusal is due to the number
  // 0x03DC alone.
  whole[0] = 0xDC;  // 988
  whole[1] = 0x03;
  std::ofstream(kFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size()));
  cEdEditConfig r;
  EXPECT_FALSE(r.LoadFile(kFile));
  EXPECT_TRUE(g_bNewerFile);
}

// ---- The resave tool's "editconfig" kind ------------------------------------------------------

TEST_F(EditConfigTest, ResaveKeepsCurrentFilesAndUpgradesOlderOnes) {
  cEdEditConfig c;
  c.m_strLastStage = "data\\stg4\\b.stg4_002";
  c.m_WndPos[3].Set(1, 2, 3, 4);
  ASSERT_TRUE(c.SaveFile("resave_cfg_in.dat"));
  std::string message;
  ASSERT_EQ(ResaveDataFile("editconfig", "resave_cfg_in.dat", "resave_cfg_out.dat", &message), 0);
  EXPECT_EQ(message, "");
  EXPECT_EQ(ReadBytes("resave_cfg_out.dat"), ReadBytes("resave_cfg_in.dat"));

  // Writes to kFile, which is therefore the input of the next resave.
  SaveAtVersion(500, c);
  ASSERT_EQ(ResaveDataFile("editconfig", kFile, "resave_cfg_new.dat", nullptr), 0);
  const std::vector<unsigned char> upgraded = ReadBytes("resave_cfg_new.dat");
  ASSERT_GE(upgraded.size(), 8u);
  EXPECT_EQ(upgraded[4], 15);  // the two dropped integers are gone
  // Resaving an upgraded file must change nothing more.
  ASSERT_EQ(ResaveDataFile("editconfig", "resave_cfg_new.dat", "resave_cfg_again.dat", nullptr), 0);
  EXPECT_EQ(ReadBytes("resave_cfg_again.dat"), upgraded);
  EXPECT_NE(ResaveDataFile("editconfig", "no_such_config.dat", "resave_cfg_x.dat", &message), 0);
  EXPECT_NE(message.find("no_such_config.dat"), std::string::npos);
}
