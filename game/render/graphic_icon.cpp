// Graphic icons from the stage's sheets.
#include "game/render/graphic_icon.h"

#include "model/db_entries.h"

namespace {
// Turns a kind, number and cel into a source sheet and a square within it, then scales that square
// into the icon. Each kind has its own sheet layout. Unusable input returns before the blit.
constexpr int kIcon = 16;
constexpr int kCell = 32;
constexpr int kOwnRowCells = 16;
}  // namespace

void DrawGraphicIcon(cDrawTarget& target, int x, int y, int kind, int number, int cel,
                     const cDrawSheets& sheets) {
  if (number < 0 || cel < 0) return;
  const int n = number, c = cel;
  DDSURFACEDATA* src = nullptr;
  int sx = 0, sy = 0, size = kCell;
  switch (kind) {
    case kGraphicBlock:
      src = sheets.Entry(kSurfBlock + 1);
      sx = n / 15 * kCell;
      sy = n % 15 * kCell;
      break;
    case kGraphicChara:
      if (n / 15 >= kCharaSheetCount) return;
      // Fifteen characters share a sheet, one per row: number 17 reads sheet index
      // kCharaSheetCount permitting, kSurfCharaSecond + 2, at sy 64.
      src = sheets.Entry(kSurfCharaSecond + 2 * (n / 15));
      sx = c * kCell;
      sy = n % 15 * kCell;
      break;
    case kGraphicItem:
      src = sheets.Entry(kSurfItemSmall);
      sx = n / 15 * kCell;
      sy = n % 15 * kIcon;
      size = kIcon;
      break;
    case kGraphicShot:
      src = sheets.Entry(kSurfShotWork);
      sx = n / 30 * 2 * kCell;
      sy = n % 30 * kCell;
      break;
    case kGraphicOwnBitmap: {
      if (n < 1 || !sheets.ownRecords || n >= static_cast<int>(sheets.ownRecords->size())) return;
      src = sheets.Own(4 * n - 2);
      const cEdBmpCharaExc& record = (*sheets.ownRecords)[n];
      if (record.m_bGiant) {
        const int s = record.m_nGiantSize < 1 ? 1 : record.m_nGiantSize;
        // Size 3 gives 5 cels per row, so cel 7 lies at (192, 96); the floor of 1 prevents
        // division by zero above size 16.
        const int perRow = kOwnRowCells / s < 1 ? 1 : kOwnRowCells / s;
        size = s * kCell;
        sx = c % perRow * size;
        sy = c / perRow * size;
      } else {
        sx = c % kOwnRowCells * kCell;
        // Equals c / 16 * 32: cel 35 gives sy 64.
        sy = (c & ~0xF) * 2;
      }
      break;
    }
    default:
      return;
  }
  if (!src) return;
  target.Blt(src, x, y, kIcon, kIcon, sx, sy, size, size, 1, nullptr);
}
