// Fuzzes the readers of common palette and stage palette files: a damaged file must fail or
// load within the records, never read or write out of bounds; what loads is linked,
// validated, copied, compared and written again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "model/palette.h"
#include "tests/support/fuzz_seeds.h"

namespace {

const char kPath[] = "fuzz_palette.dat";
const char kOut[] = "fuzz_palette_out.dat";

// Whatever loaded: inheritance and both validation passes over every entry, a copy and a
// comparison, then a save.
void Exercise(cEdPalette& p) {
  for (cEdBlock& b : p.m_vBlock) b.ApplyInheritance();
  for (cEdChara& c : p.m_vChara) c.ApplyInheritance();
  for (cEdItem& i : p.m_vItem) i.ApplyInheritance();
  p.ValidateAll(1);
  cEdPalette copy = p;
  volatile bool same = copy.m_vBlock == p.m_vBlock && copy.m_vChara == p.m_vChara &&
                       copy.m_vItem == p.m_vItem;
  (void)same;
  // Either result: a fatal stop of the input refuses the write; the fuzzer looks for crashes.
  (void)SaveStagePaletteFile(copy, kOut);
}

// A palette with a few linked and filled entries of every kind.
cEdPalette SeedPalette() {
  cEdPalette p;
  p.m_vBlock.resize(3);
  p.m_vBlock[1].m_sGraphic = 4;
  p.m_vBlock[2].m_cLinkKind = 2;
  p.m_vBlock[2].m_sLinkIndex = 1;
  p.m_vBlock[2].m_bbInherit.assign(11, 1);
  p.m_vBlock[2].m_vCond.resize(1);
  p.m_vChara.resize(3);
  p.m_vChara[1].m_sGraphic = 2;
  p.m_vChara[1].m_vFlow.resize(1);
  p.m_vChara[1].m_vFlow[0].m_strMemo = "memo";
  p.m_vChara[1].m_vFlow[0].m_vCmd.resize(2);
  p.m_vChara[1].m_vFlow[0].m_vCmd[0].m_cKind = 11;
  p.m_vChara[2].m_cLinkKind = 2;
  p.m_vChara[2].m_sLinkIndex = 1;
  p.m_vChara[2].m_bbInherit.assign(37, 1);
  p.m_vItem.resize(2);
  p.m_vItem[1].m_vCmd.resize(1);
  p.m_vItem[1].m_vCmd[0].m_cItemCmd = 1;
  p.m_vItem[1].m_vCmd[0].m_cKind = 1;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  SetSerialOptions(kProgramVersion, 0);
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  cEdPalette p = SeedPalette();
  int n = 0;
  for (int version : {kProgramVersion, 218, 200, 150}) {
    SetSerialOptions(version, 0);
    // A seed that the program's own writer cannot make is a fault of the writer.
    if (!p.SaveFile(kPath)) std::abort();
    WriteFileBytes(SeedPath(dir, n++), SelectorSeed(0, kPath));
    if (!SaveStagePaletteFile(p, kPath)) std::abort();
    WriteFileBytes(SeedPath(dir, n++), SelectorSeed(1, kPath));
  }
  SetSerialOptions(kProgramVersion, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_bFatal = 0;  // a fatal stop of one input must not refuse the next one's writes
  WriteFileBytes(kPath, data + 1, size - 1);
  static cEdPalette stage;
  SetStagePalette(&stage);
  if (data[0] % 2 == 0) {
    // The common palette as the project load reads it.
    if (CommonPalette.LoadFile(kPath)) Exercise(CommonPalette);
    CommonPalette.SetDefault();
  } else {
    stage.SetDefault();
    if (LoadStagePaletteFile(stage, kPath, data[0] & 2)) Exercise(stage);
  }
  SetStagePalette(nullptr);
  return 0;
}
