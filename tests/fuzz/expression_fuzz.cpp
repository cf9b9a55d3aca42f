// Fuzzes the expression evaluator in both modes: no crash, no undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/msgbox_layer.h"
#include "script/expression.h"

namespace {
class cFuzzHost : public cExprHost {
 public:
  int32_t store[4] = {};
  bool Read(const ExprSlot& s, int32_t* value, int32_t*, int32_t*) override {
    if (s.object == kExprTg4) return false;
    *value = store[static_cast<unsigned>(s.index) % 4];
    return true;
  }
  void Write(const ExprSlot& s, int32_t v) override { store[static_cast<unsigned>(s.index) % 4] = v; }
  int32_t Random(int32_t a, int32_t b) override { return a < b ? a : b; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (MessageBoxTestMode(), true);
  (void)once;
  std::string text(reinterpret_cast<const char*>(data), size);
  cFuzzHost host;
  EvaluateExpression(text, host, kExprGame, size % 2 == 0);
  EvaluateExpression(text, host, kExprCheck, false);
  TakeRecordedMessageBoxes();
  return 0;
}
