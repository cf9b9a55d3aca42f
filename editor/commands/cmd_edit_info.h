// The edit request a command picker hands to the command dialogs.
#pragma once

#include <cstdint>

class cFlowCmd;

// Filled by the caller and copied whole by the picker and every command dialog. The caller's
// command list owns the command; the dialogs edit it in place.
struct cCmdEditInfo {
  cFlowCmd* m_lpCmd = nullptr;
  int32_t m_bNew = 0;           // 1: the command was just inserted; its kind's defaults apply
};
