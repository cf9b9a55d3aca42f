// Pages "4" (status window, menus, kind names) and "5" (terms) of the system settings sheet,
// and the option explanation dialog that page "4" opens.
#pragma once

#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "editor/system/sys_data_sheet.h"
#include "foundation/containers.h"
#include "foundation/win32/edit.h"

constexpr int kDlgOptionHelp = 287;
enum : int {
  kSysMenuEditHelp = 1507,      // "説明の編集"
  kSysMenuShowHelp = 1396,      // "説明を表示"
  kOptionHelpEdit = 1506,
  kOptionHelpDefault = 1508,    // "デフォルトに戻す"
  kOptionHelpOk = 1000,
  kOptionHelpCancel = 1001,
};

// A record field edited through a copy the page holds (a sub-dialog changes the copy): the
// copy is taken when the page is created and written into the field only when the page
// stores its controls, so a cancelled sheet leaves the field as it was. Not a window.
class cCtrlFieldCopy : public cCtrl {
 public:
  void Bind(std::string* field) {
    m_pField = field;
    m_strCopy = field ? *field : std::string();
  }
  void UpdateData() override {
    if (m_pField) *m_pField = m_strCopy;
  }

  std::string* m_pField = nullptr;
  std::string m_strCopy;
};

// Page "4" (dialog 250).
class cSysMenuDlg : public cSysPage {
 public:
  cSysMenuDlg(cDlg* parent, cApp* app);
  ~cSysMenuDlg() override;

  void AttachPageCtrls() override;
  void UpdateEnables() override;
  void OnPageButton(int id) override;
  // Fills the items of the two unit combo boxes: "  " (value 0) and "％" (value 1).
  void MakeUnitItems();
  // Runs the explanation dialog on the page's copy of the explanation text.
  void EditOptionHelp();

  cVector<std::string> m_vUnitItems;
  cVector<cCtrlItem<cCtrlCheck<int>>> m_vCheck;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEditVal;
  cVector<cCtrlItem<cCtrlCombo<int>>> m_vCombo;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cCtrlFieldCopy m_OptionHelp;  // the explanation text, stored with the page
};

// Page "5" (dialog 251): the 39 terms, each edit with its own limit.
class cSysTermDlg : public cSysPage {
 public:
  cSysTermDlg(cDlg* parent, cApp* app);
  ~cSysTermDlg() override;

  void AttachPageCtrls() override;

  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
};

// Dialog 287 "オプションの説明": edits `text` (at most 12 lines of 38 characters); OK stores the
// edit into it, Cancel and the close box leave it.
class cOptionHelpDlg : public cDlg {
 public:
  cOptionHelpDlg(cDlg* owner, cApp* app, cCtrl* anchor, std::string* text);
  ~cOptionHelpDlg() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnPaint() override {}

  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
};
