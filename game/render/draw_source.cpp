// Draw sources of stage objects: sheet choice and cell addressing by graphic kind.
#include "game/render/draw_source.h"

#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "model/database_global.h"

namespace {
constexpr int kCell = 32;
// Numbers run down a sheet before moving right: 15 cells of 32 pixels make a column 480 high.
constexpr int kRowsPerColumn = 15;
constexpr int kShotRowsPerColumn = 30;
// A still image's column offset of 20 and more selects the facing-right copy.
constexpr int kStillRightColumns = 20;

// The result is null only when `s` is null. An entry with no positive width and no alias is
// returned as it is, so callers still have to check nWidth.
const DDSURFACEDATA* SheetSize(const DDSURFACEDATA* s) {
  // An entry that shares another's image may carry its size only in that entry.
  return s && s->nWidth <= 0 && s->lpAlias ? s->lpAlias : s;
}
}  // namespace

// BuildChara relies on the range check: it passes -1 for a sheet it does not want and gets null.
DDSURFACEDATA* cDrawSheets::Entry(int index) const {
  if (!table || index < 0 || index >= tableCount) return nullptr;
  return &table[index];
}

DDSURFACEDATA* cDrawSheets::Own(int index) const {
  if (!own || index < 0 || index >= static_cast<int>(own->size())) return nullptr;
  return &(*own)[index];
}

// The sheets are held by address, while the two settings are read once here, so a later change of
// either needs a new call.
cDrawSheets GameDrawSheets() {
  cDrawSheets s;
  s.table = SurfaceTable;
  s.tableCount = kBitmapCount;
  s.own = &StageBmpSurfaces;
  s.ownRecords = &Database.m_vBmpCharaExc;
  s.stretchFromPrimary = !lpDTCon && lpDDCon && SystemIni.DD_VideoStretch;
  s.ownWidth512 = SystemData.m_bCompat985BmpWidth;
  return s;
}

// Tint and native scale are left alone; Build resets the scale itself.
void cDrawSource::Clear() {
  m_lpPrimary = m_lpSecondary = m_lpPrimaryOther = m_lpSecondaryOther = nullptr;
  m_lpStretch = m_lpStretchOther = nullptr;
  m_nSrcX = m_nSrcY = 0;
}

void cDrawSource::SetSheets(const cDrawSheets& sheets, int primary, int secondary,
                            int primaryOther, int secondaryOther) {
  m_lpPrimary = sheets.Entry(primary);
  m_lpSecondary = sheets.Entry(secondary);
  m_lpPrimaryOther = sheets.Entry(primaryOther);
  m_lpSecondaryOther = sheets.Entry(secondaryOther);
}

void cDrawSource::Build(int use, int kind, int number, int offset, int facing, int cel,
                        const cDrawSheets& sheets) {
  m_bNativeScale = 0;
  m_cScale = 1;
  Clear();
  const int n = number < 0 ? 0 : number;
  switch (kind) {
    case kGraphicBlock:
      SetSheets(sheets, kSurfBlock, kSurfBlock + 1, kSurfBlock, kSurfBlock + 1);
      // Block 17 is in column 17 / 15 = 1, row 17 % 15 = 2, so its cell starts at (32, 64).
      m_nSrcX = n / kRowsPerColumn * kCell;
      m_nSrcY = n % kRowsPerColumn * kCell;
      break;
    case kGraphicChara:
      BuildChara(use, n, offset, facing, cel, sheets);
      break;
    case kGraphicItem:
      SetSheets(sheets, kSurfItem, kSurfItem + 1, kSurfItem, kSurfItem + 1);
      // An item takes two columns, one for each cel. Item 17 with cel 1 starts at x = 1 * 2 * 32 +
      // 32 = 96; for other uses the cel is ignored.
      m_nSrcX = n / kRowsPerColumn * 2 * kCell + (use == kSourceItem ? cel * kCell : 0);
      m_nSrcY = n % kRowsPerColumn * kCell;
      break;
    case kGraphicShot: {
      // Only a character drawing itself gets the two facings; other uses take the left-facing
      // sheet for both pairs.
      const int own = use == kSourceChara && facing ? kSurfShotWork + 1 : kSurfShotWork;
      const int other = use == kSourceChara && !facing ? kSurfShotWork + 1 : kSurfShotWork;
      SetSheets(sheets, own, own, other, other);
      m_nSrcX = n / kShotRowsPerColumn * 2 * kCell;
      m_nSrcY = n % kShotRowsPerColumn * kCell;
      break;
    }
    case kGraphicOwnBitmap:
      BuildOwn(use, number, offset, facing, cel, sheets);
      break;
    default:
      return;  // an unknown kind has no sheet: nothing is drawn
  }
  // Without a primary sheet the stretch pointers stay null from Clear.
  if (!HasSheet()) return;
  m_lpStretch = sheets.stretchFromPrimary ? m_lpPrimary : m_lpSecondary;
  m_lpStretchOther = sheets.stretchFromPrimary ? m_lpPrimaryOther : m_lpSecondaryOther;
}

void cDrawSource::BuildChara(int use, int n, int offset, int facing, int cel,
                             const cDrawSheets& sheets) {
  // Character 17 is on sheet 1, row 2: entries 6 and 7 are its primary pair, 24 and 25 its
  // secondary pair.
  const int sheet = n / kRowsPerColumn;
  int column, right;
  if (use == kSourceChara) {
    column = cel + offset;
    right = facing ? 1 : 0;
  } else {
    // A still image has its facing folded into the offset: 23 means facing right, column 3.
    right = offset >= kStillRightColumns ? 1 : 0;
    column = right ? offset - kStillRightColumns : offset;
  }
  m_nSrcX = column * kCell;
  m_nSrcY = n % kRowsPerColumn * kCell;
  const DDSURFACEDATA* first = nullptr;
  if (sheet < kCharaSheetCount) {
    const int left = kSurfCharaFirst + 2 * sheet, second = kSurfCharaSecond + 2 * sheet;
    if (use == kSourceChara) {
      SetSheets(sheets, left + right, second + right, left + 1 - right, second + 1 - right);
    } else {
      SetSheets(sheets, left + right, second + right, -1, -1);
    }
    first = SheetSize(m_lpPrimary);
  }
  // A cell off its sheet, a negative column or a sheet that is not there: the first cell of
  // the first sheet, facing left.
  if (!first || first->nWidth <= 0 || column < 0 || m_nSrcY >= first->nHeight ||
      m_nSrcX >= first->nWidth) {
    // Numbers from 120 up give sheet 8 or more, leave `first` null and end here too.
    SetSheets(sheets, kSurfCharaFirst, kSurfCharaSecond, kSurfCharaFirst, kSurfCharaSecond);
    m_nSrcX = m_nSrcY = 0;
  }
}

void cDrawSource::BuildOwn(int use, int n, int offset, int facing, int cel,
                           const cDrawSheets& sheets) {
  if (n < 1 || !sheets.ownRecords || n >= static_cast<int>(sheets.ownRecords->size())) return;
  // Record 3 facing right has base 8: primary 9, secondary 11, and 8 and 10 for the other facing.
  const int base = 4 * (n - 1);
  int column = offset;
  int primary = base, other = base;
  if (use == kSourceChara) {
    column = offset + cel;
    primary = base + (facing ? 1 : 0);
    other = base + (facing ? 0 : 1);
  }
  m_lpPrimary = sheets.Own(primary);
  m_lpSecondary = sheets.Own(primary + 2);
  m_lpPrimaryOther = sheets.Own(other);
  m_lpSecondaryOther = sheets.Own(other + 2);
  const DDSURFACEDATA* sized = SheetSize(m_lpPrimary);
  // The null test on the primary must come first, because `sized` is null exactly when the primary
  // is.
  if (!m_lpPrimary || !m_lpSecondary || sized->nWidth <= 0 || column < 0) {
    Clear();
    return;
  }
  const cEdBmpCharaExc& record = (*sheets.ownRecords)[n];
  int cell = kCell, columns;
  if (record.m_bGiant) {
    const int scale = record.m_nGiantSize < 1 ? 1 : record.m_nGiantSize;
    m_bNativeScale = 1;
    // The scale is capped at 127 to fit int8_t, and the cell size is then taken from the capped
    // value.
    m_cScale = static_cast<int8_t>(scale > 127 ? 127 : scale);
    cell = kCell * m_cScale;
    // At scale 3 a cell is 96 pixels, and a sheet read as 16 columns holds 16 / 3 = 5 of them.
    columns = sheets.ownWidth512 ? 16 / m_cScale : sized->nWidth / cell;
  } else {
    columns = sheets.ownWidth512 ? 16 : sized->nWidth / kCell;
  }
  // Scale 20 gives 16 / 20 = 0 columns, which would divide by zero below.
  if (columns < 1) columns = 1;
  // Columns past the sheet's width wrap to the next row: column 18 of 16 at cell size 32 gives
  // (64, 32).
  m_nSrcX = column % columns * cell;
  m_nSrcY = column / columns * cell;
}
