// Helpers of the record tests: bytes of saved bodies and files, and writers set back to an
// older data version.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "tests/support/byte_file.h"

// While alive, the programs' writers produce files of an older (or newer) version, as that
// version of the program did: files carry that version word and the bodies its layout. The
// current version comes back at the end of the scope.
class cDataVersionScope {
 public:
  explicit cDataVersionScope(int version) { SetSerialOptions(version, 0); }
  ~cDataVersionScope() { SetSerialOptions(kProgramVersion, 0); }
  cDataVersionScope(const cDataVersionScope&) = delete;
  cDataVersionScope& operator=(const cDataVersionScope&) = delete;
};

// Saves `record` alone into a data file at `path` through its own Save; true on success.
template <class R>
bool SaveRecordFile(R& record, const char* path) {
  cDataFile* fp = OpenWriteFile(path);
  if (!fp) return false;
  bool ok = record.Save(fp);
  return CloseFile(fp) == 1 && ok;
}

// Loads `record` from a data file written by SaveRecordFile; true on success.
template <class R>
bool LoadRecordFile(R& record, const char* path) {
  cDataFile* fp = OpenReadFile(path);
  if (!fp) return false;
  bool ok = record.Load(fp);
  return CloseFile(fp) == 1 && ok;
}

// The body `record` saves in the current layout (the file without its version word).
template <class R>
Bytes SavedBody(R& record, const char* path = "body.tmp") {
  if (!SaveRecordFile(record, path)) return {};
  Bytes bytes = ReadFileBytes(path);
  std::remove(path);
  return bytes.size() >= 4 ? Bytes(bytes.begin() + 4, bytes.end()) : Bytes();
}

// Writes `record` at data version `version` and reads it back into `out` at the current one.
template <class R>
bool WriteOldReadNew(R& record, int version, R& out, const char* path = "older.tmp") {
  {
    cDataVersionScope older(version);
    if (!SaveRecordFile(record, path)) return false;
  }
  bool ok = LoadRecordFile(out, path);
  std::remove(path);
  return ok;
}

inline unsigned U32At(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (unsigned(b[at + 3]) << 24);
}
