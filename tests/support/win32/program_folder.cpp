// The running test program's folder on Windows.
#include "support/program_folder.h"

#include <windows.h>

std::string TestProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut short, so it is treated like a failed call.
  if (n == 0 || n >= MAX_PATH) return ".";
  std::string folder = path;
  const size_t cut = folder.find_last_of("\\/");
  return cut == std::string::npos ? "." : folder.substr(0, cut);
}
