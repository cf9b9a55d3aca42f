// The simple bound controls: static text, push button, check box and slider.
#pragma once

#include <windows.h>

#include <cstdint>

#include "editor/controls/win32/ctrl_edit_val.h"
#include "foundation/win32/dlg.h"

// A static text bound by its item number only, so that dialogs can find, re-caption, enable
// and show it.
class cCtrlStatic : public cCtrl {
 public:
  struct Param {
    uint32_t id;
    void Set(int item) { id = uint16_t(item); }
  };
  cCtrlStatic() { m_nKind = kCtrlStatic; }
  using cCtrl::Attach;
  void Attach(cDlg* dlg, const Param* p) { cCtrl::Attach(dlg, int(p->id)); }
};

// A push button bound by its item number only; its click counts as a change of the record.
class cCtrlButton : public cCtrl {
 public:
  struct Param {
    uint32_t id;
    void Set(int item) { id = uint16_t(item); }
  };
  cCtrlButton() { m_nKind = kCtrlButton; }
  using cCtrl::Attach;
  void Attach(cDlg* dlg, const Param* p) { cCtrl::Attach(dlg, int(p->id)); }
};

// A check box bound to a number: 0 unchecked, 1 checked, 2 indeterminate.
template <class T>
class cCtrlCheck : public cCtrl {
 public:
  struct Param {
    uint32_t id;
    T* value;
    void Set(int item, T* v) {
      id = uint16_t(item);
      value = v;
    }
  };
  cCtrlCheck() { m_nKind = kCtrlCheck; }

  void Attach(cDlg* dlg, const Param* p) {
    cCtrl::Attach(dlg, int(p->id));
    m_pValue = p->value;
  }
  void UpdateCtrl() override {
    if (m_pValue && m_hWnd) SendMessageA(m_hWnd, BM_SETCHECK, WPARAM(int(*m_pValue)), 0);
  }
  void UpdateData() override {
    if (m_pDlg && m_pDlg->m_bUpdating) return;
    if (m_pValue && m_hWnd) *m_pValue = T(SendMessageA(m_hWnd, BM_GETCHECK, 0, 0));
  }

  T* m_pValue = nullptr;
};

// A trackbar bound to an int, with an optional value edit beside it that shows the value.
// The edit is not in the dialog's control list: what is typed into it is not taken; the next
// move of the slider overwrites it.
class cCtrlSlider : public cCtrl {
 public:
  struct Param {
    uint32_t id;
    int* value;
    int min, max, page, line;
    int editId;   // 0: no paired edit
    void Set(int item, int* v, int mn, int mx, int pg, int ln, int edit) {
      id = uint16_t(item);
      value = v;
      min = mn;
      max = mx;
      page = pg;
      line = ln;
      editId = edit;
    }
  };
  cCtrlSlider() { m_nKind = kCtrlSlider; }

  void Attach(cDlg* dlg, const Param* p);
  // Moves the thumb, shows the value in the paired edit and reports the change to the
  // dialog (WM_COMMAND with the item number and notification 0).
  void SetPos(int pos);
  int GetPos() const;

  void Enable(BOOL enable) override;
  void UpdateCtrl() override;
  void UpdateData() override;
  int OnScroll(UINT code, HWND bar) override;

  int* m_pValue = nullptr;
  int m_nMin = 0, m_nMax = 0, m_nPage = 0, m_nLine = 0;
  cCtrlEditVal<int> m_Edit;
};
