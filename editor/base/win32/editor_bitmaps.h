// The editor's pictures: the project palettes, the bitmap table with the graphic picker's
// composed sheets, and the two surfaces of each extra character bitmap.
#pragma once

#include <string>

#include "foundation/bmp_file.h"
#include "foundation/containers.h"
#include "foundation/win32/dib.h"

class cEdBmpCharaExc;

// Entries of the editor bitmap table (g_EditorDibs) that other windows draw from.
enum EditorBitmapId {
  kBmpStageBack = 0,
  kBmpBlock = 1,
  kBmpCharacter = 2,  // 2k + 2 the character sheet k + 1, 2k + 3 its cells mirrored
  kBmpItem = 18,
  kBmpItemMini = 19,
  kBmpShot = 20,
  kBmpShotMirrored = 21,
  kBmpMark = 22,
  kBmpWorldBack = 23,
  kBmpWorldChip = 24,
  kBmpWorldEvent = 25,
  kBmpSymbol = 26,
  kBmpAccessory = 27,
  kBmpPickerBlocks = 28,  // the graphic picker's sheets, composed by ComposePickerImages
  kBmpPickerCharas = 29,
  kBmpPickerItems = 30,
  kBmpPickerShots = 31,
  kBmpPickerMarks = 32,
};

// The load record of table entry `index` (0..32) with its fixed name; entries 0 and 23 take
// `stageBack` and `worldBack` instead.
DibLoadRecord EditorBitmapRecord(int index, const std::string& stageBack,
                                 const std::string& worldBack);

// Reads "bmp\plt\Palette.bmp" into the program palette with its two key colours,
// "bmp\plt\Palette2.bmp" into g_ConvertPalette, and takes the project's transparent colour
// from the system data. False after the error box naming the missing file; a missing
// second palette also sets the fatal flag.
[[nodiscard]] bool LoadProjectPalettes();

// Loads the 33 entries in order into g_EditorDibRecords and g_EditorDibs. An empty
// background name releases that entry; a background that cannot be read is left empty
// after the loader's box. Any other failure shows the name once more and returns false.
[[nodiscard]] bool LoadEditorBitmaps(const std::string& stageBack, const std::string& worldBack);

// Composes the graphic picker's sheets (entries 28..32) from the loaded pictures.
void ComposePickerImages();

// Releases `dibs` and makes two surfaces per database entry: for each entry from 1 on with a
// file name, the picture scaled to 32-pixel cells and its mirror. False after
// "%s の読み込みに失敗！" for the first file that cannot be loaded.
[[nodiscard]] bool LoadCharaExcBitmaps(cVector<cDib>& dibs,
                                       const cModelVector<cEdBmpCharaExc>& list);
