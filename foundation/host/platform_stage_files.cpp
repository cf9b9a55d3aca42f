// Host stand-in for the file move of the stage file recovery and the copy of the stage
// save's backup.
#include <cstdio>
#include <string>

#include "foundation/host/host_path.h"
#include "foundation/platform.h"

namespace plat {

bool MoveFileOver(const char* source, const char* target) {
  return std::rename(HostPath(source).c_str(), HostPath(target).c_str()) == 0;
}

bool CopyFileOver(const char* source, const char* target) {
  std::FILE* in = std::fopen(HostPath(source).c_str(), "rb");
  if (!in) return false;
  std::FILE* out = std::fopen(HostPath(target).c_str(), "wb");
  bool ok = out != nullptr;
  char buffer[65536];
  while (ok) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n == 0) break;
    ok = std::fwrite(buffer, 1, n, out) == n;
  }
  ok = ok && !std::ferror(in);
  std::fclose(in);
  if (out) {
    ok = FlushFileToDisk(out) && ok;
    ok = std::fclose(out) == 0 && ok;
  }
  return ok;
}

}  // namespace plat
