// Prints how many 60-character expressions with variables and functions evaluate per second:
// by the text evaluator, at the first evaluation of a new text (parsed, then kept) and from
// the cache of parsed texts, with the cached rate's ratio to the text evaluator.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "script/expression.h"
#include "tests/support/expression_reference.h"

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

// Evaluations per second of `evaluate(k)` for k = 0, 1, ... over half a second.
template <class F>
double Rate(F evaluate) {
  using clock = std::chrono::steady_clock;
  long runs = 0;
  const auto start = clock::now();
  double seconds = 0;
  do {
    for (int i = 0; i < 1000; ++i) evaluate(runs + i);
    runs += 1000;
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < 0.5);
  return runs / seconds;
}
}  // namespace

int main() {
  const std::string text = "C12 = (my.v1 + tg.v2) * rand(1,6) - sys.score / 7 + C33 % 55";
  // New texts of the same shape: the last constant differs.
  std::vector<std::string> fresh;
  for (int k = 0; k < 400000; ++k)
    fresh.push_back("C12 = (my.v1 + tg.v2) * rand(1,6) - sys.score / 7 + C33 % " +
                    std::to_string(10 + k));
  cBenchHost host;
  const double textRate = Rate([&](long k) {
    expression_reference::Evaluate(fresh[k % fresh.size()], host, kExprGame, false);
  });
  const double firstRate = Rate([&](long k) {
    EvaluateExpression(fresh[k % fresh.size()], host, kExprGame, false);
  });
  const double cachedRate = Rate([&](long) { EvaluateExpression(text, host, kExprGame, false); });
  std::printf("expression: %zu characters\n", text.size());
  std::printf("text evaluator: %.0f evaluations per second\n", textRate);
  std::printf("first evaluation of a new text: %.0f evaluations per second (%.2f x)\n",
              firstRate, firstRate / textRate);
  std::printf("repeated text: %.0f evaluations per second\n", cachedRate);
  std::printf("cached %.1f x\n", cachedRate / textRate);
  return 0;
}
