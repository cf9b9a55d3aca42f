// Renaming a common or stage variable.
#include "editor/base/win32/var_rename.h"

#include <windows.h>

#include <string>

#include "editor/base/win32/input_dlg.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "model/gval_info.h"
#include "model/stage.h"
#include "model/stage_doc.h"

bool RenameVarByInput(cDlg* parent, cApp* app, int type, int n, cCtrl* anchor, int saveCommon) {
  if (n <= 0) {
    MessageBeep(MB_OK);
    return false;
  }
  const int count = type == 0 ? int(g_CommonVarInfo.size()) : int(EdStage.m_vVarInfo.size());
  if (n >= count) return false;
  cEdVarInfo& var = type == 0 ? g_CommonVarInfo[n] : EdStage.m_vVarInfo[n];
  std::string name = var.m_strName;
  if (InputString(parent, app, &name, 13, 1, "変数名の入力", anchor, 0) != IDOK) return false;
  var.m_strName = name;
  if (type == 0) {
    const char* path = ProjectPaths[kPathGValInfo];
    // The new name stays in memory and is written again at the next rename or shut-down.
    if (saveCommon && !SaveCommonVarInfo(g_CommonVarInfo, path))
      ErrorBoxFor(parent ? parent->m_hWnd : nullptr, "%s の保存に失敗しました！", path);
  } else {
    StageDoc.m_bStageChanged = 1;
  }
  return true;
}
