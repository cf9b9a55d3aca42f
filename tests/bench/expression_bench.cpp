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

// Evaluations per second of `evaluate(k)` for k = first, first + 1, ... over a tenth of a
// second; `*first` moves on past the values used.
template <class F>
double Rate(F evaluate, long* first) {
  using clock = std::chrono::steady_clock;
  long runs = 0;
  const auto start = clock::now();
  double seconds = 0;
  do {
    for (int i = 0; i < 1000; ++i) evaluate(*first + runs + i);
    runs += 1000;
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < 0.1);
  *first += runs;
  return runs / seconds;
}

double Best(double a, double b) { return a > b ? a : b; }
}  // namespace

int main() {
  const std::string text = "C12 = (my.v1 + tg.v2) * rand(1,6) - sys.score / 7 + C33 % 55";
  // New texts of the same shape: the last constant differs.
  std::vector<std::string> fresh;
  for (int k = 0; k < 400000; ++k)
    fresh.push_back("C12 = (my.v1 + tg.v2) * rand(1,6) - sys.score / 7 + C33 % " +
                    std::to_string(10 + k));
  cBenchHost host;
  // The three are measured in turns and each keeps its best round, so that a busy machine
  // slows none of them more than the others.
  double textRate = 0, firstRate = 0, cachedRate = 0;
  long textNext = 0, firstNext = 0, cachedNext = 0;
  for (int round = 0; round < 5; ++round) {
    textRate = Best(textRate, Rate([&](long k) {
      expression_reference::Evaluate(fresh[k % fresh.size()], host, kExprGame, false);
    }, &textNext));
    // New texts only: the texts before firstNext were evaluated, and those left the cache.
    firstRate = Best(firstRate, Rate([&](long k) {
      EvaluateExpression(fresh[k % fresh.size()], host, kExprGame, false);
    }, &firstNext));
    cachedRate = Best(cachedRate, Rate([&](long) {
      EvaluateExpression(text, host, kExprGame, false);
    }, &cachedNext));
  }
  std::printf("expression: %zu characters\n", text.size());
  std::printf("text evaluator: %.0f evaluations per second\n", textRate);
  std::printf("first evaluation of a new text: %.0f evaluations per second (%.2f x)\n",
              firstRate, firstRate / textRate);
  std::printf("repeated text: %.0f evaluations per second\n", cachedRate);
  std::printf("cached %.1f x\n", cachedRate / textRate);
  return 0;
}
