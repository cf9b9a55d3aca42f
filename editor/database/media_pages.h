// The media pages of the database window: music (volume and play), sound effects (play) and
// the characters' dedicated bitmaps (giant size, surfaces rebuilt on store).
#pragma once

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/database/db_entry_rules.h"
#include "editor/database/db_list_page.h"
#include "model/db_entries.h"

// The music page (dialog 220): the Bgm list.
class cBgmDbPage : public cDbListPage<cEdBgm, cModelVector<cEdBgm>> {
 public:
  cBgmDbPage(cDlg* parent, cApp* app);

  cCtrlItem<cCtrlSlider> m_Volume;

 protected:
  void AttachPageCtrls() override;
  void OnPageCommand(int id, int code) override;
};

// The sound effect page (dialog 199): the Sound list.
class cSoundDbPage : public cDbListPage<cEdSound, cModelVector<cEdSound>> {
 public:
  cSoundDbPage(cDlg* parent, cApp* app);

 protected:
  void OnPageCommand(int id, int code) override;
  void AfterFileChosen() override;
};

// The dedicated bitmap page (dialog 141): the Bmp_CharaExc list.
class cCharaBmpDbPage : public cDbListPage<cEdBmpCharaExc, cModelVector<cEdBmpCharaExc>> {
 public:
  cCharaBmpDbPage(cDlg* parent, cApp* app);
  // The frame's store, then the editor's dedicated-bitmap surfaces rebuilt from the list
  // (also when the page was never shown).
  void StoreList() override;

  cCtrlItem<cCtrlCheck<int>> m_Giant;
  cCtrlItem<cCtrlCombo<int>> m_GiantSize;

 protected:
  void AttachPageCtrls() override;
  void AfterSyncName() override;
};
