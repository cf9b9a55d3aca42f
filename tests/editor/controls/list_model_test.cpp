// The list control's rules over a stand-in list box: rows and numbering, selection in both
// modes, the edit buffer, every editing command with its refusals, keys and command sets,
// and the text rows.
#include "editor/controls/list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_fake_box.h"

namespace {

// Two kinds of fresh record can be told apart by v: a constructed blank has 0, as Append and
// Insert give, and SetDefault leaves -1, as Clear gives.
struct Rec {
  int v = 0;
  std::string name;
  Rec() = default;
  Rec(int value, std::string n) : v(value), name(std::move(n)) {}
  void SetDefault() {
    v = -1;  // differs from the constructor's value, so a reset is visible
    name = "def";
  }
};

void RecText(std::string* out, int, Rec* r) { *out = r->name; }

// Each entry's v is its original index, so Values shows at once which entries went, moved or were
// copied.
cVector<Rec> Recs(int n) {
  cVector<Rec> v;
  for (int i = 0; i < n; ++i) v.push_back(Rec(i, "e" + std::to_string(i)));
  return v;
}

std::vector<int> Values(const cVector<Rec>& v) {
  std::vector<int> out;
  for (const Rec& r : v) out.push_back(r.v);
  return out;
}

// A list bound to `work` with the given options, over its own stand-in list box.
struct ListFixture {
  ListFixture(cVector<Rec> entries, int multi, int min, int max, int first, int tail,
              int number = 0) : work(std::move(entries)) {
    // The port is set before Bind, because Bind already fills the rows through it and loads the
    // current entry.
    list.m_pPort = &box;
    cListParam<Rec> p;
    p.Set(100, nullptr, &work, &edit, multi, &RecText, number, min, max, first, tail, 0);
    list.Bind(p);
  }
  cFakeListBox box;
  cVector<Rec> work;
  Rec edit;
  // The list holds pointers to the members above it, so it is declared last and destroyed first.
  // Copying a fixture would leave those pointers on the old object.
  cListModel<Rec> list;
};

// A row's number is its position plus 1, padded to the digits of the number of rows that stand for
// entries. With entry 0 hidden, five entries show four rows, 1 to 4; ten rows need two digits, so
// the first is 01.
TEST(ListModel, RowsAreNumberedToTheDigitsOfTheShownCount) {
  ListFixture hidden(Recs(5), 0, 1, 999, 1, 1, 1);
  EXPECT_EQ((std::vector<std::string>{"1 e1", "2 e2", "3 e3", "4 e4", ListTailText()}),
            hidden.box.rows);
  EXPECT_EQ(1, hidden.edit.v);  // row 0 is entry 1, loaded at attach
  EXPECT_EQ(64u, ListTailText().size());

  ListFixture ten(Recs(10), 0, 1, 999, 0, 0, 1);
  EXPECT_EQ("01 e0", ten.box.rows.front());
  EXPECT_EQ("10 e9", ten.box.rows.back());
  ListFixture nine(Recs(9), 0, 1, 999, 0, 0, 1);
  EXPECT_EQ("1 e0", nine.box.rows.front());
  EXPECT_EQ("9 e8", nine.box.rows.back());
}

TEST(ListModel, EmptyListShowsOnlyTheTailRowAndMakesItCurrent) {
  ListFixture f(cVector<Rec>{}, 0, 0, 999, 0, 1);
  EXPECT_EQ(1u, f.box.rows.size());
  EXPECT_EQ(0, f.box.cursel);
  EXPECT_EQ(0, f.edit.v);  // nothing loaded
  EXPECT_EQ(-1, f.list.GetCurDataIndex());
}

TEST(ListModel, SelectingTheTailRowLoadsTheBlankRecord) {
  ListFixture f(Recs(3), 0, 1, 999, 0, 1);
  f.edit.name = "changed";
  f.box.Click(3, false);
  // With three entries, row 3 is the tail row. The result 0 says that no entry was loaded, and the
  // buffer is blanked so that the previous entry's text doesn't stay in it.
  EXPECT_EQ(0, f.list.OnSelChange());
  EXPECT_EQ("", f.edit.name);
  EXPECT_EQ(-1, f.list.GetCurDataIndex());
  f.box.Click(2, false);
  EXPECT_EQ(1, f.list.OnSelChange());
  EXPECT_EQ("e2", f.edit.name);
  EXPECT_EQ(2, f.list.GetCurDataIndex());
}

TEST(ListModel, CurrentRowQueries) {
  ListFixture empty(cVector<Rec>{}, 1, 0, 9, 0, 0);
  EXPECT_EQ(-1, empty.list.GetCurRow());
  ListFixture emptySingle(cVector<Rec>{}, 0, 0, 9, 0, 0);
  EXPECT_EQ(-1, emptySingle.list.GetCurRow());

  ListFixture f(Recs(4), 1, 0, 9, 0, 1);
  f.box.Click(1, true);
  f.list.OnSelChange();
  EXPECT_EQ(1, f.list.GetCurRow());
  f.box.caret = 3;  // caret on a row that is not selected
  // In multiple selection the caret row is the current one, but it counts just when it is selected
  // too, so moving the caret alone to row 3 gives -1.
  EXPECT_EQ(-1, f.list.GetCurRow());
  f.list.m_vSel.assign(5, 0);
  f.list.m_vSel[1] = f.list.m_vSel[2] = 1;
  EXPECT_EQ(2, cListState::CountSelected(f.list.m_vSel));
}

// Data passes through three levels: Bind copies `data` into `work`, a selection change loads one
// entry of `work` into `edit`, StoreEditBuffer writes it back to `work`, and UpdateData copies
// `work` to `data`. A store without UpdateData leaves the record as it was.
TEST(ListModel, StoreAndReloadTheEditBufferAndCopyBackToTheRecord) {
  cVector<Rec> data = Recs(3);
  cFakeListBox box;
  cVector<Rec> work;
  Rec edit;
  cListModel<Rec> list;
  list.m_pPort = &box;
  cListParam<Rec> p;
  p.Set(1, &data, &work, &edit, 0, &RecText, 0, 1, 99, 0, 1, 0);
  list.Bind(p);
  EXPECT_EQ(3u, work.size());
  box.Click(1, false);
  list.OnSelChange();
  edit.name = "new";
  const int resets = box.resets;
  EXPECT_EQ(1, list.StoreEditBuffer());
  EXPECT_EQ("new", work[1].name);
  EXPECT_EQ((std::vector<std::string>{"e0", "new", "e2", ListTailText()}), box.rows);
  EXPECT_EQ(resets, box.resets) << "only the current row is rewritten";
  EXPECT_EQ(1, box.replaces);
  EXPECT_EQ("e1", data[1].name);
  box.updating = true;
  list.UpdateData();
  EXPECT_EQ("e1", data[1].name);
  box.updating = false;
  list.UpdateData();
  EXPECT_EQ("new", data[1].name);
  // The record loses entries: the current row moves onto the last one.
  data.resize(1);
  box.Click(2, false);
  list.OnSelChange();
  list.UpdateCtrl();
  EXPECT_EQ(1u, work.size());
  EXPECT_EQ(0, list.m_nCur);
  EXPECT_EQ("e0", edit.name);
  // No current entry: nothing stored.
  box.Click(1, false);  // the tail row
  list.OnSelChange();
  EXPECT_EQ(0, list.StoreEditBuffer());
}

TEST(ListModel, AppendAddsABlankEntrySelectedAloneUpToTheMaximum) {
  // 998 of at most 999 entries leave room for exactly one Append: the first gives index 998, the
  // second is refused with a beep and changes nothing.
  ListFixture f(Recs(998), 1, 1, 999, 0, 1);
  f.box.Click(3, true);
  f.box.Click(5, true, true);
  f.list.OnSelChange();
  EXPECT_EQ(1, f.list.Append());
  EXPECT_EQ(999u, f.work.size());
  EXPECT_EQ(998, f.list.m_nCur);
  EXPECT_EQ(1, cListState::CountSelected(f.list.m_vSel));
  EXPECT_EQ(1, f.list.m_vSel[998]);
  EXPECT_EQ(1, f.box.sel[998]);
  EXPECT_EQ(0, f.box.sel[5]);
  EXPECT_EQ(0, f.edit.v);
  EXPECT_EQ(0, f.box.beeps);
  EXPECT_EQ(0, f.list.Append());
  EXPECT_EQ(1, f.box.beeps);
  EXPECT_EQ(999u, f.work.size());
}

TEST(ListModel, InsertPutsABlankEntryAtTheCurrentRow) {
  ListFixture f(Recs(3), 0, 1, 4, 0, 1);
  f.box.Click(1, false);
  f.list.OnSelChange();
  EXPECT_EQ(1, f.list.Insert());
  EXPECT_EQ((std::vector<int>{0, 0, 1, 2}), Values(f.work));
  EXPECT_EQ(1, f.box.cursel);
  EXPECT_EQ("", f.box.rows[1]);
  EXPECT_EQ(0, f.list.Insert());  // at the maximum of 4
  EXPECT_EQ(1, f.box.beeps);
  EXPECT_EQ(4u, f.work.size());
}

TEST(ListModel, DeleteSingleSelection) {
  // The last entry: the one above becomes current.
  ListFixture f(Recs(3), 0, 1, 99, 0, 1);
  f.box.Click(2, false);
  f.list.OnSelChange();
  EXPECT_EQ(1, f.list.Delete(-1, 0));
  EXPECT_EQ((std::vector<int>{0, 1}), Values(f.work));
  EXPECT_EQ(1, f.box.cursel);
  EXPECT_EQ(1, f.edit.v);
  // A middle entry: the one below moves up and is loaded.
  f.box.Click(0, false);
  // No OnSelChange ran after this click: Delete reads the row from the box itself. Entry 0 goes,
  // leaving entry 1 as the current one at row 0.
  EXPECT_EQ(1, f.list.Delete(-1, 0));
  EXPECT_EQ(1, f.edit.v);
  // At the minimum: refused, nothing changes.
  EXPECT_EQ(0, f.list.Delete(-1, 0));
  EXPECT_EQ(1, f.box.beeps);
  EXPECT_EQ(1u, f.work.size());
  // The tail row: nothing deleted, still done.
  f.box.Click(1, false);
  // The list is at its minimum here, yet the result is 1: the tail row asks for no deletion, so
  // there's nothing to refuse.
  EXPECT_EQ(1, f.list.Delete(-1, 0));
  EXPECT_EQ(1u, f.work.size());

  // The only entry of a list with minimum 0: defaults, and the tail row becomes current.
  ListFixture one(Recs(1), 0, 0, 99, 0, 1);
  EXPECT_EQ(1, one.list.Delete(-1, 0));
  EXPECT_TRUE(one.work.empty());
  EXPECT_EQ(-1, one.edit.v);
  EXPECT_EQ(0, one.box.cursel);
  EXPECT_EQ(1, one.list.IsTailRow(0));
}

TEST(ListModel, DeleteMultipleSelectionErasesSelectedRowsInOrder) {
  ListFixture f(Recs(7), 1, 1, 99, 0, 1);
  f.box.Click(1, true);
  f.box.Click(3, true, true);
  f.box.Click(4, true, true);
  f.list.OnSelChange();
  ASSERT_EQ(4, f.list.m_nCur);
  EXPECT_EQ(1, f.list.Delete(-1, 0));
  EXPECT_EQ((std::vector<int>{0, 2, 5, 6}), Values(f.work));
  // Rows 1, 3 and 4 went. Two of them stood above the current row 4, so the current row becomes 4
  // - 2 = 2, which now holds entry 5, and it alone is selected.
  EXPECT_EQ(2, f.list.m_nCur);
  EXPECT_EQ(1, cListState::CountSelected(f.list.m_vSel));
  EXPECT_EQ(1, f.list.m_vSel[2]);
  EXPECT_EQ(5, f.edit.v);
  EXPECT_EQ(1, f.box.sel[2]);
  EXPECT_EQ(2, f.box.caret);

  // Reaching the minimum part-way keeps what was erased.
  ListFixture m(Recs(4), 1, 3, 99, 0, 1);
  m.box.Click(0, true);
  m.box.Click(1, true, true);
  m.list.OnSelChange();
  // Two rows are selected but the minimum of 3 allows one deletion. The result is still 1 and
  // there's no beep for the row left over; the single beep counted below comes from the second
  // call.
  EXPECT_EQ(1, m.list.Delete(-1, 0));
  EXPECT_EQ(3u, m.work.size());
  EXPECT_EQ(0, m.list.Delete(-1, 0));
  EXPECT_EQ(1, m.box.beeps);
}

TEST(ListModel, CopyOfSelectedRowsPastedOnTheTailRowAppendsThemInOrder) {
  ListFixture f(Recs(5), 1, 1, 99, 0, 1);
  f.box.Click(0, true);
  f.box.Click(2, true, true);
  f.box.Click(5, true, true);  // the tail row is never copied
  f.box.Click(3, true, true);
  f.list.OnSelChange();
  // Copies follow row order, not click order: rows were clicked as 0, 2, 5, 3 and the buffer holds
  // entries 0, 2 and 3.
  EXPECT_EQ(1, f.list.Copy());
  EXPECT_EQ(3u, f.list.m_vCopy.size());
  EXPECT_EQ(5u, f.work.size());  // copy changes nothing
  f.box.Click(5, true);
  f.list.OnSelChange();
  EXPECT_EQ(1, f.list.Paste());
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 0, 2, 3}), Values(f.work));
  EXPECT_EQ(0, f.edit.v);  // the first pasted entry
}

TEST(ListModel, PasteStopsAtTheMaximumAndKeepsWhatItPasted) {
  ListFixture f(Recs(5), 0, 1, 6, 0, 1);
  f.list.m_vCopy = Recs(5);
  f.box.Click(1, false);
  // One of five copies fits under the maximum of 6. A partial paste returns 1 but still beeps,
  // unlike a partial Delete; a paste with no room at all returns 0.
  EXPECT_EQ(1, f.list.Paste());
  EXPECT_EQ(6u, f.work.size());
  EXPECT_EQ(1, f.box.beeps);
  EXPECT_EQ(0, f.list.Paste());  // at the maximum
  EXPECT_EQ(2, f.box.beeps);
}

TEST(ListModel, CutRefusalsKeepTheData) {
  // Nothing current: no copy, no delete.
  ListFixture f(Recs(2), 0, 1, 99, 0, 1);
  f.box.Click(2, false);
  EXPECT_EQ(0, f.list.Cut());
  EXPECT_EQ(2u, f.work.size());
  // At the minimum: the entry stays, and so does its copy.
  ListFixture m(Recs(1), 0, 1, 99, 0, 1);
  // Cut copies first and then deletes, and its result follows the deletion. A refused delete
  // therefore leaves a filled copy buffer behind.
  EXPECT_EQ(0, m.list.Cut());
  EXPECT_EQ(1u, m.work.size());
  EXPECT_EQ(1u, m.list.m_vCopy.size());
  // Done: the entry moves into the copy buffer.
  f.box.Click(0, false);
  EXPECT_EQ(1, f.list.Cut());
  EXPECT_EQ((std::vector<int>{1}), Values(f.work));
  EXPECT_EQ(0, f.list.m_vCopy[0].v);
}

TEST(ListModel, ClearResetsCurrentOrSelectedEntries) {
  ListFixture f(Recs(3), 0, 1, 99, 0, 1);
  f.box.Click(1, false);
  EXPECT_EQ(1, f.list.Clear());
  EXPECT_EQ((std::vector<int>{0, -1, 2}), Values(f.work));
  EXPECT_EQ(-1, f.edit.v);
  f.box.Click(3, false);
  EXPECT_EQ(1, f.list.Clear());  // the tail row: nothing, never refused
  EXPECT_EQ(0, f.box.beeps);

  ListFixture m(Recs(4), 1, 1, 99, 0, 1);
  m.box.Click(0, true);
  m.box.Click(2, true, true);
  m.list.OnSelChange();
  EXPECT_EQ(1, m.list.Clear());
  EXPECT_EQ((std::vector<int>{-1, 1, -1, 3}), Values(m.work));
  EXPECT_EQ(-1, m.edit.v);
}

TEST(ListModel, SetCountResizesAndMovesACurrentRowPastTheEndToRowZero) {
  ListFixture f(Recs(6), 0, 1, 8, 0, 1);
  f.box.Click(4, false);
  f.list.OnSelChange();
  EXPECT_EQ(1, f.list.SetCount(3));
  EXPECT_EQ((std::vector<int>{0, 1, 2}), Values(f.work));
  // Current row 4 is past the new end, so it goes to row 0 and not to the last remaining entry, as
  // it would after a Delete of the last row.
  EXPECT_EQ(0, f.box.cursel);
  EXPECT_EQ(0, f.edit.v);
  EXPECT_EQ(1, f.list.SetCount(5));
  EXPECT_EQ(5u, f.work.size());
  EXPECT_EQ(0, f.list.SetCount(0));
  EXPECT_EQ(0, f.list.SetCount(9));
  EXPECT_EQ(2, f.box.beeps);
}

TEST(ListModel, InsertAndEditCancelledConfirmedAndRefused) {
  ListFixture f(Recs(3), 0, 1, 4, 0, 1);
  f.box.Click(1, false);
  f.list.OnSelChange();
  int runs = 0;
  // The blank is inserted before the callback runs. A result of 0 means cancelled, so it is taken
  // out again and the data is as before.
  EXPECT_EQ(0, f.list.InsertAndEditWith([&] { ++runs; return 0; }));
  EXPECT_EQ((std::vector<int>{0, 1, 2}), Values(f.work));

  EXPECT_EQ(1, f.list.InsertAndEditWith([&] {
    ++runs;
    f.work[1].v = 77;  // the sub-dialog edits the new entry in place
    return 1;
  }));
  EXPECT_EQ((std::vector<int>{0, 77, 1, 2}), Values(f.work));
  EXPECT_EQ(2, f.box.cursel);  // the row after the new entry
  EXPECT_EQ(1, f.edit.v);
  EXPECT_EQ(2, runs);

  // At the maximum the insert is refused with a beep: no sub-dialog, and 1, as for an edit
  // that abandoned nothing.
  const int beeps = f.box.beeps;
  EXPECT_EQ(1, f.list.InsertAndEditWith([&] { ++runs; return 1; }));
  EXPECT_EQ(beeps + 1, f.box.beeps);
  EXPECT_EQ(2, runs);
  EXPECT_EQ(4u, f.work.size());
}

TEST(ListModel, EditRunsOnlyOnAnEntry) {
  ListFixture f(Recs(2), 0, 1, 9, 0, 1);
  int runs = 0;
  f.box.Click(2, false);
  EXPECT_EQ(0, f.list.EditWith([&] { return ++runs; }));
  EXPECT_EQ(0, runs);
  f.box.Click(0, false);
  const int resets = f.box.resets;
  EXPECT_EQ(1, f.list.EditWith([&] { return ++runs; }));
  EXPECT_GT(f.box.resets, resets);  // a confirmed edit refills
}

// A new list starts with the ids of both modes in its slots, so one key can match two commands.
// They are sent in slot order: append before insert, clear before delete.
TEST(ListModel, KeysSendTheCommandsOfEverySlotThatTakesThem) {
  ListFixture f(Recs(2), 0, 1, 9, 0, 1);
  struct Case { unsigned key; int ctrl; std::vector<int> sent; };
  const Case cases[] = {
      {'I', 1, {40002, 40033}},        // constructor sets: append and insert
      {0x2E, 0, {40008, 40032}},       // Delete: clear and delete, Ctrl not needed
      {0x2E, 1, {40008, 40032}},
      {'I', 0, {}},
      {'X', 1, {40009}},
      {'C', 1, {40001}},
      {'V', 1, {40007}},
      {'Z', 1, {}},
  };
  for (const Case& c : cases) {
    f.box.sent.clear();
    f.list.OnKeyDownKeys(c.key, c.ctrl);
    EXPECT_EQ(c.sent, f.box.sent) << c.key << " ctrl " << c.ctrl;
  }
  // A mode 0 set: Ctrl+I appends only.
  std::copy(ListAccelIds(0, 1), ListAccelIds(0, 1) + kListSlots, f.list.m_wAccel);
  f.box.sent.clear();
  f.list.OnKeyDownKeys('I', 1);
  EXPECT_EQ((std::vector<int>{40002}), f.box.sent);
}

TEST(ListModel, AccelAndMenuCommandsActOnlyWithTheFocus) {
  ListFixture f(Recs(2), 0, 1, 9, 0, 1);
  EXPECT_EQ(1, f.list.OnAccelCommand(40002));  // append
  EXPECT_EQ(3u, f.work.size());
  EXPECT_EQ(0, f.list.OnMenuCommand(40002));   // the popup set has no append
  EXPECT_EQ(1, f.list.OnMenuCommand(40042));   // insert
  EXPECT_EQ(4u, f.work.size());
  // 0 marks an empty slot in the id sets, so it mustn't match as a command.
  EXPECT_EQ(0, f.list.OnAccelCommand(0));
  EXPECT_EQ(0, f.list.OnAccelCommand(12345));
  f.box.focus = false;
  EXPECT_EQ(0, f.list.OnMenuCommand(40042));
  EXPECT_EQ(0, f.list.OnAccelCommand(40002));
  EXPECT_EQ(4u, f.work.size());
}

TEST(ListModel, CommandIdSets) {
  // The slots are, in order, cut, copy, paste, append, insert, clear and delete, with 0 for a
  // command the set lacks. Mode 0 sets have append and clear, mode 1 sets insert and delete; the
  // popup sets of mode 0 lack append as well.
  struct Case { int mode, type; uint16_t accel[kListSlots], popup[kListSlots]; };
  const Case cases[] = {
      {0, 1, {40009, 40001, 40007, 40002, 0, 40008, 0}, {40038, 40039, 40040, 0, 0, 40041, 0}},
      {0, 4, {40098, 40091, 40096, 40092, 0, 40097, 0}, {40115, 40116, 40117, 0, 0, 40118, 0}},
      {1, 1, {40009, 40001, 40007, 0, 40033, 0, 40032}, {40038, 40039, 40040, 0, 40042, 0, 40043}},
      {1, 3, {40029, 40022, 40027, 0, 40036, 0, 40037}, {40108, 40109, 40110, 0, 40111, 0, 40112}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ListAccelIds(c.mode, c.type));
    EXPECT_TRUE(std::equal(c.accel, c.accel + kListSlots, ListAccelIds(c.mode, c.type)));
    EXPECT_TRUE(std::equal(c.popup, c.popup + kListSlots, ListPopupIds(c.mode, c.type)));
  }
  for (auto [mode, type] : {std::pair{2, 1}, {0, 0}, {1, 5}, {-1, 1}}) {
    EXPECT_EQ(nullptr, ListAccelIds(mode, type));
    EXPECT_EQ(nullptr, ListPopupIds(mode, type));
  }
}

TEST(ListModel, MultipleSelectionRefreshKeepsOrRestoresTheSelection) {
  ListFixture f(Recs(4), 1, 1, 9, 0, 1);
  f.box.Click(1, true);
  f.box.Click(2, true, true);
  f.list.OnSelChange();
  f.list.Refill();
  EXPECT_EQ(1, f.box.sel[1]);
  EXPECT_EQ(1, f.box.sel[2]);
  // Rows 1 and 2 are selected here and are the previous selection for the calls below. The next
  // call finds nothing selected among the same 5 rows, four entries and the tail, and restores
  // them; with 3 flags the counts differ and row 0 is taken.
  f.list.Refresh();
  // Nothing selected, same count: the previous selection comes back.
  f.list.m_vSel.assign(5, 0);
  f.list.Refresh();
  EXPECT_EQ(1, f.list.m_vSel[1]);
  EXPECT_EQ(1, f.list.m_vSel[2]);
  // Nothing selected, count changed: row 0 alone.
  f.list.m_vSel.assign(3, 0);
  f.list.Refresh();
  EXPECT_EQ(1, f.list.m_vSel[0]);
  EXPECT_EQ(1, cListState::CountSelected(f.list.m_vSel));
  EXPECT_EQ(0, f.list.m_nCur);
}

TEST(ListModel, EveryChangeEndsWithDrawingSwitchedOn) {
  ListFixture f(Recs(3), 0, 1, 9, 0, 1);
  struct Op { const char* name; std::function<int()> run; };
  const Op ops[] = {
      {"append", [&] { return f.list.Append(); }},
      {"insert", [&] { return f.list.Insert(); }},
      {"clear", [&] { return f.list.Clear(); }},
      {"delete", [&] { return f.list.Delete(-1, 0); }},
      {"count", [&] { return f.list.SetCount(2); }},
  };
  for (const Op& op : ops) {
    // Each change must redraw exactly once. The operations run in order on one list, whose count
    // goes 3, 4, 5, 5, 4, 2, within the limits of 1 and 9, so none is refused.
    const int redraws = f.box.redraws;
    EXPECT_EQ(1, op.run()) << op.name;
    EXPECT_EQ(redraws + 1, f.box.redraws) << op.name;
  }
}

TEST(ListRules, WrapAddAndRecordStepping) {
  int v = 4;
  EXPECT_EQ(1, WrapAdd(&v, 1, 1, 4));
  EXPECT_EQ(1, v);
  EXPECT_EQ(4, WrapAdd(&v, -1, 1, 4));
  struct Case { int index, delta, count, want; };
  const Case cases[] = {
      {4, 1, 5, 1}, {1, -1, 5, 4}, {2, 1, 5, 3}, {1, 1, 2, 1}, {1, -1, 2, 1},
      {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, 0, 0},  // fewer than two records: no step
  };
  // Record 0 is skipped when stepping: with 5 records the steps wrap within 1 to 4, so 4 + 1 gives
  // 1 and 1 - 1 gives 4. With 2 records just index 1 is left, so both directions stay on it.
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, StepRecordIndex(c.index, c.delta, c.count))
        << c.index << " " << c.delta << " " << c.count;
  }
}

TEST(ListRules, OwnerListOfAConditionEditor) {
  int caller = 0, self = 0;
  // The caller's list wins and keeps its flag. Without one, a flag of 1 falls back to `self` and a
  // flag of 0 gives no list. The test compares addresses alone, so plain ints serve as lists.
  struct Case { void* callerList; int flag; void* wantList; int wantFlag; };
  const Case cases[] = {
      {&caller, 1, &caller, 1}, {&caller, 0, &caller, 0}, {nullptr, 1, &self, 1},
      {nullptr, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    const ListOwner o = ChooseOwnerList(c.callerList, c.flag, &self);
    EXPECT_EQ(c.wantList, o.list);
    EXPECT_EQ(c.wantFlag, o.flag);
  }
}

TEST(ListRules, ChangeNotificationsByKind) {
  // The same code can mean a change for one kind and nothing for another: 0 counts for kinds 1 and
  // 5 but not for 7, which wants 1.
  struct Case { int kind; unsigned code; bool want; };
  const Case cases[] = {
      {1, 0, true}, {1, 1, false}, {2, 0x300, true}, {2, 0x200, false}, {3, 0x300, true},
      {5, 0, true}, {7, 1, true}, {7, 0, false}, {8, 1, true}, {8, 5, false}, {0, 0, false},
      {4, 0, false}, {10, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, IsChangeNotification(c.kind, c.code)) << c.kind;
}

struct TextFixture {
  explicit TextFixture(int first = 0, int tail = 1) {
    list.m_pPort = &box;
    cListParam<std::string> p;
    // No record and no edit buffer: the entries are the text itself. The maximum is 1, so that the
    // add test can go past it.
    p.Set(1, nullptr, &texts, nullptr, 0, &Text, 0, 0, 1, first, tail, 0);
    list.Bind(p);
  }
  static void Text(std::string* out, int, std::string* t) { *out = *t; }
  cFakeListBox box;
  cVector<std::string> texts;
  cListModel<std::string> list;
};

TEST(ListTextRows, AddKeepsOrRefusesDuplicatesAndAlwaysRefreshes) {
  TextFixture f;
  f.list.AddItems(cVector<std::string>{"a.bmp"}, 1);
  f.list.AddItems(cVector<std::string>{"a.bmp"}, 1);
  f.list.AddItems(cVector<std::string>{"A.bmp"}, 1);  // letter case counts
  EXPECT_EQ((std::vector<std::string>{"a.bmp", "A.bmp"}), std::vector<std::string>(f.texts));
  const int resets = f.box.resets;
  f.list.AddItems(cVector<std::string>{"a.bmp"}, 1);
  EXPECT_GT(f.box.resets, resets);  // refused, still rebuilt
  f.list.AddItems(cVector<std::string>{"a.bmp"}, 0);
  EXPECT_EQ(3u, f.texts.size());

  // With duplicates refused, only the first "b" goes in: the second matches the one just added and
  // "a.bmp" is already there, so the count goes from 3 to 4. With 0, all three are added and give
  // 7.
  cVector<std::string> more{"b", "b", "a.bmp"};
  f.list.AddItems(more, 1);
  EXPECT_EQ(4u, f.texts.size());
  f.list.AddItems(more, 0);
  EXPECT_EQ(7u, f.texts.size());
  f.list.AddItems(cVector<std::string>{}, 0);
  EXPECT_EQ(7u, f.texts.size());
  EXPECT_EQ(8u, f.box.rows.size());  // one row each and the tail row
  // The list's maximum count is not consulted by these operations.
  EXPECT_GT(int(f.texts.size()), f.list.m_nMax);
}

TEST(ListTextRows, ClearKeepsTheHiddenEntriesAndSelectsTheTailRow) {
  TextFixture f;
  f.list.AddItems(cVector<std::string>{"x", "y"}, 0);
  // On a text list Clear removes the entries instead of resetting them, and the tail row left
  // behind becomes current. Entries before the first shown one stay, as "keep" does below.
  f.list.Clear();
  EXPECT_TRUE(f.texts.empty());
  EXPECT_EQ(1u, f.box.rows.size());
  EXPECT_EQ(0, f.box.cursel);

  TextFixture hidden(1);
  hidden.texts = cVector<std::string>{"keep", "x", "y"};
  hidden.list.Clear();
  EXPECT_EQ((std::vector<std::string>{"keep"}), std::vector<std::string>(hidden.texts));
}

TEST(ListTextRows, UnboundListDoesNothing) {
  cFakeListBox box;
  cListModel<std::string> list;
  list.m_pPort = &box;
  // Without Bind there's no vector to add to, so AddItems returns before touching the box. Clear
  // still refreshes once, and the refresh adds no row, not even the tail.
  list.AddItems(cVector<std::string>{"a"}, 1);
  list.AddItems(cVector<std::string>{"b"}, 0);
  EXPECT_EQ(0, box.resets);
  list.Clear();  // only refreshes the rows
  EXPECT_EQ(1, box.resets);
  EXPECT_TRUE(box.rows.empty());
}

}  // namespace
