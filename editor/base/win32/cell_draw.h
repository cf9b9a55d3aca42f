// Drawing of a block, character or item graphic into a 32 x 32 cell from the editor's
// bitmap surfaces: the stage view, the palette windows and the data pages share it.
#pragma once

#include "foundation/containers.h"
#include "foundation/win32/dib.h"

class cEdAnimeSet;
class cEdBlock;
class cEdChara;
class cEdItem;

// Which record owns a graphic.
enum : int { kOwnerBlock = 0, kOwnerChara = 1, kOwnerItem = 2 };
// Graphic sheet kinds of the records.
enum : int {
  kSheetBlock = 0, kSheetChara = 1, kSheetItem = 2, kSheetShot = 3, kSheetCharaExc = 4,
};

// The surfaces a cell is drawn from: the editor bitmap table (by EditorBitmapId), the two
// surfaces of each dedicated character bitmap, and the animation sets whose column offsets
// a character adds. The editor's globals unless a test gives its own.
struct CellSheets {
  const cDib* dibs;
  int dibCount;
  const cVector<cDib>* charaExc;
  const cModelVector<cEdAnimeSet>* animeSets;
};
const CellSheets& EditorCellSheets();

// Draws one graphic with its top-left at (x, y) of `dest`: number 0 draws nothing (not even
// the mark); a graphic whose sheet or surface is not loaded is skipped and only the mark is
// drawn. `chara` is the character record for owner kChara (null skips the graphic). Half
// size draws a 16 x 16 icon into the upper right quarter of the cell.
void DrawCellGraphic(cDib& dest, int x, int y, int owner, int sheet, int graphic, int column,
                     const cEdChara* chara, int markOn, int markNo, bool half,
                     const CellSheets& sheets = EditorCellSheets());
void DrawBlockPreview(cDib& dest, int x, int y, const cEdBlock& block, bool half,
                      const CellSheets& sheets = EditorCellSheets());
void DrawCharaPreview(cDib& dest, int x, int y, const cEdChara& chara, bool half,
                      const CellSheets& sheets = EditorCellSheets());
void DrawItemPreview(cDib& dest, int x, int y, const cEdItem& item, bool half,
                     const CellSheets& sheets = EditorCellSheets());
// The mark sheet's cell `markNo`; nothing when the mark sheet is not loaded.
void DrawCellMark(cDib& dest, int x, int y, int markNo, bool half,
                  const CellSheets& sheets = EditorCellSheets());
