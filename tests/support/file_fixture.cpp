// Small files and folders made by tests in their scratch folder.
#include "support/file_fixture.h"

#include <cstdio>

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
  if (plat::PathExists(path.c_str())) DeleteFolder(path.c_str());
  plat::MakeFolder(path.c_str());
}
