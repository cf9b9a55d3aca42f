// The game progress record with its stock, stage-result and stage-state elements, the
// save-slot header, the slot file names, the number formatter and the progress operations
// that scenes and stage play call between stages. Portable: the System data and the world
// map are handed in by the caller (the game passes SystemData and WorldMap).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/chara.h"

class cEdSysData;
class cEdWorldMap;

enum {
  kStockItemCount = 25,    // stock items 0..24, in the order of the System data's targets
  kWorldFlagCount = 1000,  // world flags after a reset
  kProgressCommonVars = 1001,  // common variables after a reset
  kOldProgressCommonVars = 1000,  // common variables and backup of an upgraded old file
  kSaveSlotCount = 99,
  kInfiniteLives = 999999,
};

// Stock items that are plain values rather than fields of the character record.
enum {
  kStockHp = 11, kStockSp = 12, kStockTime = 22, kStockLives = 23, kStockMusic = 24,
};

// Game modes of the life rule and of the common variables' restore.
enum { kModeStory = 0, kModeChallenge = 1, kModeFree = 2 };

// The save time stamp: the eight 16-bit values of a Windows SYSTEMTIME, in its order.
struct cSaveTime {
  uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// One player character's stored status: five values, then the character record.
class cStockRecord : public cSerialRecord {
 public:
  cStockRecord();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;

  int32_t m_nHp = 0;
  int32_t m_nSp = 0;
  int32_t m_nTime = 0;
  int32_t m_nLives = 0;
  int32_t m_nMusic = 0;
  cEdChara m_Chara;
};

// The best score of one stage (with its variation) played in story mode.
class cStageResult : public cSerialRecord {
 public:
  cStageResult();
  void RegisterFields(int version) override;
  // Files before 759 had no variation: the key becomes the stage path, the flag 0.
  [[nodiscard]] bool Load(cDataFile* fp) override;

  int32_t m_bVariation = 0;
  int32_t m_nVariationVar = 0;
  int32_t m_nVariationValue = 0;
  int32_t m_nBestScore = 0;
  std::string m_strStagePath;
  std::string m_strStageKey;
};

// One challenge stage: reached or cleared state, and its best score.
class cStageState : public cSerialRecord {
 public:
  cStageState();
  void RegisterFields(int version) override;

  int32_t m_nState = 0;
  int32_t m_nScore = 0;
};

// The header of one story save slot, filled from the slot files (not itself a file).
class cSlotHeader : public cSerialRecord {
 public:
  cSlotHeader();
  void RegisterFields(int version) override;

  int32_t m_bUsed = 0;
  // The slot's file is there but cannot be read whole (cut short, not a save, or newer than
  // this program): its time stamp is meaningless.
  int32_t m_bDamaged = 0;
  cSaveTime m_Time = {};  // meaningless while m_bUsed is 0
};

class cProgress : public cSerialRecord {
 public:
  // Registered for the program's version, then reset with no challenge stages.
  cProgress();
  void RegisterFields(int version) override;
  // Reset first, then the saved content; older files are brought up to date, then
  // Normalize. False when the file is short or a count does not fit in it.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Normalize, then the saved content in the current layout.
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // The state of a new game with `stageCount` challenge stages.
  void Reset(int stageCount);

  // The world map and System data that Load and Save normalise against; nothing is
  // normalised while either is null (the resave tool). The game sets them once at start.
  static void SetContext(const cEdWorldMap* map, const cEdSysData* system);
  static const cEdWorldMap* ContextMap();
  static const cEdSysData* ContextSystem();
  // A map position outside the map goes to the map's start; the stage-state list gets the
  // System data's number of challenge stages; the open-stage count at most that number.
  void Normalize(const cEdWorldMap& map, const cEdSysData& system);
  // The life rule of a loaded game: unlimited lives of `mode` make both life counts
  // 999999; otherwise 999999 lives become the mode's initial lives.
  void ApplyLifeRule(int mode, const cEdSysData& system);

  // Reads a story slot or the challenge file into a scratch record and takes it only when
  // the whole file was read, then applies the life rule of `mode`. 1 when it was read; the
  // record is unchanged otherwise.
  [[nodiscard]] int LoadProgressFile(const char* path, int mode, const cEdSysData& system);
  // Story slot `slot` (from 0) with the story life rule; the challenge file
  // "user_data\challenge\Challenge.dat" with the challenge rule. 1 when read, else 0 and
  // the record is unchanged.
  [[nodiscard]] int LoadStorySlot(int slot, const cEdSysData& system);
  [[nodiscard]] int LoadChallenge(const cEdSysData& system);

  // ---- operations between stages --------------------------------------------------------
  // The best score of the stage with that key, kept when it is higher than the old one;
  // the total grows by the difference.
  void UpdateStageResult(const std::string& path, const std::string& key, int variation,
                         int variationVar, int variationValue, int score);
  // 0 when the stage has no result.
  int GetBestScore(const std::string& key) const;
  // The total of the best scores of the stages that still stand on the world map.
  void RecomputeTotal(const cEdWorldMap& map);
  // Keeps the items the System data names as stock targets: from `chara`, the three
  // character-effect values and the five plain values. Stock record `index` by checked
  // access.
  void StoreStock(int index, const cEdChara& chara, int hp, int sp, int effect,
                  int effectExec, int effectLoop, int timeLeft, int lives, int music,
                  const cEdSysData& system);
  // Gives `chara` the stored items that are still stock targets and whose stock flag is
  // set; time left and music go to the out values (untouched when not applied), lives to
  // this record.
  void ApplyStock(int index, cEdChara& chara, int* timeLeft, int* music,
                  const cEdSysData& system);
  // The stored HP and SP under the same conditions; the out values are untouched for an
  // item that is not applied.
  void GetStockHpSp(int index, int* hp, int* sp, const cEdSysData& system) const;
  // After a death: the items the System data resets after a death are forgotten.
  void ForgetStockAfterDeath(const cEdSysData& system);
  // Stage start: common variables, lives and score are kept aside.
  void BackupAtStageStart();
  // Full (a retry): everything kept aside comes back. Otherwise (a death, or a return to
  // the map without a clear) the score comes back and the common variables too when the
  // mode's System data switch says so (`testPlay`: one-stage play's own switch; modes
  // other than story, challenge and free always).
  void RestoreBackup(int full, int mode, int testPlay, const cEdSysData& system);
  // After the clear of a stage that ends the game: the next round starts at the map's
  // start with world 0 open.
  void BeginNextRound(const cEdWorldMap& map);

  // ---- saved content ---------------------------------------------------------------------
  int32_t m_bStockUsed = 0;       // 1
  int32_t m_nMapX = 0;            // 2
  int32_t m_nMapY = 0;            // 3
  int32_t m_nGameClear = 0;       // 4
  int32_t m_nRound = 0;           // 5
  int32_t m_bInStage = 0;         // 6, files from 915 on
  int32_t m_bVariation = 0;       // 7-9, files from 758 on
  int32_t m_nVariationVar = 0;
  int32_t m_nVariationValue = 0;
  int32_t m_nWorld = 0;           // 10
  int32_t m_nStage = 0;           // 11
  int32_t m_nStartLives = 0;      // 12
  int32_t m_nLives = 0;           // 13
  int32_t m_nValue14 = 0;         // 14
  int32_t m_nScore = 0;           // 15
  int32_t m_nTotalScore = 0;      // 16
  int32_t m_nTimeLeft = 0;        // 17, hundredths of a second
  int32_t m_nClearTime = 0;       // 18
  int32_t m_nHpLeft = 0;          // 19-20, files from 182 on
  int32_t m_nSpLeft = 0;
  int32_t m_bCourse = 0;          // 21
  int32_t m_nNextStage = 0;       // 22, files from 915 on
  int32_t m_nValue23 = 0;         // 23
  int32_t m_nValue24 = 0;         // 24, files from 166 on
  int32_t m_nMapFacing = 0;       // 25, files from 194 on
  int32_t m_bBackToMap = 0;       // 26, files from 190 on
  int32_t m_nPrevMapX = 0;        // 27-28, files from 191 on
  int32_t m_nPrevMapY = 0;
  int32_t m_nOpenStages = 0;      // 29
  int32_t m_nLivesBackup = 0;     // 30-31, files from 915 on
  int32_t m_nScoreBackup = 0;
  int32_t m_nSaveSlot = -1;       // 32, -1 none
  int32_t m_bAutoSave = 0;        // 33, files from 169 on
  int32_t m_bRankingPanel = 0;    // 34
  int32_t m_nRankingGenre = 0;    // 35
  // 36-38, files from 678 on: the start of the next stage forced by a stage clear, in
  // blocks; 39, files from 679 on: the player's facing there (0 left, 1 right).
  int32_t m_bStartForced = 0;
  int32_t m_nStartCol = 0;
  int32_t m_nStartRow = 0;
  int32_t m_nStartFacing = 0;
  int32_t m_nValue40 = 0;         // 40, files from 944 on
  std::string m_strStagePath;     // without extension, ending in "."
  std::string m_strStageKey;      // files from 724 on
  std::string m_strNextStage;     // files from 915 on
  std::string m_strPlayerName;

  cSaveTime m_Time = {};
  cVector<int32_t> m_vnStockFlags;
  cVector<cStockRecord> m_vStock;
  cVector<cStageResult> m_vResults;
  cVector<cStageState> m_vStates;
  cVector<int32_t> m_vnWorldFlags;
  cVector<int32_t> m_vnCommonVars;
  cVector<int32_t> m_vnCommonBackup;
};

// Writes `progress` into story slot `slot` after recomputing its total and stamping it with
// `now`. The slot file is replaced only when the whole write succeeded; then `header` is
// marked used and not damaged, with the stamp, and the result is 1. On failure the old file and
// `header` stay as they were and the result is 0.
[[nodiscard]] int SaveProgressToSlot(cProgress& progress, int slot, const cSaveTime& now,
                                     const cEdWorldMap& map, cSlotHeader& header);
// Fills every header from its slot file: used when the file is there, with the file's time
// stamp when the whole file reads, else damaged (a file too short for its version word, or
// newer than this program, included).
void ScanStorySlots(cVector<cSlotHeader>& headers);

// Decimal text of `value` with at least `width` digits, zero padded or (zeroPad 0) blank
// padded keeping the last digit, then "-" for a negative value or, with plusSign, "+" for
// any other.
void FormatNumber(std::string& out, int value, int width, int zeroPad, int plusSign);

// "user_data\story\Story" + the slot number from 1 in two digits at least + ".dat".
void MakeSlotFileName(std::string& out, int slot);

// With the flag set: "_c", the variable number in three digits, "_" and the value, put
// before a final dot.
void AddVariationSuffix(std::string& text, int variation, int variationVar,
                        int variationValue);
// Stores the stage file in `progress`: stage path, course flag, variation and stage key.
void SetStageFile(cProgress& progress, const std::string& file, int variation,
                  int variationVar, int variationValue);
