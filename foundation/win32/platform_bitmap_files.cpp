// Win32 implementation of opening a bitmap file for reading.
#include <cstdio>

#include "foundation/platform.h"

namespace plat {

// The C run time's narrow functions take code page 932 paths as they are.
std::FILE* OpenFileForRead(const char* path) { return std::fopen(path, "rb"); }

}  // namespace plat
