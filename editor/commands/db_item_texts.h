// Item texts of the combo boxes that pick a database entry: "01 name", with an optional
// replacement text for the first entry ("なし").
#pragma once

#include <string>

#include "foundation/containers.h"
#include "model/string_util.h"

// Replaces `out` by one text per entry of `list` from index `first` to the last: the entry's
// number (base + index) zero padded to at least `width` digits, a blank and the name; with a
// replacement text the entry at `first` reads as that text instead. A list with no more
// entries than `first` gives no texts. Records are any type with a m_strName text.
template <class Records>
void MakeDbItemTexts(cVector<std::string>& out, const Records& list, const char* replacement,
                     int first, int width, int base) {
  out.clear();
  const int n = int(list.size());
  for (int i = first; i < n; ++i) {
    if (i == first && replacement) {
      out.push_back(replacement);
    } else {
      out.push_back(FormatZeroPadded(base + i, width) + " " + list[i].m_strName);
    }
  }
}
