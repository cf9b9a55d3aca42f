// Prints how many 60-character expressions with variables and functions evaluate per second.
#include <chrono>
#include <cstdio>
#include <string>

#include "script/expression.h"

namespace {
class cBenchHost : public cExprHost {
 public:
  int32_t values[8] = {3, 5, 7, 11, 13, 17, 19, 23};
  bool Read(const ExprSlot& s, int32_t* value, int32_t*, int32_t*) override {
    *value = values[static_cast<unsigned>(s.index) % 8];
    return true;
  }
  void Write(const ExprSlot& s, int32_t v) override { values[static_cast<unsigned>(s.index) % 8] = v; }
  int32_t Random(int32_t a, int32_t b) override { return (a + b) / 2; }
};
}  // namespace

int main() {
  const std::string text = "C12 = (my.v1 + tg.v2) * rand(1,6) - sys.score / 7 + C33 % 55";
  cBenchHost host;
  using clock = std::chrono::steady_clock;
  long runs = 0;
  auto start = clock::now();
  double seconds = 0;
  do {
    for (int i = 0; i < 1000; ++i) EvaluateExpression(text, host, kExprGame, false);
    runs += 1000;
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < 0.5);
  std::printf("expression: %zu characters, %.0f evaluations per second\n", text.size(),
              runs / seconds);
  return 0;
}
