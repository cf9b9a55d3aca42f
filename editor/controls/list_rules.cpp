// Pure rules of the list control shared by every record type; see list_rules.h.
#include "editor/controls/list_rules.h"

#include <cstring>

namespace {

// Rows of the built-in sets: mode 0 types 1 to 4, then mode 1 types 1 to 4.
const uint16_t kAccelSets[2][4][kListSlots] = {
    {{40009, 40001, 40007, 40002, 0, 40008, 0},
     {40019, 40012, 40017, 40013, 0, 40018, 0},
     {40029, 40022, 40027, 40023, 0, 40028, 0},
     {40098, 40091, 40096, 40092, 0, 40097, 0}},
    {{40009, 40001, 40007, 0, 40033, 0, 40032},
     {40019, 40012, 40017, 0, 40034, 0, 40035},
     {40029, 40022, 40027, 0, 40036, 0, 40037},
     {40098, 40091, 40096, 0, 40101, 0, 40102}},
};
// Same layout as the accelerator sets. A 0 marks a slot the mode does not offer, and
// FindCommandSlot refuses id 0, so such a slot is never matched.
const uint16_t kPopupSets[2][4][kListSlots] = {
    {{40038, 40039, 40040, 0, 0, 40041, 0},
     {40103, 40104, 40105, 0, 0, 40113, 0},
     {40108, 40109, 40110, 0, 0, 40114, 0},
     {40115, 40116, 40117, 0, 0, 40118, 0}},
    {{40038, 40039, 40040, 0, 40042, 0, 40043},
     {40103, 40104, 40105, 0, 40106, 0, 40107},
     {40108, 40109, 40110, 0, 40111, 0, 40112},
     {40115, 40116, 40117, 0, 40119, 0, 40120}},
};

bool KnownSet(int mode, int type) { return mode >= 0 && mode <= 1 && type >= 1 && type <= 4; }

constexpr unsigned kVkDelete = 0x2E;
constexpr unsigned kEnChange = 0x300;

}  // namespace

// Unlike the built-in sets, this one fills both append and insert, and both clear and delete.
const uint16_t kListDefaultAccelIds[kListSlots] = {40009, 40001, 40007, 40002, 40033, 40008, 40032};
const uint16_t kListDefaultPopupIds[kListSlots] = {40038, 40039, 40040, 0, 40042, 40041, 40043};
// Append and insert share a key, as do clear and delete; each built-in accelerator set zeroes one
// of each pair, so one key sends one command.
const unsigned kListSlotKeys[kListSlots] = {'X', 'C', 'V', 'I', 'I', kVkDelete, kVkDelete};
const bool kListSlotNeedsCtrl[kListSlots] = {true, true, true, true, true, false, false};

const uint16_t* ListAccelIds(int mode, int type) {
  // Types count from 1 but rows from 0: mode 1, type 3 reads row [1][2]. KnownSet must pass first
  // to keep the index in bounds.
  return KnownSet(mode, type) ? kAccelSets[mode][type - 1] : nullptr;
}
const uint16_t* ListPopupIds(int mode, int type) {
  return KnownSet(mode, type) ? kPopupSets[mode][type - 1] : nullptr;
}

const std::string& ListTailText() {
  static const std::string text(64, '-');
  return text;
}

// The id arrays have no initializers, so they are filled here. m_pPort stays null and must be set
// before any method that uses the list box.
cListState::cListState() {
  std::memcpy(m_wAccel, kListDefaultAccelIds, sizeof m_wAccel);
  std::memcpy(m_wPopup, kListDefaultPopupIds, sizeof m_wPopup);
}

int cListState::GetCurRow() {
  if (m_pPort->LbCount() <= 0) return -1;
  if (!m_bMulti) return m_pPort->LbCurSel();
  const int caret = m_pPort->LbCaret();
  // The bounds check covers a flag vector shorter than the list box, including an empty one.
  if (caret >= 0 && caret < int(m_vSel.size()) && m_vSel[caret]) return caret;
  return -1;
}

int cListState::CountSelected(const cVector<int>& flags) {
  int n = 0;
  for (int f : flags) n += f != 0;
  return n;
}

void cListState::OnKeyDownKeys(unsigned key, int ctrlHeld) {
  for (int s = 0; s < kListSlots; ++s) {
    if (m_wAccel[s] == 0 || kListSlotKeys[s] != key) continue;
    // Ctrl is only ever required, never forbidden: Ctrl+Delete still fires the Delete slots.
    if (kListSlotNeedsCtrl[s] && !ctrlHeld) continue;
    m_pPort->LbSendCommand(m_wAccel[s]);
  }
}

int cListState::FindCommandSlot(unsigned wParam, bool popup) {
  // WM_COMMAND carries the id in the low word, so 0x00019C41 is looked up as 40001.
  const uint16_t id = uint16_t(wParam & 0xFFFF);
  if (id == 0 || !m_pPort->LbHasFocus()) return -1;
  const uint16_t* ids = popup ? m_wPopup : m_wAccel;
  for (int s = 0; s < kListSlots; ++s) {
    if (ids[s] == id) return s;
  }
  return -1;
}

ListOwner ChooseOwnerList(void* callerList, int ownerFlag, void* self) {
  if (callerList) return {callerList, ownerFlag};
  if (ownerFlag) return {self, ownerFlag};
  return {nullptr, 0};
}

int WrapAdd(int* value, int delta, int min, int max) {
  int v = *value + delta;
  // The overshoot is dropped, not carried over: 9 + 5 in the range 1 to 10 gives 1, not 4.
  if (v < min) v = max;
  else if (v > max) v = min;
  *value = v;
  return v;
}

int StepRecordIndex(int index, int delta, int count) {
  if (count < 2) return index;
  // Changes only the local copy of index. With count 5, stepping +1 from 4 gives 1, and -1 from 1
  // gives 4.
  return WrapAdd(&index, delta, 1, count - 1);
}

bool IsChangeNotification(int kind, unsigned code) {
  switch (kind) {
    case 1:  // button
    case 5:  // check box
      return code == 0;
    case 2:  // value edit
    case 3:  // text edit
      return code == kEnChange;
    case 7:  // combo box
    case 8:  // list
      return code == 1;
    default: return false;
  }
}

bool StrEqual(const std::string& a, const std::string& b) {
  // strcmp stops at the first NUL, so anything after an embedded NUL is ignored.
  return std::strcmp(a.c_str(), b.c_str()) == 0;
}
