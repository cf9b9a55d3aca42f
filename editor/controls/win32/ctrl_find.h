// Lookup of a dialog's bound controls by item number, with enabling and showing.
#pragma once

#include <windows.h>

#include <cstdint>

// A lookup that found no control: "コントロールID 【%u】 が見つかりません！" through the developer's
// error box, then the fatal stop that destroys the main window.
void ReportMissingCtrl(unsigned id);

// The first control of a dialog's vector (elements cCtrlItem<C>) with the item number, in
// vector order; null, after the fatal stop, when there is none.
template <class V>
auto FindCtrl(V& items, unsigned id) -> decltype(&items.At(0).ctrl) {
  for (int i = 0; i < int(items.size()); ++i) {
    if (items.At(i).ctrl.m_wId == uint16_t(id)) return &items.At(i).ctrl;
  }
  ReportMissingCtrl(id);
  return nullptr;
}

// Enables or disables the control of the item number (a value edit with its up-down button,
// a slider with its edit); nothing when there is none.
template <class V>
void EnableCtrl(V& items, unsigned id, BOOL enable) {
  if (auto* c = FindCtrl(items, id)) c->Enable(enable);
}

// Shows or hides the control of the item number: non-zero when it was visible before; 0 when
// there is none.
template <class V>
int ShowCtrl(V& items, unsigned id, BOOL show) {
  auto* c = FindCtrl(items, id);
  return c ? c->Show(show != 0) : 0;
}
