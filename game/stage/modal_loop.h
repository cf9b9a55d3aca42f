// The modal sub-loop of stage play: while a message waits for the player, a game wait or a
// paused effect or picture runs, or the extra-life display shows, the game thread hands the
// frames to this loop (on thPause, see cSceneStage) and waits for its end. The steps of one
// loop are cModalLoop's, so that the thread body and the tests run the same rules.
#pragma once

#include "game/data/input.h"
#include "game/stage/stage_play.h"

// Runs the sub-loop over play.m_Modal and returns when it has ended. Installed by the
// stage-play scene (the thread) or by tests (inline); without one nothing runs.
using ModalLoopRunner = void (*)(cStagePlay& play);
void SetModalLoopRunner(ModalLoopRunner runner);
// The game thread's side: runs the installed runner (nothing while shutting down).
void RunModalLoop(cStagePlay& play);

class cModalLoop {
 public:
  // `framesPerSecond`: the pace of the stage, for the replay's automatic progress.
  cModalLoop(cStagePlay& play, cInput& input, int framesPerSecond);

  // Keeps player 1's input aside and clears the live one; places the choice cursor (the
  // next recorded choice in replay playback, else by the choices' targets).
  void Begin();
  // One frame after the inputs were updated: the input history and the choice cursor.
  void Steer();
  // Then the frame itself, unless a replay save took it: the wait's rule. kModalGoOn while
  // the loop goes on.
  int Advance();
  // After an end by key: the end sound, the held-button suppression and player 1's input
  // back. An end by time does nothing.
  void End(int how);

 private:
  bool ChoiceHolds(const cChoiceEntry& e) const;

  cStagePlay& m_Play;
  cInput& m_Input;
  cInput m_Saved;
  int m_nFps;
  int m_nDown = 0;  // the decide button as the frame's input read it, before its edges
};

// Game wait: the modal wait of `frames` frames, run with the empty text record the command
// leaves in the message list meanwhile.
void SetGameWait(cStagePlay& play, int frames);
