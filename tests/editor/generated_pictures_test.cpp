// The pictures the generator ships, read by the editor's own bitmap loading at start-up:
// both palettes, the 33 entries of its bitmap table and the graphic picker's sheets.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "support/file_fixture.h"
#include "support/program_folder.h"
#include "tools/gen/art.h"

namespace {

// The generated pictures in a folder of their own inside the program's scratch folder
// (wherever the test is run from), the current folder while alive.
class cGeneratedPictures {
 public:
  cGeneratedPictures() {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    m_sPrevious = previous;
    const std::string folder = TestScratchFolder() + "\\generated_pictures";
    ResetTestFolder(folder);
    SetCurrentDirectoryA(folder.c_str());
    for (const char* sub : {"bmp", "bmp\\plt", "e_bmp"}) CreateDirectoryA(sub, nullptr);
    ok = WritePictures(".", &failed);
  }
  ~cGeneratedPictures() { SetCurrentDirectoryA(m_sPrevious.c_str()); }
  bool ok = false;
  std::string failed;

 private:
  std::string m_sPrevious;
};

}  // namespace

TEST(GeneratedPictures, LoadThroughTheEditorsBitmapTable) {
  g_bFatal = 0;
  MessageBoxTestMode();
  cGeneratedPictures pictures;
  ASSERT_TRUE(pictures.ok) << pictures.failed;
  ASSERT_TRUE(LoadProjectPalettes());
  ASSERT_TRUE(LoadEditorBitmaps("bmp\\Back.bmp", "bmp\\WorldBack.bmp"));
  ComposePickerImages();
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());  // no picture was missing or refused
  EXPECT_EQ(g_bFatal, 0);
  struct Size {
    int entry, width, height;
  };
  const Size sizes[] = {
      {kBmpStageBack, 640, 480},   {kBmpBlock, 256, 480},       {kBmpCharacter, 640, 480},
      {kBmpCharacter + 14, 640, 480}, {kBmpItem, 512, 480},      {kBmpItemMini, 256, 240},
      {kBmpShot, 128, 480},        {kBmpMark, 256, 480},        {kBmpWorldBack, 640, 480},
      {kBmpWorldChip, 160, 480},   {kBmpWorldEvent, 64, 512},   {kBmpSymbol, 416, 16},
      {kBmpAccessory, 128, 224},   {kBmpPickerItems, 256, 480}, {kBmpPickerShots, 256, 480},
  };
  for (const Size& s : sizes) {
    EXPECT_EQ(g_EditorDibs[s.entry].Width(), s.width) << s.entry;
    EXPECT_EQ(g_EditorDibs[s.entry].Height(), s.height) << s.entry;
  }
  for (int entry = 0; entry <= kBmpPickerMarks; ++entry) g_EditorDibs[entry].Release();
  MessageBoxTestMode();
}
