// The game's uses of the System data's choice sets, texts and status items, and the
// world-map event under the menu cursor.
#include "game/data/system_text.h"

#include "game/data/game_globals.h"

int CountEnabledChoices(int set) { return CountEnabledChoices(SystemData, set); }

int CenterTextColumnX(int x, int first, int count, int cursor) {
  return CenterTextColumnX(SystemData, x, first, count, cursor);
}

int IsHudWarning(int item, int value, int maximum) {
  return IsHudWarning(SystemData, item, value, maximum);
}

void DrawTextLines(int x, int y, int first, int count, int cursor) {
  if (count <= 0) return;
  const int chars = TextColumnChars(SystemData, first, count, cursor);
  const std::string text = TextColumnText(SystemData, first, count, cursor);
  Fonts[1].DrawWindowTextFormat(&BackBuffer, x, y, chars * 16, count * 16, "%s", text.c_str());
}
