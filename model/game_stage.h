// The game player's reading and writing of stage files: placed records kept as lists in file
// order, the player-character rule, and the stage sections of replay files.
//
// The file is the editor's (model/stage.h), read with the same version tests and upgrades.
// The game keeps no grids: the grid index before each placed record is read and dropped, and
// each record tells its place by its cell position members. A character's held-item link is
// a position in the item list.
#pragma once

#include "model/stage.h"

// Reads a stage after the version word into `stage`, the placed lists replacing its grids
// (the grid geometry members stay as the file gives them). False when the file is damaged
// (short, counts that do not fit, a size outside 1..512); `stage` is then as it was. Older
// files are upgraded and the stage is validated as the game does: a stage palette list of
// fewer than two entries gets default records, then every palette entry and placed record
// is validated.
[[nodiscard]] bool ReadGameStage(cEdStage& stage, cDataFile* fp);

// The steps of the game player's load of a stage file (LoadGameStage, whose read runs on the
// loader thread; message boxes belong to the calling thread). RefuseDamagedGameStage: 1, after
// the error box "ステージファイル %s が破損しています！" and the fatal stop, when the file is
// damaged (version 174 or later without the end marker). ReadGameStageFile: opens, reads and
// closes the file; 1 when the stage was read; no box. ReportGameStageReadFailure: the box
// "ステージファイル %s の読み込みに失敗しました！" of a failed read, a file refused as newer
// than the program included.
[[nodiscard]] int RefuseDamagedGameStage(const char* path);
[[nodiscard]] int ReadGameStageFile(cEdStage& stage, const char* path);
void ReportGameStageReadFailure(const char* path);

// The position in the placed-character list of the first character with a graphic whose
// operator is the player (0); -1 when there is none.
int FindPlayerCharacter(const cEdStage& stage);
int HasPlayerCharacter(const cEdStage& stage);
// The game player's refusal of a stage it cannot play: 1 when `stage` has a player
// character; else the error box "主人公が配置されていないのでプレイできません！", the fatal
// stop, and 0.
[[nodiscard]] int RequireGamePlayer(const cEdStage& stage);

// Writes the stage sections of a replay file, in the stage file's layout with the end
// marker (from version 173 on): the record body, ranking items, vanish areas, background
// layers and variable names of `play`, the palettes and the placed lists of `loaded`, every placed record preceded by
// the index word 0. False once a write failed.
[[nodiscard]] bool WriteReplayStage(cEdStage& play, cEdStage& loaded, cDataFile* fp);
