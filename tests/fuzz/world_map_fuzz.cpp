// Fuzzes the world-map loader: every input is a data file; nothing may be read outside the
// file or written outside the map.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "model/world_map.h"
#include "tests/support/fuzz_seeds.h"

// Seeds an empty corpus folder with maps written by the program's own writer.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  MessageBoxTestMode();
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  const int versions[] = {987, 811, 208};
  for (int version : versions) {
    cEdWorldMap map;
    map.m_Chips.resize(2);
    map.Cell(1, 1) = 1;
    cEdWorldEvent e;
    e.m_Pages.resize(2);
    map.m_Events.push_back(e);
    const int current = g_nDataVersion;
    g_nDataVersion = version;
    // A seed that the program's own writer cannot make is a fault of the writer.
    if (!map.SaveFile(SeedPath(dir, version).c_str())) std::abort();
    g_nDataVersion = current;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFileBytes("fuzz_worldmap.dat", data, size)) return 0;
  cEdWorldMap map;
  if (map.LoadFile("fuzz_worldmap.dat")) {
    map.Validate();
    map.SetSize(map.m_nWidth, map.m_nHeight);
  }
  g_bFatal = 0;
  return 0;
}
