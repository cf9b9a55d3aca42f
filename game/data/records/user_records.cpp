// The player's records of "user_data": their file layouts, defaults and the upgrades of older
// option files.
#include "game/data/records/user_records.h"

#include <algorithm>

namespace {
// Versions of the option file's changes.
constexpr int kReplayChoicesVersion = 932;  // automatic replay saving and playback order
constexpr int kMessageWaitVersion = 934;    // automatic message progress in replays
constexpr int kVolumeStepsVersion = 986;    // the volume steps were redrawn

int Clamp(int value, int top) { return std::min(std::max(value, 0), top); }
}  // namespace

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

bool cOption::Load(cDataFile* fp) {
  const bool ok = cSerialRecord::Load(fp);
  const int version = g_nReadVersion;
  // Before 932 a replay was never saved by itself and played back on repeat.
  if (version < kReplayChoicesVersion) {
    m_nReplayAutoSave = 0;
    m_nReplayOrder = 2;
  }
  // Before 934 messages of a replay waited for the player.
  if (version < kMessageWaitVersion) m_nReplayMessageWait = kReplayMessageWaitMax;
  // Before 986 music had fewer steps (any sound meant full volume) and the sound effects'
  // steps above 3 lay one lower.
  if (version < kVolumeStepsVersion) {
    if (m_nBgmVolume != 0) m_nBgmVolume = kBgmVolumeMax;
    if (m_nSeVolume > 3) m_nSeVolume = Clamp(m_nSeVolume + 1, kSeVolumeMax);
  }
  ClampValues();
  return ok;
}

void cOption::ClampValues() {
  m_bGamepad = Clamp(m_bGamepad, 1);
  m_nColor = Clamp(m_nColor, kColorMax);
  m_nBgmVolume = Clamp(m_nBgmVolume, kBgmVolumeMax);
  m_nSeVolume = Clamp(m_nSeVolume, kSeVolumeMax);
  m_nRankingEntry = Clamp(m_nRankingEntry, kRankingEntryMax);
  m_nReplayAutoSave = Clamp(m_nReplayAutoSave, kReplayAutoSaveMax);
  m_nReplayOrder = Clamp(m_nReplayOrder, kReplayOrderMax);
  m_nReplayMessageWait = Clamp(m_nReplayMessageWait, kReplayMessageWaitMax);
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
