// The project's folder and file names, the system's file extensions and colour names, the
// creation of "data\" from "default\" and the folder backups.
#pragma once

#include <string>

// Every file and folder of a project, relative to the program's current folder; folders end
// in a backslash. Both programs hold the same entries in the same order.
enum ProjectPathId {
  kPathData, kPathDefault, kPathStageFolder, kPathOldStageFolder, kPathWorkFolder,
  kPathDataBackup, kPathEData, kPathSheetSize, kPathEditConfig, kPathEDataBackup,
  kPathPrjOption, kPathDefaultPrjOption, kPathCommonPalette, kPathDefaultCommonPalette,
  kPathGValInfo, kPathDefaultGValInfo, kPathDefaultStage, kPathDefaultDefaultStage,
  kPathWorldMap, kPathDefaultWorldMap,
  // The ten database files, in load and save order, each followed by its default.
  kPathAnimeSet, kPathDefaultAnimeSet, kPathAnime, kPathDefaultAnime,
  kPathBmpCharaExc, kPathDefaultBmpCharaExc, kPathSwordType, kPathDefaultSwordType,
  kPathEffect, kPathDefaultEffect, kPathCharaEffect, kPathDefaultCharaEffect,
  kPathScrEffect, kPathDefaultScrEffect, kPathPicture, kPathDefaultPicture,
  kPathSound, kPathDefaultSound, kPathBgm, kPathDefaultBgm,
  kPathSystem, kPathDefaultSystem,
  kPathStagePrefix,  // completed by the game with "%s%02d-1.%s"
  kPathStoryFolder, kPathChallengeFolder, kPathFreeFolder, kPathReplayFolder,
  kPathStoryPrefix,  // completed with "%s%s.dat"
  kPathChallengeData, kPathFreeData, kPathReplayData, kPathOptionData, kPathUserData,
  kPathKeyConfig, kPathBootData, kPathWindowData,
  kProjectPathCount
};
extern const char* const ProjectPaths[kProjectPathCount];

// Path `id` of a project kept in another folder: `folder` takes the place of the path's first
// folder ("data\" or "default\") and '/', which every system takes, separates the folders
// below it. ProjectPaths[id] itself for a null folder.
std::string ProjectPathIn(const char* folder, int id);

// The system's own file extensions.
enum SystemExtensionId { kExtCommonPalette, kExtStage, kExtStagePalette, kExtReplay,
                         kExtRanking, kSystemExtensionCount };
extern const char* const SystemExtensions[kSystemExtensionCount];

// Makes sure "data\" exists: 1 when it does or was created from "default\" after the user
// agreed (a Yes/No box owned by `owner`); 0 when "default\" is missing, the user refused, or
// the copy failed (a partial copy is removed).
int CreateDefaultData(void* owner);

// Replace "data_backup\" by a fresh copy of "data\", or "e_data_backup\" by one of
// "e_data\". 0 after a fatal stop, when the source folder is missing, or when the copy
// failed; the previous backup then stays as it was.
int BackupData(void* owner);
int BackupEData(void* owner);

// The editor's progress message shown while "data\" is backed up; installed by the editor at
// start-up. Without it the backup shows nothing.
using ShowProgressFn = void (*)(void* owner, const char* text, const char* title);
using CloseProgressFn = void (*)();
void SetBackupProgress(ShowProgressFn show, CloseProgressFn close);
