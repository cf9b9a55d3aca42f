// Scene 5, the replay selection.
#include "game/app/replay_select.h"

#include <windows.h>

#include <algorithm>

#include "foundation/file_util.h"
#include "foundation/serial_record.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/list_rows.h"
#include "game/data/user_data.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/frame_pacing.h"

namespace {

// Index in SurfaceTable of the bitmap that supplies the cursor at (64, 0), the scroll bar's thumb
// at (64, 16) and its track at (80, 16).
constexpr int kAccessory = 50;
const int kReplayBitmaps[] = {kAccessory, 46};
// Buttons 1 to 5 act once per press: decide, cancel, C, V, A.
constexpr MenuSceneSetup kReplaySetup = {kSceneReplaySelect, 31, 4, kReplayBitmaps, 2};
constexpr int kRowY = 160, kRowPitch = 16, kCursorX = 16, kTextX = 32, kBarX = 620;
constexpr int kHelpX = 50, kHelpY = 88;
constexpr int kTermSortKey = 32, kTermExplorerKey = 33, kTermRefreshKey = 34, kTermOrder = 35;
constexpr uint16_t kButtonSort = 4, kButtonExplorer = 8, kButtonRefresh = 16;
constexpr int kTitleReplayCommand = 4;

// An index outside the loaded terms gives an empty text, so System data with fewer terms leaves a
// help line blank instead of reading past the vector.
const char* Term(int n) {
  return n >= 0 && n < static_cast<int>(SystemData.m_vstrTerm.size())
             ? SystemData.m_vstrTerm[n].c_str()
             : "";
}

// The last write time of a file as local YYYYMMDD and hhmmss; both 0 when it cannot be read.
void WriteTime(const std::string& path, uint32_t* date, uint32_t* time) {
  *date = *time = 0;
  FILETIME write, local;
  SYSTEMTIME t;
  // Each call needs the result of the one before, and a failure leaves both values 0. 5 March
  // 2024, 14:07:09 becomes 20240305 and 140709, so plain number comparison follows time order.
  if (!GetFileTimes(path.c_str(), nullptr, nullptr, &write) ||
      !FileTimeToLocalFileTime(&write, &local) || !FileTimeToSystemTime(&local, &t))
    return;
  *date = t.wYear * 10000u + t.wMonth * 100u + t.wDay;
  *time = t.wHour * 10000u + t.wMinute * 100u + t.wSecond;
}

}  // namespace

// Refills the global ReplayList, so row numbers taken from the earlier list no longer hold.
// Callers must set the cursor row, the scroll and the shown count again.
int BuildReplayList(const char* folder) {
  ReplayList.clear();
  std::vector<std::string> paths;
  ListFiles(paths, folder, "rpl4*");
  // With playback order 1 the list holds only names marked as cleared, so StepReplayList, which
  // walks the same list, is limited to them too.
  const bool clearedOnly = OptionData.m_nReplayOrder == 1;
  for (const std::string& path : paths) {
    if (clearedOnly && !IsClearedReplayName(path)) continue;
    cReplayListEntry entry;
    entry.path = path;
    entry.name = path;
    StripPathStr(entry.name);
    WriteTime(path, &entry.date, &entry.time);
    ReplayList.push_back(entry);
  }
  SortReplayList(ReplayList, ReplayData.m_nSortOrder,
                 [](const char* a, const char* b) { return lstrcmpA(a, b); });
  return static_cast<int>(ReplayList.size());
}

cSceneReplaySelect::cSceneReplaySelect() : cMenuScene(kReplaySetup) {}

void cSceneReplaySelect::Frame() { RunMenuFrame(m_aPhases, 3); }

// Must run after each change of m_nScroll or m_nCount, because DrawList indexes ReplayList with
// m_nScroll + i for m_nShown rows without a check of its own.
void cSceneReplaySelect::UpdateShown() {
  m_nShown = ShownRows(m_nScroll, m_nCount, kRows);
}

// The order matters: the remembered row is looked up in the new list, the cursor is reset before
// it gets that row, and the work surface is made before DrawList, which returns at once without
// one.
void cSceneReplaySelect::Enter() {
  EnterCommon();
  m_nCount = BuildReplayList(kReplayFolder);
  MenuCursor.Reset();
  // A position read from "Replay.dat" counts only inside the list and on the same file.
  const ListOpening at =
      OpenListOn(RememberedReplayRow(ReplayData.m_nListPos, ReplayData.m_strFileName, ReplayList),
                 m_nCount, kRows, ReplayData.m_nListPos, ReplayData.m_strFileName);
  MenuCursor.m_lpTop->nRow = at.row;
  m_nScroll = at.scroll;
  UpdateShown();
  NewWorkSurface(640, 480);
  DrawList();
  m_nStep = 0;
}

// Sorting or refreshing can put another file on the same row, so the cursor goes back to the top.
// Only the flag is set here; DrawPicture repaints later in the same frame.
void cSceneReplaySelect::Rebuild() {
  m_nCount = BuildReplayList(kReplayFolder);
  MenuCursor.m_lpTop->nRow = 0;
  m_nScroll = 0;
  UpdateShown();
  m_bRedraw = true;
}

void cSceneReplaySelect::DrawList() {
  if (SceneSurfaces.empty()) return;
  DDSURFACEDATA* surface = &SceneSurfaces.At(0);
  DDSURFACEDATA* accessory = &SurfaceTable[kAccessory];
  Fonts[2].DrawWindow(surface, 1, 1, 638, 478);
  const std::string& title = SystemData.m_vTitleMenu.At(kTitleReplayCommand).m_strText;
  // Centres the title by moving left 16 pixels per character from the middle: 6 characters start
  // at 320 - 96 = 224.
  Fonts[2].Draw(surface, 320 - 16 * CountChars(title.c_str()), 32, title.c_str());
  // The stored order is clamped to 0 to 3 so that it picks one of the terms 35 to 38.
  const int order = std::min(std::max(ReplayData.m_nSortOrder, 0), 3);
  const std::string sortLine =
      std::string(Term(kTermSortKey)) + "  " + Term(kTermOrder + order);
  Font& help = Fonts[1];
  // The font is shared, so its cache mode is kept here and put back after the help lines.
  const int cache = help.m_nFastMode;
  help.m_nFastMode = 0;
  help.Draw(surface, kHelpX, kHelpY, sortLine.c_str());
  int y = kHelpY + 16;
  if (g_bWindowed) {
    help.Draw(surface, kHelpX, y, Term(kTermExplorerKey));
    y += 16;
  }
  help.Draw(surface, kHelpX, y, Term(kTermRefreshKey));
  help.m_nFastMode = cache;
  const int track = 16 * m_nShown;
  DDBlt(surface, kBarX, kRowY, 16, track, accessory, 80, 16, 16, 16, 1);
  if (m_nCount > 0) {
    // Thumb offset and height are the scrolled and shown shares of the track. With 10 of 40 rows
    // shown from row 20, the track is 160 high and the thumb 40 high, 80 below its top. The
    // enclosing test keeps the divisor above 0.
    DDBlt(surface, kBarX, kRowY + m_nScroll * track / m_nCount, 16, m_nShown * track / m_nCount,
          accessory, 64, 16, 16, 16, 1);
    // File names are drawn as they are (a "%" in a name is no format), without the text cache.
    Font& font = Fonts[0];
    const int rowCache = font.m_nFastMode;
    font.m_nFastMode = 0;
    for (int i = 0; i < m_nShown; ++i) {
      font.Draw(surface, kTextX, kRowY + 3 + kRowPitch * i,
                ReplayList[static_cast<size_t>(m_nScroll + i)].name.c_str());
    }
    font.m_nFastMode = rowCache;
  } else {
    Fonts[0].Draw(surface, kTextX, kRowY + 3, "----------------");
  }
  m_bRedraw = false;
}

// The list is repainted only when flagged, but its surface is copied to the back buffer on each
// call, which also wipes the cursor drawn in the last frame.
void cSceneReplaySelect::DrawPicture() {
  if (m_bRedraw) DrawList();
  if (!SceneSurfaces.empty()) {
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &SceneSurfaces.At(0), 0, 0, 0);
  }
  AnimateFlashColours();
}

void cSceneReplaySelect::PhaseList() {
  const cInput& input = Input();
  m_nCount = static_cast<int>(ReplayList.size());
  UpdateShown();
  MenuCursor.MoveList(input.m_wDirection, 1, &m_nScroll, kRowY, kRowPitch, kCursorX, m_nShown,
                      m_nCount, 1, 1);
  // MoveList may have changed m_nScroll, so the shown count is worked out again before anything is
  // drawn.
  UpdateShown();
  PlayCursorSound(input.m_wDirection, 3, 0);
  if (input.m_wDirection & (kInLeft | kInRight | kInUp | kInDown)) m_bRedraw = true;
  const int row = MenuCursor.m_lpTop->nRow;
  // The range test comes first and protects the index. The disk is asked each frame, so a file
  // deleted since the list was built is refused with a sound.
  const bool rowExists = m_nCount > 0 && row >= 0 && row < m_nCount &&
                         FileExists(ReplayList[static_cast<size_t>(row)].path.c_str());
  if (input.m_wButtons & kButtonDecide) {
    if (!rowExists) {
      PlaySe(3);
    } else {
      PlaySe(1);
      const cReplayListEntry entry = ReplayList[static_cast<size_t>(row)];
      g_bNewerFile = 0;  // a file too short for its version word leaves the flag as it was
      if (ReadReplayForPlayback(entry.path.c_str())) {
        SceneManager.m_nPrevious = kSceneReplaySelect;
        Leave(kSceneStage, 3);
        // Enter reopens the list on this row and name, and StepReplayList goes on from this
        // position.
        ReplayData.m_nListPos = row;
        ReplayData.m_strFileName = entry.name;
        return;
      }
      // A damaged or newer replay is named to the player and the list stays, so that the
      // other replays can still be played.
      ReportGameLoadFailure(entry.path.c_str());
    }
  } else if (input.m_wButtons & kButtonCancel) {
    PlaySe(2);
    SceneManager.m_nPrevious = kSceneReplaySelect;
    Leave(kSceneTitle, 3);
    return;
  } else if (input.m_wButtons & kButtonSort) {
    if (m_nCount == 0) {
      PlaySe(3);
    } else {
      PlaySe(1);
      // Steps through the four orders and wraps: 3 becomes 0, and a stored 9 is clamped to 3 first
      // and also becomes 0.
      ReplayData.m_nSortOrder = (std::min(std::max(ReplayData.m_nSortOrder, 0), 3) + 1) % 4;
      Rebuild();
    }
  } else if (input.m_wButtons & kButtonExplorer) {
    // In full screen the button does nothing, without a sound, just as DrawList leaves out its
    // help line.
    if (g_bWindowed) {
      if (!rowExists) {
        PlaySe(3);
      } else {
        PlaySe(1);
        std::string full = ReplayList[static_cast<size_t>(row)].path;
        MakeAbsolutePathStr(full);
        ShowInExplorer(full.c_str(), static_cast<HWND>(g_hMainWnd));
      }
    }
  } else if (input.m_wButtons & kButtonRefresh) {
    PlaySe(1);
    Rebuild();
  }
  DrawPicture();
  // The cursor goes straight onto the back buffer after the picture, so it lies on top and never
  // becomes part of the list surface.
  DDBltFast(&BackBuffer, MenuCursor.m_lpTop->nX, MenuCursor.m_lpTop->nY, 16, 16,
            &SurfaceTable[kAccessory], 64, 0, 1);
}
