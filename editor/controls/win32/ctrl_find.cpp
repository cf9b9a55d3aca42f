// The failure of a control lookup.
#include "editor/controls/win32/ctrl_find.h"

#include "foundation/fatal.h"
#include "foundation/message_box.h"

void ReportMissingCtrl(unsigned id) {
  DebugErrorBox("コントロールID 【%u】 が見つかりません！", id);
  FatalStopDestroy();
}
