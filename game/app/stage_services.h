// The application's side of stage play: the services a play state asks of the program, and
// the story-play question the scenes ask.
#pragma once

#include "game/stage/stage_play.h"

// The program's services: music and sound effects through the main window, the time base
// as the seed, the error box "メモリ不足により、ステージの初期設定に失敗しました！" with the
// fatal stop, the scene manager's frame rate, game mode and play kind, the editor's test-play
// flags and the replay's playback.
cStageServices& GameStageServices();

// Story play: a game started new or continued on the title (the scene manager's game mode
// 0 or 1).
bool StoryGameMode();
