// The world map editor's window-free rules: the cursor cell under the mouse, painting the
// brush, picking a brush from the map, placing events, and picking from the chip palette.
#pragma once

#include "model/world_map.h"
#include "model/world_map_edit.h"

// Map cells are 32 x 32 pixels in the editor's views.
constexpr int kWorldCell = 32;
// Chips per row of the chip palette.
constexpr int kChipPaletteColumns = 5;

// The cell under the mouse and its pixel corner in the view.
struct WorldCursor {
  int x = 0, y = 0;
  int px = 0, py = 0;
};

// The cursor for a mouse position relative to a drawing area of width x height pixels
// scrolled to (scrollX, scrollY) cells; a position outside the area is first clamped into it.
WorldCursor WorldCursorAt(int mouseX, int mouseY, int width, int height, int scrollX,
                          int scrollY);

// Chip mode: the brush stamped with its top-left at (x, y), cut at the map's right and
// bottom edges; a brush value that names no chip leaves its cell unchanged. The number of
// cells changed.
int PaintChipBrush(cEdWorldMap& map, const cWorldMapEdit& edit, int x, int y);
// The number of cells PaintChipBrush would change there; the map is left as it is.
int ChipBrushChanges(const cEdWorldMap& map, const cWorldMapEdit& edit, int x, int y);

// The brush taken from the map rectangle between two corner cells (either order), cut at
// the map's edges: its size and chip numbers.
void PickChipBrush(const cEdWorldMap& map, cWorldMapEdit& edit, int x0, int y0, int x1, int y1);

// Places a copy of `event` at (x, y), replacing whatever stands there; with `number` its
// world pages first get the smallest free world number, the replaced event not counting.
void PlaceWorldEvent(cEdWorldMap& map, cEdWorldEvent event, int x, int y, int number);

// The chip number under a point of the chip palette scrolled down `scrollRow` rows; -1 for a
// point left of or above the palette.
int ChipAtPalettePoint(int x, int y, int scrollRow);
