// The text settings file "System.ini": defaults from the key list and the key=value reader.
#include "model/system_ini.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const IniReplayKeys[kIniReplayCount + 1] = {
    "Replay_On", "Replay_AutomaticSave", "Replay_PlaybackOrder",
    "Replay_AutomaticMessageProgress", ""};

int IniNumber(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > 2147483648LL) n = 2147483648LL;  // saturate; further digits cannot bring it back
  }
  if (negative) return static_cast<int>(-n);
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

namespace {

// At most this many keys (lines without "=" included) are read from one file.
constexpr int kMaxKeys = 10000;
// Key and value buffers hold 2047 characters; longer ones are cut there and read on.
constexpr size_t kMaxToken = 2047;

// The settings index of a key list position, or -1 for the text and unused positions.
int ValueIndexOf(int position) {
  if (position >= 0 && position < 8) return position;
  if (position == 9) return 8;
  if (position == 10) return 9;
  return -1;
}

void StoreValue(IniSettingsRecord* settings, const IniKeyView* keys, int count,
                const std::string& key, const std::string& value) {
  const int limit = count < kIniSettingKeys ? count : kIniSettingKeys;
  for (int p = 0; p < limit; ++p) {
    if (!keys[p].name || key != keys[p].name) continue;
    if (p == kIniTextKey) {
      if (value.size() >= 2 && value.size() <= 259) {
        std::memcpy(settings->text, value.c_str(), value.size() + 1);
      }
    } else {
      settings->values[ValueIndexOf(p)] = IniNumber(value.c_str());
    }
    break;
  }
  for (int r = 0; r < kIniReplayCount; ++r) {
    if (key != IniReplayKeys[r]) continue;
    const int v = IniNumber(value.c_str());
    IniReplaySetting& setting = settings->replay[r];
    setting.present = 0;
    if (v < 0) break;  // a negative value counts as not given and keeps the old value
    setting.present = 1;
    if (r == kIniReplayMessageProgress) {
      setting.value = v <= 21 ? v : 20;
    } else {
      setting.value = v >= 3 ? 2 : v;
    }
    break;
  }
}

}  // namespace

void SetIniDefaults(IniSettingsRecord* settings, const IniKeyView* keys, int count) {
  auto valueAt = [&](int p) { return p < count ? keys[p].value : 0; };
  for (int p = 0; p < kIniSettingKeys; ++p) {
    const int index = ValueIndexOf(p);
    if (index >= 0) settings->values[index] = valueAt(p);
  }
  settings->text[0] = 0;
  if (kIniTextKey < count && keys[kIniTextKey].text) {
    std::snprintf(settings->text, sizeof(settings->text), "%s", keys[kIniTextKey].text);
  }
  for (auto& r : settings->replay) r.present = 0;  // the values stay as they were
}

int ReadSystemIni(const char* path, IniSettingsRecord* settings, const IniKeyView* keys,
                  int count) {
  FILE* fp = path ? std::fopen(path, "rb") : nullptr;
  if (!fp) return 0;
  int result = 1;
  for (int n = 0; n < kMaxKeys; ++n) {
    std::string key;
    bool haveValue = false;
    bool done = false;
    for (;;) {
      const int c = std::fgetc(fp);
      if (c == EOF) {
        result = 0;
        done = true;
        break;
      }
      if (c == '=') {
        haveValue = true;
        break;
      }
      if (c == '\r' || c == ' ' || c == '\t') continue;
      if (c == '\n') {
        if (key == "Exit") done = true;
        break;
      }
      if (c == 0) {
        done = true;
        break;
      }
      if (key.size() < kMaxToken) key.push_back(static_cast<char>(c));
    }
    if (done) break;
    if (!haveValue) continue;  // a line without "=" is skipped
    std::string value;
    // Blanks and tabs between "=" and the value are skipped, as before "=": "Bpp = 32" sets 32.
    int c = std::fgetc(fp);
    while (c == ' ' || c == '\t') c = std::fgetc(fp);
    for (;; c = std::fgetc(fp)) {
      // The end of the file ends the value; the next key read then meets it and fails.
      if (c == EOF || c == ' ' || c == '\t' || c == '/' || c == '\n' || c == 0) break;
      if (value.size() < kMaxToken) value.push_back(static_cast<char>(c));
    }
    StoreValue(settings, keys, count, key, value);
  }
  std::fclose(fp);
  return result;
}
