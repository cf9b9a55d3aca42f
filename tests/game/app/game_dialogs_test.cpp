// The ranking-name dialog (102) and the start-up question (103), made from the game player's
// resources and driven by messages as a player answers them.
#include "game/app/game_dialogs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "game/app/game_main.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "support/file_fixture.h"
#include "support/win32/dialog_driver.h"

namespace {

// Text beyond 255 bytes is cut. The buffer starts empty, so a control that isn't in the dialog
// reads as "".
std::string ItemText(HWND dlg, int id) {
  char text[256] = "";
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// The click is sent, not posted, so the button has already changed state when this returns and the
// next step of the driver can rely on it.
void Click(HWND dlg, int id) {
  SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0);
}

// Each test runs with its own folder as the current directory and with shared globals put back to
// known values, because the dialogs read their language and mode from those globals.
class GameDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetTestFolder("game_dialogs");
    SetCurrentDirectoryA("game_dialogs");
    CreateDirectoryA("user_data", nullptr);
    SystemIni.English = 0;
    g_bFatal = 0;
  }
  // The ".." undoes exactly the one level SetUp entered, so a test must not leave the current
  // directory changed. Otherwise the next SetUp would resolve its relative folder name in the
  // wrong place.
  void TearDown() override {
    SystemIni.English = 0;
    SceneManager.m_nGameMode = 0;
    SetCurrentDirectoryA("..");
  }
};

}  // namespace

TEST_F(GameDialogTest, RankingNameTakesThreeCharactersIntoTheBoundName) {
  struct Case {
    const char* name;
    int gameMode;  // the options entry binds the options' name
    int english;
    std::vector<const char*> typed;  // one character at a time
    const char* label;
    const char* stored;
  };
  // The last case shows that the limit counts characters, not bytes: of four double-byte
  // characters the first three stay, just as "abcd" becomes "abc".
  const Case cases[] = {
      {"options, four typed", kTitleOption, 0, {"a", "b", "c", "d"}, "登録名(3文字まで)", "abc"},
      {"stage clear, English", kTitleFree, 1, {"x", "y"}, "     Name", "xy"},
      {"double-byte characters count one each", kTitleOption, 0, {"日", "本", "語", "で"},
       "登録名(3文字まで)", "日本語"},
  };
  for (const Case& c : cases) {
    SceneManager.m_nGameMode = c.gameMode;
    SystemIni.English = c.english;
    // Both names start alike, so a write to the wrong one shows up: the bound name must change
    // while the other still reads "old".
    OptionData.m_strRankingName = "old";
    StageRankingName = "old";
    std::string label, shown, boxAfterTyping;
    cDialogDriver driver;
    // The step is queued before the dialog runs, because RunRankingNameDialog returns only once
    // the dialog has been answered. What the step sees is copied into locals, as the controls
    // can't be read afterwards.
    driver.Then([&](HWND dlg) {
      label = ItemText(dlg, kRankingNameLabel);
      shown = ItemText(dlg, kRankingNameEdit);
      HWND edit = GetDlgItem(dlg, kRankingNameEdit);
      // The whole text is selected, so the first character replaces it.
      for (const char* ch : c.typed) {
        // The caret ends up behind the inserted text, so later characters append: "old" becomes
        // "a", "ab", "abc", and the "d" changes nothing.
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(ch));
      }
      // Read before OK is pressed, to show that the box itself stops at three characters rather
      // than the name being cut when it is stored.
      boxAfterTyping = ItemText(dlg, kRankingNameEdit);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kRankingNameOk, BN_CLICKED), 0);
    });
    EXPECT_EQ(RunRankingNameDialog(), IDOK) << c.name;
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_EQ(label, c.label) << c.name;
    EXPECT_EQ(shown, "old") << c.name;
    EXPECT_EQ(boxAfterTyping, c.stored) << "the box refuses more: " << c.name;
    const std::string& bound = c.gameMode == kTitleOption ? OptionData.m_strRankingName
                                                          : StageRankingName;
    const std::string& other = c.gameMode == kTitleOption ? StageRankingName
                                                          : OptionData.m_strRankingName;
    EXPECT_EQ(bound, c.stored) << c.name;
    EXPECT_EQ(other, "old") << c.name;
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(GameDialogTest, StartUpQuestionStoresTheChoiceOrCancelsTheStart) {
  // First start: Direct3D chosen, the box clear; DirectDraw with "do not show" is stored.
  DeleteFileA(kBootFile);
  // Each flag starts as the opposite of what is expected below, so the checks fail if the driver's
  // step never runs.
  bool direct3d = false, directDraw = true, noDialog = true;
  std::string caption;
  {
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      char text[256] = "";
      GetWindowTextA(dlg, text, sizeof text);
      caption = text;
      direct3d = Checked(dlg, kBootDirect3D);
      directDraw = Checked(dlg, kBootDirectDraw);
      noDialog = Checked(dlg, kBootNoDialog);
      Click(dlg, kBootDirectDraw);
      Click(dlg, kBootNoDialog);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kBootStart, BN_CLICKED), 0);
    });
    EXPECT_EQ(ResolveDrawingMode(2), 0);
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  EXPECT_EQ(caption, SystemData.m_strGameTitle);
  EXPECT_TRUE(direct3d);
  EXPECT_FALSE(directDraw);
  EXPECT_FALSE(noDialog);
  // A fresh object is loaded, so the checks see what reached the file: mode 0 is DirectDraw.
  cBootData stored;
  ASSERT_EQ(stored.LoadFile(kBootFile), 1);
  EXPECT_EQ(stored.m_nDrawMode, 0);
  EXPECT_EQ(stored.m_bNoDialog, 1);
  // Later starts take DirectDraw without asking (no dialog is expected by the driver).
  {
    cDialogDriver driver;
    EXPECT_EQ(ResolveDrawingMode(3), 0);
    EXPECT_EQ(driver.Unexpected(), 0);
  }

  // Cancel leaves the file as it was and ends the start.
  cBootData asking;
  // The stored mode is 1 and the step below clicks DirectDraw, so a cancel that saved anyway would
  // turn the 1 into 0 and fail the comparison with `before`.
  asking.m_nDrawMode = 1;
  asking.m_bNoDialog = 0;
  ASSERT_EQ(asking.SaveFile(kBootFile), 1);
  const std::string before = ReadTestFile(kBootFile);
  std::string texts[5], radios[2];
  SystemIni.English = 1;
  {
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      const int ids[5] = {kBootGroup, kBootStart, kBootCancel, kBootNote, kBootNoDialog};
      for (int i = 0; i < 5; ++i) texts[i] = ItemText(dlg, ids[i]);
      radios[0] = ItemText(dlg, kBootDirect3D);
      radios[1] = ItemText(dlg, kBootDirectDraw);
      Click(dlg, kBootDirectDraw);
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kBootCancel, BN_CLICKED), 0);
    });
    // A cancelled start returns -1, which can't be confused with the drawing modes 0 and 1.
    EXPECT_EQ(ResolveDrawingMode(2), -1);
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  EXPECT_EQ(ReadTestFile(kBootFile), before);
  EXPECT_EQ(texts[0], "Drawing mode");
  EXPECT_EQ(texts[1], "Start");
  EXPECT_EQ(texts[2], "Cancel");
  EXPECT_EQ(texts[3], "Configure the detail settings at \"System.ini\".");
  EXPECT_EQ(texts[4], "Do not ask this dialog again");
  EXPECT_EQ(radios[0], "Direct3D");
  EXPECT_EQ(radios[1], "DirectDraw");
  // Values below 2 neither read the file nor ask.
  {
    cDialogDriver driver;
    // The file still holds mode 1 with the question switched on, so a result of 0 with no dialog
    // shows that the argument alone decided.
    EXPECT_EQ(ResolveDrawingMode(0), 0);
    EXPECT_EQ(ResolveDrawingMode(1), 1);
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  EXPECT_EQ(g_bFatal, 0);
}
