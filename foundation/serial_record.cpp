// Saved records: the shared member registries, record bodies, list sections and data files.
#include "foundation/serial_record.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/containers.h"
#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/platform.h"
#include "foundation/version.h"

int g_nDataVersion = kProgramVersion;
int g_nReadVersion = kProgramVersion;
int g_bNewerFile = 0;
int g_bStripCR = 0;

void SetSerialOptions(int version, int stripCR) {
  g_nDataVersion = version;
  g_bStripCR = stripCR;
  g_bNewerFile = 0;
}

// ---- the registries -------------------------------------------------------------------
//
// Records of one class register the same members in the same order every time, so their
// registries are shared: each registration call steps from one node of a global tree to the
// child for that member (made on first use), and a record keeps only the node it ended on.
// A member is kept as its offset from the record, so the node serves every record of the
// class and a copy of a record simply keeps the node. A registration outside the record (a
// shared scratch variable that an old layout reads and drops) is kept as an address.
// Nodes are never freed; the tree grows by one path per class and layout.

namespace {

// Element sizes of the two registries as error lines report them.
constexpr int kFieldDescriptorSize = 16;
constexpr int kStringDescriptorSize = 8;
// Offsets beyond this are taken as addresses outside the record.
constexpr intptr_t kMaxMemberOffset = intptr_t{1} << 24;

struct MemberKey {
  intptr_t where = 0;      // offset from the record, or the address itself
  int32_t count = 0;       // elements (fields only)
  uint8_t size = 0;        // element size (fields); 0 marks a string
  bool absolute = false;   // `where` is an address

  bool operator==(const MemberKey& o) const {
    return where == o.where && count == o.count && size == o.size && absolute == o.absolute;
  }
};

struct FieldEntry {
  intptr_t where;
  uint32_t bytes;  // count x size
  int32_t count;
  uint8_t size;
  bool absolute;
};

struct StringEntry {
  intptr_t where;
  bool absolute;
};

struct Layout {
  std::vector<FieldEntry> fields;
  std::vector<StringEntry> strings;
};

std::mutex g_layoutLock;

}  // namespace

struct cSerialLayoutNode {
  const cSerialLayoutNode* parent = nullptr;
  MemberKey key;
  mutable std::atomic<cSerialLayoutNode*> children{nullptr};
  cSerialLayoutNode* sibling = nullptr;  // set before the node is published
  mutable std::atomic<const Layout*> layout{nullptr};

  // The child for `k`, made on first use. Lock-free: the stage loader thread and the
  // user-interface thread may register at the same time.
  const cSerialLayoutNode* Child(const MemberKey& k) const {
    cSerialLayoutNode* head = children.load(std::memory_order_acquire);
    for (cSerialLayoutNode* n = head; n; n = n->sibling) {
      if (n->key == k) return n;
    }
    auto* made = new cSerialLayoutNode;
    made->parent = this;
    made->key = k;
    for (;;) {
      made->sibling = head;
      if (children.compare_exchange_weak(head, made, std::memory_order_release,
                                         std::memory_order_acquire)) {
        return made;
      }
      // Another thread added children meanwhile: one of them may be ours.
      for (cSerialLayoutNode* n = head; n && n != made->sibling; n = n->sibling) {
        if (n->key == k) {
          delete made;
          return n;
        }
      }
    }
  }

  // The registries this node stands for, built on first use from the path to the root.
  const Layout& Tables() const {
    const Layout* built = layout.load(std::memory_order_acquire);
    if (built) return *built;
    std::lock_guard<std::mutex> hold(g_layoutLock);
    built = layout.load(std::memory_order_acquire);
    if (built) return *built;
    std::vector<const MemberKey*> keys;
    for (const cSerialLayoutNode* n = this; n->parent; n = n->parent) keys.push_back(&n->key);
    auto* made = new Layout;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
      const MemberKey& k = **it;
      if (k.size == 0) {
        made->strings.push_back({k.where, k.absolute});
      } else {
        uint32_t count = k.count > 0 ? static_cast<uint32_t>(k.count) : 0;
        made->fields.push_back({k.where, count * k.size, k.count, k.size, k.absolute});
      }
    }
    layout.store(made, std::memory_order_release);
    return *made;
  }
};

namespace {

cSerialLayoutNode g_emptyLayout;  // the root: no members

// The checked access of the registries: a position beyond them writes the error line and
// makes the fatal stop; the caller then stands in entry 0 where there is one.
bool CheckPosition(size_t index, size_t size, int elementSize) {
  if (index < size) return true;
  ReportBadPosition('V', static_cast<int>(index), static_cast<int>(size), elementSize,
                    kStopPostClose);
  return false;
}

}  // namespace

// ---- cDataFile ------------------------------------------------------------------------

cDataFile::~cDataFile() {
  if (fp_) std::fclose(fp_);
}

bool cDataFile::CanHold(uint64_t count, uint64_t minBytes) const {
  if (minBytes == 0) return true;
  return count <= bytesLeft_ / minBytes;
}

namespace {
uint64_t SystemAvailableMemory() {
  uint32_t status[8];
  plat::MemoryStatus32(status);
  return status[7];  // the virtual address space left
}
AvailableMemoryFn g_availableMemory = SystemAvailableMemory;
}  // namespace

void SetAvailableMemorySource(AvailableMemoryFn fn) {
  g_availableMemory = fn ? fn : SystemAvailableMemory;
}

bool MemoryCanHold(uint64_t count, uint64_t elementBytes) {
  const uint64_t available = g_availableMemory();
  if (available == 0 || elementBytes == 0) return true;
  return count <= available / elementBytes;
}

bool cDataFile::Refill() {
  constexpr size_t kBufferBytes = 64 * 1024;
  if (buffer_.size() != kBufferBytes) buffer_.resize(kBufferBytes);
  bufferPos_ = 0;
  bufferEnd_ = std::fread(&buffer_[0], 1, buffer_.size(), fp_);
  return bufferEnd_ > 0;
}

bool cDataFile::ReadThroughBuffer(void* data, size_t bytes) {
  if (failed_ || writing_ || !fp_) return false;
  if (bytes > bytesLeft_) {
    failed_ = true;
    return false;
  }
  char* out = static_cast<char*>(data);
  for (size_t need = bytes; need > 0;) {
    if (bufferPos_ == bufferEnd_ && !Refill()) {
      failed_ = true;
      return false;
    }
    const size_t n = std::min(need, bufferEnd_ - bufferPos_);
    std::memcpy(out, buffer_.data() + bufferPos_, n);
    bufferPos_ += n;
    out += n;
    need -= n;
  }
  bytesLeft_ -= bytes;
  return true;
}

bool cDataFile::ReadUInt32(uint32_t* value) {
  unsigned char b[4];
  if (!Read(b, 4)) return false;
  *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool cDataFile::ReadInt32(int32_t* value) {
  uint32_t raw;
  if (!ReadUInt32(&raw)) return false;
  *value = static_cast<int32_t>(raw);
  return true;
}

bool cDataFile::ReadCount(int32_t* count) {
  if (!ReadInt32(count)) return false;
  if (*count >= 0) return true;
  failed_ = true;
  return false;
}

bool cDataFile::Write(const void* data, size_t bytes) {
  if (failed_ || !writing_ || !fp_) return false;
  if (bytes && std::fwrite(data, 1, bytes, fp_) != bytes) {
    failed_ = true;
    return false;
  }
  return true;
}

bool cDataFile::WriteUInt32(uint32_t value) {
  unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                        static_cast<unsigned char>(value >> 16),
                        static_cast<unsigned char>(value >> 24)};
  return Write(b, 4);
}

bool cDataFile::WriteInt32(int32_t value) { return WriteUInt32(static_cast<uint32_t>(value)); }

cDataFile* OpenReadFile(const char* path) {
  if (!path || !*path) path = "err";
  FILE* fp = std::fopen(path, "rb");
  if (!fp) return nullptr;
  long size = -1;
  if (std::fseek(fp, 0, SEEK_END) == 0) size = std::ftell(fp);
  if (size < 4 || std::fseek(fp, 0, SEEK_SET) != 0) {
    std::fclose(fp);
    return nullptr;
  }
  auto* file = new cDataFile;
  file->fp_ = fp;
  file->bytesLeft_ = static_cast<uint64_t>(size);
  int32_t version = 0;
  if (!file->ReadInt32(&version)) {
    delete file;
    return nullptr;
  }
  g_nReadVersion = version;
  if (g_nReadVersion > g_nDataVersion) {
    g_bNewerFile = 1;
    delete file;
    return nullptr;
  }
  g_bNewerFile = 0;
  return file;
}

cDataFile* OpenWriteFile(const char* path) {
  if (g_bFatal || !path || !*path) return nullptr;
  std::string target = path;
  std::string temp = ReplacingTempPath(target);
  FILE* fp = std::fopen(temp.c_str(), "wb");
  if (!fp) return nullptr;
  auto* file = new cDataFile;
  file->fp_ = fp;
  file->writing_ = true;
  file->tempPath_ = temp;
  file->targetPath_ = target;
  if (!file->WriteInt32(g_nDataVersion)) {
    // The failed file is deleted and the target kept: the close can only answer 0 here.
    (void)CloseFile(file);
    return nullptr;
  }
  return file;
}

int CloseFile(cDataFile* file) {
  if (!file) return 0;
  if (!file->writing_) {
    delete file;
    return 1;
  }
  // A fatal stop during the write means the record may be damaged: keep the old file.
  const bool ok = FinishReplacingWrite(file->fp_, file->tempPath_, file->targetPath_,
                                       !file->failed_ && !g_bFatal);
  file->fp_ = nullptr;
  delete file;
  return ok ? 1 : 0;
}

// ---- cSerialRecord ----------------------------------------------------------------------

cSerialRecord::cSerialRecord() : layout_(&g_emptyLayout), layoutVersion_(-1) {}

cSerialRecord::cSerialRecord(const cSerialRecord& src)
    : layout_(src.layout_), layoutVersion_(src.layoutVersion_) {}

cSerialRecord& cSerialRecord::operator=(const cSerialRecord& src) {
  src.AtRest();
  const_cast<cSerialRecord&>(src).VersionHook(g_nDataVersion);
  layout_ = src.layout_;
  layoutVersion_ = src.layoutVersion_;
  return *this;
}

cSerialRecord::~cSerialRecord() = default;

void cSerialRecord::VersionHook(int) {}

void cSerialRecord::RegisterFields(int) {}

void cSerialRecord::ResetRegistry() {
  layout_ = &g_emptyLayout;
  // A constructor's own call builds the current layout, as every record is built at rest;
  // Rebuild records the version it really asked for.
  layoutVersion_ = g_nDataVersion;
}

void cSerialRecord::AddField(const void* p, int count, int size) {
  MemberKey k;
  intptr_t offset = reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(this);
  k.absolute = offset <= -kMaxMemberOffset || offset >= kMaxMemberOffset;
  k.where = k.absolute ? reinterpret_cast<intptr_t>(p) : offset;
  k.count = count;
  k.size = static_cast<uint8_t>(size);
  layout_ = layout_->Child(k);
}

void cSerialRecord::RegisterString(std::string* s, int) {
  MemberKey k;
  intptr_t offset = reinterpret_cast<intptr_t>(s) - reinterpret_cast<intptr_t>(this);
  k.absolute = offset <= -kMaxMemberOffset || offset >= kMaxMemberOffset;
  k.where = k.absolute ? reinterpret_cast<intptr_t>(s) : offset;
  layout_ = layout_->Child(k);
}

void cSerialRecord::Rebuild(int version) {
  RegisterFields(version);
  layoutVersion_ = version;
}

void cSerialRecord::AtRest() const {
  if (layoutVersion_ != g_nDataVersion) const_cast<cSerialRecord*>(this)->Rebuild(g_nDataVersion);
}

int cSerialRecord::FieldCount() const {
  AtRest();
  return static_cast<int>(layout_->Tables().fields.size());
}

int cSerialRecord::StringCount() const {
  AtRest();
  return static_cast<int>(layout_->Tables().strings.size());
}

namespace {

inline char* FieldAddress(const cSerialRecord* r, intptr_t where, bool absolute) {
  return absolute ? reinterpret_cast<char*>(where)
                  : const_cast<char*>(reinterpret_cast<const char*>(r)) + where;
}

inline std::string* StringAddress(const cSerialRecord* r, const StringEntry& e) {
  return reinterpret_cast<std::string*>(FieldAddress(r, e.where, e.absolute));
}

}  // namespace

bool cSerialRecord::LoadFields(cDataFile* fp) {
  const Layout& t = layout_->Tables();
  int32_t n = 0;
  if (!fp->ReadCount(&n)) return false;
  if (n == 0) return true;
  const size_t count = static_cast<size_t>(n);
  // A count the record does not hold for the file's version is damage: the file is refused
  // before anything is read, and its load fails as any damaged file's does.
  if (count > t.fields.size()) {
    fp->Fail();
    return false;
  }
  uint64_t needed = 0;
  for (size_t i = 0; i < count; ++i) needed += t.fields[i].bytes;
  if (needed > fp->BytesLeft()) {
    fp->Fail();
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const FieldEntry& e = t.fields[i];
    if (!fp->Read(FieldAddress(this, e.where, e.absolute), e.bytes)) return false;
  }
  return true;
}

bool cSerialRecord::LoadStrings(cDataFile* fp) {
  if (!fp) return false;
  const Layout& t = layout_->Tables();
  uint32_t m = 0;
  if (!fp->ReadUInt32(&m)) return false;
  // More strings than the record holds is damage, as more fields are.
  if (m > t.strings.size() || !fp->CanHold(m, 4)) {  // every string takes its length word
    fp->Fail();
    return false;
  }
  for (uint32_t i = 0; i < m; ++i) {
    std::string* s = StringAddress(this, t.strings[i]);
    uint32_t length = 0;
    if (!fp->ReadUInt32(&length)) return false;
    if (length <= 1) {
      s->clear();
      continue;
    }
    if (length > fp->BytesLeft()) {
      fp->Fail();
      return false;
    }
    std::string text(length, '\0');
    if (!fp->Read(&text[0], length)) return false;
    text.resize(std::strlen(text.c_str()));  // up to the first 0 byte
    *s = std::move(text);
  }
  return true;
}

bool cSerialRecord::Load(cDataFile* fp) {
  if (!fp) return false;
  Rebuild(g_nReadVersion);
  bool ok = LoadFields(fp) && LoadStrings(fp);
  if (g_bStripCR) RemoveCR();
  // Back to the current layout: saving now writes it, which upgrades older files.
  if (layoutVersion_ != g_nDataVersion) Rebuild(g_nDataVersion);
  return ok && !fp->Failed();
}

bool cSerialRecord::SaveStrings(cDataFile* fp) {
  if (!fp) return false;
  const Layout& t = layout_->Tables();
  if (!fp->WriteUInt32(static_cast<uint32_t>(t.strings.size()))) return false;
  for (const StringEntry& e : t.strings) {
    std::string* s = StringAddress(this, e);
    // A text ends at its first 0 byte, and the record keeps it so. Its length has no bound
    // of its own: a long text is written whole rather than cut.
    s->resize(std::strlen(s->c_str()));
    uint32_t length = static_cast<uint32_t>(s->size());
    if (!fp->WriteUInt32(length + 1)) return false;
    if (length && !fp->Write(s->c_str(), length + 1)) return false;
  }
  return !fp->Failed();
}

bool cSerialRecord::Save(cDataFile* fp) {
  if (!fp) return false;
  Rebuild(g_nDataVersion);
  const Layout& t = layout_->Tables();
  if (!fp->WriteUInt32(static_cast<uint32_t>(t.fields.size()))) return false;
  for (const FieldEntry& e : t.fields) {
    if (!fp->Write(FieldAddress(this, e.where, e.absolute), e.bytes)) return false;
  }
  return SaveStrings(fp);
}

void cSerialRecord::Clear() {
  Rebuild(g_nDataVersion);
  const Layout& t = layout_->Tables();
  for (const FieldEntry& e : t.fields) {
    std::memset(FieldAddress(this, e.where, e.absolute), 0, e.bytes);
  }
  for (const StringEntry& e : t.strings) StringAddress(this, e)->clear();
}

void cSerialRecord::RemoveCR() {
  const Layout& t = layout_->Tables();
  for (const StringEntry& e : t.strings) {
    std::string* s = StringAddress(this, e);
    size_t out = 0;
    for (char c : *s) {
      if (c != '\r') (*s)[out++] = c;
    }
    s->resize(out);
  }
}

int cSerialRecord::LoadFile(const char* path) {
  cDataFile* fp = OpenReadFile(path);
  if (!fp) return 0;
  return ReadThenClose(fp, [&] { return Load(fp); }) ? 1 : 0;
}

int cSerialRecord::SaveFile(const char* path) {
  if (g_bFatal) return 0;
  cDataFile* fp = OpenWriteFile(path);
  if (!fp) return 0;
  // A save that gave up part-way leaves a partial file: throw it away, keep the old one.
  if (!Save(fp)) fp->Fail();
  return CloseFile(fp);
}

int cSerialRecord::LoadNumberedFile(const char* path, const char* ext) {
  std::string found;
  if (!FindNumberedFileStr(found, path, ext)) return 0;
  return LoadFile(found.c_str());
}

int IsSameRecord(const cSerialRecord& a, const cSerialRecord& b) {
  a.AtRest();
  b.AtRest();
  const_cast<cSerialRecord&>(a).VersionHook(g_nDataVersion);
  const_cast<cSerialRecord&>(b).VersionHook(g_nDataVersion);
  const Layout& ta = a.layout_->Tables();
  const Layout& tb = b.layout_->Tables();
  for (size_t i = 0; i < ta.fields.size(); ++i) {
    if (!CheckPosition(i, tb.fields.size(), kFieldDescriptorSize)) return 0;
    const FieldEntry& fa = ta.fields[i];
    const FieldEntry& fb = tb.fields[i];
    if (fa.bytes != fb.bytes || fa.size != fb.size) return 0;
    const char* pa = FieldAddress(&a, fa.where, fa.absolute);
    const char* pb = FieldAddress(&b, fb.where, fb.absolute);
    if (fa.size == 8) {
      for (int32_t k = 0; k < fa.count; ++k) {
        double da, db;
        std::memcpy(&da, pa + 8 * k, 8);
        std::memcpy(&db, pb + 8 * k, 8);
        if (!(da == db)) return 0;
      }
    } else if (std::memcmp(pa, pb, fa.bytes) != 0) {
      return 0;
    }
  }
  // Strings are compared byte for byte, not with the system's locale comparison: that one
  // converts through the code page and can call two different stored texts equal (bytes
  // that are no valid character map alike), and an edit would then not count as a change.
  for (size_t i = 0; i < ta.strings.size(); ++i) {
    if (!CheckPosition(i, tb.strings.size(), kStringDescriptorSize)) return 0;
    if (std::strcmp(StringAddress(&a, ta.strings[i])->c_str(),
                    StringAddress(&b, tb.strings[i])->c_str()) != 0) {
      return 0;
    }
  }
  return 1;
}
