// The command picker's buttons and the dialog each command kind opens.
#include "editor/commands/cmd_picker_table.h"

#include "model/command_kinds.h"

namespace {
// Dialog resource of each flow command kind, by kind (entry 0 unused).
const uint16_t kKindDialogs[kFlowKindCount] = {
    0,   207, 208, 259, 260, 261, 214, 262, 273, 263, 243, 209, 224, 258,
    256, 257, 225, 245, 244, 239, 264, 265, 215, 266, 281, 268, 232, 230,
    227, 234, 213, 231, 233, 238, 240, 228, 229, 252, 279, 280};
}  // namespace

cVector<cCmdButtonDesc> MakeCharaPickerDescs() {
  cVector<cCmdButtonDesc> descs(kPickerDescCount);
  for (int k = 1; k < kPickerDescCount; ++k) {
    cCmdButtonDesc& d = descs.At(k);
    // 1299 is skipped: descriptors 1..32 take 1267..1298, the rest 1300 on.
    d.m_wButtonId = uint16_t(k <= 32 ? 1266 + k : 1267 + k);
    if (k < kFlowKindCount) {
      d.m_wDialogId = kKindDialogs[k];
      d.m_bEnabled = 1;
    }
  }
  return descs;
}

cVector<cCmdButtonDesc> MakeItemPickerDescs() {
  cVector<cCmdButtonDesc> descs(kPickerDescCount);
  for (int k = 1; k < kPickerDescCount; ++k) {
    cCmdButtonDesc& d = descs.At(k);
    d.m_wButtonId = uint16_t(k <= 32 ? 1266 + k : 1267 + k);
    if (k < kItemKindCount) {
      // Item kinds 2..24 are the character kinds 17..39.
      d.m_wDialogId = k == 1 ? uint16_t(kItemFlowOpDialogId) : kKindDialogs[k + 15];
      d.m_bEnabled = 1;
    }
  }
  return descs;
}

int FindPickerKind(const cVector<cCmdButtonDesc>& descs, int itemId) {
  for (int k = 0; k < int(descs.size()); ++k) {
    const cCmdButtonDesc& d = descs.At(k);
    if (d.m_wButtonId == 0 || d.m_wDialogId == 0 || !d.m_bEnabled) continue;
    if (d.m_wButtonId == itemId) return k;
  }
  return 0;
}
