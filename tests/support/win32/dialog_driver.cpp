// The dialog driver of the Windows tests.
#include "support/win32/dialog_driver.h"

namespace {
const UINT kMsgDrive = WM_APP + 77;
thread_local cDialogDriver* t_pDriver = nullptr;
const char kDriverClass[] = "MlTestDialogDriver";
}  // namespace

cDialogDriver::cDialogDriver() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DriverWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kDriverClass;
  RegisterClassA(&wc);  // fails harmlessly when registered already
  // A message-only window is never shown; messages posted to it are dispatched by whichever loop
  // the thread is running, including a dialog's modal loop.
  m_hDriver = CreateWindowExA(0, kDriverClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  t_pDriver = this;
  // Hooks this thread only, and is called after a window procedure has returned, so the dialog's
  // own WM_INITDIALOG handling is done.
  m_hHook = SetWindowsHookExA(WH_CALLWNDPROCRET, &CallWndRetProc, nullptr, GetCurrentThreadId());
}

cDialogDriver::~cDialogDriver() {
  if (m_hHook) UnhookWindowsHookEx(m_hHook);
  if (m_hDriver) DestroyWindow(m_hDriver);
  // A driver created later may have taken the pointer over; it is then left alone.
  if (t_pDriver == this) t_pDriver = nullptr;
}

void cDialogDriver::Then(Action action) { m_Actions.push_back(std::move(action)); }

void cDialogDriver::ThenEnd(int result) {
  Then([result](HWND dlg) {
    if (result == IDOK || result == IDCANCEL) {
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(result, BN_CLICKED), 0);
    } else {
      EndDialog(dlg, result);
    }
  });
}

LRESULT CALLBACK cDialogDriver::CallWndRetProc(int code, WPARAM wp, LPARAM lp) {
  auto* ret = reinterpret_cast<CWPRETSTRUCT*>(lp);
  // Pages of property sheets are child dialogs: they are not run modally and are left alone.
  if (code == HC_ACTION && t_pDriver && ret->message == WM_INITDIALOG &&
      !(GetWindowLongA(ret->hwnd, GWL_STYLE) & WS_CHILD)) {
    // Acts once the dialog has finished initialising, from inside its message loop.
    PostMessageA(t_pDriver->m_hDriver, kMsgDrive, 0, reinterpret_cast<LPARAM>(ret->hwnd));
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK cDialogDriver::DriverWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != kMsgDrive || !t_pDriver) return DefWindowProcA(wnd, msg, wp, lp);
  HWND dlg = reinterpret_cast<HWND>(lp);
  // The dialog may have closed between the post and this message.
  if (!IsWindow(dlg)) return 0;
  cDialogDriver* self = t_pDriver;
  self->m_Seen.push_back(dlg);
  if (self->m_Actions.empty()) {
    ++self->m_nUnexpected;
    EndDialog(dlg, IDCANCEL);
    return 0;
  }
  // The action is taken off the queue before it runs: if it opens another dialog, that dialog's
  // loop re-enters this procedure and must get the next action, not this one again.
  Action action = std::move(self->m_Actions.front());
  self->m_Actions.pop_front();
  action(dlg);
  return 0;
}
