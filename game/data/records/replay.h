// Replays: player 1's keys of one play stored as runs, with the seed, the cleared flag and
// the choices made; the replay file (stage, replay record, progress at the stage's start);
// the file names, the automatic save's rules and the replay list's order. Portable; the
// program-wide replays and everything that needs the system (time, disk, Explorer) are the
// game's (game/app/replay_game.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

class cEdStage;
class cProgress;

// "user_data\rpl4\": where replay files live.
constexpr char kReplayFolder[] = "user_data\\rpl4\\";
// The file versions that added the cleared flag, the choices and the progress.
constexpr int kReplayClearedVersion = 931;   // the cleared flag is stored from 931 on
constexpr int kReplayChoicesVersion = 974;   // choices stored from 974 on
constexpr int kReplayProgressVersion = 173;  // the progress snapshot from 173 on
// The least free space on the drive that an automatic save needs.
constexpr uint64_t kReplayFreeSpaceNeeded = 123289600;
// The path of a saved replay stays below this many bytes.
constexpr size_t kReplayPathLimit = 260;

// "rpl4_987": the extension of a replay file written by this program.
std::string ReplayExtension();

class cReplay : public cSerialRecord {
 public:
  cReplay();
  cReplay(const cReplay& src);
  // Copies the five lists, the seed, the cleared flag and the file's version; the playback
  // state is not copied.
  cReplay& operator=(const cReplay& src);
  void RegisterFields(int version) override;
  // The record part of a replay file: the field section, then held values, pressed values,
  // choices (files from 974 on), held runs and pressed runs. False, this replay unchanged in
  // its lists, when a count is negative, does not fit in the bytes left, or the run lists do
  // not pair with their values.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // An empty recording: seed and flag 0, the lists emptied, the playback state 0.
  void Empty();
  void ResetPlayback();
  // Appends one frame: a word equal to the last one lengthens its run, any other starts a
  // run of 1. The two words are stored independently.
  void RecordFrame(uint16_t direction, uint16_t buttons);
  // Gives the next recorded frame's words; 1, words untouched, when either list is used up.
  int PlayFrame(uint16_t& direction, uint16_t& buttons);
  bool HasHeldValue() const { return !m_vHeld.empty(); }

  // Writes a replay file: version word, the stage sections (`settings`' registered fields,
  // ranking items, vanish areas, background layers and variable names; `placed`'s palettes
  // and placed lists), this record and `progress`. 1 when the file is whole; the file is then
  // marked read-only (by the program's file-attribute hook).
  [[nodiscard]] int WriteFile(const char* path, cEdStage& settings, cEdStage& placed,
                              cProgress& progress);
  // Reads a replay file into `stage` (the whole stage), `settings` (the same without palettes
  // and placed lists), this record and, for files from 173 on, `progress`. 1 when the whole
  // file was read, the stage's end marker included; 0, everything as it was, when it cannot
  // be opened, is newer than the program or is damaged or short anywhere.
  int ReadFile(const char* path, cEdStage& stage, cEdStage& settings, cProgress& progress);

  cVector<uint16_t> m_vHeld;      // direction words, one per run
  cVector<uint16_t> m_vPressed;   // button words, one per run
  cVector<int32_t> m_vHeldRun;    // frames of each held value
  cVector<int32_t> m_vPressedRun; // frames of each pressed value
  cVector<int32_t> m_vChoice;     // the entry chosen in each choice window, in order
  int32_t m_nSeed = 0;
  int32_t m_bCleared = 0;
  // Playback state, not stored.
  int32_t m_nHeldPos = 0;
  int32_t m_nPressedPos = 0;
  int32_t m_nHeldCount = 0;
  int32_t m_nPressedCount = 0;
  // The version word of the file this replay was read from (not stored); 0 for one recorded
  // here.
  int32_t m_nFileVersion = 0;
};

// Input direction index 9 gives no direction under the older rule, which holds while a
// replay recorded with version 777 or lower is played back, or with `flag` unless the replay
// being played back was recorded with version 778 or 779. `playedVersion`: the data version
// of the replay being played back, 0 when none is.
bool UsesOldInputDirRule(int flag, int playedVersion);
// The distance condition leaves its target's screen rectangle as it was while a replay
// recorded with version 781 or lower is played back (`playedVersion` as above).
bool KeepsDistanceTargetRect(int playedVersion);

// Marks a written replay file read-only; the game installs the system's, tests may record.
using ReadOnlyMarker = void (*)(const char* path);
void SetReplayReadOnlyMarker(ReadOnlyMarker marker);

// ---- file names ------------------------------------------------------------------------

// A stage's name made safe as part of a file name: `\ / : * ? " < > |` and control bytes
// become "_" (a double-byte character is kept whole, though its second byte may be one of
// them), cut at a character boundary to at most `maxBytes` bytes.
std::string SanitizeReplayBaseName(const std::string& name, size_t maxBytes);

struct cReplayNameParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // local time
  std::string base;  // the stage's name or its file name without folder and extension
  int variation = 0, variationVar = 0, variationValue = 0;
  int cleared = 0;
};

// The base name by the System data's name composition: 1 the stage's name text, otherwise
// the stage file path without its folder and extension.
std::string ReplayBaseName(int composition, const std::string& stageName,
                           const std::string& stageFile);

// "<folder>\user_data\rpl4\" + "YYYY_MMDD_hhmmss_" + base + variation suffix +
// ["_CLEAR_"] + "." + extension, `folder` being the current folder. When a file of that name
// exists (`exists`), " (2)" .. " (999)" before the dot; the search stops at 999. The base
// is sanitised and cut so that the whole path, numbered form included, stays below 260
// bytes. 0, `out` empty, when not even an empty base would fit.
int BuildReplayFileName(std::string& out, const cReplayNameParts& parts,
                        const std::string& folder,
                        const std::function<bool(const std::string&)>& exists);

// ---- automatic save ----------------------------------------------------------------------

// What decides whether a play that ended is saved by itself.
struct cAutoSaveCheck {
  int playingReplay = 0;
  int replaySwitch = 0;     // the System data's replay switch (after "Replay_On")
  int openingPlay = 0;
  int editorTestPlay = 0;
  int alreadySaved = 0;
  int stageAllowsSave = 0;
  int iniReplayOn = -1;     // "Replay_On" of "System.ini" (-1 absent)
  int autoSaveOption = 0;   // 0 never, 1 cleared plays only, 2 every play
  int cleared = 0;
};
// 1 when the play is to be saved (the free space is checked afterwards).
int ShouldAutoSaveReplay(const cAutoSaveCheck& c);
// The free space an automatic save sees: larger values count as 2,147,483,647, an unknown
// one as 0. 1 when it is at least 123,289,600 bytes.
int ReplayFreeSpaceAllows(bool known, uint64_t bytes);
// The error text of too little free space.
extern const char kReplayNoSpaceText[];
// The error text of a save refused because every numbered name of the replay is taken.
extern const char kReplayNamesTakenText[];

// ---- replay list -------------------------------------------------------------------------

struct cReplayListEntry {
  std::string path;  // as listed
  std::string name;  // without folder
  uint32_t date = 0; // YYYYMMDD of the last write, local time
  uint32_t time = 0; // hhmmss
};

// Sort orders: 0 oldest first, 1 newest first, 2 by name, 3 by name descending. Names are
// compared by `compare` (negative, 0, positive); the game passes the system's own text order,
// without one the bytes are compared.
using NameCompare = int (*)(const char* a, const char* b);
void SortReplayList(std::vector<cReplayListEntry>& list, int order,
                    NameCompare compare = nullptr);
// With playback order 1 only the replays whose name without extension ends in "_CLEAR_".
bool IsClearedReplayName(const std::string& path);
// The remembered list position when it lies inside the list and names the remembered file
// there; else -1.
int RememberedReplayRow(int position, const std::string& name,
                        const std::vector<cReplayListEntry>& list);
// The step of the list position after a replay ended (`manual` 0) or by the pause menu
// (`manual` 1, `step` +1 or -1): 1 for playback orders 0 and 1, 0 (the same again) for 2.
int ReplayListStep(int manual, int step, int playbackOrder);
// Moves `position` by `step` (wrapping, a position outside the list first brought inside)
// until an entry whose file exists; the entry's index, or -1 when none exists.
int NextExistingReplay(int& position, int step, const std::vector<cReplayListEntry>& list,
                       const std::function<bool(const std::string&)>& exists);
