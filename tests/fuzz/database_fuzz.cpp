// Fuzz target: any bytes as each of the ten database list files. A file that loads must
// save, load again and save to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "model/database.h"
#include "model/list_file.h"
#include "tests/support/byte_file.h"

namespace {
template <class T>
void Check(const char* in) {
  cVector<T> list;
  if (!LoadListFile(list, in) || g_bFatal) return;
  if (!SaveListFile(list, "fuzz_a.dat")) __builtin_trap();
  cVector<T> again;
  if (!LoadListFile(again, "fuzz_a.dat")) __builtin_trap();
  if (!SaveListFile(again, "fuzz_b.dat")) __builtin_trap();
  if (ReadFileBytes("fuzz_a.dat") != ReadFileBytes("fuzz_b.dat")) __builtin_trap();
}

// Seeds the corpus folder (when there is one) with lists written by the model itself, at
// the current version and at older ones, so that the run starts from well-formed files.
template <class T>
void Seed(const char* name, int count) {
  const int versions[] = {54, 137, 150, 510, 813, 827, kProgramVersion};
  for (int version : versions) {
    SetSerialOptions(version, 0);
    cVector<T> list(count);
    std::string path = std::string("corpus/seed_") + name + "_" + std::to_string(version);
    // A seed that the program's own writer cannot make is a fault of the writer.
    if (!SaveListFile(list, path.c_str())) std::abort();
  }
  SetSerialOptions(kProgramVersion, 0);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MessageBoxTestMode();
  if (FILE* probe = std::fopen("corpus/.probe", "wb")) {
    std::fclose(probe);
    std::remove("corpus/.probe");
    Seed<cEdAnimeSet>("AnimeSet", 1);
    Seed<cEdAnime>("Anime", 2);
    Seed<cEdBmpCharaExc>("Bmp_CharaExc", 2);
    Seed<cEdSwordType>("SwordType", 2);
    Seed<cEdEffect>("Effect", 2);
    Seed<cEdCharaEffect>("CharaEffect", 2);
    Seed<cEdScrEffect>("ScrEffect", 2);
    Seed<cEdPicture>("Picture", 2);
    Seed<cEdSound>("Sound", 2);
    Seed<cEdBgm>("Bgm", 2);
  }
  SetSerialOptions(kProgramVersion, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_bFatal = 0;  // each input stands for a fresh run of the program
  const char* in = "fuzz_in.dat";
  if (!WriteFileBytes(in, data, size)) return 0;
  Check<cEdAnimeSet>(in);
  Check<cEdAnime>(in);
  Check<cEdBmpCharaExc>(in);
  Check<cEdSwordType>(in);
  Check<cEdEffect>(in);
  Check<cEdCharaEffect>(in);
  Check<cEdScrEffect>(in);
  Check<cEdPicture>(in);
  Check<cEdSound>(in);
  Check<cEdBgm>(in);
  TakeRecordedMessageBoxes();
  return 0;
}
