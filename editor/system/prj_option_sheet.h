// The project options window: a modeless property sheet of two pages over the editor's
// project option record; OK and Apply write "data\PrjOption.dat".
#pragma once

#include <cstdint>
#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "foundation/win32/prop_sheet.h"

class cStageHost;
class cPropSheet;

constexpr int kDlgPrjOptionGeneral = 193;
constexpr int kDlgPrjOptionInherit = 146;
enum : int {
  kPrjDefBlockButton = 1430, kPrjDefCharaButton = 1431, kPrjDefItemButton = 1432,
  kPrjAutoDetect = 1373, kPrjGamePath = 1372, kPrjBrowse = 1371, kPrjOldStagePolicy = 1436,
  kPrjBackupAtStart = 1502, kPrjBackupInterval = 1503, kPrjBackupSpin = 1505,
};

// The number of inheritance check boxes: the nine inherit-check vectors end to end.
constexpr int kInheritCheckCount = 183;
// Item numbers of the inheritance check boxes: box k shows byte k of the vectors taken in
// the order block stage, common-to-stage, stage-to-stage, then character, then item; the
// table ends with -1.
extern const int InheritCheckIds[kInheritCheckCount + 1];
// The combo boxes of the inheritance page by record kind: "ステージ", "コモン→配置",
// "ステージ→配置".
extern const int kInheritComboIds[3][3];

// Page "全般" (dialog 193).
class cPrjOptionGeneralPage : public cDlg {
 public:
  cPrjOptionGeneralPage(cDlg* parent, cApp* app);
  ~cPrjOptionGeneralPage() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnPaint() override {}

  // The path edit follows "自動で取得" (enabled when not ticked), the interval the backup box.
  void UpdateEnabling();
  // "参照": the chosen program, relative to the current folder, into the edit and the record.
  // False only when a file was chosen whose path cannot be made relative.
  bool ChooseGameProgram();
  // Opens the data window of record kind 0 block, 1 character, 2 item on the default record.
  void OpenDefaultRecord(int kind);

  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<cCtrlItem<cCtrlCheck<int32_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vEditVal;
  cVector<cCtrlItem<cCtrlCombo<int32_t>>> m_vCombo;
  // The data windows this page opened (null when none or when another opener replaced it).
  cPropSheet* m_pDataWnd[3] = {};
};

// Page "継承のデフォルト" (dialog 146).
class cPrjOptionInheritPage : public cDlg {
 public:
  cPrjOptionInheritPage(cDlg* parent, cApp* app);
  ~cPrjOptionInheritPage() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnPaint() override {}

  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlCombo<int32_t>>> m_vCombo;
};

class cPrjOptionSheet : public cPropSheet {
 public:
  // `stage`: the stage editor window that opened it (its parent), told when it closes.
  // Registers with the application object; `slot` (the opener's pointer to the sheet) is
  // the owner slot that the application clears when the sheet closes.
  cPrjOptionSheet(int mode, cDlg* parent, cStageHost* stage, cPropSheet** slot, cApp* app);
  ~cPrjOptionSheet() override;

  // Builds both pages and shows the sheet captioned "プロジェクトオプション".
  void Create();
  // Both pages' controls into the record, the palettes' options refreshed, then
  // "data\PrjOption.dat" written. False when the write failed: an error box names the file.
  bool Apply();

  cStageHost* m_pStage;
  cPrjOptionGeneralPage* m_pGeneral = nullptr;
  cPrjOptionInheritPage* m_pInherit = nullptr;
};

