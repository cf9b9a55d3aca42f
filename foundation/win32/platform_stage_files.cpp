// Win32 file move of the stage file recovery.
#include <windows.h>

#include "foundation/platform.h"

namespace plat {

bool MoveFileOver(const char* source, const char* target) {
  return MoveFileExA(source, target,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace plat
