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
// (unless it is empty) and presses OK, or presses Cancel when `name` is null; it waits up to
// 20 s for a loaded machine to show the dialog. A dialog that stays open after OK is
// cancelled, so a refused answer fails the test instead of hanging it.
// `ready`, when given, is waited for (up to 30 s: a loaded machine fills Wine's folder tree
// slowly) before the dialog is answered: dialogs that fill themselves after they appear must
// not be answered half-filled.
std::thread DriveDialog(const char* name, std::atomic<bool>* found,
                        std::function<bool(HWND)> ready = nullptr) {
  DWORD owner = GetCurrentThreadId();
  return std::thread([owner, name, found, ready] {
    HWND dlg = nullptr;
    for (int i = 0; i < 2000 && !dlg; ++i) {
      Sleep(10);
      dlg = DialogOfThread(owner);
    }
    if (!dlg) return;
    *found = true;
    for (int i = 0; ready && i < 3000 && !ready(dlg); ++i) Sleep(10);
    if (name && *name && !SetDlgItemTextA(dlg, kFileNameCombo, name)) {
      SetDlgItemTextA(dlg, kFileNameEdit, name);
    }
    PostMessageA(dlg, WM_COMMAND, name ? IDOK : IDCANCEL, 0);
    for (int i = 0; i < 200 && IsWindow(dlg); ++i) Sleep(10);
    if (IsWindow(dlg)) PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
}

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
};

TEST_F(FileDialogTest, MultipleSelectionGivesOneFullPathPerName) {
  char buffer[2048];
  std::vector<std::string> list;
  std::atomic<bool> found{false};
  std::thread driver = DriveDialog("\"a\" \"b\"", &found);
  int result = FileDialog(nullptr, buffer, sizeof buffer, folder_, "multi open test",
                          "All\0*\0\0", nullptr, 1, &list);
  driver.join();
  ASSERT_TRUE(found.load());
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
  std::thread driver = DriveDialog("b", &found);
  EXPECT_EQ(FileDialog(nullptr, buffer, sizeof buffer, folder_, "single open test", "All\0*\0\0",
                       nullptr, 0, &list),
            1);
  driver.join();
  ASSERT_TRUE(found.load());
  EXPECT_EQ(std::string(buffer), std::string(folder_) + "\\b");
  EXPECT_EQ(list, std::vector<std::string>{std::string(folder_) + "\\b"});

  // Cancelled while the graphics layer is active: its preparations are undone all the same.
  g_before = g_after = 0;
  SetDialogScreenRoute(&kWindowedScreen);
  std::strcpy(buffer, "stale");
  list.clear();
  found = false;
  driver = DriveDialog(nullptr, &found);
  EXPECT_EQ(FileDialog(nullptr, buffer, sizeof buffer, folder_, "cancel open test", "All\0*\0\0",
                       nullptr, 0, &list),
            0);
  driver.join();
  ASSERT_TRUE(found.load());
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
  std::thread driver = DriveDialog("a", &found);
  EXPECT_EQ(FileDialog(nullptr, buffer, sizeof buffer, folder_, "full screen open test",
                       "All\0*\0\0", nullptr, 0, nullptr),
            1);
  driver.join();
  ASSERT_TRUE(found.load());
  EXPECT_EQ(std::string(buffer), std::string(folder_) + "\\a");
  EXPECT_EQ(g_before, 1);
  EXPECT_EQ(g_after, 1);
}

TEST_F(FileDialogTest, SaveProposesTheKeptName) {
  char buffer[kMaxPath] = "new.dat";
  std::atomic<bool> found{false};
  std::thread driver = DriveDialog("", &found);  // OK on the proposal
  EXPECT_EQ(SaveFileDialog(nullptr, buffer, folder_, "keep save test", "All\0*\0\0", nullptr, 1),
            1);
  driver.join();
  ASSERT_TRUE(found.load());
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
  // OK on the initial selection, once the browser shows it selected. Wine's browser now and
  // then never gets there (its shell stumbles over the root drive); such a run is repeated,
  // and a browser that never selects the folder fails the test.
  bool selected = false;
  for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
    std::atomic<bool> ready{false};
    std::thread driver = DriveDialog("", &found, [&ready](HWND dlg) {
      return ready = TreeSelects(dlg, "x");
    });
    EXPECT_EQ(ChooseFolder(nullptr, out, "dlg\\x", "folder test"), 1);
    driver.join();
    ASSERT_TRUE(found.load());
    selected = ready;
  }
  ASSERT_TRUE(selected);
  EXPECT_STREQ(out, folder_);

  std::thread driver;

  found = false;
  driver = DriveDialog(nullptr, &found);
  EXPECT_EQ(ChooseFolder(nullptr, out, "dlg\\x", "folder test"), 0);
  driver.join();
  ASSERT_TRUE(found.load());
  EXPECT_STREQ(out, "");
}

}  // namespace
