// The combo box's misuse reports.
#include "editor/controls/win32/ctrl_combo.h"

#include "foundation/message_box.h"

void ReportComboPosToData() { DebugErrorBox("コンボボックスのPosToDataに失敗！"); }

void ReportComboAdjust() { DebugErrorBox("Adjust Err 変換テーブルポインタには未対応です"); }
