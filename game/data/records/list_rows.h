// The rules of the game's scrolling file lists (free play, replays): where a list opens on
// the row remembered from the last visit, and how many rows show from the first shown one.
// Portable: the list is handed in by its length and the name of a row.
#pragma once

#include <functional>
#include <string>

// Where a list opens: the cursor's row and the first shown row.
struct ListOpening {
  int row = 0;
  int scroll = 0;
};

// The remembered position when it lies inside a list of `count` rows and `nameAt` gives the
// remembered name there; else -1.
int RememberedRow(int position, const std::string& name, int count,
                  const std::function<const std::string&(int)>& nameAt);

// A list of `count` rows, `rows` shown at once, opens on `remembered` (a row RememberedRow
// found, or -1), scrolled to show that row as high as the list's end allows. Without one it
// opens on its first row, and the remembered `position` and `name` are cleared, as read data
// may hold anything.
ListOpening OpenListOn(int remembered, int count, int rows, int& position, std::string& name);

// The rows shown from row `scroll` of a list of `count` rows: at most `rows`, none past its
// end.
int ShownRows(int scroll, int count, int rows);
