// The game's own bitmap table over the generated pictures: every fixed file entry loads with
// the table's settings (colour keys, mirrored sheets, shared images) on both back ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "game/data/game_globals.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "graphics_fixture.h"
#include "support/file_fixture.h"
#include "tools/gen/art.h"

TEST_P(GraphicsTest, TheGameBitmapTableLoadsEveryGeneratedPicture) {
  ResetTestFolder("generated_table");
  ASSERT_TRUE(WritePictures("generated_table", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA("generated_table"));
  // The layer started again with the game's tables, as start-up does.
  LinkSharedSurfaces();
  DDRelease();
  const bool started = DDInit(UseD3D(), m_hWnd, 640, 480, 32, false, 1, 1, 60, false,
                              SurfaceTable, BitmapTable, kBitmapCount);
  // Entries 56 to 63 wait for the stage's background files: an earlier stage may have named
  // its layers there.
  for (int i = 56; i < 64; ++i) BitmapTable[i].szFileName[0] = 0;
  std::vector<int> entries;
  for (int i = 0; i < kBitmapCount; ++i) {
    const char* file = BitmapTable[i].szFileName;
    // Entries 56 to 63 wait for the stage's background files; "E" entries are blank.
    if (std::strncmp(file, "bmp\\", 4) == 0) entries.push_back(i);
  }
  bool loaded = false, transmit = false;
  if (started) {
    transmit = DDSetTransmit(BitmapTable[0].szFileName);
    loaded = DDLoadSurfaces(SurfaceTable, entries.data(), static_cast<int>(entries.size()));
  }
  struct Size {
    int entry, width, height;
  };
  const Size sizes[] = {{2, 256, 480},  {4, 640, 480},  {19, 640, 480}, {20, 128, 480},
                        {40, 512, 480}, {42, 256, 240}, {46, 640, 480}, {47, 640, 20},
                        {52, 320, 192}, {53, 160, 480}};
  std::vector<Size> got;
  for (const Size& s : sizes) {
    got.push_back({s.entry, SurfaceTable[s.entry].nWidth, SurfaceTable[s.entry].nHeight});
  }
  for (int i = kBitmapCount - 1; i >= 0; --i) DDReleaseSurface(&SurfaceTable[i]);
  std::memset(SurfaceTable, 0, sizeof SurfaceTable);
  SetCurrentDirectoryA("..");
  // Back to the fixture's layer before anything can stop the test.
  ASSERT_TRUE(Start(UseD3D(), 32));
  ASSERT_TRUE(started);
  EXPECT_TRUE(transmit);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(entries.size(), 56u);  // entries 0 to 55 name files under "bmp"
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].width, sizes[k].width) << sizes[k].entry;
    EXPECT_EQ(got[k].height, sizes[k].height) << sizes[k].entry;
  }
}
