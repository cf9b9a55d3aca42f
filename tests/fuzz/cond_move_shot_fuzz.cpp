// Fuzzes the readers of conditions, condition lists, moves, shots and the variable-name
// list: a damaged file must fail or load within the records, never read or write out of
// bounds, and what loads copies and compares within the records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "model/condition.h"
#include "model/gval_info.h"
#include "model/move.h"
#include "model/shot.h"
#include "tests/support/fuzz_seeds.h"

namespace {

const char kPath[] = "fuzz_record.dat";

// Loads one record of type R from the file and copies and compares what loaded. (A copy
// need not compare equal: a stored double may be NaN, and doubles compare as numbers.)
template <class R>
void Exercise() {
  R record;
  if (!record.LoadFile(kPath)) return;
  R copy = record;
  volatile bool same = (copy == record);
  (void)same;
}

// Loading pads the list to 1000 names; saving them all on every input would only slow
// the run down, so the names are read only.
void ExerciseNames() {
  cVector<cEdVarInfo> list;
  (void)LoadCommonVarInfo(list, kPath);  // either result: the fuzzer looks for crashes
}

// A seed: the selector byte, then a data file of the given version holding one record.
template <class R>
std::vector<uint8_t> Seed(uint8_t selector, int version, R& record) {
  SetSerialOptions(version, 0);
  // A seed that the program's own writer cannot make is a fault of the writer.
  if (!record.SaveFile(kPath)) std::abort();
  SetSerialOptions(kProgramVersion, 0);
  return SelectorSeed(selector, kPath);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  SetSerialOptions(kProgramVersion, 0);
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  cCondList list;
  list.m_cUse = 1;
  for (int kind = 1; kind <= 7; ++kind) {
    cCond c;
    c.m_cKind = static_cast<int8_t>(kind);
    list.m_vCond.push_back(c);
  }
  cEdMove move;
  cEdShot shot;
  std::vector<std::vector<uint8_t>> seeds = {
      Seed(0, kProgramVersion, list), Seed(0, 800, list), Seed(0, 100, list),
      Seed(1, kProgramVersion, move), Seed(1, 150, move),
      Seed(2, kProgramVersion, shot), Seed(2, 200, shot),
      Seed(3, kProgramVersion, list.m_vCond[3]), Seed(3, 100, list.m_vCond[4]),
      Seed(3, 700, list.m_vCond[6]),
  };
  int n = 0;
  for (const std::vector<uint8_t>& seed : seeds) {
    WriteFileBytes(SeedPath(dir, n++), seed);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_bFatal = 0;  // a fatal stop of one input must not refuse the next one's writes
  WriteFileBytes(kPath, data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: Exercise<cCondList>(); break;
    case 1: Exercise<cEdMove>(); break;
    case 2: Exercise<cEdShot>(); break;
    case 3: Exercise<cCond>(); break;
    default: ExerciseNames(); break;
  }
  return 0;
}
