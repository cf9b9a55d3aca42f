// The dialog base: modal and modeless runs, own scroll bars and control dispatch.
#pragma once

#include "foundation/containers.h"
#include "foundation/win32/ctrl_base.h"
#include "foundation/win32/hook.h"
#include "foundation/win32/wnd.h"

// Run flags of DoModal and CreateModeless.
enum : int { kRunHideAll = 2, kRunDisableAll = 4 };

class cPropSheet;

class cDlg : public cWnd {
 public:
  cDlg(int resId, cDlg* parent, int kind, cApp* app);
  cDlg(int resId, cDlg* parent, int kind, cApp* app, int left, int top);
  cDlg(int resId, cDlg* parent, int kind, cApp* app, cWnd* reference, int centre);
  cDlg(int resId, cDlg* parent, int kind, cApp* app, cCtrl* anchor, int centre);
  ~cDlg() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  virtual LRESULT BaseProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  virtual void RedrawList();
  virtual void OnInitDialog(WPARAM wp, LPARAM lp);

  void InitDlg(int resId, cDlg* parent, int kind, cApp* app);
  // Runs the dialog modally; 0 without running while the dialog already has a window.
  int DoModal(int runFlags);
  void CreateModeless(int runFlags, bool show);
  int Close(int result);
  void CloseAndUnregister();
  void UpdateCtrls();
  void DataToOtherCtrls(cCtrl* ctrl);
  void Refresh(int) { UpdateCtrls(); }
  void RefreshOthers(int, cCtrl* ctrl) { DataToOtherCtrls(ctrl); }
  void UpdateData();
  int BeforeCommand(WPARAM) { return 1; }
  int GetChangedCtrlId(WPARAM wp) const;
  // True for EN_CHANGE from a bound edit (kinds 2 and 3): the edit sends it right after its
  // EN_UPDATE, which its control already took as the change, so it carries nothing new.
  bool IsEditChangeEcho(WPARAM wp) const;
  // Whether a WM_COMMAND (`wp`, `lp`) is the user's change of what the dialog shows: false
  // while the dialog fills its controls (before its initialisation ends, in UpdateCtrls, or
  // while a property-sheet page is shown or left, when the pages refill their controls)
  // and for a control's notice that changes nothing (focus gained or lost, a list opened or
  // closed); a command without a control (menu, accelerator) counts as a change.
  bool IsUserChange(WPARAM wp, LPARAM lp) const;
  // Tells the property sheet `sheet` that this page changed, which enables its Apply button,
  // when the command is the user's change (IsUserChange).
  void NotifySheetOfChange(HWND sheet, WPARAM wp, LPARAM lp);

  // Attaches every control of one of the dialog's control vectors (elements cCtrlItem<C>) to
  // its item with the element's binding record, in vector order, and appends it to the
  // control list; returns the number of elements. The vector must not grow afterwards: the
  // control list and the items' window properties hold the elements' addresses.
  template <class V>
  int AttachCtrls(V& items) {
    for (int i = 0; i < int(items.size()); ++i) {
      auto& item = items.At(i);
      item.ctrl.Attach(this, &item.param);
      m_Ctrls.push_back(&item.ctrl);
    }
    return int(items.size());
  }
  // Attaches the controls again after their binding records changed (a page showing another
  // record), without appending them to the control list; returns the number of elements.
  template <class V>
  int RebindCtrls(V& items) {
    for (int i = 0; i < int(items.size()); ++i) {
      auto& item = items.At(i);
      item.ctrl.Attach(this, &item.param);
    }
    return int(items.size());
  }
  void AutoScroll(int* x, int* y);
  static void ResetAutoScrollCounters();

  // The procedure every dialog and page runs: reaches its object through the window.
  static INT_PTR CALLBACK DlgProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  static cDlg* FromHandle(HWND wnd);

  int m_bModeless = 0;
  int m_nRunFlags = 0;
  WNDPROC m_pfnSavedProc = nullptr;   // dialog window's procedure before subclassing
  int m_nResult = 0;
  cHook m_Hook;
  cDlg* m_pParentDlg = nullptr;
  cPropSheet* m_pSheet = nullptr;     // owning sheet of a property-sheet page
  cCtrlItem<cCtrlPicture> m_Picture;
  cCtrlItem<cCtrlScroll> m_HScroll, m_VScroll;
  int m_bUpdating = 0;
  cVector<cCtrl*> m_Ctrls;

 private:
  void ApplyRunFlags(bool on);
  void PlaceOwnBars();
  void BindOwnBar(cCtrlItem<cCtrlScroll>* item, int id);
  bool OnOwnScroll(UINT msg, WPARAM wp, LPARAM lp);
  void Detach();
  static LRESULT CALLBACK DlgClassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
};

// Item numbers of the dialogs' own horizontal and vertical scroll bars (program-wide).
void SetDlgScrollIds(int horizontal, int vertical);
