// Host stand-in for the file move of the stage file recovery, over rename().
#include <cstdio>
#include <string>

#include "foundation/host/host_path.h"
#include "foundation/platform.h"

namespace plat {

bool MoveFileOver(const char* source, const char* target) {
  return std::rename(HostPath(source).c_str(), HostPath(target).c_str()) == 0;
}

}  // namespace plat
