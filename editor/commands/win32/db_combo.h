// The sound combo boxes of the command dialogs: the preview of the chosen sound effect.
#pragma once

#include <windows.h>

#include "editor/controls/win32/ctrl_find.h"

// Plays Sound database entry `value` through the editor's MCI device (channel 0, no notice):
// 1 when it plays; 0 without sound for 0 (the "なし" item) or a value at or beyond the
// database; 0 after the error box "読み込み失敗！" when the file cannot be played.
int PlayDbSoundValue(HWND wnd, int value);

// The sound preview of a dialog's sound combo box (bound to a 16- or 32-bit value): plays
// the entry the combo box shows now, as PlayDbSoundValue.
template <class V>
int PlayDbSound(HWND wnd, V& combos, int id) {
  auto* combo = FindCtrl(combos, unsigned(id));
  return combo ? PlayDbSoundValue(wnd, int(combo->GetCurValue())) : 0;
}
