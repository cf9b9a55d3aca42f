// The whole game player run in-process on the shipped demo stage whose player runs script
// commands in flows of timing "always": code execution reads and writes a common variable
// and the score, and a keyed picture command shows one picture of the database, replaced in
// place on every run rather than stacked.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "game/stage/picture.h"
#include "model/command_kinds.h"
#include "model/database.h"
#include "model/stage.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

// Read on the game thread in the play-screen drawer at play frame 30 or later.
struct cSeen {
  int frame = -1;
  int score = -1;
  int pictures = -1;
  int picture = -1;
  int width = -1, height = -1;
  int x = -1, y = -1;
  int durationKind = -1;
} g_Seen;
cTestDeadline g_Deadline;

void NotingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                  int hintLine) {
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
  if (g_Seen.frame >= 0 || scene.m_nPhase != cSceneStage::kPhasePlay) return;
  const int frame = scene.Play().m_nPlayFrame;
  if (frame < 30) return;
  g_Seen.frame = frame;
  g_Seen.score = Progress.m_nScore;
  const cPictureList& list = scene.Play().m_lstPicture;
  g_Seen.pictures = static_cast<int>(list.size());
  if (list.empty()) return;
  const cShownPicture& shown = list.front();
  g_Seen.picture = shown.pic.m_sPicture;
  g_Seen.width = shown.pic.m_nW;
  g_Seen.height = shown.pic.m_nH;
  g_Seen.x = shown.pic.m_nX;
  g_Seen.y = shown.pic.m_nY;
  g_Seen.durationKind = shown.pic.m_nDurationKind;
}

// Every 100 ms on the main thread: closes once the drawer has noted play frame 30, or the
// test's limit has run out.
void CALLBACK CloseWhenSeen(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  if (g_Seen.frame >= 0 || g_Deadline.Passed()) StopAndCloseGame(id);
}

cFlowCmd CodeCmd(const char* text) {
  cFlowCmd code;
  code.m_cKind = kCmdCode;
  code.m_strText = text;
  return code;
}

}  // namespace

TEST(GameScriptRun, CodeAndAPictureRunByTheDemoStagesPlayer) {
  cShippedProject project("script_stage", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // Picture 1 of the project's database: a shipped bitmap.
  {
    cDatabase database;
    ASSERT_EQ(database.Load(), 1);
    database.m_vPicture.resize(2);
    database.m_vPicture.At(1).m_strName = "back";
    database.m_vPicture.At(1).m_strPath = "bmp\\Back.bmp";
    ASSERT_EQ(database.Save(0), 1);
  }
  BITMAPFILEHEADER fileHeader{};
  BITMAPINFOHEADER info{};
  {
    FILE* f = std::fopen("bmp\\Back.bmp", "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(&fileHeader, sizeof fileHeader, 1, f), 1u);
    ASSERT_EQ(std::fread(&info, sizeof info, 1, f), 1u);
    std::fclose(f);
  }
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    AddAlwaysFlow(stage, player, CodeCmd("C7 = C7 + 3"));
    AddAlwaysFlow(stage, player, CodeCmd("sys.score = C7 * 2"));
    cFlowCmd picture;
    picture.m_cKind = kCmdPicture;
    picture.m_vParam.assign(16, 0);
    picture.m_vParam[0] = 1;                  // the database's picture 1
    picture.m_vParam[1] = kPicScreenTopLeft;  // placed by its top-left corner on the screen
    picture.m_vParam[2] = 100;
    picture.m_vParam[3] = 50;
    picture.m_vParam[6] = 1;    // in front
    picture.m_vParam[7] = 50;   // half size
    picture.m_vParam[8] = kPicUntilStageEnd;
    picture.m_vParam[12] = 1;   // keyed
    picture.m_vParam[13] = 4;   // by id 4
    AddAlwaysFlow(stage, player, picture);
  }));

  cGameRunScope run;
  MessageBoxTestMode({});
  cTestEditorWindow editor;
  SetPlayScreenDrawer(NotingDrawer);
  g_Seen = cSeen();
  Progress.m_nScore = 0;
  g_Deadline.Restart();
  EXPECT_EQ(RunGame(CloseWhenSeen, kDemoStageArg, SW_SHOW), 0);
  SetPlayScreenDrawer(nullptr);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty()) << "no script error was shown";
  ASSERT_GE(g_Seen.frame, 30) << "stage play did not run: "
                              << g_Deadline.Kept("play frame 30 of the demo stage").message();

  // The code ran at least once a frame: the variable grows by 3 a run, the score follows it.
  EXPECT_GE(g_Seen.score, 2 * 3 * 30);
  EXPECT_EQ(g_Seen.score % 6, 0) << g_Seen.score;

  // One picture, however often the keyed command ran, at half the bitmap's size.
  EXPECT_EQ(g_Seen.pictures, 1);
  EXPECT_EQ(g_Seen.picture, 1);
  EXPECT_EQ(g_Seen.width, (info.biWidth + 1) / 2);
  EXPECT_EQ(g_Seen.height, (std::abs(info.biHeight) + 1) / 2);
  EXPECT_EQ(g_Seen.x, 100);
  EXPECT_EQ(g_Seen.y, 50);
  EXPECT_EQ(g_Seen.durationKind, kPicUntilStageEnd);
}
