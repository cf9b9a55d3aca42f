// Message and error boxes of both programs, all shown through ShowMessageBox.
#pragma once

#include "foundation/msgbox_layer.h"

// Message-box texts are formatted in a buffer of this size; longer texts are cut to 1023
// bytes (never in the middle of a double-byte character).
constexpr int kMessageBoxTextSize = 1024;

// Shows a box owned by `owner` (a window handle or null) and returns the chosen button.
// While the full-screen route is installed the box goes through it instead, so that it can
// appear while the graphics layer owns the screen. Any thread.
int ShowMessage(void* owner, const char* text, const char* caption, unsigned type);
// As ShowMessage, owned by the calling thread's active window.
int ShowMessageActive(const char* text, const char* caption, unsigned type);

// The error box: caption "エラー", OK button, owned by the active window.
int ErrorBoxText(const char* text);
// Formats by printf rules (see kMessageBoxTextSize) and shows the error box.
int ErrorBox(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// As ErrorBox, owned by the given window.
int ErrorBoxFor(void* owner, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// The developer's error box: shown like ErrorBox only while developer boxes are switched
// on (they follow the trace-log switch, off in both programs); otherwise shows nothing and
// returns 0.
int DebugErrorBox(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void SetDebugErrorBoxes(bool on);

// Asks whether to quit: "終了しますか？" (or, with `english`, "Would you like to quit?") in a
// Yes/No box owned by `owner`. True for Yes.
bool ConfirmQuit(void* owner, bool english);

// The full-screen route: the graphics layer installs its own box function while it runs
// with the display in full-screen mode, and removes it (null) when it leaves that mode or
// shuts down. The route receives text, caption and type and returns the chosen button.
using FullScreenBoxRoute = int (*)(const char* text, const char* caption, unsigned type);
void SetFullScreenBoxRoute(FullScreenBoxRoute route);
