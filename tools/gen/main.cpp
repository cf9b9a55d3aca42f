// ml_gen ROOT [RUN_INI]: writes the program folder's shipped files below ROOT: the "default"
// project data, the editor configuration that opens its demo stage, the pictures, the
// half-blend tables, sound effects and music, and "System.ini" with the key table's defaults;
// RUN_INI, when given, receives the "System.ini" that starts the programs in a window without
// the start-up dialog. The title music's Ogg file is encoded from ROOT/bgm/Title.wav by the
// build, which then removes that file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "tools/gen/art.h"
#include "tools/gen/audio.h"
#include "tools/gen/hbt.h"
#include "tools/gen/project.h"

namespace {
bool WriteText(const std::string& path, const std::string& text) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  bool ok = fp && std::fwrite(text.data(), 1, text.size(), fp) == text.size();
  if (fp && std::fclose(fp) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "ml_gen: cannot write %s\n", path.c_str());
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: ml_gen ROOT [RUN_INI]\n");
    return 2;
  }
  const std::string root = argv[1];
  SetSerialOptions(kProgramVersion, 0);
  const char* folders[] = {"default", "default/database", "default/stg4", "default/plt4", "bmp",
                           "bmp/plt", "bmp/hbt", "bmp/back", "bmp/chara_sp", "bmp/effect",
                           "bmp/picture", "bmp/sword", "bmp/convert", "e_bmp", "e_data", "wave",
                           "bgm"};
  std::error_code error;
  for (const char* f : folders) {
    std::filesystem::create_directories(root + "/" + f, error);
    if (error) {
      std::fprintf(stderr, "ml_gen: cannot create %s/%s\n", root.c_str(), f);
      return 1;
    }
  }
  std::string failed;
  if (!WriteDefaultData(root, &failed) || !WriteEditConfig(root, &failed) ||
      !WritePictures(root, &failed) || !WriteSounds(root, &failed) || !WriteMusic(root, &failed) ||
      !WriteBlendTables(root, &failed)) {
    std::fprintf(stderr, "ml_gen: cannot write %s\n", failed.c_str());
    return 1;
  }
  const std::string wave = root + "/bgm/Title.wav";
  if (!WriteTitleWave(wave)) {
    std::fprintf(stderr, "ml_gen: cannot write %s\n", wave.c_str());
    return 1;
  }
  if (!WriteText(root + "/System.ini", SystemIniText(false))) return 1;
  if (argc == 3 && !WriteText(argv[2], SystemIniText(true))) return 1;
  return 0;
}
