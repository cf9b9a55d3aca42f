// The player's own records of "user_data": options, the free-play choice, the replay list and
// the drawing mode chosen at start-up. Portable; the program-wide instances and the file
// names are the game's (game/data/user_data.h).
#pragma once

#include <string>

#include "foundation/serial_record.h"

// Reads a whole-file record into a copy of `record` and assigns it only when the whole file
// was read: a missing, newer or damaged file leaves `record` as it was. 1 when it was read.
template <class T>
[[nodiscard]] int LoadUserFile(T& record, const char* path) {
  T scratch = record;
  if (!scratch.LoadFile(path)) return 0;
  record = scratch;
  return 1;
}

// "user_data\Option.dat": the player's settings.
class cOption : public cSerialRecord {
 public:
  // The highest value of each setting; the options scene steps from 0 to it, wrapping.
  static constexpr int kColorMax = 23;
  static constexpr int kBgmVolumeMax = 7;
  static constexpr int kSeVolumeMax = 10;
  static constexpr int kRankingEntryMax = 3;
  static constexpr int kReplayAutoSaveMax = 2;
  static constexpr int kReplayOrderMax = 2;
  static constexpr int kReplayMessageWaitMax = 21;  // 21: automatic progress off

  cOption();
  void RegisterFields(int version) override;
  // Reads the fields of the file's version, then brings an older file's values up to date
  // and puts every value into its range (they index fixed tables).
  [[nodiscard]] bool Load(cDataFile* fp) override;
  void SetDefault();
  // Every value into its range: one below 0 becomes 0, one above the top the top.
  void ClampValues();

  int m_bGamepad = 1;           // files from 952 on
  int m_nColor = 0;             // 8-bit colour table 0..23
  int m_nBgmVolume = 7;         // 0..7
  int m_nSeVolume = 7;          // 0..10
  int m_nRankingEntry = 0;      // 0..3
  std::string m_strRankingName;
  int m_nReplayAutoSave = 0;    // files from 932 on, 0..2
  int m_nReplayOrder = 0;       // files from 932 on, 0..2
  int m_nReplayMessageWait = 21;  // files from 934 on, 0..21 (21 off)
};

// "user_data\Free.dat": the stage last chosen in the free-play list.
class cFreeData : public cSerialRecord {
 public:
  cFreeData();
  void RegisterFields(int version) override;

  int m_nListPos = 0;
  int m_nReserved = 0;
  std::string m_strStageFile;
};

// "user_data\Replay.dat": the replay list's position, chosen file and sort order.
class cReplayListData : public cSerialRecord {
 public:
  cReplayListData();
  void RegisterFields(int version) override;

  int m_nListPos = 0;
  int m_nSortOrder = 0;  // 0..3
  std::string m_strFileName;
};

// "user_data\Boot.dat": the drawing mode chosen at start-up and whether to ask again.
class cBootData : public cSerialRecord {
 public:
  cBootData();
  void RegisterFields(int version) override;

  int m_nDrawMode = 1;   // 1 Direct3D, 0 DirectDraw
  int m_bNoDialog = 0;   // 1: the start-up question is not asked again
};
