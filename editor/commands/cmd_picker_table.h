// The command picker's buttons: which button stands for which command kind and dialog.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "model/command_kinds.h"

// One button of a picker. A descriptor with button id 0 or dialog id 0 carries no command.
struct cCmdButtonDesc {
  uint16_t m_wButtonId = 0;
  uint16_t m_wDialogId = 0;
  int32_t m_bEnabled = 0;  // 1 for a command button, 0 for a spare one
};

constexpr int kPickerDescCount = 46;    // descriptor 0 is empty
constexpr int kPickerButtonCount = 45;  // buttons 1267..1298 and 1300..1312
constexpr int kPickerDialogId = 205;

// The 46 descriptors of the character command picker: descriptor k (1..39) is command kind
// k, descriptors 40..45 are spare.
cVector<cCmdButtonDesc> MakeCharaPickerDescs();

// The 46 descriptors of the item command list: descriptor k (1..24) is item command kind k
// (kind 1, the flow change, opens dialog 217; kinds 2..24 the dialogs of the character kinds
// 17..39), descriptors 25..45 are spare.
constexpr int kItemPickerDialogId = 216;
constexpr int kItemFlowOpDialogId = 217;
cVector<cCmdButtonDesc> MakeItemPickerDescs();

// The command kind a WM_COMMAND item id chooses (the descriptor's index), or 0 when no
// enabled command descriptor has that button.
int FindPickerKind(const cVector<cCmdButtonDesc>& descs, int itemId);
