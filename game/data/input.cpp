// Keyboard and joystick input records and the key configuration.
#include "game/data/input.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "model/flow.h"

namespace {

bool AsyncKeyHeld(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
// Keyboard reads in this file go through this pointer, so SetKeyStateQuery can replace the source
// of key states for Poll, the key configuration and VirtualKeyHeld together.
KeyStateQuery g_pfnKeyHeld = AsyncKeyHeld;

// What ScanJoysticks remembers between calls: the connected count it last saw and the frames left
// until the next search. m_bDone belongs to UpdateInputRecords, which sets it at its first scan.
struct cJoyScan {
  int m_nPrevCount = 0;
  int m_nCountdown = 0;
  bool m_bDone = false;
  int m_nEnumerations = 0;
} g_JoyScan;
// Input updates outside play since the last reset: the frames whose input the joystick
// countdown sees while the gamepad option is on. Read by tests on another thread.
std::atomic<int> g_nMenuInputUpdates{0};

// The order is fixed: Poll turns position k of this table into direction bit 1 << k, and does the
// same with kButtonKeys for the button bits.
constexpr int kArrowKeys[4] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
constexpr int kButtonKeys[kButtonCount] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
// Direction code steps of left, right, up, down.
constexpr int kCodeStep[4] = {-1, 1, -3, 3};

bool ReadJoystick(uint32_t id, JOYINFOEX& info) {
  std::memset(&info, 0, sizeof info);
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  return joyGetPosEx(id, &info) == JOYERR_NOERROR;
}

cKeyLogList EmptyLog() { return cKeyLogList(kKeyLogLength, cKeyLog()); }

// Run-length ring: a repeated word lengthens the newest run, up to the int maximum, and a new word
// takes the next slot, overwriting the oldest once the ring is full. The words 0, 0, 0, 1 are kept
// as the runs (0, 3) and (1, 1).
void PushHistory(cHistoryEntry* ring, int32_t& pos, uint16_t word) {
  cHistoryEntry& newest = ring[pos];
  if (static_cast<uint16_t>(newest.m_sWord) == word) {
    if (newest.m_nRun < 2147483647) ++newest.m_nRun;
    return;
  }
  pos = (pos + 1) % kHistoryLength;
  ring[pos].m_sWord = static_cast<int16_t>(word);
  ring[pos].m_nRun = 1;
}

// One axis of the auto-repeat: `bits` of the direction word with their counter.
void RepeatAxis(uint16_t& direction, uint16_t history, uint16_t bits, int32_t& counter,
                int delay, int interval) {
  // ApplyRepeat has already shifted the current frame into the low four bits of the history, so
  // the previous frame sits one nibble higher.
  const uint16_t now = direction & bits;
  const uint16_t before = static_cast<uint16_t>((history >> 4) & bits);
  // A press, a release or a change of direction passes unfiltered and restarts the count; only an
  // unchanged axis is thinned out below.
  if (now != before) {
    counter = 0;
    return;
  }
  ++counter;
  // With delay 18 and interval 6, a held direction shows at the press and then at counts 18, 24,
  // 30 and so on. A delay of 20 would first repeat at 24, the next multiple. The interval test
  // also prevents a division by zero, and an interval of 0 means no repeat.
  const bool repeat = counter >= delay && interval > 0 && counter % interval == 0;
  if (!repeat) direction = static_cast<uint16_t>(direction & ~bits);
}

}  // namespace

// ---- cInput ----------------------------------------------------------------------------------

cInput::cInput() {
  ResetKeyLogs();
  SetDefaultButtonMasks();
}

void cInput::SetDefaultButtonMasks() {
  for (int i = 0; i < kButtonCount; ++i) m_wJoyMask[i] = static_cast<uint16_t>(1u << i);
}

// Bit 1 of `sources` reads the joystick and bit 2 the keyboard. The joystick has priority
// separately for directions and buttons: a held stick hides the arrow keys but leaves the letter
// keys working.
int cInput::Poll(int sources) {
  // The code is a cell of a 3 by 3 grid with 5 at the centre, 1 up-left and 9 down-right. Up and
  // right together give 5 - 3 + 1 = 3.
  m_nDirCode = 5;
  m_wDirection = 0;
  m_wButtons = 0;
  bool joyDirection = false, joyButton = false;
  JOYINFOEX info;
  if ((sources & 1) && m_bJoyConnected) {
    if (!ReadJoystick(m_nJoyId, info)) {
      // Dropping the flag lowers the connected count, which ScanJoysticks takes as the signal to
      // search again at once.
      m_bJoyConnected = 0;
    } else {
      if (info.dwXpos <= m_nJoyXLow) {
        m_wDirection |= kInLeft;
        m_nDirCode -= 1;
      } else if (info.dwXpos >= m_nJoyXHigh) {
        m_wDirection |= kInRight;
        m_nDirCode += 1;
      }
      if (info.dwYpos <= m_nJoyYLow) {
        m_wDirection |= kInUp;
        m_nDirCode -= 3;
      } else if (info.dwYpos >= m_nJoyYHigh) {
        m_wDirection |= kInDown;
        m_nDirCode += 3;
      }
      // The hat counts only while the stick is centred. Its angles are hundredths of a degree
      // clockwise from up and must match exactly, so a centred hat matches no row.
      if (m_bJoyPov && m_nDirCode == 5) {
        struct Hat {
          DWORD angle;
          uint16_t bits;
          int code;
        };
        static const Hat hats[] = {{0, kInUp, 2},
                                   {4500, kInUp | kInRight, 3},
                                   {9000, kInRight, 6},
                                   {13500, kInDown | kInRight, 9},
                                   {18000, kInDown, 8},
                                   {22500, kInDown | kInLeft, 7},
                                   {27000, kInLeft, 4},
                                   {31500, kInUp | kInLeft, 1}};
        for (const Hat& h : hats) {
          if (info.dwPOV != h.angle) continue;
          m_wDirection = h.bits;
          m_nDirCode = h.code;
        }
      }
      joyDirection = m_nDirCode != 5;
      for (int i = 0; i < kButtonCount; ++i) {
        if (info.dwButtons & m_wJoyMask[i]) m_wButtons |= static_cast<uint16_t>(1u << i);
      }
      joyButton = m_wButtons != 0;
    }
  }
  if (sources & 2) {
    if (!joyDirection) {
      // Opposite arrows held together set both direction bits while their code steps cancel out,
      // leaving that axis centred in m_nDirCode.
      for (int k = 0; k < 4; ++k) {
        if (!g_pfnKeyHeld(kArrowKeys[k])) continue;
        m_wDirection |= static_cast<uint16_t>(1u << k);
        m_nDirCode += kCodeStep[k];
      }
    }
    if (!joyButton) {
      for (int i = 0; i < kButtonCount; ++i) {
        if (g_pfnKeyHeld(kButtonKeys[i])) m_wButtons |= static_cast<uint16_t>(1u << i);
      }
    }
  }
  return 1;
}

void cInput::ApplyRepeat() {
  // The raw direction must enter the history before RepeatAxis clears bits from it. Otherwise a
  // suppressed frame would look like a release, and the next one like a new press.
  m_wDirHistory = static_cast<uint16_t>((m_wDirHistory << 4) | (m_wDirection & 15));
  RepeatAxis(m_wDirection, m_wDirHistory, kInLeft | kInRight, m_nRepeatH, m_nRepeatDelay,
             m_nRepeatInterval);
  RepeatAxis(m_wDirection, m_wDirHistory, kInUp | kInDown, m_nRepeatV, m_nRepeatDelay,
             m_nRepeatInterval);
}

// Lets a press through for one frame, then hides the masked buttons until none of them is held. A
// second masked button pressed meanwhile is hidden too, since one flag serves them all. A mask of
// 0 stands for the eight buttons.
void cInput::FilterEdges(uint16_t mask) {
  if (mask == 0) mask = 0xff;
  const bool held = (m_wButtons & mask) != 0;
  if (!m_bEdge) {
    if (held) m_bEdge = 1;
    return;
  }
  m_wButtons = static_cast<uint16_t>(m_wButtons & ~mask);
  if (!held) m_bEdge = 0;
}

void cInput::ClearHistory() {
  std::memset(m_History, 0, sizeof m_History);
  m_nHistoryPos[0] = m_nHistoryPos[1] = 0;
}

void cInput::RecordHistory() {
  PushHistory(m_History[0], m_nHistoryPos[0], m_wDirection);
  PushHistory(m_History[1], m_nHistoryPos[1], m_wButtons);
}

// Walks back from the newest run, subtracting run lengths; 0 frames back is the last recorded
// word. With runs (0, 3) and (1, 1), 0 gives 1, while 1 leaves a remainder of 1 in the older run
// and gives 0. The wide type keeps the + 1 from overflowing.
uint16_t cInput::GetPastWord(int word, int framesBack) const {
  const int w = word ? 1 : 0;
  int pos = m_nHistoryPos[w];
  long long r = static_cast<long long>(framesBack) + 1;
  for (int i = 0; i < kHistoryLength; ++i) {
    const cHistoryEntry& e = m_History[w][pos];
    if (r <= e.m_nRun) break;
    r -= e.m_nRun;
    pos = (pos + kHistoryLength - 1) % kHistoryLength;
  }
  return static_cast<uint16_t>(m_History[w][pos].m_sWord);
}

void cInput::ResetKeyLogs() {
  m_vDirLogs.assign(kDirectionLogCount, EmptyLog());
  m_vButtonLogs.assign(kButtonLogCount, EmptyLog());
}

void cInput::UpdateKeyLogs() {
  // Logs 0 to 8 match the whole direction word: none, the four single directions, then the four
  // diagonals. Up-left (5) therefore does not extend the left log (1). Log 9 runs while any
  // direction is held.
  static const uint16_t kDirRef[kDirectionLogCount - 1] = {0, 1, 2, 4, 8, 5, 9, 6, 10};
  for (int i = 0; i < kDirectionLogCount - 1; ++i)
    UpdateKeyLog(GameAt(m_vDirLogs, i), m_wDirection, kDirRef[i], 0);
  UpdateKeyLog(GameAt(m_vDirLogs, 9), m_wDirection, 15, 1);
  // Button log 0 tracks the time with no button held, so button bit b has its log at b + 1.
  UpdateKeyLog(GameAt(m_vButtonLogs, 0), m_wButtons, 0, 0);
  for (int i = 1; i < kButtonLogCount; ++i)
    UpdateKeyLog(GameAt(m_vButtonLogs, i), m_wButtons, static_cast<uint16_t>(1u << (i - 1)), 1);
}

bool cInput::IsCodeHeld(const cKeyAssign& entry) const {
  // The four direction codes lie above the eight button bits. Any other code is a button mask,
  // held when at least one of its buttons is.
  switch (entry.m_wCode) {
    case 256: return (m_wDirection & kInLeft) != 0;
    case 512: return (m_wDirection & kInRight) != 0;
    case 1024: return (m_wDirection & kInUp) != 0;
    case 2048: return (m_wDirection & kInDown) != 0;
    default: return (entry.m_wCode & m_wButtons) != 0;
  }
}

// Copies the input words, key logs, repeat counters and edge flag. The joystick set-up, button
// masks, repeat settings and the history ring of the target stay as they are.
void cInput::SaveTo(cInput& b) const {
  b.m_wDirection = m_wDirection;
  b.m_wButtons = m_wButtons;
  b.m_nDirCode = m_nDirCode;
  b.m_wDirHistory = m_wDirHistory;
  b.m_vDirLogs = m_vDirLogs;
  b.m_vButtonLogs = m_vButtonLogs;
  b.m_nRepeatH = m_nRepeatH;
  b.m_nRepeatV = m_nRepeatV;
  b.m_bEdge = m_bEdge;
}

void cInput::RestoreFrom(const cInput& b) {
  b.SaveTo(*this);
}

// ---- Free operations -------------------------------------------------------------------------

int DirectionCodeFromBits(uint16_t d) {
  // Left wins over right and up over down when opposite bits are set. Left with down gives 4 + 3 =
  // 7.
  int code = (d & kInLeft) ? 4 : (d & kInRight) ? 6 : 5;
  if (d & kInUp) code -= 3;
  else if (d & kInDown) code += 3;
  return code;
}

// Keeps runs of held and not-held frames, newest first. Three frames held and one released give
// {0, 1}, {1, 3}. Mode 0 wants the exact word, any other mode a shared bit.
void UpdateKeyLog(cKeyLogList& log, uint16_t word, uint16_t reference, int mode) {
  const int held = mode == 0 ? (word == reference) : ((word & reference) != 0);
  if (log.empty()) log = EmptyLog();
  cKeyLog& newest = log[0];
  if (newest.m_nState != held) {
    log.InsertAt(0, cKeyLog{held, 1});
    // The insertion made the log one entry too long; this drops the oldest run.
    log.resize(kKeyLogLength);
  } else if (newest.m_nFrames < 2147483647) {
    ++newest.m_nFrames;
  }
}

void SetDefaultKeyConfig(KEYCONFIGDATA& c) {
  // Virtual-key codes for the arrows and the letters that Poll reads, in the same order. With
  // m_bInUse 0, UpdateInputRecords goes on using Poll directly.
  static const uint16_t codes[kKeyAssignCount] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
  c = KEYCONFIGDATA{};
  for (int i = 0; i < kKeyAssignCount; ++i) {
    c.m_Entry[i].m_nDevice = kKeyboardDevice;
    c.m_Entry[i].m_wCode = codes[i];
  }
  c.m_nEntries = kKeyAssignCount;
  c.m_nPlayers = 1;
  c.m_bInUse = 0;
}

int ReadKeyConfig(const char* path, KEYCONFIGDATA& config) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  unsigned char bytes[sizeof(KEYCONFIGDATA)];
  const size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  // The counts drive the loops over the fixed image, and a joystick entry names an input
  // record: a file that reaches past either is not used (and no fatal stop follows from a
  // user's file). A shorter file is not used either: its in-use word would stay 0, so the
  // fixed map applies just as with the part read.
  if (got != sizeof bytes) return 0;
  KEYCONFIGDATA read;
  std::memcpy(&read, bytes, sizeof read);
  // PollByKeyConfig reads the four direction entries without looking at the count, so fewer than 4
  // cannot be accepted.
  if (read.m_nEntries < 4 || read.m_nEntries > kKeyAssignCount) return 0;
  if (read.m_nPlayers != 1) return 0;
  for (int i = 0; i < read.m_nEntries; ++i) {
    const int device = read.m_Entry[i].m_nDevice;
    if (device != kKeyboardDevice && (device < 0 || device >= read.m_nPlayers)) return 0;
  }
  // Assigned only after every check, so a refused file leaves the caller's configuration
  // untouched.
  config = read;
  return 1;
}

bool IsKeyConfigEntryHeld(cVector<cInput>& inputs, const cKeyAssign& entry) {
  if (entry.m_nDevice == kKeyboardDevice) return g_pfnKeyHeld(entry.m_wCode);
  return GameAt(inputs, entry.m_nDevice).IsCodeHeld(entry);
}

int PollByKeyConfig(cVector<cInput>& inputs, const KEYCONFIGDATA& config) {
  if (!config.m_bInUse) return 0;
  // Joystick entries are answered from the records' own words, so these must be fresh. The results
  // are gathered in locals and stored at the end, because writing them earlier would change what
  // later entries see.
  for (cInput& in : inputs) in.Poll(1);
  const int players = config.m_nPlayers < 1 ? 0 : 1;  // one block in the image
  const int entries = config.m_nEntries > kKeyAssignCount ? kKeyAssignCount : config.m_nEntries;
  uint16_t dir[1] = {}, buttons[1] = {};
  int code[1] = {5};
  for (int p = 0; p < players; ++p) {
    const cKeyAssign* e = config.m_Entry;
    if (IsKeyConfigEntryHeld(inputs, e[0])) {
      dir[p] |= kInLeft;
      code[p] -= 1;
    } else if (IsKeyConfigEntryHeld(inputs, e[1])) {
      dir[p] |= kInRight;
      code[p] += 1;
    }
    if (IsKeyConfigEntryHeld(inputs, e[2])) {
      dir[p] |= kInUp;
      code[p] -= 3;
    } else if (IsKeyConfigEntryHeld(inputs, e[3])) {
      dir[p] |= kInDown;
      code[p] += 3;
    }
    for (int j = 4; j < entries; ++j) {
      if (IsKeyConfigEntryHeld(inputs, e[j])) buttons[p] |= static_cast<uint16_t>(1u << (j - 4));
    }
  }
  for (int p = 0; p < players && p < static_cast<int>(inputs.size()); ++p) {
    inputs[p].m_wDirection = dir[p];
    inputs[p].m_wButtons = buttons[p];
    inputs[p].m_nDirCode = code[p];
  }
  return 1;
}

// Searches at once when the connected count has fallen since the last call. With no joystick
// connected it searches after 4 * frameRate calls without input, 240 at 60 frames a second; any
// input starts that wait again.
void ScanJoysticks(int frameRate, cVector<cInput>& inputs) {
  int connected = 0;
  for (const cInput& in : inputs) connected += in.m_bJoyConnected ? 1 : 0;
  bool rescan = connected < g_JoyScan.m_nPrevCount;
  g_JoyScan.m_nPrevCount = connected;
  if (connected == 0) {
    if (g_JoyScan.m_nCountdown <= 0) {
      rescan = true;
      g_JoyScan.m_nCountdown = 4 * frameRate;
    } else {
      bool any = false;
      for (const cInput& in : inputs) any = any || in.m_wDirection || in.m_wButtons;
      if (any) g_JoyScan.m_nCountdown = 4 * frameRate;
      else --g_JoyScan.m_nCountdown;
    }
  }
  if (!rescan || inputs.empty()) return;
  ++g_JoyScan.m_nEnumerations;
  const UINT n = joyGetNumDevs();
  cInput& slot = inputs[0];
  for (UINT id = 0; id < n; ++id) {
    JOYINFOEX info;
    if (!ReadJoystick(id, info)) {
      slot.m_bJoyConnected = 0;
      continue;
    }
    JOYCAPSA caps;
    std::memset(&caps, 0, sizeof caps);
    if (joyGetDevCapsA(id, &caps, sizeof caps) != JOYERR_NOERROR) continue;
    slot.m_bJoyConnected = 1;
    slot.m_nJoyId = id;
    // The outer thirds of each axis count as pressed. A range of 0 to 65535 gives a low limit of
    // 21845 and a high limit of 43690.
    slot.m_nJoyXLow = caps.wXmin + (caps.wXmax - caps.wXmin) / 3;
    slot.m_nJoyXHigh = caps.wXmax - (caps.wXmax - caps.wXmin) / 3;
    slot.m_nJoyYLow = caps.wYmin + (caps.wYmax - caps.wYmin) / 3;
    slot.m_nJoyYHigh = caps.wYmax - (caps.wYmax - caps.wYmin) / 3;
    slot.m_bJoyPov = (caps.wCaps & (JOYCAPS_HASPOV | JOYCAPS_POV4DIR)) ? 1 : 0;
    break;
  }
}

void InitInputs(const char* keyConfigPath) {
  for (cInput& in : Inputs) in.SetDefaultButtonMasks();
  if (!ReadKeyConfig(keyConfigPath, KeyConfig)) SetDefaultKeyConfig(KeyConfig);
  for (cInput& in : Inputs) in.SetRepeat(18, 6);
}

void UpdateInputRecords(bool playing, int frameRate, bool gamepadOption) {
  if (!playing) g_nMenuInputUpdates.fetch_add(1);
  // The first call outside play scans even with the gamepad option off; later scans need the
  // option. During play no search is made.
  if ((gamepadOption || !g_JoyScan.m_bDone) && !playing) {
    g_JoyScan.m_bDone = true;
    ScanJoysticks(frameRate, Inputs);
  }
  if (KeyConfig.m_bInUse) {
    // Called for its index check alone; the result is dropped.
    GameAt(Inputs, 0);
    PollByKeyConfig(Inputs, KeyConfig);
    return;
  }
  // Only the first record also listens to the keyboard (3); the others read their joystick alone
  // (1).
  for (int i = 0; i < static_cast<int>(Inputs.size()); ++i) Inputs[i].Poll(i == 0 ? 3 : 1);
}

bool VirtualKeyHeld(int vk) { return g_pfnKeyHeld(vk); }

void SetKeyStateQuery(KeyStateQuery query) { g_pfnKeyHeld = query ? query : AsyncKeyHeld; }

void ResetJoystickScan() {
  // This also clears m_bDone, so the next update outside play scans again whatever the gamepad
  // option says.
  g_JoyScan = cJoyScan();
  g_nMenuInputUpdates.store(0);
}

int JoystickEnumerations() { return g_JoyScan.m_nEnumerations; }

int MenuInputUpdates() { return g_nMenuInputUpdates.load(); }
