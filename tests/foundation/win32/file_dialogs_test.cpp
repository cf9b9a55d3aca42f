// The open and save dialogs driven by a helper thread that types into them and closes them.
#include "foundation/win32/file_dialogs.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "foundation/file_util.h"
#include "foundation/platform.h"
#include "support/file_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

constexpr int kFileNameCombo = 0x47C;  // the file name box of the Explorer-style dialog
constexpr int kFileNameEdit = 0x480;   // the same box in older templates

BOOL CALLBACK TakeVisibleDialog(HWND wnd, LPARAM out) {
  char cls[16] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(wnd)) return TRUE;
  *reinterpret_cast<HWND*>(out) = wnd;
  return FALSE;
}

// The visible dialog window of the given thread, or null.
HWND DialogOfThread(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(thread, &TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Finds the dialog the calling thread is about to show, types `name` into its file name box
// (unless it is empty) and presses OK, or presses Cancel when `name` is null. `accept`, when
// given, looks at the dialog as it shows: the dialog is cancelled instead of answered when it
// refuses. Every wait runs against the test's limit; a dialog still open when it has passed
// is cancelled, so that a refused answer fails the test instead of hanging it.
std::thread DriveDialog(const cTestDeadline& deadline, const char* name,
                        std::atomic<bool>* found, std::function<bool(HWND)> accept = nullptr) {
  DWORD owner = GetCurrentThreadId();
  return std::thread([&deadline, owner, name, found, accept] {
    HWND dlg = nullptr;
    WaitUntil(deadline, "the dialog", [&] { return (dlg = DialogOfThread(owner)) != nullptr; });
    if (!dlg) return;
    *found = true;
    const bool answer = name && (!accept || accept(dlg));
    if (answer && *name && !SetDlgItemTextA(dlg, kFileNameCombo, name)) {
      SetDlgItemTextA(dlg, kFileNameEdit, name);
    }
    PostMessageA(dlg, WM_COMMAND, answer ? IDOK : IDCANCEL, 0);
    WaitUntil(deadline, "the dialog to close", [&] { return !IsWindow(dlg); });
    if (IsWindow(dlg)) PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
}

// The failure when a driver found no dialog.
constexpr char kNoDialog[] = "no dialog came up within the test's limit";

class FileDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetTestFolder("dlg");
    ASSERT_TRUE(plat::MakeFolder("dlg\\x"));
    ASSERT_TRUE(WriteTestFile("dlg\\x\\a", "a"));
    ASSERT_TRUE(WriteTestFile("dlg\\x\\b", "b"));
    std::strcpy(folder_, "dlg\\x");
    ASSERT_EQ(MakeAbsolutePath(folder_), 1);
  }
  void TearDown() override { SetDialogScreenRoute(nullptr); }
  char folder_[kMaxPath];
  const cTestDeadline deadline_;  // counts from the test's start
};

TEST_F(FileDialogTest, MultipleSelectionGivesOneFullPathPerName) {
  char buffer[2048];
  std::vector<std::string> list;
  std::atomic<bool> found{false};
  std::thread driver = DriveDialog(deadline_, "\"a\" \"b\"", &found);
  int result = FileDialog(nullptr, buffer, sizeof buffer, folder_, "multi open test",
                          "All\0*\0\0", nullptr, 1, &list);
  driver.join();
  ASSERT_TRUE(found.load()) << kNoDialog;
  EXPECT_EQ(result, 1);
  ASSERT_EQ(list.size(), 2u);
  std::string reported = buffer;  // the folder as the dialog reports it
  EXPECT_EQ(list[0], reported + "\\a");
  EXPECT_EQ(list[1], reported + "\\b");
  std::string rel = list[1];
  ASSERT_EQ(MakeRelativePathStr(rel, 1), 1);
  EXPECT_EQ(rel, "dlg\\x\\b");
}

int g_before = 0, g_after = 0;
const DialogScreenRoute kWindowedScreen = {
    [] { return false; }, [] { ++g_before; }, [] { ++g_after; }};

TEST_F(FileDialogTest, SingleSelectionAndCancel) {
  char buffer[kMaxPath];
  std::vector<std::string> list;
  std::atomic<bool> found{false};
  std::thread driver = DriveDialog(deadline_, "b", &found);
  EXPECT_EQ(FileDialog(nullptr, buffer, sizeof buffer, folder_, "single open test", "All\0*\0\0",
                       nullptr, 0, &list),
            1);
  driver.join();
  ASSERT_TRUE(found.load()) << kNoDialog;
  EXPECT_EQ(std::string(buffer), std::string(folder_) + "\\b");
  EXPECT_EQ(list, std::vector<std::string>{std::string(folder_) + "\\b"});

  // Cancelled while the graphics layer is active: its preparations are undone all the same.
  g_before = g_after = 0;
  SetDialogScreenRoute(&kWindowedScreen);
  std::strcpy(buffer, "stale");
  list.clear();
  found = false;
  driver = DriveDialog(deadline_, nullptr, &found);
  EXPECT_EQ(FileDialog(nullptr, buffer, sizeof buffer, folder_, "cancel open test", "All\0*\0\0",
                       nullptr, 0, &list),
            0);
  driver.join();
  ASSERT_TRUE(found.load()) << kNoDialog;
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(g_before, 1);
  EXPECT_EQ(g_after, 1);
}

const DialogScreenRoute kFullScreen = {
    [] { return true; }, [] { ++g_before; }, [] { ++g_after; }};

// In full screen the dialog runs with the classic-dialog hook; it still answers normally.
TEST_F(FileDialogTest, FullScreenDialogStillAnswers) {
  g_before = g_after = 0;
  SetDialogScreenRoute(&kFullScreen);
  char buffer[kMaxPath];
  std::atomic<bool> found{false};
  std::thread driver = DriveDialog(deadline_, "a", &found);
  EXPECT_EQ(FileDialog(nullptr, buffer, sizeof buffer, folder_, "full screen open test",
                       "All\0*\0\0", nullptr, 0, nullptr),
            1);
  driver.join();
  ASSERT_TRUE(found.load()) << kNoDialog;
  EXPECT_EQ(std::string(buffer), std::string(folder_) + "\\a");
  EXPECT_EQ(g_before, 1);
  EXPECT_EQ(g_after, 1);
}

TEST_F(FileDialogTest, SaveProposesTheKeptName) {
  char buffer[kMaxPath] = "new.dat";
  std::atomic<bool> found{false};
  std::thread driver = DriveDialog(deadline_, "", &found);  // OK on the proposal
  EXPECT_EQ(SaveFileDialog(nullptr, buffer, folder_, "keep save test", "All\0*\0\0", nullptr, 1),
            1);
  driver.join();
  ASSERT_TRUE(found.load()) << kNoDialog;
  EXPECT_EQ(std::string(buffer), std::string(folder_) + "\\new.dat");
}

// The folder tree of a folder browser has selected the item named `name`.
bool TreeSelects(HWND dlg, const char* name) {
  HWND tree = FindWindowExA(dlg, nullptr, WC_TREEVIEWA, nullptr);
  HTREEITEM item = tree ? TreeView_GetSelection(tree) : nullptr;
  if (!item) return false;
  char text[kMaxPath] = "";
  TVITEMA tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  return SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) &&
         std::strcmp(text, name) == 0;
}

TEST_F(FileDialogTest, FolderBrowserStartsAtTheInitialFolder) {
  char out[kMaxPath] = "stale";
  std::atomic<bool> found{false};
  // OK on the initial selection. The browser fills its tree and selects the initial folder
  // while it initialises, before it shows; but Wine's browser now and then shows with nothing
  // selected (its shell stumbles over the root drive). Such a browser is cancelled and opened
  // again, within the test's limit.
  bool selected = false;
  while (!selected) {
    ASSERT_TRUE(deadline_.Kept("the folder browser to show the initial folder selected"));
    std::atomic<bool> accepted{false};
    found = false;
    std::thread driver = DriveDialog(deadline_, "", &found, [&accepted](HWND dlg) {
      return accepted = TreeSelects(dlg, "x");
    });
    const int result = ChooseFolder(nullptr, out, "dlg\\x", "folder test");
    driver.join();
    ASSERT_TRUE(found.load()) << kNoDialog;
    selected = accepted;
    EXPECT_EQ(result, selected ? 1 : 0);
  }
  EXPECT_STREQ(out, folder_);

  std::thread driver;

  found = false;
  driver = DriveDialog(deadline_, nullptr, &found);
  EXPECT_EQ(ChooseFolder(nullptr, out, "dlg\\x", "folder test"), 0);
  driver.join();
  ASSERT_TRUE(found.load()) << kNoDialog;
  EXPECT_STREQ(out, "");
}

}  // namespace
