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

// Takes, read-only, every name a save of the replay whose default name is `plain` can give
// its file ("...\name.ext", made while no such file existed): the plain name and the
// numbered names " (2)" to " (999)". The number of files made.
inline int TakeEveryReplayName(const std::string& plain) {
  const size_t dot = plain.find_last_of('.');
  if (dot == std::string::npos) return 0;
  int made = 0;
  for (int n = 1; n <= 999; ++n) {
    std::string name = plain.substr(0, dot);
    if (n > 1) name += " (" + std::to_string(n) + ")";
    name += plain.substr(dot);
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_READONLY, nullptr);
    if (h == INVALID_HANDLE_VALUE) continue;
    CloseHandle(h);
    ++made;
  }
  return made;
}
