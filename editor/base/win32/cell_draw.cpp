// Drawing of record graphics into cells from the editor's bitmap surfaces.
#include "editor/base/win32/cell_draw.h"

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "model/anime.h"
#include "model/block.h"
#include "model/chara.h"
#include "model/database_global.h"
#include "model/item.h"

namespace {

constexpr int kCell = 32;
constexpr int kHalf = 16;
constexpr int kRowsPerColumn = 15;      // graphics run down a sheet column of 15 cells
constexpr int kShotRowsPerColumn = 30;  // shots are 16-pixel cells
constexpr int kMirrorColumn = 20;       // block and item owners: columns from 20 mirrored

// The surface at `index`, or null when the table has none there or it was never loaded: a
// graphic number or facing from a file must not reach past what was loaded.
const cDib* TableSurface(const CellSheets& sheets, int index) {
  if (index < 0 || index >= sheets.dibCount) return nullptr;
  const cDib& dib = sheets.dibs[index];
  return dib.DC() ? &dib : nullptr;
}

const cDib* ExcSurface(const CellSheets& sheets, int index) {
  if (!sheets.charaExc || index < 0 || index >= int(sheets.charaExc->size())) return nullptr;
  const cDib& dib = (*sheets.charaExc)[index];
  return dib.DC() ? &dib : nullptr;
}

// A stored facing other than 0 counts as mirrored.
int Facing(const cEdChara* chara) { return chara && chara->m_cFaceRight != 0 ? 1 : 0; }

// The column of a character owner with its animation set's offsets, or -1 when the record is
// missing or its animation set is not in the list.
int CharaColumn(const CellSheets& sheets, const cEdChara* chara, int column) {
  if (!chara || !sheets.animeSets) return -1;
  int set = chara->m_sAnimeSet;
  if (set < 0 || set >= int(sheets.animeSets->size())) return -1;
  const cEdAnimeSet& anime = (*sheets.animeSets)[set];
  if (chara->m_cInvincible) column += anime.m_nInvincibleOffset;
  if (chara->m_cActsAsBlock) column += anime.m_nBlockOffset;
  if (chara->m_cFlight) column += anime.m_nFlyOffset;
  return column;
}

// A 32 x 32 source cell: copied at (x, y), or stretched to 16 x 16 at (x + 16, y).
void CopyCell(cDib& dest, int x, int y, const cDib& src, int sx, int sy, bool half) {
  if (half) {
    dest.StretchBlt(x + kHalf, y, kHalf, kHalf, src, sx, sy, kCell, kCell, 0);
  } else {
    dest.Blt(x, y, kCell, kCell, src, sx, sy, 0);
  }
}

void DrawGraphic(cDib& dest, int x, int y, int owner, int sheet, int n, int column,
                 const cEdChara* chara, bool half, const CellSheets& sheets) {
  switch (sheet) {
    case kSheetBlock: {
      if (const cDib* src = TableSurface(sheets, kBmpBlock)) {
        CopyCell(dest, x, y, *src, n / kRowsPerColumn * kCell, n % kRowsPerColumn * kCell, half);
      }
      return;
    }
    case kSheetChara: {
      int sy = n % kRowsPerColumn * kCell;
      int first = kBmpCharacter + 2 * (n / kRowsPerColumn);
      int sx = 0;
      int surface = 0;
      if (owner == kOwnerChara) {
        int c = CharaColumn(sheets, chara, column);
        if (c < 0) return;
        sx = c * kCell;
        surface = first + Facing(chara);
      } else if (column < kMirrorColumn) {
        sx = column * kCell;
        surface = first;
      } else {
        sx = (column - kMirrorColumn) * kCell;
        surface = first + 1;
      }
      // Sheets past the eighth are not loaded.
      if (surface > kBmpCharacter + 15) return;
      if (const cDib* src = TableSurface(sheets, surface)) CopyCell(dest, x, y, *src, sx, sy, half);
      return;
    }
    case kSheetItem: {
      if (half) {
        if (const cDib* src = TableSurface(sheets, kBmpItemMini)) {
          dest.Blt(x + kHalf, y, kHalf, kHalf, *src, n / kRowsPerColumn * kHalf * 2,
                   n % kRowsPerColumn * kHalf, 0);
        }
      } else if (const cDib* src = TableSurface(sheets, kBmpItem)) {
        dest.Blt(x, y, kCell, kCell, *src, n / kRowsPerColumn * kCell * 2,
                 n % kRowsPerColumn * kCell, 0);
      }
      return;
    }
    case kSheetShot: {
      if (owner == kOwnerChara && !chara) return;
      int surface = owner == kOwnerChara && Facing(chara) ? kBmpShotMirrored : kBmpShot;
      const cDib* src = TableSurface(sheets, surface);
      if (!src) return;
      int sx = n / kShotRowsPerColumn * kCell;
      int sy = n % kShotRowsPerColumn * kHalf;
      if (half) {
        dest.StretchBlt(x + 20, y + 4, 8, 8, *src, sx, sy, kHalf, kHalf, 0);
      } else {
        dest.Blt(x + 8, y + 8, kHalf, kHalf, *src, sx, sy, 0);
      }
      return;
    }
    case kSheetCharaExc: {
      int listSize = sheets.charaExc ? int(sheets.charaExc->size()) / 2 : 0;
      if (n >= listSize) return;
      int c = column;
      int facing = 0;
      if (owner == kOwnerChara) {
        c = CharaColumn(sheets, chara, column);
        if (c < 0) return;
        facing = Facing(chara);
      }
      const cDib* src = ExcSurface(sheets, 2 * n + facing);
      if (!src) return;
      int perRow = src->Width() / kCell;
      if (perRow <= 0 || c < 0) return;
      CopyCell(dest, x, y, *src, c % perRow * kCell, c / perRow * kCell, half);
      return;
    }
    default:
      return;  // unknown sheet kinds carry no graphic
  }
}

}  // namespace

const CellSheets& EditorCellSheets() {
  static const CellSheets sheets = {g_EditorDibs, kEditorBitmapCount, &g_CharaExcDibs,
                                    &Database.m_vAnimeSet};
  return sheets;
}

void DrawCellMark(cDib& dest, int x, int y, int markNo, bool half, const CellSheets& sheets) {
  const cDib* src = TableSurface(sheets, kBmpMark);
  if (!src || markNo < 0) return;
  CopyCell(dest, x, y, *src, markNo / kRowsPerColumn * kCell, markNo % kRowsPerColumn * kCell,
           half);
}

void DrawCellGraphic(cDib& dest, int x, int y, int owner, int sheet, int graphic, int column,
                     const cEdChara* chara, int markOn, int markNo, bool half,
                     const CellSheets& sheets) {
  if (graphic <= 0) return;
  DrawGraphic(dest, x, y, owner, sheet, graphic, column, chara, half, sheets);
  if (markOn) DrawCellMark(dest, x, y, markNo, half, sheets);
}

void DrawBlockPreview(cDib& dest, int x, int y, const cEdBlock& block, bool half,
                      const CellSheets& sheets) {
  DrawCellGraphic(dest, x, y, kOwnerBlock, block.m_cGraphicKind, block.m_sGraphic,
                  block.m_sFrame, nullptr, block.m_cMark, block.m_sMarkNo, half, sheets);
}

void DrawCharaPreview(cDib& dest, int x, int y, const cEdChara& chara, bool half,
                      const CellSheets& sheets) {
  DrawCellGraphic(dest, x, y, kOwnerChara, chara.m_cGraphicKind, chara.m_sGraphic,
                  chara.m_sGraphicOffset, &chara, chara.m_cMark, chara.m_sMarkNo, half, sheets);
}

void DrawItemPreview(cDib& dest, int x, int y, const cEdItem& item, bool half,
                     const CellSheets& sheets) {
  DrawCellGraphic(dest, x, y, kOwnerItem, item.m_cGraphicKind, item.m_sGraphic, item.m_sFrame,
                  nullptr, item.m_cMark, item.m_sMarkNo, half, sheets);
}
