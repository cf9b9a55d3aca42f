// Host stand-in for opening a bitmap file for reading: program paths as POSIX ones.
#include <cstdio>
#include <string>

#include "foundation/host/host_path.h"
#include "foundation/platform.h"

namespace plat {

std::FILE* OpenFileForRead(const char* path) {
  return std::fopen(HostPath(path).c_str(), "rb");
}

}  // namespace plat
