// Pure rules of the editor's list control that no record type changes: the list box port
// the list talks through, the selection state shared by every list, the command id sets of
// the list editing commands and their keys, and the small helpers of the data windows
// (wrapping counter, record stepping, change notifications, text-row vectors).
//
// Portable: the list box is reached only through cListPort, so the native tests drive every
// rule with a stand-in list box.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"

// What a list needs of its list box and its dialog. The Windows list control answers with
// list box messages; the native tests with a stand-in. Rows are list box rows.
class cListPort {
 public:
  virtual ~cListPort() = default;
  virtual int LbCount() = 0;                    // LB_GETCOUNT
  virtual int LbCurSel() = 0;                   // LB_GETCURSEL
  virtual void LbSetCurSel(int row) = 0;        // LB_SETCURSEL
  virtual int LbCaret() = 0;                    // LB_GETCARETINDEX
  virtual void LbSetCaret(int row) = 0;         // LB_SETCARETINDEX
  virtual int LbAnchor() = 0;                   // LB_GETANCHORINDEX
  virtual void LbSetAnchor(int row) = 0;        // LB_SETANCHORINDEX
  virtual int LbGetSel(int row) = 0;            // LB_GETSEL
  virtual void LbSetSel(int flag, int row) = 0; // LB_SETSEL of one row (row >= 0)
  virtual void LbClearSel() = 0;                // LB_SETSEL FALSE of every row
  virtual int LbTop() = 0;                      // LB_GETTOPINDEX
  virtual void LbSetTop(int row) = 0;           // LB_SETTOPINDEX
  virtual void LbReset() = 0;                   // LB_RESETCONTENT (drawing held meanwhile)
  virtual void LbReserve(int rows) = 0;         // LB_INITSTORAGE before adding many rows
  virtual void LbAdd(const std::string& text) = 0;  // LB_ADDSTRING
  // Rewrites the text of an existing row (LB_DELETESTRING and LB_INSERTSTRING at the row; a
  // list box that draws its rows from the entries only redraws the row).
  virtual void LbReplace(int row, const std::string& text) = 0;
  virtual void LbRedrawOn() = 0;                // drawing on again (WM_SETREDRAW TRUE)
  virtual void LbBeep() = 0;                    // the refusal sound
  virtual bool LbHasFocus() = 0;                // the list box has the keyboard focus
  virtual void LbSendCommand(uint16_t id) = 0;  // WM_COMMAND id to the dialog, sent
  virtual bool LbDialogUpdating() = 0;          // the dialog is showing its record
};

// Command slots of the list editing commands, in the order of every command id set.
enum : int {
  kListCut = 0, kListCopy = 1, kListPaste = 2, kListAppend = 3, kListInsert = 4,
  kListClear = 5, kListDelete = 6, kListSlots = 7,
};

// The built-in command id sets (cut, copy, paste, append, insert, clear, delete) of mode 0
// (append and clear) and mode 1 (insert and delete), types 1 to 4; null for any other mode
// or type.
const uint16_t* ListAccelIds(int mode, int type);
const uint16_t* ListPopupIds(int mode, int type);
// The sets a list has before any is chosen.
extern const uint16_t kListDefaultAccelIds[kListSlots];
extern const uint16_t kListDefaultPopupIds[kListSlots];
// The key of each slot ('X', 'C', 'V', 'I', 'I', Delete) and whether it needs Ctrl held.
extern const unsigned kListSlotKeys[kListSlots];
extern const bool kListSlotNeedsCtrl[kListSlots];

// The text of the row after the entries, where new entries are added: 64 hyphens.
const std::string& ListTailText();

// The selection state every list keeps whatever it shows, with the queries that need no
// record type. Rows are list box rows; a row is an entry only below the tail row.
class cListState {
 public:
  // -1 when the list box is empty; single selection: its current row; multiple selection:
  // the caret row when it is flagged, else -1.
  int GetCurRow();
  // The number of non-zero flags.
  static int CountSelected(const cVector<int>& flags);
  // Sends the dialog the accelerator command of every slot whose key this is (Ctrl as the
  // slot needs it); several slots may fire for one key. Modal dialogs call it for every key.
  void OnKeyDownKeys(unsigned key, int ctrlHeld);
  // The slot of a command id in the accelerator (popup = false) or popup set, -1 when the
  // list does not have the focus, the id is 0 or no slot has it.
  int FindCommandSlot(unsigned wParam, bool popup);
  // Focus left the list box: shows the stored current row again.
  void OnKillFocusRow() { m_pPort->LbSetCurSel(m_nCur); }

  cListPort* m_pPort = nullptr;
  int m_nCur = -1;            // current row, -1 none
  int m_nAnchor = -1;         // anchor row (multiple selection)
  cVector<int> m_vSel;        // one flag per row (multiple selection)
  int m_nSavedCur = -1;       // current row at the end of the last Refresh
  cVector<int> m_vSavedSel;   // flags at the end of the last Refresh
  int m_nTop = 0;             // first visible row as last read
  int m_nSource = 1;          // 1: the entries are a cVector
  int m_bMulti = 0;           // multiple selection
  uint16_t m_wAccel[kListSlots];
  uint16_t m_wPopup[kListSlots];

  cListState();
};

// The owner list a condition editor is given, and its flag: the caller's list with the
// caller's flag; else, with the flag set, the editing list itself; else none, flag cleared.
struct ListOwner {
  void* list;
  int flag;
};
ListOwner ChooseOwnerList(void* callerList, int ownerFlag, void* self);

// value + delta, wrapped: below `min` becomes `max`, above `max` becomes `min`; stored and
// returned.
int WrapAdd(int* value, int delta, int min, int max);

// The record index after stepping `delta` from `index` through records 1 .. count - 1
// (record 0 is never reached); `index` unchanged when there are fewer than two records,
// since there is then no record to step to.
int StepRecordIndex(int index, int delta, int count);

// Whether notification `code` is the change notification of a control of `kind`: 0 for
// buttons and check boxes, EN_CHANGE for value and text edits, 1 for combo boxes and lists;
// never for other kinds.
bool IsChangeNotification(int kind, unsigned code);

// Text rows: equality is byte equality of the C texts, letter case counts.
bool StrEqual(const std::string& a, const std::string& b);
template <class V>
bool TextsContain(const V& texts, const std::string& text) {
  for (int i = 0; i < int(texts.size()); ++i) {
    if (StrEqual(texts[i], text)) return true;
  }
  return false;
}
// Appends `text` unless the vector holds it: 1 appended, 0 left unchanged.
template <class V>
int AddUnique(V& texts, const std::string& text) {
  if (TextsContain(texts, text)) return 0;
  texts.push_back(text);
  return 1;
}
// AddUnique of every text in order; true when at least one was appended.
template <class V, class W>
bool AddUniqueAll(V& texts, const W& more) {
  bool any = false;
  for (int i = 0; i < int(more.size()); ++i) any = AddUnique(texts, more[i]) || any;
  return any;
}
