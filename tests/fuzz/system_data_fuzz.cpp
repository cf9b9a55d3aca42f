// Fuzzes the loader of the system data file (current and older layouts with their upgrade):
// a damaged file may fail to load but must never read or write out of bounds, and the lists
// the programs index must keep their sizes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/system_data.h"
#include "tests/support/fuzz_seeds.h"

namespace {

const char kInput[] = "fuzz_input.dat";

// Seeds: the default record written by the program set back to several older versions.
void WriteSeeds(const std::string& dir) {
  const int versions[] = {100, 168, 200, 250, 586, 700, 941, 980, 987};
  for (int v : versions) {
    SetSerialOptions(v, 0);
    cEdSysData d;
    // A seed that the program's own writer cannot make is a fault of the writer.
    if (!d.SaveFile(SeedPath(dir, v, ".dat").c_str())) std::abort();
  }
  SetSerialOptions(987, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  SetSerialOptions(987, 0);
  const std::string dir = CorpusFolder(*argc, *argv);
  if (!dir.empty()) WriteSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFileBytes(kInput, data, size)) return 0;
  cEdSysData d;
  (void)d.LoadFile(kInput);  // either result: the lists are checked below
  if (d.m_vTitleMenu.size() < kTitleMenuCount || d.m_vIniKey.size() < kIniKeyCount ||
      d.m_vstrTerm.size() < kTermCount || d.m_vRanking.size() < kModeCount ||
      d.m_vnBgm.size() < kBgmSceneCount || d.m_vStatusItem.size() < kStatusItemCount) {
    std::abort();
  }
  for (const cEdFlagSet& set : d.m_vRanking) {
    if (set.m_vbFlags.size() < cEdFlagSet::kColumns) std::abort();
  }
  return 0;
}
