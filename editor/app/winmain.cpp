// Entry point of the editor.
#include <windows.h>

#include <cstdio>

#include "foundation/version.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  FILE* log = std::fopen("Report_Editor.txt", "wt");
  if (!log) return 1;
  std::fprintf(log, "App : ver %s\n", ML_VERSION_TEXT);
  std::fclose(log);
  return 0;
}
