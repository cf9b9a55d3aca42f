// Host stand-in for the main-window and file-replacing functions of the platform layer. It
// keeps a record of the steps that reach the disk, so that tests can check their order.
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/host/host_file_steps.h"
#include "foundation/platform.h"

namespace {

std::mutex g_stepsLock;
std::vector<std::string> g_steps;

// The last part of a path.
std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Note(const std::string& step) {
  std::lock_guard<std::mutex> hold(g_stepsLock);
  g_steps.push_back(step);
}

}  // namespace

std::vector<std::string> TakeHostFileSteps() {
  std::lock_guard<std::mutex> hold(g_stepsLock);
  std::vector<std::string> out;
  out.swap(g_steps);
  return out;
}

namespace plat {

// The native build has no windows: the fatal stop only sets its flag there.
void PostCloseWindow(void*) {}
void DestroyWindowNow(void*) {}
bool IsWindowOfThisThread(void*) { return false; }

// rename() replaces an existing target in one step on POSIX systems.
bool ReplaceFileAtomic(const char* source, const char* target) {
  const bool ok = std::rename(source, target) == 0;
  if (ok) Note("replace " + NameOf(source) + " " + NameOf(target));
  return ok;
}

bool FlushFileToDisk(std::FILE* fp) {
  if (!fp || std::fflush(fp) != 0) return false;
  const int fd = fileno(fp);
  if (fd < 0 || fsync(fd) != 0) return false;
  char link[4096] = {};
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(proc.c_str(), link, sizeof link - 1);
  Note("flush " + NameOf(n > 0 ? std::string(link, static_cast<size_t>(n)) : proc));
  return true;
}

}  // namespace plat
