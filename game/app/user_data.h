// The player's own records read at start-up: options, the free-play choice and the replay list.
#pragma once

#include <string>

#include "foundation/serial_record.h"

// "user_data\Option.dat": the player's settings.
class cOption : public cSerialRecord {
 public:
  cOption();
  void RegisterFields(int version) override;
  void SetDefault();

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

extern cOption OptionData;
extern cFreeData FreeData;
extern cReplayListData ReplayData;

// The music volume levels of the option's 0..7, in percent.
extern const int kBgmVolumeLevels[8];

// The file paths of the three records.
extern const char kOptionFile[];
extern const char kFreeFile[];
extern const char kReplayListFile[];
extern const char kWindowFile[];
extern const char kBootFile[];
