// Entry point of the game player.
#include <windows.h>

#include "game/app/game_main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  return GameMain(instance, commandLine, showCommand);
}
