// Keyboard and joystick input: the per-player input record built once per frame, with key
// repeat, the single-press filter, the run-length history of its words and the key logs that
// the flows' key conditions read, and the key configuration file "KeyConfig.dat".
//
// Keys are read through a query that tests one virtual-key code (GetAsyncKeyState by
// default), so that tests script the keyboard. Game thread (or the sub-loop thread while the
// game thread waits for it); start-up reads the configuration on the main thread.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "game/data/checked_access.h"

// Direction bits of the direction word.
enum : uint16_t { kInLeft = 1, kInRight = 2, kInUp = 4, kInDown = 8 };

constexpr int kKeyLogLength = 32;
constexpr int kDirectionLogCount = 10;
constexpr int kButtonLogCount = 9;
constexpr int kHistoryLength = 32;
constexpr int kButtonCount = 8;

struct cKeyLog {
  int32_t m_nState = 0;  // 0 released, 1 held
  int32_t m_nFrames = 0;
};
// Newest entry first, always kKeyLogLength entries.
using cKeyLogList = cVector<cKeyLog>;

struct cHistoryEntry {
  int16_t m_sWord = 0;
  int32_t m_nRun = 0;
};

// One entry of the key configuration: a keyboard key (device 8) or a bit of an input
// record's joystick words.
struct cKeyAssign {
  int32_t m_nDevice = 0;
  uint16_t m_wCode = 0;
  uint16_t m_wUnused = 0;
};
constexpr int kKeyAssignCount = 12;
constexpr int kKeyboardDevice = 8;

// The exact 108-byte image of "KeyConfig.dat".
struct KEYCONFIGDATA {
  cKeyAssign m_Entry[kKeyAssignCount];  // left, right, up, down, buttons 1..8
  int32_t m_nEntries;                   // entries in use
  int32_t m_nPlayers;                   // player blocks
  int32_t m_bInUse;                     // 0: the fixed keyboard map
};
static_assert(sizeof(KEYCONFIGDATA) == 108, "KeyConfig.dat is 108 bytes");

class cInput {
 public:
  cInput();

  // Rebuilds the words from the sources: bit 0 the record's joystick, bit 1 the fixed
  // keyboard map (arrow keys, Z X C V A S D F). Returns 1.
  int Poll(int sources);
  // Auto-repeat of the direction bits by the repeat delay and interval.
  void ApplyRepeat();
  // Single-press filter of the masked buttons (0: all eight).
  void FilterEdges(uint16_t mask);
  void SetRepeat(int delay, int interval) {
    m_nRepeatDelay = delay;
    m_nRepeatInterval = interval;
  }
  void SetDefaultButtonMasks();
  void ClearDirection() {
    m_wDirection = 0;
    m_nDirCode = 5;
  }
  void ClearButtons() { m_wButtons = 0; }
  void ClearHistory();
  void RecordHistory();
  // Word 0 (direction) or 1 (buttons) as it was `framesBack` frames ago.
  uint16_t GetPastWord(int word, int framesBack) const;
  void ResetKeyLogs();
  void UpdateKeyLogs();
  // Whether this record's current words hold a joystick entry's code.
  bool IsCodeHeld(const cKeyAssign& entry) const;
  void SaveTo(cInput& backup) const;
  void RestoreFrom(const cInput& backup);

  uint16_t m_wDirection = 0;
  uint16_t m_wButtons = 0;
  uint16_t m_wDirHistory = 0;
  cHistoryEntry m_History[2][kHistoryLength] = {};
  int32_t m_nHistoryPos[2] = {};
  cGameVector<cKeyLogList> m_vDirLogs;
  cGameVector<cKeyLogList> m_vButtonLogs;
  int32_t m_nDirCode = 5;
  int32_t m_nRepeatH = 0, m_nRepeatV = 0;
  int32_t m_nRepeatDelay = 18, m_nRepeatInterval = 6;
  int32_t m_bEdge = 0;
  uint16_t m_wJoyMask[kButtonCount] = {};
  int32_t m_bJoyConnected = 0;
  uint32_t m_nJoyId = 0;
  int32_t m_bJoyPov = 0;
  uint32_t m_nJoyXLow = 0, m_nJoyXHigh = 0, m_nJoyYLow = 0, m_nJoyYHigh = 0;
};

// Direction code 1..9 of a direction word (left wins over right, up over down).
int DirectionCodeFromBits(uint16_t direction);
// One key log: held is (word == reference) in mode 0, (word & reference) != 0 in mode 1.
void UpdateKeyLog(cKeyLogList& log, uint16_t word, uint16_t reference, int mode);

// ---- Key configuration ---------------------------------------------------------------------
void SetDefaultKeyConfig(KEYCONFIGDATA& config);
// Reads "KeyConfig.dat". 0 when the file cannot be opened or holds what this program cannot
// play with (fewer than 108 bytes, counts outside the one player block of 12 entries, a
// joystick entry of a record that does not exist): the caller then uses the defaults.
int ReadKeyConfig(const char* path, KEYCONFIGDATA& config);
// The configured path; 0 when the configuration is not in use.
int PollByKeyConfig(cVector<cInput>& inputs, const KEYCONFIGDATA& config);
bool IsKeyConfigEntryHeld(cVector<cInput>& inputs, const cKeyAssign& entry);

// ---- The program's input ---------------------------------------------------------------------
// Player 1's input record (exactly one) and the key configuration.
extern cGameVector<cInput> Inputs;
extern KEYCONFIGDATA KeyConfig;

// Start-up: button masks, the key configuration (defaults when unreadable), key repeat.
void InitInputs(const char* keyConfigPath);
// The per-frame update: the joystick scan when due (`playing`: stage play is in its playing
// phase, when no scan runs), then the configured path or the fixed map.
void UpdateInputRecords(bool playing, int frameRate, bool gamepadOption);
// Joystick detection into record 0 (see the source for when it runs).
void ScanJoysticks(int frameRate, cVector<cInput>& inputs);

// ---- Test seams ------------------------------------------------------------------------------
// Whether virtual key `vk` is held; null restores GetAsyncKeyState.
using KeyStateQuery = bool (*)(int vk);
void SetKeyStateQuery(KeyStateQuery query);
// Whether virtual key `vk` is held now, through the installed query.
bool VirtualKeyHeld(int vk);
// Forgets the joystick scan state (tests).
void ResetJoystickScan();
// How many times the joysticks were enumerated since the last reset.
int JoystickEnumerations();
// How many input updates ran outside stage play's playing phase since the last reset: the
// frames that the joystick scan's countdown counts down while the gamepad option is on.
int MenuInputUpdates();
