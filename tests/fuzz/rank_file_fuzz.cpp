// Fuzzes the ranking file reader: nothing may be read outside the file, no file makes the
// fatal stop, every read gives at least five tables that take an insertion, a refused file
// gives five empty tables of 20, and what was read saves and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/data/records/rankings.h"
#include "tests/support/fuzz_seeds.h"

namespace {
const char kPath[] = "user_data\\free\\fuzz.rkg";
const char kOut[] = "user_data\\free\\fuzz_out.rkg";
}  // namespace

// Seeds: a file of five tables with places, and one of version 180 with three tables.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  MessageBoxTestMode();
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  cRankFile file;
  file.m_vTables[0].Insert("abc", 300);
  file.m_vTables[2].Insert("de", 4500);
  // A seed that the program's own writer cannot make is a fault of the writer.
  if (!file.SaveFile(SeedPath(dir, 987).c_str())) std::abort();
  file.m_vTables.resize(3);
  SetSerialOptions(180, 0);
  if (!file.SaveFile(SeedPath(dir, 180).c_str())) std::abort();
  SetSerialOptions(987, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFileBytes(kPath, data, size)) return 0;
  cRankFile file;
  const int read = LoadRankFile(file, 2, "fuzz.", 0, 0, 0);
  if (g_bFatal) __builtin_trap();  // a damaged file is refused quietly
  if (file.m_vTables.size() < kRankGenreCount) __builtin_trap();
  if (!read) {
    for (const cRankTable& t : file.m_vTables) {
      if (t.m_vEntries.size() != kRankPlaces || t.FindPlace(0) != 0) __builtin_trap();
    }
  } else {
    if (!file.SaveFile(kOut)) __builtin_trap();
    cRankFile again;
    if (!again.LoadFile(kOut)) __builtin_trap();
    if (again.SaveFile(kPath) != 1 || ReadFileBytes(kPath) != ReadFileBytes(kOut))
      __builtin_trap();
    for (cRankTable& t : file.m_vTables) t.Insert("x", 5);
  }
  g_bFatal = 0;
  return 0;
}
