// The system's open, save and folder dialogs, cursor shapes and dialog item texts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What the game player's graphics layer does around a system dialog while it owns the
// screen. Installed by the graphics layer while it is active (null otherwise).
struct DialogScreenRoute {
  bool (*isFullScreen)();   // the display is in full-screen mode
  void (*beforeDialog)();   // at 8 bits per pixel: palette entry 0 black for the dialog
  void (*afterDialog)();    // undoes beforeDialog; called however the dialog closed
};
void SetDialogScreenRoute(const DialogScreenRoute* route);

// The open dialog. `buffer` (`size` bytes) is emptied first and receives the choice. With
// `list` (passed empty), the chosen file, or each of a multiple selection, is appended as a
// full path. 1 on a choice, 0 when cancelled or failed.
int FileDialog(HWND owner, char* buffer, int size, const char* initialFolder, const char* title,
               const char* filter, const char* defaultExtension, int multiple,
               std::vector<std::string>* list);
// The save dialog on a 260-byte buffer, emptied first unless `keep` is set (its name is then
// proposed). 1 on a choice, 0 when cancelled or failed.
int SaveFileDialog(HWND owner, char* buffer, const char* initialFolder, const char* title,
                   const char* filter, const char* defaultExtension, int keep);
// The folder browser (file-system folders only), starting at `initialFolder`; `out` (260
// bytes) receives the chosen folder. 1 on a choice, 0 otherwise (`out` empty).
int ChooseFolder(HWND owner, char* out, const char* initialFolder, const char* title);

void SetWaitCursor();
void SetArrowCursor();
