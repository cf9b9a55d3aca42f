// The time base of both programs: stopwatch, frames-per-second counter and frame limiter.
#pragma once

#include <cstdint>

// Times come from NowMs (foundation/clock.h), milliseconds that wrap at 2^32; every
// comparison uses the signed difference, so the limiter keeps working across the wrap. One
// thread uses a time base; it takes no lock.
class cTimeBase {
 public:
  // Stores now as the stopwatch start and returns it.
  uint32_t StartStopwatch();
  uint32_t StopwatchStart() const { return m_stopwatchStart; }

  // With `count`, counts a frame; once more than 999 ms have passed since the counting
  // window began, the frames counted become the published rate and a new window begins
  // (that call is not counted). Returns the published rate.
  int GetFps(bool count);
  // Time of the last counting GetFps call.
  uint32_t LastCountTime() const { return m_lastCountTime; }

  // The frame limiter: true when the next frame may start, and then the one after is due
  // 1000 / fps ms (integer division) from now. Always true for fps 0.
  bool IsFrameDue(int fps);

 private:
  uint32_t m_stopwatchStart = 0;
  int m_frameCount = 0;
  bool m_windowStarted = false;
  uint32_t m_windowStart = 0;
  uint32_t m_lastCountTime = 0;
  int m_publishedRate = 0;
  bool m_nextFrameSet = false;
  uint32_t m_nextFrameTime = 0;
};

// The program's time base and its operations.
cTimeBase& ProgramTimeBase();
uint32_t StartStopwatch();
int GetFps(bool count);
bool IsFrameDue(int fps);
