// Small files and folders made by tests in their scratch folder.
#include "support/file_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "foundation/file_util.h"
#include "foundation/host/host_path.h"
#include "foundation/platform.h"

bool WriteTestFile(const std::string& path, const std::string& content) {
  std::FILE* f = std::fopen(plat::HostPath(path.c_str()).c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  return std::fclose(f) == 0 && ok;
}

std::string ReadTestFile(const std::string& path) {
  std::FILE* f = std::fopen(plat::HostPath(path.c_str()).c_str(), "rb");
  if (!f) return "<missing>";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

void ResetTestFolder(const std::string& path) {
  if (plat::PathExists(path.c_str())) {
    // The game marks its replays read-only, and Windows deletes no read-only file: make
    // every file writable first, or an earlier run's files (its save slots) stay behind.
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(plat::HostPath(path.c_str()), ec), end;
         !ec && it != end; it.increment(ec)) {
      std::error_code ignored;
      fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    if (!DeleteFolder(path.c_str())) ADD_FAILURE() << "the test folder " << path << " stays";
  }
  plat::MakeFolder(path.c_str());
}
