// Program paths ("data\表\a.bmp") as the native build's file functions take them.
#pragma once

#include <string>

#include "foundation/file_util.h"

namespace plat {

// `path` with its real separators as "/"; a double-byte character (whose second byte may be
// 0x5C) stays as it is. A null path is "". Windows' fopen takes "/" too, so test fixtures of
// both builds may open files through it.
inline std::string HostPath(const char* path) {
  std::string out = path ? path : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsDbcsPair(&out[i])) {
      ++i;
    } else if (out[i] == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

}  // namespace plat
