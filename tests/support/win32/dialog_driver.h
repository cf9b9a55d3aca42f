// Drives the modal dialogs that code under test opens: each dialog, once initialised, gets
// the next scripted action from inside its own modal loop, so the code under test carries on
// as when a user answers. Message boxes answer through the message-box test mode.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <vector>

class cDialogDriver {
 public:
  using Action = std::function<void(HWND dialog)>;

  // Watches every top-level dialog that the calling thread initialises while the driver
  // lives; create it only around modal runs.
  cDialogDriver();
  ~cDialogDriver();
  cDialogDriver(const cDialogDriver&) = delete;
  cDialogDriver& operator=(const cDialogDriver&) = delete;

  // The action for the next dialog that opens (in order of opening).
  void Then(Action action);
  // The action ends the dialog with this result (through its own close path: IDOK/IDCANCEL
  // commands are sent; other results end the modal loop directly).
  void ThenEnd(int result);

  // Dialogs that opened with no action left: their modal loop was ended with IDCANCEL.
  int Unexpected() const { return m_nUnexpected; }
  // Every dialog seen, in order of opening.
  const std::vector<HWND>& Seen() const { return m_Seen; }

 private:
  static LRESULT CALLBACK CallWndRetProc(int code, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK DriverWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

  HHOOK m_hHook = nullptr;
  HWND m_hDriver = nullptr;
  std::deque<Action> m_Actions;
  std::vector<HWND> m_Seen;
  int m_nUnexpected = 0;
};
