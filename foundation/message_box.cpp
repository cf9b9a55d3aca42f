// Message and error boxes: formatting, the owner window and the full-screen route.
#include "foundation/message_box.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "foundation/platform.h"

namespace {

// Formats and shows message, error and quit boxes. The variadic functions format into a buffer on
// their own stack, and every box goes through ShowMessage, which picks the full-screen route when
// one is set and ShowMessageBox otherwise. The route and the debug switch are atomic, so one
// thread may change them while another shows a box.
std::atomic<FullScreenBoxRoute> g_fullScreenRoute{nullptr};
std::atomic<bool> g_debugBoxes{false};

const char kErrorCaption[] = "エラー";

bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Formats into `buf`; a text that does not fit is cut at the last whole character.
void FormatBoxText(char (&buf)[kMessageBoxTextSize], const char* format, va_list args) {
  int n = std::vsnprintf(buf, sizeof buf, format ? format : "", args);
  if (n < 0) {
    buf[0] = '\0';
    return;
  }
  // vsnprintf returns the length the whole text needs, not what it stored, so a smaller value
  // means nothing was cut.
  if (n < kMessageBoxTextSize) return;
  // vsnprintf kept 1023 bytes; drop a lead byte whose trail byte was cut off.
  int end = kMessageBoxTextSize - 1;
  // The walk starts at the front because a trail byte can have a lead byte's value; the last byte
  // alone does not tell which it is.
  int i = 0;
  while (i < end) {
    int len = IsCp932Lead(static_cast<unsigned char>(buf[i])) ? 2 : 1;
    // A lead byte at index 1022 would need 1024 bytes, so the walk stops and the terminator
    // replaces it.
    if (i + len > end) break;
    i += len;
  }
  buf[i] = '\0';
}

}  // namespace

int ShowMessage(void* owner, const char* text, const char* caption, unsigned type) {
  // Loaded once, so that the test and the call use the same pointer even if the route is cleared
  // in between. The route does not receive the owner.
  FullScreenBoxRoute route = g_fullScreenRoute.load();
  if (route) return route(text ? text : "", caption ? caption : "", type);
  return ShowMessageBox(owner, text, caption, type);
}

int ShowMessageActive(const char* text, const char* caption, unsigned type) {
  return ShowMessage(plat::ActiveWindow(), text, caption, type);
}

int ErrorBoxText(const char* text) { return ShowMessageActive(text, kErrorCaption, kMbOk); }

int ErrorBox(const char* format, ...) {
  char buf[kMessageBoxTextSize];
  va_list args;
  va_start(args, format);
  FormatBoxText(buf, format, args);
  va_end(args);
  return ErrorBoxText(buf);
}

int ErrorBoxFor(void* owner, const char* format, ...) {
  char buf[kMessageBoxTextSize];
  va_list args;
  va_start(args, format);
  FormatBoxText(buf, format, args);
  va_end(args);
  return ShowMessage(owner, buf, kErrorCaption, kMbOk);
}

int DebugErrorBox(const char* format, ...) {
  // Tested before formatting; 0 here means that no box was shown.
  if (!g_debugBoxes.load()) return 0;
  char buf[kMessageBoxTextSize];
  va_list args;
  va_start(args, format);
  FormatBoxText(buf, format, args);
  va_end(args);
  return ErrorBoxText(buf);
}

void SetDebugErrorBoxes(bool on) { g_debugBoxes.store(on); }

void SetFullScreenBoxRoute(FullScreenBoxRoute route) { g_fullScreenRoute.store(route); }

bool ConfirmQuit(void* owner, bool english) {
  int answer = english ? ShowMessage(owner, "Would you like to quit?\n", "End confirmation", kMbYesNo)
                       : ShowMessage(owner, "終了しますか？\n", "終了確認", kMbYesNo);
  // Any answer other than Yes counts as a refusal.
  return answer == kIdYes;
}
