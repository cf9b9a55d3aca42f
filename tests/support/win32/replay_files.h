// Replay files are written read-only: tests clear the attribute before they remove them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/file_util.h"

// Removes every replay file ("*.rpl4*") of `folder`, read-only or not.
inline void RemoveReplayFiles(const std::string& folder) {
  std::vector<std::string> files;
  ListFiles(files, folder.c_str(), "rpl4*");
  for (const std::string& f : files) {
    SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(f.c_str());
  }
}
