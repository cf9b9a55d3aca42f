// The action command handlers: the handler of each command type in the flow engine's
// table, the mechanisms the handlers share (checked parameters, results into the flow
// variables, repetition per time unit, sounds) and the workers of the small commands, which
// an item's command list calls as well. Game thread only.
#pragma once

#include <cstdint>

#include "model/flow.h"

class cChara;
class cRunCmd;

// Fills the command handler table with every handler this program has. The flow engine
// calls it once before any flow runs; tests that replace entries call it to put them back.
void RegisterActionHandlers();

// Parameter `i` of a command, checked: an index outside the vector makes the report line
// "err V[i] ( size , 4 )" and the fatal stop, and reads element 0 (0 for no parameters).
int32_t CmdParamAt(const cFlowCmd& cmd, int i);

// A command's result into the running flow's variable A through the result slot (nothing
// without one); with the switch for the flow-variable results of old versions, B := 0 too.
void StoreCmdResult(int32_t value);
// Two results: A and B.
void StoreCmdResults(int32_t a, int32_t b);

// Repetition per time unit: true on the step a repeating command acts (the first step of
// each tenth of a second of play, 6 x L steps); counts the step.
bool ActsThisTimeUnit(cChara& chara, cRunCmd& state);

// Sound effect `number` of the sound database for a command of `chara`: nothing for 0 or,
// with `onScreenOnly`, while the character is off the screen.
void PlayCmdSound(const cChara& chara, int number, bool onScreenOnly);

// The screen colour change is the stage-play scene's: it installs where the command goes.
// Without one the command does nothing.
using ScreenColorSink = void (*)(const cFlowCmd& cmd);
void SetScreenColorSink(ScreenColorSink sink);

// Workers (character, command); each returns 0.
int DoChangeGraphic(cChara& chara, const cFlowCmd& cmd);
// The animation set (not forced); an animation started (a flow animation of the current run
// flow, newest first) or, with param 1, every one of that number ended; the character's
// display effect and the play state's screen effect started (number, execution type, loop).
int DoChangeAnimeSet(cChara& chara, const cFlowCmd& cmd);
int DoRunAnime(cChara& chara, const cFlowCmd& cmd);
int DoRunCharaEffect(cChara& chara, const cFlowCmd& cmd);
int DoRunScrEffect(cChara& chara, const cFlowCmd& cmd);
int DoScreenColor(cChara& chara, const cFlowCmd& cmd);
int DoChangeBackground(cChara& chara, const cFlowCmd& cmd);
int DoPlaySe(cChara& chara, const cFlowCmd& cmd);
int DoPlayBgm(cChara& chara, const cFlowCmd& cmd);
int DoArrange(cChara& chara, const cFlowCmd& cmd);
