// The system's open, save and folder dialogs, cursor shapes and dialog item texts.
#include "foundation/win32/file_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "foundation/file_util.h"
#include "foundation/system_report.h"

namespace {

// Wraps the system's open, save and folder dialogs as blocking calls that fill a caller's buffer
// and return 1 or 0. FileDialog and SaveFileDialog build their request with MakeOfn, add their
// flags and go through RunDialog, which brackets the system call with the callbacks of the route
// kept here. ChooseFolder calls the shell's browser directly and does not use the route. The route
// is held by pointer, so the object must outlive its installation.
const DialogScreenRoute* g_screen = nullptr;

constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST |
                             OFN_NOCHANGEDIR | OFN_HIDEREADONLY;  // 0xA100C
constexpr DWORD kSaveFlags = kOpenFlags | OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT;  // 0xA120E

// With this hook installed the system shows its classic Explorer dialog, which behaves
// while a full-screen display is up.
UINT_PTR CALLBACK EmptyHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Runs the dialog with the graphics layer's preparations around it.
BOOL RunDialog(OPENFILENAMEA& ofn, bool save) {
  // Read once, so that both callbacks come from the same route even if it is replaced while the
  // dialog handles messages.
  const DialogScreenRoute* screen = g_screen;
  if (screen) {
    if (screen->isFullScreen && screen->isFullScreen() && IsWindowsAtLeast(6, 0)) {
      ofn.Flags |= OFN_ENABLEHOOK;
      ofn.lpfnHook = &EmptyHook;
    }
    if (screen->beforeDialog) screen->beforeDialog();
  }
  BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (screen && screen->afterDialog) screen->afterDialog();
  return ok;
}

// Stores the string pointers as they are, so the strings must stay valid until the dialog returns.
// Flags stays 0 for the caller to fill in.
OPENFILENAMEA MakeOfn(HWND owner, char* buffer, int size, const char* initialFolder,
                      const char* title, const char* filter, const char* defaultExtension) {
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = static_cast<DWORD>(size);
  ofn.nMaxFileTitle = kMaxPath;
  ofn.lpstrInitialDir = initialFolder;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = defaultExtension;
  return ofn;
}

// Lives on ChooseFolder's stack; the callback can use it because the browser call returns only
// after the dialog closes.
struct BrowseStart {
  char folder[kMaxPath];
};

int CALLBACK BrowseCallback(HWND wnd, UINT msg, LPARAM lParam, LPARAM data) {
  if (msg == BFFM_INITIALIZED) {
    // TRUE marks the argument as a path string; FALSE would mean an item id list.
    SendMessageA(wnd, BFFM_SETSELECTIONA, TRUE,
                 reinterpret_cast<LPARAM>(reinterpret_cast<BrowseStart*>(data)->folder));
  } else if (msg == BFFM_SELCHANGED) {
    char path[MAX_PATH] = "";
    // An item without a file-system path fails here, and the status line keeps its previous text.
    if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) {
      SendMessageA(wnd, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
    }
  }
  return 0;
}

}  // namespace

void SetDialogScreenRoute(const DialogScreenRoute* route) { g_screen = route; }

int FileDialog(HWND owner, char* buffer, int size, const char* initialFolder, const char* title,
               const char* filter, const char* defaultExtension, int multiple,
               std::vector<std::string>* list) {
  if (!buffer || size <= 0) return 0;
  std::memset(buffer, 0, static_cast<size_t>(size));
  OPENFILENAMEA ofn = MakeOfn(owner, buffer, size, initialFolder, title, filter, defaultExtension);
  ofn.Flags = kOpenFlags | (multiple ? OFN_ALLOWMULTISELECT : 0);
  if (!RunDialog(ofn, false)) return 0;
  if (list) {
    if (multiple) {
      // A multiple selection arrives as the folder and then the names, separated by null
      // characters, so reading the buffer as one string would yield only the folder.
      AppendSelectedFiles(buffer, size, *list);
    } else {
      list->push_back(buffer);
    }
  }
  return 1;
}

int SaveFileDialog(HWND owner, char* buffer, const char* initialFolder, const char* title,
                   const char* filter, const char* defaultExtension, int keep) {
  if (!buffer) return 0;
  // The dialog proposes whatever name the buffer holds, so with `keep` it must already be a
  // terminated string.
  if (!keep) buffer[0] = '\0';
  OPENFILENAMEA ofn =
      MakeOfn(owner, buffer, kMaxPath, initialFolder, title, filter, defaultExtension);
  ofn.Flags = kSaveFlags;
  return RunDialog(ofn, true) ? 1 : 0;
}

int ChooseFolder(HWND owner, char* out, const char* initialFolder, const char* title) {
  out[0] = '\0';
  BrowseStart start = {};
  std::snprintf(start.folder, sizeof start.folder, "%s", initialFolder ? initialFolder : "");
  MakeAbsolutePath(start.folder);
  char display[MAX_PATH] = "";
  BROWSEINFOA bi = {};
  bi.hwndOwner = owner;
  bi.pszDisplayName = display;
  bi.lpszTitle = title;
  // BIF_STATUSTEXT provides the line that BrowseCallback writes the path to.
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  bi.lpfn = &BrowseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&start);
  LPITEMIDLIST chosen = SHBrowseForFolderA(&bi);
  if (!chosen) return 0;
  char path[MAX_PATH] = "";
  BOOL ok = SHGetPathFromIDListA(chosen, path);
  // The caller owns the returned id list; freeing it before testing `ok` covers the failure path
  // too.
  CoTaskMemFree(chosen);
  if (!ok) return 0;
  std::snprintf(out, kMaxPath, "%s", path);
  return 1;
}

void SetWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void SetArrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
