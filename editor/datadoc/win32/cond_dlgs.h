// The condition-kind chooser and the seven condition editors: modal dialogs bound directly to
// the condition being edited. OK writes the controls into it; Cancel and the close box leave
// its fields as they were (apart from the defaults a new condition gets when its editor opens).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/win32/dlg.h"
#include "model/condition.h"

// Dialog resources.
enum : int {
  kDlgCondKind = 170, kDlgCondCommonVar = 196, kDlgCondStageVar = 197, kDlgCondCharaVar = 218,
  kDlgCondStatus = 269, kDlgCondStatus2 = 274, kDlgCondStatus3 = 275, kDlgCondDistance = 219,
};
// The chooser's button of kind k (1..7) is kCondKindButton0 + k.
constexpr int kCondKindButton0 = 1266;

// The request a condition list hands to the chooser and on to the editor, copied by value.
struct CONDEDITPARAM {
  cCond* lpCond = nullptr;     // the condition inside the caller's working list
  int32_t bNew = 0;            // 1: just inserted
  int32_t bAllowDistance = 0;  // 1: the distance kind may be chosen
};

// The common part of the seven editors: the request, the control vectors and OK / Cancel.
// Runs modally on the editor's thread, nested in the chooser.
class cCondDlg : public cDlg {
 public:
  cCondDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app);
  ~cCondDlg() override;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  // The editor's enabling rules; run once at the end of OnInitDialog and after every change
  // of a bound control once initialised.
  virtual void OnCtrlChanged() {}
  // Set-up after the controls show their values, before the first OnCtrlChanged.
  virtual void SetUp() {}
  // A button of the editor's own; true when handled.
  virtual bool OnOwnButton(int id) { return false; }

  // The open editor (at most one), or null.
  static cCondDlg* Current();

  cCtrlCombo<int8_t>* Combo8(int id);
  cCtrlCombo<int16_t>* Combo16(int id);
  cCtrlEditVal<int>* EditInt(int id);
  void EnableItem(int id, bool enable);

  CONDEDITPARAM m_Param;
  cCond* m_pCond = nullptr;
  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo8;
  cVector<cCtrlItem<cCtrlCombo<int16_t>>> m_vCombo16;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEditInt;
  cVector<cCtrlItem<cCtrlEditVal<int16_t>>> m_vEditShort;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;

 protected:
  // Texts of a word table closed by an empty entry.
  static cVector<std::string> Texts(const char* const* words);
  // Renames common (type 0) or stage (1) variable n through the text input dialog; true
  // after OK. Beeps and opens nothing for n 0.
  bool RenameVar(int type, int n, cCtrl* anchor);
  static void BuildVarNames(cVector<std::string>& out, int type);

 private:
  cCondDlg* m_pPrevCurrent = nullptr;
};

// Common (196) and stage (197) variable conditions.
class cCondVarDlg : public cCondDlg {
 public:
  cCondVarDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app);
  bool OnOwnButton(int id) override;
  int m_nType;  // 0 common, 1 stage
  cVector<std::string> m_vNames, m_vCompare;
};

class cCondCharaVarDlg : public cCondDlg {
 public:
  cCondCharaVarDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app);
  cVector<std::string> m_vNames, m_vCompare;
};

class cCondStatusDlg : public cCondDlg {
 public:
  cCondStatusDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app);
  void SetUp() override;
  void OnCtrlChanged() override;
  bool OnOwnButton(int id) override;

  // The left (1401) or right (1176) status step.
  void StatusStep(bool left);
  // The variable combo of a side with the texts its kind, status and variable type call for.
  void VarStep(bool left);
  // Drops the remembered left status, so that the next change does not clamp.
  static void ForgetRememberedStatus();

  cVector<std::string> m_vLeftKinds, m_vRightKinds, m_vSubjects, m_vCharaStatus, m_vSysStatus,
      m_vVarTypes, m_vFlowVars, m_vCompare, m_vCoord, m_vGiant, m_vCharaVars;
  cVector<std::string> m_vNames[2][2];  // [side][type]
};

class cCondStatus2Dlg : public cCondDlg {
 public:
  cCondStatus2Dlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app);
  void SetUp() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  // 1397 takes the base and value texts of the state chosen in 1173.
  void StateStep();
  int m_nPrevSubject = -1;  // the subject shown before the latest change
  cVector<std::string> m_vSubjects, m_vCharaStates, m_vSysStates, m_vValues, m_vCompare;
};

class cCondStatus3Dlg : public cCondDlg {
 public:
  cCondStatus3Dlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app);
  cVector<std::string> m_vSubjects, m_vFacts, m_vOutcome;
};

class cCondDistanceDlg : public cCondDlg {
 public:
  cCondDistanceDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app);
  void OnCtrlChanged() override;
  cVector<std::string> m_vTargets, m_vShapes, m_vRange, m_vDisplay, m_vColours;
};

// The condition-kind chooser: one button per kind. For an existing condition it opens the
// editor of the condition's kind at once and is never seen.
class cCondKindDlg : public cDlg {
 public:
  cCondKindDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app,
               cCtrlListBase* owner, int ownerFlag);
  ~cCondKindDlg() override;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  // Runs the editor of kind k modally; its result.
  int OpenEditor(int kind);

  static cCondKindDlg* Current();
  // The maker a condition list installs (cCtrlList<cCond>::m_pfnMakeOwnerSub).
  static cDlg* Make(int dlgId, cDlg* parent, void* request, cApp* app, cCtrlListBase* owner,
                    int ownerFlag);

  CONDEDITPARAM m_Param;
  cCtrlListBase* m_pOwner = nullptr;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cCondDlg* m_pEditor = nullptr;  // the open editor

 private:
  cCondKindDlg* m_pPrevCurrent = nullptr;
};
