// The sword type page of the database window and the sword position dialog that edits one
// frame of a sword's sequence.
#pragma once

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/database/db_entry_rules.h"
#include "editor/database/db_list_page.h"
#include "model/db_entries.h"

// The sword type page (dialog 222): the SwordType list, at most 128 swords.
class cSwordTypeDbPage : public cDbListPage<cEdSwordType, cModelVector<cEdSwordType>> {
 public:
  cSwordTypeDbPage(cDlg* parent, cApp* app);

  cCtrlItem<cCtrlEdit> m_RightPath;
  cCtrlItem<cCtrlButton> m_RightChoose;
  cEdSwordFrame m_FrameBuf;
  cCtrlItem<cCtrlList<cEdSwordFrame>> m_Frames;
  cVector<cCtrlItem<cCtrlButton>> m_vFrameButton;

 protected:
  void AttachPageCtrls() override;
  void AfterInit() override;
  void OnPageCommand(int id, int code) override;
  void OnOtherListCommand(unsigned wp) override;
  void OnListMenu(HWND from, LPARAM screenPos) override;

 private:
  int RunFrameDialog();
};

// The sword position dialog (dialog 223): the frame under the cursor of the sword type
// page's frame list, written into it on OK.
class cSwordFrameDlg : public cDlg {
 public:
  cSwordFrameDlg(cSwordTypeDbPage* page, cApp* app);
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  cCtrlItem<cCtrlCombo<int>> m_Direction;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int>>> m_vCheck;
};
