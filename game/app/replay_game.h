// The game's replays: the current and the previous recording, the recording and playback of
// player 1's keys during stage play, the replay's seed and choices at stage set-up, the
// automatic save when a play ends, and replay files read for playback. Game thread, except
// where said.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/records/replay.h"

class cInput;
class cStagePlay;

// The play in progress, just ended or being played back, and the play before it.
extern cReplay Replay;
extern cReplay PrevReplay;
// Set once a play was handed to the automatic save; cleared at every stage set-up.
extern int g_bReplaySaved;

// The seed of a play, at stage set-up. Replay playback: the replay's seed, its choices
// handed to the play and the playback from the start. Otherwise `newSeed`; with the System
// data's replay switch on, the stage-start snapshot and the recording move to the previous
// ones, and a new recording starts with that seed and the stage-start snapshot of the live
// progress. The play's choice record starts empty.
uint32_t BeginReplayPlay(cStagePlay& play, uint32_t newSeed);

// The data version of the replay file being played back (a replay recorded here counts as
// this program's version); 0 while none is. Kept from BeginReplayPlay until the playback
// ends.
int PlayedReplayVersion();
// Replay playback has ended (the stage scene is left): the kept version is cleared.
void EndReplayPlayback();

// Player 1's input of one play frame, before anything reads it. Playback: the words become
// the replay's next frame (with the direction code); 1 when the replay has ended (the words
// are then cleared). Recording (replay switch on): the words are added, and the choices the
// play made so far are taken over. 0 otherwise.
int ReplayFrameInput(cStagePlay& play, cInput& in);

// The choices the play has made so far become the current recording's.
void TakeReplayChoices(const cStagePlay& play);

// The F1/F2 check, once per play frame (not in playback, and only with the System data's
// replay and manual-save switches): F1 asks to save the current play, F2 (when F1 is not
// held) the previous one, through the replay-save dialog or, with the explorer-style dialog,
// the save file dialog; the game thread waits until the main thread has served it. A play
// without keys, or a stage that allows no saving (unless "Replay_On" is 2), gets the buzzer
// at most once per 60 frames. 1 when a request was served (the caller skips the frame).
int CheckReplaySaveKeys(const cStagePlay& play);

// The stage was cleared in the current play.
void MarkReplayCleared();

// Empties the current and the previous recording: a stage entered anew, or the next stage of
// a course, must not offer the keys of another stage for a save with its own stage data.
void ClearReplayRecordings();

// The default name of a replay of the stage file `stageFile`: the absolute path in
// "user_data\rpl4\" with the local time, the base name by the System data's name
// composition, the variation of the live progress, and "_CLEAR_" with `cleared`; a taken
// name gets " (2)" and on. An empty stage file gives an empty name. 1.
int MakeReplayFileName(std::string& out, const char* stageFile, int cleared);

// A save to `path` refused before anything is written: a file of that name exists already,
// which the default names give only when all 999 numbered names of the play are taken. The
// error box and report line of kReplayNamesTakenText; 1. 0 when the name is free.
int RefuseTakenReplayName(const std::string& path);

// Writes the current replay (with the stage-start snapshot) or, with `previous`, the
// previous one (with the previous snapshot) to `path`, creating "user_data\rpl4"; the file
// is made read-only. 1 when written.
[[nodiscard]] int WriteReplayTo(const char* path, int previous);

// The automatic save of a play that has ended (the checks of cAutoSaveCheck, then the free
// space: below 123,289,600 bytes the error box and report line of kReplayNoSpaceText; then
// the name, refused when every numbered name is taken). 1 when a file was written or
// attempted (a failed write is reported with ReportSaveFailure and play goes on); 0 when
// nothing was saved.
int AutoSaveReplay(const cStagePlay& play);

// Reads the replay file `path` for playback: the stage into PlayStage (placements) and
// LoadedStage (settings), the player character, the recording into Replay and the progress
// into Progress. 1 when read; 0, nothing changed, otherwise.
[[nodiscard]] int ReadReplayForPlayback(const char* path);

// The replay files of the replay selection, in their shown order.
extern std::vector<cReplayListEntry> ReplayList;

// Chooses the replay that follows a finished one (`manual` 0: by the playback order option)
// or the pause menu's next or previous one (`manual` 1, `step` +1 or -1) and reads it for
// playback, remembering it in ReplayData. With the explorer-style dialog, an empty list or
// no step, the same replay plays again from its stage-start progress. A listed file that
// cannot be read is named to the player (error box and report log) and passed over; when no
// other one reads, the same replay plays again. When no listed file exists any more, the
// program stops (fatal flag).
void StepReplayList(int manual, int step);

// The stage file path a replay save names (the stage file last loaded).
const std::string& ReplayStageFile();

// ---- Test seam ------------------------------------------------------------------------------
// Stamps replay names with the date and time fields of `time` instead of the local time
// (null: the local time again).
void FixReplayNameTime(const cReplayNameParts* time);
