// The number and text input dialogs and the progress message, driven by messages as a user
// would answer them.
#include "editor/base/win32/input_dlg.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "editor/app/app_startup.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/progress_dlg.h"
#include "support/win32/dialog_driver.h"

namespace {

// Answers modal inputs from inside and checks what they return, then does the same for the
// modeless progress message without any driver. InputValue and InputString block until their
// dialog closes, so a cDialogDriver is given its action first; the action records the dialog in a
// Seen, types and presses a button. The tests then compare the return value, the caller's variable
// and the Seen. The progress message is one shared window, reached through CurrentProgressMessage,
// and must be closed before a test ends.
std::string WindowText(HWND wnd) {
  char text[256] = "";
  GetWindowTextA(wnd, text, sizeof text);
  return text;
}

// The cast matters: where plain char is signed, a byte such as 0x82 is negative and would never
// compare as 0x80 or more.
bool HasDoubleByte(const char* text) {
  for (const char* ch = text; *ch; ++ch) {
    if (static_cast<unsigned char>(*ch) >= 0x80) return true;
  }
  return false;
}

// What the dialog looked like when the driver reached it.
struct Seen {
  std::string caption;
  std::string edit;
  // Starts as 1 to 0, which is no real selection, so a start of 0 in the tests shows that the
  // dialog was in fact read.
  DWORD selStart = 1, selEnd = 0;
  DWORD allEnd = 0;  // the end of a selection of the whole text
};

// Records the dialog, replaces the edit's text as typing would, then presses `button`.
cDialogDriver::Action TypeAndPress(Seen* seen, const char* typed, int button) {
  // The action runs later, from the dialog's own message loop, so it keeps copies of its
  // arguments. `seen` is still a pointer and must outlive the driver.
  return [seen, typed, button](HWND dlg) {
    seen->caption = WindowText(dlg);
    HWND edit = GetDlgItem(dlg, kInputEditId);
    seen->edit = WindowText(edit);
    // The selection is read before the lines below change it, as it is the dialog's own opening
    // selection that is being checked.
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&seen->selStart),
                 reinterpret_cast<LPARAM>(&seen->selEnd));
    // Selecting everything and asking where the selection ends gives the length in the edit's own
    // units, without counting the bytes of Japanese text.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    DWORD start = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&seen->allEnd));
    // Typing over the whole text, one character message a byte; a Japanese text comes in
    // whole, as an input method gives it.
    if (typed && HasDoubleByte(typed)) {
      SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed));
    } else if (typed) {
      for (const char* ch = typed; *ch; ++ch) {
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*ch), 1);
      }
    }
    // WM_CLOSE passed in place of a button id stands for the close box.
    if (button == WM_CLOSE) {
      SendMessageA(dlg, WM_CLOSE, 0, 0);
    } else {
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
  };
}

// A plain modeless window of the application.
class cOtherWnd : public cDlg {
 public:
  explicit cOtherWnd(cApp* app) : cDlg(kInputStringDlgId, nullptr, kWndDialog, app) {}
  // The window is closed here, while WindowProc still resolves to this class; in the base
  // destructor the override would no longer be reached.
  ~cOtherWnd() override { CloseAndUnregister(); }
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    return BaseProc(wnd, msg, wp, lp);
  }
};

class InputDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { InitCommonControls(); }
};

TEST_F(InputDialogTest, ValueOkStoresTheEditedNumberWithinTheLimits) {
  struct Case {
    const char* name;
    const char* typed;
    int button;
    int result;
    int value;
  } cases[] = {
      {"ok takes the number", "42", kInputOkId, IDOK, 42},
      {"ok above the maximum stores the maximum", "5000", kInputOkId, IDOK, 999},
      {"cancel keeps the value", "42", kInputCancelId, 0, 7},
      {"the close box keeps the value", "42", WM_CLOSE, 0, 7},
  };
  for (const Case& c : cases) {
    // With limits of 1 to 999, typing 5000 stores 999 and still returns IDOK. Both ways of
    // cancelling return 0, not IDCANCEL, and leave the 7.
    int value = 7;
    Seen seen;
    cDialogDriver driver;
    driver.Then(TypeAndPress(&seen, c.typed, c.button));
    EXPECT_EQ(InputValue(nullptr, &g_App, &value, 1, 999, "データ数", InputPlacement::At(10, 10)),
              c.result)
        << c.name;
    EXPECT_EQ(value, c.value) << c.name;
    EXPECT_EQ(seen.caption, "データ数") << c.name;
    EXPECT_EQ(seen.edit, "7") << c.name;
    EXPECT_EQ(seen.selStart, 0u) << c.name;
    EXPECT_EQ(seen.selEnd, seen.allEnd) << "the whole text is selected: " << c.name;
    EXPECT_EQ(driver.Unexpected(), 0);
  }
}

TEST_F(InputDialogTest, StringOkStoresTheTextCancelKeepsIt) {
  std::string text = "変数";
  Seen seen;
  {
    // The block ends this driver before the second one is created, so only one is answering
    // dialogs at a time.
    cDialogDriver driver;
    driver.Then(TypeAndPress(&seen, "新しい名前", kInputOkId));
    EXPECT_EQ(InputString(nullptr, &g_App, &text, 21, 1, "変数名", nullptr, 0), IDOK);
  }
  EXPECT_EQ(text, "新しい名前");
  EXPECT_EQ(seen.caption, "変数名");
  EXPECT_EQ(seen.edit, "変数");
  EXPECT_EQ(seen.selStart, 0u);
  EXPECT_EQ(seen.selEnd, seen.allEnd);
  {
    cDialogDriver driver;
    driver.Then(TypeAndPress(&seen, "捨てる", kInputCancelId));
    EXPECT_EQ(InputString(nullptr, &g_App, &text, 21, 1, "変数名", nullptr, 0), 0);
  }
  EXPECT_EQ(text, "新しい名前");
}

TEST_F(InputDialogTest, StringIsCutToItsLimit) {
  std::string text;
  cDialogDriver driver;
  Seen seen;
  driver.Then(TypeAndPress(&seen, "abcdefghij", kInputOkId));
  // The limit of 5 leaves room for four characters, so the ten typed are cut to "abcd".
  EXPECT_EQ(InputString(nullptr, &g_App, &text, 5, 1, "名前", nullptr, 0), IDOK);
  EXPECT_EQ(text, "abcd");
}

TEST(ProgressMessage, ShowsTheCallersTextsAndDisablesTheOtherWindows) {
  // A window of the application that the message must disable while it is open.
  cOtherWnd other(&g_App);
  other.CreateModeless(0, true);
  ASSERT_TRUE(IsWindow(other.m_hWnd));

  ShowProgressMessage(nullptr, &g_App, "ステージを作成しています...", "ステージの新規作成", &other, 1, 1);
  cProgressDlg* dlg = CurrentProgressMessage();
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(IsWindow(dlg->m_hWnd));
  EXPECT_EQ(WindowText(dlg->m_hWnd), "ステージの新規作成");
  EXPECT_EQ(WindowText(GetDlgItem(dlg->m_hWnd, kProgressTextId)), "ステージを作成しています...");
  EXPECT_FALSE(IsWindowEnabled(other.m_hWnd));

  // A second message replaces the first.
  ShowProgressMessage(nullptr, &g_App, "エディットデータをバックアップしています...", "バックアップ",
                      &other, 0, 0);
  // The message is asked for again because `dlg` belongs to the first one, which has been
  // replaced.
  ASSERT_NE(CurrentProgressMessage(), nullptr);
  EXPECT_EQ(WindowText(CurrentProgressMessage()->m_hWnd), "バックアップ");

  CloseProgressMessage();
  EXPECT_EQ(CurrentProgressMessage(), nullptr);
  // The first message disabled this window and the second one closed, so replacing a message must
  // not lose track of what has to be enabled again.
  EXPECT_TRUE(IsWindowEnabled(other.m_hWnd));
  // Closing without a message only resets the cursor.
  CloseProgressMessage();
  EXPECT_EQ(CurrentProgressMessage(), nullptr);
}

TEST(ProgressMessage, TheBackupShowsItsProgressThroughTheHooks) {
  ShowBackupProgress(nullptr, "エディットデータをバックアップしています...", "バックアップ");
  ASSERT_NE(CurrentProgressMessage(), nullptr);
  EXPECT_EQ(WindowText(CurrentProgressMessage()->m_hWnd), "バックアップ");
  EXPECT_EQ(WindowText(GetDlgItem(CurrentProgressMessage()->m_hWnd, kProgressTextId)),
            "エディットデータをバックアップしています...");
  CloseBackupProgress();
  EXPECT_EQ(CurrentProgressMessage(), nullptr);
}

}  // namespace
