// The bound controls in an in-process dialog built from a resource: record to controls to
// record for every kind, typing, spins, check boxes, the slider, combo boxes and lookups.
#include <gtest/gtest.h>

#include <climits>

#include "ctrl_test_dialog.h"
#include "editor/controls/win32/ctrl_find.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/msgbox_layer.h"

// The header's extern declaration gives this const array external linkage, so BindAll can bind the
// first combo box to it. That box shows three items from the four entries, so the last entry is
// never a choice.
const std::string kCtrlTestTable[] = {"一", "二", "三", ""};

namespace {

// The fatal flag, the main window handle and the recorded message boxes are shared by the whole
// process, so the fixture resets them around each test. A test that makes the fatal stop would
// otherwise leave its flag set for the next one.
class CtrlTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    g_hMainWnd = nullptr;
    // Taking the boxes also empties the record, so the result is dropped here and later counts
    // cover this test alone.
    TakeRecordedMessageBoxes();
  }
  void TearDown() override {
    SetDebugErrorBoxes(false);
    g_bFatal = 0;
    g_hMainWnd = nullptr;
  }
  // Opens the dialog over `rec` with the standard binding.
  void Open(cCtrlTestDlg& dlg, CtrlTestRecord* rec) {
    // The vectors must be filled before the window exists, because OnInitDialog attaches whatever
    // they hold while CreateModeless runs. Tests that need another binding do these steps
    // themselves and replace a param in between.
    dlg.BindAll(rec);
    dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
    ASSERT_TRUE(dlg.m_hWnd);
  }
  // As a fixture member it outlives the dialogs, which are locals of the test bodies and keep
  // using it until their destructors run.
  cApp app;
};

TEST_F(CtrlTest, RecordShowsInEveryControlAndComesBackUnchanged) {
  CtrlTestRecord rec;
  const CtrlTestRecord before = rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  // BindAll gives each of the 13 vectors one element, and the dialog's own list must hold the same
  // number.
  EXPECT_EQ(13, dlg.attached);
  EXPECT_EQ(13, int(dlg.m_Ctrls.size()));
  EXPECT_EQ("1234", dlg.Text(IDC_CT_INT));
  EXPECT_EQ("-7", dlg.Text(IDC_CT_SHORT));
  EXPECT_EQ("42", dlg.Text(IDC_CT_CHAR));
  EXPECT_EQ("2.5", dlg.Text(IDC_CT_DOUBLE));
  EXPECT_EQ("200", dlg.Text(IDC_CT_UCHAR));
  EXPECT_EQ("名前abc", dlg.Text(IDC_CT_TEXT));
  EXPECT_EQ(BST_CHECKED, SendMessageA(dlg.Item(IDC_CT_CHECK), BM_GETCHECK, 0, 0));
  EXPECT_EQ(BST_UNCHECKED, SendMessageA(dlg.Item(IDC_CT_CHECK3), BM_GETCHECK, 0, 0));
  EXPECT_EQ(1, dlg.Selected(IDC_CT_COMBO));     // value 2, base 1
  EXPECT_EQ(1, dlg.Selected(IDC_CT_COMBO2));    // value 11, base 10
  EXPECT_EQ(30, SendMessageA(dlg.Item(IDC_CT_SLIDER), TBM_GETPOS, 0, 0));
  // This edit has no binding of its own; its text comes from the slider it is paired with.
  EXPECT_EQ("30", dlg.Text(IDC_CT_SLIDER_EDIT));
  // Showing the record raised change notifications; none of them wrote into it.
  EXPECT_TRUE(SameRecord(before, rec));
  dlg.UpdateData();
  EXPECT_TRUE(SameRecord(before, rec));

  // A second record shown and collected comes back as it was.
  CtrlTestRecord other;
  // Each value lies inside its binding's range, several right on a bound (s 10, c 5, d 9.9, slider
  // 100), so a correct round trip clamps nothing.
  other.n = -4999;
  other.s = 10;
  other.c = 5;
  other.d = 9.9;
  other.u = 0;
  other.text = "ソ表";
  other.check = 0;
  other.check3 = 2;
  other.combo = 3;
  other.combo2 = 13;
  other.slider = 100;
  // The controls are bound to the fields of rec, so the new values are copied into it; the
  // bindings stay as they are.
  rec = other;
  dlg.UpdateCtrls();
  EXPECT_EQ("9.9", dlg.Text(IDC_CT_DOUBLE));
  EXPECT_EQ(BST_INDETERMINATE, SendMessageA(dlg.Item(IDC_CT_CHECK3), BM_GETCHECK, 0, 0));
  // Value 13 less base 10 is position 3, the last of the four texts.
  EXPECT_EQ(3, dlg.Selected(IDC_CT_COMBO2));
  // OK runs the dialog's full collection and closes it, so the record is compared after both.
  SendMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(SameRecord(other, rec));
}

TEST_F(CtrlTest, TypedNumbersAreFilteredCanonicalAndClamped) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  struct Case {
    const char* name;
    int id;
    const char* typed;
    const char* shown;
  };
  // The cases share one dialog and one record, and the checks after the loop depend on the last
  // case for each box. Texts are read right after the last key, with no loss of focus in between.
  const Case cases[] = {
      {"short above its maximum shows the maximum at once", IDC_CT_SHORT, "25", "10"},
      {"leading zeros go", IDC_CT_INT, "007", "7"},
      {"letters are swallowed", IDC_CT_INT, "12a", "12"},
      {"a lone minus stays", IDC_CT_SHORT, "-", "-"},
      {"minus and zero stays", IDC_CT_INT, "-0", "-0"},
      {"int past its type does not wrap", IDC_CT_INT, "99999999999", "5000"},
      {"char below its minimum", IDC_CT_CHAR, "3", "5"},
      {"unsigned char past its type", IDC_CT_UCHAR, "300", "255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.Type(c.id, c.typed);
    EXPECT_EQ(c.shown, dlg.Text(c.id));
  }
  // Each change was collected as it came: the record holds the last values, clamped.
  EXPECT_EQ(5000, rec.n);
  EXPECT_EQ(0, rec.s);     // "-" reads 0
  EXPECT_EQ(5, rec.c);
  EXPECT_EQ(255, rec.u);
  EXPECT_GT(dlg.collects, 0);

  // Pasted texts are filtered when read: a dot ends an integer.
  dlg.Paste(IDC_CT_INT, "1.9");
  EXPECT_EQ("1", dlg.Text(IDC_CT_INT));
  EXPECT_EQ(1, rec.n);
  // The letters on both sides are dropped before the sign is judged, so the minus still counts as
  // leading and the value is -3.
  dlg.Paste(IDC_CT_INT, "x-3y");
  EXPECT_EQ("-3", dlg.Text(IDC_CT_INT));
  EXPECT_EQ(-3, rec.n);
}

TEST_F(CtrlTest, NumbersPastTheTypeStopAtItsBoundBeforeTheMaximum) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  dlg.BindAll(&rec);
  // The range is the whole type, so a narrower maximum cannot hide a wrap: 40000 forced into a
  // short would be -25536, which this range accepts.
  dlg.shorts[0].param.Set(IDC_CT_SHORT, &rec.s, -32768, 32767, 0, 1);
  dlg.ints[0].param.Set(IDC_CT_INT, &rec.n, INT_MIN, INT_MAX, 0, 1);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  dlg.Type(IDC_CT_SHORT, "40000");
  EXPECT_EQ("32767", dlg.Text(IDC_CT_SHORT));
  EXPECT_EQ(32767, rec.s);
  // The paste brings the whole number in one change. Cut to 32 bits it would be 1215752191, a
  // value inside the range, so only a check made while reading can stop it at INT_MAX.
  dlg.Paste(IDC_CT_INT, "99999999999");
  EXPECT_EQ("2147483647", dlg.Text(IDC_CT_INT));
  EXPECT_EQ(INT_MAX, rec.n);
  dlg.Paste(IDC_CT_INT, "-99999999999");
  EXPECT_EQ("-2147483648", dlg.Text(IDC_CT_INT));
  EXPECT_EQ(INT_MIN, rec.n);
}

TEST_F(CtrlTest, EmptiedBoxGivesMinimumOrZeroAndShowsItOnLeaving) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  // The record gets the minimum at once, but the box stays empty until the focus leaves, so the
  // user can go on to type a new number.
  dlg.Erase(IDC_CT_CHAR);  // minimum 5
  EXPECT_EQ("", dlg.Text(IDC_CT_CHAR));
  EXPECT_EQ(5, rec.c);
  dlg.KillFocus(IDC_CT_CHAR);
  EXPECT_EQ("5", dlg.Text(IDC_CT_CHAR));

  // Zero lies inside -5000 to 5000, so an empty box gives 0 here and not the minimum.
  dlg.Erase(IDC_CT_INT);  // minimum -5000
  EXPECT_EQ(0, rec.n);
  dlg.KillFocus(IDC_CT_INT);
  EXPECT_EQ("0", dlg.Text(IDC_CT_INT));

  // A lone minus sign survives leaving the box; the record has 0.
  dlg.Type(IDC_CT_SHORT, "-");
  dlg.KillFocus(IDC_CT_SHORT);
  EXPECT_EQ("-", dlg.Text(IDC_CT_SHORT));
  EXPECT_EQ(0, rec.s);
  // Another record shown replaces the kept minus sign with its own value.
  rec.s = 9;
  dlg.UpdateCtrls();
  EXPECT_EQ("9", dlg.Text(IDC_CT_SHORT));
  // Collecting again proves that the minus sign is gone from the control too: it gives back 9, not
  // 0.
  dlg.UpdateData();
  EXPECT_EQ(9, rec.s);
}

TEST_F(CtrlTest, SpinStepsTheBoxValueAndStopsAtTheTop) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  // The binding's step is 10, so one click takes 1234 to 1244, and a delta of -3 then takes off
  // 30.
  dlg.Spin(IDC_CT_INT_SPIN, 1);
  EXPECT_EQ("1244", dlg.Text(IDC_CT_INT));
  EXPECT_EQ(1244, rec.n);
  dlg.Spin(IDC_CT_INT_SPIN, -3);
  EXPECT_EQ("1214", dlg.Text(IDC_CT_INT));
  EXPECT_EQ(1214, rec.n);
  dlg.Type(IDC_CT_INT, "4995");
  // 4995 plus 10 would be 5005; the spin stops at the maximum instead of refusing the step.
  dlg.Spin(IDC_CT_INT_SPIN, 1);
  EXPECT_EQ("5000", dlg.Text(IDC_CT_INT));
  EXPECT_EQ(5000, rec.n);
  // The up-down range is the edit's, and the button never writes the text itself.
  int lo = 0, hi = 0;
  SendMessageA(dlg.Item(IDC_CT_INT_SPIN), UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
  EXPECT_EQ(-5000, lo);
  EXPECT_EQ(5000, hi);
  // With UDS_SETBUDDYINT the up-down control would write its own position into the edit, past the
  // filtering and clamping done here.
  EXPECT_EQ(0, GetWindowLongA(dlg.Item(IDC_CT_INT_SPIN), GWL_STYLE) & UDS_SETBUDDYINT);
  // ES_NUMBER lets only digits be typed, so negative values could not be entered.
  EXPECT_EQ(0, GetWindowLongA(dlg.Item(IDC_CT_INT), GWL_STYLE) & ES_NUMBER);
}

TEST_F(CtrlTest, SpinAtTheTopOfTheTypeStaysAtTheTop) {
  CtrlTestRecord rec;
  rec.n = INT_MAX;
  cCtrlTestDlg dlg(&app);
  dlg.BindAll(&rec);
  // The range reaches both ends of int, so the step itself must not overflow: INT_MAX plus 1 has
  // no int value to clamp afterwards.
  dlg.ints[0].param.Set(IDC_CT_INT, &rec.n, INT_MIN, INT_MAX, IDC_CT_INT_SPIN, 1);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  EXPECT_EQ("2147483647", dlg.Text(IDC_CT_INT));
  dlg.Spin(IDC_CT_INT_SPIN, 1);
  EXPECT_EQ("2147483647", dlg.Text(IDC_CT_INT));
  EXPECT_EQ(INT_MAX, rec.n);
  // The same at the other end: one step down from INT_MIN must leave INT_MIN.
  dlg.Type(IDC_CT_INT, "-2147483648");
  dlg.Spin(IDC_CT_INT_SPIN, -1);
  EXPECT_EQ(INT_MIN, rec.n);
}

TEST_F(CtrlTest, DecimalEditKeepsTypedTextRoundsTheValueAndSpinsByTheStep) {
  CtrlTestRecord rec;
  rec.d = 1.0;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  EXPECT_EQ("1.0", dlg.Text(IDC_CT_DOUBLE));  // always the step's places
  // The step 0.1 sets the rounding: the record takes 1.3 at once, while the box keeps 1.26 until
  // the focus leaves. Rewriting it earlier would disturb the user's typing.
  dlg.Type(IDC_CT_DOUBLE, "1.26");
  EXPECT_EQ("1.26", dlg.Text(IDC_CT_DOUBLE));
  EXPECT_DOUBLE_EQ(1.3, rec.d);
  dlg.KillFocus(IDC_CT_DOUBLE);
  EXPECT_EQ("1.3", dlg.Text(IDC_CT_DOUBLE));

  // A value past the maximum is different from one with too many places: its text is replaced at
  // once, without waiting for the focus to leave.
  dlg.Type(IDC_CT_DOUBLE, "12");
  EXPECT_EQ("9.9", dlg.Text(IDC_CT_DOUBLE));
  EXPECT_DOUBLE_EQ(9.9, rec.d);

  dlg.Type(IDC_CT_DOUBLE, "0.5");
  // Three steps of 0.1 from 0.5 must read as 0.8, though 0.1 has no exact binary form and plain
  // sums can drift.
  for (int i = 0; i < 3; ++i) dlg.Spin(IDC_CT_DOUBLE_SPIN, 1);
  EXPECT_EQ("0.8", dlg.Text(IDC_CT_DOUBLE));
  EXPECT_DOUBLE_EQ(0.8, rec.d);

  // A pasted text keeps only digits, dots and a leading minus.
  dlg.Paste(IDC_CT_DOUBLE, "ab1-.5cd");
  EXPECT_EQ("1.5", dlg.Text(IDC_CT_DOUBLE));
  EXPECT_DOUBLE_EQ(1.5, rec.d);

  dlg.Erase(IDC_CT_DOUBLE);
  EXPECT_DOUBLE_EQ(0.0, rec.d);
  // The empty box is filled with zero in the step's one decimal place, so it reads 0.0 and not 0.
  dlg.KillFocus(IDC_CT_DOUBLE);
  EXPECT_EQ("0.0", dlg.Text(IDC_CT_DOUBLE));
}

TEST_F(CtrlTest, WholeStepOnADoubleShowsNoDecimalPoint) {
  CtrlTestRecord rec;
  rec.d = 3.0;
  cCtrlTestDlg dlg(&app);
  dlg.BindAll(&rec);
  // The step 1.0 needs no decimal places, so 3.0 shows as 3. The range goes below zero because the
  // spin ends at 3 - 5 = -2, which the standard minimum 0.0 would cut off.
  dlg.doubles[0].param.Set(IDC_CT_DOUBLE, &rec.d, -100.0, 100.0, IDC_CT_DOUBLE_SPIN, 1.0);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  EXPECT_EQ("3", dlg.Text(IDC_CT_DOUBLE));
  dlg.Spin(IDC_CT_DOUBLE_SPIN, -5);
  EXPECT_EQ("-2", dlg.Text(IDC_CT_DOUBLE));
  EXPECT_DOUBLE_EQ(-2.0, rec.d);
}

TEST_F(CtrlTest, CheckBoxesStoreTheirStateIndeterminateIncluded) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  // An automatic three-state box goes unchecked, checked, indeterminate.
  SendMessageA(dlg.Item(IDC_CT_CHECK3), BM_CLICK, 0, 0);
  EXPECT_EQ(1, rec.check3);
  SendMessageA(dlg.Item(IDC_CT_CHECK3), BM_CLICK, 0, 0);
  EXPECT_EQ(2, rec.check3);
  SendMessageA(dlg.Item(IDC_CT_CHECK), BM_CLICK, 0, 0);
  EXPECT_EQ(0, rec.check);
  // The other direction: a state written into the record reaches the box only when UpdateCtrls
  // shows it.
  rec.check3 = 0;
  dlg.UpdateCtrls();
  EXPECT_EQ(BST_UNCHECKED, SendMessageA(dlg.Item(IDC_CT_CHECK3), BM_GETCHECK, 0, 0));
}

TEST_F(CtrlTest, SliderMovesThePairedEditAndTheRecordTypingChangesNothing) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  // The later check compares against this count, so it holds whatever was collected before the
  // first key.
  const int collectsBefore = dlg.collects;
  SendMessageA(dlg.Item(IDC_CT_SLIDER), WM_KEYDOWN, VK_RIGHT, 0);  // one line to the right
  EXPECT_EQ(31, rec.slider);
  EXPECT_EQ("31", dlg.Text(IDC_CT_SLIDER_EDIT));
  // The count grows only in the dialog's OnCommand, so a slider move must also arrive there as a
  // reported change.
  EXPECT_GT(dlg.collects, collectsBefore);
  // The page size is 10, so 31 becomes 41.
  SendMessageA(dlg.Item(IDC_CT_SLIDER), WM_KEYDOWN, VK_NEXT, 0);   // one page
  EXPECT_EQ(41, rec.slider);

  // Typing into the paired edit is filtered but neither reformatted nor taken.
  dlg.Type(IDC_CT_SLIDER_EDIT, "0x07");
  EXPECT_EQ("007", dlg.Text(IDC_CT_SLIDER_EDIT));
  // A full collection still reads 41, the slider's position, and not the 7 in the edit.
  dlg.UpdateData();
  EXPECT_EQ(41, rec.slider);
  // The next move starts from the slider's own 41 and writes over what was typed.
  SendMessageA(dlg.Item(IDC_CT_SLIDER), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(40, rec.slider);
  EXPECT_EQ("40", dlg.Text(IDC_CT_SLIDER_EDIT));

  // Disabling the slider disables its edit.
  EnableCtrl(dlg.sliders, IDC_CT_SLIDER, FALSE);
  EXPECT_FALSE(IsWindowEnabled(dlg.Item(IDC_CT_SLIDER)));
  EXPECT_FALSE(IsWindowEnabled(dlg.Item(IDC_CT_SLIDER_EDIT)));
}

TEST_F(CtrlTest, SliderWithoutPairedEditWorksAlone) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  dlg.BindAll(&rec);
  // The final 0 names no paired edit. The edit window is still in the dialog, but it stays empty
  // and the slider's m_Edit never gets a window.
  dlg.sliders[0].param.Set(IDC_CT_SLIDER, &rec.slider, 0, 100, 10, 1, 0);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  EXPECT_EQ("", dlg.Text(IDC_CT_SLIDER_EDIT));
  SendMessageA(dlg.Item(IDC_CT_SLIDER), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(31, rec.slider);
  EXPECT_EQ("", dlg.Text(IDC_CT_SLIDER_EDIT));
  EXPECT_EQ(nullptr, dlg.sliders[0].ctrl.m_Edit.m_hWnd);
}

TEST_F(CtrlTest, ComboBoxMapsItemsToBasePlusPosition) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  EXPECT_EQ(3, SendMessageA(dlg.Item(IDC_CT_COMBO), CB_GETCOUNT, 0, 0));
  EXPECT_EQ(1, dlg.Selected(IDC_CT_COMBO));
  // Position 2 with base 1 stores 3; the same sum with base 10 and position 0 stores 10 below.
  dlg.Choose(IDC_CT_COMBO, 2);
  EXPECT_EQ(3, rec.combo);
  EXPECT_EQ(3, dlg.combos[0].ctrl.GetCurValue());
  dlg.Choose(IDC_CT_COMBO2, 0);
  EXPECT_EQ(10, rec.combo2);
}

TEST_F(CtrlTest, StoredValueWithoutAnItemShowsNoSelectionAndIsKept) {
  // Base 1 and three items cover the values 1 to 3, so 0 falls just below, 4 just above and -100
  // far outside.
  for (char stored : {char(0), char(4), char(-100)}) {
    SCOPED_TRACE(int(stored));
    CtrlTestRecord rec;
    rec.combo = stored;
    rec.combo2 = 99;  // an entry since removed
    cCtrlTestDlg dlg(&app);
    Open(dlg, &rec);
    EXPECT_EQ(CB_ERR, dlg.Selected(IDC_CT_COMBO));
    EXPECT_EQ(CB_ERR, dlg.Selected(IDC_CT_COMBO2));
    // With no selection the position is -1, so the value reads -1 + 1 = 0. Collection must not
    // store that number, or a kept 4 would silently become 0.
    EXPECT_EQ(0, dlg.combos[0].ctrl.GetCurValue());  // base - 1 for no selection
    // Another control's change and OK both collect every control: the values stay.
    dlg.Type(IDC_CT_INT, "7");
    SendMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(7, rec.n);
    EXPECT_EQ(stored, rec.combo);
    EXPECT_EQ(99, rec.combo2);
  }
}

TEST_F(CtrlTest, RefillKeepsTheValueOrFallsBackIntoTheItems) {
  CtrlTestRecord rec;
  rec.combo2 = 13;  // the fourth text
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  cCtrlCombo<int>& combo = dlg.intCombos[0].ctrl;
  EXPECT_EQ(3, dlg.Selected(IDC_CT_COMBO2));
  // Fewer texts than the selected position: the selection falls to the first item.
  cVector<std::string> fewer{"甲", "乙"};
  // Value 13 is position 3, but only positions 0 and 1 exist now, so the refill cannot keep it.
  combo.SetItemVector(&fewer);
  EXPECT_EQ(2, SendMessageA(dlg.Item(IDC_CT_COMBO2), CB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, dlg.Selected(IDC_CT_COMBO2));
  // A refill that still has the value keeps it.
  dlg.Choose(IDC_CT_COMBO2, 1);
  EXPECT_EQ(11, rec.combo2);
  // Value 11 is position 1 in the short list and in the full one, so the selection survives the
  // change.
  combo.SetItemVector(&dlg.comboTexts);
  EXPECT_EQ(1, dlg.Selected(IDC_CT_COMBO2));
  combo.SetItemTable(kCtrlTestTable);
  EXPECT_EQ(3, SendMessageA(dlg.Item(IDC_CT_COMBO2), CB_GETCOUNT, 0, 0));
  EXPECT_EQ(1, dlg.Selected(IDC_CT_COMBO2));
  // A box filled from a table no longer refers to the vector it had before.
  EXPECT_EQ(nullptr, combo.m_pItems);
}

TEST_F(CtrlTest, ComboValueTableMapsBothWays) {
  CtrlTestRecord rec;
  rec.combo2 = 0;
  cCtrlTestDlg dlg(&app);
  dlg.BindAll(&rec);
  dlg.intCombos[0].param.Set(IDC_CT_COMBO2, &rec.combo2, &dlg.comboTexts, 0);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  cCtrlCombo<int>& combo = dlg.intCombos[0].ctrl;
  cVector<int> values{5, 6, 7, 8};
  // With a value table the stored value is the table's entry at the position, not base plus
  // position.
  combo.m_pValues = &values;
  SetDebugErrorBoxes(true);
  // Boxes recorded so far are dropped, so the count below belongs to the four mapping calls.
  TakeRecordedMessageBoxes();
  // Value tables map both ways; a position past the table reports (only with developer
  // boxes on) and gives -1.
  EXPECT_EQ(2, combo.DataToPos(7));
  EXPECT_EQ(-1, combo.DataToPos(9));
  EXPECT_EQ(6, combo.PosToData(1));
  EXPECT_EQ(-1, combo.PosToData(4));
  auto boxes = TakeRecordedMessageBoxes();
  // A single box means that the unknown value 9 was answered with -1 in silence and only position
  // 4, past the last index 3, was reported.
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("コンボボックスのPosToDataに失敗！", boxes[0].text);
  // The values vector was declared after the dialog and is destroyed before it, so the pointer
  // must be cleared while both exist.
  combo.m_pValues = nullptr;
}

TEST_F(CtrlTest, OneByteComboTakesPositionsThroughASignedByte) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  dlg.BindAll(&rec);
  cVector<std::string> many;
  // With 130 items the positions run to 129, just past what a signed byte can hold.
  for (int i = 0; i < 130; ++i) many.push_back("項目" + std::to_string(i));
  cCtrlCombo<char>::Param p;
  p.Set(IDC_CT_COMBO, &rec.combo, &many, 0);
  dlg.combos[0].param = p;
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  dlg.Choose(IDC_CT_COMBO, 127);
  EXPECT_EQ(127, rec.combo);
  // 128 does not fit a signed byte and comes out as 128 - 256 = -128; 127 is the last position
  // stored unchanged.
  dlg.Choose(IDC_CT_COMBO, 128);
  EXPECT_EQ(-128, rec.combo);
}

TEST_F(CtrlTest, FindCtrlTakesTheFirstOfAnItemNumber) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  dlg.BindAll(&rec);
  dlg.statics.resize(2);
  // Both elements now carry the same item number, which is what makes the order of the lookup
  // visible.
  dlg.statics[1].param.Set(IDC_CT_LABEL);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  EXPECT_EQ(&dlg.statics[0].ctrl, FindCtrl(dlg.statics, IDC_CT_LABEL));
  EXPECT_EQ(&dlg.buttons[0].ctrl, FindCtrl(dlg.buttons, IDC_CT_BUTTON));
  EXPECT_EQ(0, g_bFatal);

  // Showing, hiding and enabling through the lookup; a hidden control still takes updates.
  EXPECT_NE(0, ShowCtrl(dlg.statics, IDC_CT_LABEL, FALSE));  // it was shown
  // The label's own style bit is read because IsWindowVisible also depends on whether the parent
  // is shown.
  EXPECT_EQ(0, GetWindowLongA(dlg.Item(IDC_CT_LABEL), GWL_STYLE) & WS_VISIBLE);
  // The result tells the earlier state, as ShowWindow does: the label was hidden, so it is 0.
  EXPECT_EQ(0, ShowCtrl(dlg.statics, IDC_CT_LABEL, TRUE));
  EXPECT_NE(0, GetWindowLongA(dlg.Item(IDC_CT_LABEL), GWL_STYLE) & WS_VISIBLE);
  EnableCtrl(dlg.ints, IDC_CT_INT, FALSE);
  EXPECT_FALSE(IsWindowEnabled(dlg.Item(IDC_CT_INT)));
  // The spin button follows its edit in both directions; otherwise a disabled value could still be
  // changed by clicking.
  EXPECT_FALSE(IsWindowEnabled(dlg.Item(IDC_CT_INT_SPIN)));
  EnableCtrl(dlg.ints, IDC_CT_INT, TRUE);
  EXPECT_TRUE(IsWindowEnabled(dlg.Item(IDC_CT_INT_SPIN)));
  ShowCtrl(dlg.ints, IDC_CT_INT, FALSE);
  rec.n = 77;
  dlg.UpdateCtrls();
  EXPECT_EQ("77", dlg.Text(IDC_CT_INT));

  // Re-captioning a label found by its number; a check box's state through the base.
  cCtrlStatic* label = FindCtrl(dlg.statics, IDC_CT_LABEL);
  ASSERT_TRUE(label);
  label->SetTextF("値 %d", 5);
  EXPECT_EQ("値 5", dlg.Text(IDC_CT_LABEL));
  cCtrlCheck<char>* check = FindCtrl(dlg.charChecks, IDC_CT_CHECK3);
  ASSERT_TRUE(check);
  check->SetCheck(BST_INDETERMINATE);
  EXPECT_EQ(BST_INDETERMINATE, check->GetCheck());
}

TEST_F(CtrlTest, LookupMissMakesTheFatalStop) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  // A real window is needed because the fatal stop destroys the main window, which IsWindow
  // confirms below.
  HWND main = CreateWindowA("STATIC", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(main);
  g_hMainWnd = main;
  SetDebugErrorBoxes(true);
  EXPECT_EQ(nullptr, FindCtrl(dlg.statics, 4242));
  EXPECT_EQ(1, g_bFatal);
  EXPECT_FALSE(IsWindow(main));
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("コントロールID 【4242】 が見つかりません！", boxes[0].text);

  // Enabling and showing a missing item do nothing but the stop.
  g_hMainWnd = nullptr;
  // With developer boxes off the stop records no message, which the check for an empty record
  // relies on.
  SetDebugErrorBoxes(false);
  EnableCtrl(dlg.buttons, 4243, FALSE);
  EXPECT_EQ(0, ShowCtrl(dlg.buttons, 4243, FALSE));
  EXPECT_TRUE(IsWindowEnabled(dlg.Item(IDC_CT_BUTTON)));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  // An empty vector attaches nothing and finds nothing.
  cVector<cCtrlItem<cCtrlButton>> none;
  const int before = int(dlg.m_Ctrls.size());
  EXPECT_EQ(0, dlg.AttachCtrls(none));
  EXPECT_EQ(before, int(dlg.m_Ctrls.size()));
  // The earlier misses left the flag set; it is cleared so that the last check proves this miss
  // set it again.
  g_bFatal = 0;
  EXPECT_EQ(nullptr, FindCtrl(none, IDC_CT_BUTTON));
  EXPECT_EQ(1, g_bFatal);
}

TEST_F(CtrlTest, RebindReadsTheBindingAgainWithoutSubclassingTwice) {
  CtrlTestRecord rec, second;
  second.n = -321;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  cCtrlEditVal<int>& edit = dlg.ints[0].ctrl;
  HWND box = dlg.Item(IDC_CT_INT);
  // This is the edit's procedure from before the subclass. If a rebind subclassed again,
  // CtrlEditValWndProc would be saved as its own predecessor and forwarding a message would never
  // end.
  const WNDPROC saved = edit.m_pfnPrevProc;
  ASSERT_TRUE(saved);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&CtrlEditValWndProc), GetWindowLongPtrA(box, GWLP_WNDPROC));
  // The window property leads from the window back to its control object.
  EXPECT_EQ(&edit, GetPropA(box, kEditValProp));

  dlg.ints[0].param.Set(IDC_CT_INT, &second.n, -1000, 1000, IDC_CT_INT_SPIN, 5);
  const int listed = int(dlg.m_Ctrls.size());
  // The rebind counts one control but must not list it again, or each collection would read it
  // twice. It also shows the new value by itself, without UpdateCtrls.
  EXPECT_EQ(1, dlg.RebindCtrls(dlg.ints));
  EXPECT_EQ(listed, int(dlg.m_Ctrls.size()));
  EXPECT_EQ(saved, edit.m_pfnPrevProc);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&CtrlEditValWndProc), GetWindowLongPtrA(box, GWLP_WNDPROC));
  EXPECT_EQ("-321", dlg.Text(IDC_CT_INT));
  int lo = 0, hi = 0;
  SendMessageA(dlg.Item(IDC_CT_INT_SPIN), UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
  EXPECT_EQ(-1000, lo);
  EXPECT_EQ(1000, hi);
  dlg.Spin(IDC_CT_INT_SPIN, 1);
  // The new step is 5, so -321 becomes -316 in the second record while the first keeps 1234.
  EXPECT_EQ(-316, second.n);
  EXPECT_EQ(1234, rec.n);

  // The subclass goes with the window; a new window of the dialog is subclassed afresh.
  dlg.Close(0);
  EXPECT_EQ(nullptr, edit.m_pfnPrevProc);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  EXPECT_TRUE(edit.m_pfnPrevProc);
  EXPECT_EQ(&edit, GetPropA(dlg.Item(IDC_CT_INT), kEditValProp));
}

TEST_F(CtrlTest, UpdateDataWritesNothingWhileTheDialogUpdates) {
  CtrlTestRecord rec;
  const CtrlTestRecord before = rec;
  cCtrlTestDlg dlg(&app);
  Open(dlg, &rec);
  // Changes that arrive while the dialog shows its record (the notifications its own
  // UpdateCtrls raises) are not taken, whatever the controls hold.
  dlg.m_bUpdating = 1;
  dlg.Type(IDC_CT_INT, "55");
  dlg.Type(IDC_CT_TEXT, "x");
  SendMessageA(dlg.Item(IDC_CT_CHECK), BM_CLICK, 0, 0);
  dlg.Choose(IDC_CT_COMBO, 0);
  SendMessageA(dlg.Item(IDC_CT_SLIDER), WM_KEYDOWN, VK_RIGHT, 0);
  // Each control is asked directly, past the dialog's own UpdateData, so each must respect the
  // flag itself.
  for (int i = 0; i < int(dlg.m_Ctrls.size()); ++i) dlg.m_Ctrls.At(i)->UpdateData();
  dlg.m_bUpdating = 0;
  // The typed text did arrive, so the unchanged record comes from the flag and not from controls
  // that never changed.
  EXPECT_EQ("55", dlg.Text(IDC_CT_INT));
  EXPECT_TRUE(SameRecord(before, rec));
}

TEST_F(CtrlTest, PictureTakesItsSizeAndPlace) {
  CtrlTestRecord rec;
  cCtrlTestDlg dlg(&app);
  dlg.BindAll(&rec);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(dlg.m_hWnd);
  HWND item = dlg.Item(IDC_CT_PICTURE);
  RECT client{};
  GetClientRect(item, &client);
  auto place = [&](HWND wnd) {
    RECT rc{};
    GetWindowRect(wnd, &rc);
    // A RECT is passed as two points, which turns screen coordinates into the dialog's client
    // coordinates, the ones the expected places are in.
    MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  };
  const RECT before = place(item);

  // Width 0 and x -1: the resource's size and place.
  cCtrlPicture keep;
  cCtrlPicture::Param p;
  p.Set(IDC_CT_PICTURE, 0, 0, -1, -1);
  keep.Attach(&dlg, &p);
  EXPECT_EQ(kCtrlPicture, keep.m_nKind);
  EXPECT_TRUE(keep.ItemDC());
  EXPECT_EQ(client.right, keep.m_Surface.Width());
  EXPECT_EQ(client.bottom, keep.m_Surface.Height());
  EXPECT_EQ(32, keep.m_Surface.BitCount());
  const RECT same = place(item);
  EXPECT_EQ(before.left, same.left);
  EXPECT_EQ(before.top, same.top);

  // A size of its own, still in its place.
  p.Set(IDC_CT_PICTURE, 32, 16, -1, -1);
  // The same object is attached a second time, so its surface must be made anew at 32 by 16 and
  // not keep the first size.
  keep.Attach(&dlg, &p);
  const RECT sized = place(item);
  EXPECT_EQ(before.left, sized.left);
  EXPECT_EQ(before.top, sized.top);
  EXPECT_EQ(32, sized.right - sized.left);
  EXPECT_EQ(16, sized.bottom - sized.top);
  EXPECT_EQ(32, keep.m_Surface.Width());
  EXPECT_EQ(16, keep.m_Surface.Height());

  // A place in dialog units, for pictures kept in a dialog's vector (which moves them as it
  // grows: each holds its device context alone).
  cVector<cCtrlItem<cCtrlPicture>> pictures(1);
  pictures[0].param.Set(IDC_CT_PICTURE2, 32, 32, 100, 40);
  pictures.resize(3);
  pictures[1].param.Set(IDC_CT_PICTURE, 0, 0, -1, -1);
  pictures[2].param.Set(IDC_CT_PICTURE, 0, 0, -1, -1);
  EXPECT_EQ(3, dlg.AttachCtrls(pictures));
  EXPECT_TRUE(pictures[0].ctrl.ItemDC());
  EXPECT_EQ(32, pictures[0].ctrl.m_Surface.Width());
  // Four horizontal and eight vertical dialog units make one base unit each, so the mapped corner
  // gives the base units in pixels. With a base of 6 by 13, place 100, 40 would be 150, 65.
  RECT units = {0, 0, 4, 8};
  MapDialogRect(dlg.m_hWnd, &units);
  const RECT at = place(dlg.Item(IDC_CT_PICTURE2));
  EXPECT_EQ(100 * units.right / 4, at.left);
  EXPECT_EQ(40 * units.bottom / 8, at.top);
  EXPECT_EQ(32, at.right - at.left);
  dlg.Close(0);  // before the pictures' vector goes
}

}  // namespace
