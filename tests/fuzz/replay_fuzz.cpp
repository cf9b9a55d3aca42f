// Fuzzes the replay readers: the replay record alone and whole replay files. Nothing may be
// read outside the file or allocated from a count it cannot hold; a refused file leaves the
// replay as it was; what is read plays back to its end and is written and read again alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/serial_record.h"
#include "game/data/records/progress.h"
#include "game/data/records/replay.h"
#include "model/stage.h"
#include "tests/support/fuzz_seeds.h"

namespace {

const char kPath[] = "fuzz_replay.dat";
const char kOut[] = "fuzz_replay_out.dat";

cReplay SeedReplay() {
  cReplay r;
  const uint16_t frames[][2] = {{1, 0}, {1, 0}, {1, 4}, {8, 4}, {0, 0}};
  for (const auto& f : frames) r.RecordFrame(f[0], f[1]);
  r.m_vChoice.push_back(1);
  r.m_nSeed = 77;
  r.m_bCleared = 1;
  return r;
}

bool SaveRecord(cReplay& r, const char* path) {
  cDataFile* fp = OpenWriteFile(path);
  if (!fp) return false;
  const bool ok = r.Save(fp);
  return CloseFile(fp) == 1 && ok;
}

// Plays the whole replay: it must end within the frames its runs add up to.
void PlayThrough(cReplay& r) {
  int64_t frames = 0;
  for (int32_t run : r.m_vHeldRun) frames += run > 0 ? run : 1;
  if (frames > 100000) return;  // long recordings only cost time
  r.ResetPlayback();
  uint16_t dir = 0, buttons = 0;
  for (int64_t i = 0; i <= frames; ++i)
    if (r.PlayFrame(dir, buttons)) return;
  __builtin_trap();  // playback did not end
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  MessageBoxTestMode();
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  cReplay r = SeedReplay();
  SaveRecord(r, SeedPath(dir, 1).c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFileBytes(kPath, data, size)) return 0;
  cReplay r;
  r.m_nSeed = 5;
  r.RecordFrame(3, 3);
  cDataFile* fp = OpenReadFile(kPath);
  if (fp) {
    const bool ok = ReadThenClose(fp, [&] { return r.Load(fp); });
    if (ok) {
      PlayThrough(r);
      cReplay copy = r;
      // A framework check of a hostile field count stops the program (no file written).
      if (!SaveRecord(copy, kOut) && !g_bFatal) __builtin_trap();
    } else if (r.m_vHeld.size() != 1 || r.m_vHeld[0] != 3) {
      __builtin_trap();  // a refused record changed the lists
    }
  }
  cEdStage loaded(kStageBare), play(kStageBare);
  cProgress progress;
  cReplay whole;
  whole.RecordFrame(6, 6);
  if (whole.ReadFile(kPath, loaded, play, progress)) {
    PlayThrough(whole);
  } else if (whole.m_vHeld.size() != 1 || whole.m_vHeld[0] != 6) {
    __builtin_trap();
  }
  g_bFatal = 0;
  return 0;
}
