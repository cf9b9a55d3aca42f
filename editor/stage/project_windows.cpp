// The project windows of the stage editor window: the database window, the system settings
// sheet, the project option sheet and the world map editor, opened from its menu, closed
// together, and what the stage editor does when one of them closes.
#include "editor/stage/project_windows.h"

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/frame_host.h"
#include "editor/database/database_sheet.h"
#include "editor/stage/stage_wnd.h"
#include "editor/system/prj_option_sheet.h"
#include "editor/system/sys_data_sheet.h"
#include "editor/worldmap/world_map_wnd.h"
#include "foundation/fatal.h"
#include "foundation/win32/app.h"
#include "model/block.h"
#include "model/chara.h"
#include "model/item.h"
#include "model/palette.h"
#include "model/stage.h"

namespace {

// The common palette after the databases or the settings changed: every entry's inherited
// parts applied, at least two entries in each list, every entry validated.
void NormalizeCommonPaletteEntries() {
  for (cEdBlock& b : CommonPalette.m_vBlock) b.ApplyInheritance();
  for (cEdChara& c : CommonPalette.m_vChara) c.ApplyInheritance();
  for (cEdItem& i : CommonPalette.m_vItem) i.ApplyInheritance();
  CommonPalette.Normalize();
}

}  // namespace

void OpenDatabaseWindow(cStageWnd* stage) {
  if (!stage) return;
  g_App.ShowAllWindows(false);
  g_App.EnableAllWindows(false);
  delete stage->m_pDatabaseSheet;
  stage->m_pDatabaseSheet = nullptr;
  auto* sheet =
      new (std::nothrow) cDatabaseSheet(1, stage, stage, &stage->m_pDatabaseSheet, &g_App);
  if (!sheet) {
    FatalOutOfMemory();
    return;
  }
  stage->m_pDatabaseSheet = sheet;
  sheet->Create();
}

void OpenSysDataSheet(cStageWnd* stage) {
  if (!stage) return;
  g_App.ShowAllWindows(false);
  g_App.EnableAllWindows(false);
  if (auto* old = static_cast<cSysDataSheet*>(stage->m_pSysDataSheet)) {
    stage->m_pSysDataSheet = nullptr;
    delete old;
  }
  auto* sheet = new (std::nothrow) cSysDataSheet(1, stage, stage, &stage->m_pSysDataSheet, &g_App);
  if (!sheet) {
    FatalOutOfMemory();
    return;
  }
  stage->m_pSysDataSheet = sheet;
  sheet->Create();
}

void OpenPrjOptionSheet(cStageWnd* stage) {
  if (!stage) return;
  g_App.ShowAllWindows(false);
  g_App.EnableAllWindows(false);
  if (auto* old = static_cast<cPrjOptionSheet*>(stage->m_pPrjOptionSheet)) {
    stage->m_pPrjOptionSheet = nullptr;
    delete old;
  }
  auto* sheet =
      new (std::nothrow) cPrjOptionSheet(1, stage, stage, &stage->m_pPrjOptionSheet, &g_App);
  if (!sheet) {
    FatalOutOfMemory();
    return;
  }
  stage->m_pPrjOptionSheet = sheet;
  sheet->Create();
}

void OpenWorldMapWindow(cStageWnd* stage) {
  if (!stage) return;
  g_WorldMapEdit.Reset(g_WorldMap);
  if (cWorldMapWnd* old = stage->m_pWorldMapWnd) {
    old->m_pStage = nullptr;
    stage->m_pWorldMapWnd = nullptr;
    delete old;
  }
  auto* wnd = new (std::nothrow) cWorldMapWnd(stage, stage, &g_App);
  if (!wnd) {
    FatalOutOfMemory();
    return;
  }
  stage->m_pWorldMapWnd = wnd;
  wnd->CreateModeless(kRunHideAll | kRunDisableAll, true);
  if (wnd->m_hWnd) SetFocus(wnd->m_hWnd);
  g_FrameHost.m_nFocusTarget = 1;
}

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

void cStageWnd::OnDatabaseClosed() {
  NormalizeCommonPaletteEntries();
  EdStage.Validate();
  ShowToolWindows();
  if (m_pApp) m_pApp->EnableAllWindows(true);
  RefreshPalettes();
}

// The settings sheets change what the palettes and the stage depend on as the databases do:
// the same steps.
void cStageWnd::OnSettingsChanged() { OnDatabaseClosed(); }

void cStageWnd::ReturnFromWorldMap() {
  g_FrameHost.m_nFocusTarget = 0;
  ShowToolWindows();
  if (m_pApp) m_pApp->EnableAllWindows(true);
}
