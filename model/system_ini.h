// The text settings file "System.ini": the settings record, its defaults and its reader.
#pragma once

#include <string>

// One key of the project's key list: its name, its default number and its default text.
struct IniKeyView {
  const char* name;
  int value;
  const char* text;
};

// The key list positions the settings record uses: 0..7 the first eight numbers, 8 the free
// stage text, 9 and 10 the last two numbers.
constexpr int kIniSettingKeys = 11;
constexpr int kIniTextKey = 8;
constexpr int kIniReplayCount = 4;

struct IniReplaySetting {
  int present = 0;
  int value = 0;
};

struct IniSettingsRecord {
  int values[10] = {};      // positions 0..7, then 9 ("English") and 10 ("Midi_DirectMusic")
  char text[260] = {};      // position 8 ("FreeStage")
  IniReplaySetting replay[kIniReplayCount];
};

// The four replay key names, ended by an empty name.
extern const char* const IniReplayKeys[kIniReplayCount + 1];

// The replay setting whose values run 0..21 (21 switches the automatic progress off); the
// other three run 0..2.
constexpr int kIniReplayMessageProgress = 3;

// A value as a decimal number: optional blanks and sign, then the leading digits (0 when there
// are none). Values beyond the int range saturate at its ends.
int IniNumber(const char* text);

// The settings index that holds the MIDI device option.
constexpr int kIniMidiOption = 9;

// Fills the settings from the key list's defaults; `count` entries of `keys` are given (a
// position beyond them counts as 0 and an empty text). The replay settings become absent;
// their values stay.
void SetIniDefaults(IniSettingsRecord* settings, const IniKeyView* keys, int count);

// Reads "key=value" pairs until a line "Exit" or a zero byte: 1 then; 0 when the file cannot
// be opened or ends first. Blanks and tabs in the key and before the value are skipped; a blank,
// tab, "/" or line feed ends the value, and the rest of its line is read as a line of its own. A replay key with a value of 0 or more is marked present with its
// value limited (0..2, or 0..21 for the message progress, where anything above 21 gives 20);
// a negative value marks it absent and keeps the value it had. Values read before a failure stay; the caller then applies the
// defaults again.
[[nodiscard]] int ReadSystemIni(const char* path, IniSettingsRecord* settings,
                                const IniKeyView* keys, int count);
