// Fuzzes the stage file readers of both programs: a damaged or hostile file must fail or
// load within the stage's grids, never read or write out of bounds or allocate from a count
// it cannot hold; what loads is resized, saved again and, for the game player, written
// into a replay and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "model/game_stage.h"
#include "model/stage.h"
#include "model/stage_file.h"
#include "tests/support/fuzz_seeds.h"

namespace {

const char kPath[] = "fuzz_stage.dat";
const char kOut[] = "fuzz_stage_out.dat";

// A small stage with something of every kind placed, three variable names (so that the
// seeds fit the run's length limit) and a character holding an item.
cEdStage SeedStage() {
  cEdStage s;
  s.SetSize(21, 3, 0, 0);
  s.m_strName = "seed";
  s.m_vVarInfo.resize(3);
  s.m_vVarInfo[1].m_strName = "v";
  s.m_Palette.m_vBlock.resize(3);
  s.m_Palette.m_vBlock[2].m_sGraphic = 4;
  s.m_vBlock[s.CellIndex(20, 2)].m_sGraphic = 2;
  s.m_vBlock[s.CellIndex(3, 0)].m_cLinkKind = 2;
  s.m_vBlock[s.CellIndex(3, 0)].m_sLinkIndex = 2;
  s.m_vBlock[s.CellIndex(3, 0)].m_sGraphic = 1;
  s.m_vBlock[s.CellIndex(3, 0)].m_bbInherit.assign(11, 1);
  cEdChara& c = s.m_vChara[s.CellIndex(5, 1)];
  c.m_sGraphic = 3;
  c.m_cHoldsItem = 1;
  c.m_vFlow.resize(1);
  c.m_vFlow[0].m_vCmd.resize(1);
  c.m_vFlow[0].m_vCmd[0].m_cKind = 11;
  s.m_vChara[s.CellIndex(0, 2)].m_sGraphic = 1;
  s.m_vChara[s.CellIndex(0, 2)].m_cOperator = 0;
  s.m_vItem[s.CellIndex(5, 1)].m_sGraphic = 6;
  s.m_vBgLayer[0].m_nAutoScrollX = 1;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  SetSerialOptions(kProgramVersion, 0);
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  cEdStage s = SeedStage();
  int n = 0;
  for (int version : {kProgramVersion, 875, 225, 200, 174, 172, 150, 61}) {
    SetSerialOptions(version, 0);
    // A seed that the program's own writer cannot make is a fault of the writer.
    if (!s.SaveFile(kPath)) std::abort();
    for (uint8_t mode : {0, 1}) WriteFileBytes(SeedPath(dir, n++), SelectorSeed(mode, kPath));
  }
  SetSerialOptions(kProgramVersion, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_bFatal = 0;  // a fatal stop of one input must not refuse the next one's writes
  WriteFileBytes(kPath, data + 1, size - 1);
  IsStageFileDamaged(kPath);
  if (data[0] % 2 == 0) {
    // The editor: load, save, resize both ways, load what it saved.
    cEdStage s;
    if (s.LoadFile(kPath)) {
      // Either result of the save and of the load back: the fuzzer looks for crashes.
      (void)s.SaveFile(kOut);
      s.SetSize(s.m_nWidth + 3, s.m_nHeight, 1, 1);
      s.SetSize(1, 1, data[0] & 2 ? 1 : 0, data[0] & 4 ? 1 : 0);
      cEdStage back;
      (void)back.LoadFile(kOut);
    }
  } else {
    // The game player: the list reader, a replay of what it read, and that replay read back.
    cEdStage game(kStageBare);
    cDataFile* fp = OpenReadFile(kPath);
    bool read = false;
    if (fp) {
      read = ReadGameStage(game, fp);
      (void)CloseFile(fp);  // a file opened for reading always closes with 1
    }
    if (read) {
      FindPlayerCharacter(game);
      cEdStage play = game;
      if (cDataFile* out = OpenWriteFile(kOut)) {
        // Either result: the fuzzer looks for crashes in the writer and the reader.
        if (!WriteReplayStage(play, game, out)) out->Fail();
        (void)CloseFile(out);
      }
      cEdStage back(kStageBare);
      if (cDataFile* in = OpenReadFile(kOut)) {
        (void)ReadGameStage(back, in);
        (void)CloseFile(in);
      }
    }
  }
  return 0;
}
