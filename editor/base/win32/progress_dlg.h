// The modeless progress message (dialog 132): one line of text while a long operation runs
// on the editor's thread, with the application's other windows disabled.
#pragma once

#include <string>

#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"

class cApp;

constexpr int kProgressDlgId = 132;
constexpr int kProgressTextId = 1017;

class cProgressDlg : public cDlg {
 public:
  cProgressDlg(cDlg* parent, cApp* app, cWnd* reference, int centre);
  ~cProgressDlg() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  std::string m_sMessage;
  std::string m_sCaption;
  cVector<cCtrlItem<cCtrlStatic>> m_vText;
};

// Opens the message over `reference` (at its top-left, or centred on it) and returns at
// once; a message still open is replaced. With `waitCursor` the wait cursor is set.
void ShowProgressMessage(cDlg* parent, cApp* app, const char* message, const char* caption,
                         cWnd* reference, int centre, int waitCursor);
// Removes the message (if any) and sets the arrow cursor.
void CloseProgressMessage();
// The open message, or null.
cProgressDlg* CurrentProgressMessage();
