// The search for the game player program: the marker in the string resources of the current
// folder's programs (read without running them) and the configured program path.
#include "editor/base/win32/game_search.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "model/prj_option.h"
#include "support/file_fixture.h"
#include "support/program_folder.h"

namespace {

// A folder of its own inside the scratch folder, the current folder while alive.
class cSearchFolder {
 public:
  explicit cSearchFolder(const char* name) {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    previous_ = previous;
    const std::string folder = TestScratchFolder() + "\\" + name;
    ResetTestFolder(folder);
    SetCurrentDirectoryA(folder.c_str());
  }
  ~cSearchFolder() { SetCurrentDirectoryA(previous_.c_str()); }
  // Copies a file of the test program's folder here under `as`; a failure names the system's
  // error (a full disk, a missing build output).
  static ::testing::AssertionResult Bring(const char* built, const char* as) {
    const std::string from = TestProgramFolder() + "\\" + built;
    if (CopyFileA(from.c_str(), as, FALSE)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "copying " << from << ": error " << GetLastError();
  }

 private:
  std::string previous_;
};

std::string Found(const cEdPrjOption& option, int* result) {
  char out[MAX_PATH] = "junk";
  *result = FindGameProgram(option, out, sizeof out);
  return out;
}

cEdPrjOption AutoSearch(int on, const char* path = "") {
  cEdPrjOption option;
  option.m_nAutoDetectGame = on;
  option.m_strGamePath = path;
  return option;
}

TEST(GameSearch, TheGamePlayerIsFoundByItsMarkerUnderAnyName) {
  cSearchFolder folder("search_by_marker");
  ASSERT_TRUE(cSearchFolder::Bring("Marrowlantern.exe", "Marrowlantern.exe"));
  ASSERT_TRUE(cSearchFolder::Bring("Marrowlantern_Game.exe", "MyGame.exe"));
  ASSERT_TRUE(WriteTestFile("notes.exe", "not a program at all"));
  int result = 0;
  EXPECT_EQ(Found(AutoSearch(1), &result), "MyGame.exe");
  EXPECT_EQ(result, 1);
  // Without the game player only programs without the marker remain.
  ASSERT_TRUE(DeleteFileA("MyGame.exe"));
  EXPECT_EQ(Found(AutoSearch(1), &result), "");
  EXPECT_EQ(result, 0);
}

TEST(GameSearch, TheProgramsInspectedAreNeverRun) {
  cSearchFolder folder("search_without_running");
  // A library with the marker whose code leaves a file when it runs.
  ASSERT_TRUE(cSearchFolder::Bring("game_marker_probe.dll", "probe.exe"));
  int result = 0;
  EXPECT_EQ(Found(AutoSearch(1), &result), "probe.exe");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(GetFileAttributesA("probe_ran.txt"), INVALID_FILE_ATTRIBUTES);
  // The probe does run when loaded as a program library, so the check above can fail.
  HMODULE loaded = LoadLibraryA(".\\probe.exe");
  ASSERT_NE(loaded, nullptr);
  FreeLibrary(loaded);
  EXPECT_NE(GetFileAttributesA("probe_ran.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(GameSearch, AnEmptyFolderFindsNothing) {
  cSearchFolder folder("search_empty");
  std::vector<std::string> names;
  EXPECT_EQ(ListExeFiles(names), 0);
  int result = 1;
  EXPECT_EQ(Found(AutoSearch(1), &result), "");
  EXPECT_EQ(result, 0);
}

TEST(GameSearch, TheConfiguredPathIsUsedWhenTheSearchIsOff) {
  cSearchFolder folder("search_configured");
  ASSERT_TRUE(WriteTestFile("player.bin", "x"));
  struct Case {
    const char* name;
    const char* path;
    int result;
    const char* found;
  } cases[] = {
      {"existing file", "player.bin", 1, "player.bin"},
      {"missing file", "gone.exe", 0, ""},
      {"empty path", "", 0, ""},
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(Found(AutoSearch(0, c.path), &result), c.found) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(GameSearch, StringResourcesAreReadByNumber) {
  const std::string path = TestProgramFolder() + "\\Marrowlantern_Game.exe";
  HMODULE game = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(LoadStringResource(game, 1), L"GAME");
  EXPECT_EQ(LoadStringResource(game, 2), L"");
  EXPECT_EQ(LoadStringResource(game, 4000), L"");
  FreeLibrary(game);
  EXPECT_TRUE(IsGameProgram(path.c_str()));
  const std::string editor = TestProgramFolder() + "\\Marrowlantern.exe";
  EXPECT_FALSE(IsGameProgram(editor.c_str()));
}

}  // namespace
