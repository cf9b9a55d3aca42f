// List files: a version word, an entry count and one record body per entry.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

// Reports a project file that could not be read, in the report log and an error box; the
// text says whether the file was refused as newer than the program (g_bNewerFile).
void ReportLoadFailure(const char* path);

// 1 when the file opens for reading and its version word is below `version`; 0 when it
// cannot be opened, is newer than the program or is not older. Leaves g_nReadVersion and
// g_bNewerFile as opening it left them.
int IsDataFileOlder(const char* path, int version);

// Smallest record body: its field count and its string count.
constexpr uint64_t kMinRecordBytes = 8;

// Reads a list section into `list`. A count of 0 leaves the list as it was; otherwise the
// list is cut or padded with default entries to the count, and every entry loads over what
// it held. False when the stream is damaged (a negative count, a count larger than the bytes
// left could hold, or an entry that cannot be read); the entries read so far then stay.
template <class T, eFatalStop S>
[[nodiscard]] bool LoadListInPlace(cVector<T, S>& list, cDataFile* fp) {
  int32_t n = 0;
  if (!fp->ReadCount(&n)) return false;
  if (n == 0) return true;
  if (!fp->CanHold(static_cast<uint64_t>(n), kMinRecordBytes) ||
      !MemoryCanHold(static_cast<uint64_t>(n), sizeof(T))) {
    fp->Fail();
    return false;
  }
  if (list.size() > static_cast<size_t>(n)) list.resize(n);
  // Entries are added one at a time, so a damaged count allocates nothing beyond what the
  // file really holds.
  for (int i = 0; i < n; ++i) {
    if (static_cast<size_t>(i) == list.size()) list.emplace_back();
    if (!list.At(i).Load(fp)) return false;
  }
  return true;
}

// Reads one list file into `list`; 1 on success, 0 when the file is missing, newer than the
// program or damaged. On 0 the list is as it was: a damaged file is read into a copy.
template <class T, eFatalStop S>
[[nodiscard]] int LoadListFile(cVector<T, S>& list, const char* path) {
  cDataFile* fp = OpenReadFile(path);
  if (!fp) return 0;
  cVector<T, S> loaded(list);
  if (!ReadThenClose(fp, [&] { return LoadListInPlace(loaded, fp); })) return 0;
  if (g_bStripCR) {
    for (T& entry : loaded) entry.RemoveCR();
  }
  list.swap(loaded);
  return 1;
}

// Writes one list file; 1 on success, 0 when nothing could be written (after a fatal stop,
// or when the file cannot be written whole; the old file then stays as it was).
template <class T, eFatalStop S>
[[nodiscard]] int SaveListFile(cVector<T, S>& list, const char* path) {
  cDataFile* fp = OpenWriteFile(path);
  if (!fp) return 0;
  // A list that could not be written whole must not replace the old file.
  if (!cSerialRecord::SaveList(list, fp)) fp->Fail();
  return CloseFile(fp);
}
