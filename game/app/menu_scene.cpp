// The common frame of the menu scenes.
#include "game/app/menu_scene.h"

#include <windows.h>

#include "foundation/fatal.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_surface.h"

// Gives the menu scenes their shared steps: entry, input filtering per frame, fades, leaving and
// release. EnterCommon loads the bitmaps listed in m_Setup, and the destructor releases by that
// same list, so the list must not change in between. Leave records the next scene and jumps to the
// last phase. The work surface lives in the program-wide SceneSurfaces and SceneDefs, which are
// always emptied together.
void SceneFatalStop() {
  g_bFatal = 1;
  if (g_hMainWnd) PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

cMenuScene::~cMenuScene() {
  for (int i = 0; i < m_Setup.nBitmapCount; ++i) {
    DDReleaseSurface(&SurfaceTable[m_Setup.lpBitmaps[i]]);
  }
  DDReleaseSurfaceVector(SceneSurfaces);
  SceneSurfaces.clear();
  SceneDefs.clear();
}

cInput& cMenuScene::Input() { return GameAt(Inputs, 0); }

void cMenuScene::RunMenuFrame(const Phase* table, int count) {
  if (g_bFatal) return;
  cInput& input = Input();
  input.ApplyRepeat();
  input.FilterEdges(m_Setup.wButtonMask);
  RunPhases(table, count);
}

void cMenuScene::EnterCommon() {
  SceneManager.RequestMusic(SystemData.m_vnBgm.At(m_Setup.nMusic),
                            SystemData.m_vbBgmLoop.At(m_Setup.nMusic), m_Setup.nMusic, 0);
  if (!DDLoadSurfaces(SurfaceTable, m_Setup.lpBitmaps, m_Setup.nBitmapCount)) SceneFatalStop();
  MenuCursor.Reset();
  m_nStep = 0;
}

void cMenuScene::Leave(int next, int phaseCount) {
  SceneManager.m_nNext = next;
  // Phases count from 0: with a phaseCount of 4 the fade-out is phase 3.
  m_nPhase = phaseCount - 1;
}

void cMenuScene::FadeIn() {
  if (!lpDTCon && g_DD.nBpp == 8) RedrawSurfaces();
  DrawPicture();
  StepFadeIn();
}

void cMenuScene::FadeOut() {
  if (!StepFadeOut(m_Setup.nId)) return;
  DDFillSurface(&BackBuffer, 16);
  OnLeave();
  MenuCursor.Reset();
}

DDSURFACEDATA* cMenuScene::NewWorkSurface(int w, int h) {
  DDReleaseSurfaceVector(SceneSurfaces);
  SceneSurfaces.clear();
  SceneDefs.clear();
  if (!DDPushSurface(SceneSurfaces, SceneDefs, w, h, 1, 0, 0, 0)) {
    // The caller's Enter ends in the fatal stop with this text.
    throw "シーン用サーフェスの作成に失敗！";
  }
  // Points into SceneSurfaces, so it must not be used once the list is cleared.
  return &SceneSurfaces.back();
}

int BuildShownCommands(const cVector<cCmd>& menu, int* commands, int max) {
  int count = 0;
  // `max` limits the commands looked at, not those kept: enable flags 0, 1, 1 with max 2 give only
  // command 1.
  for (int i = 0; i < static_cast<int>(menu.size()) && i < max; ++i) {
    if (menu[i].m_bEnable != 0) commands[count++] = i;
  }
  if (count == 0) commands[count++] = 0;
  return count;
}
