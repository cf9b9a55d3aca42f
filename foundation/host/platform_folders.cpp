// Host stand-in for the platform layer's folder functions, over POSIX.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/file_util.h"
#include "foundation/host/host_path.h"
#include "foundation/platform.h"

namespace plat {

// Probes, lists, creates, removes, moves and copies folders through POSIX calls. Paths arrive with
// backslash separators and pass through HostPath before they reach the system, while
// GetCurrentFolder turns the system's separators back. Failures come back as a plain false,
// without the reason.
bool GetCurrentFolder(std::string& out) {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return false;
  out = buf;
  for (char& c : out) {
    // The slash (0x2F) lies below the trail bytes of code page 932, which start at 0x40, so this
    // bytewise scan cannot hit half a character.
    if (c == '/') c = '\\';
  }
  return true;
}

bool PathExists(const char* path) {
  struct stat st;
  return stat(HostPath(path).c_str(), &st) == 0;
}

bool ListFolder(const char* folder, std::vector<FolderEntry>& out) {
  std::string dir = HostPath(folder);
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  if (dir.empty() || dir.back() != '/') dir += '/';
  while (dirent* ent = readdir(d)) {
    if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
    struct stat st;
    // An entry that cannot be examined, such as one deleted since readdir, is left out without
    // failing the listing.
    if (lstat((dir + ent->d_name).c_str(), &st) != 0) continue;
    FolderEntry e;
    e.name = ent->d_name;
    e.link = S_ISLNK(st.st_mode);
    struct stat target;
    // A link to a folder gets both flags, a dangling link only `link`.
    e.folder = S_ISDIR(st.st_mode) ||
               (e.link && stat((dir + ent->d_name).c_str(), &target) == 0 && S_ISDIR(target.st_mode));
    out.push_back(e);
  }
  closedir(d);
  return true;
}

bool RemoveFile(const char* path) { return unlink(HostPath(path).c_str()) == 0; }

bool RemoveEmptyFolder(const char* path) {
  // With a final slash, lstat would follow a link to its folder, and the link test below would
  // miss it.
  std::string p = HostPath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat st;
  if (lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return unlink(p.c_str()) == 0;
  return rmdir(p.c_str()) == 0;
}

bool MakeFolder(const char* path) { return mkdir(HostPath(path).c_str(), 0777) == 0; }

bool MoveFolder(const char* from, const char* to) {
  std::string target = HostPath(to);
  struct stat st;
  // POSIX rename would replace an existing empty folder, so an existing target is refused first.
  if (stat(target.c_str(), &st) == 0) return false;
  return rename(HostPath(from).c_str(), target.c_str()) == 0;
}

bool ShellCopyFolder(void*, const char* source, const char* dest) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path from = HostPath(source), to = HostPath(dest);
  if (!fs::is_directory(from, ec)) return false;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace plat
