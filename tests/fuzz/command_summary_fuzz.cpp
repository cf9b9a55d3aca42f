// Fuzzes the command summaries: one set of stored values (parameters, move, shot, condition
// list) formatted as every flow and every item command kind. No read out of bounds, no
// undefined arithmetic, whatever the values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/version.h"
#include "model/create_shared.h"
#include "model/database_global.h"
#include "model/gval_info.h"
#include "model/command_kinds.h"
#include "script/command_summary.h"
#include "model/flow.h"
#include "script/param_table.h"
#include "tests/support/byte_file.h"

// Input: one byte of switches (bit 0 parallel; bits 1, 2, 3: a move, a shot, a condition
// list; bit 4: the list's "条件あり"), one byte giving the parameter count (mod 32), int16
// time, then the parameters as int32, then the move's and the shot's field bytes. Missing
// bytes read as 0.
namespace {

const char* const kRecord = "fuzz_record.dat";

class cInput {
 public:
  cInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Int(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    if (bytes == 2) return static_cast<int16_t>(v);
    return static_cast<int32_t>(v);
  }
  Bytes Take(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(Byte());
    return b;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Bodies of the move (35 fields, 55 bytes) and the shot (64 fields, 97 bytes) with the given
// field bytes and no strings: whatever the bytes, they fit the layouts.
constexpr uint32_t kMoveFields = 35, kMoveBytes = 55, kShotFields = 64, kShotBytes = 97;

// Loads the command's move and shot, those it has, from one data file of their bodies.
void LoadRecords(cFlowCmd& cmd, const Bytes& move, const Bytes& shot) {
  cByteWriter w;
  w.U32(kProgramVersion);
  if (cmd.m_spMove) w.U32(kMoveFields).Raw(move).U32(0);
  if (cmd.m_spShot) w.U32(kShotFields).Raw(shot).U32(0);
  if (!WriteFileBytes(kRecord, w.bytes())) return;
  cDataFile* fp = OpenReadFile(kRecord);
  if (!fp) return;
  bool ok = true;
  if (cmd.m_spMove) ok = cmd.m_spMove->Load(fp) && ok;
  if (cmd.m_spShot) ok = cmd.m_spShot->Load(fp) && ok;
  (void)CloseFile(fp);  // a file opened for reading always closes with 1
  if (!ok) std::abort();
}

// Palettes and stage variables of three named entries each.
class cNames : public cSummaryNames {
 public:
  bool PaletteEntryName(int, int, int index, std::string* name) const override {
    if (index < 0 || index >= 3) return false;
    *name = "p" + std::to_string(index);
    return true;
  }
  bool StageVarName(int index, std::string* name) const override {
    if (index < 0 || index >= 3) return false;
    *name = "s" + std::to_string(index);
    return true;
  }
};

void Setup() {
  BuildParamTable();
  BuildScrollStateTable();
  Database.m_vAnime.resize(3);
  Database.m_vAnime[1].m_vFrame.resize(3);
  for (auto& f : Database.m_vAnime[1].m_vFrame) f.m_nTime = 2147483647;  // sums must cap
  Database.m_vEffect.resize(3);
  Database.m_vEffect[2].m_vFrame.resize(2);
  for (auto& f : Database.m_vEffect[2].m_vFrame) f.m_nTime = 1000000000;
  Database.m_vCharaEffect.resize(3);
  Database.m_vCharaEffect[1].m_nParam[0] = 2147483647;  // doubled by "往復実行"
  Database.m_vScrEffect.resize(3);
  Database.m_vScrEffect[2].m_nParam[0] = -2147483647 - 1;
  g_CommonVarInfo.resize(3);
  static cNames names;
  SetSummaryNames(&names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (Setup(), true);
  (void)once;
  cInput in(data, size);
  const uint8_t switches = in.Byte();
  const int count = in.Byte() % 32;
  cFlowCmd cmd;
  cmd.m_cParallel = switches & 1;
  cmd.m_sTime = static_cast<int16_t>(in.Int(2));
  for (int i = 0; i < count; ++i) cmd.m_vParam.push_back(in.Int(4));
  if (switches & 2) CreateShared(cmd.m_spMove);
  if (switches & 4) CreateShared(cmd.m_spShot);
  const Bytes move = in.Take(kMoveBytes);
  const Bytes shot = in.Take(kShotBytes);
  if (cmd.m_spMove || cmd.m_spShot) LoadRecords(cmd, move, shot);
  if ((switches & 8) && CreateShared(cmd.m_spCond)) cmd.m_spCond->m_cUse = (switches >> 4) & 1;

  for (int item = 0; item <= 1; ++item) {
    for (int kind = -1; kind <= kFlowKindCount; ++kind) {
      cmd.m_cItemCmd = static_cast<int8_t>(item);
      cmd.m_cKind = static_cast<int8_t>(kind);
      std::string line;
      FormatCommand(line, cmd);
      const bool known = item ? (kind >= 1 && kind < kItemKindCount) : (kind >= 1 && kind < kFlowKindCount);
      if (known == line.empty()) std::abort();  // a known kind always has its head
    }
  }
  return 0;
}
