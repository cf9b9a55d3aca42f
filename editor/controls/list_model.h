// The record list of the editor's dialogs without its window: rows over a vector of records,
// numbering, single and multiple selection, the edit buffer of the current entry, and the
// list editing commands (cut, copy, paste, append, insert, clear, delete, entry count, edit
// through a sub-dialog), plus the text-row operations of lists of plain texts.
//
// Portable: the list box is reached through cListPort (list_rules.h). The Windows list
// control (win32/ctrl_list.h) adds the window, its accelerator table and popup menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "editor/controls/list_rules.h"
#include "editor/controls/value_text.h"
#include "foundation/containers.h"

// An entry back to its defaults: SetDefault of a record, an empty text.
template <class T>
void ResetListEntry(T& entry) {
  if constexpr (std::is_same_v<T, std::string>) {
    entry.clear();
  } else {
    entry.SetDefault();
  }
}

// The binding record of a list.
template <class T>
struct cListParam {
  using ItemTextFn = void (*)(std::string* text, int index, T* entry);
  uint32_t id;             // dialog item number
  int source;              // 1: the entries are a cVector
  int multi;               // multiple selection
  cVector<T>* data;        // the record's own vector, or null
  cVector<T>* work;        // the vector the rows show and the commands edit
  T* edit;                 // the dialog's record that mirrors the current entry, or null
  int number;              // rows numbered from 1, zero padded
  int min, max;            // bounds of the shown entry count for the commands
  int first;               // leading entries not shown
  int tail;                // one row after the entries
  int allowNone;           // no current row allowed
  ItemTextFn text;

  void Set(int item, cVector<T>* dataVec, cVector<T>* workVec, T* editBuf, int multiple,
           ItemTextFn callback, int numbering, int minimum, int maximum, int firstShown,
           int tailRow, int allowNoSel) {
    id = uint16_t(item);
    source = 1;
    multi = multiple;
    data = dataVec;
    work = workVec;
    edit = editBuf;
    number = numbering;
    min = minimum;
    max = maximum;
    first = firstShown;
    tail = tailRow;
    allowNone = allowNoSel;
    text = callback;
  }
};

template <class T>
class cListModel : public cListState {
 public:
  using Param = cListParam<T>;
  using ItemTextFn = typename Param::ItemTextFn;
  // Runs a sub-dialog over the current entry; its result (0 cancelled).
  using SubDialogRun = std::function<int()>;

  // Takes the binding: containers, edit buffer, options; the selection starts over at row 0
  // with its entry loaded; rows filled and refreshed. The work vector and edit buffer stay
  // the caller's; a given data vector is copied into the work vector.
  void Bind(const Param& p) {
    m_nSource = p.source;
    m_pData = nullptr;
    m_pWork = nullptr;
    if (m_nSource == 1) {
      m_pData = p.data;
      m_pWork = p.work;
      if (m_pData && m_pWork) *m_pWork = *m_pData;
      if (m_pWork && p.multi) {
        const int n = Entries() - p.first + (p.tail ? 1 : 0);
        if (n > 0) m_vSel.assign(n, 0);
      }
    }
    m_pEdit = p.edit;
    m_bMulti = p.multi;
    m_pfnText = p.text;
    m_bNumber = p.number;
    m_nMin = p.min;
    m_nMax = p.max;
    m_nFirst = p.first;
    m_bTail = p.tail ? 1 : 0;
    m_bAllowNone = p.allowNone;
    if (m_nMin <= 0 && !m_bTail) m_bAllowNone = 1;
    m_nCur = m_nSavedCur = m_nAnchor = -1;
    m_nTop = 0;
    if (m_pWork && Entries() > 0) SetCurSel(0, 1);
    Refill();
    Refresh();
  }

  // ---- rows and selection ----

  int Entries() const { return m_pWork ? int(m_pWork->size()) : 0; }
  int RowCount() const { return Entries() - m_nFirst + m_bTail; }
  int IsTailRow(int row) const { return m_bTail && row + m_nFirst == Entries() ? 1 : 0; }
  int GetCurDataIndex() {
    const int row = GetCurRow();
    return row == -1 || IsTailRow(row) ? -1 : row + m_nFirst;
  }

  // Rebuilds every row and applies the stored selection again.
  void Refill() {
    cListPort& lb = *m_pPort;
    lb.LbReset();
    lb.LbReserve(RowCount());
    if (m_nSource == 1 && m_pWork) {
      const int width = NumberWidth();
      std::string text;
      for (int i = m_nFirst; i < Entries(); ++i) {
        RowText(i, width, &text);
        lb.LbAdd(text);
      }
    }
    if (m_bTail) lb.LbAdd(m_sTail);
    lb.LbSetTop(m_nTop);
    if (m_bMulti) {
      // The rows were just added unselected: only the selected ones need a message, which
      // keeps a refill of thousands of rows within a frame.
      for (int i = 0; i < int(m_vSel.size()); ++i) {
        if (m_vSel[i]) lb.LbSetSel(1, i);
      }
      lb.LbSetCaret(m_nCur);
      lb.LbSetAnchor(m_nAnchor);
    } else {
      lb.LbSetCurSel(m_nCur);
    }
  }

  // The text `row` shows as Refill writes it: the tail text on the tail row, else its entry's
  // (numbered as the rows are); empty past the rows.
  void ShownRowText(int row, std::string* text) {
    text->clear();
    if (IsTailRow(row)) {
      *text = m_sTail;
    } else if (m_nSource == 1 && m_pWork && row >= 0 && m_nFirst + row < Entries()) {
      RowText(m_nFirst + row, NumberWidth(), text);
    }
  }

  // Makes `row` current (-1 only when no selection is allowed; past the rows: -1), loading
  // its entry into the edit buffer when `load` is set. Other rows keep their selection.
  void SetCurSel(int row, int load) {
    m_nCur = row;
    if (row == -1 && !m_bAllowNone) m_nCur = 0;
    if (unsigned(m_nCur) >= unsigned(RowCount())) m_nCur = -1;
    if (load) LoadEditBuffer();
    if (m_bMulti) {
      if (unsigned(m_nCur) < m_vSel.size()) m_vSel[m_nCur] = 1;
      else m_nCur = int(m_vSel.size()) - 1;
      m_pPort->LbSetSel(1, m_nCur);
      m_pPort->LbSetCaret(m_nCur);
      m_nAnchor = m_nCur;
      m_pPort->LbSetAnchor(m_nCur);
    } else {
      m_pPort->LbSetCurSel(m_nCur);
    }
  }

  // SetCurSel after clearing the whole selection (multiple selection).
  void ResetSel(int row, int load) {
    if (m_bMulti) {
      m_nCur = -1;
      m_pPort->LbSetCaret(-1);
      m_nAnchor = -1;
      m_pPort->LbSetAnchor(-1);
      for (int i = 0; i < int(m_vSel.size()); ++i) {
        m_vSel[i] = 0;
        m_pPort->LbSetSel(0, i);
      }
    }
    SetCurSel(row, load);
  }

  // Makes the row after the current one current (multiple selection: alone selected).
  void SelectNext(int load) {
    if (m_bMulti) {
      for (int& f : m_vSel) f = 0;
      m_vSel.At(m_nCur + 1) = 1;
    }
    SetCurSel(m_nCur + 1, load);
  }

  // Reads the user's selection back from the list box and loads the current entry (the
  // blank record on the tail row or with nothing current); 1 when an entry is current.
  int OnSelChange() {
    cListPort& lb = *m_pPort;
    m_nTop = lb.LbTop();
    if (m_bMulti) {
      const int n = lb.LbCount();
      m_vSel.resize(n > 0 ? n : 0, 0);
      m_vSavedSel.resize(n > 0 ? n : 0, 0);
      for (int i = 0; i < int(m_vSel.size()); ++i) m_vSel[i] = lb.LbGetSel(i) > 0 ? 1 : 0;
      m_nCur = lb.LbCaret();
      m_nAnchor = lb.LbAnchor();
      if (m_pEdit && !IsFlagged(m_nCur)) {
        for (int i = 0; i < int(m_vSel.size()); ++i) {
          if (m_vSel[i]) {
            m_nCur = i;
            break;
          }
        }
        m_nAnchor = m_nCur;
        lb.LbSetCaret(m_nCur);
        lb.LbSetAnchor(m_nCur);
      }
    } else {
      m_nCur = GetCurRow();
    }
    if (m_nCur == -1 || IsTailRow(m_nCur)) {
      if (m_pEdit) {
        *m_pEdit = m_Blank;
        Refill();
      }
      return 0;
    }
    if (m_nSource == 1 && m_pEdit && m_pWork) *m_pEdit = m_pWork->At(m_nFirst + m_nCur);
    Refill();
    return 1;
  }

  // Puts the selection back into the list box after a change (keeping a current row unless
  // no selection is allowed) and switches drawing on again.
  void Refresh() {
    cListPort& lb = *m_pPort;
    if (m_bMulti) {
      if (!m_bAllowNone) {
        const int n = lb.LbCount();
        if (int(m_vSel.size()) > n) {
          m_vSel.resize(n > 0 ? n : 0);
          m_vSavedSel.resize(n > 0 ? n : 0);
          if (!CountSelected(m_vSel)) {
            if (!m_vSel.empty()) m_vSel[0] = 1;
            m_nCur = 0;
          }
        }
        if (!CountSelected(m_vSel)) {
          if (m_vSel.size() == m_vSavedSel.size()) {
            m_vSel = m_vSavedSel;
            m_nCur = m_nSavedCur;
            if (!CountSelected(m_vSel) && !m_vSel.empty()) m_vSel[0] = 1;
          } else {
            if (m_vSel.empty()) m_vSel.resize(1);
            m_vSel[0] = 1;
            m_nCur = 0;
          }
          m_nAnchor = m_nCur;
        }
      }
      // Every row unselected, then the flagged ones selected: the same selection as one
      // message per flag, in as many messages as there are selected rows.
      lb.LbClearSel();
      for (int i = 0; i < int(m_vSel.size()); ++i) {
        if (m_vSel[i]) lb.LbSetSel(1, i);
      }
      lb.LbSetAnchor(m_nAnchor);
      lb.LbSetCaret(m_nCur);
      lb.LbSetTop(m_nTop);
      m_vSavedSel = m_vSel;
    } else {
      if (!m_bAllowNone) {
        if (m_nCur == -1) m_nCur = m_nSavedCur;
        if (m_nCur == -1) m_nCur = 0;
        if (m_nCur >= lb.LbCount()) m_nCur = 0;
      }
      lb.LbSetCurSel(m_nCur);
      lb.LbSetTop(m_nTop);
    }
    m_nSavedCur = m_nCur;
    lb.LbRedrawOn();
  }

  // The dialog shows its record again: the work vector is taken from the data vector anew,
  // a current row past the entries moves to the last row, and the entry is reloaded.
  void UpdateCtrl() {
    if (m_nSource == 1) {
      if (m_pData && m_pWork) *m_pWork = *m_pData;
      if (m_pEdit) {
        if (unsigned(GetCurDataIndex()) >= unsigned(Entries())) {
          if (m_bMulti) ResetSel(Entries() - 1, 1);
          else SetCurSel(Entries() - 1, 1);
        }
        LoadEditBuffer();
      }
    }
    Refill();
  }

  // The dialog collects its record: the work vector goes back into the data vector.
  void UpdateData() {
    if (m_pPort->LbDialogUpdating()) return;
    if (m_nSource == 1 && m_pData && m_pWork) *m_pData = *m_pWork;
  }

  void LoadEditBuffer() {
    if (m_nCur == -1 || !m_pEdit || !m_pWork) return;
    if (m_nSource == 1 && !IsTailRow(m_nCur)) *m_pEdit = m_pWork->At(m_nFirst + m_nCur);
  }

  // Writes the edit buffer into the current entry; 0 when no entry is current. Only that
  // entry changed, so only its row is rewritten: a keystroke in a data page's edit stays
  // cheap in a list of thousands of rows.
  int StoreEditBuffer() {
    if (m_nCur == -1 || IsTailRow(m_nCur)) return 0;
    if (m_nSource == 1 && m_pEdit && m_pWork) {
      m_pWork->At(m_nFirst + m_nCur) = *m_pEdit;
      std::string text;
      RowText(m_nFirst + m_nCur, NumberWidth(), &text);
      m_pPort->LbReplace(m_nCur, text);
    }
    Refresh();
    return 1;
  }

  // ---- editing commands: 1 done, 0 refused (with the refusal sound) ----

  int Copy() {
    if (!m_pWork) return 0;
    if (!m_bMulti) {
      m_nCur = GetCurRow();
      if (m_nCur == -1 || IsTailRow(m_nCur)) return Refuse();
      m_vCopy.assign(1, m_pWork->At(m_nFirst + m_nCur));
      return 1;
    }
    m_vCopy.clear();
    for (int i = 0; i < int(m_vSel.size()); ++i) {
      if (m_vSel[i] && !IsTailRow(i) && m_nFirst + i < Entries()) {
        m_vCopy.push_back(m_pWork->At(m_nFirst + i));
      }
    }
    return 1;
  }

  // Copy, then delete what was copied; a refused delete keeps the copy.
  int Cut() {
    if (!Copy()) return 0;
    if (!Delete(-1, 0)) return 0;
    return 1;
  }

  // Inserts the copy buffer at the current row (on the tail row: at the end), stopping at
  // the maximum count; the first pasted entry is loaded.
  int Paste() {
    if (!m_pWork) return 0;
    m_nCur = GetCurRow();
    if (m_nCur == -1 || AtMaximum()) return Refuse();
    if (!m_vCopy.empty()) {
      for (int i = 0; i < int(m_vCopy.size()); ++i) {
        m_pWork->InsertAt(m_nFirst + m_nCur + i, m_vCopy[i]);
        if (AtMaximum()) {
          m_pPort->LbBeep();
          break;
        }
      }
      SetEdit(m_pWork->At(m_nFirst + m_nCur));
    }
    Refill();
    Refresh();
    return 1;
  }

  // A blank entry at the end, current and alone selected.
  int Append() {
    if (!m_pWork || AtMaximum()) return Refuse();
    m_pWork->push_back(T());
    m_nCur = m_pPort->LbCount() - m_bTail;
    SetEdit(m_pWork->back());
    if (m_bMulti) {
      m_vSel.push_back(0);
      m_vSavedSel.push_back(0);
    }
    ResetSel(m_nCur, 0);
    Refill();
    Refresh();
    return 1;
  }

  // A blank entry at the current row (row 0 when none is current), which now shows it.
  int Insert() {
    if (!m_pWork) return 0;
    m_nCur = GetCurRow();
    if (m_nCur == -1) m_nCur = 0;
    if (AtMaximum()) return Refuse();
    const int at = m_nFirst + m_nCur;
    m_pWork->InsertAt(at, T());
    SetEdit(at < Entries() - 1 ? m_pWork->At(at) : m_pWork->back());
    if (m_bMulti) {
      m_vSel.push_back(0);
      m_vSavedSel.push_back(0);
    }
    Refill();
    Refresh();
    return 1;
  }

  // Entries of the current row (multiple selection: of every selected row) back to their
  // defaults. A text-row list empties its vector down to the hidden entries instead.
  int Clear() {
    if constexpr (std::is_same_v<T, std::string>) {
      return ClearTexts();
    } else {
      if (m_pWork) {
        if (!m_bMulti) {
          m_nCur = GetCurRow();
          if (m_nCur != -1 && !IsTailRow(m_nCur)) {
            T& e = m_pWork->At(m_nFirst + m_nCur);
            ResetListEntry(e);
            SetEdit(e);
          }
        } else {
          for (int i = 0; i < int(m_vSel.size()); ++i) {
            if (m_vSel[i] && !IsTailRow(i) && m_nFirst + i < Entries()) {
              ResetListEntry(m_pWork->At(m_nFirst + i));
            }
          }
          if (m_nCur != -1 && !IsTailRow(m_nCur) && m_nFirst + m_nCur < Entries()) {
            SetEdit(m_pWork->At(m_nFirst + m_nCur));
          }
        }
      }
      Refill();
      Refresh();
      return 1;
    }
  }

  // Deletes the entry of `row` (-1: the current row) in single selection, every selected
  // entry (only the current one with `currentOnly`) in multiple selection, never below the
  // minimum count.
  int Delete(int row, int currentOnly) {
    if (!m_pWork) return 0;
    if (!m_bMulti) {
      m_nCur = row == -1 ? GetCurRow() : row;
      if (m_nCur != -1 && !IsTailRow(m_nCur)) {
        if (AtMinimum()) return Refuse();
        m_pWork->EraseAt(m_nFirst + m_nCur);
        if (m_nFirst + m_nCur >= Entries()) {
          m_nCur -= 1;
          m_pPort->LbSetCurSel(m_nCur);
          if (Entries() > m_nFirst) {
            SetEdit(m_pWork->At(m_nFirst + m_nCur));
          } else {
            ResetEdit();
            m_nCur = -1;
          }
        } else {
          SetEdit(m_pWork->At(m_nFirst + m_nCur));
        }
      }
    } else {
      if (AtMinimum()) return Refuse();
      int erased = 0;
      for (int i = 0; i < int(m_vSel.size());) {
        if (currentOnly && i != m_nCur) {
          ++i;
          continue;
        }
        if (AtMinimum()) break;
        if (IsTailRow(i) || !m_vSel[i] || m_nFirst + i >= Entries()) {
          ++i;
          continue;
        }
        if (i < m_nCur) --m_nCur;
        m_pWork->EraseAt(m_nFirst + i);
        m_vSel.EraseAt(i);
        ++erased;
        if (currentOnly) break;
      }
      if (!erased) return Refuse();
      for (int& f : m_vSel) f = 0;
      if (unsigned(m_nCur) < m_vSel.size()) m_vSel[m_nCur] = 1;
      if (m_nCur != -1 && m_nFirst + m_nCur < Entries()) {
        SetEdit(m_pWork->At(m_nFirst + m_nCur));
      } else if (Entries() <= m_nFirst) {
        ResetEdit();
        m_nCur = -1;
      } else {
        ResetEdit();
      }
    }
    Refill();
    Refresh();
    return 1;
  }

  // Shows `n` entries: blank ones added or surplus ones erased at the end.
  int SetCount(int n) {
    if (n < m_nMin || n > m_nMax || !m_pWork) return Refuse();
    m_pWork->resize(size_t(m_nFirst + n));
    if (m_nCur == -1 || unsigned(m_nFirst + m_nCur) >= unsigned(Entries())) {
      m_nCur = 0;
      m_pPort->LbSetCurSel(0);
      if (Entries() > m_nFirst) {
        SetEdit(m_pWork->At(m_nFirst));
      } else {
        ResetEdit();
        m_nCur = -1;
      }
    } else {
      SetEdit(m_pWork->At(m_nFirst + m_nCur));
    }
    Refill();
    Refresh();
    return 1;
  }

  // Edits the current entry through `run`; 0 without running when no entry is current. A
  // confirmed edit refills the rows.
  int EditBySubDialog(const SubDialogRun& run) {
    if (GetCurDataIndex() == -1) return 0;
    const int result = run();
    if (result) {
      Refill();
      Refresh();
    }
    return result;
  }
  int EditWith(const SubDialogRun& run) {
    return EditBySubDialog(run);
  }
  // Inserts a blank entry and edits it: cancelled, the entry goes again and the result is 0;
  // confirmed, the row after it becomes current. A refused insert (it has beeped) opens
  // nothing and gives 1: the list stands as it was and nothing was abandoned.
  int InsertAndEditWith(const SubDialogRun& run) {
    if (!Insert()) return 1;
    if (!EditBySubDialog(run)) {
      Delete(m_nCur, 1);
      return 0;
    }
    SelectNext(1);
    return 1;
  }

  // Runs the operation of a command slot.
  int RunSlot(int slot) {
    switch (slot) {
      case kListCut: return Cut();
      case kListCopy: return Copy();
      case kListPaste: return Paste();
      case kListAppend: return Append();
      case kListInsert: return Insert();
      case kListClear: return Clear();
      case kListDelete: return Delete(-1, 0);
      default: return 0;
    }
  }
  // An accelerator or popup command of this list, while it has the focus: the operation's
  // result; 0 for any other command.
  int OnAccelCommand(unsigned wParam) {
    const int slot = FindCommandSlot(wParam, false);
    return slot < 0 ? 0 : RunSlot(slot);
  }
  int OnMenuCommand(unsigned wParam) {
    const int slot = FindCommandSlot(wParam, true);
    return slot < 0 ? 0 : RunSlot(slot);
  }

  // ---- text rows (T = std::string) ----

  // Appends texts (each not when the list holds it already, with `unique`); the rows are
  // then read back, rebuilt and refreshed. Nothing while no vector is bound.
  template <class V>
  void AddItems(const V& texts, int unique) {
    if (!m_pWork) return;
    if (unique) AddUniqueAll(*m_pWork, texts);
    else m_pWork->insert(m_pWork->end(), texts.begin(), texts.end());
    RefreshTexts();
  }

  cVector<T>* m_pData = nullptr;
  cVector<T>* m_pWork = nullptr;
  T* m_pEdit = nullptr;
  cVector<T> m_vCopy;        // this list's own copy buffer
  T m_Blank{};
  int m_bNumber = 0;
  int m_nMin = 0, m_nMax = 0;
  int m_bAllowNone = 0;
  int m_nFirst = 0;
  int m_bTail = 0;
  ItemTextFn m_pfnText = nullptr;
  std::string m_sTail = ListTailText();

 private:
  // The row text of entry i: its own text, after its number (`width` digits) when numbered.
  void RowText(int i, int width, std::string* text) {
    text->clear();
    if (m_pfnText) m_pfnText(text, i, &m_pWork->At(i));
    if (m_bNumber) {
      std::string number;
      FormatZeroPadded(number, i - m_nFirst + 1, width);
      *text = number + " " + *text;
    }
  }
  // Digits of the row numbers (0 unnumbered): enough for the shown entry count.
  int NumberWidth() const {
    const int shown = Entries() - m_nFirst;
    return m_bNumber ? CountDigits(unsigned(shown > 0 ? shown : 0)) : 0;
  }
  bool AtMaximum() const { return Entries() >= m_nFirst + m_nMax; }
  bool AtMinimum() const { return Entries() <= m_nFirst + m_nMin; }
  bool IsFlagged(int row) const { return unsigned(row) < m_vSel.size() && m_vSel[row]; }
  int Refuse() {
    m_pPort->LbBeep();
    return 0;
  }
  void SetEdit(const T& entry) {
    if (m_pEdit) *m_pEdit = entry;
  }
  void ResetEdit() {
    if (m_pEdit) ResetListEntry(*m_pEdit);
  }
  void RefreshTexts() {
    OnSelChange();
    Refill();
    Refresh();
  }
  int ClearTexts() {
    if (m_pWork) m_pWork->resize(size_t(m_nFirst > 0 ? m_nFirst : 0));
    RefreshTexts();
    return 1;
  }
};
