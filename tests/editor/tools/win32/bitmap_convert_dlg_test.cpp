// The bitmap conversion tool's dialog under Wine, driven by messages.
#include "editor/tools/win32/bitmap_convert_dlg.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "editor/base/win32/editor_globals.h"
#include "foundation/msgbox_layer.h"
#include "support/bmp_writer.h"
#include "support/byte_file.h"
#include "support/file_fixture.h"
#include "support/win32/dialog_driver.h"

namespace {

// Two padded rows of four bytes make the file 54 + 1024 + 8 = 1086 bytes long. All table entries
// hold one colour, so the pixels differ in index but not in colour.
std::vector<uint8_t> SmallBmp() {
  BmpFixture f;
  f.width = 2;
  f.height = 2;
  f.colours.assign(256, 0x102030);
  f.pixel = [](int x, int y) { return static_cast<uint32_t>(x + y); };
  return MakeBmp(f);
}

// Sends the command straight to the dialog, without the button itself being pressed, so a check
// box does not change its state here.
void Click(HWND dlg, int id) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// BM_SETCHECK sends no notification, so the click follows it to let the dialog react. The state
// has to be set first, as the handler may read it.
void SetCheck(HWND dlg, int id, bool on) {
  SendMessageA(GetDlgItem(dlg, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  Click(dlg, id);
}

void SetFolder(HWND dlg, const char* text) {
  SetDlgItemTextA(dlg, kBmpConvFolder, text);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kBmpConvFolder, EN_UPDATE),
               LPARAM(GetDlgItem(dlg, kBmpConvFolder)));
}

// A drop of the given paths, as the shell hands it to a window.
HDROP MakeDrop(const std::vector<std::string>& paths) {
  // The extra byte is the second terminator that ends the list: "a" and "bc" need 2 + 3 + 1 = 6
  // bytes after the header. GHND zeroes the block, which supplies that byte and leaves fWide at 0,
  // meaning ANSI paths.
  size_t bytes = sizeof(DROPFILES) + 1;
  for (const std::string& p : paths) bytes += p.size() + 1;
  HGLOBAL mem = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(mem));
  drop->pFiles = sizeof(DROPFILES);
  char* out = reinterpret_cast<char*>(drop + 1);
  for (const std::string& p : paths) {
    memcpy(out, p.c_str(), p.size() + 1);
    out += p.size() + 1;
  }
  GlobalUnlock(mem);
  // The block is not freed here; the window that receives WM_DROPFILES releases it with
  // DragFinish.
  return static_cast<HDROP>(mem);
}

std::string Absolute(const char* path) {
  char full[MAX_PATH] = {};
  GetFullPathNameA(path, MAX_PATH, full, nullptr);
  return full;
}

std::vector<std::string> Texts(const std::vector<RecordedMessageBox>& boxes) {
  std::vector<std::string> texts;
  for (const auto& b : boxes) texts.push_back(b.text);
  return texts;
}

// Gives each test its own folder with sample pictures and makes it the current one. The options
// are global and outlive a dialog, so they are reset before and after each test. Message boxes are
// recorded instead of shown, and TearDown empties the record before normal mode returns.
class BitmapConvertDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    ResetTestFolder("bitmap_convert_dlg");
    SetCurrentDirectoryA("bitmap_convert_dlg");
    for (const char* f : {"in", "in\\sub", "out"}) CreateDirectoryA(f, nullptr);
    for (const char* f : {"a.bmp", "A.BMP", "in\\b.bmp", "in\\C.BMP", "in\\sub\\d.bmp"}) {
      WriteTestFile(f, SmallBmp());
    }
    WriteTestFile("bad.bmp", std::vector<uint8_t>{'B', 'M', 1, 2});
    BitmapConvertOptions() = BmpConvertOptions();
    MessageBoxTestMode();
  }
  void TearDown() override {
    BitmapConvertOptions() = BmpConvertOptions();
    TakeRecordedMessageBoxes();
    MessageBoxNormalMode();
    SetCurrentDirectoryA("..");
  }
};

TEST_F(BitmapConvertDlgTest, DropsConvertsAndRefusesAnEmptyOutputFolder) {
  cBmpConvertDlg dlg(nullptr, &g_App);
  std::vector<std::string> listed;
  std::vector<std::string> emptyRun, noFolderRun, convertRun;
  bool folderEnabledWhenSame = true;
  cDialogDriver driver;
  // DoModal blocks, so the steps are queued first and run while the dialog is open. They store
  // what they see in locals, which are checked after it has closed.
  driver.Then([&](HWND d) {
    Click(d, kBmpConvRun);  // an empty list: nothing, no message
    emptyRun = Texts(TakeRecordedMessageBoxes());
    SendMessageA(d, WM_DROPFILES,
                 WPARAM(MakeDrop({Absolute("a.bmp"), Absolute("A.BMP"), Absolute("a.bmp"),
                                  Absolute("in"), Absolute("bad.bmp")})),
                 0);
    listed = std::vector<std::string>(dlg.m_vFiles.begin(), dlg.m_vFiles.end());
    Click(d, kBmpConvRun);  // no output folder, not over the input: refused
    noFolderRun = Texts(TakeRecordedMessageBoxes());
    SetCheck(d, kBmpConvSame, true);
    folderEnabledWhenSame = IsWindowEnabled(GetDlgItem(d, kBmpConvFolder)) != 0;
    // Unchecked again so that the run writes into "out" and leaves the source pictures alone.
    SetCheck(d, kBmpConvSame, false);
    SetFolder(d, "out");
    Click(d, kBmpConvRun);
    convertRun = Texts(TakeRecordedMessageBoxes());
    Click(d, kBmpConvClose);
  });
  EXPECT_EQ(dlg.DoModal(0), 1);
  EXPECT_TRUE(emptyRun.empty());
  // The second a.bmp adds no row and neither does A.BMP. A dropped folder gives its own bitmaps
  // whatever the case of their extension, hence C.BMP, but not those of in\sub.
  const std::vector<std::string> want = {".\\a.bmp", ".\\in\\b.bmp", ".\\in\\C.BMP",
                                         ".\\bad.bmp"};
  EXPECT_EQ(listed, want);
  EXPECT_EQ(noFolderRun, std::vector<std::string>{"出力先のパスを指定してください！"});
  // An empty folder joined to the name would give this path in the root of the drive.
  EXPECT_FALSE(FileExists("\\a.bmp"));
  EXPECT_FALSE(folderEnabledWhenSame);
  EXPECT_EQ(convertRun, (std::vector<std::string>{".\\bad.bmp のロードに失敗！", "変換完了"}));
  for (const char* f : {"out\\a.bmp", "out\\b.bmp", "out\\C.BMP"}) {
    std::vector<uint8_t> out = ReadFileBytes(f);
    ASSERT_EQ(out.size(), SmallBmp().size()) << f;
    // Folding gives no index below 16 (0 becomes 52, 1 to 15 become 16), so the first pixel shows
    // that the file was converted.
    EXPECT_GE(out[54 + 1024], 16) << f;
  }
  EXPECT_FALSE(FileExists("out\\d.bmp"));
  EXPECT_EQ(ReadFileBytes("bad.bmp"), (std::vector<uint8_t>{'B', 'M', 1, 2}));
  EXPECT_EQ(BitmapConvertOptions().folder, "out");
}

TEST_F(BitmapConvertDlgTest, OptionsAreShownAgainAndTheListStartsEmpty) {
  BitmapConvertOptions().folder = "out";
  BitmapConvertOptions().useTransparent = 1;
  BitmapConvertOptions().transparent = 7;
  std::string folder;
  // The starting values are the opposite of what is expected, so the test fails if the steps never
  // run.
  bool transparentEnabled = false, lineEnabled = true;
  int transparent = 0, rows = -1;
  cDialogDriver driver;
  driver.Then([&](HWND d) {
    char text[64] = {};
    GetDlgItemTextA(d, kBmpConvFolder, text, sizeof text);
    folder = text;
    transparent = int(GetDlgItemInt(d, kBmpConvTransparent, nullptr, FALSE));
    transparentEnabled = IsWindowEnabled(GetDlgItem(d, kBmpConvTransparent)) != 0;
    lineEnabled = IsWindowEnabled(GetDlgItem(d, kBmpConvLineIn)) != 0;
    rows = int(SendDlgItemMessageA(d, kBmpConvList, LB_GETCOUNT, 0, 0));
    SendMessageA(d, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(RunBitmapConvertTool(nullptr, &g_App), 0);
  EXPECT_EQ(folder, "out");
  EXPECT_EQ(transparent, 7);
  EXPECT_TRUE(transparentEnabled);
  EXPECT_FALSE(lineEnabled);
  EXPECT_EQ(rows, 1);  // the trailing row alone
}

}  // namespace
