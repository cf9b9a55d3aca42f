// Entry point of the game player.
#include <windows.h>

#include <cstdio>

#include "foundation/version.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  FILE* log = std::fopen("Report_Game.txt", "wt");
  if (!log) return 1;
  std::fprintf(log, "App : ver %s\n", ML_VERSION_TEXT);
  std::fclose(log);
  return 0;
}
