// The running test program's folder in the native build.
#include "support/program_folder.h"

#include <unistd.h>

#include <climits>

std::string TestProgramFolder() {
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string folder(path, static_cast<size_t>(n));
  const size_t cut = folder.rfind('/');
  return cut == std::string::npos ? "." : folder.substr(0, cut);
}
