// The option, free-play and replay-list records with their file layouts and defaults.
#include "game/app/user_data.h"

const char kOptionFile[] = "user_data\\Option.dat";
const char kFreeFile[] = "user_data\\Free.dat";
const char kReplayListFile[] = "user_data\\Replay.dat";
const char kWindowFile[] = "user_data\\Window.dat";
const char kBootFile[] = "user_data\\Boot.dat";

const int kBgmVolumeLevels[8] = {0, 20, 50, 74, 82, 89, 95, 100};

cOption OptionData;
cFreeData FreeData;
cReplayListData ReplayData;

cOption::cOption() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cOption::RegisterFields(int version) {
  ResetRegistry();
  if (version >= 952) RegisterInt(&m_bGamepad, 1);  // the gamepad switch came in 952
  RegisterInt(&m_nColor, 1);
  RegisterInt(&m_nBgmVolume, 1);
  RegisterInt(&m_nSeVolume, 1);
  RegisterInt(&m_nRankingEntry, 1);
  RegisterString(&m_strRankingName, 1);
  if (version >= 932) {  // automatic replay saving and playback order came in 932
    RegisterInt(&m_nReplayAutoSave, 1);
    RegisterInt(&m_nReplayOrder, 1);
  }
  if (version >= 934) RegisterInt(&m_nReplayMessageWait, 1);
}

void cOption::SetDefault() {
  m_bGamepad = 1;
  m_nColor = 0;
  m_nBgmVolume = 7;
  m_nSeVolume = 7;
  m_nRankingEntry = 0;
  m_strRankingName = "aaa";
  m_nReplayAutoSave = 0;
  m_nReplayOrder = 0;
  m_nReplayMessageWait = 21;
}

cFreeData::cFreeData() { RegisterFields(g_nDataVersion); }

void cFreeData::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_nListPos, 1);
  RegisterInt(&m_nReserved, 1);
  RegisterString(&m_strStageFile, 1);
}

cReplayListData::cReplayListData() { RegisterFields(g_nDataVersion); }

void cReplayListData::RegisterFields(int) {
  ResetRegistry();
  // The two numbers fill the field section; the name is the one string.
  RegisterInt(&m_nListPos, 1);
  RegisterInt(&m_nSortOrder, 1);
  RegisterString(&m_strFileName, 1);
}

cBootData::cBootData() { RegisterFields(g_nDataVersion); }

void cBootData::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_nDrawMode, 1);
  RegisterInt(&m_bNoDialog, 1);
}
