// The code-execution command: the game's host of the expression language
// (script/expression.h). Its words read and assign the running character's statuses, the
// statuses of its targets and of the first player, the common and stage variables, the
// running flow's (or item's) variables and the system values, each within its range and
// followed by its after-assignment action. Game thread only.
#pragma once

#include <string>

#include "model/flow.h"

class cChara;

// Evaluates `text` for `chara` (the character whose flow or item runs the command): 1 on
// success, 0 after a failure (each failure's message, if any, shown in an error box of its
// own; assignments made stay, and a failing group or argument counts as 0 while the rest of
// the text runs). After a success a change of HP or SP with an unchanged maximum shows that
// gauge.
int RunCode(const std::string& text, cChara& chara);

// The worker of the command (flow type 37; item kind 22): evaluates the command's text.
int DoRunCode(cChara& chara, const cFlowCmd& cmd);

// Enters the code command's handler in the flow engine's table.
void RegisterCodeHandlers();

// The position words (x_rel ... y_scr) read and move a character through the position code
// of the engine, which installs these. frame: 0 relative to `runner`, 1 absolute, 2 screen;
// option: the point option of the vertical position. Each returns 0 when it cannot (the
// character or the runner is missing). Until they are installed the position words fail
// like an empty target slot.
struct cCodePositionAccess {
  int (*getX)(int* out, cChara* chara, int frame, cChara* runner) = nullptr;
  int (*getY)(int* out, cChara* chara, int frame, int option, cChara* runner) = nullptr;
  int (*warpX)(int value, cChara* chara, int frame) = nullptr;
  int (*warpY)(int value, cChara* chara, int frame, int option) = nullptr;
};
void SetCodePositionAccess(const cCodePositionAccess& access);
// The engine's own position code (game/engine/positions.h), which RegisterCodeHandlers
// installs.
cCodePositionAccess EnginePositionAccess();

// A sight range the code changes rebuilds the sight mask through the status operations' hook
// (`SetSightMaskRebuild`, game/engine/status_ops.h).
