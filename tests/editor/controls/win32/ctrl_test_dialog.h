// A dialog of the control library tests: one vector per control class, bound to one record,
// attached and shown at WM_INITDIALOG and collected after every reported change, as the
// editor's dialogs do.
#pragma once

#include <windows.h>

#include <string>

#include "ctrl_test_ids.h"
#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/win32/app.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"

// The record the test dialog edits: a distinct value in every field.
struct CtrlTestRecord {
  // The defaults lie inside the ranges that BindAll sets, so showing them clamps nothing: -7 is
  // within -10 to 10, and combo 2 with base 1 is position 1.
  int n = 1234;
  short s = -7;
  char c = 42;
  double d = 2.5;
  unsigned char u = 200;
  std::string text = "名前abc";
  int check = 1;
  char check3 = 0;
  char combo = 2;
  int combo2 = 11;
  int slider = 30;
};

// The double is compared exactly, so a value must survive its trip through text bit for bit. A
// field added to the record must be added here, or a change to it goes unnoticed.
inline bool SameRecord(const CtrlTestRecord& a, const CtrlTestRecord& b) {
  return a.n == b.n && a.s == b.s && a.c == b.c && a.d == b.d && a.u == b.u && a.text == b.text &&
         a.check == b.check && a.check3 == b.check3 && a.combo == b.combo &&
         a.combo2 == b.combo2 && a.slider == b.slider;
}

// Texts of the table-bound combo box: values 1, 2, 3.
extern const std::string kCtrlTestTable[];

// Use it in this order: BindAll, any replaced params, then CreateModeless. The record must outlive
// the dialog, since the controls read and write its fields through pointers. The input helpers
// send the messages a user's action would cause, so the tests run the same notification path as
// real use.
class cCtrlTestDlg : public cDlg {
 public:
  explicit cCtrlTestDlg(cApp* app) : cDlg(IDD_CTRL_TEST, nullptr, kWndDialog, app) {
    SetLayout(0, 0, 100, 100, 640, 480, WS_POPUP | WS_CAPTION, 0, 0, 0, 0);
  }
  // The window is closed in the destructor body, while the control vectors and comboTexts still
  // exist; members are destroyed only after it.
  ~cCtrlTestDlg() override { CloseAndUnregister(); }

  // Fills every vector with the standard binding of `rec`.
  void BindAll(CtrlTestRecord* rec) {
    // All vectors get their size before anything is attached, because growing one moves its
    // controls.
    ints.resize(1);
    ints[0].param.Set(IDC_CT_INT, &rec->n, -5000, 5000, IDC_CT_INT_SPIN, 10);
    shorts.resize(1);
    shorts[0].param.Set(IDC_CT_SHORT, &rec->s, -10, 10, 0, 1);
    chars.resize(1);
    chars[0].param.Set(IDC_CT_CHAR, &rec->c, 5, 100, 0, 1);
    doubles.resize(1);
    doubles[0].param.Set(IDC_CT_DOUBLE, &rec->d, 0.0, 9.9, IDC_CT_DOUBLE_SPIN, 0.1);
    uchars.resize(1);
    uchars[0].param.Set(IDC_CT_UCHAR, &rec->u, 0, 255, 0, 1);
    texts.resize(1);
    texts[0].param.Set(IDC_CT_TEXT, &rec->text, 20, 0);
    checks.resize(1);
    checks[0].param.Set(IDC_CT_CHECK, &rec->check);
    charChecks.resize(1);
    charChecks[0].param.Set(IDC_CT_CHECK3, &rec->check3);
    combos.resize(1);
    combos[0].param.Set(IDC_CT_COMBO, &rec->combo, kCtrlTestTable, 1);
    // The texts are a member because the second combo box is bound to their address, not to a
    // local list.
    comboTexts.assign({"十", "十一", "十二", "十三"});
    intCombos.resize(1);
    intCombos[0].param.Set(IDC_CT_COMBO2, &rec->combo2, &comboTexts, 10);
    sliders.resize(1);
    sliders[0].param.Set(IDC_CT_SLIDER, &rec->slider, 0, 100, 10, 1, IDC_CT_SLIDER_EDIT);
    statics.resize(1);
    statics[0].param.Set(IDC_CT_LABEL);
    buttons.resize(1);
    buttons[0].param.Set(IDC_CT_BUTTON);
  }

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    return BaseProc(wnd, msg, wp, lp);
  }
  void OnInitDialog(WPARAM wp, LPARAM lp) override {
    cDlg::OnInitDialog(wp, lp);
    // The sum is not reset, so a second window of the same dialog would raise it from 13 to 26.
    attached += AttachCtrls(ints);
    attached += AttachCtrls(shorts);
    attached += AttachCtrls(chars);
    attached += AttachCtrls(doubles);
    attached += AttachCtrls(uchars);
    attached += AttachCtrls(texts);
    attached += AttachCtrls(checks);
    attached += AttachCtrls(charChecks);
    attached += AttachCtrls(combos);
    attached += AttachCtrls(intCombos);
    attached += AttachCtrls(sliders);
    attached += AttachCtrls(statics);
    attached += AttachCtrls(buttons);
    // Showing the record must wait until every control is attached.
    UpdateCtrls();
    // Set last, so the change notifications raised by the first UpdateCtrls are not collected in
    // OnCommand.
    m_bInit = 1;
  }
  void OnCommand(WPARAM wp, LPARAM lp) override {
    if (!BeforeCommand(wp)) return;
    cDlg::OnCommand(wp, lp);
    if (m_bInit && GetChangedCtrlId(wp)) {
      ++collects;
      // One change collects every control, not just the one that reported it, so each must give
      // back an untouched value unchanged.
      for (int i = 0; i < int(m_Ctrls.size()); ++i) {
        if (m_Ctrls.At(i)->m_nKind != kCtrlList) m_Ctrls.At(i)->UpdateData();
      }
    }
    if (LOWORD(wp) == IDOK) {
      UpdateData();
      Close(IDOK);
    } else if (LOWORD(wp) == IDCANCEL) {
      Close(IDCANCEL);
    }
  }

  HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
  std::string Text(int id) const {
    char buf[1024] = "";
    GetDlgItemTextA(m_hWnd, id, buf, sizeof buf);
    return buf;
  }
  // The user's typing: the box's whole text is selected and replaced, one WM_CHAR a byte.
  void Type(int id, const std::string& typed) {
    HWND box = Item(id);
    SendMessageA(box, EM_SETSEL, 0, -1);
    // The unsigned char keeps bytes above 0x7F, as in Japanese text, from being sign-extended in
    // WPARAM. The first key replaces the selection and the rest follow it.
    for (unsigned char ch : typed) SendMessageA(box, WM_CHAR, ch, 1);
  }
  // A paste over the whole text: not filtered key by key, one change notification.
  void Paste(int id, const std::string& text) {
    HWND box = Item(id);
    SendMessageA(box, EM_SETSEL, 0, -1);
    SendMessageA(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void Erase(int id) {
    HWND box = Item(id);
    SendMessageA(box, EM_SETSEL, 0, -1);
    // With everything selected, one backspace empties the box.
    SendMessageA(box, WM_CHAR, VK_BACK, 1);
  }
  void KillFocus(int id) {
    // Only the notification is sent; the real focus does not move, so the tests need no active
    // window.
    SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(Item(id)));
  }
  // A click of an up-down button as it notifies its dialog.
  void Spin(int spinId, int delta) {
    // The position stays 0, so a correct step has to start from the box's own value and not from
    // the button's.
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = Item(spinId);
    nm.hdr.idFrom = UINT_PTR(spinId);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    SendMessageA(m_hWnd, WM_NOTIFY, WPARAM(spinId), LPARAM(&nm));
  }
  // The user's choice of a combo box item.
  void Choose(int id, int pos) {
    // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand.
    SendMessageA(Item(id), CB_SETCURSEL, WPARAM(pos), 0);
    SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(id)));
  }
  // Gives CB_ERR, which is -1, when nothing is selected.
  int Selected(int id) const { return int(SendMessageA(Item(id), CB_GETCURSEL, 0, 0)); }

  cVector<cCtrlItem<cCtrlEditVal<int>>> ints;
  cVector<cCtrlItem<cCtrlEditVal<short>>> shorts;
  cVector<cCtrlItem<cCtrlEditVal<char>>> chars;
  cVector<cCtrlItem<cCtrlEditVal<double>>> doubles;
  cVector<cCtrlItem<cCtrlEditVal<unsigned char>>> uchars;
  cVector<cCtrlItem<cCtrlEdit>> texts;
  cVector<cCtrlItem<cCtrlCheck<int>>> checks;
  cVector<cCtrlItem<cCtrlCheck<char>>> charChecks;
  cVector<cCtrlItem<cCtrlCombo<char>>> combos;
  cVector<cCtrlItem<cCtrlCombo<int>>> intCombos;
  cVector<cCtrlItem<cCtrlSlider>> sliders;
  cVector<cCtrlItem<cCtrlStatic>> statics;
  cVector<cCtrlItem<cCtrlButton>> buttons;
  cVector<std::string> comboTexts;
  int attached = 0;
  // Counts the collections OnCommand makes after a reported change; a direct UpdateData call adds
  // nothing.
  int collects = 0;
};
