// The search for the game player program: the configured path, or the marker in the string
// resources of the current folder's programs.
#include "editor/base/win32/game_search.h"

#include <cstdio>
#include <cstring>

#include "model/prj_option.h"

namespace {

constexpr wchar_t kGameMarker[] = L"GAME";

// The string block holding `number`: 16 strings, each a length word and that many characters.
std::wstring StringFromBlock(HMODULE module, HRSRC found, int number) {
  if (!found) return std::wstring();
  HGLOBAL loaded = LoadResource(module, found);
  const DWORD bytes = SizeofResource(module, found);
  const WCHAR* p = loaded ? static_cast<const WCHAR*>(LockResource(loaded)) : nullptr;
  if (!p) return std::wstring();
  const WCHAR* end = p + bytes / sizeof(WCHAR);
  for (int i = 0; i < number % 16; ++i) {
    if (p >= end) return std::wstring();
    p += 1 + *p;
  }
  if (p >= end) return std::wstring();
  const size_t length = *p;
  if (length == 0 || p + 1 + length > end) return std::wstring();
  return std::wstring(p + 1, length);
}

}  // namespace

std::wstring LoadStringResource(HMODULE module, int number) {
  if (!module || number < 0) return std::wstring();
  const LPCWSTR block = MAKEINTRESOURCEW(number / 16 + 1);
  HRSRC found = FindResourceExW(module, reinterpret_cast<LPCWSTR>(RT_STRING), block,
                                LANG_USER_DEFAULT);
  // The game player's table may be in another language than the user's.
  if (!found) found = FindResourceW(module, block, reinterpret_cast<LPCWSTR>(RT_STRING));
  return StringFromBlock(module, found, number);
}

bool IsGameProgram(const char* path) {
  // Mapped as an image resource (or plain data where that is not offered): the loader runs
  // none of the file's code, resolves none of its imports and calls no entry point.
  HMODULE module =
      LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  const bool game = LoadStringResource(module, 1) == kGameMarker;
  FreeLibrary(module);
  return game;
}

int ListExeFiles(std::vector<std::string>& out) {
  char folder[MAX_PATH] = "";
  if (!GetCurrentDirectoryA(MAX_PATH, folder)) return 0;
  char pattern[MAX_PATH + 8];
  std::snprintf(pattern, sizeof pattern, "%s\\*.exe", folder);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return out.empty() ? 0 : 1;
}

int FindGameProgram(const cEdPrjOption& option, char* out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = '\0';
  if (!option.m_nAutoDetectGame) {
    const std::string& path = option.m_strGamePath;
    if (path.empty() || int(path.size()) >= size) return 0;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FindClose(find);
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
  }
  std::vector<std::string> names;
  if (!ListExeFiles(names)) return 0;
  for (const std::string& name : names) {
    if (int(name.size()) >= size || !IsGameProgram(name.c_str())) continue;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return 1;
  }
  return 0;
}
