// Fuzzes the expression evaluator in both modes and operator orders: no crash, no undefined
// behaviour, and the parsed evaluation gives what the text evaluator gives, with the same
// reads, writes and random draws in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/msgbox_layer.h"
#include "script/expression.h"
#include "tests/support/expression_reference.h"

namespace {
class cFuzzHost : public cExprHost {
 public:
  int32_t store[4] = {};
  std::string log;
  bool Read(const ExprSlot& s, int32_t* value, int32_t*, int32_t* maximum) override {
    log += "r" + std::to_string(s.kind) + ":" + std::to_string(s.index) + ";";
    if (s.object == kExprTg4) return false;
    if (s.index == 8) *maximum = 50;
    *value = store[static_cast<unsigned>(s.index) % 4];
    return true;
  }
  void Write(const ExprSlot& s, int32_t v) override {
    log += "w" + std::to_string(v) + ";";
    store[static_cast<unsigned>(s.index) % 4] = v;
  }
  int32_t Random(int32_t a, int32_t b) override {
    log += "d;";
    return a < b ? a : b;
  }
};

void Compare(const std::string& text, ExprMode mode, bool oldOrder) {
  cFuzzHost parsedHost, referenceHost;
  ExprResult parsed = EvaluateExpression(text, parsedHost, mode, oldOrder);
  ExprResult reference = expression_reference::Evaluate(text, referenceHost, mode, oldOrder);
  if (parsed.ok != reference.ok || parsed.value != reference.value ||
      parsed.messages != reference.messages || parsedHost.log != referenceHost.log)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (MessageBoxTestMode(), true);
  (void)once;
  std::string text(reinterpret_cast<const char*>(data), size);
  Compare(text, kExprGame, size % 2 == 0);
  Compare(text, kExprCheck, size % 2 != 0);
  TakeRecordedMessageBoxes();
  return 0;
}
