// Scene 4, the free-play stage list.
#include "game/app/scene_free_select.h"

#include <string>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/project_paths.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/list_rows.h"
#include "game/data/user_data.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/ds_sound.h"
#include "game/graphics/frame_pacing.h"

// Lists the stage files of a folder and starts play from the chosen one. Enter rebuilds
// FreeStageList, and the cursor row and m_nScroll are indexes into it, so m_nCount must match its
// size. The list is painted off-screen when it changes and copied to the back buffer each frame,
// with the cursor on top. A successful start stores the row and file name in FreeData, from which
// the next Enter finds its place.
cVector<FreeStageEntry> FreeStageList;

namespace {

constexpr int kAccessory = 50;
const int kFreeBitmaps[] = {kAccessory, 46};
constexpr MenuSceneSetup kFreeSetup = {kSceneFreeSelect, 31, 3, kFreeBitmaps, 2};
constexpr int kRowY = 160, kRowPitch = 16, kCursorX = 16, kTextX = 32, kBarX = 620;

}  // namespace

int BuildFreeStageList(const char* folder) {
  // Without this a second visit would list the files twice.
  FreeStageList.clear();
  std::vector<std::string> paths;
  ListFiles(paths, folder, "stg4*");
  for (const std::string& path : paths) {
    FreeStageEntry entry;
    entry.strPath = path;
    entry.strName = path;
    // The full path stays for opening the file; the stripped name is what is shown and remembered.
    StripPathStr(entry.strName);
    FreeStageList.push_back(entry);
  }
  return static_cast<int>(FreeStageList.size());
}

cSceneFreeSelect::cSceneFreeSelect() : cMenuScene(kFreeSetup) {}

void cSceneFreeSelect::Frame() { RunMenuFrame(m_aPhases, 3); }

void cSceneFreeSelect::UpdateShown() {
  m_nShown = ShownRows(m_nScroll, m_nCount, kRows);
}

void cSceneFreeSelect::Enter() {
  EnterCommon();
  m_nCount = BuildFreeStageList(ProjectPaths[kPathStageFolder]);
  MenuCursor.Reset();
  // A position read from "Free.dat" may be anything: only a row of the list counts.
  const int remembered = RememberedRow(
      FreeData.m_nListPos, FreeData.m_strStageFile, m_nCount,
      [](int row) -> const std::string& { return FreeStageList[row].strName; });
  const ListOpening at =
      OpenListOn(remembered, m_nCount, kRows, FreeData.m_nListPos, FreeData.m_strStageFile);
  MenuCursor.m_lpTop->nRow = at.row;
  m_nScroll = at.scroll;
  // Must follow the new scroll, because the rows shown depend on it and DrawList reads the list by
  // them.
  UpdateShown();
  NewWorkSurface(640, 480);
  DrawList();
  m_nStep = 0;
}

void cSceneFreeSelect::DrawList() {
  // Returns with m_bRedraw still set, so the repaint is not lost while there is no surface.
  if (SceneSurfaces.empty()) return;
  DDSURFACEDATA* surface = &SceneSurfaces.At(0);
  DDSURFACEDATA* accessory = &SurfaceTable[kAccessory];
  Fonts[2].DrawWindow(surface, 1, 1, 638, 478);
  const std::string& title = SystemData.m_vTitleMenu.At(3).m_strText;
  Fonts[2].Draw(surface, 320 - 16 * CountChars(title.c_str()), 32, title.c_str());
  const int track = 16 * m_nShown;
  DDBlt(surface, kBarX, kRowY, 16, track, accessory, 80, 16, 16, 16, 1);
  if (m_nCount > 0) {
    // The thumb is scaled to the track, and the count test guards the divisions. With 50 files, 20
    // shown and scroll 10, the track is 320 high, the thumb starts 64 down and is 128 high; at
    // scroll 30 it starts at 192 and ends exactly at the bottom.
    DDBlt(surface, kBarX, kRowY + m_nScroll * track / m_nCount, 16, m_nShown * track / m_nCount,
          accessory, 64, 16, 16, 16, 1);
    // File names are drawn as they are (a "%" in a name is no format), without the text cache.
    Font& font = Fonts[1];
    const int cache = font.m_nFastMode;
    font.m_nFastMode = 0;
    for (int i = 0; i < m_nShown; ++i) {
      font.Draw(surface, kTextX, kRowY + kRowPitch * i,
                FreeStageList.At(m_nScroll + i).strName.c_str());
    }
    // Fonts[1] is shared with other drawing, so its mode is put back.
    font.m_nFastMode = cache;
  } else {
    Fonts[1].Draw(surface, kTextX, kRowY, "----------------");
  }
  m_bRedraw = false;
}

void cSceneFreeSelect::DrawPicture() {
  if (m_bRedraw) DrawList();
  if (!SceneSurfaces.empty()) {
    DDBltFast(&BackBuffer, 0, 0, 640, 480, &SceneSurfaces.At(0), 0, 0, 0);
  }
  AnimateFlashColours();
}

void cSceneFreeSelect::PhaseList() {
  const cInput& input = Input();
  UpdateShown();
  MenuCursor.MoveList(input.m_wDirection, 1, &m_nScroll, kRowY, kRowPitch, kCursorX, m_nShown,
                      m_nCount, 1, 1);
  UpdateShown();
  PlayCursorSound(input.m_wDirection, 3, 0);
  if (input.m_wDirection & (kInLeft | kInRight | kInUp | kInDown)) m_bRedraw = true;
  const int row = MenuCursor.m_lpTop->nRow;
  if (input.m_wButtons & kButtonDecide) {
    // The file may have gone since the list was built, so it is looked for again; the count test
    // comes first because an empty list has no row to read.
    if (m_nCount > 0 && FileExists(FreeStageList.At(row).strPath.c_str())) {
      PlaySe(1);
      // A copy, so the name stored below does not depend on the list after the start.
      const FreeStageEntry entry = FreeStageList.At(row);
      if (!StartStageFile(entry.strPath.c_str(), 0)) {
        SceneFatalStop();
        return;
      }
      SceneManager.m_nPrevious = kSceneFreeSelect;
      Leave(kSceneStage, 3);
      // Remembered only after a successful start; cancel keeps the earlier place.
      FreeData.m_nListPos = row;
      FreeData.m_strStageFile = entry.strName;
      return;
    }
    // An empty list or a missing file sounds the buzzer and falls through to the drawing, so the
    // scene stays open.
    PlaySe(3);
  } else if (input.m_wButtons & kButtonCancel) {
    PlaySe(2);
    SceneManager.m_nPrevious = kSceneFreeSelect;
    Leave(kSceneTitle, 3);
    return;
  }
  DrawPicture();
  DDBltFast(&BackBuffer, MenuCursor.m_lpTop->nX, MenuCursor.m_lpTop->nY, 16, 16,
            &SurfaceTable[kAccessory], 64, 0, 1);
}
