// The text edit control: wrap, line limit, Backspace joins, setting texts, reading the box.
#include <gtest/gtest.h>

#include "foundation/win32/edit.h"
#include "test_dialog.h"

namespace {

// One change to the box and its outcome. Offsets are bytes and count the carriage return and line
// feed, so in "abcd\r\ne" the caret behind the e is 4 + 2 + 1 = 7.
struct RuleCase {
  const char* name;
  const char* previous;
  const char* typed;      // the box's text after the user's change
  int selStart, selEnd;
  // Zero for perLine and maxLines means no limit, as the last row shows. With dbcs 1 a double-byte
  // letter counts as one toward perLine, with 0 as its two bytes.
  int perLine, maxLines, dbcs;
  // A setting text comes from the program and is cut where typing would be refused. The backspace
  // flag separates a join from typing: "abcdef" after "abcd\r\nef" is refused with it and wrapped
  // without it.
  bool setting, backspace;
  const char* expected;
  int expStart, expEnd;
};

// The three-line setting row keeps 4 bytes, "ab" and its line break, because a set text with too
// many lines is cut to perLine bytes, not to maxLines lines. In the two rows that turn "abcdef"
// back into two lines, the caret stays at 4 for the refused join but moves to 6, past the new
// break, for the wrap.
const RuleCase kRules[] = {
    {"fits: unchanged", "abc", "abcd", 4, 4, 4, 2, 0, false, false, "abcd", 4, 4},
    {"fifth character moves to the second line", "abcd", "abcde", 5, 5, 4, 2, 0, false, false,
     "abcd\r\ne", 7, 7},
    {"overflow joins the following line", "abcd\r\nxy", "abcde\r\nxy", 5, 5, 4, 2, 0, false,
     false, "abcd\r\nexy", 7, 7},
    {"third line refused", "abcd\r\nefgh", "abcd\r\nefghi", 11, 11, 4, 2, 0, false, false,
     "abcd\r\nefgh", 10, 10},
    {"new line beyond the limit refused", "ab\r\ncd", "ab\r\ncd\r\n", 8, 8, 4, 2, 0, false,
     false, "ab\r\ncd", 6, 6},
    {"backspace join refused when line is full", "abcd\r\nef", "abcdef", 4, 4, 4, 2, 0, false,
     true, "abcd\r\nef", 4, 4},
    {"backspace join allowed on a short line", "ab\r\ncd", "abcd", 2, 2, 4, 2, 0, false, true,
     "abcd", 2, 2},
    {"second line full blocks joining the third", "ab\r\ncdef\r\ng", "ab\r\ncdefg", 8, 8, 4, 3,
     1, false, true, "ab\r\ncdef\r\ng", 8, 8},
    {"without backspace the same text wraps", "abcd\r\nef", "abcdef", 4, 4, 4, 2, 0, false,
     false, "abcd\r\nef", 6, 6},
    {"double-byte letters count one each", "", "あいうえお", 10, 10, 4, 2, 1, false, false,
     "あいうえ\r\nお", 12, 12},
    {"byte counting never splits a double-byte letter", "", "abcあ", 5, 5, 4, 2, 0, false, false,
     "abc\r\nあ", 7, 7},
    {"caret after the carriage return moves past the line feed", "abcd\r\nef",
     "abcd\r\nef", 5, 5, 4, 2, 0, false, false, "abcd\r\nef", 6, 6},
    {"setting three lines cuts from the end to the line length", "ab\r\ncd\r\nef",
     "ab\r\ncd\r\nef", 0, 0, 4, 2, 0, true, false, "ab\r\n", 0, 0},
    {"setting a text that fits keeps it", "ab\r\ncd", "ab\r\ncd", 0, 0, 4, 2, 0, true, false,
     "ab\r\ncd", 0, 0},
    {"no limits: untouched", "", "abcdefgh\r\n\r\n\r\n", 3, 3, 0, 0, 0, false, false,
     "abcdefgh\r\n\r\n\r\n", 3, 3},
};

TEST(EditRules, TableOfChanges) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.name);
    EditState st;
    st.text = c.typed;
    st.selStart = c.selStart;
    st.selEnd = c.selEnd;
    // ApplyEditRules rewrites st in place. In these rows its result is true exactly when the text
    // was typed and not set, and only then are the offsets checked.
    const bool select = ApplyEditRules(&st, c.previous, EditRules{c.perLine, c.maxLines, c.dbcs},
                                       c.setting, c.backspace);
    EXPECT_EQ(st.text, c.expected);
    EXPECT_EQ(select, !c.setting);
    if (!c.setting) {
      EXPECT_EQ(st.selStart, c.expStart);
      EXPECT_EQ(st.selEnd, c.expEnd);
    }
  }
}

class EditTest : public testing::Test {
 protected:
  void SetUp() override { SetDlgScrollIds(IDC_TEST_HBAR, IDC_TEST_VBAR); }
  // CreateModeless installs the keyboard hook, which would otherwise outlive the test.
  void TearDown() override { UnhookKeyboard(); }
  std::string BoxText(HWND wnd, int id) {
    char buf[20000] = {};
    GetDlgItemTextA(wnd, id, buf, sizeof buf);
    return buf;
  }
  cApp app;
};

TEST_F(EditTest, BindingDefaultsFromParamSet) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  std::string s = "start";
  cCtrlEdit plain, counted;
  cCtrlEdit::Param p1, p2;
  p1.Set(IDC_TEST_EDIT, &s, 20, 0);
  p2.Set(IDC_TEST_MULTI, &s, 20, 1);
  plain.Attach(&dlg, &p1);
  counted.Attach(&dlg, &p2);
  EXPECT_EQ(plain.m_nPerLine, 1024);
  EXPECT_EQ(plain.m_nMaxLines, 1);
  // Set stores one more than the length it is given, so 20 becomes 21; the longest text delivered
  // is one byte shorter than m_nMaxLength.
  EXPECT_EQ(plain.m_nMaxLength, 21);
  // With double-byte counting the given length also becomes the line limit; without it the line
  // limit stays at 1024.
  EXPECT_EQ(counted.m_nPerLine, 20);
  EXPECT_EQ(counted.m_bDbcs, 1);
  EXPECT_EQ(BoxText(dlg.m_hWnd, IDC_TEST_EDIT), "start");
  EXPECT_EQ(plain.m_sPrev, "start");

  // Zero limits in a Param select the defaults, unlike in EditRules, where zero switches a limit
  // off.
  cCtrlEdit::Param zero{};
  zero.id = IDC_TEST_EDIT;
  zero.str = &s;
  cCtrlEdit defaults;
  defaults.Attach(&dlg, &zero);
  EXPECT_EQ(defaults.m_nMaxLength, 4096);
  EXPECT_EQ(defaults.m_nPerLine, 1024);
  EXPECT_EQ(defaults.m_nMaxLines, 32);
}

TEST_F(EditTest, TypingIntoBoundBoxWrapsThroughTheDialog) {
  cTestDlg dlg(&app, 0);
  cCtrlEdit edit;
  std::string s;
  cCtrlEdit::Param p;
  p.Set(IDC_TEST_MULTI, &s, 0, 0);
  p.maxLength = 100;
  p.perLine = 4;
  p.maxLines = 2;
  // CreateModeless runs onInit once the child windows that Attach needs exist, so it must be
  // assigned before that call. Listing the control in m_Ctrls lets the dialog reach it for
  // EN_UPDATE and UpdateCtrls.
  dlg.onInit = [&] {
    edit.Attach(&dlg, &p);
    dlg.m_Ctrls.push_back(&edit);
  };
  dlg.CreateModeless(0, false);
  HWND box = GetDlgItem(dlg.m_hWnd, IDC_TEST_MULTI);
  // The user's change, as the box reports it: its text is replaced, then EN_UPDATE.
  SetWindowTextA(box, "abcde");
  // Replacing the text puts the caret at 0, so it is moved behind the fifth letter, where typing
  // would leave it. The wrap inserts two bytes before that letter, which gives 7.
  SendMessageA(box, EM_SETSEL, 5, 5);
  SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_MULTI, EN_UPDATE),
               reinterpret_cast<LPARAM>(box));
  EXPECT_EQ(BoxText(dlg.m_hWnd, IDC_TEST_MULTI), "abcd\r\ne");
  DWORD a = 0, b = 0;
  SendMessageA(box, EM_GETSEL, WPARAM(&a), LPARAM(&b));
  EXPECT_EQ(a, 7u);
  EXPECT_EQ(b, 7u);
  // The bound string is taken over only by UpdateData, and never while the dialog updates.
  EXPECT_EQ(s, "");
  dlg.m_bUpdating = 1;
  edit.UpdateData();
  EXPECT_EQ(s, "");
  dlg.m_bUpdating = 0;
  edit.UpdateData();
  EXPECT_EQ(s, "abcd\r\ne");
  s = "xy";
  dlg.UpdateCtrls();
  EXPECT_EQ(BoxText(dlg.m_hWnd, IDC_TEST_MULTI), "xy");
}

TEST_F(EditTest, AcceptedTypingIsLeftInPlaceChangedOrOverlongTextIsWritten) {
  cTestDlg dlg(&app, 0);
  cCtrlEdit edit;
  std::string s;
  cCtrlEdit::Param p;
  p.Set(IDC_TEST_MULTI, &s, 0, 0);
  p.maxLength = 6;
  p.perLine = 4;
  p.maxLines = 2;
  dlg.onInit = [&] {
    edit.Attach(&dlg, &p);
    dlg.m_Ctrls.push_back(&edit);
  };
  dlg.CreateModeless(0, false);
  HWND box = GetDlgItem(dlg.m_hWnd, IDC_TEST_MULTI);
  // Lifts the box's own limit, so that overlong text reaches the binding instead of being stopped
  // by the control.
  SendMessageA(box, EM_SETLIMITTEXT, 0, 0);
  // A typed letter the rules accept: the box keeps its text, caret and undo.
  SendMessageA(box, EM_SETSEL, 0, 0);
  // EM_REPLACESEL acts like typing: the box sends EN_UPDATE itself, and TRUE makes the change
  // undoable.
  SendMessageA(box, EM_REPLACESEL, TRUE, LPARAM("ab"));
  EXPECT_EQ(BoxText(dlg.m_hWnd, IDC_TEST_MULTI), "ab");
  // Rewriting the box with WM_SETTEXT would clear its undo buffer, so an available undo shows that
  // the text was left in place.
  EXPECT_NE(SendMessageA(box, EM_CANUNDO, 0, 0), 0);
  DWORD a = 0, b = 0;
  SendMessageA(box, EM_GETSEL, WPARAM(&a), LPARAM(&b));
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 2u);
  // A letter the rules move to the next line: the box is rewritten.
  SendMessageA(box, EM_REPLACESEL, TRUE, LPARAM("cde"));
  EXPECT_EQ(BoxText(dlg.m_hWnd, IDC_TEST_MULTI), "abcd\r\ne");
  // More than the binding delivers: the box is cut to it.
  SendMessageA(box, EM_SETSEL, 0, -1);
  // These 10 bytes satisfy the line rules, but maxLength 6 delivers only 5, so the cut falls
  // between the carriage return and the line feed.
  SendMessageA(box, EM_REPLACESEL, TRUE, LPARAM("abcd\r\nefgh"));
  EXPECT_EQ(BoxText(dlg.m_hWnd, IDC_TEST_MULTI), "abcd\r");
}

TEST_F(EditTest, SetTextCutsOverlongTextAndLeavesSelection) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  cCtrlEdit edit;
  std::string s;
  cCtrlEdit::Param p;
  p.Set(IDC_TEST_MULTI, &s, 99, 0);
  p.perLine = 4;
  p.maxLines = 2;
  edit.Attach(&dlg, &p);
  HWND box = edit.m_hWnd;
  SendMessageA(box, EM_SETSEL, 0, 0);
  // Three lines exceed maxLines 2, so the text is cut to perLine, 4 bytes. m_sPrev must hold the
  // cut text, not the argument.
  edit.SetText("ab\r\ncd\r\nef");
  EXPECT_EQ(BoxText(dlg.m_hWnd, IDC_TEST_MULTI), "ab\r\n");
  EXPECT_EQ(edit.m_sPrev, "ab\r\n");
  EXPECT_EQ(edit.m_bSetting, 0);
  EXPECT_EQ(edit.m_bBusy, 0);
}

TEST_F(EditTest, LongTextIsReadWholeUpToTheBindingLimit) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  struct Case {
    int length;   // characters the binding allows
    int dbcs;
    size_t text;  // bytes in the box
    size_t read;
  };
  const Case cases[] = {
      {8000, 0, 7000, 7000},  // beyond the old 5120-byte buffer
      {3000, 0, 7000, 3000},
      {3000, 1, 7000, 6000},  // twice the limit when double-byte counting
      {10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " " << c.dbcs << " " << c.text);
    std::string s(c.text, 'q');
    std::string bound;
    cCtrlEdit edit;
    cCtrlEdit::Param p;
    p.Set(IDC_TEST_EDIT, &bound, c.length, c.dbcs);
    edit.Attach(&dlg, &p);
    SendMessageA(edit.m_hWnd, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextA(edit.m_hWnd, s.c_str());
    edit.UpdateData();
    EXPECT_EQ(bound.size(), c.read);
  }
}

TEST_F(EditTest, TextCutAtTheLimitNeverSplitsADoubleByteCharacter) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  struct Case {
    int length;
    int dbcs;
    const char* box;
    const char* read;
  };
  const Case cases[] = {
      {3, 0, "abあ", "ab"},      // the third byte is the lead byte of あ
      {3, 0, "aあい", "aあ"},
      {2, 1, "aあい", "aあ"},    // 4 bytes allowed: い would need the fifth
      {4, 0, "aあb", "aあb"},
      {10, 0, "ソ表", "ソ表"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    std::string bound;
    cCtrlEdit edit;
    cCtrlEdit::Param p;
    p.Set(IDC_TEST_EDIT, &bound, c.length, c.dbcs);
    edit.Attach(&dlg, &p);
    SendMessageA(edit.m_hWnd, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextA(edit.m_hWnd, c.box);
    edit.UpdateData();
    EXPECT_EQ(c.read, bound);
    std::string got;
    edit.GetText(got);
    EXPECT_EQ(c.read, got);
  }
  // The base's read of at most 1023 bytes cuts at a boundary too.
  cCtrlEdit edit;
  std::string bound;
  cCtrlEdit::Param p;
  // A length of 4000 keeps the binding's limit out of play, since the text has only 2 + 600 * 2 =
  // 1202 bytes.
  p.Set(IDC_TEST_EDIT, &bound, 4000, 0);
  edit.Attach(&dlg, &p);
  std::string pairs = "ab";
  for (int i = 0; i < 600; ++i) pairs += "あ";
  SendMessageA(edit.m_hWnd, EM_SETLIMITTEXT, 0, 0);
  SetWindowTextA(edit.m_hWnd, pairs.c_str());
  std::string got;
  // The qualified call runs the base version. Its 1023 bytes would hold "ab", 510 whole letters
  // and one lead byte; dropping that byte leaves 2 + 1020 = 1022.
  edit.cCtrl::GetText(got);
  EXPECT_EQ(pairs.substr(0, 1022), got);
}

}  // namespace
