// The key condition dialog: which keys a key-input condition of a flow looks at, for how
// long, and how they combine. Bound directly to the condition; OK writes, Cancel leaves it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/win32/dlg.h"
#include "model/flow.h"

constexpr int kDlgKeyCond = 204;
// The combo box of each key state, by key index.
extern const int kKeyCondComboIds[kKeyCount];

// The request of the key list: the condition to edit in place. The dialog treats a condition
// just inserted like any other, so the request carries no "new" flag.
struct KEYCONDEDITPARAM {
  cKeyCond* lpKeyCond = nullptr;
};

class cKeyCondDlg : public cDlg {
 public:
  cKeyCondDlg(int resId, cDlg* parent, const KEYCONDEDITPARAM* param, cApp* app,
              cCtrlListBase* owner, int ownerFlag);
  ~cKeyCondDlg() override;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  // The upper time's lowest value follows the lower time shown; both times are editable only
  // while "1～∞" is not ticked.
  void UpdateEnabling();

  static cKeyCondDlg* Current();
  static cDlg* Make(int dlgId, cDlg* parent, void* request, cApp* app, cCtrlListBase* owner,
                    int ownerFlag);

  KEYCONDEDITPARAM m_Param;
  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlEditVal<int16_t>>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<std::string> m_vStates, m_vJudge;

 private:
  cKeyCondDlg* m_pPrevCurrent = nullptr;
};
