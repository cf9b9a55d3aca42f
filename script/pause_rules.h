// The pure rules of stage play's in-game menus and modal waits: the command list window's
// size, the pause menu's entries by play kind, the choice preselection and the frame rule of
// a modal wait (message, game wait, effect, picture, extra-life display).
#pragma once

#include <functional>

#include "foundation/containers.h"
#include "model/system_data.h"
#include "script/message_text.h"

// ---- Command list window ---------------------------------------------------------------------
int CountEnabledCmds(const cVector<cCmd>& cmds);
// The widest enabled text in characters (a double-byte character counts one).
int WidestEnabledCmd(const cVector<cCmd>& cmds);
// The window: (widest + 1) x 16 wide, 16 per enabled command high; 0 x 0 when the widest
// enabled text is empty (nothing is drawn).
void CmdListSize(const cVector<cCmd>& cmds, int& w, int& h);
// The left edge that centres the window on x (x itself when nothing is drawn).
int CenterCmdListX(int x, const cVector<cCmd>& cmds);

// ---- Pause menu -------------------------------------------------------------------------------
enum : int {
  kPauseQuit = 0, kPauseContinue = 1, kPauseRetry = 2, kPauseToMap = 3, kPauseNextReplay = 4,
  kPausePrevReplay = 5, kPauseReplaySelect = 6, kPauseEntryCount = 7,
};
constexpr int kPauseFirstTerm = 19;  // entry i takes System term 19 + i
// Play kinds of the scene manager.
enum : int { kPlayStory = 0, kPlayChallenge = 1, kPlayFree = 2, kPlayReplay = 3 };

struct cPauseContext {
  int playKind = kPlayStory;
  int storyRetry = 0;        // the System data allows retry from the pause menu in story play
  int storyToMap = 0;        // ... and back to the map
  int worldCleared = 0;      // the current world is marked cleared
  int challengeRetry = 0;    // retry allowed in challenge play
  int challengeCleared = 0;  // the current challenge world is cleared
  int replayListEmpty = 1;
};
// The seven entries: texts from the terms (missing or empty terms give empty texts), enabled
// by play kind.
void BuildPauseMenu(cVector<cCmd>& cmds, const cVector<std::string>& terms,
                    const cPauseContext& context);

// ---- Modal waits --------------------------------------------------------------------------
enum : int {
  kModalGameWait = 0, kModalMessage = 1, kModalEffect = 2, kModalPicture = 3,
  kModalExtraLife = 4,
};
// The state the game thread fills before a modal sub-loop and the sub-loop reads.
struct cModalWait {
  int kind = kModalGameWait;
  int delay = 0;      // frames during which decide is ignored
  int keyWait = 0;    // 1: decide ends it; 0: it ends after `frames`
  int frames = 0;     // frames left of a wait without key
  cChoiceList choices;
  int chosen = 0;     // the choice the cursor is on
  // Sub-loop working state.
  int autoFrames = 0;     // frames counted towards the replay's automatic progress
  int heldAtOpen = 0;     // decide was down when it opened and has not been released yet
};
// Fills the wait of a message, effect or picture command: the input delay is 20 frames for
// a key-wait message that does not continue a previous one, else 0.
void SetModalWait(cModalWait& wait, int kind, int keyWait, int frames, int continued,
                  const cChoiceList& choices);

// Frames after which a replay's key-wait message ends by itself for the option
// "Replay_AutomaticMessageProgress" (0: a tenth of a second, n: n / 2 whole seconds, 21:
// never, -1).
int ReplayAutoProgressFrames(int setting, int framesPerSecond);

enum : int { kModalGoOn = 0, kModalEndKey = 1, kModalEndTime = 2 };
// One frame of the wait: the delay counts down first; a key wait ends on a decide press
// that was not held since the wait opened (or, when `autoLimit` >= 0, after that many
// frames); a wait without key ends when its frame count goes below 0.
int StepModalWait(cModalWait& wait, int decideEdge, int decideDown, int autoLimit);

// The cursor row a choice list starts on: the last entry of the default kind before the
// first entry of kinds 2 to 5 whose condition holds (that one wins); 0 without either.
int PreselectChoice(const cChoiceList& choices,
                    const std::function<bool(const cChoiceEntry&)>& holds);
// A chosen row limited to 0 .. count - 1 (0 for an empty list).
int ClampChoice(int row, int count);
