// The project's folder and file names, default data creation and the folder backups.
#include "foundation/project_paths.h"

#include <cstdio>
#include <string>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/platform.h"

// Turns path ids into project paths, fills a missing data folder from the defaults and copies the
// data folders to their backups. The table is indexed by ProjectPathId, so an entry added or moved
// here without the same change in the enum shifts the paths after it. The creation and backup
// functions take their folders from this table and leave the copying to the platform and file
// helpers.
const char* const ProjectPaths[kProjectPathCount] = {
    "data\\",
    "default\\",
    "data\\stg4\\",
    "data\\stg4\\old_ver\\",
    "data\\work\\",
    "data_backup\\",
    "e_data\\",
    "e_data\\SheetSize.dat",
    "e_data\\EditConfig.dat",
    "e_data_backup\\",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cplt4",
    "default\\CommonPalette.cplt4",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stg4\\Default.stg4_***",
    "default\\stg4\\Default.stg4_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stg4\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\rpl4\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Free.dat",
    "user_data\\Replay.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};

// Indexed by SystemExtensionId and stored without the dot, which the format string around the name
// has to supply.
const char* const SystemExtensions[kSystemExtensionCount] = {"cplt4", "stg4", "plt4", "rpl4",
                                                             "rkg"};

namespace {

ShowProgressFn g_showProgress = nullptr;
CloseProgressFn g_closeProgress = nullptr;

}  // namespace

// Either pointer may be null, since BackupData tests each one separately; a later call replaces
// both.
void SetBackupProgress(ShowProgressFn show, CloseProgressFn close) {
  g_showProgress = show;
  g_closeProgress = close;
}

// With folder "proj", kPathAnime ("data\database\Anime.dat") loses "data\" and becomes
// "proj/database/Anime.dat", while kPathData gives "proj/". An id outside the table counts as an
// empty path: find returns npos, adding 1 wraps it to 0, and substr stays valid.
std::string ProjectPathIn(const char* folder, int id) {
  const std::string path = (id >= 0 && id < kProjectPathCount) ? ProjectPaths[id] : "";
  if (!folder) return path;
  // The project's own names are plain ASCII: no backslash is the trail byte of a character.
  std::string below = path.substr(path.find('\\') + 1);
  for (char& c : below) {
    if (c == '\\') c = '/';
  }
  return std::string(folder) + "/" + below;
}

int CreateDefaultData(void* owner) {
  if (plat::PathExists(ProjectPaths[kPathData])) return 1;
  if (!plat::PathExists(ProjectPaths[kPathDefault])) return 0;
  if (ShowMessage(owner, "データが存在しません！デフォルトデータを作成しますか？\n",
                  "デフォルトデータ作成の確認", kMbYesNo) != kIdYes) {
    return 0;
  }
  char source[kMaxPath], dest[kMaxPath];
  std::snprintf(source, sizeof source, "%s", ProjectPaths[kPathDefault]);
  std::snprintf(dest, sizeof dest, "%s", ProjectPaths[kPathData]);
  if (!MakeAbsolutePath(source) || !MakeAbsolutePath(dest)) return 0;
  std::string from = source, to = dest;
  // pop_back drops whatever character is last, so this relies on both absolute paths still ending
  // in the table's backslash.
  from.pop_back();  // without its final backslash, so that the folder itself is copied
  to.pop_back();
  if (plat::ShellCopyFolder(owner, from.c_str(), to.c_str())) return 1;
  // A partial folder left here would satisfy the first check of the next call, which would then
  // report success on incomplete data.
  if (plat::PathExists(to.c_str())) DeleteFolder(to.c_str());
  return 0;
}

int BackupData(void* owner) {
  if (g_bFatal || !plat::PathExists(ProjectPaths[kPathData])) return 0;
  if (g_showProgress) {
    g_showProgress(owner, "エディットデータをバックアップしています...", "バックアップ");
  }
  // CopyFolder takes the destination first, unlike ShellCopyFolder. Its result is held in a local
  // so that the progress message is closed after a failed copy too.
  int ok = CopyFolder(owner, ProjectPaths[kPathDataBackup], ProjectPaths[kPathData]);
  if (g_closeProgress) g_closeProgress();
  return ok;
}

int BackupEData(void* owner) {
  if (g_bFatal || !plat::PathExists(ProjectPaths[kPathEData])) return 0;
  return CopyFolder(owner, ProjectPaths[kPathEDataBackup], ProjectPaths[kPathEData]);
}
