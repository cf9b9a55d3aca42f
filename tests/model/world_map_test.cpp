// World-map file layout, upgrades of older files, validation and the map operations.
#include "model/world_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "foundation/fatal.h"
#include "foundation/serial_record.h"
#include "model_test_util.h"
#include "support/resave_kinds.h"

namespace {

// Reads in binary mode so that no byte is translated on the way. A file that cannot be opened
// gives an empty vector, and two of those compare equal, so callers assert that the write
// succeeded before they compare.
std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Saves the map as a program of `version` would have written it.
void SaveAtVersion(cEdWorldMap& map, const char* path, int version) {
  // SaveFile takes the version to write from this global, so it is changed only around the call.
  // If it kept the old value, later saves in the same run would come out in the old layout too.
  const int current = g_nDataVersion;
  g_nDataVersion = version;
  ASSERT_EQ(map.SaveFile(path), 1);
  g_nDataVersion = current;
}

cEdWorldEvent WorldEvent(int x, int y, int number, const char* stage) {
  cEdWorldEvent e;
  e.m_nX = x;
  e.m_nY = y;
  e.m_Pages[0].m_nWorldNumber = number;
  e.m_Pages[0].m_strStartStage = stage;
  return e;
}

// Three chips make cell values 0 to 2 valid, so the cells set below survive the check that
// SaveFile runs. The event has a world page with a start stage and a road page without one.
cEdWorldMap SampleMap() {
  cEdWorldMap map;
  map.m_strName = "大陸";
  for (int i = 0; i < 3; ++i) {
    cEdWorldChip chip;
    chip.m_nReserved = 40 + i;
    chip.m_nGraphic = 7 + i;
    chip.m_strName = "草原";
    map.m_Chips.push_back(chip);
  }
  map.Cell(3, 4) = 2;
  map.Cell(19, 14) = 1;
  cEdWorldEvent e = WorldEvent(5, 6, 1, "data\\stg4\\A-1.stg4_000");
  e.m_strName = "城";
  cEdWorldEventEntry road;
  road.m_nType = 1;
  road.m_nRequiredScore = 500;
  road.m_nVariation = 1;
  road.m_nVariationVar = 12;
  road.m_nVariationValue = 3;
  e.m_Pages.push_back(road);
  map.m_Events.push_back(e);
  return map;
}

class WorldMapTest : public testing::Test {
 protected:
  void SetUp() override { g_bFatal = 0; }
};

}  // namespace

TEST_F(WorldMapTest, DefaultAndFilledMapsRoundTripByteForByte) {
  for (cEdWorldMap map : {cEdWorldMap(), SampleMap()}) {
    ASSERT_EQ(map.SaveFile("wm1.dat"), 1);
    cEdWorldMap back;
    // A new map starts with templates of its own. Emptying them shows that the ones compared below
    // came from the file.
    back.m_Templates.clear();
    ASSERT_EQ(back.LoadFile("wm1.dat"), 1);
    EXPECT_TRUE(back == map);
    ASSERT_EQ(back.SaveFile("wm2.dat"), 1);
    EXPECT_EQ(FileBytes("wm1.dat"), FileBytes("wm2.dat"));
  }
  // The default file: version, 8 fields (20, 15, 32, 5, 9, 7, 16, 0), 2 strings.
  cEdWorldMap def;
  ASSERT_EQ(def.SaveFile("wm_default.dat"), 1);
  std::vector<uint8_t> bytes = FileBytes("wm_default.dat");
  // Numbers are 32-bit and little-endian: 0xDB, 0x03 is 0x03DB = 987. The fourth field goes with
  // the third, as 32 = 1 << 5.
  const std::vector<uint8_t> head = {0xDB, 0x03, 0, 0, 8, 0, 0, 0, 20, 0, 0, 0, 15, 0, 0, 0,
                                     32, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 7, 0, 0, 0,
                                     16, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  // This has to be fatal: with a shorter file the range on the next line would run past the end of
  // the vector.
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
}

TEST_F(WorldMapTest, FilesBefore812GetTheTenFixedChips) {
  cEdWorldMap map = SampleMap();
  SaveAtVersion(map, "wm811.dat", 811);
  cEdWorldMap back;
  ASSERT_EQ(back.LoadFile("wm811.dat"), 1);
  // The sample's three chips become ten. Graphic, name and impassable flag are set by position, so
  // chip 0 has graphic 0 and not the stored 7, while cells keep their chip numbers.
  ASSERT_EQ(back.m_Chips.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const cEdWorldChip& chip = back.m_Chips[i];
    EXPECT_EQ(chip.m_nGraphic, i);
    EXPECT_EQ(chip.m_nImpassable, i < 5 ? 1 : 0);
    EXPECT_EQ(chip.m_strName, i < 5 ? "移動不可" : "移動可");
    EXPECT_EQ(chip.m_nReserved, i < 3 ? 40 + i : 0);  // stored fields kept
  }
  EXPECT_EQ(back.Cell(3, 4), 2);
}

TEST_F(WorldMapTest, OlderPagesLackTheScoreAndVariationFields) {
  struct Case { int version; int score; int variation; int variationVar; };
  // Each pair stands on both sides of a version step: the score is read from 209 on, the variation
  // fields from 758 on. A page without them gets 0, 0 and 1 in place of the sample's 500, 1 and
  // 12.
  const Case cases[] = {{208, 0, 0, 1}, {209, 500, 0, 1}, {757, 500, 0, 1}, {758, 500, 1, 12}};
  for (const Case& c : cases) {
    cEdWorldMap map = SampleMap();
    SaveAtVersion(map, "wm_old.dat", c.version);
    cEdWorldMap back;
    ASSERT_EQ(back.LoadFile("wm_old.dat"), 1) << c.version;
    const cEdWorldEventEntry& road = back.m_Events[0].m_Pages[1];
    EXPECT_EQ(road.m_nType, 1) << c.version;
    EXPECT_EQ(road.m_nRequiredScore, c.score) << c.version;
    EXPECT_EQ(road.m_nVariation, c.variation) << c.version;
    EXPECT_EQ(road.m_nVariationVar, c.variationVar) << c.version;
    EXPECT_EQ(road.m_strStartStage, "") << c.version;
  }
}

TEST_F(WorldMapTest, ValidateClampsTheStartAndDropsWhatIsOffTheMap) {
  cEdWorldMap map = SampleMap();
  // The map is 20 x 15, so 25 is pulled back to 19, and 15, one past the last row, to 14. The
  // events at x 30 and -1 are removed instead.
  map.m_nStartX = 25;
  map.m_nStartY = 15;
  map.m_Events.push_back(WorldEvent(30, 2, 0, ""));
  map.m_Events.push_back(WorldEvent(-1, 2, 0, ""));
  map.m_Templates[0].m_nX = 30;
  map.Cell(0, 0) = 3;   // no chip 3
  map.Cell(1, 0) = -2;
  // Saving also corrects the map in memory, so the checks below read the map itself and no reload
  // is needed.
  ASSERT_EQ(map.SaveFile("wm_v.dat"), 1);
  EXPECT_EQ(map.m_nStartX, 19);
  EXPECT_EQ(map.m_nStartY, 14);
  ASSERT_EQ(map.m_Events.size(), 1u);
  EXPECT_EQ(map.m_Templates[0].m_nX, 30);
  EXPECT_EQ(map.Cell(0, 0), 0);
  EXPECT_EQ(map.Cell(1, 0), 0);
  EXPECT_EQ(map.Cell(3, 4), 2);
}

// A map file written byte by byte: the given sizes, no chips, `cells` grid cells of chip 0
// (`padding` in the columns past the width), no events and no templates.
std::string MapFile(int width, int height, int pitch, int shift, int cells, int padding = 0) {
  std::string f = Int32Bytes(kProgramVersion) + Int32Bytes(8);
  for (int v : {width, height, pitch, shift, 0, 0, 16, 0}) f += Int32Bytes(v);
  f += Int32Bytes(2) + Int32Bytes(1) + Int32Bytes(1);  // two empty strings
  f += Int32Bytes(0) + Int32Bytes(cells);
  // i % pitch is the column: with width 20 and pitch 32, columns 20 to 31 of each row get the
  // padding value. Testing the pitch first avoids a remainder by zero.
  for (int i = 0; i < cells; ++i) f += Int32Bytes(pitch > 0 && i % pitch >= width ? padding : 0);
  return f + Int32Bytes(0) + Int32Bytes(0);
}

TEST_F(WorldMapTest, SizesFromTheFileAreCheckedAgainstEachOther) {
  // A grid shorter than pitch x height is made to fit.
  ASSERT_TRUE(WriteFileBytes("wm_short.dat", MapFile(20, 15, 32, 5, 32 * 3)));
  cEdWorldMap back;
  ASSERT_EQ(back.LoadFile("wm_short.dat"), 1);
  // The file holds 96 cells, 3 rows of the 15. The grid grows to 480, and the rows the file did
  // not have read as chip 0.
  EXPECT_EQ(back.m_Grid.size(), 32u * 15);
  EXPECT_EQ(back.Cell(19, 14), 0);
  EXPECT_EQ(g_bFatal, 0);
  // Sizes out of range, and a pitch or shift other than the width's (which would shift
  // every row), fail the load without a fatal stop and leave the map as it was.
  struct Case { int width, height, pitch, shift; };
  // The last four rows break only the link between width, pitch and shift: 8 is too narrow for 20,
  // 64 is larger than needed, shift 4 belongs to pitch 16, and width 33 needs pitch 64.
  for (Case c : {Case{0, 15, 32, 5}, {-3, 15, 32, 5}, {201, 15, 32, 5}, {100000, 15, 32, 5},
                 {20, 0, 32, 5}, {20, 151, 32, 5}, {20, 15, 8, 3}, {20, 15, 64, 6},
                 {20, 15, 32, 4}, {33, 15, 32, 5}}) {
    ASSERT_TRUE(WriteFileBytes("wm_bad.dat", MapFile(c.width, c.height, c.pitch, c.shift,
                                                     c.pitch * 15)));
    cEdWorldMap bad = SampleMap();
    EXPECT_EQ(bad.LoadFile("wm_bad.dat"), 0) << c.width << " x " << c.height << " pitch "
                                             << c.pitch << " shift " << c.shift;
    EXPECT_TRUE(bad == SampleMap()) << c.width << " pitch " << c.pitch;
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(WorldMapTest, PaddingCellsAreClearedOnLoadAndSavedAsZero) {
  ASSERT_TRUE(WriteFileBytes("wm_padding.dat", MapFile(20, 15, 32, 5, 32 * 15, 7)));
  cEdWorldMap map;
  ASSERT_EQ(map.LoadFile("wm_padding.dat"), 1);
  // Rows lie a pitch of 32 cells apart, so Cell can reach columns 20 to 31, which are stored in
  // the file but lie outside the map's width.
  for (int y = 0; y < 15; ++y)
    for (int x = 20; x < 32; ++x) ASSERT_EQ(map.Cell(x, y), 0) << x << "," << y;
  ASSERT_EQ(map.SaveFile("wm_padding_out.dat"), 1);
  // The saved file is the same map with zero padding, as written by hand.
  const std::string zero = MapFile(20, 15, 32, 5, 32 * 15);
  EXPECT_EQ(FileBytes("wm_padding_out.dat"), std::vector<uint8_t>(zero.begin(), zero.end()));
}

TEST_F(WorldMapTest, DamagedFileLeavesTheMapAsItWas) {
  cEdWorldMap other;
  ASSERT_EQ(other.SetSize(40, 20), 1);
  other.m_strName = "別の地図";
  other.m_Chips.resize(2);
  other.Cell(39, 19) = 1;
  other.m_Events.push_back(WorldEvent(2, 3, 4, "data\\stg4\\B-1.stg4_000"));
  ASSERT_EQ(other.SaveFile("wm_whole.dat"), 1);
  const std::vector<uint8_t> whole = FileBytes("wm_whole.dat");
  // Cut inside the event list: the header, chips and grid would all have been read.
  ASSERT_TRUE(WriteFileBytes("wm_cut.dat", std::string(whole.begin(), whole.end() - 12)));
  // The file is 40 x 20 and the sample 20 x 15, so a load that changed the map before it reached
  // the cut would show in the width, the grid length or the cells.
  cEdWorldMap map = SampleMap();
  EXPECT_EQ(map.LoadFile("wm_cut.dat"), 0);
  EXPECT_TRUE(map == SampleMap());
  EXPECT_EQ(map.m_nWidth, 20);
  EXPECT_EQ(map.m_Grid.size(), 32u * 15);
  EXPECT_EQ(map.Cell(3, 4), 2);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(WorldMapTest, SetSizeKeepsTheSharedCells) {
  cEdWorldMap map;
  map.m_Chips.resize(3);
  // Columns alternate 1 and 2. Column 10 holds 1, so the 0 read there at the end shows that its
  // value was dropped by the smaller size.
  for (int x = 0; x < 20; ++x) map.Cell(x, 2) = 1 + x % 2;
  EXPECT_EQ(map.SetSize(20, 15), 1);
  EXPECT_EQ(map.Cell(19, 2), 2);
  // Width 10 changes the pitch from 32 to 16, so row 2 starts at cell 32 and no longer at 64.
  // Cells must be moved by row and column, or the rows would mix.
  EXPECT_EQ(map.SetSize(10, 15), 1);
  EXPECT_EQ(map.m_nPitch, 16);
  EXPECT_EQ(map.m_nPitchShift, 4);
  EXPECT_EQ(map.Cell(9, 2), 2);
  EXPECT_EQ(map.SetSize(20, 15), 1);
  EXPECT_EQ(map.Cell(9, 2), 2);
  EXPECT_EQ(map.Cell(10, 2), 0);  // columns beyond the smaller size come back empty
  EXPECT_EQ(map.SetSize(0, 15), 0);
  EXPECT_EQ(map.m_nWidth, 20);

  struct PitchCase { int width, pitch, shift; };
  // The pitch is the smallest power of two not below the width, and 1 << shift gives the pitch: 32
  // stays 32 with shift 5, while 33 goes to 64 with shift 6.
  for (PitchCase c : {PitchCase{1, 1, 0}, {20, 32, 5}, {32, 32, 5}, {33, 64, 6}, {200, 256, 8}}) {
    int pitch = 0, shift = 0;
    cEdWorldMap::GetPitch(&pitch, &shift, c.width);
    EXPECT_EQ(pitch, c.pitch) << c.width;
    EXPECT_EQ(shift, c.shift) << c.width;
  }
}

TEST_F(WorldMapTest, EventsOnCellsAndWorldNumbers) {
  cEdWorldMap map;
  map.PutEvent(WorldEvent(0, 0, 1, ""), 2, 3);
  map.PutEvent(WorldEvent(0, 0, 2, ""), 4, 3);
  cEdWorldEvent asked = WorldEvent(0, 0, 5, "");
  map.PutEvent(asked, 6, 3);
  // Numbers 1 and 2 are taken by the other events, so 3 is the lowest free one. With nullptr the 5
  // counts as well, which still leaves 3.
  EXPECT_EQ(map.NextFreeWorldNumber(map.FindEventAt(6, 3)), 3);  // its own pages ignored
  EXPECT_EQ(map.NextFreeWorldNumber(nullptr), 3);
  map.FindEventAt(6, 3)->m_Pages.push_back(cEdWorldEventEntry());
  map.NumberWorlds(map.FindEventAt(6, 3));
  EXPECT_EQ(map.FindEventAt(6, 3)->m_Pages[1].m_nWorldNumber, 3);

  map.PutEvent(WorldEvent(0, 0, 9, ""), 2, 3);  // replaces what stood there
  EXPECT_EQ(map.m_Events.size(), 3u);
  EXPECT_EQ(map.FindEventAt(2, 3)->m_Pages[0].m_nWorldNumber, 9);
  EXPECT_EQ(map.HasEventAt(5, 5), 0);
  EXPECT_EQ(map.RemoveEvent(map.FindEventAt(4, 3)), 1);
  cEdWorldEvent stranger;
  EXPECT_EQ(map.RemoveEvent(&stranger), 0);
  EXPECT_EQ(map.RemoveEventsAt(2, 3), 1);
  EXPECT_EQ(map.RemoveEventsAt(2, 3), 0);
}

TEST_F(WorldMapTest, StageSeriesOfWorldPages) {
  cEdWorldMap map;
  map.PutEvent(WorldEvent(0, 0, 1, "data\\stg4\\A-1.stg4_000"), 0, 0);
  map.PutEvent(WorldEvent(0, 0, 1, "data\\stg4\\B-10.stg4_001"), 1, 0);
  cEdWorldEvent varied = WorldEvent(0, 0, 1, "data\\stg4\\C.stg4_000");
  varied.m_Pages[0].m_nVariation = 1;
  varied.m_Pages[0].m_nVariationVar = 4;
  varied.m_Pages[0].m_nVariationValue = 2;
  map.PutEvent(varied, 2, 0);
  cEdWorldEvent road = WorldEvent(0, 0, 1, "data\\stg4\\D-1.stg4_000");
  road.m_Pages[0].m_nType = 1;
  map.PutEvent(road, 3, 0);
  struct Case { const char* key; int flag, var, value, found; };
  // The key is the stage path without its "-number" and without what follows the period:
  // A-1.stg4_000 matches "A." but not "A". C is found only with its flag, variable 4 and value 2.
  // D is a road page and is not found.
  const Case cases[] = {
      {"data\\stg4\\A.", 0, 0, 0, 1},  {"data\\stg4\\A", 0, 0, 0, 0},
      {"data\\stg4\\B.", 0, 0, 0, 1},  {"data\\stg4\\A.", 1, 0, 0, 0},
      {"data\\stg4\\C.", 1, 4, 2, 1},  {"data\\stg4\\C.", 1, 4, 3, 0},
      {"data\\stg4\\C.", 0, 0, 0, 0},  {"data\\stg4\\D.", 0, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.IsWorldStageSeries(c.key, c.flag, c.var, c.value), c.found)
        << c.key << " " << c.flag << " " << c.value;
}

TEST_F(WorldMapTest, TheResaveToolKeepsACurrentMapByteIdentical) {
  cEdWorldMap map = SampleMap();
  ASSERT_EQ(map.SaveFile("wm_resave_in.dat"), 1);
  std::string message;
  ASSERT_EQ(ResaveDataFile("worldmap", "wm_resave_in.dat", "wm_resave_out.dat", &message), 0)
      << message;
  EXPECT_EQ(FileBytes("wm_resave_out.dat"), FileBytes("wm_resave_in.dat"));
  EXPECT_NE(ResaveDataFile("worldmap", "no_map.dat", "wm_resave_out.dat", &message), 0);
}
