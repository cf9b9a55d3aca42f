// The pause and continue menus of stage play and the modal sub-loop on thPause.
#include "game/app/pause_menu.h"

#include <windows.h>

#include <iterator>

#include "foundation/clock.h"
#include "foundation/fatal.h"
#include "foundation/report_log.h"
#include "game/app/game_main.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/app/sub_loop.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/system_ini_game.h"
#include "game/data/worker_pause.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_text.h"
#include "game/stage/modal_loop.h"
#include "game/stage/play_objects.h"
#include "script/pause_rules.h"

namespace {

// Runs the pause and continue menus of stage play as scene phases and, on a thread of its own, the
// loop that keeps drawing while a modal wait holds the play. The space key saves the current phase
// and step; the pause phase then either restores them or sets a new phase and, where needed, the
// next scene. A modal wait reaches the thread through the installed runner, which starts it and
// joins it. The scene's close request flag ends the loop and is read again after the join.
constexpr int kMenuY = 272;
constexpr int kCellText = 16;
constexpr int kTextFont = 1;
constexpr int kAccessoryPicture = 50;
constexpr uint32_t kCloseGraceMs = 2000;
constexpr int kContinueFirstTerm = 26;
constexpr int kSoundCursor = 0, kSoundDecide = 1, kSoundCancel = 2, kSoundMenuCall = 4;
constexpr int kSoundExtraLife = 15;
constexpr int kExtraLifeFrames = 30;
constexpr int kMaxLives = 99;
constexpr int kPlaceAbovePlayer = 4;

void PostClose() {
  if (g_hMainWnd) PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

bool GraphicsActive() { return lpDTCon || lpDDCon; }

void DrawMenuCursor() {
  if (!GraphicsActive()) return;
  const MenuCursorLevel& c = *MenuCursor.m_lpTop;
  DDBltFast(&BackBuffer, c.nX, c.nY, 16, 16, &SurfaceTable[kAccessoryPicture], 64, 0, 1);
}

// The cursor's sound for vertical moves.
void CursorSound(cStagePlay& play, int edge) {
  if (edge & (kEdgeUp | kEdgeDown)) play.m_Services.PlaySystemSound(kSoundCursor);
}

unsigned __stdcall PauseThreadBody(void*) {
  cWorkerScope scope(WorkerPause(), kWorkerPause);
  // The scene is looked up again on the new thread; without one the thread ends at once with 0.
  return StagePlay ? static_cast<unsigned>(PauseLoop(*StagePlay)) : 0;
}

// The runner is handed the play, but the loop needs the scene, so that comes from the program-wide
// StagePlay.
void ThreadRunner(cStagePlay&) {
  if (StagePlay) RunPauseThread(*StagePlay);
}

}  // namespace

void DrawCmdList(DDSURFACEDATA* dst, int x, int y, const cVector<cCmd>& cmds) {
  int w = 0, h = 0;
  CmdListSize(cmds, w, h);
  if (w == 0 || !GraphicsActive()) return;
  Font& font = Fonts[kTextFont];
  font.DrawWindow(dst, x, y, w, h);
  const int n = CountEnabledCmds(cmds);
  for (int j = 0; j < n; ++j) {
    // j counts enabled commands only and GetCmdNum turns it into a list index: with the middle one
    // of three disabled, rows 0 and 1 show commands 0 and 2, without a gap.
    const cCmd& c = GameAt(cmds, cCmd::GetCmdNum(j, cmds));
    font.Draw(dst, x + kCellText, y + j * kCellText, c.m_strText.c_str());
  }
}

int PauseLoop(cSceneStage& scene) {
  if (scene.m_bCloseRequest.load()) return 0;
  cStagePlay& play = scene.Play();
  cModalLoop loop(play, GameAt(Inputs, 0), SceneManager.m_nFrameRate);
  loop.Begin();
  bool closing = false, quitPosted = false;
  uint32_t closeSince = 0;
  for (;;) {
    const SubLoopTurn turn = PumpSubLoop();
    if (turn == SubLoopTurn::kQuit) return 1;
    if (turn == SubLoopTurn::kAgain) continue;
    // A close request stops input and drawing but not the pump. The first pass notes the time;
    // once the grace has run out, WM_QUIT is posted to this very thread, a single time, and the
    // pump's kQuit ends the loop. With the request seen at 5000 ms, that is the first pass at or
    // after 7000 ms.
    if (scene.m_bCloseRequest.load()) {
      if (!closing) {
        closing = true;
        closeSince = NowMs();
      } else if (!quitPosted && NowMs() - closeSince >= kCloseGraceMs) {
        PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
        quitPosted = true;
      }
      // WaitFrame is not reached on this path, so the sleep keeps the loop from spinning.
      Sleep(1);
      continue;
    }
    WaitFrame();
    if (!lpDTCon && !SceneManager.CheckLostSurfaces()) {
      g_bFatal = 1;
      PostClose();
      return 1;
    }
    // The input is read before Steer and Advance so that both work on this frame's state. Replay
    // keys are checked between them: a served key skips Advance, so the wait does not move on in
    // that pass.
    UpdateInputs();
    loop.Steer();
    if (CheckReplaySaveKeys(play)) continue;  // F1/F2 served: the frame itself skipped
    const int how = loop.Advance();
    if (how != kModalGoOn) {
      loop.End(how);
      return 1;
    }
    scene.DrawPlayScreen(1, 1, 0, 1);
    SceneManager.Present();
  }
}

void RunPauseThread(cSceneStage& scene) {
  if (!StartThreadWithQueue(thPause, PauseThreadBody)) {
    LogReport("thPause を開始できません！");
    return;
  }
  {
    // The game thread only waits for the loop meanwhile: a pause of the workers (a dialog of
    // the main thread) counts it as settled and waits for the loop's thread alone, which
    // parks at its next pass; this thread parks after the loop, if the pause still holds.
    cMainThreadWait wait;
    thPause.Join();
  }
  // Read after the join, when the loop has ended. The shut-down flag is set before the message is
  // posted, so it is in place when the window handles the close.
  if (scene.m_bCloseRequest.load()) {
    scene.Play().m_bShutDown = 1;
    PostClose();
  }
}

void InstallPauseThreadRunner() { SetModalLoopRunner(ThreadRunner); }

// ---- cSceneStage's menus ---------------------------------------------------------------------

bool cSceneStage::CheckPauseKey() {
  const bool held = VirtualKeyHeld(VK_SPACE);
  const bool press = held && !m_bSpaceHeld;
  // Updated on each call, even when pausing is not allowed, so a held key counts as one press and
  // must be let go before the next.
  m_bSpaceHeld = held ? 1 : 0;
  // A replay can be paused whatever the space-pause setting says.
  if (!press || !(SceneManager.m_nPlayKind == kPlayReplay || SystemData.m_bSpacePause))
    return false;
  m_pPlay->m_Services.PlaySystemSound(kSoundMenuCall);
  // PhasePause resumes from these two. OpenPauseMenu overwrites the live values, so it must run
  // after this.
  m_nSavedPhase = m_nPhase;
  m_nSavedStep = m_nStep;
  return true;
}

void cSceneStage::OpenPauseMenu() {
  // Step 0 makes PhasePause place the cursor on its first frame.
  m_nStep = 0;
  m_nPhase = kPhasePause;
}

void cSceneStage::PhasePause() {
  cStagePlay& play = *m_pPlay;
  if (CheckReplaySaveKeys(play)) return;
  cPauseContext context;
  context.playKind = SceneManager.m_nPlayKind;
  context.storyRetry = SystemData.m_bStoryPauseRetry;
  context.storyToMap = SystemData.m_bStoryPauseToMap;
  const int world = Progress.m_nWorld;
  const auto& flags = Progress.m_vnWorldFlags;
  context.worldCleared = world >= 0 && world < static_cast<int>(flags.size()) && flags[world];
  context.challengeRetry = SystemData.m_bChallengePauseRetry;
  // In challenge play the world number is the challenge stage, whose clear marks its state.
  const auto& states = Progress.m_vStates;
  // Stage numbers start at 1 here: world 1 reads m_vStates[0]. World 0 or a number past the list
  // counts as not cleared.
  context.challengeCleared = world >= 1 && world - 1 < static_cast<int>(states.size()) &&
                             states[world - 1].m_nState != 0;
  context.replayListEmpty = ReplayList.empty() ? 1 : 0;
  BuildPauseMenu(m_vPauseCmds, SystemData.m_vstrTerm, context);
  // Only the first frame places the cursor, on the second shown row; later frames keep the row the
  // player moved to.
  if (m_nStep == 0) {
    MenuCursor.Reset();
    MenuCursor.m_lpTop->nRow = 1;
    m_nStep = 1;
  }
  cInput& in = GameAt(Inputs, 0);
  in.FilterEdges(0);
  in.ApplyRepeat();
  const int x = CenterCmdListX(320, m_vPauseCmds);
  // The cursor gets the same x and kMenuY as the list drawn below, and the enabled count as its
  // number of rows, so that it stays beside the texts.
  MenuCursor.MoveGrid(in.m_wDirection, x, kMenuY, 0, kCellText, 0,
                      CountEnabledCmds(m_vPauseCmds));
  CursorSound(play, in.m_wDirection);
  // Shared by the continue command and the cancel button: play goes on in the phase and step saved
  // by CheckPauseKey.
  auto resume = [&] {
    play.m_bHeldSuppress = 1;
    m_nPhase = m_nSavedPhase;
    m_nStep = m_nSavedStep;
  };
  // Each case below returns, so decide wins when both buttons come in the same frame.
  if (in.m_wButtons & 1) {
    play.m_Services.PlaySystemSound(kSoundDecide);
    // The row counts shown commands, so it is turned into a command number first.
    switch (cCmd::GetCmdNum(MenuCursor.m_lpTop->nRow, m_vPauseCmds)) {
      case kPauseQuit:
        AutoSaveReplay(play);
        m_nPhase = kPhaseFadeOut;
        m_nStep = 0;
        // One-stage play closes the program instead of fading to the title; the fade-out phase is
        // set in both cases.
        if (OneStagePlay()) {
          PostClose();
        } else {
          m_nNext = kSceneTitle;
          MenuCursor.m_lpTop->nRow = SceneManager.m_nGameMode;
        }
        return;
      case kPauseRetry:
        // Saved before RestoreBackup and SetupStage change the state of the attempt that is being
        // given up.
        AutoSaveReplay(play);
        play.m_bHeldSuppress = 1;
        Progress.RestoreBackup(1, context.playKind, OneStagePlay(), SystemData);
        // After the out-of-memory stop the program is closing: the attempt is not started.
        if (!SetupStage(1, 0)) return;
        m_nPhase = kPhaseReady;
        m_nStep = 0;
        return;
      case kPauseToMap:
        AutoSaveReplay(play);
        play.m_bHeldSuppress = 1;
        Progress.RestoreBackup(0, context.playKind, OneStagePlay(), SystemData);
        // Set after the restore, so that nothing the restore writes can undo it.
        Progress.m_bBackToMap = 1;
        m_nNext = kSceneWorldMap;
        m_nStep = 0;
        m_nPhase = kPhaseFadeOut;
        return;
      case kPauseNextReplay:
      case kPausePrevReplay:
        play.m_bHeldSuppress = 1;
        // Both replay commands share this case; the number is read again for the direction, 1 for
        // next and -1 for previous.
        StepReplay(1, cCmd::GetCmdNum(MenuCursor.m_lpTop->nRow, m_vPauseCmds) ==
                              kPauseNextReplay
                          ? 1
                          : -1);
        // After the out-of-memory stop the program is closing: the replay is not started.
        if (!SetupStage(1, 1)) return;
        m_nPhase = kPhaseReady;
        m_nStep = 0;
        return;
      case kPauseReplaySelect:
        play.m_bHeldSuppress = 1;
        m_nNext = kSceneReplaySelect;
        m_nStep = 0;
        m_nPhase = kPhaseFadeOut;
        return;
      default:  // continue
        resume();
        return;
    }
  }
  if (in.m_wButtons & 2) {
    play.m_Services.PlaySystemSound(kSoundCancel);
    resume();
    return;
  }
  // Reached only while no choice has been made. The play screen goes first because the menu lies
  // over it.
  DrawPlayScreen(0, 1, 0, 1);
  DrawCmdList(&BackBuffer, x, kMenuY, m_vPauseCmds);
  DrawMenuCursor();
}

void cSceneStage::PhaseContinue() {
  cStagePlay& play = *m_pPlay;
  if (CheckReplaySaveKeys(play)) return;
  cVector<cCmd> cmds;
  for (int i = 0; i < 2; ++i) {
    const int term = kContinueFirstTerm + i;
    // The two texts are terms 26 and 27; a shorter term list gives an empty text instead of a read
    // past its end.
    cmds.push_back(cCmd(1, term < static_cast<int>(SystemData.m_vstrTerm.size())
                               ? SystemData.m_vstrTerm[term].c_str()
                               : ""));
  }
  if (m_nStep == 0) {
    MenuCursor.Reset();
    m_nStep = 1;
  }
  cInput& in = GameAt(Inputs, 0);
  in.FilterEdges(0);
  in.ApplyRepeat();
  const int x = CenterCmdListX(320, cmds);
  MenuCursor.MoveGrid(in.m_wDirection, x, kMenuY, 0, kCellText, 0, 2);
  CursorSound(play, in.m_wDirection);
  if (in.m_wButtons & 1) {
    play.m_Services.PlaySystemSound(kSoundDecide);
    if (MenuCursor.m_lpTop->nRow == 0) {
      // After the out-of-memory stop the program is closing: the attempt is not started.
      if (!SetupStage(1, 1)) return;
      m_nPhase = kPhaseReady;
    } else {
      Progress.m_bBackToMap = 1;
      m_nNext = kSceneWorldMap;
      m_nPhase = kPhaseFadeOut;
    }
    m_nStep = 0;
    return;
  }
  DrawPlayScreen(0, 1, 0, 1);
  DrawCmdList(&BackBuffer, x, kMenuY, cmds);
  DrawMenuCursor();
}

void cSceneStage::GrantScoreLives(int oldTotal) {
  const int step = SystemData.m_nScorePer1Up;
  // The test for a step of 0 or less also guards the divisions below.
  if (Progress.m_nLives == kInfiniteLives || !SystemData.m_b1UpOnStageClear || step <= 0) return;
  cStagePlay& play = *m_pPlay;
  // Counts the multiples of step passed since oldTotal: with step 1000, 1900 to 4100 gives 4 - 1 =
  // 3 lives. A total that did not grow gives no pass of the loop.
  const int count = Progress.m_nTotalScore / step - oldTotal / step;
  for (int i = 0; i < count; ++i) {
    // At 99 the number stays, but the sound and the mark still come.
    if (Progress.m_nLives < kMaxLives) ++Progress.m_nLives;
    play.m_Services.PlaySystemSound(kSoundExtraLife);
    cTextSpec mark;
    mark.kind = kTextKindMark;
    mark.placeMode = kPlaceAbovePlayer;
    mark.lifeMode = kLifeTimed;
    mark.life = kExtraLifeFrames;
    mark.lifeWhenFrozen = 1;
    mark.charaId = Players.empty() ? 0 : Players[0].m_nId;
    play.m_lstMessage.emplace_back();
    const auto record = std::prev(play.m_lstMessage.end());
    record->Setup(mark, nullptr, 0);
    record->m_bPaused = 1;
    // The wait is as long as the mark's life, and RunModalLoop returns only after it, so several
    // lives are shown one after another.
    SetModalWait(play.m_Modal, kModalExtraLife, 0, kExtraLifeFrames, 0, cChoiceList());
    RunModalLoop(play);
    // The record is searched for and erased only when found, as its timed life may have ended
    // during the loop.
    for (auto it = play.m_lstMessage.begin(); it != play.m_lstMessage.end(); ++it) {
      if (it == record) {
        play.m_lstMessage.erase(it);
        break;
      }
    }
    // A close during the wait ends the series; the lives still due are not granted.
    if (m_bCloseRequest.load()) {
      PostClose();
      return;
    }
  }
}
