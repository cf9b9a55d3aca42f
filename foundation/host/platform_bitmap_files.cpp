// Host stand-in for opening a bitmap file for reading: program paths as POSIX ones.
#include <cstdio>
#include <string>

#include "foundation/file_util.h"
#include "foundation/platform.h"

namespace plat {

std::FILE* OpenFileForRead(const char* path) {
  // Real separators become "/"; double-byte characters (a 0x5C second byte) stay.
  std::string host = path ? path : "";
  for (size_t i = 0; i < host.size(); ++i) {
    if (IsDbcsPair(&host[i])) {
      ++i;
    } else if (host[i] == '\\') {
      host[i] = '/';
    }
  }
  return std::fopen(host.c_str(), "rb");
}

}  // namespace plat
