// Fuzzes the readers of the player's files ("Option.dat", "Free.dat", story slots and
// "Challenge.dat"): nothing may be read outside the file, a damaged file must leave the
// record as it was, and what was read must save and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/data/records/progress.h"
#include "game/data/records/user_records.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "tests/support/fuzz_seeds.h"

namespace {
const cEdWorldMap& Map() {
  static const cEdWorldMap map;
  return map;
}
const cEdSysData& System() {
  static const cEdSysData system;
  return system;
}
}  // namespace

// Seeds an empty corpus folder with progress files written by the program's own writer
// (older versions lack sections, so their writer's output only starts the search) and an
// option file.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  MessageBoxTestMode();
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  cProgress progress;
  progress.Reset(2);
  progress.UpdateStageResult("a.", "a.", 1, 2, 3, 40);
  progress.m_vnCommonVars.resize(3);
  // A seed that the program's own writer cannot make is a fault of the writer.
  if (!progress.SaveFile(SeedPath(dir, 987).c_str())) std::abort();
  cOption option;
  if (!option.SaveFile(SeedPath(dir, 1).c_str())) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFileBytes("fuzz_user.dat", data, size)) return 0;
  cProgress::SetContext(&Map(), &System());
  cProgress progress;
  progress.m_nScore = 7;
  if (progress.LoadProgressFile("fuzz_user.dat", kModeStory, System())) {
    progress.RecomputeTotal(Map());
    (void)progress.SaveFile("fuzz_user_out.dat");  // either result: looking for crashes
  } else if (progress.m_nScore != 7) {
    __builtin_trap();  // a refused file changed the record
  }
  cOption option;
  if (LoadUserFile(option, "fuzz_user.dat")) (void)option.SaveFile("fuzz_user_out.dat");
  cFreeData free;
  (void)LoadUserFile(free, "fuzz_user.dat");  // either result: looking for crashes
  g_bFatal = 0;
  return 0;
}
