// The game player's rules over the System data: enabled ranking choices, the width of a
// column of system texts, and the warning test of a status-window item. Portable; the
// game's own calls pass SystemData (game/data/system_text.h).
#pragma once

#include <string>

class cEdSysData;

// The enabled choices of choice set `set` (checked access): 0 when the set is off.
int CountEnabledChoices(const cEdSysData& system, int set);

// The largest character count (CountChars, file_util.h) of system texts first .. first +
// count - 1 (checked access; a count of 0 or less names none), plus one for the cursor
// column when `cursor` is set.
int TextColumnChars(const cEdSysData& system, int first, int count, int cursor);
// The left edge that centres that column on x, each character 16 pixels wide.
int CenterTextColumnX(const cEdSysData& system, int x, int first, int count, int cursor);
// The text of the column: each text followed by a line feed, with a leading blank for the
// cursor column when `cursor` is set.
std::string TextColumnText(const cEdSysData& system, int first, int count, int cursor);

// 1 when status-window item `item` (checked access) warns for `value` of `maximum`: at or
// below the threshold, or with the percent flag at or below the threshold's percentage of
// the maximum (never with a maximum of 0).
int IsHudWarning(const cEdSysData& system, int item, int value, int maximum);
