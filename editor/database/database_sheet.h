// The database window: a modeless property sheet with one page per database list and the
// world map's chip list. Every page edits a working copy; OK and Apply store the pages and
// write the ten database files and the world map file.
#pragma once

#include "editor/database/db_list_page.h"
#include "foundation/win32/prop_sheet.h"
#include "model/database_global.h"

class cStageHost;

// Pages in tab order.
enum : int {
  kDbPageAnimeSet, kDbPageAnime, kDbPageCharaBmp, kDbPageSwordType, kDbPageEffect,
  kDbPageCharaEffect, kDbPageScrEffect, kDbPagePicture, kDbPageSound, kDbPageBgm,
  kDbPageWorldChip, kDbPageCount
};

// The picture database: the page frame alone.
class cPictureDbPage : public cDbListPage<cEdPicture, cModelVector<cEdPicture>> {
 public:
  cPictureDbPage(cDlg* parent, cApp* app);
};

// The tab of a list whose own page is not part of the window yet: it shows its caption and
// stores nothing.
class cDbPlainPage : public cDbPageBase {
 public:
  cDbPlainPage(const DbPageSpec& spec, cDlg* parent, cApp* app) : cDbPageBase(spec, parent, app) {}
  void StoreList() override {}
  void OnSetActive() override {}
  void OnCommand(WPARAM wp, LPARAM lp) override {
    cDlg::OnCommand(wp, lp);
    NotifyChanged();
  }

 protected:
  void OnListMenu(HWND, LPARAM) override {}
};

class cDatabaseSheet : public cPropSheet {
 public:
  // `stage`: the stage editor window that opened it (its parent), told when it closes.
  // Registers with the application object; `slot` (the opener's pointer to the sheet) is
  // the owner slot that the application clears when the sheet closes.
  cDatabaseSheet(int mode, cDlg* parent, cStageHost* stage, cPropSheet** slot, cApp* app);
  // Destroys the sheet window (the first page then runs the stage editor's closed step),
  // then deletes the pages in page order.
  ~cDatabaseSheet() override;

  // Builds the pages and shows the window captioned "データベース".
  void Create();
  // Stores every page (the pass runs twice) and writes the ten database files and
  // "data\WorldMap.dat". False when a file could not be written: the failure has been
  // reported and the stored records stay in memory.
  bool Apply();
  // One idle pass while the window exists: the current page draws (its preview advances
  // with `advance`).
  void OnIdle(int advance);
  // Whether the editor's idle step paces to 60 frames a second for the current page's
  // preview (the two animation pages).
  bool PacesPreview() const;

  cDbPageBase* Page(int index) const { return m_pPage[index]; }

  cStageHost* m_pStage;  // cleared when the stage editor window goes first
  cDbPageBase* m_pPage[kDbPageCount] = {};
};

