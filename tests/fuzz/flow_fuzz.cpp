// Fuzzes the reading of flow lists and item command lists at every older version: the
// upgrades, sub-flow nesting, slots and counts. Nothing may read or write out of bounds, and
// whatever loads must save, load again and save the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "model/flow.h"
#include "tests/support/fuzz_seeds.h"

// Input: uint16 version selector (version = 100 + selector % 888), one byte of switches
// (bit 0: an item command list instead of a flow list; bit 1: drop test-play sub-flows),
// then the list section as a file of that version holds it. References are checked against
// the default databases, which are small enough to refuse many.
namespace {


const char* const kInput = "fuzz_input.dat";
const char* const kOut1 = "fuzz_out1.dat";
const char* const kOut2 = "fuzz_out2.dat";

const cPaletteCounts g_palettes = {{3, 4}, {5, 6}, {7, 8}};

template <class V>
bool LoadListFile(V& v, const char* path) {
  cDataFile* fp = OpenReadFile(path);
  if (!fp) return false;
  bool ok = cSerialRecord::LoadList(v, fp);
  return CloseFile(fp) == 1 && ok;
}

template <class V>
bool SaveListFile(V& v, const char* path) {
  cDataFile* fp = OpenWriteFile(path);
  if (!fp) return false;
  bool ok = cSerialRecord::SaveList(v, fp);
  return CloseFile(fp) == 1 && ok;
}

// Whatever loaded saves, and that file loads and saves to the same bytes.
template <class V>
void CheckRoundTrip(V& v) {
  for (auto& e : v) e.ValidatePaletteRefs(g_palettes);
  if (!SaveListFile(v, kOut1)) return;
  V back;
  if (!LoadListFile(back, kOut1)) std::abort();
  if (!SaveListFile(back, kOut2)) std::abort();
  if (ReadFileBytes(kOut1) != ReadFileBytes(kOut2)) std::abort();
}

cFlowCmd Command(int item, int kind) {
  cFlowCmd c;
  c.m_cItemCmd = static_cast<int8_t>(item);
  c.m_cKind = static_cast<int8_t>(kind);
  for (int i = 0; i < CmdParamCount(item, kind); ++i) c.m_vParam.push_back(i + 1);
  const int fk = FlowKindOf(item, kind);
  if ((fk >= kCmdMoveStraight && fk <= kCmdMoveAvoidScreen) || fk == kCmdWarp) {
    CreateShared(c.m_spMove);
  }
  if (!item && fk >= kCmdShot && fk <= kCmdSummonItem) CreateShared(c.m_spShot);
  if (!item && fk == kCmdFlowOp && CreateShared(c.m_spCond)) {
    cCond cond;
    cond.StartNew(kCondStatus);
    c.m_spCond->m_vCond.push_back(cond);
  }
  return c;
}

cFlow SeedFlow(int firstKind) {
  cFlow f;
  f.m_strMemo = "m";
  f.m_cTiming = 20;
  f.m_cGroup = 2;
  f.m_vKeyCond.resize(1);
  cCond cond;
  cond.StartNew(kCondCommonVar);
  f.m_vCond.push_back(cond);
  for (int k = firstKind; k < kFlowKindCount; k += 6) f.m_vCmd.push_back(Command(0, k));
  return f;
}

void WriteSeed(const std::string& dir, int n, int version, int switches,
               void (*save)(cDataFile*)) {
  SetSerialOptions(version, 0);
  cDataFile* fp = OpenWriteFile(kOut1);
  if (!fp) return;
  save(fp);
  // A seed that the program's own writer cannot make is a fault of the writer.
  if (CloseFile(fp) != 1) std::abort();
  SetSerialOptions(kProgramVersion, 0);
  Bytes file = ReadFileBytes(kOut1);
  if (file.size() < 4) return;
  const int selector = version - 100;
  Bytes seed = {static_cast<uint8_t>(selector), static_cast<uint8_t>(selector >> 8),
                static_cast<uint8_t>(switches)};
  seed.insert(seed.end(), file.begin() + 4, file.end());
  WriteFileBytes(SeedPath(dir, n, ".dat"), seed);
}

}  // namespace

// Seeds an empty corpus folder with lists the program's own writer made at several versions.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  const int versions[] = {987, 972, 900, 766, 733, 545, 202, 131};
  int n = 0;
  for (int version : versions) {
    const int first = n % 6;
    WriteSeed(dir, n++, version, 0, first == 0 ? +[](cDataFile* fp) {
      cVector<cFlow> flows;
      flows.push_back(SeedFlow(0));
      if (!cSerialRecord::SaveList(flows, fp)) fp->Fail();
    } : +[](cDataFile* fp) {
      cVector<cFlow> flows;
      flows.push_back(SeedFlow(3));
      flows.push_back(SeedFlow(5));
      if (!cSerialRecord::SaveList(flows, fp)) fp->Fail();
    });
    WriteSeed(dir, n++, version, 1 | 2, +[](cDataFile* fp) {
      cVector<cFlowCmd> cmds;
      for (int k = 0; k < kItemKindCount; k += 4) cmds.push_back(Command(1, k));
      cFlowCmd change = Command(1, kItemCmdFlowChange);
      change.m_vSubFlow.push_back(SeedFlow(1));
      change.m_vSubFlow.back().m_cTestOnly = 1;
      change.m_vSubFlow.push_back(SeedFlow(2));
      cmds.push_back(change);
      if (!cSerialRecord::SaveList(cmds, fp)) fp->Fail();
    });
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int version = 100 + (data[0] | (data[1] << 8)) % 888;
  const int switches = data[2];
  Bytes file = {static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8), 0, 0};
  file.insert(file.end(), data + 3, data + size);
  if (!WriteFileBytes(kInput, file)) return 0;
  SetSerialOptions(kProgramVersion, 0);
  SetDropTestPlaySubFlows(switches & 2);
  g_bFatal = 0;
  if (switches & 1) {
    cVector<cFlowCmd> cmds;
    if (LoadListFile(cmds, kInput)) CheckRoundTrip(cmds);
  } else {
    cVector<cFlow> flows;
    if (LoadListFile(flows, kInput)) CheckRoundTrip(flows);
  }
  return 0;
}
