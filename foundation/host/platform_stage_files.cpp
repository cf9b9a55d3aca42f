// Host stand-in for the file move of the stage file recovery, over rename().
#include <cstdio>
#include <string>

#include "foundation/file_util.h"
#include "foundation/platform.h"

namespace plat {

bool MoveFileOver(const char* source, const char* target) {
  // Program paths use backslashes; a double-byte character's second byte is not one.
  auto host = [](const char* path) {
    std::string out = path ? path : "";
    for (size_t i = 0; i < out.size(); ++i) {
      if (IsDbcsPair(&out[i])) {
        ++i;
      } else if (out[i] == '\\') {
        out[i] = '/';
      }
    }
    return out;
  };
  return std::rename(host(source).c_str(), host(target).c_str()) == 0;
}

}  // namespace plat
