// The block data window ("ブロックデータ"): a modeless property sheet with one page (dialog
// 137) that edits a working copy of one block; only OK or Apply writes the block back.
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
#include "foundation/win32/prop_sheet.h"
#include "model/block.h"

constexpr int kDlgBlockData = 137;

enum : int {
  kBlkLinkKind = 1268, kBlkLinkEntry = 1269, kBlkName = 1002, kBlkCondList = 1044,
  kBlkCondInsert = 1041, kBlkCondEdit = 1042, kBlkCondDelete = 1043, kBlkCondType = 1255,
  kBlkCondLatch = 1051, kBlkGraphicKind = 1254, kBlkGraphic = 1036, kBlkGraphicList = 1446,
  kBlkFrame = 1038, kBlkFront = 1181, kBlkTransparent = 1258, kBlkMark = 1260,
  kBlkMarkNo = 11040, kBlkMarkList = 1445, kBlkType = 1259, kBlkFreeForce = 1262,
  kBlkAction = 1263, kBlkActionX = 1130, kBlkItemPalette = 1270, kBlkItemEntry = 12640,
  kBlkNoSummon = 1182, kBlkPreview = 1060, kBlkPreview2 = 1070, kBlkPrev = 1021,
  kBlkNext = 1022, kBlkNumber = 1023,
};
constexpr int kBlkGroupCount = 11;
// The inherit checks, by group: check item and the controls it governs.
struct BlockInheritGroup {
  int check;
  int items[6];
};
extern const BlockInheritGroup kBlockGroups[kBlkGroupCount];

class cBlockDataPage : public cDataPage<cEdBlock> {
 public:
  explicit cBlockDataPage(cApp* app);
  ~cBlockDataPage() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override { DrawPreview(); }
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  // Copies the block (null keeps the working copy) and binds the controls to the copy.
  void LoadBlock(const cEdBlock* block);
  void UpdateInheritGroup(int g);
  void ApplyInheritance();
  void RunChangeHandlers();
  void DrawPreview();
  // Writes the working copy back by the source mode (OK and Apply).
  void Apply();

  // What StepEntry asks of a page besides the frame's.
  void BindRecord(cEdBlock* block) { LoadBlock(block); }

  static cBlockDataPage* Current();

  cCtrlItem<cCtrlList<cCond>> m_CondList;
  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlCombo<int16_t>>> m_vCombo16;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vInherit;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlEditVal<int16_t>>> m_vEditVal16;
  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vEditVal32;
  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;
  cVector<std::string> m_vLinkKinds, m_vEntries, m_vCondTypes, m_vKinds, m_vOnOff, m_vMarks,
      m_vTypes, m_vForces, m_vActions, m_vItemPalettes, m_vItems;
  cDlg* m_pCondSub = nullptr;
  int m_nLastAction = 255;  // the action chosen last, 255 none
  int m_nLastEntry = -1;    // ... and the entry number it was chosen on

 private:
  void OnStepPrev() { Step(-1); }
  void OnStepNext() { Step(+1); }
  void Step(int delta);
  void OnLinkKindChanged();
  void OnLinkEntryChanged();
  void OnGraphicKindChanged();
  void OnRedraw() { DrawPreview(); }
  void OnGraphicList();
  void OnMarkChanged();
  void OnMarkList();
  void OnActionChanged();
  void OnItemPaletteChanged();
  void OnNothing() {}
  void FillLinkEntries();
  void FillItemEntries();
  bool Inherited(int g);

  CHANGEHANDLER<cBlockDataPage> m_Handlers[14];
  cBlockDataPage* m_pPrevCurrent = nullptr;
};

class cBlockDataSheet : public cPropSheet {
 public:
  cBlockDataSheet(cDlg* opener, cApp* app);
  ~cBlockDataSheet() override;
  // Creates the page and the sheet, titled "ブロックデータ".
  void Create();
  static cBlockDataSheet* Current();

  cBlockDataPage* m_pPage = nullptr;
};

// The application's slot of the block data window (cleared when it is retired).
extern cPropSheet* g_pBlockSheetSlot;

// Opens the block data window on the record BlockDoc names (SetBlockSource): disables every
// window, deletes a window still in the slot and creates the new one. Null when the record is
// missing.
cBlockDataSheet* OpenBlockDataWindow(cDlg* opener, cApp* app);
// Opens the window on the block placed at cell (x, y) of the open stage (source mode 0);
// nothing for a cell outside the stage or without a block.
cBlockDataSheet* OpenPlacedBlockData(cDlg* opener, cApp* app, int x, int y);
