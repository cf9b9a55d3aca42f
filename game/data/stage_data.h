// The stage to play: loading a stage file into PlayStage with the copies stage set-up
// starts from (LoadedStage, PlayerCharaData).
#pragma once

#include "model/chara.h"
#include "model/stage.h"

// Reads the stage file (with `numbered`, its newest numbered copy) into PlayStage on the
// loader thread thStageLoad while the calling thread pumps its messages. On success
// `loaded` becomes PlayStage without its placed records and its stage palette, `player`
// the placed player character, and the result is 1. A stage without a player character
// gives the error box, the fatal stop and 0; a damaged or unreadable file its load
// messages and 0, PlayStage then being as it was.
[[nodiscard]] int LoadStage(const char* path, int numbered, cEdStage& loaded, cEdChara& player);

// `to` := `from` without the three placed lists and the three stage palette lists.
void CopyStageWithoutEntries(cEdStage& from, cEdStage& to);
