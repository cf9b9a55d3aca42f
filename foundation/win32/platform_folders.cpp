// Win32 implementation of the platform layer's folder functions and the shell copy.
#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "foundation/file_util.h"
#include "foundation/platform.h"

namespace plat {

// Queries and changes folders through the ANSI Win32 calls and reduces each outcome to a bool. The
// functions share no state; ListFolder appends to the caller's vector without clearing it.
bool GetCurrentFolder(std::string& out) {
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
  // With too small a buffer the call returns the size it needs, so MAX_PATH or more means buf
  // holds no path.
  if (n == 0 || n >= MAX_PATH) return false;
  out.assign(buf, n);
  return true;
}

bool PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool ListFolder(const char* folder, std::vector<FolderEntry>& out) {
  std::string pattern = folder;
  AddFinalSeparator(pattern);
  pattern += '*';
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    // A caller that descends into the listed folders would otherwise loop through "." or climb
    // through "..".
    if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
    FolderEntry e;
    e.name = data.cFileName;
    e.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A junction sets both folder and link, which lets a caller tell it from a real folder.
    e.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    out.push_back(e);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return true;
}

bool RemoveFile(const char* path) { return DeleteFileA(path) != 0; }

bool RemoveEmptyFolder(const char* path) { return RemoveDirectoryA(path) != 0; }

bool MakeFolder(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

// Fails when the target exists or, for a folder, lies on another volume.
bool MoveFolder(const char* from, const char* to) { return MoveFileA(from, to) != 0; }

bool ShellCopyFolder(void* owner, const char* source, const char* dest) {
  // Both name lists end in a double 0 byte.
  std::string from(source), to(dest);
  from.append(2, '\0');
  to.append(2, '\0');
  SHFILEOPSTRUCTA op = {};
  op.hwnd = static_cast<HWND>(owner);
  op.wFunc = FO_COPY;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_MULTIDESTFILES;
  // A cancelled copy can still return 0, hence the second test.
  return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

}  // namespace plat
