// The fatal stop, the out-of-memory stop and the per-thread random generator.
#include "foundation/fatal.h"

#include <cstdint>

#include "foundation/message_box.h"
#include "foundation/platform.h"

int g_bFatal = 0;
void* g_hMainWnd = nullptr;

void FatalStop() {
  g_bFatal = 1;
  plat::PostCloseWindow(g_hMainWnd);
}

void FatalStopDestroy() {
  g_bFatal = 1;
  void* window = g_hMainWnd;
  if (!window) return;
  // Only the owning thread may destroy a window; the stage loader thread asks instead.
  if (plat::IsWindowOfThisThread(window)) {
    plat::DestroyWindowNow(window);
  } else {
    plat::PostCloseWindow(window);
  }
}

namespace {
eFatalStop g_modelStop = kStopPostClose;
}  // namespace

void SetModelFatalStop(eFatalStop how) {
  // The model's stop names one of the two real ways, never itself.
  g_modelStop = how == kStopDestroy ? kStopDestroy : kStopPostClose;
}

void FatalStopBy(eFatalStop how) {
  if (how == kStopModel) how = g_modelStop;
  if (how == kStopDestroy) {
    FatalStopDestroy();
  } else {
    FatalStop();
  }
}

void FatalOutOfMemory() {
  ErrorBoxText("メモリが不足しています！");
  FatalStop();
}

namespace {
thread_local uint32_t t_randomState = 1;
}  // namespace

int RandomNext() {
  t_randomState = t_randomState * 214013u + 2531011u;
  return static_cast<int>((t_randomState >> 16) & 0x7FFF);
}

void RandomSeed(uint32_t seed) { t_randomState = seed; }

int RandomRange(int a, int b) {
  int lo = a < b ? a : b;
  int hi = a < b ? b : a;
  // In 64 bits: the span of the whole int range is 2^32, which would wrap to 0 in 32.
  int64_t span = static_cast<int64_t>(hi) - lo + 1;
  int64_t r = RandomNext();
  return static_cast<int>(lo + r % span);
}
