// Closing the stage editor window's project windows.
#include "editor/database/project_windows.h"

#include "editor/database/database_sheet.h"
#include "editor/stage/stage_wnd.h"
#include "editor/system/prj_option_sheet.h"
#include "editor/system/sys_data_sheet.h"
#include "editor/worldmap/world_map_wnd.h"

// Deletes the four project windows the stage window may hold; a null stage or an unopened window
// is skipped. Both links, window to stage and stage to window, are cleared before each delete, so
// a destructor cannot reach the stage and no dangling pointer stays behind.
void CloseProjectWindows(cStageWnd* stage) {
  if (!stage) return;
  if (auto* db = static_cast<cDatabaseSheet*>(stage->m_pDatabaseSheet)) {
    db->m_pStage = nullptr;
    stage->m_pDatabaseSheet = nullptr;
    delete db;
  }
  if (auto* sys = static_cast<cSysDataSheet*>(stage->m_pSysDataSheet)) {
    sys->m_pStage = nullptr;
    stage->m_pSysDataSheet = nullptr;
    delete sys;
  }
  if (auto* options = static_cast<cPrjOptionSheet*>(stage->m_pPrjOptionSheet)) {
    options->m_pStage = nullptr;
    stage->m_pPrjOptionSheet = nullptr;
    delete options;
  }
  if (cWorldMapWnd* map = stage->m_pWorldMapWnd) {
    map->m_pStage = nullptr;
    stage->m_pWorldMapWnd = nullptr;
    delete map;
  }
}
