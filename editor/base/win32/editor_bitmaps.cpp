// The editor's project palettes, bitmap table, graphic picker sheets and extra character
// surfaces.
#include "editor/base/win32/editor_bitmaps.h"

#include <cstdio>
#include <cstring>

#include "editor/base/win32/editor_globals.h"
#include "foundation/dib_pixels.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "model/db_entries.h"

namespace {

// One fixed entry of the bitmap table. Cell width mirrors each strip of that width: the
// odd character entries and entry 21 hold the facing-right copies of the sheet before them.
struct EditorBitmapSpec {
  // For the two background entries EditorBitmapRecord puts the caller's name in place of this one.
  const char* name;
  int withMask;
  int cellWidth;
};

// The position in this table is the EditorBitmapId, so the order must match that enum: Character3
// is entry 6 and its mirrored copy entry 7.
const EditorBitmapSpec kEditorBitmapSpecs[kEditorBitmapCount] = {
    {"bmp\\Back.bmp", 0, 0},
    {"bmp\\Block.bmp", 1, 0},
    {"bmp\\Character1.bmp", 1, 0}, {"bmp\\Character1.bmp", 1, 32},
    {"bmp\\Character2.bmp", 1, 0}, {"bmp\\Character2.bmp", 1, 32},
    {"bmp\\Character3.bmp", 1, 0}, {"bmp\\Character3.bmp", 1, 32},
    {"bmp\\Character4.bmp", 1, 0}, {"bmp\\Character4.bmp", 1, 32},
    {"bmp\\Character5.bmp", 1, 0}, {"bmp\\Character5.bmp", 1, 32},
    {"bmp\\Character6.bmp", 1, 0}, {"bmp\\Character6.bmp", 1, 32},
    {"bmp\\Character7.bmp", 1, 0}, {"bmp\\Character7.bmp", 1, 32},
    {"bmp\\Character8.bmp", 1, 0}, {"bmp\\Character8.bmp", 1, 32},
    {"bmp\\Item.bmp", 1, 0},
    {"bmp\\Item_Mini.bmp", 1, 0},
    {"bmp\\Shot.bmp", 1, 0},
    {"bmp\\Shot.bmp", 1, 16},
    {"bmp\\Mark.bmp", 1, 0},
    {"bmp\\WorldBack.bmp", 0, 0},
    {"bmp\\WorldMapChip.bmp", 1, 0},
    {"bmp\\WorldEvent.bmp", 1, 0},
    {"bmp\\Symbol.bmp", 1, 0},
    {"bmp\\Accessory.bmp", 1, 0},
    // "E" asks the loader for a blank surface: the graphic picker's sheets.
    {"E", 1, 0}, {"E", 1, 0}, {"E", 1, 0}, {"E", 1, 0}, {"E", 1, 0},
};

// Eight columns of 32 pixels; the height below is 15 rows of 32.
constexpr int kPickerWidth = 256;
constexpr int kMaxGiantCells = 10;
constexpr int kPickerHeight = 480;

void CopyName(DibLoadRecord& record, const char* name) {
  // A name too long for the record is cut to fit and still ends with a null character.
  std::snprintf(record.path, sizeof record.path, "%s", name);
}

bool IsBackground(int index) { return index == kBmpStageBack || index == kBmpWorldBack; }

BmpColour WithoutReserved(BmpColour colour) {
  // LoadProjectPalettes sets only red, green and blue of its key colour, so the fourth byte is
  // given a defined value here.
  colour.reserved = 0;
  return colour;
}

}  // namespace

DibLoadRecord EditorBitmapRecord(int index, const std::string& stageBack,
                                 const std::string& worldBack) {
  DibLoadRecord record;
  // An index outside the table returns the record as default-constructed.
  if (index < 0 || index >= kEditorBitmapCount) return record;
  const EditorBitmapSpec& spec = kEditorBitmapSpecs[index];
  const char* name = spec.name;
  if (index == kBmpStageBack) name = stageBack.c_str();
  if (index == kBmpWorldBack) name = worldBack.c_str();
  CopyName(record, name);
  record.withMask = spec.withMask;
  record.cellWidth = spec.cellWidth;
  // Compares the table's own name, not the replaced one, so a background that happens to be called
  // "E" does not get the picker's size.
  if (std::strcmp(spec.name, "E") == 0) {
    record.bitCount = 8;
    record.blankWidth = kPickerWidth;
    record.blankHeight = kPickerHeight;
  }
  return record;
}

bool LoadProjectPalettes() {
  const char* first = "bmp\\plt\\Palette.bmp";
  if (!SetPaletteFromBmp(first)) {
    ErrorBox("パレットの生成に失敗！\n%s が見つかりません！", first);
    return false;
  }
  // Both key colours are taken from the program palette, so this must follow the successful
  // SetPaletteFromBmp call.
  SetPaletteKeyColour(ProgramPalette()[0]);
  SetMaskIndexColour(ProgramPalette()[15]);
  const char* second = "bmp\\plt\\Palette2.bmp";
  if (!ReadBmpColourTable(g_ConvertPalette, second)) {
    ErrorBox("パレットの生成に失敗！\n%s が見つかりません！", second);
    g_bFatal = 1;
    return false;
  }
  BmpColour key;
  key.red = g_SysData.m_cTransR;
  key.green = g_SysData.m_cTransG;
  key.blue = g_SysData.m_cTransB;
  SetTrueColourKey(WithoutReserved(key));
  return true;
}

bool LoadEditorBitmaps(const std::string& stageBack, const std::string& worldBack) {
  for (int i = 0; i < kEditorBitmapCount; ++i) {
    g_EditorDibRecords[i] = EditorBitmapRecord(i, stageBack, worldBack);
    cDib& dib = g_EditorDibs[i];
    if (IsBackground(i) && g_EditorDibRecords[i].path[0] == '\0') {
      // Drops the picture of an earlier load, which would otherwise remain visible although no
      // background is set now.
      dib.Release();
      continue;
    }
    // A background may fail without stopping the loop; any other failure ends it, leaving the
    // entries after it as they were.
    if (dib.LoadBmp(g_EditorDibRecords[i]) || IsBackground(i)) continue;
    ErrorBox("%s が読み込めません！", g_EditorDibRecords[i].path);
    return false;
  }
  return true;
}

void ComposePickerImages() {
  // The sheets are cleared first because the copies below need not cover them completely, and a
  // repeated call would leave old pixels behind.
  for (int i = kBmpPickerBlocks; i <= kBmpPickerMarks; ++i) g_EditorDibs[i].Fill(0);
  auto whole = [](int target, int source) {
    const cDib& src = g_EditorDibs[source];
    g_EditorDibs[target].Blt(0, 0, src.Width(), src.Height(), src, 0, 0, 0);
  };
  whole(kBmpPickerBlocks, kBmpBlock);
  for (int k = 0; k < 8; ++k) {
    // Steps of two skip the mirrored copies. For k = 2 this is entry 6, whose leftmost 32-pixel
    // strip goes to x = 64.
    const cDib& sheet = g_EditorDibs[kBmpCharacter + 2 * k];
    g_EditorDibs[kBmpPickerCharas].Blt(32 * k, 0, 32, sheet.Height(), sheet, 0, 0, 0);
  }
  const cDib& items = g_EditorDibs[kBmpItem];
  for (int k = 0; k < 8; ++k) {
    // Item graphics stand 64 pixels apart in their sheet but 32 apart in the picker: k = 3 copies
    // from x = 192 to x = 96.
    g_EditorDibs[kBmpPickerItems].Blt(32 * k, 0, 32, items.Height(), items, 64 * k, 0, 0);
  }
  const cDib& shots = g_EditorDibs[kBmpShot];
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 30; ++k) {
      // Each source column of 30 shots becomes two picker columns of 15, and the offset of 8
      // centres a 16-pixel shot in its 32-pixel cell. For j = 1, k = 17 the shot at (32, 272) goes
      // to (104, 72).
      g_EditorDibs[kBmpPickerShots].Blt(64 * j + 32 * (k / 15) + 8, 32 * (k % 15) + 8, 16, 16,
                                        shots, 32 * j, 16 * k, 0);
    }
  }
  whole(kBmpPickerMarks, kBmpMark);
}

bool LoadCharaExcBitmaps(cVector<cDib>& dibs, const cModelVector<cEdBmpCharaExc>& list) {
  for (cDib& dib : dibs) dib.Release();
  dibs.clear();
  // Entry i owns surfaces 2i and 2i + 1. Entry 0 and entries without a file keep their empty pair,
  // so that a graphic number can be used directly as an index.
  dibs.resize(list.size() * 2);
  for (int i = 1; i < static_cast<int>(list.size()); ++i) {
    const cEdBmpCharaExc& entry = list[i];
    if (entry.m_strPath.empty()) continue;
    // A giant character's picture has cells of n x 32 pixels; both surfaces show it in
    // 32-pixel cells, the second with each cell mirrored.
    // A size outside the 1..10 the data window offers comes from a damaged file.
    int n = entry.m_bGiant ? entry.m_nGiantSize : 1;
    // A giant size of 0 or 11 falls back to 1, which also keeps the divisor below from being zero.
    if (n < 1 || n > kMaxGiantCells) n = 1;
    DibLoadRecord record;
    CopyName(record, entry.m_strPath.c_str());
    record.bitCount = 8;
    record.withMask = 1;
    // With n = 3 the source cells are 96 pixels wide, and dividing by 3 brings them to 32.
    record.divisor = n;
    record.widthMultiple = n * 32;
    record.heightMultiple = n * 32;
    bool ok = dibs[2 * i].LoadBmp(record);
    if (ok) {
      // Set only after the plain surface is loaded, so that just the second one is mirrored. The
      // width is that of a source cell, 96 for n = 3.
      record.cellWidth = n * 32;
      ok = dibs[2 * i + 1].LoadBmp(record);
    }
    if (!ok) {
      ErrorBox("%s の読み込みに失敗！", entry.m_strPath.c_str());
      // Stops at the first bad file: pairs loaded before it stay, and later ones remain empty
      // although the list has its full length.
      return false;
    }
  }
  return true;
}
