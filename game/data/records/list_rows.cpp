// The rules of the game's scrolling file lists.
#include "game/data/records/list_rows.h"

#include <algorithm>

int RememberedRow(int position, const std::string& name, int count,
                  const std::function<const std::string&(int)>& nameAt) {
  // The range test must come first, as nameAt is called with the position.
  if (position < 0 || position >= count) return -1;
  return nameAt(position) == name ? position : -1;
}

ListOpening OpenListOn(int remembered, int count, int rows, int& position, std::string& name) {
  ListOpening at;
  if (remembered >= 0) {
    at.row = remembered;
    // With 20 entries, 8 rows and row 15 remembered, scroll stops at 12, keeping the page full.
    at.scroll = std::max(0, std::min(remembered, count - rows));
  } else {
    position = 0;
    name.clear();
  }
  return at;
}

int ShownRows(int scroll, int count, int rows) {
  // Scroll 15 of 20 leaves 5 rows; scrolling past the end gives 0.
  return std::max(0, std::min(rows, count - scroll));
}
