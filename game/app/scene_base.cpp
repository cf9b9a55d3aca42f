// The scene base: the common frame over a phase table and the fade steps every scene uses.
#include "game/app/scene_base.h"

#include <windows.h>

#include <exception>
#include <string>

#include "foundation/fatal.h"
#include "game/app/scene_manager.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_fade.h"
#include "game/graphics/game_report.h"

// Steps a scene through its phase table: Enter runs once while the phase is -1, then the table
// entry of the current phase runs each frame. The fades move a scene on, StepFadeIn to phase 1 and
// StepFadeOut to the manager's next scene.
void cScene::RunPhases(const Phase* table, int count) {
  if (g_bFatal) return;
  if (m_nPhase == -1) {
    HWND main = static_cast<HWND>(g_hMainWnd);
    try {
      Enter();
    } catch (const char* text) {
      TraceLogFatal(main, "%s", text ? text : "");
    } catch (const std::string& text) {
      TraceLogFatal(main, "%s", text.c_str());
    } catch (const std::bad_alloc&) {
      FatalOutOfMemory();
    } catch (const std::exception& e) {
      TraceLogFatal(main, "%s", e.what());
    }
    // Any phase that Enter set is overwritten here.
    m_nPhase = 0;
  }
  if (g_bFatal) return;
  if (m_nPhase >= 0 && m_nPhase < count && table[m_nPhase]) (this->*table[m_nPhase])();
}

bool cScene::StepFadeIn() {
  if (!DDFadeIn(ScreenPalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, PaletteTable,
                false)) {
    return false;
  }
  m_nPhase = 1;
  return true;
}

bool cScene::StepFadeOut(int ownId) {
  if (!DDFadeOut(ScreenPalette, 0, 255, 0, 0, 0, SceneManager.m_nFadeStep, PaletteTable,
                 false)) {
    return false;
  }
  // HandOver only changes the manager's ids; this object lives until the Switch of the next frame.
  SceneManager.HandOver(ownId);
  return true;
}
