// The stage settings sheet "ステージの設定" (a modeless property sheet over the open stage)
// and its basic page "基本設定" (144) with the background-layer list.
#pragma once

#include <cstdint>
#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "editor/stage/bg_layer_dlg.h"
#include "editor/stage/stage_setting_pages.h"
#include "foundation/containers.h"
#include "foundation/win32/edit.h"
#include "foundation/win32/prop_sheet.h"

class cStageWnd;

// Items of the basic page.
enum : int {
  kBasicName = 1002, kBasicWidth = 11210, kBasicWidthSpin = 11212, kBasicHeight = 11211,
  kBasicHeightSpin = 11166, kBasicAnchorX = 1286, kBasicAnchorY = 1287,
  kBasicUseLeft = 1265, kBasicLeft = 11214, kBasicLeftSpin = 11215,
  kBasicUseRight = 1266, kBasicRight = 11216, kBasicRightSpin = 11217,
  kBasicUseTop = 1267, kBasicTop = 11218, kBasicTopSpin = 11219,
  kBasicUseBottom = 1268, kBasicBottom = 11220, kBasicBottomSpin = 11221,
  kBasicScrollKindX = 1263, kBasicAutoX = 1256, kBasicAutoXSpin = 1257,
  kBasicScrollKindY = 1264, kBasicAutoY = 1259, kBasicAutoYSpin = 1260,
  kBasicTimeLimitOn = 1269, kBasicTimeLimit = 1258, kBasicTimeLimitSpin = 1261,
  kBasicWarnTime = 1262, kBasicWarnTimeSpin = 1270, kBasicGravity = 11223,
  kBasicGravitySpin = 11168, kBasicPlInvAny = 1273, kBasicPlInvAnySpin = 1274,
  kBasicPlInvSame = 1275, kBasicPlInvSameSpin = 1276, kBasicEnInvAny = 1277,
  kBasicEnInvAnySpin = 1278, kBasicEnInvSame = 1279, kBasicEnInvSameSpin = 1280,
  kBasicShowStatus = 1284, kBasicBgm = 11222, kBasicBgmLoop = 1448, kBasicBgmKeep = 1449,
  kBasicNoWait = 1285, kBasicReplay = 1289, kBasicFromStock = 1271, kBasicToStock = 1272,
  kBasicShowStageX = 1281, kBasicShowReady = 1288, kBasicShowClear = 1282,
  kBasicShowGameOver = 1283, kBasicRankFirst = 1316,  // 1316 .. 1320
  kBasicLayerList = 1222, kBasicLayerInsert = 1219, kBasicLayerEdit = 1220,
  kBasicLayerDelete = 1221, kBasicBgmPlay = 1217, kBasicMemory = 1427, kBasicUndoNote = 1428,
  kBasicHiddenFirst = 1429,  // 1429 .. 1432: left, right, top, bottom
};

class cStageBasicPage : public cStageSettingPage {
 public:
  cStageBasicPage(cDlg* parent, cApp* app);
  ~cStageBasicPage() override;

  void AttachPageCtrls() override;
  void UpdateEnables() override;
  void AfterInit() override;
  void OnPageCommand(WPARAM wp) override;
  bool OnPageNotify(HWND wnd, NMHDR* hdr) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  // Writes the page into the stage: the editor configuration saved, every control into its
  // field, the typed size raised to 20 x 15 and, when it differs from the stage's and
  // `resize` is set, applied (refused when the stage grows and free memory cannot hold two
  // snapshots of the new size).
  void Apply(bool resize);
  // The hidden widths of the four scroll limits and the memory figures of the typed size.
  void ShowHiddenWidths();
  void ShowMemoryEstimate();
  // Plays the chosen BGM; false for "なし" or a failure (reported).
  bool PreviewBgm();

  // The list shows the stage's layers again (its selection starting over).
  void TakeStageLayers();

  cCtrlItem<cBgLayerList>& LayerList() { return m_LayerList; }
  int m_nNewWidth = 0;   // the typed size, the stage's until applied
  int m_nNewHeight = 0;
  cVector<cEdBgLayer> m_vLayers;  // the list's working copy of the stage's layers

 private:
  void EditLayer(bool insert);
  // The value typed now into an int edit of the page, held to its range.
  int TypedValue(int id);

  cVector<std::string> m_vBgmTexts;
  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vEditInt;
  cVector<cCtrlItem<cCtrlEditVal<double>>> m_vEditDouble;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int32_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlCombo<int32_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;
  cCtrlItem<cBgLayerList> m_LayerList;
  cDlg* m_pLayerDlg = nullptr;  // the layer dialog while it runs
};

class cStageSettingsSheet : public cPropSheet {
 public:
  // Registers with the application object, the sheet slot of the stage settings being the
  // owner slot it clears when the sheet closes.
  cStageSettingsSheet(int mode, cStageWnd* parent, cApp* app);
  ~cStageSettingsSheet() override;

  // Builds the three pages (144, 241, 242) and shows the sheet captioned "ステージの設定".
  void Create();
  // The basic page applies (with the size change), then the advanced pages write their
  // controls; the whole runs a second time, without the size change, so that the
  // configuration saved last holds the anchors written first.
  void Apply();

  cStageBasicPage* Basic() const { return m_pBasic; }
  cStageAdvancedPage* Advanced() const { return m_pAdvanced; }
  cStageAdvancedPage2* Advanced2() const { return m_pAdvanced2; }

  cStageWnd* m_pStage;

 private:
  cStageBasicPage* m_pBasic = nullptr;
  cStageAdvancedPage* m_pAdvanced = nullptr;
  cStageAdvancedPage2* m_pAdvanced2 = nullptr;
};

// The open stage settings sheet, cleared by the application object when it closes.
extern cPropSheet* g_pStageSettingsSheet;

// The stage editor's menu command: hides and disables every window, drops a sheet still
// held and opens a new one.
void OpenStageSettings(cStageWnd* stage);
// When the stage editor window goes: drops its open sheet without the closing step.
void CloseStageSettings(cStageWnd* stage);
// After the sheet closed: the stage validated, the stage editor window and its palettes laid
// out again for the stage's size, the undo buffers re-sized, the windows shown and enabled.
void AfterStageSettings(cStageWnd* stage);
