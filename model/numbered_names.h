// Numbered texts of a record list ("007 Coin") for the combo boxes that pick a record.
#pragma once

#include <string>

#include "foundation/containers.h"

// "%03d %s": the number with at least three digits, zero padded, a blank and the name.
std::string NumberedName(int number, const std::string& name);

// Replaces `out` by one text per record from index 1 on: out[i - 1] is the numbered name of
// record i. Record 0 is never listed, so n records give n - 1 texts and an empty list none.
// A record type takes part by a RecordName(const T&) overload giving its name; both lists
// are cVector (or cEdVector) instances.
template <class Texts, class Records>
void BuildNumberedNames(Texts& out, const Records& records) {
  out.clear();
  for (size_t i = 1; i < records.size(); ++i) {
    out.push_back(NumberedName(static_cast<int>(i), RecordName(records[i])));
  }
}
