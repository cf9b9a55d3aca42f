// The story's world-map rules and the course of stages: which entry of a placed event is in
// force, whether a map cell can be walked on, the marker's step, the file of the next stage
// of a course and the scene that follows a cleared stage. Portable: the program's state is
// handed in (the game passes Progress, WorldMap and its own loaders through cCourseHost).
#pragma once

#include <cstdint>
#include <string>

class cEdWorldEvent;
class cEdWorldEventEntry;
class cEdWorldMap;
class cProgress;

// Kinds of a world event entry.
enum : int { kWorldEntryWorld = 0, kWorldEntryWall = 2 };
// Marker facings, as the progress stores them.
enum : int { kFacingDown = 0, kFacingUp = 1, kFacingLeft = 2, kFacingRight = 3 };

// Whether the entry's appearance condition holds for `progress`: its world flag (when above
// 0) is set, its common variable (when its number is not 0) compares true with its value
// (comparison codes 0..7, any other fails), and the total of the best stage scores reaches
// its minimum. A flag or variable number outside the progress's lists makes the checked
// access's fatal stop and reads element 0.
bool WorldEntryHolds(const cEdWorldEventEntry& entry, const cProgress& progress);
// The first entry of the event whose condition holds; null when none does (the event is
// then absent from the map).
const cEdWorldEventEntry* ActiveWorldEntry(const cEdWorldEvent& event, const cProgress& progress);
// The active entry of the event placed on the cell, or null.
const cEdWorldEventEntry* ActiveWorldEntryAt(const cEdWorldMap& map, const cProgress& progress,
                                             int col, int row);
// Cleared: the world flag of the entry's world number is set (world 0 from the start).
bool IsWorldEntryCleared(const cEdWorldEventEntry& entry, const cProgress& progress);
// Passable: passable without clearing, or cleared.
bool IsWorldEntryPassable(const cEdWorldEventEntry& entry, const cProgress& progress);
// A cell the marker cannot stand on: an active entry of the wall kind, or no active entry and
// an impassable chip. A cell outside the map, or a chip number the chip list lacks, goes
// through the checked accessors.
bool IsMapCellBlocked(const cEdWorldMap& map, const cProgress& progress, int col, int row);

// One step of the marker by a direction word (left 1, right 2, up 4, down 8; left before
// right before up before down): the facing turns, the cell moves by one within the map, and
// a blocked cell sends the marker back to where it stood. True when a direction was given
// (the facing may have turned even when the marker stayed).
bool StepMapMarker(const cEdWorldMap& map, const cProgress& progress, unsigned direction,
                   int* col, int* row, int* facing);

// The stored stage file of stage `number` of the progress's course: "<next-stage name>.stg4"
// when the stage clear named one, else "<stage path>-<number>.stg4" (Forest. -> Forest-3),
// found as its newest stored version. 1 with `out` that file's path; 0 without a course or
// next-stage number, or when no version exists (then `out` is empty unless `keep`, which
// keeps the name looked up).
int BuildStageFileName(std::string& out, const cProgress& progress, int number, int keep);
// 1 when the course has no stored file for stage `number`, else 0.
int IsLastStage(const cProgress& progress, int number);

// What deciding the next scene asks of the program.
class cCourseHost {
 public:
  virtual ~cCourseHost() = default;
  // Loads the stage file to play next; false when it cannot be played.
  [[nodiscard]] virtual bool LoadStage(const std::string& path) = 0;
  // Empties the recorded and the previous replay for the new stage.
  virtual void ClearReplays() = 0;
  // Saves the progress into story slot `slot`.
  virtual void SaveStorySlot(int slot) = 0;
  // Saves the progress into the challenge file.
  virtual void SaveChallenge() = 0;
  // Chooses the next replay of the replay list (replay playback).
  virtual void StepReplayList() = 0;
  // The title menu's cursor row for when the title comes next.
  virtual void SetTitleRow(int row) = 0;
};

// What the scene knows when its result screen is left.
struct cCourseContext {
  int nGameMode = 0;        // the title command the game was started by: 0, 1 story, 2
                            // challenge, 3 free play, 4 replay
  int bSaveAfterClear = 0;  // the stage clear asked for a save before the next stage
  int bOneStagePlay = 0;    // a stage file given at start
  int nChallengeStages = 0;  // the System data's number of challenge stages
  const cEdWorldMap* pMap = nullptr;  // for the next round after a game clear
};

// The scene after a cleared stage (0 title, 1 world map, 3 challenge, 6 stage play) and the
// progress that goes with it: the next stage of a course loaded (its number set), else the
// world's flag, best score and game clear (story) or the challenge stage's state, best score
// and open count saved to the challenge file. A next stage that cannot be loaded ends the
// course as if it had none.
[[nodiscard]] int DecideCourseScene(cProgress& progress, const cCourseContext& context,
                                    cCourseHost& host);
