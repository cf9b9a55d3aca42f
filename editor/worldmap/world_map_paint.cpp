// The world map editor's window-free rules.
#include "editor/worldmap/world_map_paint.h"

#include <algorithm>
#include <cstdlib>

// Turns mouse pixels into map cells and applies chip and event edits to the map it is given,
// keeping no state between calls. Painting and its dry-run count share one walk over the brush, so
// a caller can learn whether a stroke would change anything before it saves an undo step. Grid
// rows lie 1 << m_nPitchShift cells apart, which can be more than the map's width.
WorldCursor WorldCursorAt(int mouseX, int mouseY, int width, int height, int scrollX,
                          int scrollY) {
  const int x = std::clamp(mouseX, 0, std::max(0, width - 1));
  const int y = std::clamp(mouseY, 0, std::max(0, height - 1));
  WorldCursor c;
  c.x = scrollX + x / kWorldCell;
  c.y = scrollY + y / kWorldCell;
  // Dividing before multiplying snaps to the cell corner: 70 / 32 * 32 gives 64.
  c.px = x / kWorldCell * kWorldCell;
  c.py = y / kWorldCell * kWorldCell;
  return c;
}

namespace {

// Calls visit(cell, chip) for each map cell the brush stamped at (x, y) covers with a chip
// that exists; `Map` is the map, const or not.
template <class Map, class Visit>
void ForBrushCells(Map& map, const cWorldMapEdit& edit, int x, int y, Visit visit) {
  const int chips = int(map.m_Chips.size());
  // The stamp size is capped at the array's bounds, since m_Stamp is indexed with it.
  const int h = std::min<int>(edit.m_nStampHeight, cWorldMapEdit::kStampHeight);
  const int w = std::min<int>(edit.m_nStampWidth, cWorldMapEdit::kStampWidth);
  if (x < 0 || y < 0) return;
  for (int i = 0; i < h && y + i < map.m_nHeight; ++i) {
    for (int j = 0; j < w && x + j < map.m_nWidth; ++j) {
      const int32_t chip = edit.m_Stamp[i][j];
      if (chip < 0 || chip >= chips) continue;
      visit(map.m_Grid[(x + j) + ((y + i) << map.m_nPitchShift)], chip);
    }
  }
}

}  // namespace

int PaintChipBrush(cEdWorldMap& map, const cWorldMapEdit& edit, int x, int y) {
  int changed = 0;
  ForBrushCells(map, edit, x, y, [&changed](int32_t& cell, int32_t chip) {
    if (cell != chip) ++changed;
    cell = chip;
  });
  return changed;
}

int ChipBrushChanges(const cEdWorldMap& map, const cWorldMapEdit& edit, int x, int y) {
  int changed = 0;
  ForBrushCells(map, edit, x, y, [&changed](const int32_t& cell, int32_t chip) {
    if (cell != chip) ++changed;
  });
  return changed;
}

void PickChipBrush(const cEdWorldMap& map, cWorldMapEdit& edit, int x0, int y0, int x1,
                   int y1) {
  const int left = std::min(x0, x1), top = std::min(y0, y1);
  // Both corners count: columns 7 and 3 give left 3 and width 5.
  edit.m_nStampWidth = std::min(std::abs(x1 - x0) + 1, int(cWorldMapEdit::kStampWidth));
  edit.m_nStampHeight = std::min(std::abs(y1 - y0) + 1, int(cWorldMapEdit::kStampHeight));
  for (int i = 0; i < edit.m_nStampHeight && top + i < map.m_nHeight; ++i) {
    for (int j = 0; j < edit.m_nStampWidth && left + j < map.m_nWidth; ++j) {
      if (left + j < 0 || top + i < 0) continue;
      edit.m_Stamp[i][j] = map.m_Grid[(left + j) + ((top + i) << map.m_nPitchShift)];
    }
  }
}

void PlaceWorldEvent(cEdWorldMap& map, cEdWorldEvent event, int x, int y, int number) {
  if (number) {
    // Read before PutEvent replaces the old event; type 0 pages share this one number.
    const int free = map.NextFreeWorldNumber(map.FindEventAt(x, y));
    for (cEdWorldEventEntry& page : event.m_Pages) {
      if (page.m_nType == 0) page.m_nWorldNumber = free;
    }
  }
  map.PutEvent(event, x, y);
}

int ChipAtPalettePoint(int x, int y, int scrollRow) {
  // Division rounds toward zero, so -5 / 32 would otherwise count as column 0.
  if (x < 0 || y < 0) return -1;
  // With scrollRow 2, point (70, 40) gives (2 + 1) * 5 + 2 = 17.
  return (scrollRow + y / kWorldCell) * kChipPaletteColumns + x / kWorldCell;
}
