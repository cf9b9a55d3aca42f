// Waits in the editor's tests for a state that the editor's own messages produce.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "editor/base/win32/editor_globals.h"
#include "support/win32/test_deadline.h"

// Runs the thread's messages (through the application's pre-translation, which retires a
// closed sheet, as the editor's loop does) until `done` holds or the test's deadline passes.
template <class F>
::testing::AssertionResult PumpEditorUntil(const cTestDeadline& deadline, const std::string& what,
                                           F done) {
  return PumpUntil(deadline, what, done, [](MSG& msg) {
    if (!g_App.PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  });
}
