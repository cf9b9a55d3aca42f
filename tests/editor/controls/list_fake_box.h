// A stand-in list box for the native list tests: keeps rows, selection, caret, anchor, top
// row and focus as a Windows list box does, and records refusal sounds and sent commands.
#pragma once

#include <string>
#include <vector>

#include "editor/controls/list_rules.h"

class cFakeListBox : public cListPort {
 public:
  int LbCount() override { return int(rows.size()); }
  int LbCurSel() override { return cursel; }
  void LbSetCurSel(int row) override { cursel = InRange(row) ? row : -1; }
  int LbCaret() override { return caret; }
  void LbSetCaret(int row) override {
    if (InRange(row)) caret = row;
  }
  int LbAnchor() override { return anchor; }
  void LbSetAnchor(int row) override {
    if (InRange(row)) anchor = row;
  }
  int LbGetSel(int row) override { return InRange(row) ? sel[row] : -1; }
  void LbSetSel(int flag, int row) override {
    if (InRange(row)) sel[row] = flag ? 1 : 0;
  }
  void LbClearSel() override { sel.assign(sel.size(), 0); }
  int LbTop() override { return top; }
  void LbSetTop(int row) override { top = row < 0 ? 0 : (row >= LbCount() ? (LbCount() ? LbCount() - 1 : 0) : row); }
  void LbReset() override {
    rows.clear();
    sel.clear();
    cursel = -1;
    top = 0;
    ++resets;
  }
  void LbReserve(int) override {}
  void LbAdd(const std::string& text) override {
    rows.push_back(text);
    sel.push_back(0);
  }
  void LbReplace(int row, const std::string& text) override {
    if (InRange(row)) rows[row] = text;
    ++replaces;
  }
  void LbRedrawOn() override { ++redraws; }
  void LbBeep() override { ++beeps; }
  bool LbHasFocus() override { return focus; }
  void LbSendCommand(uint16_t id) override { sent.push_back(id); }
  bool LbDialogUpdating() override { return updating; }

  // The user clicks a row: single selection selects it; multiple selection selects it alone
  // (or adds it with Ctrl) and moves caret and anchor there.
  void Click(int row, bool multi, bool ctrl = false) {
    if (!multi) {
      cursel = row;
      return;
    }
    if (!ctrl) sel.assign(sel.size(), 0);
    sel[row] = 1;
    caret = anchor = row;
  }

  std::vector<std::string> rows;
  std::vector<int> sel;
  int cursel = -1, caret = 0, anchor = -1, top = 0;
  bool focus = true, updating = false;
  int beeps = 0, redraws = 0, resets = 0, replaces = 0;
  std::vector<int> sent;

 private:
  bool InRange(int row) const { return row >= 0 && row < int(rows.size()); }
};
