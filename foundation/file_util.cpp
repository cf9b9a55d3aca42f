// Path and file helpers over the platform's file functions, aware of double-byte names.
#include "foundation/file_util.h"

#include <cstdio>
#include <cstring>

#include "foundation/message_box.h"
#include "foundation/platform.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Length of the character at s[i]: 2 for a whole double-byte pair, else 1.
size_t CharLen(const std::string& s, size_t i) {
  return (i + 1 < s.size() && IsDbcsPair(&s[i])) ? 2 : 1;
}

// Position of the last real separator among the characters starting before `limit`, or
// npos.
size_t LastSeparator(const std::string& s, size_t limit) {
  size_t found = std::string::npos;
  for (size_t i = 0; i < s.size() && i < limit; i += CharLen(s, i)) {
    if (IsSeparator(s[i])) found = i;
  }
  return found;
}

bool EndsWithSeparator(const std::string& s) {
  return !s.empty() && LastSeparator(s, s.size()) == s.size() - 1;
}

// Removes one final separator, unless it is all that is left of a root ("\" or "C:\").
void TrimFinalSeparator(std::string& s) {
  if (!EndsWithSeparator(s)) return;
  if (s.size() == 1 || (s.size() == 3 && s[1] == ':')) return;
  s.pop_back();
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal without regard to the case of single-byte letters; double-byte pairs must match
// exactly (their trail bytes may look like letters).
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    size_t len = CharLen(a, i);
    if (len == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
    i += len;
  }
  return true;
}

// A path taken apart: its root ("", "\", "C:" or "\\server\share") and its components.
struct PathParts {
  std::string root;
  std::vector<std::string> parts;
  bool trailing = false;  // the path ended in a separator
};

PathParts Split(const std::string& path) {
  PathParts out;
  size_t i = 0;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // "\\server\share": both names belong to the root.
    i = 2;
    out.root = "\\\\";
    for (int names = 0; names < 2 && i < path.size(); ++names) {
      size_t start = i;
      while (i < path.size() && !IsSeparator(path[i])) i += CharLen(path, i);
      if (names == 1) out.root += '\\';
      out.root.append(path, start, i - start);
      if (i < path.size()) ++i;
    }
  } else if (path.size() >= 2 && path[1] == ':' && !IsDbcsLeadByte(path[0])) {
    out.root = path.substr(0, 2);
    i = 2;
    if (i < path.size() && IsSeparator(path[i])) ++i;
  } else if (!path.empty() && IsSeparator(path[0])) {
    out.root = "\\";
    i = 1;
  }
  std::string part;
  for (; i < path.size();) {
    size_t len = CharLen(path, i);
    if (len == 1 && IsSeparator(path[i])) {
      if (!part.empty()) out.parts.push_back(part);
      part.clear();
    } else {
      part.append(path, i, len);
    }
    i += len;
  }
  if (!part.empty()) out.parts.push_back(part);
  out.trailing = EndsWithSeparator(path) && !out.parts.empty();
  return out;
}

std::string Join(const PathParts& p) {
  std::string out = p.root;
  if (out != "\\") out += '\\';
  for (size_t i = 0; i < p.parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += p.parts[i];
  }
  if (p.trailing && !p.parts.empty()) out += '\\';
  return out;
}

bool CurrentFolder(std::string& out) { return plat::GetCurrentFolder(out) && !out.empty(); }

// Copies `s` into a kMaxPath buffer when it fits.
int StoreIfFits(char* buf, const std::string& s) {
  if (s.size() >= static_cast<size_t>(kMaxPath)) return 0;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return 1;
}

// Position of the last "." (never a trail byte, so a plain search is exact).
size_t LastDot(const std::string& s) { return s.rfind('.'); }

// Windows-style wildcard match ("*" and "?"), letters without case.
bool WildcardMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    for (const char* n = name;; ++n) {
      if (WildcardMatch(pattern + 1, n)) return true;
      if (*n == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  if (*pattern != '?' && AsciiLower(*pattern) != AsciiLower(*name)) return false;
  return WildcardMatch(pattern + 1, name + 1);
}

// Whether `name` is the temporary file of a replacing write ("<target>.tmp",
// ReplacingTempPath) to a file that `pattern` matches: a save cut short leaves it behind, and
// it is no file of that kind ("Stage.stg4_987.tmp" beside "Stage.stg4_987").
bool IsSaveTempOf(const std::string& pattern, const std::string& name) {
  static const char kTemp[] = ".tmp";
  const size_t n = sizeof kTemp - 1;
  if (name.size() <= n || !SameNoCase(name.substr(name.size() - n), kTemp)) return false;
  return WildcardMatch(pattern.c_str(), name.substr(0, name.size() - n).c_str());
}

// Whether `name` is a save's leftover that could not become its file, kept aside by
// SettleSaveLeftovers as "<target>.unreadable" or "<target>.unreadableN" for a target that
// `pattern` matches: it holds no file of that kind, though a pattern ending in "*" reaches it.
bool IsKeptAsideOf(const std::string& pattern, const std::string& name) {
  const std::string suffix = kKeptAsideSuffix;
  for (size_t at = name.size(); at-- > 0;) {
    if (name[at] != '.') continue;
    if (!SameNoCase(name.substr(at, suffix.size()), suffix)) return false;
    for (size_t i = at + suffix.size(); i < name.size(); ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return WildcardMatch(pattern.c_str(), name.substr(0, at).c_str());
  }
  return false;
}

void NoteDeleteFailure(const std::string& path) {
  if (plat::PathExists(path.c_str()) && !DeleteFolder(path.c_str())) DebugErrorBox("削除失敗！");
}

}  // namespace

bool IsDbcsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool IsDbcsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

bool IsDbcsPair(const char* p) {
  return p && IsDbcsLeadByte(static_cast<unsigned char>(p[0])) &&
         IsDbcsTrailByte(static_cast<unsigned char>(p[1]));
}

int CountChars(const char* text) {
  if (!text) return 0;
  int count = 0;
  for (const char* p = text; *p;) {
    if (IsDbcsPair(p)) {
      p += 2;
      ++count;
    } else {
      if (*p != '\n') ++count;
      ++p;
    }
  }
  return count;
}

void CutToBytes(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + CharLen(text, end);
    if (next > maxBytes) break;
    end = next;
  }
  text.resize(end);
}

void AddFinalSeparator(std::string& path) {
  if (!EndsWithSeparator(path)) path += '\\';
}

bool IsAbsolutePath(const char* path) {
  if (!path || !path[0]) return false;
  if (IsSeparator(path[0])) return true;
  return path[1] == ':' && !IsDbcsLeadByte(static_cast<unsigned char>(path[0]));
}

int MakeRelativePathStr(std::string& path, int strip) {
  if (!IsAbsolutePath(path.c_str())) return 1;
  std::string current;
  if (!CurrentFolder(current)) return 0;
  PathParts from = Split(current);
  PathParts to = Split(path);
  if (!SameNoCase(from.root, to.root)) return 0;
  size_t common = 0;
  while (common < from.parts.size() && common < to.parts.size() &&
         SameNoCase(from.parts[common], to.parts[common])) {
    ++common;
  }
  std::string out;
  if (common == from.parts.size()) {
    out = ".";
  } else {
    for (size_t i = common; i < from.parts.size(); ++i) out += (i == common) ? ".." : "\\..";
  }
  for (size_t i = common; i < to.parts.size(); ++i) out += "\\" + to.parts[i];
  if (to.trailing && common < to.parts.size()) out += '\\';
  if (strip && out.size() >= 2 && out[0] == '.' && out[1] == '\\') out.erase(0, 2);
  path = out;
  return 1;
}

int MakeRelativePath(char* path, int strip) {
  std::string s = path;
  if (!MakeRelativePathStr(s, strip)) return 0;
  return StoreIfFits(path, s);
}

std::string ReplacingTempPath(const std::string& target) {
  std::string temp = target + ".tmp";
  if (temp.size() < static_cast<size_t>(kMaxPath)) return temp;
  std::string folder = target;
  const size_t slash = LastSeparator(folder, folder.size());
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  return folder + "~ml_save.tmp";
}

bool FinishReplacingWrite(std::FILE* fp, const std::string& temp, const std::string& target,
                          bool ok) {
  if (!fp) return false;
  // On the disk before it replaces the old file: a replace that reaches the disk first would
  // leave a target without its content after a power cut.
  if (ok) ok = plat::FlushFileToDisk(fp);
  if (std::fclose(fp) != 0) ok = false;
  if (ok) ok = plat::ReplaceFileAtomic(temp.c_str(), target.c_str());
  if (!ok) std::remove(temp.c_str());
  return ok;
}

int SettleSaveLeftovers(const char* folder, const char* pattern, WholeFileCheck readsWhole,
                        std::vector<std::string>* keptAside) {
  std::string dir = folder;
  AddFinalSeparator(dir);
  std::vector<plat::FolderEntry> entries;
  if (!plat::ListFolder(dir.c_str(), entries)) return 0;
  static const char kTemp[] = ".tmp";
  int handled = 0;
  for (const plat::FolderEntry& e : entries) {
    if (e.folder || !IsSaveTempOf(pattern, e.name)) continue;
    const std::string temp = dir + e.name;
    const std::string target = temp.substr(0, temp.size() - (sizeof kTemp - 1));
    // A replace never leaves a target half-written: beside one, the leftover is an
    // interrupted newer write and goes; without one, it holds the only save there was when
    // it reads whole.
    bool done = false;
    if (plat::PathExists(target.c_str())) {
      done = plat::RemoveFile(temp.c_str());
    } else if (!readsWhole || readsWhole(temp.c_str())) {
      done = plat::MoveFileOver(temp.c_str(), target.c_str());
    } else {
      std::string aside = target + kKeptAsideSuffix;
      for (int n = 2; plat::PathExists(aside.c_str()); ++n)
        aside = target + kKeptAsideSuffix + std::to_string(n);
      done = plat::MoveFileOver(temp.c_str(), aside.c_str());
      if (done && keptAside) keptAside->push_back(aside);
    }
    if (done) ++handled;
  }
  return handled;
}

int MakeAbsolutePath(char* path) {
  if (IsAbsolutePath(path)) return 1;
  std::string current;
  if (!CurrentFolder(current)) return 0;
  PathParts full = Split(current);
  PathParts rel = Split(path);
  for (const std::string& part : rel.parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!full.parts.empty()) full.parts.pop_back();
      continue;
    }
    full.parts.push_back(part);
  }
  full.trailing = EndsWithSeparator(path);
  return StoreIfFits(path, Join(full));
}

void StripPathStr(std::string& path) {
  if (path.size() < 2) return;
  size_t sep = LastSeparator(path, path.size() - 1);
  if (sep == std::string::npos) return;
  path.erase(0, sep + 1);
}

void StripPath(char* path) {
  std::string s = path;
  StripPathStr(s);
  std::memcpy(path, s.c_str(), s.size() + 1);
}

void RemoveFileName(char* path) {
  std::string s = path;
  size_t sep = LastSeparator(s, s.size());
  path[sep == std::string::npos ? 0 : sep + 1] = '\0';
}

int ChangeExtension(char* out, const char* path, const char* extension) {
  std::string s = path;
  if (!StoreIfFits(out, s)) out[0] = '\0';
  size_t dot = LastDot(s);
  if (dot == std::string::npos) return 0;
  s.erase(extension ? dot + 1 : dot);
  if (extension) s += extension;
  if (s.size() >= static_cast<size_t>(kMaxPath)) return 0;
  return StoreIfFits(out, s);
}

int RemoveExtensionStr(std::string& path) {
  size_t dot = LastDot(path);
  if (dot == std::string::npos) return 0;
  path.erase(dot);
  return 1;
}

int GetExtension(char* out, const char* path) {
  std::string s = path;
  size_t dot = LastDot(s);
  if (dot == std::string::npos) return 0;
  return StoreIfFits(out, s.substr(dot + 1));
}

bool HasExtension(const char* path, const char* extension) {
  char ext[kMaxPath];
  return GetExtension(ext, path) && std::strcmp(ext, extension) == 0;
}

int ListFiles(std::vector<std::string>& list, const char* folder, const char* extension) {
  std::string dir = folder;
  AddFinalSeparator(dir);
  std::vector<plat::FolderEntry> entries;
  if (!plat::ListFolder(dir.c_str(), entries)) return 0;
  std::string pattern = std::string("*.") + extension;
  bool any = false;
  for (const plat::FolderEntry& e : entries) {
    if (e.folder || !WildcardMatch(pattern.c_str(), e.name.c_str())) continue;
    if (IsSaveTempOf(pattern, e.name) || IsKeptAsideOf(pattern, e.name)) continue;
    list.push_back(dir + e.name);
    any = true;
  }
  return any ? 1 : 0;
}

int FindNumberedFileStr(std::string& out, const char* path, const char* extension) {
  char base[kMaxPath];
  if (!ChangeExtension(base, path, extension)) return 0;
  if (std::strlen(base) + 4 >= static_cast<size_t>(kMaxPath)) return 0;
  for (int n = 999; n >= 0; --n) {
    char name[kMaxPath + 8];
    std::snprintf(name, sizeof name, "%s_%d%d%d", base, n / 100, n / 10 % 10, n % 10);
    if (plat::PathExists(name)) {
      out = name;
      return 1;
    }
  }
  return 0;
}

int FindNumberedFile(char* out, const char* path, const char* extension) {
  std::string found;
  if (!FindNumberedFileStr(found, path, extension)) return 0;
  return StoreIfFits(out, found);
}

int DeleteFolder(const char* path) {
  std::string dir = path;
  AddFinalSeparator(dir);
  std::vector<plat::FolderEntry> entries;
  if (!plat::ListFolder(dir.c_str(), entries)) return 0;
  for (const plat::FolderEntry& e : entries) {
    std::string child = dir + e.name;
    bool ok;
    if (e.folder && !e.link) {
      ok = DeleteFolder(child.c_str()) != 0;
    } else if (e.folder) {
      ok = plat::RemoveEmptyFolder(child.c_str());  // a link: the link goes, not its target
    } else {
      ok = plat::RemoveFile(child.c_str());
    }
    if (!ok) return 0;
  }
  return plat::RemoveEmptyFolder(dir.c_str()) ? 1 : 0;
}

int CopyFolder(void* owner, const char* destination, const char* source) {
  char src[kMaxPath], dst[kMaxPath];
  if (!StoreIfFits(src, source) || !StoreIfFits(dst, destination)) return 0;
  if (!MakeAbsolutePath(src) || !MakeAbsolutePath(dst)) return 0;
  std::string from = src, to = dst;
  TrimFinalSeparator(from);
  TrimFinalSeparator(to);
  const std::string fresh = to + ".new", old = to + ".old";
  if (fresh.size() >= static_cast<size_t>(kMaxPath)) return 0;

  // Copy next to the destination; the old destination stays until the copy is complete.
  // A working folder left by an interrupted copy goes first: copying into it would mix.
  NoteDeleteFailure(fresh);
  if (plat::PathExists(fresh.c_str())) return 0;
  if (!plat::ShellCopyFolder(owner, from.c_str(), fresh.c_str())) {
    NoteDeleteFailure(fresh);
    return 0;
  }
  bool hadOld = plat::PathExists(to.c_str());
  if (hadOld) {
    NoteDeleteFailure(old);
    if (!plat::MoveFolder(to.c_str(), old.c_str())) {
      NoteDeleteFailure(fresh);
      return 0;
    }
  }
  if (!plat::MoveFolder(fresh.c_str(), to.c_str())) {
    if (hadOld) plat::MoveFolder(old.c_str(), to.c_str());
    NoteDeleteFailure(fresh);
    return 0;
  }
  if (hadOld) NoteDeleteFailure(old);
  return 1;
}

void AppendSelectedFiles(const char* buffer, int size, std::vector<std::string>& list) {
  if (!buffer || size <= 0) return;
  const char* end = buffer + size;
  auto next = [end](const char* p) {  // the string at p, cut at the buffer's end
    const char* q = p;
    while (q < end && *q) ++q;
    return std::string(p, q);
  };
  std::string first = next(buffer);
  if (first.empty()) return;
  const char* p = buffer + first.size() + 1;
  if (p >= end || *p == '\0') {
    list.push_back(first);
    return;
  }
  std::string folder = first;
  if (!EndsWithSeparator(folder)) folder += '\\';
  while (p < end && *p) {
    std::string name = next(p);
    list.push_back(folder + name);
    p += name.size() + 1;
  }
}
