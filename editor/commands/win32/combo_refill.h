// Refilling a command dialog's combo box with another list while keeping its value.
#pragma once

#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "foundation/containers.h"

// Gives `combo` the texts of `items` (base `base`) and keeps the value it showed, held within
// the new list: above the list the last item, below it the first. A combo box with no item
// chosen chooses the first. Nothing is written to the bound field.
template <class T>
void RefillKeepingValue(cCtrlCombo<T>* combo, const cVector<std::string>* items, int base) {
  if (!combo) return;
  const bool chosen = combo->m_hWnd && SendMessageA(combo->m_hWnd, CB_GETCURSEL, 0, 0) >= 0;
  const int value = int(combo->GetCurValue());
  combo->m_nBase = base;
  combo->SetItemVector(items);
  const int count = items ? int(items->size()) : 0;
  if (!chosen || count == 0) return;
  int v = value;
  if (v > base + count - 1) v = base + count - 1;
  if (v < base) v = base;
  combo->SetCurValue(T(v));
}
