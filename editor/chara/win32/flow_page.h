// The flow page of the character data window: the character's flows, and for the selected
// flow its trigger settings, conditions, key-input conditions and commands. It edits a copy
// of the character; the window takes the copy back when the page is left.
#pragma once

#include <windows.h>

#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "editor/controls/win32/data_binding.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "model/chara.h"
#include "model/flow.h"

constexpr int kDlgFlowPage = 201;

// Items of the flow page.
enum : int {
  kFlowList = 1082, kFlowInsert = 1066, kFlowDelete = 1067,
  kFlowCondList = 1086, kFlowCondInsert = 1083, kFlowCondEdit = 1084, kFlowCondDelete = 1085,
  kFlowKeyList = 1094, kFlowKeyInsert = 1091, kFlowKeyEdit = 1092, kFlowKeyDelete = 1093,
  kFlowCmdList = 1095, kFlowCmdInsert = 1068, kFlowCmdEdit = 1070, kFlowCmdDelete = 1069,
  kFlowInherit = 1024, kFlowIdCombo = 1096, kFlowMemo = 1468, kFlowTestOnly = 1416,
  kFlowTiming = 1089, kFlowGroup = 1097, kFlowTargetCheck = 1418, kFlowTargetNo = 1098,
  kFlowCondType = 1087, kFlowCondLatch = 1088, kFlowKeyEase = 1081, kFlowKeyEaseSpin = 1090,
  kFlowKeyRepeat = 1433, kFlowPrev = 1021, kFlowNext = 1022, kFlowNumber = 1023,
  kFlowPreview = 1060, kFlowTimingNote = 1417, kFlowTestButton = 1046,
};
// The inherit flag of the flows.
constexpr int kFlowInheritGroup = 36;

// Installs the maker of the item flow change dialog's nested flow page (SetItemFlowPageMaker),
// as the editor's start-up does; tests that open that page call it too.
void InstallItemFlowPage();

class cFlowPage : public cDlg {
 public:
  // A page of the character data window (kind kWndSheetPage) over the window's record; while
  // an item's flow-change command has its flows open (EditedItemFlows), a modal dialog over
  // a copy of those flows instead, which OK writes back.
  cFlowPage(int resId, cDlg* parent, int kind, cApp* app);
  ~cFlowPage() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  // Copies the character (given one default flow when it has none: the character itself
  // changes) and binds every control to the copy.
  void Bind(cEdChara* chara);
  // The page becomes the shown page: everything shows the (maybe replaced) copy again.
  void OnSetActive();
  void UpdateEnabling();
  void UpdateInheritGroup();
  void DrawPreview();

  // Insertion and editing of the three inner lists through their dialogs.
  void InsertCond();
  void EditCond();
  void InsertKey();
  void EditKey();
  void InsertCmd();
  void EditCmd();
  // The flow edit buffer goes back into the current flow (its row text follows).
  void StoreFlow();
  // Every control shows the current flow; its three lists start over at row 0.
  void ShowCurrentFlow();

  // What StepEntry asks of a page.
  cEdVector<cEdChara>& Records() { return *m_pPalette; }
  const cEdChara& EditCopy() const { return m_Chara; }
  void BindRecord(cEdChara* chara) { Bind(chara); }
  void RunChangeHandlers();

  static cFlowPage* Current();
  // With a flow change requested: the requested letter shown in the fixed flow ID box.
  void ShowItemFlowRequest();

  cEdVector<cEdChara>* m_pPalette = nullptr;  // the palette copy stepped through; not owned
  int m_bItemFlows = 0;  // 1: editing the flows of an item's flow-change command
  cEdChara m_Chara;
  cVector<cFlow> m_vWorkFlows;
  cFlow m_EditFlow;
  cCtrlItem<cCtrlList<cFlow>> m_FlowList;
  cCtrlItem<cCtrlList<cCond>> m_CondList;
  cCtrlItem<cCtrlList<cKeyCond>> m_KeyList;
  cCtrlItem<cCtrlList<cFlowCmd>> m_CmdList;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vInherit;
  cVector<cCtrlItem<cCtrlEditVal<char>>> m_vEditVal;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;
  cDlg* m_pCondSub = nullptr;
  cDlg* m_pKeySub = nullptr;
  cDlg* m_pCmdSub = nullptr;

 private:
  void OnStepPrev();
  void OnStepNext();
  void OnTimingChanged();
  void OnTargetChanged();
  void Step(int delta);
  void FillBindings();
  bool HandleListCommand(WPARAM wp);

  CHANGEHANDLER<cFlowPage> m_Handlers[4];
  cVector<std::string> m_vIds, m_vGroups, m_vTimings, m_vTargets, m_vCondTypes;
  cFlowPage* m_pPrevCurrent = nullptr;
};
