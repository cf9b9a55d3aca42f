// The drop-down list combo box bound to a record field of type T (char, short or int).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/win32/dlg.h"

// The combo box's misuse reports (shown only while developer boxes are on).
void ReportComboPosToData();
void ReportComboAdjust();

// Chooses one value of a field from a list of texts: a fixed table of strings ended by an
// empty one, or a vector of strings the dialog owns and keeps alive with the control. Item i
// stands for base value + i (or entry i of a value table, which no dialog supplies). UI
// thread only.
template <class T>
class cCtrlCombo : public cCtrl {
 public:
  using TextVector = cVector<std::string>;
  struct Param {
    uint32_t id;
    T* value;
    const std::string* table;   // ended by an empty string; null with a vector
    const TextVector* items;    // null with a table
    int base;
    const cVector<T>* values;   // null: item i is base + i
    void Set(int item, T* v, const std::string* texts, int baseValue) {
      id = uint16_t(item);
      value = v;
      table = texts;
      items = nullptr;
      base = baseValue;
      values = nullptr;
    }
    void Set(int item, T* v, const TextVector* texts, int baseValue) {
      id = uint16_t(item);
      value = v;
      table = nullptr;
      items = texts;
      base = baseValue;
      values = nullptr;
    }
  };
  cCtrlCombo() { m_nKind = kCtrlCombo; }

  // Binds to the combo box and fills it (first item selected); the base value and value table
  // are taken after the fill. The bound value is shown by the dialog's UpdateCtrls.
  void Attach(cDlg* dlg, const Param* p) {
    cCtrl::Attach(dlg, int(p->id));
    m_pValue = p->value;
    m_pTable = p->table;
    m_pItems = p->items;
    if (m_pTable) {
      SetItemTable(m_pTable);
    } else if (m_pItems) {
      SetItemVector(m_pItems);
    }
    m_nBase = p->base;
    m_pValues = p->values;
  }

  // Replaces the items, keeping the chosen value where it still has an item.
  void SetItemTable(const std::string* table) {
    m_pTable = table;
    m_pItems = nullptr;
    Refill([&] {
      for (int i = 0; table && !table[i].empty(); ++i) AddText(table[i]);
    });
  }
  void SetItemVector(const TextVector* items) {
    m_pItems = items;
    m_pTable = nullptr;
    Refill([&] {
      for (int i = 0; items && i < int(items->size()); ++i) AddText(items->At(i));
    });
  }

  // The selected item's value; base value - 1 when no item is selected.
  T GetCurValue() const { return PosToData(int(Send(CB_GETCURSEL, 0, 0))); }
  // Selects the item of a value; none when the value has no item (the selection is cleared
  // explicitly: not every combo box clears it for a position past its items).
  void SetCurValue(T v) {
    int pos = DataToPos(v);
    if (pos < 0 || pos >= int(Send(CB_GETCOUNT, 0, 0))) pos = -1;
    Send(CB_SETCURSEL, WPARAM(pos), 0);
  }

  int DataToPos(T v) const {
    if (!m_pValues) return int(v) - m_nBase;
    for (int i = 0; i < int(m_pValues->size()); ++i) {
      if (m_pValues->At(i) == v) return i;
    }
    return -1;
  }
  T PosToData(int pos) const {
    if (!m_pValues || pos == -1) return T(m_nBase + pos);
    if (pos >= int(m_pValues->size())) {
      ReportComboPosToData();
      return T(-1);
    }
    return m_pValues->At(pos);
  }

  // After a refill: a selection below the items goes to the first, above them to the last.
  void Adjust() {
    if (m_pValues) {
      ReportComboAdjust();
      return;
    }
    const int lowest = m_nBase;
    const int highest = m_nBase + int(Send(CB_GETCOUNT, 0, 0)) - 1;
    const int c = int(GetCurValue());
    if (c < lowest) {
      SetCurValue(T(lowest));
    } else if (c > highest) {
      SetCurValue(T(highest));
    }
  }

  void Reload() {
    if (m_pTable) {
      SetItemTable(m_pTable);
    } else if (m_pItems) {
      SetItemVector(m_pItems);
    }
  }

  void UpdateCtrl() override {
    if (m_pValue) SetCurValue(*m_pValue);
  }
  // Control to record. With no item selected (the stored value has no item: an entry since
  // removed, a value from an older file) the stored value is kept as it is, so that a dialog
  // closed with OK never changes a field the user did not touch. A 1-byte field takes the
  // position through a signed byte before the base is added.
  void UpdateData() override {
    if (m_pDlg && m_pDlg->m_bUpdating) return;
    if (!m_pValue || !m_hWnd) return;
    const int pos = int(Send(CB_GETCURSEL, 0, 0));
    if (pos == CB_ERR) return;
    *m_pValue = T(pos);
    *m_pValue = PosToData(int(*m_pValue));
  }

  T* m_pValue = nullptr;
  const std::string* m_pTable = nullptr;
  const TextVector* m_pItems = nullptr;
  int m_nBase = 0;
  const cVector<T>* m_pValues = nullptr;

 private:
  LRESULT Send(UINT msg, WPARAM wp, LPARAM lp) const {
    return m_hWnd ? SendMessageA(m_hWnd, msg, wp, lp) : LRESULT(CB_ERR);
  }
  template <class AddTexts>
  void Refill(AddTexts addTexts) {
    const T v = GetCurValue();  // base value - 1 when nothing was selected
    Send(CB_RESETCONTENT, 0, 0);
    addTexts();
    SetCurValue(v);
    Adjust();
  }
  void AddText(const std::string& text) {
    Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
};
