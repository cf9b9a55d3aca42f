// Fuzzes the expansion of message codes (texts come from stage and item files): no crash, no
// undefined behaviour, and every choice entry inside its limits.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "script/message_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  int32_t common[5] = {0, INT_MIN, INT_MAX, -7, 45};
  int32_t chara[9] = {0, 1, -1, INT_MIN, 0, 99999, 0, 0, 8};
  int32_t item[2] = {INT_MAX, INT_MIN};
  cTextSources sources;
  sources.common = {common, 5};
  sources.stage = {common, (flags & 8) ? 0 : 3};
  if (flags & 16) sources.chara = {chara, 9};
  if (flags & 32) sources.item = item;
  cChoiceList choices;
  ExpandText(text, flags & 1, flags & 2, (flags & 4) ? &choices : nullptr, flags & 64, sources);
  for (const cChoiceEntry& e : choices) {
    if (e.x < 0 || e.y < 0 || e.value < 0 || e.value > 999999) std::abort();
    if (e.kind < kChoiceTargetNone || e.kind > kChoiceTargetItem) std::abort();
    if (e.kind >= kChoiceTargetCommon && (e.index < 1 || e.index > 1000)) std::abort();
  }
  return 0;
}
