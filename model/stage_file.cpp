// Stage file names, the damage check and recovery, and the shared steps of a stage load.
#include "model/stage_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/platform.h"
#include "foundation/version.h"
#include "model/string_util.h"

std::string StageFileExtension() {
  std::string ext;
  StrFormat(ext, "%s_%d", kStageExtension, kProgramVersion);
  return ext;
}

int IsStageFileDamaged(const char* path) {
  std::FILE* f = plat::OpenFileForRead(path);
  if (!f) return 0;
  int32_t version = 0;
  uint32_t last = 0;
  const bool hasVersion = std::fread(&version, 4, 1, f) == 1;
  const bool hasLast = std::fseek(f, -4, SEEK_END) == 0 && std::fread(&last, 4, 1, f) == 1;
  std::fclose(f);
  // Files the reader refuses (too short, newer than the program) are not this check's.
  if (!hasVersion || version > g_nDataVersion || version < kStageDamageCheckVersion) return 0;
  return hasLast && last == kStageEndMarker ? 0 : 1;
}

bool IsWholeStageFile(const char* path) {
  if (IsStageFileDamaged(path)) return false;
  cEdStage stage;
  return stage.LoadFile(path) == 1;
}

namespace {

// One spelling of a stage file's path: relative to the current folder when it lies below it
// (absolute otherwise), backslashes, single-byte letters in lower case.
std::string CanonicalPath(const char* path) {
  char buffer[kMaxPath] = {};
  std::snprintf(buffer, sizeof buffer, "%s", path ? path : "");
  for (char* p = buffer; *p; ++p) {
    if (IsDbcsPair(p)) {
      ++p;
    } else if (*p == '/') {
      *p = '\\';
    }
  }
  MakeAbsolutePath(buffer);
  MakeRelativePath(buffer, 1);
  std::string out = buffer;
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsDbcsPair(&out[i])) {
      ++i;
    } else if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
  }
  return out;
}

}  // namespace

std::string StageBackupPath(const char* path) {
  std::string name(path ? path : "");
  StripPathStr(name);
  // FNV-1a over the canonical path: the file's folder takes part, so stages of one name in
  // different folders keep their backups apart.
  uint32_t hash = 2166136261u;
  for (unsigned char c : CanonicalPath(path)) {
    hash ^= c;
    hash *= 16777619u;
  }
  char tag[16];
  std::snprintf(tag, sizeof tag, "%08x_", static_cast<unsigned>(hash));
  return std::string(kStageBackupFolder) + tag + name;
}

int RecoverDamagedStage(const char* path) {
  if (!path) return 1;
  // The file itself: the path without a leading ".\" where it has one.
  const char* damaged = path;
  if (std::strncmp(damaged, ".\\", 2) == 0) damaged += 2;
  const std::string backup = StageBackupPath(path);
  // A stage that is missing while its backup waits was lost between the steps of a save.
  const bool missing = !plat::PathExists(damaged);
  if (missing ? !plat::PathExists(backup.c_str()) : !IsStageFileDamaged(path)) return 1;
  if (plat::PathExists(backup.c_str()) && plat::MoveFileOver(backup.c_str(), damaged)) {
    std::string text;
    StrFormat(text,
              "破損ファイル %s を復旧しました！\n"
              "※ただし、前回の更新内容が保存されていない可能性があります…",
              path);
    ShowMessageActive(text.c_str(), "ファイルの復旧", kMbOk);
    return 1;
  }
  ErrorBox("破損ファイル %s を復旧できませんでした！\n"
           "※バックアップ（%s）が見つからないか、移動できませんでした。",
           path, backup.c_str());
  return 0;
}

bool PrepareStageLoad(cEdStage& stage, const char* path, int numbered) {
  std::string target(path ? path : "");
  if (numbered && !FindNumberedFileStr(target, target.c_str(), kStageExtension)) return false;
  stage.m_strLoadPath = target;
  stage.m_nLoadNumbered = numbered;
  stage.m_nLoadResult = 0;
  RecoverDamagedStage(stage.m_strLoadPath.c_str());
  return true;
}

void RunStageLoad(cEdStage& stage) {
  stage.m_nLoadResult = stage.LoadFile(stage.m_strLoadPath.c_str()) == 1 ? 1 : 0;
}

void ReportStageLoadFailure(const char* path) {
  ErrorBox("ステージファイル %s の読み込みに失敗しました！", path);
}
