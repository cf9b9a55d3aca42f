// The replay-save dialog (resource 105), which offers the names of a cleared and a not
// cleared replay of the current or the previous play, and the invisible host (resource 104)
// of the system's open and save dialogs for stage and replay files. With the main window's
// handling of the requests that open them. Main thread only.
#pragma once

#include <string>

#include "foundation/win32/dlg.h"

class cApp;

enum : int {
  kFileSelectDlgId = 104,
  kReplaySaveDlgId = 105,
  // Items of dialog 105.
  kReplaySaveNotCleared = 1002,
  kReplaySaveCancel = 1001,
  kReplaySaveCleared = 1011,
  kReplaySaveQuestion = 1012,
};

// File dialog modes of dialog 104.
enum : int { kFileSelectStage = 0, kFileSelectReplay = 1, kFileSelectSaveReplay = 2 };

// Dialog 105: each save button sets `*result` to its full path and ends with IDOK; Cancel
// and closing end with 0 and leave `*result` alone. `previous` chooses the texts of the
// previous play.
class cReplaySaveDlg : public cDlg {
 public:
  cReplaySaveDlg(HWND parent, cApp* app, std::string* result, int previous);
  ~cReplaySaveDlg() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  std::string* m_pResult;
  int m_bPrevious;
  std::string m_strCleared;     // full paths
  std::string m_strNotCleared;
};

// Dialog 104: runs the open dialog (modes 0 and 1) or the save dialog (mode 2, proposing
// `*result`) while it initialises, unseen; `*result` becomes the chosen path or empty. Ends
// with 1 when a file was chosen, else 0.
class cFileSelectDlg : public cDlg {
 public:
  cFileSelectDlg(HWND parent, cApp* app, std::string* result, int mode);
  ~cFileSelectDlg() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  std::string* m_pResult;
  int m_nMode;
};

// The texts of the file dialog of a mode: title (English or Japanese by "System.ini"),
// initial folder and filter (pairs of texts, ended by an empty one, joined with 0 bytes).
struct FileSelectTexts {
  std::string title;
  std::string folder;
  std::string filter;
};
FileSelectTexts FileSelectTextsFor(int mode);

// Message 1033: dialog 105 for the current (`previous` 0) or previous play; a chosen name
// gets that replay written (a failed write is reported with ReportSaveFailure and play goes
// on), unless every numbered name is taken (RefuseTakenReplayName). 1 when written.
int ServeReplaySaveDialog(int previous);
// Messages 1026 to 1028: dialog 104 in `mode`. Mode 0 starts the chosen stage file, mode 1
// reads the chosen replay for playback, mode 2 writes the current or previous replay to the
// chosen name (a failed write is reported as in ServeReplaySaveDialog). 1 when that
// succeeded; 0 when cancelled or it failed.
int ServeFileSelectDialog(int mode, int previous);
