// The scene classes of the eight slots and the factory that makes them by id.
#include "game/app/scene_slots.h"

#include <windows.h>

#include "foundation/fatal.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_surface.h"

namespace {

constexpr int kTitlePicture = 48;  // "bmp\Title.bmp" in the bitmap table

}  // namespace

cScene* CreateScene(int nId) {
  switch (nId) {
    case kSceneTitle: return new cSceneTitle;
    case kSceneWorldMap: return new cSceneWorldMap;
    case kSceneMapMenu: return new cSceneMapMenu;
    case kSceneChallenge: return new cSceneChallenge;
    case kSceneFreeSelect: return new cSceneFreeSelect;
    case kSceneReplaySelect: return new cSceneReplaySelect;
    case kSceneStage: return new cSceneStage;
    case kSceneOption: return new cSceneOption;
    default: return nullptr;
  }
}

cSceneTitle::~cSceneTitle() { DDReleaseSurface(&SurfaceTable[kTitlePicture]); }

void cSceneTitle::Frame() { RunPhases(m_aPhases, 3); }

void cSceneTitle::Enter() {
  SceneManager.RequestMusic(SystemData.m_vnBgm.At(0), SystemData.m_vbBgmLoop.At(0), 0, 0);
  const int entries[] = {kTitlePicture};
  if (!DDLoadSurfaces(SurfaceTable, entries, 1)) {
    g_bFatal = 1;
    if (g_hMainWnd) PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
  }
  MenuCursor.Reset();
  m_nStep = 0;
}

void cSceneTitle::FadeIn() {
  Draw();
  StepFadeIn();
}

void cSceneTitle::FadeOut() {
  if (StepFadeOut(kSceneTitle)) {
    DDFillSurface(&BackBuffer, 16);
    MenuCursor.Reset();
  }
}

void cSceneTitle::PhaseShow() { Draw(); }

void cSceneTitle::Draw() {
  DDBltFast(&BackBuffer, 0, 0, 640, 480, &SurfaceTable[kTitlePicture], 0, 0, 0);
}
