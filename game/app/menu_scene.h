// The common frame of the menu scenes (title, free-play list, options and the others): the
// input filters, the music, the bitmaps, the fades and the release of what a scene loaded.
#pragma once

#include <cstdint>

#include "game/app/scene_base.h"
#include "game/graphics/dd_types.h"
#include "model/system_data.h"

class cInput;


// How one menu scene runs its frame: the button mask of its single-press filter, its music
// entry (the System data's scene music list) and the bitmap-table entries it loads.
struct MenuSceneSetup {
  int nId;
  uint16_t wButtonMask;
  int nMusic;
  const int* lpBitmaps;
  int nBitmapCount;
};

class cMenuScene : public cScene {
 public:
  explicit cMenuScene(const MenuSceneSetup& setup) : m_Setup(setup) {}
  // Releases the scene's bitmaps and the scene work surfaces.
  ~cMenuScene() override;

  // In 8-bit mode the text surfaces first; then the picture and one fade step.
  void FadeIn() override;
  // One fade step; when it completes the back buffer is cleared to colour 16, the menu
  // cursor reset and the scene hands over to the manager's next scene.
  void FadeOut() override;

 protected:
  // The frame: nothing while the fatal flag is set; player 1's record gets its key repeat and
  // the scene's single-press filter; then the phase table.
  void RunMenuFrame(const Phase* table, int count);
  // The common entry: the scene music, the bitmaps (a failure is the fatal stop), the menu
  // cursor reset and step 0.
  void EnterCommon();
  // Leaves through the fade-out phase (the last of `phaseCount`) towards scene `next`.
  void Leave(int next, int phaseCount);

  // What the fade-in and the scene's phases draw.
  virtual void DrawPicture() = 0;
  // The text surfaces that 8-bit fades draw again (nothing by default).
  virtual void RedrawSurfaces() {}
  // Runs when the fade-out has completed, before the hand-over takes effect.
  virtual void OnLeave() {}

  // Player 1's input record of this frame (checked access).
  static cInput& Input();
  // Empties the scene work surfaces and makes one of w x h. Enter only: when it cannot, it
  // throws the text that RunPhases turns into the fatal stop.
  static DDSURFACEDATA* NewWorkSurface(int w, int h);

  MenuSceneSetup m_Setup;
};

// A decide or cancel press in this frame's button word.
constexpr uint16_t kButtonDecide = 1, kButtonCancel = 2;

// The fatal stop of a scene: fatal flag and WM_CLOSE to the main window.
void SceneFatalStop();

// The shown entries of a command menu: the numbers of its enabled commands in list order, at
// most the first `max` commands, or command 0 alone when none is enabled. Gives the count.
int BuildShownCommands(const cVector<cCmd>& menu, int* commands, int max);
