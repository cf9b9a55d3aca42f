// The pictures the generator ships, loaded by the game's surface loader on both back ends:
// the palette picture sets the transparent colour, the sheets keep their sizes, empty cells
// are transparent and the black of colour 16 stays opaque.
#include <gtest/gtest.h>

#include <string>

#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "graphics_fixture.h"
#include "support/file_fixture.h"
#include "tools/gen/art.h"

namespace {

// Writes the generated pictures once per run below "generated".
bool WriteGeneratedPictures() {
  static const bool written = [] {
    ResetTestFolder("generated");
    for (const char* folder : {"generated\\bmp", "generated\\bmp\\plt", "generated\\e_bmp"}) {
      CreateDirectoryA(folder, nullptr);
    }
    return WritePictures("generated", nullptr);
  }();
  return written;
}

}  // namespace

TEST_P(GraphicsTest, GeneratedPicturesLoadWithTheKeyOfThePalettePicture) {
  ASSERT_TRUE(WriteGeneratedPictures());
  ASSERT_TRUE(DDSetTransmit("generated\\bmp\\plt\\Palette.bmp"));
  // The files of the game's bitmap table: colour key and mirror cell width as the table has
  // them, and the size each must have.
  struct Case {
    const char* file;
    int key, mirror, width, height;
  };
  const Case cases[] = {
      {"Debug", 1, 0, 128, 160},       {"Block", 1, 0, 256, 480},
      {"Character1", 1, 32, 640, 480}, {"Character8", 1, 32, 640, 480},
      {"Shot", 1, 16, 128, 480},       {"Item", 1, 0, 512, 480},
      {"Item_Mini", 1, 0, 256, 240},   {"Mark", 1, 0, 256, 480},
      {"Loading", 1, 0, 640, 480},     {"Window", 1, 0, 640, 480},
      {"StatusWindow", 1, 0, 640, 20}, {"Title", 0, 0, 640, 480},
      {"GameMode", 1, 0, 192, 224},    {"Accessory", 1, 0, 128, 224},
      {"Symbol", 1, 0, 416, 16},       {"Word", 1, 0, 320, 192},
      {"WorldMapChip", 1, 0, 160, 480}, {"WorldEvent", 1, 0, 64, 512},
      {"WorldBack", 0, 0, 640, 480},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("generated\\bmp\\") + c.file + ".bmp";
    ScopedSurface s;
    ASSERT_EQ(0, DDCreateSurfaceFromFile(&s, path.c_str(), c.key, 32, 1, 0, 0, 0, c.mirror, 0, 0))
        << c.file;
    EXPECT_EQ(s.sd.nWidth, c.width) << c.file;
    EXPECT_EQ(s.sd.nHeight, c.height) << c.file;
  }
  // Graphic 0 of the block sheet is an empty, transparent cell; graphic 1 is drawn.
  ScopedSurface blocks, loading;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&blocks, "generated\\bmp\\Block.bmp", 1, 32, 1, 0, 0, 0,
                                       0, 0, 0));
  Clear(kBlue);
  DDBltFast(&BackBuffer, 0, 0, 32, 64, &blocks, 0, 0, 1);
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 16, 16));
  EXPECT_NE(kBlue, PixelAt(&BackBuffer, 16, 48));
  // The loading picture's black background (colour 16) is not the key colour.
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&loading, "generated\\bmp\\Loading.bmp", 1, 32, 1, 0, 0, 0,
                                       0, 0, 0));
  Clear(kBlue);
  DDBltFast(&BackBuffer, 0, 0, 32, 32, &loading, 0, 0, 1);
  EXPECT_NE(kBlue, PixelAt(&BackBuffer, 8, 8));
  DDSetTransmit(255, 0, 255);
}
