// The basic page of the character data window: inheritance source, name, control, faction,
// character ID, appearance conditions, facing, clones and initial offsets. It holds the copy
// of the palette that every page steps through and writes the record back on apply.
#pragma once

#include <windows.h>

#include <string>

#include "editor/chara/win32/data_page.h"
#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "editor/controls/win32/data_binding.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "model/chara.h"

constexpr int kDlgCharaBasic = 140;

enum : int {
  kBasicLinkKind = 1268, kBasicLinkEntry = 1269, kBasicInherit0 = 1024, kBasicName = 1002,
  kBasicControl = 1256, kBasicPlayerNo = 1257, kBasicForce = 1261, kBasicCharaId = 1263,
  kBasicCondList = 1044, kBasicCondInsert = 1041, kBasicCondEdit = 1042,
  kBasicCondDelete = 1043, kBasicCondType = 1255, kBasicCondLatch = 1051, kBasicFaceRight = 1052,
  kBasicClones = 1259, kBasicOffsetX = 1040, kBasicOffsetXClone = 1046, kBasicMirrorX = 1053,
  kBasicOffsetY = 1048, kBasicOffsetYClone = 1050, kBasicMirrorY = 1055, kBasicPreview = 1060,
  kBasicPrev = 1021, kBasicNext = 1022, kBasicNumber = 1023,
};
constexpr int kBasicGroupCount = 9;

class cCharaBasicPage : public cDataPage<cEdChara> {
 public:
  cCharaBasicPage(int resId, cDlg* parent, int kind, cApp* app);
  ~cCharaBasicPage() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  void Bind(const cEdChara* chara);
  void FillInheritEntries();
  void UpdateInheritGroup(int group);
  void UpdateControlDeps();
  void ApplyInheritance();
  void RunChangeHandlers();
  void DrawPreview();
  // Writes the working copy back by the source mode (OK and Apply).
  void Apply();

  // What StepEntry asks of a page besides the frame's.
  void BindRecord(cEdChara* chara) { Bind(chara); }

  static cCharaBasicPage* Current();

  cCtrlItem<cCtrlList<cCond>> m_CondList;
  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlCombo<int16_t>>> m_vCombo16;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vInherit;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlEditVal<char>>> m_vEditVal8;
  cVector<cCtrlItem<cCtrlEditVal<int16_t>>> m_vEditVal16;
  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;
  cVector<std::string> m_vLinkKinds, m_vEntries, m_vControls, m_vPlayers, m_vCondTypes;
  cDlg* m_pCondSub = nullptr;

 private:
  void OnStepPrev();
  void OnStepNext();
  void OnLinkKindChanged();
  void OnLinkEntryChanged();
  void OnControlChanged();
  void OnFacingChanged();
  void OnNothing() {}
  void Step(int delta);
  void FillBindings();

  CHANGEHANDLER<cCharaBasicPage> m_Handlers[7];
  cCharaBasicPage* m_pPrevCurrent = nullptr;
};
