// The character data window.
#include "editor/chara/win32/chara_sheet.h"

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/chara/win32/chara_ability_page.h"
#include "editor/chara/win32/chara_basic_page.h"
#include "editor/chara/win32/chara_display_page.h"
#include "editor/chara/win32/flow_page.h"
#include "editor/datadoc/chara_doc.h"
#include "foundation/fatal.h"
#include "foundation/win32/app.h"
#include "model/palette.h"
#include "model/stage.h"

// Manages the lifetime of the character data window, from opening it and building its pages to
// closing it. OpenPlacedCharaData checks a stage cell and names it as the source;
// OpenCharaDataWindow then replaces a window still in the slot and calls Create on the new one.
// SyncPages carries the character one page has edited over to the other pages. The slot and the
// current-window pointer are shared by the whole program, and CharaDoc must name its source before
// a window is opened.
cPropSheet* g_pCharaSheetSlot = nullptr;

namespace {
cCharaDataSheet* g_pCurrentCharaSheet = nullptr;
}  // namespace

cCharaDataSheet::cCharaDataSheet(int mode, cDlg* opener, cApp* app)
    : cPropSheet(mode, opener, app) {
  m_pRegKey = this;
  if (app) app->AddSheet(this, &g_pCharaSheetSlot);
  g_pCurrentCharaSheet = this;
  MakeCurrentDataSheet(kLayerChara);
  CharaDoc.m_bFlowShown = 0;
}

cCharaDataSheet::~cCharaDataSheet() {
  // The windows go first, while the page objects still receive their last messages.
  Destroy();
  delete m_pBasic;
  delete m_pDisplay;
  delete m_pAbility;
  delete m_pFlow;
  m_pBasic = nullptr;
  m_pDisplay = nullptr;
  m_pAbility = nullptr;
  m_pFlow = nullptr;
  // A sheet constructed later has already taken over the pointer, so only the sheet that is still
  // current may reset the document's target and flags.
  if (g_pCurrentCharaSheet == this) {
    // The pages' palette copy is gone: the target names the palette's own entry again.
    CharaDoc.RetargetToPalette();
    g_pCurrentCharaSheet = nullptr;
    CharaDoc.m_bSheetOpen = 0;
    CharaDoc.m_bFlowShown = 0;
  }
}

cCharaDataSheet* cCharaDataSheet::Current() { return g_pCurrentCharaSheet; }

cEdVector<cEdChara>* cCharaDataSheet::PaletteCopy() {
  if (!m_pBasic) return nullptr;
  if (!CharaDoc.PaletteMode()) return nullptr;
  return &m_pBasic->m_vPalette;
}

void cCharaDataSheet::Create() {
  // The basic page comes first because the flow page's constructor asks the current sheet for
  // PaletteCopy, which is null as long as m_pBasic is null.
  m_pBasic = new (std::nothrow) cCharaBasicPage(kDlgCharaBasic, nullptr, kWndSheetPage, m_pApp);
  if (!m_pBasic) {
    FatalOutOfMemory();
    return;
  }
  m_pDisplay = new (std::nothrow) cCharaDisplayPage(m_pApp);
  m_pAbility = new (std::nothrow) cCharaAbilityPage(m_pApp);
  m_pFlow = new (std::nothrow) cFlowPage(kDlgFlowPage, nullptr, kWndSheetPage, m_pApp);
  if (!m_pDisplay || !m_pAbility || !m_pFlow) {
    FatalOutOfMemory();
    return;
  }
  // The order here gives the tab positions and must match the kCharaPage* numbers that SyncPages
  // and CurrentDataPage compare with.
  m_Pages.push_back(m_pBasic);
  m_Pages.push_back(m_pDisplay);
  m_Pages.push_back(m_pAbility);
  m_Pages.push_back(m_pFlow);
  cPropSheet::Create();
  if (!m_hSheet) return;
  SetWindowTextA(m_hSheet, "キャラデータ");
  // A remembered number outside the page list is ignored; page 0 needs no call.
  const int page = g_EditConfig.m_nCharaPage;
  if (page > 0 && page < int(m_Pages.size())) SetCurPage(page);
}

void cCharaDataSheet::SyncPages(cEdChara& chara, int sourcePage) {
  EnsureOneFlow(chara);
  if (sourcePage != kCharaPageBasic && m_pBasic) m_pBasic->m_Work = chara;
  if (sourcePage != kCharaPageFlow && m_pFlow) m_pFlow->m_Chara = chara;
  // The copies may have moved their storage: the bound controls follow.
  if (sourcePage != kCharaPageBasic && m_pBasic) m_pBasic->Bind(nullptr);
  if (sourcePage != kCharaPageFlow && m_pFlow) m_pFlow->Bind(nullptr);
  if (sourcePage != kCharaPageDisplay && m_pDisplay) m_pDisplay->Bind(&chara);
  if (sourcePage != kCharaPageAbility && m_pAbility) m_pAbility->Bind(&chara);
}

cCharaDataPage* cCharaDataSheet::CurrentDataPage() {
  const int cur = GetCurPage();
  if (cur == kCharaPageDisplay) return m_pDisplay;
  if (cur == kCharaPageAbility) return m_pAbility;
  return nullptr;
}

cCharaDataSheet* OpenCharaDataWindow(cDlg* opener, cApp* app) {
  // Tested before the windows are disabled, so a missing record leaves the editor usable.
  if (!CharaDoc.Source()) return nullptr;
  if (app) app->EnableAllWindows(false);
  // The old sheet goes before the new one is constructed: its destructor clears the open and shown
  // flags, which would otherwise be judged against a newer current sheet.
  delete g_pCharaSheetSlot;
  g_pCharaSheetSlot = nullptr;
  auto* sheet = new (std::nothrow) cCharaDataSheet(1, opener, app);
  if (!sheet) {
    FatalOutOfMemory();
    return nullptr;
  }
  g_pCharaSheetSlot = sheet;
  sheet->Create();
  return sheet;
}

cCharaDataSheet* OpenPlacedCharaData(cDlg* opener, cApp* app, int x, int y) {
  if (x < 0 || y < 0 || x >= EdStage.m_nWidth || y >= EdStage.m_nHeight) return nullptr;
  const int cell = EdStage.CellIndex(x, y);
  if (cell >= int(EdStage.m_vChara.size()) || EdStage.m_vChara.Get(cell).m_sGraphic == 0) {
    return nullptr;
  }
  SetCharaSource(kSrcPlaced, nullptr, cell, 0);
  return OpenCharaDataWindow(opener, app);
}
