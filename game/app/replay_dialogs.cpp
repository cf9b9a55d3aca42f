// The replay-save dialog and the file selection host.
#include "game/app/replay_dialogs.h"

#include <cstdio>
#include <new>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/serial_record.h"
#include "foundation/win32/file_dialogs.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/replay_game.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/records/replay.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "model/stage_file.h"

namespace {

// Asks which replay or stage file to save or load and carries out the answer. Each Serve function
// creates a dialog that writes its choice into the function's own path string, runs it modally,
// deletes it and then acts on the path. An empty path means that nothing was chosen, and 1 is
// returned only when the save or load succeeded. The string has to outlive the dialog, which keeps
// a pointer to it.
constexpr int kSaveDlgW = static_cast<int>(290 * 1.75), kSaveDlgH = static_cast<int>(170 * 1.5);

// Top-left of dialog 105: centred on the game window when it runs in a window, else on the
// 640 x 480 screen.
POINT ReplaySavePlace(HWND parent) {
  RECT rc = {0, 0, 640, 480};
  if (g_bWindowed && parent) GetWindowRect(parent, &rc);
  // The size is 507 x 255, as the cast cuts 507.5. On the 640 x 480 screen the corner is thus at
  // 320 - 253 = 67 and 240 - 127 = 113.
  return {(rc.left + rc.right) / 2 - kSaveDlgW / 2, (rc.top + rc.bottom) / 2 - kSaveDlgH / 2};
}

// The text after the last backslash.
std::string FilePart(const std::string& path) {
  // StripPathStr changes its argument in place, so it works on a copy.
  std::string name = path;
  StripPathStr(name);
  return name;
}

std::string Format(const char* format, const std::string& name) {
  char text[1024];
  // A longer text is cut to 1023 characters and still ends in a zero.
  std::snprintf(text, sizeof text, format, name.c_str());
  return text;
}

}  // namespace

// ---- Dialog 105 ----------------------------------------------------------------------------

cReplaySaveDlg::cReplaySaveDlg(HWND parent, cApp* app, std::string* result, int previous)
    : cDlg(kReplaySaveDlgId, nullptr, kWndDialog, app, ReplaySavePlace(parent).x,
           ReplaySavePlace(parent).y),
      m_pResult(result),
      m_bPrevious(previous) {
  m_hParent = parent;
  const POINT at = ReplaySavePlace(parent);
  // Puts the mouse pointer 80 dots above the dialog's centre: at (320, 160) for the full screen.
  SetCursorPos(at.x + kSaveDlgW / 2, at.y + kSaveDlgH / 2 - 80);
}

cReplaySaveDlg::~cReplaySaveDlg() { CloseAndUnregister(); }

void cReplaySaveDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  // Both names are made once, here, so that the name shown on a button is the one handed back when
  // it is pressed.
  MakeReplayFileName(m_strCleared, ReplayStageFile().c_str(), 1);
  MakeReplayFileName(m_strNotCleared, ReplayStageFile().c_str(), 0);
  const bool english = SystemIni.English != 0;
  const char* caption = english ? (m_bPrevious ? "Save the Previous Play" : "Save the Current Play")
                                : (m_bPrevious ? "1つ前のプレイを保存" : "今回のプレイを保存");
  const char* question =
      english ? (m_bPrevious ? "Save the previous play?" : "Save the current play?")
              : (m_bPrevious ? "1つ前のプレイを保存しますか？" : "今回のプレイを保存しますか？");
  const char* cleared = english ? "Save as cleared replay (passed replay)\nFile name: %s"
                                : "ステージクリアしたリプレイデータとして保存\nファイル名： %s";
  const char* notCleared =
      english ? "Save as not cleared replay (not passed replay)\nFile name: %s"
              : "ステージクリアしていないリプレイデータとして保存\nファイル名： %s";
  SetWindowTextA(m_hWnd, caption);
  SetDlgItemTextA(m_hWnd, kReplaySaveQuestion, question);
  // Only the file name is shown; the members keep the text as made, which the caller writes to.
  SetDlgItemTextA(m_hWnd, kReplaySaveCleared, Format(cleared, FilePart(m_strCleared)).c_str());
  SetDlgItemTextA(m_hWnd, kReplaySaveNotCleared,
                  Format(notCleared, FilePart(m_strNotCleared)).c_str());
  SetDlgItemTextA(m_hWnd, kReplaySaveCancel, english ? "Cancel" : "キャンセル");
  m_bInit = 1;
}

void cReplaySaveDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case kReplaySaveCleared:
      UpdateData();
      *m_pResult = m_strCleared;
      // The result is filled before the dialog closes. Cancel leaves it untouched, and the caller
      // takes the empty string as no save.
      Close(IDOK);
      break;
    case kReplaySaveNotCleared:
      UpdateData();
      *m_pResult = m_strNotCleared;
      Close(IDOK);
      break;
    case kReplaySaveCancel:
      Close(0);
      break;
    default:
      break;
  }
}

LRESULT cReplaySaveDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Closing the window counts as cancel. Returning here keeps the message from BaseProc, so the
  // dialog is closed once, through Close.
  if (msg == WM_CLOSE) {
    Close(0);
    return 0;
  }
  return BaseProc(wnd, msg, wp, lp);
}

// ---- Dialog 104 ----------------------------------------------------------------------------

FileSelectTexts FileSelectTextsFor(int mode) {
  const bool english = SystemIni.English != 0;
  FileSelectTexts t;
  // The patterns name the extension ("*.stg4_..."): a bare "stg4_*" would match only names
  // that begin so, which no stage has. Stored versions end in three digits: the file a save
  // cut short left beside one ("<name>.tmp") is not offered.
  std::string pattern;
  switch (mode) {
    case kFileSelectStage:
      t.title = english ? "load stage file" : "ステージファイルの読み込み";
      t.folder = kStageFolder;
      t.filter = "StageFile ( *.stg4_* )";
      pattern = "*.stg4_???";
      break;
    case kFileSelectReplay:
      t.title = english ? "load replay file" : "リプレイファイルの読み込み";
      t.folder = kReplayFolder;
      t.filter = "ReplayFile ( *.rpl4_* )";
      pattern = "*.rpl4_???";
      break;
    default: {
      // Saving offers just the one extension that ReplayExtension gives, while loading takes any
      // three characters after the underscore.
      const std::string extension = ReplayExtension();
      t.title = english ? "save replay file" : "リプレイファイルの保存";
      t.folder = kReplayFolder;
      t.filter = "ReplayFile ( *." + extension + " )";
      pattern = "*." + extension;
      break;
    }
  }
  // The file dialogs expect pairs of description and pattern, each ended by a zero, with one more
  // zero after the last pair. The zeros are appended one by one because assigning a literal would
  // stop at its first zero.
  t.filter += '\0';
  t.filter += pattern;
  t.filter += '\0';
  t.filter += '\0';
  return t;
}

cFileSelectDlg::cFileSelectDlg(HWND parent, cApp* app, std::string* result, int mode)
    : cDlg(kFileSelectDlgId, nullptr, kWndDialog, app), m_pResult(result), m_nMode(mode) {
  m_hParent = parent;
}

cFileSelectDlg::~cFileSelectDlg() { CloseAndUnregister(); }

// This dialog is only a host: it opens the system's file dialog while it is being set up and
// closes itself as soon as that returns, so DoModal gives 1 for a chosen file and 0 otherwise.
void cFileSelectDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  m_bInit = 1;
  const FileSelectTexts t = FileSelectTextsFor(m_nMode);
  // The folders are given absolute: the dialog resolves a relative one against its own idea.
  char folder[kMaxPath] = {};
  std::snprintf(folder, sizeof folder, "%s", t.folder.c_str());
  MakeAbsolutePath(folder);
  char path[kMaxPath] = {};
  int chosen = 0;
  if (m_nMode == kFileSelectSaveReplay) {
    // When saving, the result string comes in holding the proposed name. It is copied here as the
    // starting entry, before the answer overwrites it below.
    std::snprintf(path, sizeof path, "%s", m_pResult->c_str());
    const std::string extension = ReplayExtension();
    chosen = SaveFileDialog(m_hWnd, path, folder, t.title.c_str(), t.filter.c_str(),
                            extension.c_str(), 1);
  } else {
    chosen = FileDialog(m_hWnd, path, sizeof path, folder, t.title.c_str(), t.filter.c_str(),
                        nullptr, 0, nullptr);
  }
  *m_pResult = chosen ? path : "";
  // The result is 1 only with a path that is not empty, so the caller can rely on both together.
  Close(chosen && !m_pResult->empty() ? 1 : 0);
}

LRESULT cFileSelectDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  return BaseProc(wnd, msg, wp, lp);
}

// ---- The main window's requests --------------------------------------------------------------

int ServeReplaySaveDialog(int previous) {
  std::string path;
  // The nothrow form gives null instead of an exception, which leads to the fatal stop below.
  cReplaySaveDlg* dlg = new (std::nothrow) cReplaySaveDlg(MainWnd.m_hWnd, &App, &path, previous);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  dlg->DoModal(0);
  delete dlg;
  // The path decides, not DoModal's result, as only the two save buttons fill it. A refused name
  // ends the request before anything is written.
  if (path.empty() || RefuseTakenReplayName(path)) return 0;
  if (!WriteReplayTo(path.c_str(), previous)) {
    ReportSaveFailure(path.c_str());
    return 0;
  }
  return 1;
}

int ServeFileSelectDialog(int mode, int previous) {
  std::string path;
  if (mode == kFileSelectSaveReplay) {
    const cReplay& replay = previous ? PrevReplay : Replay;
    // The proposed name follows the cleared state of the play being saved, the previous or the
    // current one. In the load modes the path starts empty.
    MakeReplayFileName(path, ReplayStageFile().c_str(), replay.m_bCleared);
  }
  cFileSelectDlg* dlg = new (std::nothrow) cFileSelectDlg(MainWnd.m_hWnd, &App, &path, mode);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  const int chosen = dlg->DoModal(0);
  delete dlg;
  if (chosen != 1 || path.empty()) return 0;
  // A chosen file that cannot be played is told and the title stays, as in the lists, instead
  // of stopping the program: the stage loader says why itself.
  switch (mode) {
    case kFileSelectStage: return StartStageFile(path.c_str(), 0) ? 1 : 0;
    case kFileSelectReplay:
      g_bNewerFile = 0;  // a file too short for its version word leaves the flag as it was
      if (ReadReplayForPlayback(path.c_str())) return 1;
      ReportGameLoadFailure(path.c_str());
      return 0;
    default:
      // The path is the one chosen in the dialog, which may differ from the proposed name;
      // `previous` still tells which play is written.
      if (!WriteReplayTo(path.c_str(), previous)) {
        ReportSaveFailure(path.c_str());
        return 0;
      }
      return 1;
  }
}
