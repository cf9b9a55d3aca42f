// The stage editor window's file side: opening and saving stages (in place, with a backup
// while writing, or under a name, with the older version's file moved, kept or deleted),
// stage palette files, and the launch of a test play in the game player.
#include "editor/stage/stage_files.h"

#include <shellapi.h>

#include <cstring>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/game_search.h"
#include "editor/base/win32/progress_dlg.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/clock.h"
#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/platform.h"
#include "foundation/win32/file_dialogs.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_file.h"
#include "model/win32/stage_loader.h"

uint32_t g_nTestPlayLaunchMs = 0;

namespace {

const StageFileDialogs kSystemDialogs = {&FileDialog, &SaveFileDialog};
const StageFileDialogs* g_pDialogs = &kSystemDialogs;
StageSaveWatch g_pSaveWatch = nullptr;

void Watch(eStageSaveStep step, const std::string& path) {
  if (g_pSaveWatch) g_pSaveWatch(step, path.c_str());
}

constexpr char kDriveError[] =
    "Marrowlantern本体が存在するドライブとステージファイルが存在するドライブとが異なります！\n"
    "Marrowlanternにおける全てのデータファイルは同一ドライブに保存することを推奨します。";
constexpr char kChooseToRead[] = "読み込むファイルの選択";
constexpr char kChooseToSave[] = "保存先のファイルの選択";

// The extension of a path: the text after its last '.' in the file name; "" without one.
std::string ExtensionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

std::string WithoutExtension(std::string path) {
  RemoveExtensionStr(path);
  return path;
}

// Two relative paths name the same file, with or without a leading ".\" (an opened stage
// keeps it, a saved one does not).
bool SamePath(const std::string& a, const std::string& b) {
  auto bare = [](const std::string& p) {
    return p.compare(0, 2, ".\\") == 0 ? p.c_str() + 2 : p.c_str();
  };
  return lstrcmpiA(bare(a), bare(b)) == 0;
}

// A folder path without its final backslash, as the folder functions take it.
std::string FolderOf(const char* folder) {
  std::string f = folder;
  if (!f.empty() && f.back() == '\\') f.pop_back();
  return f;
}

// The older version's file of a stage just saved under the current extension.
void HandleOlderFile(const std::string& previous) {
  switch (PrjOption().m_nOldStagePolicy) {
    case kOldStageMove: {
      plat::MakeFolder(FolderOf(kOldStageFolder).c_str());
      std::string name = previous;
      StripPathStr(name);
      const std::string target = kOldStageFolder + name;
      // A file of that name already there is kept; the older file then stays where it is.
      if (!plat::PathExists(target.c_str())) plat::MoveFileOver(previous.c_str(), target.c_str());
      break;
    }
    case kOldStageDelete:
      plat::RemoveFile(previous.c_str());
      break;
    default:
      break;
  }
}

}  // namespace

void SetStageFileDialogs(const StageFileDialogs* dialogs) {
  g_pDialogs = dialogs ? dialogs : &kSystemDialogs;
}

void SetStageSaveWatch(StageSaveWatch watch) { g_pSaveWatch = watch; }

std::string DialogFilter(const char* description, const char* pattern) {
  std::string filter = description;
  filter.push_back('\0');
  filter += pattern;
  filter.push_back('\0');
  filter.push_back('\0');
  return filter;
}

bool cStageWnd::Save(int overwrite) {
  if (!EdStage.HasPlayer()) {
    ShowMessage(m_hWnd, "まだプレイヤーが配置されていないので遊ぶことはできません！", "警告", kMbOk);
  }
  EdStage.RemoveExtraPlayers();
  const std::string ext = StageFileExtension();
  const std::string previous = StageDoc.m_strPath;
  if (overwrite && !previous.empty() && ExtensionOf(previous) == ext) {
    if (!StageDoc.m_bStageChanged) return true;
    ShowProgressMessage(this, m_pApp, "ステージを保存しています...", "ステージの保存", this, 1, 1);
    // The stage file stays where it is until the new one is complete: the write goes to a
    // file beside it that replaces it whole. A copy of it waits in its own backup meanwhile,
    // from which the next open recovers a stage that did not reach the disk whole.
    const std::string backup = StageBackupPath(previous.c_str());
    bool backedUp = false;
    if (plat::PathExists(previous.c_str())) {
      plat::MakeFolder(FolderOf(kStageBackupFolder).c_str());
      backedUp = plat::CopyFileOver(previous.c_str(), backup.c_str());
    }
    Watch(kStageSaveBackedUp, previous);
    const int written = EdStage.SaveFile(previous.c_str());
    Watch(kStageSaveWritten, previous);
    // After a write the stage file is whole, so no backup of it, not even a stale one, may
    // stand in for it later; after a failure it is the file it was.
    if (written || backedUp) plat::RemoveFile(backup.c_str());
    CloseProgressMessage();
    if (!written) {
      ErrorBoxFor(m_hWnd, "%s の保存に失敗しました！", previous.c_str());
      return false;
    }
    StageDoc.m_bStageChanged = 0;
    return true;
  }
  char chosen[MAX_PATH] = "";
  if (overwrite && !previous.empty()) {
    const std::string suggested = WithoutExtension(previous) + "." + ext;
    if (suggested.size() < sizeof chosen) std::memcpy(chosen, suggested.c_str(), suggested.size() + 1);
  }
  const std::string pattern = "*." + ext;
  const std::string description = "StageFile ( " + pattern + " )";
  const std::string filter = DialogFilter(description.c_str(), pattern.c_str());
  if (!g_pDialogs->save(m_hWnd, chosen, kStageFolder, kChooseToSave, filter.c_str(), ext.c_str(),
                        chosen[0] != '\0')) {
    CheckStagePath();
    return false;
  }
  ShowProgressMessage(this, m_pApp, "ステージを保存しています...", "ステージの保存", this, 1, 1);
  const int written = EdStage.SaveFile(chosen);
  if (!written) {
    CloseProgressMessage();
    ErrorBoxFor(m_hWnd, "%s の保存に失敗しました！", chosen);
    return false;
  }
  std::string path = chosen;
  if (!MakeRelativePathStr(path, 1)) ErrorBoxFor(m_hWnd, "%s", kDriveError);
  StageDoc.m_strPath = path;
  if (overwrite && !previous.empty() && !SamePath(previous, path) &&
      SamePath(WithoutExtension(previous), WithoutExtension(path))) {
    HandleOlderFile(previous);
  }
  StageDoc.m_bStageChanged = 0;
  CloseProgressMessage();
  return true;
}

bool cStageWnd::OpenStage() {
  char chosen[MAX_PATH] = "";
  // Stored versions end in three digits; the file a save cut short left beside one
  // ("<name>.tmp") is not offered.
  const std::string filter = DialogFilter("StageFile ( *.stg4_ )", "*.stg4_???");
  if (!g_pDialogs->open(m_hWnd, chosen, MAX_PATH, FolderOf(kStageFolder).c_str(), kChooseToRead,
                        filter.c_str(), nullptr, 0, nullptr)) {
    CheckStagePath();
    return false;
  }
  StageDoc.ClearUndo();
  UpdateUndoStates();
  ShowProgressMessage(this, m_pApp, "ステージを読み込んでいます...", "ステージの読み込み", this, 1,
                      1);
  // The loader takes the path relative to the current folder with its leading ".\".
  std::string path = chosen;
  if (!MakeRelativePathStr(path, 0)) ErrorBoxFor(m_hWnd, "%s", kDriveError);
  const int loaded = LoadStage(EdStage, g_StageLoader, path.c_str(), 0);
  CloseProgressMessage();
  // A file that cannot be read has been reported by the loader; the open stage was left as
  // it was and stays open, with its unsaved changes.
  if (!loaded) return false;
  StageDoc.m_bStageOpen = 1;
  StageDoc.m_strPath = path;
  return true;
}

void cStageWnd::CheckStagePath() {
  const std::string& path = StageDoc.m_strPath;
  if (path.empty()) return;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path.c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    FindClose(find);
    return;
  }
  ShowMessage(m_hWnd,
              "現在編集中のステージのファイル名が変更された可能性があります。\n"
              "ステージファイルを開き直さないとデータの上書き保存やテストプレイに失敗する可能性があり"
              "ます。",
              "警告", kMbOk);
}

bool cStageWnd::LoadStagePalette() {
  char chosen[MAX_PATH] = "";
  const std::string filter = DialogFilter("StagePaletteFile ( *.plt4 )", "*.plt4");
  if (!g_pDialogs->open(m_hWnd, chosen, MAX_PATH, kStagePaletteFolder, kChooseToRead,
                        filter.c_str(), nullptr, 0, nullptr)) {
    return false;
  }
  // A file that cannot be read leaves the stage palette as it was.
  if (!EdStage.LoadPalettes(chosen, 0)) {
    ErrorBoxFor(m_hWnd, "%s の読み込みに失敗しました！", chosen);
    return false;
  }
  return true;
}

bool cStageWnd::SaveStagePalette() {
  char chosen[MAX_PATH] = "";
  const std::string filter = DialogFilter("StagePaletteFile ( *.plt4 )", "*.plt4");
  if (!g_pDialogs->save(m_hWnd, chosen, "data\\plt4\\", kChooseToSave, filter.c_str(),
                        kStagePaletteExtension, 0)) {
    return false;
  }
  if (!EdStage.SavePalettes(chosen)) {
    ErrorBoxFor(m_hWnd, "%s の保存に失敗しました！", chosen);
    return false;
  }
  return true;
}

void cStageWnd::LaunchTestPlay(int wholeGame) {
  char program[MAX_PATH] = "";
  if (!FindGameProgram(PrjOption(), program, sizeof program)) {
    ErrorBoxFor(m_hWnd, "ゲームプログラムが見つかりません！");
    return;
  }
  const uint32_t now = NowMs();
  if (g_bTestPlay) {
    if (now - g_nTestPlayLaunchMs >= kTestPlayRepeatMs) {
      ErrorBoxFor(m_hWnd,
                  "二重起動はできません！\n\n"
                  "二重起動ではないのにこのエラーが出る場合、次の原因が考えられます。\n"
                  "・前回のテストプレイで不正終了している（この場合エディター再起動で直る）\n"
                  "・エディタープログラムとゲームプログラムのバージョンが合っていない");
    }
    return;
  }
  g_nTestPlayLaunchMs = now;
  g_bTestPlay = 1;
  if (StageDoc.m_bStageOpen) {
    if (StageDoc.m_strPath.empty()) {
      ErrorBoxFor(m_hWnd,
                  "ステージファイルのパスが無効です！\n"
                  "1度はステージを保存しないと、テストプレイは実行できません！");
      g_bTestPlay = 0;
      return;
    }
    if (!EdStage.HasPlayer()) {
      ShowMessage(m_hWnd, "プレイヤーが配置されていません！", "エラー", kMbOk);
      g_bTestPlay = 0;
      return;
    }
    if (!Save(1)) {
      ErrorBoxFor(m_hWnd,
                  "ステージファイルのパスが無効です！\n1度ステージを保存する必要があります！");
      g_bTestPlay = 0;
      return;
    }
    // A common palette that cannot be written keeps its changed flag (and says so). The
    // game reads the palette from its file: it is not started on the palette of before.
    const bool paletteSaved = SaveCommonPalette();
    StageDoc.m_bStageChanged = 0;
    StageDoc.ClearUndo();
    UpdateUndoStates();
    if (!paletteSaved) {
      g_bTestPlay = 0;
      return;
    }
  }
  // The game takes its whole command line as the stage path: it is passed unquoted.
  const char* parameters = wholeGame ? nullptr : StageDoc.m_strPath.c_str();
  const HINSTANCE started = ShellExecuteA(g_FrameHost.m_hWnd, "open", program, parameters, nullptr,
                                          SW_SHOW);
  if (reinterpret_cast<INT_PTR>(started) <= 32) {
    g_bTestPlay = 0;
    ErrorBoxFor(g_FrameHost.m_hWnd, "ゲームプログラムが呼び出せません！");
  }
  g_bAppActive = 0;
}
