// The game's uses of the System data (SystemData): enabled ranking choices, columns of
// system texts drawn in a text window, the status window's warnings; and the world-map
// event under the menu cursor. Game thread.
#pragma once

#include "foundation/menu_cursor.h"
#include "game/data/records/system_rules.h"
#include "model/world_map.h"

// The rules of system_rules.h over SystemData.
int CountEnabledChoices(int set);
int CenterTextColumnX(int x, int first, int count, int cursor);
int IsHudWarning(int item, int value, int maximum);

// Draws system texts first .. first + count - 1 as the lines of one text window of font 1
// on the back buffer at (x, y): as wide as the longest text (plus the cursor column with
// `cursor`, each line then starting one blank in), one 16-pixel line per text. A "%" in a
// text is drawn as it stands. Nothing when count <= 0. A bad text index makes the fatal
// stop and draws text 0 in its place.
void DrawTextLines(int x, int y, int first, int count, int cursor);
