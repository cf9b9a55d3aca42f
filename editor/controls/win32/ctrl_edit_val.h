// The numeric value edit bound to a record field of type T, and its up-down button.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "editor/controls/value_text.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"

// The window property under which a value edit's box finds its control object.
extern const char kEditValProp[];

// The procedure a value edit puts on its box: filters typed characters, turns full-width
// digits from the input method into single-byte ones, and takes itself off on WM_DESTROY.
LRESULT CALLBACK CtrlEditValWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
// Subclasses the control's box with CtrlEditValWndProc under kEditValProp (once: a control
// with a saved procedure is left as it is).
void SubclassEditVal(cCtrl* ctrl);
// UDM_SETRANGE32 with the bounds held within the int range.
void SetSpinRange(HWND spin, double minimum, double maximum);

// The up-down button beside a value edit; it never touches the value: the edit reacts to its
// UDN_DELTAPOS notification.
template <class T>
class cCtrlSpin : public cCtrl {
 public:
  struct Param {
    uint32_t id;  // spin item number
    T min, max;
  };
  cCtrlSpin() { m_nKind = kCtrlSpin; }

  void Attach(cDlg* dlg, const Param* p) {
    cCtrl::Attach(dlg, int(p->id));
    m_Min = p->min;
    m_Max = p->max;
    SetSpinRange(m_hWnd, double(m_Min), double(m_Max));
  }
  void SetRange(T minimum, T maximum) {
    m_Min = minimum;
    m_Max = maximum;
    SetSpinRange(m_hWnd, double(m_Min), double(m_Max));
  }

  T m_Min{}, m_Max{};
};

// An edit box showing one number of the record between a minimum and a maximum. It filters
// what is typed, rewrites the text into canonical form while the user types (integers), keeps
// the typed text (decimals, shown with the places of the step), and writes the value back,
// clamped, when the dialog collects its controls. What is typed is clamped at once, or, for a
// box that clamps on leaving, only when the box loses the focus: there a minimum of more than
// one digit does not replace the first digit typed. UI thread only.
template <class T>
class cCtrlEditVal : public cCtrlEditBase {
  static_assert(GetValueTypeCode<T>() != kValTypeOther, "value edits hold number types only");

 public:
  struct Param {
    uint32_t id;       // dialog item number
    T* value;
    T min, max;
    uint32_t spinId;   // 0: no up-down button
    T step;
    int clampOnLeave = 0;  // 1: typed values may leave the range until the box loses the focus
    void Set(int item, T* v, T mn, T mx, int spin, T st) {
      id = uint16_t(item);
      value = v;
      min = mn;
      max = mx;
      spinId = uint16_t(spin);
      step = st;
    }
  };
  cCtrlEditVal() { m_nKind = kCtrlEditVal; }

  // Binds to the box (and its up-down button), subclasses the box once and shows the value.
  // Attaching again re-reads the binding and the spin's range only.
  void Attach(cDlg* dlg, const Param* p) {
    cCtrl::Attach(dlg, int(p->id));
    RemoveStyle(ES_NUMBER);  // the control filters characters itself
    m_pValue = p->value;
    m_Min = p->min;
    m_Max = p->max;
    m_Step = p->step;
    m_bClampOnLeave = p->clampOnLeave;
    m_nPlaces = GetDecimalPlaces(m_Step);
    if (p->spinId) {
      const typename cCtrlSpin<T>::Param sp{p->spinId, m_Min, m_Max};
      m_Spin.Attach(dlg, &sp);
      m_Spin.RemoveStyle(UDS_SETBUDDYINT);  // the up-down control never writes the text
    }
    m_nType = GetValueTypeCode<T>();
    m_bDecimal = IsDecimalTypeCode(m_nType) ? 1 : 0;
    if (!m_pfnPrevProc) SubclassEditVal(this);
    SetValue(m_pValue ? *m_pValue : T());
  }

  // Shows a value (clamped, formatted) without writing the record.
  void SetValue(T v) {
    m_bEmpty = 0;
    ShowValue(v, 1);
  }

  void ShowValue(T v, int force) {
    bool clamped = false;
    v = ClampValue(v, m_Min, m_Max, &clamped);
    ShowNumber(v, force || clamped);
  }

  // The box's value: filtered, read within the type's range (integers) or rounded to the
  // step's places (decimals); an empty box gives the minimum when it is above 0, else 0.
  // Refreshes the empty flag and the shown text.
  T ParseText() {
    std::string raw;
    GetText(raw);
    const ValueTextRead r = ReadValueText(raw, m_nType, m_nPlaces);
    m_sShown = r.shown;
    if (r.empty) {
      m_bEmpty = 1;
      return EmptyValue();
    }
    m_bEmpty = 0;
    return m_bDecimal ? T(r.decimal) : T(r.whole);
  }

  void SetMinMax(T minimum, T maximum) {
    m_Min = minimum;
    m_Max = maximum;
    if (m_Spin.m_hWnd) m_Spin.SetRange(minimum, maximum);
  }

  void Enable(BOOL enable) override {
    cCtrl::Enable(enable);
    m_Spin.cCtrl::Enable(enable);
  }

  // Record to control. A text kept from typing (a lone "-") gives way to the record's value.
  void UpdateCtrl() override {
    m_sShown.clear();
    SetValue(m_pValue ? *m_pValue : T());
  }

  void UpdateData() override {
    if (m_pDlg && m_pDlg->m_bUpdating) return;
    if (!m_pValue || !m_hWnd) return;
    *m_pValue = ClampValue(ParseText(), m_Min, m_Max);
  }

  void OnChange() override {
    ParseText();
    if (m_bBusy || !m_hWnd) return;  // the EN_UPDATE of our own rewrite
    m_bBusy = 1;
    DWORD start = 0, end = 0;
    SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const T v = ParseText();
    if (!m_bEmpty) {
      if (m_bClampOnLeave) {
        ShowNumber(v, false);
      } else {
        ShowValue(v, 0);
      }
    }
    SendMessageA(m_hWnd, EM_SETSEL, WPARAM(start), LPARAM(end));
    m_bBusy = 0;
  }

  // A click of the up-down button: the box's value plus step x the click's delta, shown.
  BOOL OnNotify(UINT item, NMHDR* hdr) override {
    if (!hdr || !m_Spin.m_hWnd || item != m_Spin.m_wId || int(hdr->code) != int(UDN_DELTAPOS)) {
      return 0;
    }
    const int delta = reinterpret_cast<NMUPDOWN*>(hdr)->iDelta;
    const T v = StepValue<T>(ParseText(), m_Step, delta);
    m_bEmpty = 0;
    m_sShown.clear();
    SetValue(v);
    return 1;
  }

  // Leaving the box: an emptied box shows its empty value again, a typed value is shown
  // clamped.
  void OnKillFocus() override {
    if (m_bBusy) return;
    m_bBusy = 1;
    T v = ParseText();
    if (m_bEmpty) {
      m_bEmpty = 0;
      m_sShown.clear();
      v = EmptyValue();
    }
    SetValue(v);
    m_bBusy = 0;
  }

  T* m_pValue = nullptr;
  cCtrlSpin<T> m_Spin;
  T m_Min{}, m_Max{}, m_Step{};
  int m_nType = kValTypeOther;
  int m_bDecimal = 0;
  int m_nPlaces = 0;
  int m_bEmpty = 0;
  int m_bClampOnLeave = 0;
  std::string m_sShown;

 private:
  T EmptyValue() const { return m_Min > T(0) ? m_Min : T(0); }
  // Shows `v` as it stands: integers in canonical form (or the text kept from typing),
  // decimals as typed unless `rewrite` asks for the formatted value.
  void ShowNumber(T v, bool rewrite) {
    if (m_bEmpty) return;
    if (m_bDecimal) {
      if (rewrite) {
        SetTextStr(FormatDecimal(double(v), m_nPlaces));
      } else if (!m_sShown.empty()) {
        SetTextStr(m_sShown);
      }
      return;
    }
    SetTextStr(m_sShown.empty() ? std::to_string(int64_t(v)) : m_sShown);
  }
};
