// The benchmarks' timing of a call: the best of five batches, so that other work on the
// machine disturbs the figure less.
#pragma once

#include <chrono>
#include <functional>

// Milliseconds per call of `fn`: the best of five batches of at least `batchSeconds` each.
inline double BestMsPerCall(const std::function<void()>& fn, double batchSeconds) {
  using clock = std::chrono::steady_clock;
  double best = 0;
  for (int batch = 0; batch < 5; ++batch) {
    int calls = 0;
    const auto start = clock::now();
    double seconds = 0;
    do {
      fn();
      ++calls;
      seconds = std::chrono::duration<double>(clock::now() - start).count();
    } while (seconds < batchSeconds);
    const double ms = 1000.0 * seconds / calls;
    if (batch == 0 || ms < best) best = ms;
  }
  return best;
}
