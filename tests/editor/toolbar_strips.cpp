// The toolbars' image strips the editor's windows load from e_bmp.
#include "editor/toolbar_strips.h"

#include <windows.h>

#include <cstdint>

#include "support/bmp_writer.h"
#include "support/file_fixture.h"

// Walks a fixed table of paths and image counts and writes a generated 24-bit bitmap for each path
// that is not on the disk yet.
void WriteToolbarStrips() {
  const struct { const char* path; int images; } strips[] = {
      {"e_bmp\\ToolBar_Palette.bmp", 3}, {"e_bmp\\ToolBar_TestPlay.bmp", 2},
      {"e_bmp\\ToolBar_Pen.bmp", 5}, {"e_bmp\\ToolBar_PltEdit.bmp", 2},
      {"e_bmp\\ToolBar_WorldPalette.bmp", 2}};
  for (const auto& strip : strips) {
    if (GetFileAttributesA(strip.path) != INVALID_FILE_ATTRIBUTES) continue;
    BmpFixture bmp;
    // The images stand side by side, so 3 of them give a 48 x 15 strip.
    bmp.width = strip.images * 16;
    bmp.height = 15;
    bmp.bitCount = 24;
    bmp.pixel = [](int x, int y) { return uint32_t(x * 40 + y * 3); };
    WriteTestFile(strip.path, MakeBmp(bmp));
  }
}
