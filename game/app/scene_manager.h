// The scene manager: the eight scene slots, the frame step of the game thread, present,
// music requests, the 8-bit palette file, the loading picture and the flashing colours.
#pragma once

#include <windows.h>

#include "game/app/scene_base.h"
#include "game/draw/chara_draw.h"
#include "game/graphics/dd_types.h"
#include "game/graphics/frame_pacing.h"

class cSceneStage;

// Makes the scene object of an id; null when the id has no scene. The built-in factory makes
// the program's scene classes; tests put their own scenes in the slots.
typedef cScene* (*SceneFactory)(int nId);

class cSceneManager {
 public:
  cSceneManager() = default;
  ~cSceneManager() { DeleteAll(); }
  cSceneManager(const cSceneManager&) = delete;
  cSceneManager& operator=(const cSceneManager&) = delete;

  // One frame of the game thread: pacing (DirectDraw), the frame mark, the restore of lost
  // DirectDraw surfaces, the input update, the scene switch, the current scene's frame, the
  // frames-per-second figure and the present. 0 when a lost surface could not be restored
  // (the caller then closes the window), else 1.
  int Frame();

  // Deletes every scene whose id differs from `nId`, then creates the scene of `nId` unless
  // it exists or the id is above 7. A failed allocation is the fatal out-of-memory stop; a
  // text thrown while creating is the fatal stop towards the main window.
  void Switch(int nId);
  // Deletes all eight scenes (shut-down, and the destruction of the manager).
  void DeleteAll();

  // The scene object of an id, or null.
  cScene* Scene(int nId) const;

  // Asks the main window for music slot `nSlot` (message 1030) unless the same looping
  // music is already playing and `bForce` is 0. Blocks until the main thread has handled it.
  void RequestMusic(int nNumber, int nLoop, int nSlot, int bForce);

  // A scene whose fade-out ended: remembers it as the previous scene and makes the next
  // scene id current, so that the next frame's switch replaces it.
  void HandOver(int nOwnId);

  // Presents the back buffer by the active back end (see the source for the rules).
  void Present();
  // DirectDraw: restores a lost primary surface, the back buffer and every listed surface,
  // reloading their bitmaps; false when a reload failed. Direct3D: true.
  bool CheckLostSurfaces();

  // The built-in factory is used while `factory` is null.
  void SetFactory(SceneFactory factory) { m_pfnFactory = factory; }

  int m_nCurrent = 0;     // the scene whose frame runs
  int m_nNext = 0;        // set by a scene before it fades out
  int m_nPrevious = 0;    // set by a scene's fade-out to its own id
  int m_nGameMode = 0;    // the chosen title-menu entry
  int m_nPlayKind = 0;    // 0 story, 1 challenge, 2 free play (one stage file), 3 replay
  int m_nChallengeWord[2] = {};
  int m_nRankingWord = 0;
  int m_nFrameRate = 0;   // 60 from start-up
  int m_nFadeStep = 0;    // 10 from start-up
  int m_nLastMusic = 0;
  int m_nLastMusicLoop = 0;

 private:
  // In storage order: title, world map, world-map menu, challenge, free-play list, replay
  // selection, options, stage play.
  cScene* m_apScene[kSceneCount] = {};
  SceneFactory m_pfnFactory = nullptr;
  // The frame work times behind the frames-per-second figure; the average is taken each
  // time the ring of 16 wraps.
  SampleRing m_WorkTimes;

  static int SlotOf(int nId);
  void DrawFps(int nFps, int nWorkMs);
};

// The program's scene manager, zero until start-up gives it its frame rate and fade step.
extern cSceneManager SceneManager;
// The live stage-play scene while it exists, else null.
extern cSceneStage* StagePlay;
// The main window was closed while a sub-loop of stage play ran: the play phase closes it
// again once the sub-loop has ended (nothing without a stage-play scene).
void RequestStagePlayClose();

// DirectDraw only: sleeps 1 ms at a time until the next frame is due.
void WaitFrame();
// The per-frame input update of the input records (keyboard and joysticks).
void UpdateInputs();
// 8-bit DirectDraw only (otherwise 1 at once): reads "bmp\hbt\hbtNN.dat" into the layer's
// BlendTable (a short file keeps the rest of the table) and the palette of the system
// bitmaps, arranges entries 16..207 for palette `nNumber` and sets the palette. 0 after the
// error box or trace line of a missing file.
[[nodiscard]] int LoadPaletteFile(int nNumber);
// Copies the loading picture (bitmap entry 45) over the back buffer and presents, when the
// picture exists.
void ShowLoadingPicture();

// Entries 16..207 of a palette arranged for palette number `nNumber`: 0..11 rotate the band
// by 16 x number entries; 12..26 fill it with 12 copies of the 16 entries from
// 16 + 16 x (number - 12). Other numbers leave it as it is (false).
bool ArrangePaletteBand(PALETTEENTRY* lpPalette, int nNumber);


// ---- Test seam ------------------------------------------------------------------------
// Replaces the question whether a DirectDraw surface is lost while the restore walks the
// surface lists (null: the graphics layer's DDIsSurfaceLost).
void SetSurfaceLostQuery(HRESULT (*query)(const DDSURFACEDATA*));
