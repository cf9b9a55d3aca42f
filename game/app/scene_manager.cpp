// The scene manager's frame step, scene switch and present, and the small services every
// scene uses: music requests, the 8-bit palette file, the loading picture, flashing colours.
#include "game/app/scene_manager.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "foundation/clock.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "foundation/timing.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_slots.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_fade.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_pixel_effects.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/frame_pacing.h"
#include "game/graphics/game_report.h"

// Runs the game frame by frame: wait, recover lost surfaces, read input, make the current scene
// the only one alive, run it and present the back buffer. Scenes are changed by id: HandOver sets
// m_nCurrent, and the Switch of the next frame deletes the old object and creates the new one,
// outside the old scene's own code. StagePlay points to the stage object in its slot and is
// cleared when that object is deleted. When lpDTCon is set, DDPresent shows the picture and the
// DirectDraw wait, loss check and flip are skipped.
cSceneManager SceneManager;
cSceneStage* StagePlay = nullptr;

namespace {

// Null means the normal query, DDIsSurfaceLost; SetSurfaceLostQuery puts another in its place.
HRESULT (*g_pfnSurfaceLost)(const DDSURFACEDATA*) = nullptr;

HRESULT SurfaceLost(const DDSURFACEDATA* lpSD) {
  return g_pfnSurfaceLost ? g_pfnSurfaceLost(lpSD) : DDIsSurfaceLost(lpSD);
}

HWND MainWindow() { return static_cast<HWND>(g_hMainWnd); }

// A listed surface after a loss: restored when lost, then its bitmap copied in again unless
// it has none. False when that copy failed.
bool RestoreListedSurface(DDSURFACEDATA* lpSD) {
  if (!DDHasSurface(lpSD) || SurfaceLost(lpSD) != DDERR_SURFACELOST) return true;
  // Restore gives the memory back but not the pixels, so a surface with a bitmap must be loaded
  // again.
  lpSD->lpDD->lpSurface->Restore();
  if (lpSD->szFileName[0] == '\0' || std::strcmp(lpSD->szFileName, "E") == 0) {
    lpSD->bRestored = 1;
    return true;
  }
  if (!DDRestoreFileSurface(lpSD, g_DD.nBpp)) return false;
  lpSD->bRestored = 1;
  return true;
}

template <class Container>
bool RestoreAll(Container& surfaces) {
  for (DDSURFACEDATA& sd : surfaces) {
    if (!RestoreListedSurface(&sd)) return false;
  }
  return true;
}

// A stage is being played at a speed above 60 frames a second: the present skips the wait
// for the vertical blank and never flips.
bool StagePlayFasterThan60() { return StagePlay && PlayStage.m_nFrameRate > 60; }

// The fatal stop for a text thrown while a scene is made or entered.
void FatalText(const char* text) { TraceLogFatal(MainWindow(), "%s", text ? text : ""); }

}  // namespace

// ---- cSceneManager ---------------------------------------------------------------------

int cSceneManager::SlotOf(int nId) {
  // The options object is stored before the stage-play object although its id is 7.
  static const int kSlots[kSceneCount] = {0, 1, 2, 3, 4, 5, 7, 6};
  // The stage (6) is in slot 7 and the options (7) in slot 6; an id out of range gives -1, which
  // Scene turns into null.
  return nId >= 0 && nId < kSceneCount ? kSlots[nId] : -1;
}

cScene* cSceneManager::Scene(int nId) const {
  const int slot = SlotOf(nId);
  return slot < 0 ? nullptr : m_apScene[slot];
}

void cSceneManager::Switch(int nId) {
  static const int kDeleteOrder[kSceneCount] = {kSceneTitle,     kSceneMapMenu,
                                                kSceneWorldMap,  kSceneChallenge,
                                                kSceneFreeSelect, kSceneReplaySelect,
                                                kSceneStage,     kSceneOption};
  // The other scenes are deleted before the new one is made, so the old destructors have finished
  // when the new constructor runs. In a frame without a change there is nothing to delete and the
  // filled slot ends the call below.
  for (int id : kDeleteOrder) {
    if (id == nId) continue;
    cScene*& scene = m_apScene[SlotOf(id)];
    if (!scene) continue;
    delete scene;
    scene = nullptr;
    if (id == kSceneStage) StagePlay = nullptr;
  }
  // An id out of range thus leaves no scene at all, and Frame runs none.
  if (nId < 0 || nId >= kSceneCount) return;
  cScene*& slot = m_apScene[SlotOf(nId)];
  if (slot) return;
  try {
    // If creation throws, the assignment does not happen and the slot stays null.
    slot = m_pfnFactory ? m_pfnFactory(nId) : CreateScene(nId);
  } catch (const std::bad_alloc&) {
    FatalOutOfMemory();
    return;
  } catch (const char* text) {
    FatalText(text);
    return;
  } catch (const std::string& text) {
    FatalText(text.c_str());
    return;
  } catch (const std::exception& e) {
    FatalText(e.what());
    return;
  }
  // The cast holds only for objects from CreateScene; one made by m_pfnFactory may be of another
  // type, so StagePlay stays null for it.
  if (nId == kSceneStage && !m_pfnFactory) StagePlay = static_cast<cSceneStage*>(slot);
}

void cSceneManager::DeleteAll() {
  for (cScene*& scene : m_apScene) {
    delete scene;
    scene = nullptr;
  }
  StagePlay = nullptr;
}

void cSceneManager::HandOver(int nOwnId) {
  m_nPrevious = nOwnId;
  m_nCurrent = m_nNext;
}

void cSceneManager::RequestMusic(int nNumber, int nLoop, int nSlot, int bForce) {
  // While music 5 loops, another looping request for 5 is dropped. Number 0, a request without
  // loop or one with bForce always goes through.
  if (!bForce && nNumber != 0 && nLoop != 0 && nNumber == m_nLastMusic && m_nLastMusicLoop != 0) {
    return;  // the same looping music goes on
  }
  // The message carries only the slot, so number and loop are stored before it is sent.
  m_nLastMusic = nNumber;
  m_nLastMusicLoop = static_cast<unsigned char>(nLoop);
  SendRequest(kMsgMusic, static_cast<WPARAM>(nSlot), 0);
}

int cSceneManager::Frame() {
  WaitFrame();
  GetElapsed(1);  // the frame's start mark
  if (!lpDTCon && !CheckLostSurfaces()) return 0;
  UpdateInputs();
  Switch(m_nCurrent);
  // A hand-over in this call takes effect in the next frame; the old scene's last picture is still
  // presented below.
  if (cScene* scene = Scene(m_nCurrent)) scene->Frame();
  const int fps = GetFps(true);
  // Read before Present, so the wait for the vertical blank is not counted as work.
  const int workMs = GetLapTime(1);
  if (SystemIni.ShowFps != 0) DrawFps(fps, workMs);
  Present();
  return 1;
}

void cSceneManager::DrawFps(int nFps, int nWorkMs) {
  // The figure in brackets is the average of the recorded work times, not the time of this frame
  // alone.
  m_WorkTimes.Put(static_cast<uint32_t>(nWorkMs));
  const int average = static_cast<int>(m_WorkTimes.dwAverage);
  if (SystemIni.ShowFps == 2) {
    Fonts[0].DrawFormat(&BackBuffer, 549, 469, "FPS%2d(%2d)", nFps, average);
  } else {
    Fonts[1].DrawWindowTextFormat(&BackBuffer, 495, 463, 0, 0, "FPS%2d(%2d)", nFps, average);
  }
}

void cSceneManager::Present() {
  if (lpDTCon) {
    if (!DDPresent(m_nFrameRate, 0, nullptr) && g_DD.nWindowMode != 0) {
      SendRequest(kMsgDeviceReset, 0, 0);
    }
    return;
  }
  if (!lpDDCon || !DDHasSurface(&PrimarySD) || !DDHasSurface(&BackBuffer)) return;
  IDirectDrawSurface7* primary = PrimarySD.lpDD->lpSurface;
  IDirectDrawSurface7* back = BackBuffer.lpDD->lpSurface;
  if (g_DD.nWindowMode != 0) {
    // Waiting here would hold the game to the monitor's refresh rate, so faster stage play goes
    // without it.
    if (!StagePlayFasterThan60() && g_DD.lpDirectDraw) {
      g_DD.lpDirectDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    }
    RECT rc = g_DD.rcClient;
    // With no source rectangle the whole back buffer is stretched to the client area.
    primary->Blt(&rc, back, nullptr, DDBLT_WAIT, nullptr);
  } else if (g_bFlipOrBlit || StagePlayFasterThan60()) {
    DDBltFast(&PrimarySD, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
  } else {
    primary->Flip(nullptr, DDFLIP_WAIT);
  }
}

bool cSceneManager::CheckLostSurfaces() {
  if (lpDTCon || !lpDDCon) return true;
  // The primary surface stands for all: the others are looked at only once it is lost.
  if (SurfaceLost(&PrimarySD) != DDERR_SURFACELOST) return true;
  // The primary and back buffers, with the fixed surfaces and the fonts of the layer.
  DDRestore();
  if (!RestoreAll(StageBmpSurfaces) || !RestoreAll(EffectSurfaces) ||
      !RestoreAll(SwordSurfaces) || !RestoreAll(PictureSurfaces) ||
      !RestoreAll(SceneSurfaces) || !RestoreAll(TextPictureSurfaces)) {
    return false;
  }
  for (int i = 0; i < kFontCount; ++i) {
    DDSURFACEDATA* sd = &FontSurfaces[i];
    if (!DDHasSurface(sd) || SurfaceLost(sd) != DDERR_SURFACELOST) continue;
    sd->lpDD->lpSurface->Restore();
    // A font sheet has no bitmap file to read again, so it is drawn anew from its font.
    DrawDigitSheet(sd, &Fonts[i]);
    sd->bRestored = 1;
  }
  return true;
}

// ---- Frame services -----------------------------------------------------------------------

void WaitFrame() {
  // Here Present passes the frame rate to DDPresent instead.
  if (lpDTCon) return;
  const int rate = SceneManager.m_nFrameRate;
  while (!IsFrameDue(rate)) SleepMs(1);
}

void RequestStagePlayClose() {
  if (StagePlay) StagePlay->m_bCloseRequest.store(1);
}

void UpdateInputs() {
  // Inputs are read before Switch, so in the first frame after a hand-over the stage id is current
  // while StagePlay is still null.
  const bool playing = SceneManager.m_nCurrent == kSceneStage && StagePlay &&
                       StagePlay->m_nPhase == cSceneStage::kPhasePlay;
  UpdateInputRecords(playing, SceneManager.m_nFrameRate, OptionData.m_bGamepad != 0);
}

bool ArrangePaletteBand(PALETTEENTRY* lpPalette, int nNumber) {
  constexpr int kFirst = 16, kCount = 192;
  PALETTEENTRY old[256];
  // The loops below read entries they may already have overwritten, so they need the old values.
  std::memcpy(old, lpPalette, sizeof(old));
  if (nNumber >= 0 && nNumber <= 11) {
    const int shift = 16 * nNumber;
    // Rotates the 192 entries from 16 on: number 2 shifts by 32, so entry 16 takes old entry 48
    // and entry 176 wraps round to old entry 16.
    for (int i = 0; i < kCount; ++i) lpPalette[kFirst + i] = old[kFirst + (i + shift) % kCount];
    return true;
  }
  const int source = kFirst + 16 * (nNumber - 12);
  // Fills the band with one row of 16 repeated 12 times: number 12 takes the row at 16 and number
  // 26 the last one, at 240. From 27 on the row would pass the table's end, so nothing is changed.
  if (nNumber >= 12 && source + 16 <= 256) {
    for (int i = 0; i < kCount; ++i) lpPalette[kFirst + i] = old[source + i % 16];
    return true;
  }
  return false;
}

int LoadPaletteFile(int nNumber) {
  // Only 8-bit DirectDraw needs the file; elsewhere there is nothing to do, which counts as
  // success.
  if (lpDTCon || !lpDDCon || g_DD.nBpp != 8) return 1;
  char file[64];
  std::snprintf(file, sizeof(file), "bmp\\hbt\\hbt%02d.dat", nNumber);
  // Into the layer's own table, which the 8-bit mixing effects read.
  if (!DDLoadBlendTable(BlendTable, file)) {
    ErrorBox("%s の読み込みに失敗！", file);
    return 0;
  }
  PALETTEENTRY palette[256];
  // Worked on as a copy, so a failed bitmap load leaves PaletteTable and ScreenPalette as they
  // were.
  std::memcpy(palette, PaletteTable, sizeof(palette));
  if (!DDLoadPaletteFromFile(palette, BitmapTable[0].szFileName)) {
    TraceText("DDLoadPaletteFromFile失敗");
    return 0;
  }
  // The result is not needed: a number without an arrangement keeps the colours in file order.
  ArrangePaletteBand(palette, nNumber);
  std::memcpy(PaletteTable, palette, sizeof(palette));
  std::memcpy(ScreenPalette, palette, sizeof(palette));
  if (g_DD.lpPalette) g_DD.lpPalette->SetEntries(0, 0, 255, PaletteTable);
  return 1;
}

void ShowLoadingPicture() {
  DDSURFACEDATA* picture = &SurfaceTable[45];
  if (!DDHasSurface(picture)) return;
  DDBltFast(&BackBuffer, 0, 0, 640, 480, picture, 0, 0, 0);
  // Presented at once, without waiting for the end of a frame, so the picture is up while the
  // caller goes on working.
  SceneManager.Present();
}

void SetSurfaceLostQuery(HRESULT (*query)(const DDSURFACEDATA*)) { g_pfnSurfaceLost = query; }

