// Stopwatch, frames-per-second counter and frame limiter.
#include "foundation/timing.h"

#include <cstdlib>

#include "foundation/clock.h"

// Keeps a stopwatch start, a frame rate and a frame deadline, each with state of its own, so the
// three operations need no order among them. The free functions share one cTimeBase, created on
// first use.
uint32_t cTimeBase::StartStopwatch() {
  m_stopwatchStart = NowMs();
  return m_stopwatchStart;
}

int cTimeBase::GetFps(bool count) {
  uint32_t now = NowMs();
  if (!m_windowStarted) {
    m_windowStarted = true;
    m_windowStart = now;
  }
  if (count) {
    m_lastCountTime = now;
    if (MsSince(now, m_windowStart) > 999) {
      m_publishedRate = m_frameCount;
      m_windowStart = now;
      m_frameCount = 0;
      return m_publishedRate;
    }
    ++m_frameCount;
  }
  return m_publishedRate;
}

bool cTimeBase::IsFrameDue(int fps) {
  uint32_t now = NowMs();
  if (!m_nextFrameSet) {
    m_nextFrameSet = true;
    m_nextFrameTime = now;
  }
  if (fps == 0) return true;
  if (MsSince(now, m_nextFrameTime) < 0) return false;
  // Counted from now and not from the old deadline, so a late frame is not caught up; 60 fps gives
  // steps of 16 ms.
  m_nextFrameTime = now + static_cast<uint32_t>(1000 / fps);
  return true;
}

cTimeBase& ProgramTimeBase() {
  static cTimeBase timeBase;
  return timeBase;
}

uint32_t StartStopwatch() { return ProgramTimeBase().StartStopwatch(); }
int GetFps(bool count) { return ProgramTimeBase().GetFps(count); }
bool IsFrameDue(int fps) { return ProgramTimeBase().IsFrameDue(fps); }
