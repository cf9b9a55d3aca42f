// The item data window ("アイテムデータ"): a modeless property sheet over one item with its
// basic page (dialog 202) and its effect page (dialog 203). Both pages edit working copies;
// only OK or Apply writes the item back.
#pragma once

#include <windows.h>

#include <string>

#include "editor/chara/win32/data_page.h"
#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "editor/controls/win32/data_binding.h"
#include "foundation/win32/edit.h"
#include "foundation/win32/prop_sheet.h"
#include "model/flow.h"
#include "model/item.h"

constexpr int kDlgItemBasic = 202;
constexpr int kDlgItemEffect = 203;
enum : int { kItemPageBasic = 0, kItemPageEffect = 1 };

enum : int {
  kItmLinkKind = 1268, kItmLinkEntry = 1269, kItmName = 1002, kItmCondList = 1044,
  kItmCondInsert = 1041, kItmCondEdit = 1042, kItmCondDelete = 1043, kItmCondType = 1255,
  kItmCondLatch = 1051, kItmOffsetX = 1040, kItmOffsetY = 1048, kItmGraphicKind = 1254,
  kItmGraphic = 1036, kItmGraphicList = 1446, kItmFrame = 1038, kItmDepth = 1256,
  kItmTransparent = 1258, kItmMark = 1260, kItmMarkNo = 11040, kItmMarkList = 1445,
  kItmPreview = 1060, kItmPreview2 = 1070,
};
enum : int {
  kItmGiant = 1266, kItmTakeType = 1265, kItmShowAbove = 1177, kItmSound = 1131,
  kItmCmdList = 1095, kItmCmdInsert = 1068, kItmCmdEdit = 1070, kItmCmdDelete = 1069,
  kItmCmdInherit = 1028,
};

// One "継承" check of an item page: the check, its inherit flag and the controls it governs.
struct ItemInheritGroup {
  int check;
  int flag;
  int items[6];
};
constexpr int kItemBasicGroupCount = 8;
constexpr int kItemEffectGroupCount = 5;
extern const ItemInheritGroup kItemBasicGroups[kItemBasicGroupCount];
extern const ItemInheritGroup kItemEffectGroups[kItemEffectGroupCount];

// What both item pages share: the inherit checks with their groups.
class cItemPage : public cDataPage<cEdItem> {
 public:
  cItemPage(int resId, const ItemInheritGroup* groups, int groupCount, cApp* app);
  void UpdateInheritGroup(int g);
  void UpdateAllGroups();
  // The copy takes what its link gives for a group whose check was just ticked.
  void OnInheritCheck(int g);
  // What StepEntry asks of a page: both pages step through the basic page's palette copy.
  cEdVector<cEdItem>& Records();

  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vInherit;

 protected:
  void BindInheritChecks();
  // The group of a click on an inherit check; -1 for any other command.
  int InheritGroupOf(WPARAM wp) const;
  // PSN_KILLACTIVE: the other page takes the edits.
  void SyncOtherPage(int pageNo);

  const ItemInheritGroup* m_pGroups;
  int m_nGroupCount;
};

class cItemBasicPage : public cItemPage {
 public:
  explicit cItemBasicPage(cApp* app);
  ~cItemBasicPage() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override { DrawPreview(); }
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  // Copies the item (null keeps the working copy) and binds the controls to the copy.
  void Bind(const cEdItem* item);
  void BindRecord(cEdItem* item) { Bind(item); }
  void RunChangeHandlers();
  void DrawPreview();
  // Writes the working copy back by the source mode (OK and Apply), after the page shown
  // now handed its edits over.
  void Apply();

  cCtrlItem<cCtrlList<cCond>> m_CondList;
  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlCombo<int16_t>>> m_vCombo16;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlEditVal<char>>> m_vEditVal8;
  cVector<cCtrlItem<cCtrlEditVal<int16_t>>> m_vEditVal16;
  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;
  cVector<std::string> m_vLinkKinds, m_vEntries, m_vCondTypes, m_vKinds, m_vOnOff, m_vMarks;
  cDlg* m_pCondSub = nullptr;

 private:
  void OnStepPrev() { Step(-1); }
  void OnStepNext() { Step(+1); }
  void Step(int delta);
  void OnLinkKindChanged();
  void OnLinkEntryChanged() { ApplyCopyInheritance(); }
  void OnGraphicKindChanged();
  void OnRedraw() { DrawPreview(); }
  void OnGraphicList();
  void OnMarkChanged();
  void OnMarkList();
  void FillLinkEntries();

  CHANGEHANDLER<cItemBasicPage> m_Handlers[11];
};

class cItemEffectPage : public cItemPage {
 public:
  explicit cItemEffectPage(cApp* app);
  ~cItemEffectPage() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  void Bind(const cEdItem* item);
  void BindRecord(cEdItem* item) { Bind(item); }
  void RunChangeHandlers();
  // The five inherit checks follow the link kind; then the change handlers.
  void UpdateEnabling();
  void InsertCmd();
  void EditCmd();

  cCtrlItem<cCtrlList<cFlowCmd>> m_CmdList;
  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlCombo<int16_t>>> m_vSound;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;
  cVector<std::string> m_vGiant, m_vTakeTypes, m_vSounds;
  cDlg* m_pCmdSub = nullptr;

 private:
  void OnStepPrev() { Step(-1); }
  void OnStepNext() { Step(+1); }
  void OnNothing() {}
  void Step(int delta);
  bool RunListCommand(int id);

  CHANGEHANDLER<cItemEffectPage> m_Handlers[3];
};

class cItemDataSheet : public cPropSheet {
 public:
  // Registers with the application in the window's slot and becomes the current item data
  // window.
  cItemDataSheet(int mode, cDlg* opener, cApp* app);
  ~cItemDataSheet() override;
  // Creates the two pages and the sheet, titled "アイテムデータ", on the page last left open.
  void Create();
  // Copies the item into the working copy of the page other than `sourcePage`.
  void SyncPages(const cEdItem& item, int sourcePage);
  // The basic page's copy of the palette both pages step through; null in modes 0 and 3.
  cEdVector<cEdItem>* PaletteCopy();
  static cItemDataSheet* Current();

  cItemBasicPage* m_pBasic = nullptr;
  cItemEffectPage* m_pEffect = nullptr;
};

// The application's slot of the item data window (cleared when it is retired).
extern cPropSheet* g_pItemSheetSlot;

// Opens the item data window on the record ItemDoc names (ItemDoc.SetSource): disables every
// window, deletes a window still in the slot and creates the new one. Null when the record is
// missing.
cItemDataSheet* OpenItemDataWindow(cDlg* opener, cApp* app);
// Opens the window on the item placed at cell (x, y) of the open stage (source mode 0);
// nothing for a cell outside the stage or without an item.
cItemDataSheet* OpenPlacedItemData(cDlg* opener, cApp* app, int x, int y);
