// Editor start-up, shut-down, frame window notices and the single-instance question, run
// in-process on small projects made by the tests.
#include "editor/app/app_startup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/app/editor_globals.h"
#include "editor/app/sheet_measure.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/serial_record.h"
#include "model/database_global.h"
#include "model/gval_info.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "support/file_fixture.h"

namespace {

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A project folder holding what the editor loads today: names, databases, system data, the
// common palette, the project options and the world map.
// The test runs inside it until the object is destroyed.
class cScratchProject {
 public:
  explicit cScratchProject(const char* name) {
    ResetTestFolder(name);
    SetCurrentDirectoryA(name);
    CreateDirectoryA("data", nullptr);
    CreateDirectoryA("data\\database", nullptr);
    cVector<cEdVarInfo> names(999);
    ok = SaveCommonVarInfo(names, "data\\GValInfo.dat") == 1 && Database.Save(0) == 1 &&
         g_WorldMap.SaveFile("data\\WorldMap.dat") == 1 &&
         g_SysData.SaveFile("data\\System.dat") == 1 &&
         CommonPalette.SaveFile("data\\CommonPalette.cplt4") == 1 &&
         PrjOption().SaveFile("data\\PrjOption.dat") == 1;
  }
  ~cScratchProject() { SetCurrentDirectoryA(".."); }
  bool ok = false;
};

// Ends a started editor: destroys the frame window and runs the loop to its WM_QUIT.
int CloseEditor() {
  if (g_FrameWnd.m_hWnd && IsWindow(g_FrameWnd.m_hWnd)) DestroyWindow(g_FrameWnd.m_hWnd);
  return RunEditorLoop(nullptr);
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

class EditorStartUp : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    // The class is registered once per process, as WinMain does.
    static const bool registered = RegisterEditorClasses(GetModuleHandleA(nullptr));
    ASSERT_TRUE(registered);
  }
  void TearDown() override {
    g_bFatal = 0;
    g_hMainWnd = nullptr;
    MessageBoxTestMode();
  }
};

}  // namespace

TEST_F(EditorStartUp, StartsOnAProjectAndEndsWithYes) {
  cScratchProject project("start_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(WriteTestFile("System.ini", "Midi_DirectMusic=0\nExit\n"));
  ASSERT_TRUE(PrepareEditorProcess());
  ASSERT_TRUE(AppStartUp());
  TakeRecordedMessageBoxes();

  const std::string report = ReadTestFile("Report_Editor.txt");
  EXPECT_EQ(report.rfind("App : ver 987", 0), 0u) << report;
  EXPECT_TRUE(Contains(report, "OS : ")) << report;
  EXPECT_TRUE(Contains(report, "Sheet Rate = (")) << report;
  EXPECT_FALSE(Contains(report, "Sheet Rate : OK")) << "the first start measures";
  EXPECT_TRUE(Exists("e_data\\SheetSize.dat"));
  for (int i = 0; EditorFolders[i][0]; ++i) EXPECT_TRUE(Exists(EditorFolders[i])) << i;
  EXPECT_EQ(g_CommonVarInfo.size(), 1000u);
  EXPECT_EQ(IniSettings.values[kIniMidiOption], 0) << "the file overrides the default 1";

  HWND frame = g_FrameWnd.m_hWnd;
  ASSERT_TRUE(IsWindow(frame));
  EXPECT_EQ(g_hMainWnd, frame);
  char text[64] = {};
  GetClassNameA(frame, text, sizeof text);
  EXPECT_STREQ(text, "Marrowlantern_Editor");
  GetWindowTextA(frame, text, sizeof text);
  EXPECT_STREQ(text, "Marrowlantern");
  RECT rc{};
  GetWindowRect(frame, &rc);
  EXPECT_EQ(rc.left, 9999);
  ASSERT_NE(g_pStageWnd, nullptr);
  EXPECT_EQ(g_pStageWnd, g_FrameWnd.m_pStageWnd);
  EXPECT_TRUE(IsWindow(g_pStageWnd->m_hWnd));
  EXPECT_TRUE(g_bStartUpComplete);

  // The same screen on the next start restores the scale from the file.
  const double x = g_dSheetRateX, y = g_dSheetRateY;
  EXPECT_FALSE(SetUpSheetScale());
  EXPECT_TRUE(Contains(ReadTestFile("Report_Editor.txt"), "Sheet Rate : OK"));
  EXPECT_EQ(g_dSheetRateX, x);
  EXPECT_EQ(g_dSheetRateY, y);

  // Escape asks the quit question; No keeps the editor.
  MessageBoxTestMode({kIdNo});
  SendMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
  MSG msg;
  while (PeekMessageA(&msg, frame, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "終了しますか？\n");
  EXPECT_EQ(boxes[0].caption, "終了確認");
  EXPECT_TRUE(IsWindow(frame));

  // Yes ends the loop with 0 and the names file is written again.
  ASSERT_TRUE(DeleteFileA("data\\GValInfo.dat"));
  MessageBoxTestMode({kIdYes});
  SendMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(RunEditorLoop(nullptr), 0);
  EXPECT_TRUE(Exists("data\\GValInfo.dat"));
  EXPECT_TRUE(Exists("e_data\\EditConfig.dat"));
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 1u);
}

TEST_F(EditorStartUp, GamePlayerNotices) {
  cScratchProject project("notice_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(AppStartUp());
  HWND frame = g_FrameWnd.m_hWnd;
  int value = 1;
  struct Case {
    const char* name;
    ULONG_PTR kind;
    DWORD bytes;
    bool withData;
    int expectedTestPlay;  // the flag was 1 before the notice
  };
  const Case cases[] = {
      {"ended clears the flag", kNoticeEnded, 4, true, 0},
      {"started changes nothing", kNoticeStarted, 4, true, 1},
      {"unknown kind is ignored", 7, 4, true, 1},
      {"too short to hold a value", kNoticeEnded, 3, true, 1},
      {"no data", kNoticeEnded, 4, false, 1},
  };
  for (const Case& c : cases) {
    g_bTestPlay = 1;
    COPYDATASTRUCT cds{c.kind, c.bytes, c.withData ? &value : nullptr};
    SendMessageA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    EXPECT_EQ(g_bTestPlay, c.expectedTestPlay) << c.name;
  }
  // Any position change marks the application active.
  g_bAppActive = 0;
  SetWindowPos(frame, nullptr, 9999, 9998, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(g_bAppActive, 1);
  EXPECT_EQ(CloseEditor(), 0);
  g_bTestPlay = 0;
}

TEST_F(EditorStartUp, RebuildRequestReplacesTheStageWindow) {
  cScratchProject project("rebuild_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(AppStartUp());
  HWND before = g_pStageWnd->m_hWnd;
  SendMessageA(g_FrameWnd.m_hWnd, WM_USER, 1, 0);
  ASSERT_NE(g_pStageWnd, nullptr);
  EXPECT_EQ(g_pStageWnd, g_FrameWnd.m_pStageWnd);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_TRUE(IsWindow(g_pStageWnd->m_hWnd));
  EXPECT_EQ(CloseEditor(), 0);
}

TEST_F(EditorStartUp, MissingDataIsCreatedFromDefaultAfterTheQuestion) {
  cScratchProject project("default_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(MoveFileA("data", "default"));

  MessageBoxTestMode({kIdNo});
  EXPECT_FALSE(AppStartUp());
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "デフォルトデータ作成の確認");
  EXPECT_FALSE(Exists("data"));
  EXPECT_EQ(g_bFatal, 1);
  g_bFatal = 0;

  MessageBoxTestMode({kIdYes});
  ASSERT_TRUE(AppStartUp());
  EXPECT_TRUE(Exists("data\\WorldMap.dat"));
  EXPECT_EQ(CloseEditor(), 0);
}

TEST_F(EditorStartUp, ProjectLoadFailureEndsStartUpWithoutSaving) {
  cScratchProject project("broken_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(DeleteFileA("data\\WorldMap.dat"));
  g_FrameWnd.m_hWnd = nullptr;
  EXPECT_FALSE(AppStartUp());
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性が"
            "あります！");
  EXPECT_EQ(g_bFatal, 1);
  // The configuration was saved before the fatal stop; after it the shut-down writes nothing.
  EXPECT_TRUE(Exists("e_data\\EditConfig.dat"));
  ASSERT_TRUE(DeleteFileA("data\\GValInfo.dat"));
  ASSERT_TRUE(DeleteFileA("e_data\\EditConfig.dat"));
  AppShutDown();
  EXPECT_FALSE(Exists("data\\GValInfo.dat"));
  EXPECT_FALSE(Exists("e_data\\EditConfig.dat"));
}

TEST_F(EditorStartUp, EveryProjectFileIsRequired) {
  for (const char* file : {"data\\System.dat", "data\\CommonPalette.cplt4",
                           "data\\PrjOption.dat", "data\\WorldMap.dat"}) {
    cScratchProject project("required_files");
    ASSERT_TRUE(project.ok);
    ASSERT_TRUE(DeleteFileA(file));
    TakeRecordedMessageBoxes();
    EXPECT_FALSE(LoadProject()) << file;
    auto boxes = TakeRecordedMessageBoxes();
    ASSERT_FALSE(boxes.empty()) << file;
    EXPECT_NE(boxes.back().text.find(file), std::string::npos) << boxes.back().text;
  }
}

TEST_F(EditorStartUp, SecondStartAsksAndNoEndsIt) {
  HANDLE first = nullptr;
  ASSERT_EQ(AcquireEditorInstance(&first), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  MessageBoxTestMode({kIdNo, kIdYes});
  HANDLE second = nullptr;
  EXPECT_EQ(AcquireEditorInstance(&second), 0);
  EXPECT_EQ(second, nullptr);
  HANDLE third = nullptr;
  EXPECT_EQ(AcquireEditorInstance(&third), 1);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "二重起動");
  EXPECT_EQ(boxes[0].type & 0xF, static_cast<unsigned>(MB_YESNO));
  CloseHandle(third);
  CloseHandle(first);
}

TEST(EditorDefaultStage, NewestNumberedDefaultIsCopiedOnce) {
  ResetTestFolder("stage_project");
  SetCurrentDirectoryA("stage_project");
  CreateDirectoryA("data", nullptr);
  CreateDirectoryA("data\\stg4", nullptr);
  CreateDirectoryA("default", nullptr);
  CreateDirectoryA("default\\stg4", nullptr);
  ASSERT_TRUE(WriteTestFile("default\\stg4\\Default.stg4_002", "two"));
  ASSERT_TRUE(WriteTestFile("default\\stg4\\Default.stg4_005", "five"));
  ProvideDefaultStage();
  EXPECT_EQ(ReadTestFile("data\\stg4\\Default.stg4_005"), "five");
  EXPECT_FALSE(Exists("data\\stg4\\Default.stg4_002"));
  // A numbered stage already in "data\stg4" keeps the default from being copied.
  ASSERT_TRUE(DeleteFileA("data\\stg4\\Default.stg4_005"));
  ASSERT_TRUE(WriteTestFile("data\\stg4\\Default.stg4_001", "one"));
  ProvideDefaultStage();
  EXPECT_FALSE(Exists("data\\stg4\\Default.stg4_005"));
  SetCurrentDirectoryA("..");
}

TEST(EditorSheetScale, FactorsFromTheMeasuredClientSize) {
  struct Case {
    double reference;
    int measured;
    double expected;
  };
  const Case cases[] = {{393.0, 393, 1.0}, {393.0, 0, 1.0}, {393.0, -5, 1.0},
                        {235.0, 470, 0.5}, {393.0, 262, 1.5}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SheetScaleFactor(c.reference, c.measured), c.expected) << c.measured;
  }
}
