// The game player's "System.ini" values over the shared reader of model/system_ini.
#include "game/data/system_ini_game.h"

#include <cstring>
#include <stdexcept>

SYSTEMINIDATA SystemIni;

namespace {

// Named fields of the first eleven key list positions, in position order; the text position
// (8) is handled apart.
int SYSTEMINIDATA::* const kNumberFields[kIniSettingKeys] = {
    &SYSTEMINIDATA::Direct3D,        &SYSTEMINIDATA::WindowMode,
    &SYSTEMINIDATA::Bpp,             &SYSTEMINIDATA::VSync,
    &SYSTEMINIDATA::D3D_FontCache,   &SYSTEMINIDATA::DD_FontCache,
    &SYSTEMINIDATA::DD_VideoStretch, &SYSTEMINIDATA::ShowFps,
    nullptr,                         &SYSTEMINIDATA::English,
    &SYSTEMINIDATA::Midi_DirectMusic};

IniReplaySetting SYSTEMINIDATA::* const kReplayFields[kIniReplayCount] = {
    &SYSTEMINIDATA::Replay_On, &SYSTEMINIDATA::Replay_AutomaticSave,
    &SYSTEMINIDATA::Replay_PlaybackOrder, &SYSTEMINIDATA::Replay_AutomaticMessageProgress};

// The settings index of a key list position in the shared record (see IniSettingsRecord).
int RecordIndex(int position) { return position < kIniTextKey ? position : position - 1; }

IniSettingsRecord ToRecord(const SYSTEMINIDATA& s) {
  IniSettingsRecord r;
  for (int p = 0; p < kIniSettingKeys; ++p) {
    if (kNumberFields[p]) r.values[RecordIndex(p)] = s.*kNumberFields[p];
  }
  std::memcpy(r.text, s.FreeStage, sizeof(r.text));
  r.text[sizeof(r.text) - 1] = 0;
  for (int i = 0; i < kIniReplayCount; ++i) r.replay[i] = s.*kReplayFields[i];
  return r;
}

void FromRecord(const IniSettingsRecord& r, SYSTEMINIDATA* s) {
  for (int p = 0; p < kIniSettingKeys; ++p) {
    if (kNumberFields[p]) s->*kNumberFields[p] = r.values[RecordIndex(p)];
  }
  std::memcpy(s->FreeStage, r.text, sizeof(s->FreeStage));
  for (int i = 0; i < kIniReplayCount; ++i) s->*kReplayFields[i] = r.replay[i];
}

IniKeyView ViewOf(const cEdIniKey& key) {
  return {key.m_strKey.c_str(), key.m_nValue, key.m_strValue.c_str()};
}

}  // namespace

void SetSystemIniDefaults(SYSTEMINIDATA* settings, const cVector<cEdIniKey>& keys) {
  IniKeyView views[kIniSettingKeys] = {};
  int count = 0;
  for (int p = 0; p < kIniSettingKeys; ++p) {
    try {
      views[p] = ViewOf(keys.At(p));
      count = p + 1;
    } catch (const std::out_of_range&) {
      break;  // an empty list: the stop is made, the settings fall back to 0
    }
  }
  IniSettingsRecord record = ToRecord(*settings);
  SetIniDefaults(&record, views, count);
  FromRecord(record, settings);
}

int ReadSystemIni(const char* path, SYSTEMINIDATA* settings, const cVector<cEdIniKey>& keys) {
  IniKeyView views[kIniSettingKeys] = {};
  int count = 0;
  for (; count < kIniSettingKeys && count < static_cast<int>(keys.size()); ++count) {
    views[count] = ViewOf(keys.At(count));
  }
  IniSettingsRecord record = ToRecord(*settings);
  const int ok = ReadSystemIni(path, &record, views, count);
  FromRecord(record, settings);
  return ok;
}
