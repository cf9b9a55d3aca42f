// Routines the editor's data windows share: change-handler tables, stepping to the previous
// or next record of a palette, and combo boxes filled with numbered record names.
#pragma once

#include <windows.h>

#include <cstdint>

#include "editor/controls/list_rules.h"
#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_find.h"
#include "foundation/win32/ctrl_base.h"
#include "model/numbered_names.h"

// One entry of a page's table of reactions to control changes.
template <class Page>
struct CHANGEHANDLER {
  int kind;              // kCtrlButton, kCtrlEditVal, kCtrlEdit, kCtrlCheck, kCtrlCombo, kCtrlList
  uint16_t id;           // dialog item number
  void (Page::*handler)();

  // The WM_COMMAND is this control's change notification.
  bool IsChange(WPARAM wp) const {
    return LOWORD(wp) == id && IsChangeNotification(kind, HIWORD(wp));
  }
};

// Runs the handler of the first entry the command is a change of; false when none is.
template <class Page, size_t N>
bool RunChangeHandler(const CHANGEHANDLER<Page> (&table)[N], Page* page, WPARAM wp) {
  for (const auto& h : table) {
    if (h.IsChange(wp)) {
      (page->*h.handler)();
      return true;
    }
  }
  return false;
}

// After a new record is bound: every handler except the buttons', in table order, so that
// the enabling and showing rules apply to the new record.
template <class Page, size_t N>
void RunNonButtonHandlers(const CHANGEHANDLER<Page> (&table)[N], Page* page) {
  for (const auto& h : table) {
    if (h.kind != kCtrlButton) (page->*h.handler)();
  }
}

// Moves a data page to the previous (delta -1) or next (+1) record of its vector, wrapping
// within records 1 .. count - 1: the shown values are collected and stored into the current
// record first, so edits survive stepping. With fewer than two records there is no record to
// step to and nothing happens. The page offers UpdateData, UpdateCtrls, OnPaint,
// EditCopy() (its working copy), Records() (the vector it steps through), BindRecord(Rec*)
// (copies the record and re-binds its controls) and RunChangeHandlers(). With `number`, its
// text becomes "No.%d" of the new index.
template <class Page, class Rec>
void StepEntry(Rec** record, int* index, int delta, Page* page, cCtrl* number) {
  auto& records = page->Records();
  if (records.size() < 2) return;
  page->UpdateData();
  records.At(*index) = page->EditCopy();
  *index = StepRecordIndex(*index, delta, int(records.size()));
  *record = &records.At(*index);
  page->BindRecord(*record);
  page->UpdateCtrls();
  page->RunChangeHandlers();
  if (number) number->SetTextF("No.%d", *index);
  page->OnPaint();
}

// Refills the combo box `id` of the vector with the numbered names of the records (from
// record 1 on), kept in `names`, which must outlive the combo box. False when no combo box
// has the id (after the missing-control stop).
template <class Combos, class Records>
bool SetComboNumberedNames(Combos& combos, unsigned id, cVector<std::string>& names,
                           const Records& records) {
  BuildNumberedNames(names, records);
  auto* combo = FindCtrl(combos, id);
  if (!combo) return false;
  combo->SetItemVector(&names);
  return true;
}
