// A dialog and a control of the framework tests that record what reaches them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/win32/app.h"
#include "foundation/win32/dlg.h"
#include "framework_test_ids.h"

class cRecordingCtrl : public cCtrl {
 public:
  cRecordingCtrl(int kind, int id) {
    m_nKind = kind;
    m_wId = uint16_t(id);
  }
  void OnChange() override {
    ++changes;
    if (onChange) onChange();
  }
  void OnKillFocus() override { ++killFocus; }
  void OnKeyDown(UINT key, LPARAM, int ctrl) override { keys.push_back(key); }
  void OnAfterCommand() override { ++afterCommand; }
  int OnScroll(UINT code, HWND) override {
    ++scrolls;
    return 0;
  }
  void UpdateCtrl() override {
    ++updates;
    if (onUpdate) onUpdate();
  }

  int changes = 0, killFocus = 0, afterCommand = 0, scrolls = 0, updates = 0;
  std::vector<UINT> keys;
  std::function<void()> onChange, onUpdate;
};

class cTestDlg : public cDlg {
 public:
  explicit cTestDlg(cApp* app, int ownBars = 3, int resId = IDD_TEST_MAIN,
                    cDlg* parent = nullptr, int kind = kWndDialog)
      : cDlg(resId, parent, kind, app) {
    SetLayout(0, 0, 100, 100, 640, 480, WS_POPUP | WS_CAPTION, 0, 0, 0, ownBars);
  }
  // Closing here, not in the base destructor, means messages sent meanwhile still find these
  // overrides and the controls alive.
  ~cTestDlg() override { CloseAndUnregister(); }

  // The dialog owns the control; the returned pointer stays valid when the vector grows. One added
  // after OnInitDialog is not attached.
  cRecordingCtrl* AddCtrl(int kind, int id) {
    ctrls.push_back(std::make_unique<cRecordingCtrl>(kind, id));
    return ctrls.back().get();
  }

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    // Logged before handling, so messages sent from within BaseProc come after their cause.
    messages.push_back(msg);
    return BaseProc(wnd, msg, wp, lp);
  }
  void OnInitDialog(WPARAM wp, LPARAM lp) override {
    cDlg::OnInitDialog(wp, lp);
    for (auto& c : ctrls) {
      c->Attach(this, c->m_wId);
      m_Ctrls.push_back(c.get());
    }
    ++inits;
    m_bInit = 1;
    if (onInit) onInit();
  }
  void OnCommand(WPARAM wp, LPARAM lp) override {
    // A refused command is neither counted nor able to close the dialog.
    if (!BeforeCommand(wp)) return;
    cDlg::OnCommand(wp, lp);
    ++commands;
    commandIds.push_back(LOWORD(wp));
    if (onCommand) onCommand(wp, lp);
    const int id = LOWORD(wp);
    // Closing comes last, so onCommand runs before it even for IDOK and IDCANCEL.
    if (id == IDOK || id == IDCANCEL) Close(id);
  }
  void OnPaint() override { ++paints; }
  void OnRButtonUp(WPARAM, LPARAM) override { ++rButtonUps; }

  int CountCommand(int id) const {
    int n = 0;
    for (int c : commandIds) n += c == id;
    return n;
  }
  int Count(UINT msg) const {
    int n = 0;
    for (UINT m : messages) n += m == msg;
    return n;
  }

  std::vector<std::unique_ptr<cRecordingCtrl>> ctrls;
  std::vector<UINT> messages;
  std::vector<int> commandIds;  // item numbers of the commands handled
  int inits = 0, commands = 0, paints = 0, rButtonUps = 0;
  std::function<void()> onInit;
  std::function<void(WPARAM, LPARAM)> onCommand;
};

// Dispatches every message waiting for the calling thread.
inline void PumpMessages() {
  MSG msg;
  // Never blocks; messages posted during dispatch, such as the WM_CHAR from TranslateMessage, are
  // handled too.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
