// The fixed bitmap table through the graphics layer: the first entries start-up creates, a
// missing required or optional bitmap, shared images and the blank surfaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/msgbox_layer.h"
#include "game/data/game_globals.h"
#include "game/graphics/graphics_fixture.h"

namespace {

// Runs DDLoadSurfaces over chosen entries of BitmapTable and checks the resulting SurfaceTable
// records and message boxes. SetUp points g_DD at both tables and starts with an empty bmp folder;
// the tests write the pictures they want present, load a list of entry numbers and inspect the
// outcome. SurfaceTable is global, so TearDown releases and zeroes it for the next test. Written
// pictures have vertical stripes 32 pixels wide: x 0 to 31 is 0x404040, x 32 to 63 is 0x808080.
uint32_t Grey(int x, int y) { return ((x / 32) & 1) ? 0x808080 : 0x404040; }

class BitmapTableLoadTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::filesystem::remove_all("bmp");
    std::filesystem::create_directories("bmp");
    for (DDSURFACEDATA& s : SurfaceTable) std::memset(&s, 0, sizeof s);
    // Has to follow the clearing loop, which would wipe alias pointers set earlier.
    LinkSharedSurfaces();
    g_DD.lpBmpTable = BitmapTable;
    g_DD.lpSurfaceTable = SurfaceTable;
    g_DD.nBmpCount = kBitmapCount;
    TakeRecordedMessageBoxes();
  }
  void TearDown() override {
    // Release comes before the zeroing below, which would lose the pointers needed to free the
    // surfaces.
    for (DDSURFACEDATA& s : SurfaceTable) DDReleaseSurface(&s);
    for (DDSURFACEDATA& s : SurfaceTable) std::memset(&s, 0, sizeof s);
    g_DD.lpBmpTable = nullptr;
    g_DD.lpSurfaceTable = nullptr;
    g_DD.nBmpCount = 0;
    std::filesystem::remove_all("bmp");
    GraphicsTest::TearDown();
  }
  static void Write(const char* name, int w, int h) {
    WriteBitmap24(std::string("bmp/") + name, w, h, Grey);
  }
};

// The entries start-up creates first: the debug and symbol pictures and the loading picture.
const int kFirstEntries[] = {1, 51, 45};

TEST_P(BitmapTableLoadTest, MissingLoadingPictureIsToleratedAtStartUp) {
  Write("Debug.bmp", 32, 32);
  Write("Symbol.bmp", 64, 32);
  EXPECT_TRUE(DDLoadSurfaces(SurfaceTable, kFirstEntries, 3));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_TRUE(DDHasSurface(&SurfaceTable[1]));
  EXPECT_TRUE(DDHasSurface(&SurfaceTable[51]));
  EXPECT_EQ(SurfaceTable[51].nWidth, 64);
  EXPECT_FALSE(DDHasSurface(&SurfaceTable[45]));
}

// Entry 45 has no file here either, yet just one box is expected, naming the required picture.
TEST_P(BitmapTableLoadTest, MissingRequiredPictureEndsStartUpWithItsName) {
  struct Case {
    const char* present;
    const char* message;
  };
  const Case cases[] = {
      {"Symbol.bmp", "bmp\\Debug.bmp の読み込みに失敗！"},
      {"Debug.bmp", "bmp\\Symbol.bmp の読み込みに失敗！"},
  };
  for (const Case& c : cases) {
    // Starts from an empty folder again, or the picture of the first case would satisfy the
    // second.
    std::filesystem::remove_all("bmp");
    std::filesystem::create_directories("bmp");
    Write(c.present, 32, 32);
    EXPECT_FALSE(DDLoadSurfaces(SurfaceTable, kFirstEntries, 3)) << c.present;
    auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.present;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "エラー");
    for (DDSURFACEDATA& s : SurfaceTable) DDReleaseSurface(&s);
  }
}

TEST_P(BitmapTableLoadTest, SharingEntriesAndOptionalSheetsLoad) {
  Write("Block.bmp", 480, 64);
  Write("Character1.bmp", 128, 64);
  // Sheets 2 to 8 are missing: optional, left without a surface.
  const int entries[] = {2, 3, 4, 5, 6, 7, 22, 23};
  EXPECT_TRUE(DDLoadSurfaces(SurfaceTable, entries, 8));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  for (int i : {2, 3, 4, 5, 22, 23}) {
    // A sharing entry may own no surface, so one reached through lpAlias counts too; entry 3, for
    // example, uses that of entry 2.
    EXPECT_TRUE(DDHasSurface(&SurfaceTable[i]) ||
                (SurfaceTable[i].lpAlias && DDHasSurface(SurfaceTable[i].lpAlias)))
        << i;
  }
  EXPECT_EQ(SurfaceTable[5].nMirrorW, 32);
  EXPECT_EQ(SurfaceTable[3].lpAlias, &SurfaceTable[2]);
  EXPECT_EQ(SurfaceTable[23].lpAlias, &SurfaceTable[4]);
  EXPECT_FALSE(DDHasSurface(&SurfaceTable[6]));
  EXPECT_FALSE(DDHasSurface(&SurfaceTable[7]));
}

// Writes no picture at all, so the sizes can't come from a file in bmp.
TEST_P(BitmapTableLoadTest, BlankEntriesTakeTheirSizes) {
  const int entries[] = {64, 65, 66, 67, 68, 69, 70, 71};
  ASSERT_TRUE(DDLoadSurfaces(SurfaceTable, entries, 8));
  struct Size {
    int entry, w, h;
  };
  const Size sizes[] = {{64, 256, 960}, {66, 640, 480}, {67, 640, 480},
                        {68, 640, 480}, {70, 1024, 1024}, {71, 1024, 1024}};
  for (const Size& s : sizes) {
    EXPECT_EQ(SurfaceTable[s.entry].nWidth, s.w) << s.entry;
    EXPECT_EQ(SurfaceTable[s.entry].nHeight, s.h) << s.entry;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, BitmapTableLoadTest, testing::Values(true, false),
                         BackendName);

}  // namespace
