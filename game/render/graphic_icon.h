// Graphic icons: a 16 x 16 picture of a block, character, item, shot or dedicated bitmap
// drawn next to a text.
#pragma once

#include "game/render/draw_source.h"
#include "game/render/draw_target.h"

// Draws the icon of graphic `number` of `kind` (0 block .. 4 dedicated bitmap), cel `cel`,
// with its top-left at (x, y), colour-keyed. Other kinds, negative numbers or cels, and
// sheets that are not there draw nothing.
void DrawGraphicIcon(cDrawTarget& target, int x, int y, int kind, int number, int cel,
                     const cDrawSheets& sheets);
