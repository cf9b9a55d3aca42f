// The rankings of a stage: ".rkg" files per game mode holding five tables (one per ranking
// genre) of 20 places, the place a value reaches, insertion, the clear-time text and the
// genre stepping of the game progress. Portable; the drawing of a table is the game's
// (game/app/rank_draw.h).
#pragma once

#include <string>
#include <vector>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

class cEdSysData;

enum {
  kRankGenreCount = 5,  // 0 score, 1 time left, 2 clear time, 3 HP left, 4 SP left
  kRankPlaces = 20,     // places of a new table
  kRankGenreClearTime = 2,
};

// One place of a table: used flag, name (up to three characters) and value.
class cRankEntry : public cSerialRecord {
 public:
  cRankEntry();
  void RegisterFields(int version) override;
  // Exactly its stored shape (2 fields, 1 string); any other shape fails the file.
  [[nodiscard]] bool Load(cDataFile* fp) override;

  int32_t m_bUsed = 0;
  std::string m_strName;
  int32_t m_nValue = 0;
};

// One genre's table: the larger-is-better flag, then the places.
class cRankTable : public cSerialRecord {
 public:
  // 20 unused places, larger-is-better flag 0.
  cRankTable();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // The index at which `value` would be placed: the first unused place, or the first place
  // whose value it beats; an equal value ranks behind. -1 when it beats none.
  int FindPlace(int value) const;
  // Puts {used, name, value} before its place (or after the end when it places nowhere),
  // then drops the last place, so the table keeps its length.
  void Insert(const std::string& name, int value);
  // Flag 0 and exactly 20 places (places beyond 20 dropped, unused ones appended).
  void Reset();

  int32_t m_bLargerBetter = 0;
  cVector<cRankEntry> m_vEntries;
};

// A stage's ranking file: the tables, normally five.
class cRankFile : public cSerialRecord {
 public:
  // Five new tables (Reset).
  cRankFile();
  void RegisterFields(int version) override;
  // The tables as stored; a body of another shape than the program writes fails the file.
  // A file of version 180 or older becomes exactly five tables with
  // tables 3 and 4 larger-is-better; a file of fewer than five tables gets new tables of 20
  // places up to five, so each genre has its table.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // Exactly five new tables with the larger-is-better flags 1, 1, 0, 1, 1.
  void Reset();

  cVector<cRankTable> m_vTables;
};

// The larger-is-better flag of genre `genre`'s new table: 0 for the clear time, else 1.
int RankGenreLargerBetter(int genre);

// The ranking file of a stage for game mode `mode` (0 story, 1 challenge, 2 free):
// the mode's folder + the stage path without its folder (with the variation suffix in story
// mode) + "rkg". Empty for any other mode.
std::string MakeRankingFileName(int mode, const std::string& stagePath, int variation,
                                int variationVar, int variationValue);

// Reads the stage's ranking into `record`: 1 when the file was read whole. Otherwise (no
// name, no file, a newer or damaged file) `record` is Reset and the result is 0.
[[nodiscard]] int LoadRankFile(cRankFile& record, int mode, const std::string& stagePath,
                               int variation, int variationVar, int variationValue);
// Writes `record` as the stage's ranking file: 1 when the file now holds it (the old file
// stays whole on any failure).
[[nodiscard]] int SaveRankFile(cRankFile& record, int mode, const std::string& stagePath,
                               int variation, int variationVar, int variationValue);

// A clear time in hundredths of a second as "minutes:seconds.hundredths", minutes and
// seconds with two digits at least: 123456 gives "20:34.56".
std::string FormatClearTime(int hundredths);

// Whether ranking genre `genre` is enabled by the ranking choices of play kind `mode`.
bool RankGenreEnabled(const cEdSysData& system, int mode, int genre);
// Moves `genre` (0 to 4, wrapping; a value outside is taken as 0) through the genres play
// kind `mode` enables: steps 0 goes forward to the first enabled genre from `genre`; steps
// n > 0 moves n enabled genres forward, n < 0 backwards. Nothing when none is enabled.
void StepEnabledChoice(const cEdSysData& system, int mode, int steps, int* genre);
