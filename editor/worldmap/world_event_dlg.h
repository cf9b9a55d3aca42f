// The world event dialog: one world map event's name and its pages (world, road or wall,
// when each applies and how it looks), edited on a copy that reaches the event only on OK.
#pragma once

#include <windows.h>

#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "model/world_map.h"

constexpr int kWorldEventDlgId = 161;

// Items of the dialog.
enum : int {
  kWevName = 1002, kWevPageList = 1254, kWevInsert = 1066, kWevDelete = 1067,
  kWevRequiredWorld = 1242, kWevCondVar = 1249, kWevCondRename = 1250, kWevCondValue = 1251,
  kWevCompare = 1253, kWevScore = 1256, kWevGraphic = 1032, kWevPreview = 1070,
  kWevType = 1033, kWevWorldName = 1255, kWevStartStage = 1247, kWevChooseStage = 1248,
  kWevVariation = 1038, kWevVariationVar = 1258, kWevVariationRename = 1259,
  kWevVariationValue = 1260, kWevWorldNumber = 1245, kWevPassable = 1036,
  kWevPlayableAfter = 1037, kWevGameClear = 1244, kWevOk = 1000, kWevCancel = 1001,
};

// The texts of the variable combos: "変数条件なし" then "%03d %s" for every common variable
// from 1 (the condition), and the same without the first text (the variation).
void BuildWorldEventVarTexts(cVector<std::string>* condition, cVector<std::string>* variation);
// The graphic combo's texts "1" .. "n" for an event sheet `sheetHeight` pixels tall (n whole
// 32-pixel rows; none below 32 pixels).
void BuildWorldEventGraphicTexts(cVector<std::string>* texts, int sheetHeight);

class cWorldEventDlg : public cDlg {
 public:
  // Works on a copy of `event`, which changes only on OK. `snapshot` (may be null) is called
  // on OK before the event changes, so that the opener can record an undo step.
  cWorldEventDlg(cDlg* parent, cApp* app, cEdWorldEvent* event, void (*snapshot)(void*),
                 void* snapshotArg);
  ~cWorldEventDlg() override;

  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;

  // The enabling rules, read from the controls as they stand.
  void UpdateEnabling();
  // The 32 x 32 cell of the event sheet at column 1 (typed world number 0) or 0, row of the
  // graphic combo; nothing drawn for no row.
  void DrawPreview();

  // The dialog open now (tests drive it), or null.
  static cWorldEventDlg* Current();

  cEdWorldEvent* m_pEvent;
  cEdWorldEvent m_Work;
  cVector<cEdWorldEventEntry> m_vPages;
  cEdWorldEventEntry m_Page;
  cCtrlItem<cCtrlList<cEdWorldEventEntry>> m_List;
  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vValue;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int32_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlCombo<int32_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<std::string> m_vGraphicTexts;
  cVector<std::string> m_vCondTexts;
  cVector<std::string> m_vVariationTexts;
  int m_bReady = 0;

 private:
  template <class V>
  static auto Find(V& items, int id) -> decltype(&items.At(0).ctrl) {
    for (int i = 0; i < int(items.size()); ++i) {
      if (int(items.At(i).param.id) == id) return &items.At(i).ctrl;
    }
    return nullptr;
  }
  void ChooseStartStage();
  void RenameVariable(int comboId, int buttonId);
  int TypedInt(int id) const;

  void (*m_pfnSnapshot)(void*);
  void* m_pSnapshotArg;
};
