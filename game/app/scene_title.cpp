// Scene 0, the title, and the start of a new story game.
#include "game/app/scene_title.h"

#include <windows.h>

#include <algorithm>

#include "foundation/file_util.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/save_slots.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/ds_sound.h"

// Shows the title menu, then hands control to another scene or to the save-slot list. Enter
// collects the shown commands and draws them once into a work surface, and RunMenuFrame then runs
// a phase from m_aPhases. PhaseMenu turns the cursor's row into a command, and Decide either
// leaves or opens the slot list on a second cursor level. PhaseSlots prepares Progress, by a new
// game or a loaded save, before it leaves for the map or a stage.
int g_bTitleResetCursor = 0;

namespace {

constexpr int kTitlePicture = 48;  // "bmp\Title.bmp"
constexpr int kModePicture = 49;   // "bmp\GameMode.bmp"
constexpr int kAccessory = 50;     // "bmp\Accessory.bmp": the menu cursors
constexpr int kWindowPicture = 46; // "bmp\Window.bmp"
const int kTitleBitmaps[] = {kTitlePicture, kModePicture, kAccessory, kWindowPicture};
constexpr int kMenuY = 240;
constexpr int kSlotX = 160, kSlotY = 160, kSlotPitch = 16, kSlotRows = 10;

constexpr MenuSceneSetup kTitleSetup = {kSceneTitle, 3, 0, kTitleBitmaps, 4};

}  // namespace

// Decide passes 0 for the story, 1 for challenge, 2 for free play and 3 for replays, so m_vRanking
// needs an entry at each of these positions.
void SetPlayKind(int kind) {
  SceneManager.m_nPlayKind = kind;
  SceneManager.m_nRankingWord = SystemData.m_vRanking.At(kind).m_nValue;
}

void StartNewGame() {
  // The reset comes first, because the position, round and lives set below have to survive it.
  Progress.Reset(SystemData.m_nWorldCount);
  Progress.m_nMapX = WorldMap.m_nStartX;
  Progress.m_nMapY = WorldMap.m_nStartY;
  Progress.m_nRound = 0;
  if (SystemData.m_vbInfiniteLives.At(0) != 0) {
    Progress.m_nStartLives = Progress.m_nLives = kInfiniteLives;
  } else {
    Progress.m_nStartLives = SystemData.m_vnInitialLives.At(0);
    // The life in play is not counted among the remaining ones: an initial count of 3 gives 3
    // start lives and 2 remaining.
    Progress.m_nLives = Progress.m_nStartLives - 1;
  }
}

int RequestStageFileDialog() { return RequestDialog(g_bStageFileRequest); }

cSceneTitle::cSceneTitle() : cMenuScene(kTitleSetup) {}

// The 5 is the length of m_aPhases, whose order has to match the phase constants. Each Leave call
// here passes the same count, so a new phase changes them all.
void cSceneTitle::Frame() { RunMenuFrame(m_aPhases, 5); }

void cSceneTitle::Enter() {
  EnterCommon();
  m_nShown = BuildShownCommands(SystemData.m_vTitleMenu, m_anShown, kTitleCommandCount);
  int row = SceneManager.m_nGameMode;
  if (g_bTitleResetCursor) {
    row = 0;
    g_bTitleResetCursor = 0;
    g_bSingleStage = 0;
  } else {
    // The game mode is a command number, not a row. With commands 0, 1, 4 and 6 shown, a last
    // command of 4 puts the cursor on row 2.
    for (int i = 0; i < m_nShown; ++i) {
      if (m_anShown[i] == SceneManager.m_nGameMode) row = i;
    }
  }
  MenuCursor.m_lpTop->nRow = row;
  m_nMenuX = 192;
  // The surface keeps 32 pixels at its left for the cursor, so this centres the words, not the
  // surface. A 256-pixel picture gives x 160 and words from 192 to 448, around the screen's middle
  // at 320.
  if (SystemData.m_bTitleImage) m_nMenuX = 288 - SurfaceTable[kModePicture].nWidth / 2;
  BuildMenuSurface();
  m_nStep = 0;
}

void cSceneTitle::BuildMenuSurface() {
  int chars = 0;
  for (int i = 0; i < m_nShown; ++i) {
    chars = std::max(chars, CountChars(SystemData.m_vTitleMenu.At(m_anShown[i]).m_strText.c_str()));
  }
  m_nMenuH = 32 * m_nShown + 2;
  m_nMenuW = SystemData.m_bTitleImage ? SurfaceTable[kModePicture].nWidth + 32 : 34 + 32 * chars;
  NewWorkSurface(m_nMenuW, m_nMenuH);
  DrawMenuSurface();
}

void cSceneTitle::DrawMenuSurface() {
  if (SceneSurfaces.empty()) return;
  DDSURFACEDATA* menu = &SceneSurfaces.At(0);
  if (SystemData.m_bTitleImage) {
    DDFillSurface(menu, 0);
    for (int i = 0; i < m_nShown; ++i) {
      // The source strip follows the command and the target the row: command 4 on row 2 is copied
      // from y 128 to y 64.
      DDBltFast(menu, 32, 32 * i, SurfaceTable[kModePicture].nWidth, 32,
                &SurfaceTable[kModePicture], 0, 32 * m_anShown[i], 0);
    }
    return;
  }
  DDBltWithFrame(menu, 1, 1, m_nMenuW - 2, m_nMenuH - 2, &SurfaceTable[kWindowPicture], 1, 240);
  for (int i = 0; i < m_nShown; ++i) {
    Fonts[2].Draw(menu, 32, 32 * i, SystemData.m_vTitleMenu.At(m_anShown[i]).m_strText.c_str());
  }
}

void cSceneTitle::DrawPicture() {
  DDBltFast(&BackBuffer, 0, 0, 640, 480, &SurfaceTable[kTitlePicture], 0, 0, 0);
  if (!SceneSurfaces.empty()) {
    DDBltFast(&BackBuffer, m_nMenuX, kMenuY, m_nMenuW, m_nMenuH, &SceneSurfaces.At(0), 0, 0, 1);
  }
  AnimateFlashColours();
}

void cSceneTitle::PhaseMenu() {
  const cInput& input = Input();
  MenuCursor.MoveGrid(input.m_wDirection, m_nMenuX, kMenuY, 0, 32, 1, m_nShown);
  PlayCursorSound(input.m_wDirection, 2, 0);
  // This repaints the entire back buffer, so the cursor has to be drawn after it.
  DrawPicture();
  if (!(input.m_wButtons & kButtonDecide)) {
    DDBltFast(&BackBuffer, MenuCursor.m_lpTop->nX, MenuCursor.m_lpTop->nY, 32, 32,
              &SurfaceTable[kAccessory], 0, 0, 1);
    return;
  }
  PlaySe(1);
  const int row = MenuCursor.m_lpTop->nRow;
  // A row outside the shown entries is taken as command 0.
  Decide(row >= 0 && row < m_nShown ? m_anShown[row] : 0);
}

void cSceneTitle::Decide(int command) {
  SceneManager.m_nGameMode = command;
  switch (command) {
    case kTitleNewGame:
    case kTitleContinue:
      SetPlayKind(0);
      // The slot list moves on a level of its own, so the menu's row is still there when
      // cancelling pops it.
      MenuCursor.Push(0);
      m_nStep = 0;
      m_nPhase = command == kTitleNewGame ? kPhaseNewGame : kPhaseContinue;
      break;
    case kTitleChallenge:
      SetPlayKind(1);
      if (!LoadChallenge()) Progress.Reset(SystemData.m_nWorldCount);
      Leave(kSceneChallenge, 5);
      break;
    case kTitleFree:
      SetPlayKind(2);
      if (!SystemData.m_bOldFileDialog) {
        Leave(kSceneFreeSelect, 5);
      } else if (RequestStageFileDialog()) {
        Leave(kSceneStage, 5);
      }
      break;
    case kTitleReplay:
      SetPlayKind(3);
      if (!SystemData.m_bOldFileDialog) {
        Leave(kSceneReplaySelect, 5);
      } else if (RequestDialog(g_bReplayLoadRequest)) {
        Leave(kSceneStage, 5);
      }
      break;
    case kTitleOption:
      Leave(kSceneOption, 5);
      break;
    case kTitleQuit:
      if (g_hMainWnd) PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void cSceneTitle::PhaseSlots(bool continuing) {
  if (m_nStep == 0) {
    if (!continuing && !SystemData.m_bNewGameChooseFile) {
      StartNewGame();
      Leave(kSceneWorldMap, 5);
      return;
    }
    ScanStorySlots(SaveHeaders);
    *MenuCursor.m_lpTop = MenuCursorLevel{0, 0, 0, 0};
    m_nSlotScroll = 0;
    m_nStep = 1;
  }
  const int count = static_cast<int>(SaveHeaders.size());
  m_nSlotPage = std::min(count, kSlotRows);
  const cInput& input = Input();
  MenuCursor.MoveList(input.m_wDirection, 1, &m_nSlotScroll, kSlotY, kSlotPitch, kSlotX,
                      m_nSlotPage, count, 1, 0);
  PlayCursorSound(input.m_wDirection, 2, 0);
  const int slot = MenuCursor.m_lpTop->nRow;
  if (input.m_wButtons & kButtonDecide) {
    const bool used = SaveHeaders.At(slot).m_bUsed != 0;
    // One test covers both uses: a new game needs a free slot and continuing needs a used one, so
    // unequal flags mean a refusal.
    if (used != continuing) {
      PlaySe(3);  // a new game never overwrites a save; there is nothing to continue
    } else if (!continuing) {
      PlaySe(1);
      StartNewGame();
      // Set after StartNewGame, whose reset comes before it. cSceneWorldMap::Enter saves into this
      // slot when it is entered from a stage.
      Progress.m_nSaveSlot = slot;
      Progress.m_bAutoSave = 1;
      Leave(kSceneWorldMap, 5);
      return;
    } else if (LoadStorySlot(slot)) {
      PlaySe(1);
      Leave(Progress.m_bInStage ? kSceneStage : kSceneWorldMap, 5);
      return;
    } else {
      PlaySe(3);  // a damaged save: the progress stays as it was
    }
  } else if (input.m_wButtons & kButtonCancel) {
    PlaySe(2);
    MenuCursor.Pop(1);
    m_nPhase = kPhaseMenu;
    m_nStep = 0;
    return;
  }
  // Refused choices also arrive here, so the list stays on screen and another slot can be picked.
  DrawSlotScreen();
}

void cSceneTitle::DrawSlotScreen() {
  DDBltFast(&BackBuffer, 0, 0, 640, 480, &SurfaceTable[kTitlePicture], 0, 0, 0);
  AnimateFlashColours();
  DrawSlotList(&BackBuffer, kSlotX, kSlotY, SaveHeaders, m_nSlotScroll, m_nSlotPage);
  DDBltFast(&BackBuffer, MenuCursor.m_lpTop->nX, MenuCursor.m_lpTop->nY, 16, 16,
            &SurfaceTable[kAccessory], 64, 0, 1);
}
