// cSerialRecord, the base of every saved record, and the data files it reads and writes.
//
// A data file is a 4-byte little-endian version word followed by whatever its owner writes:
// record bodies and list sections. A record body is
//   uint32 N, then the N registered fields' memory images in registration order,
//   uint32 M, then per string uint32 L = length + 1 and, unless L is 1, the text and a 0 byte.
// A list section is int32 count, then count record bodies (each element's own Save).
//
// A class says which members are stored, per file version, in RegisterFields: ResetRegistry,
// then one registration call per stored member in file order, members added later under a
// version test. Its constructor calls RegisterFields(987) and then sets the defaults. Load
// reads through the registry of the file's version and re-registers for g_nDataVersion, which
// is how older files are upgraded; Save always writes the current layout.
//
// The version settings are process-wide and unguarded: one data file is read or written at a
// time, by whichever thread. Records carry no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "foundation/fatal.h"

// The version written into every file and the one every registry returns to (987).
extern int g_nDataVersion;
// The version word of the data file being read; Load overrides test it for their fix-ups.
extern int g_nReadVersion;
// 1 when the last version check refused a file newer than the program; cleared by every
// accepted file. Callers choose their failure message by it.
extern int g_bNewerFile;
// When 1, every load removes carriage returns from the record's strings (the game player).
extern int g_bStripCR;

// Once at start-up, before any data file is read: editor (987, 0), game player (987, 1).
// Also clears g_bNewerFile.
void SetSerialOptions(int version, int stripCR);

// An open data file. Reading is bounded by the bytes the file holds: any read that would
// pass its end, and any count that the rest of the file cannot hold, puts the file in the
// failed state, which stays; a failed load is then reported by LoadFile as 0. Writing goes to
// a temporary file beside the target, which CloseFile puts in the target's place only when
// every write succeeded.
class cDataFile {
 public:
  ~cDataFile();
  cDataFile(const cDataFile&) = delete;
  cDataFile& operator=(const cDataFile&) = delete;

  [[nodiscard]] bool Read(void* data, size_t bytes) {
    // The common case, a field inside the buffer, stays inline.
    if (bytes <= bufferEnd_ - bufferPos_ && bytes <= bytesLeft_ && !failed_) {
      std::memcpy(data, buffer_.data() + bufferPos_, bytes);
      bufferPos_ += bytes;
      bytesLeft_ -= bytes;
      return true;
    }
    return ReadThroughBuffer(data, bytes);
  }
  [[nodiscard]] bool ReadInt32(int32_t* value);
  [[nodiscard]] bool ReadUInt32(uint32_t* value);
  // Reads an int32 count of what follows. No program writes a negative count: one is damage,
  // and it fails the file as a count past its end does.
  [[nodiscard]] bool ReadCount(int32_t* count);
  [[nodiscard]] bool Write(const void* data, size_t bytes);
  [[nodiscard]] bool WriteInt32(int32_t value);
  [[nodiscard]] bool WriteUInt32(uint32_t value);

  // Bytes not yet read (reading files only).
  uint64_t BytesLeft() const { return bytesLeft_; }
  // True when `count` items of at least `minBytes` bytes each fit in the bytes left.
  bool CanHold(uint64_t count, uint64_t minBytes) const;
  // Marks the file failed: a load from it fails, a write to it is thrown away at CloseFile.
  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }

 private:
  friend cDataFile* OpenReadFile(const char* path);
  friend cDataFile* OpenWriteFile(const char* path);
  friend int CloseFile(cDataFile* file);
  cDataFile() = default;

  // Read beyond the common case: checks, refills and failures.
  bool ReadThroughBuffer(void* data, size_t bytes);
  // Reading: fills the buffer from the file; false at its end or on an error.
  bool Refill();

  FILE* fp_ = nullptr;
  // Reading goes through a buffer of its own: records are read a field at a time.
  std::string buffer_;
  size_t bufferPos_ = 0;
  size_t bufferEnd_ = 0;
  bool writing_ = false;
  bool failed_ = false;
  uint64_t bytesLeft_ = 0;
  std::string tempPath_;    // writing: the file being written
  std::string targetPath_;  // writing: the file it replaces at CloseFile
};

// Opens a data file for reading, positioned after its version word, which is stored in
// g_nReadVersion. A null or empty path opens "err". Null when the file cannot be opened or is
// shorter than its version word (g_bNewerFile keeps its value), or when its version is newer
// than g_nDataVersion (g_bNewerFile is set); an accepted file clears g_bNewerFile. The caller
// owns the result and gives it to CloseFile.
cDataFile* OpenReadFile(const char* path);

// Opens a data file for writing and writes g_nDataVersion as its version word. Null while the
// fatal flag is set or when the file cannot be created. The target itself is untouched until
// CloseFile.
cDataFile* OpenWriteFile(const char* path);

// Closes and frees the file. Writing: when every write succeeded and no fatal stop came
// meanwhile, the written file is flushed to the disk and then replaces the target, and the
// result is 1; when any of this fails the written file is deleted, the old target stays as it
// was and the result is 0.
// Reading: 1. Null: 0.
[[nodiscard]] int CloseFile(cDataFile* file);

// The bytes of address space the program has left, which bound the lists a load makes; 0
// when the system does not tell, when there is no bound. Tests put in their own source.
using AvailableMemoryFn = uint64_t (*)();
void SetAvailableMemorySource(AvailableMemoryFn fn);  // null: the system's figure again
// True when `count` elements of `elementBytes` bytes each fit in the memory left.
bool MemoryCanHold(uint64_t count, uint64_t elementBytes);

// Runs `read` (true when it read what it wanted) over the open file `fp`, then closes it;
// true when the read succeeded and the file did not fail. An allocation failure inside
// makes the out-of-memory stop and gives false, so a huge file cannot end the program.
template <class F>
[[nodiscard]] bool ReadThenClose(cDataFile* fp, F read);

struct cSerialLayoutNode;

class cSerialRecord {
 public:
  cSerialRecord();
  // The copy's registries describe the copy's own members, as the source's describe its.
  cSerialRecord(const cSerialRecord& src);
  // The base part of every record's assignment: takes src's registries rebased onto this
  // record (after VersionHook on src); derived assignments then copy their members.
  cSerialRecord& operator=(const cSerialRecord& src);
  virtual ~cSerialRecord();

  // Empty in every class; called with the program version by assignment (on the source)
  // and by IsSameRecord (on both records).
  virtual void VersionHook(int version);
  // Registers the stored members of a file of `version`; the base registers nothing.
  virtual void RegisterFields(int version);
  // Reads one record body. Overrides call the base Load, then LoadList per list member,
  // then adjust members for older files by g_nReadVersion. False on a short or impossible
  // read, or on a negative field count or a field or string count beyond what the record
  // registers for the file's version (the file is then failed; nothing is read into a
  // member it does not name); the registries are back at g_nDataVersion either way.
  [[nodiscard]] virtual bool Load(cDataFile* fp);
  // Writes one record body in the current layout. Overrides call the base Save, then
  // SaveList per list member. False once a write failed.
  [[nodiscard]] virtual bool Save(cDataFile* fp);

  // The string section of a body, through the registry as it stands.
  [[nodiscard]] bool LoadStrings(cDataFile* fp);
  [[nodiscard]] bool SaveStrings(cDataFile* fp);

  // Every registered field to zero bytes, every registered string to "".
  void Clear();
  // Removes every carriage return (0x0D) from the registered strings.
  void RemoveCR();

  // 1 when the file was opened and one record body read from it whole; else 0.
  [[nodiscard]] int LoadFile(const char* path);
  // 0 while the fatal flag is set or when any step fails (the old file then stays as it
  // was); 1 when the file now holds the record.
  [[nodiscard]] int SaveFile(const char* path);
  // Loads the newest numbered copy of path with the extension; 1 when one was found and
  // loaded.
  [[nodiscard]] int LoadNumberedFile(const char* path, const char* ext);

  // A list member: int32 count, then each element's body (their own Load). Reads the
  // elements one by one, so nothing is allocated for elements the file does not hold; a
  // negative count, or one the rest of the file or the memory left cannot hold, fails the
  // load.
  template <class V>
  [[nodiscard]] static bool LoadList(V& v, cDataFile* fp);
  template <class V>
  [[nodiscard]] static bool SaveList(V& v, cDataFile* fp);

  // The number of registered fields and strings (for checks of a class's layout).
  int FieldCount() const;
  int StringCount() const;

 protected:
  // Empties both registries. Register only members of the record itself (arrays and
  // embedded structures included) and, for members an old layout drops, a shared static
  // scratch value; a member reached through a pointer would not follow copies of the record.
  void ResetRegistry();
  // Each appends one field of `count` elements of 1, 2, 4 or 8 bytes (8 = a double).
  template <class T>
  void RegisterChar(T* p, int count) {
    static_assert(sizeof(T) == 1 && std::is_trivially_copyable<T>::value, "1-byte member");
    AddField(p, count, 1);
  }
  template <class T>
  void RegisterShort(T* p, int count) {
    static_assert(sizeof(T) == 2 && std::is_trivially_copyable<T>::value, "2-byte member");
    AddField(p, count, 2);
  }
  template <class T>
  void RegisterInt(T* p, int count) {
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable<T>::value, "4-byte member");
    AddField(p, count, 4);
  }
  void RegisterDouble(double* p, int count) { AddField(p, count, 8); }
  // Appends one string member; every call passes count 1.
  void RegisterString(std::string* s, int count);

 private:
  friend int IsSameRecord(const cSerialRecord& a, const cSerialRecord& b);

  void AddField(const void* p, int count, int size);
  // RegisterFields(version), remembering which version the registries now describe.
  void Rebuild(int version);
  // Brings the registries back to g_nDataVersion when they describe another version.
  void AtRest() const;
  [[nodiscard]] bool LoadFields(cDataFile* fp);

  // The registries: a shared, immutable description of this record's members (offsets
  // from this record), one per class and layout, so a record costs two words beside its
  // members and copies as fast as they do.
  mutable const cSerialLayoutNode* layout_;
  mutable int layoutVersion_;  // the version the registries were built for; -1 when unknown
};

// 1 when every registered field (1, 2 and 4 bytes as integers, 8 bytes as doubles compared
// as numbers) and every registered string of a equals b's; else 0. The record classes'
// operator== are built on it.
int IsSameRecord(const cSerialRecord& a, const cSerialRecord& b);

// ---- reading whole files -----------------------------------------------------------------

template <class F>
bool ReadThenClose(cDataFile* fp, F read) {
  bool ok = false;
  bool outOfMemory = false;
  try {
    ok = read() && !fp->Failed();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  // A file opened for reading always closes with 1.
  (void)CloseFile(fp);
  // After the close: the box waits for the user, and the file stays closed meanwhile.
  if (outOfMemory) FatalOutOfMemory();
  return ok;
}

// ---- list sections ----------------------------------------------------------------------

template <class V>
bool cSerialRecord::LoadList(V& v, cDataFile* fp) {
  // The smallest body an element can have: its field and string counts.
  constexpr uint64_t kMinBodyBytes = 8;
  int32_t count = 0;
  if (!fp || !fp->ReadCount(&count)) return false;
  // Emptied to nothing: the default elements' own allocations go too, so a minimal body
  // costs little more memory than its bytes.
  V().swap(v);
  if (!fp->CanHold(static_cast<uint64_t>(count), kMinBodyBytes) ||
      !MemoryCanHold(static_cast<uint64_t>(count), sizeof(typename V::value_type))) {
    fp->Fail();
    return false;
  }
  if (count == 0) return true;  // most lists are empty: no prototype to build
  const typename V::value_type prototype{};
  for (int32_t i = 0; i < count; ++i) {
    v.push_back(prototype);
    if (!v.back().Load(fp)) return false;
  }
  return true;
}

template <class V>
bool cSerialRecord::SaveList(V& v, cDataFile* fp) {
  if (!fp || !fp->WriteInt32(static_cast<int32_t>(v.size()))) return false;
  for (auto& element : v) {
    if (!element.Save(fp)) return false;
  }
  return !fp->Failed();
}
