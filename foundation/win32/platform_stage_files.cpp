// Win32 file move of the stage file recovery and the copy of the stage save's backup.
#include <windows.h>

#include "foundation/platform.h"

namespace plat {

bool MoveFileOver(const char* source, const char* target) {
  return MoveFileExA(source, target,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0;
}

bool CopyFileOver(const char* source, const char* target) {
  if (!CopyFileA(source, target, FALSE)) return false;
  HANDLE file = CreateFileA(target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != 0;
  CloseHandle(file);
  return flushed;
}

}  // namespace plat
