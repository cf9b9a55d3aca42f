// The database window: its pages, Apply, the idle pass, opening and closing.
#include "editor/database/database_sheet.h"

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/stage_host.h"
#include "editor/database/world_chip_page.h"
#include "editor/database/anime_pages.h"
#include "editor/database/effect_pages.h"
#include "editor/database/media_pages.h"
#include "editor/database/sword_page.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "foundation/win32/app.h"
#include "model/block.h"
#include "model/chara.h"
#include "model/item.h"
#include "model/palette.h"
#include "model/stage.h"

namespace {

// The tabs whose own page classes come later: their dialog only.
DbPageSpec PlainSpec(int dlgId) {
  return DbPageSpec{dlgId, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
}
// Indexed by page number, so the rows follow the order of the kDbPage enum. The table has static
// storage because cDbPageBase keeps a reference to its spec, not a copy.
const DbPageSpec kPlainSpecs[kDbPageCount] = {
    PlainSpec(212), PlainSpec(226), PlainSpec(141), PlainSpec(222), PlainSpec(211),
    PlainSpec(210), PlainSpec(235), PlainSpec(237), PlainSpec(199), PlainSpec(220),
    PlainSpec(283)};

// The downcast relies on the page sitting in a cDatabaseSheet. A null page or a page without a
// sheet gives null, which both callers below test for.
cDatabaseSheet* SheetOf(cDbPageBase* page) {
  return page ? static_cast<cDatabaseSheet*>(page->m_pSheet) : nullptr;
}

}  // namespace

cPictureDbPage::cPictureDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kPictureDbPageSpec, &Database.m_vPicture, parent, app, &cEdPicture::m_strPath,
                  &cEdPicture::m_bNameFromFile) {}

cDatabaseSheet::cDatabaseSheet(int mode, cDlg* parent, cStageHost* stage,
                               cPropSheet** slot, cApp* app)
    : cPropSheet(mode, parent, app), m_pStage(stage) {
  m_pRegKey = this;
  if (app) app->AddSheet(this, slot);
}

cDatabaseSheet::~cDatabaseSheet() {
  // The page windows go with the sheet window; the objects after them.
  Destroy();
  // This array owns the pages, while m_Pages holds the same pointers. They have to outlive Destroy
  // above, since the first page's WM_DESTROY still goes through the page to the sheet and its
  // m_pStage. Slots that Create did not fill are null, which delete accepts.
  for (cDbPageBase*& page : m_pPage) {
    delete page;
    page = nullptr;
  }
}

void cDatabaseSheet::Create() {
  cDlg* parent = m_pParent;
  for (int i = 0; i < kDbPageCount; ++i) {
    cDbPageBase* page;
    switch (i) {
      case kDbPageAnimeSet: page = new (std::nothrow) cAnimeSetDbPage(parent, m_pApp); break;
      case kDbPageAnime: page = new (std::nothrow) cAnimeDbPage(parent, m_pApp); break;
      case kDbPageCharaBmp: page = new (std::nothrow) cCharaBmpDbPage(parent, m_pApp); break;
      case kDbPageSwordType: page = new (std::nothrow) cSwordTypeDbPage(parent, m_pApp); break;
      case kDbPageEffect: page = new (std::nothrow) cEffectDbPage(parent, m_pApp); break;
      case kDbPageCharaEffect: page = new (std::nothrow) cCharaEffectDbPage(parent, m_pApp); break;
      case kDbPageScrEffect: page = new (std::nothrow) cScrEffectDbPage(parent, m_pApp); break;
      case kDbPagePicture: page = new (std::nothrow) cPictureDbPage(parent, m_pApp); break;
      case kDbPageSound: page = new (std::nothrow) cSoundDbPage(parent, m_pApp); break;
      case kDbPageBgm: page = new (std::nothrow) cBgmDbPage(parent, m_pApp); break;
      case kDbPageWorldChip: page = new (std::nothrow) cWorldChipDbPage(parent, m_pApp); break;
      default: page = new (std::nothrow) cDbPlainPage(kPlainSpecs[i], parent, m_pApp); break;
    }
    // The nothrow new reports failure as null. Returning here leaves the sheet window unmade;
    // pages built so far are already in m_pPage and go with the destructor.
    if (!page) {
      FatalOutOfMemory();
      return;
    }
    m_pPage[i] = page;
  }
  // Each page handles its own PSN_APPLY and WM_DESTROY, so a single page carries the flag. With it
  // on several pages, one OK would save the files several times and the closing step would repeat.
  m_pPage[0]->m_bSheetDuties = 1;
  for (cDbPageBase* page : m_pPage) m_Pages.push_back(page);
  cPropSheet::Create();
  if (m_hSheet) SetWindowTextA(m_hSheet, "データベース");
}

bool cDatabaseSheet::Apply() {
  for (int pass = 0; pass < 2; ++pass) {
    for (cDbPageBase* page : m_pPage) {
      // A list page whose tab was never shown has no window and returns without copying, so its
      // database list stays as it was.
      if (page) page->StoreList();
    }
  }
  // Both files are attempted; the records are in memory either way and a failed write
  // keeps the sheet open so that the user can try again.
  const bool database = Database.Save(0) != 0;
  const char* worldMap = ProjectPaths[kPathWorldMap];
  const bool map = g_WorldMap.SaveFile(worldMap) != 0;
  if (!database) ErrorBoxFor(m_hSheet, "データベースの保存に失敗しました！");
  if (!map) ErrorBoxFor(m_hSheet, "%s の保存に失敗しました！", worldMap);
  // The first page turns this result into its PSN_APPLY answer: true lets the sheet go on, false
  // becomes PSNRET_INVALID_NOCHANGEPAGE.
  return database && map;
}

// These are the two pages to which OnIdle passes `advance`; the two page tests have to stay in
// step.
bool cDatabaseSheet::PacesPreview() const {
  const int page = GetCurPage();
  return page == kDbPageAnimeSet || page == kDbPageAnime;
}

void cDatabaseSheet::OnIdle(int advance) {
  const int page = GetCurPage();
  // Without a current page the index may lie outside the array, so it is checked before m_pPage is
  // read.
  if (page < 0 || page >= kDbPageCount || !m_pPage[page]) return;
  if (page == kDbPageAnimeSet) {
    // The cast holds because Create puts a cAnimeSetDbPage in this slot; a change of class there
    // must be repeated here.
    static_cast<cAnimeSetDbPage*>(m_pPage[page])->DrawPreviewStep(advance);
  } else if (page == kDbPageAnime) {
    static_cast<cAnimeDbPage*>(m_pPage[page])->DrawPreviewStep(advance);
  } else {
    // Other pages are redrawn by a direct OnPaint call on each idle pass and take no account of
    // `advance`.
    m_pPage[page]->OnPaint();
  }
}

// A page without a sheet has nothing to save and counts as success, so its notice is not refused.
bool DbSheetApplyFromPage(cDbPageBase* page) {
  cDatabaseSheet* sheet = SheetOf(page);
  return !sheet || sheet->Apply();
}

void DbSheetClosedFromPage(cDbPageBase* page) {
  g_BgmManager.Stop();
  cDatabaseSheet* sheet = SheetOf(page);
  // The music stops in either case, but the stage editor is told only while its window still
  // exists, as m_pStage is cleared when that goes first.
  if (sheet && sheet->m_pStage) sheet->m_pStage->OnDatabaseClosed();
}

