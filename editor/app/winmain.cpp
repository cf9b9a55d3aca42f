// Entry point of the editor.
#include <windows.h>

#include "editor/app/app_startup.h"

// Runs the start-up steps in order, exits with 0 at the first failure, and otherwise returns the
// editor loop's result.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (!PrepareEditorProcess()) return 0;
  HANDLE mutex = nullptr;
  if (!AcquireEditorInstance(&mutex)) return 0;
  if (!RegisterEditorClasses(instance)) return 0;
  if (!AppStartUp()) return 0;
  return RunEditorLoop(mutex);
}
