// The stage settings sheet and its basic page.
#include "editor/stage/stage_setting_sheet.h"

#include <prsht.h>

#include <algorithm>
#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/progress_dlg.h"
#include "editor/commands/db_item_texts.h"
#include "editor/controls/win32/ctrl_find.h"
#include "editor/stage/palette_wnd.h"
#include "editor/stage/stage_setting_rules.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "foundation/win32/app.h"
#include "model/database_global.h"
#include "model/stage.h"
#include "model/stage_doc.h"

// The open settings sheet, or null. OpenStageSettings and CloseStageSettings clear it before
// deleting the sheet, so code that runs during the destruction does not find a dying sheet here.
cPropSheet* g_pStageSettingsSheet = nullptr;

namespace {

const std::string kAnchorXTexts[] = {"右方向へ拡張（または右を削除）",
                                     "左方向へ拡張（または左を削除）", ""};
const std::string kAnchorYTexts[] = {"下方向へ拡張（または下を削除）",
                                     "上方向へ拡張（または上を削除）", ""};
const std::string kScrollKindTexts[] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};

// The scroll-limit checks, their edits and their hidden-width texts, left, right, top, bottom.
const struct { int check, edit, hidden; } kScrollLimits[4] = {
    {kBasicUseLeft, kBasicLeft, kBasicHiddenFirst},
    {kBasicUseRight, kBasicRight, kBasicHiddenFirst + 1},
    {kBasicUseTop, kBasicTop, kBasicHiddenFirst + 2},
    {kBasicUseBottom, kBasicBottom, kBasicHiddenFirst + 3},
};

// A null layer gets an empty text instead of being read.
void LayerRowText(std::string* text, int /*index*/, cEdBgLayer* layer) {
  *text = layer ? BgLayerRowText(*layer) : std::string();
}

}  // namespace

// ---- the basic page ----------------------------------------------------------------------

cStageBasicPage::cStageBasicPage(cDlg* parent, cApp* app)
    : cStageSettingPage(kDlgStageBasic, parent, app) {
  cEdStage& s = EdStage;
  // Width and height are bound to the page's own copies, unlike the other values, which are bound
  // to the stage. The stage must keep its old size until SetSize converts it; writing the typed
  // size straight into it would leave Apply with no difference to detect.
  m_nNewWidth = s.m_nWidth;
  m_nNewHeight = s.m_nHeight;
  // The vector is grown before the rank checks below take the addresses of its elements. Growing
  // it later could move the elements and leave those checks with dangling pointers.
  if (s.m_vRankItem.size() < size_t(kStageRankItemCount)) {
    s.m_vRankItem.resize(kStageRankItemCount, 0);
  }

  // The sizes and the right and bottom limits have minimums of two digits, which the first
  // digit of a typed value is below: those boxes clamp when they are left (leave 1).
  const struct { int id; int32_t* value; int min, max, spin, leave; } ints[] = {
      {kBasicWidth, &m_nNewWidth, kStageSheetMinWidth, kStageMaxSize, kBasicWidthSpin, 1},
      {kBasicHeight, &m_nNewHeight, kStageSheetMinHeight, kStageMaxSize, kBasicHeightSpin, 1},
      {kBasicLeft, &s.m_nScrollMinX, 0, 492, kBasicLeftSpin, 0},
      {kBasicRight, &s.m_nScrollMaxX, 19, 511, kBasicRightSpin, 1},
      {kBasicTop, &s.m_nScrollMinY, 0, 497, kBasicTopSpin, 0},
      {kBasicBottom, &s.m_nScrollMaxY, 14, 511, kBasicBottomSpin, 1},
      {kBasicAutoX, &s.m_nAutoScrollX, -480, 480, kBasicAutoXSpin, 0},
      {kBasicAutoY, &s.m_nAutoScrollY, -480, 480, kBasicAutoYSpin, 0},
      {kBasicTimeLimit, &s.m_nTimeLimit, 1, 999, kBasicTimeLimitSpin, 0},
      {kBasicWarnTime, &s.m_nWarnTime, 0, 999, kBasicWarnTimeSpin, 0},
      {kBasicPlInvAny, &s.m_nPlInvAny, 0, 9999, kBasicPlInvAnySpin, 0},
      {kBasicPlInvSame, &s.m_nPlInvSame, 1, 9999, kBasicPlInvSameSpin, 0},
      {kBasicEnInvAny, &s.m_nEnInvAny, 0, 9999, kBasicEnInvAnySpin, 0},
      {kBasicEnInvSame, &s.m_nEnInvSame, 1, 9999, kBasicEnInvSameSpin, 0},
  };
  // In the ranges above, the largest left limit, 492, leaves the 20 columns 492 to 511, and the
  // largest top limit, 497, leaves the 15 rows 497 to 511. These match the smallest stage size of
  // the sheet.
  m_vEditInt.resize(std::size(ints));
  for (size_t i = 0; i < std::size(ints); ++i) {
    auto& param = m_vEditInt.At(int(i)).param;
    param.Set(ints[i].id, ints[i].value, ints[i].min, ints[i].max, ints[i].spin, 1);
    param.clampOnLeave = ints[i].leave;
  }
  m_vEditDouble.resize(1);
  m_vEditDouble.At(0).param.Set(kBasicGravity, &s.m_dGravity, 0.1, 1.0, kBasicGravitySpin, 0.1);
  m_vEdit.resize(1);
  m_vEdit.At(0).param.Set(kBasicName, &s.m_strName, 30, 0);

  const struct { int id; int32_t* value; } checks[] = {
      {kBasicUseLeft, &s.m_nUseScrollMinX},   {kBasicUseRight, &s.m_nUseScrollMaxX},
      {kBasicUseTop, &s.m_nUseScrollMinY},    {kBasicUseBottom, &s.m_nUseScrollMaxY},
      {kBasicTimeLimitOn, &s.m_nTimeLimitOn}, {kBasicShowStatus, &s.m_nShowStatus},
      {kBasicBgmLoop, &s.m_nBgmLoop},         {kBasicBgmKeep, &s.m_nBgmKeep},
      {kBasicNoWait, &s.m_nNoWaitAfterClear}, {kBasicReplay, &s.m_nAllowReplay},
      {kBasicFromStock, &s.m_nStatusFromStock}, {kBasicToStock, &s.m_nStatusToStock},
      {kBasicShowStageX, &s.m_nShowStageX},   {kBasicShowReady, &s.m_nShowReady},
      {kBasicShowClear, &s.m_nShowClear},     {kBasicShowGameOver, &s.m_nShowGameOver},
  };
  // The rank checks share the vector with the named checks and start at index std::size(checks),
  // so one attach call and one lookup by id serve both groups.
  m_vCheck.resize(std::size(checks) + kStageRankItemCount);
  for (size_t i = 0; i < std::size(checks); ++i) {
    m_vCheck.At(int(i)).param.Set(checks[i].id, checks[i].value);
  }
  for (int i = 0; i < kStageRankItemCount; ++i) {
    m_vCheck.At(int(std::size(checks)) + i).param.Set(kBasicRankFirst + i, &s.m_vRankItem.At(i));
  }

  // The texts live in a member because the BGM combo is given their address and the page uses that
  // combo long after the constructor ends.
  MakeDbItemTexts(m_vBgmTexts, Database.m_vBgm, "なし", 0, 3, 0);
  m_vCombo.resize(5);
  m_vCombo.At(0).param.Set(kBasicAnchorX, &g_EditConfig.m_nResizeAnchorX, kAnchorXTexts, 0);
  m_vCombo.At(1).param.Set(kBasicAnchorY, &g_EditConfig.m_nResizeAnchorY, kAnchorYTexts, 0);
  m_vCombo.At(2).param.Set(kBasicScrollKindX, &s.m_nScrollKindX, kScrollKindTexts, 0);
  m_vCombo.At(3).param.Set(kBasicScrollKindY, &s.m_nScrollKindY, kScrollKindTexts, 0);
  m_vCombo.At(4).param.Set(kBasicBgm, &s.m_nBgm, &m_vBgmTexts, 0);

  m_vStatic.resize(6);
  m_vStatic.At(0).param.Set(kBasicMemory);
  m_vStatic.At(1).param.Set(kBasicUndoNote);
  // Entries 2 to 5 are the hidden-width texts, in the order left, right, top, bottom.
  for (int i = 0; i < 4; ++i) m_vStatic.At(2 + i).param.Set(kBasicHiddenFirst + i);

  // Multiple selection, numbered rows, 0 to 8 layers, a trailing new-entry row, a selection
  // always kept; no edit buffer.
  // The list works on the page's copy (the stage's vector is of another stop kind); the copy
  // is taken here and on a refresh, and given back when the sheet applies.
  m_vLayers.assign(s.m_vBgLayer.begin(), s.m_vBgLayer.end());
  m_LayerList.param.Set(kBasicLayerList, nullptr, &m_vLayers, nullptr, 1, &LayerRowText, 1, 0,
                        kMaxBgLayers, 0, 1, 0);
  m_LayerList.ctrl.m_pfnMakeSub = &cCtrlList<cEdBgLayer>::MakeSubDialog<cBgLayerDlg>;
}

cStageBasicPage::~cStageBasicPage() {
  // The layer dialog belongs to the page, although it is the list that receives the pointer's
  // address in EditLayer.
  delete m_pLayerDlg;
  m_pLayerDlg = nullptr;
}

void cStageBasicPage::AttachPageCtrls() {
  AttachCtrls(m_vEditInt);
  AttachCtrls(m_vEditDouble);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vStatic);
  // The layer list is a single member and not part of a vector, so it is attached and added to
  // m_Ctrls by hand.
  m_LayerList.ctrl.Attach(this, &m_LayerList.param);
  m_Ctrls.push_back(&m_LayerList.ctrl);
  m_LayerList.ctrl.SetAccel(108, 40009, 40001, 40007, 0, 40033, 0, 40032);
  m_LayerList.ctrl.SetPopupMenu(115, 40038, 40039, 40040, 0, 40042, 0, 40043);
}

// Replaces the page's layer copy with the stage's layers. Layer edits that Apply has not yet given
// back are lost, so the sheet calls this only after applying.
void cStageBasicPage::TakeStageLayers() {
  m_vLayers.assign(EdStage.m_vBgLayer.begin(), EdStage.m_vBgLayer.end());
  m_LayerList.ctrl.Bind(m_LayerList.param);
}

// Needs the attached controls with their values already shown, because both figures are read from
// the text of the edit boxes. The memory estimate also empties the undo history, so opening the
// page is enough to lose it.
void cStageBasicPage::AfterInit() {
  m_LayerList.ctrl.ResetSel(0, 1);
  m_LayerList.ctrl.Refill();
  m_LayerList.ctrl.Refresh();
  ShowMemoryEstimate();
  ShowHiddenWidths();
}

// Reads the text in the box, not the bound variable, which stays at its old value until the sheet
// applies. The result is held to the box's range because a number may be half typed: the "1" of
// "120" in the width box counts as 20. An unknown id gives 0.
int cStageBasicPage::TypedValue(int id) {
  auto* edit = FindCtrl(m_vEditInt, id);
  if (!edit) return 0;
  return std::min(std::max(int(edit->ParseText()), edit->m_Min), edit->m_Max);
}

void cStageBasicPage::UpdateEnables() {
  auto checked = [&](int id) {
    auto* c = FindCtrl(m_vCheck, id);
    return c && c->GetCheck() == BST_CHECKED;
  };
  // A limit that is switched off keeps its number; its box is merely disabled and its hidden-width
  // text is taken off the page.
  for (const auto& limit : kScrollLimits) {
    const bool on = checked(limit.check);
    EnableCtrl(m_vEditInt, limit.edit, on);
    ShowCtrl(m_vStatic, limit.hidden, on);
  }
  const bool timed = checked(kBasicTimeLimitOn);
  EnableCtrl(m_vEditInt, kBasicTimeLimit, timed);
  EnableCtrl(m_vEditInt, kBasicWarnTime, timed);
  // The ranking items are open to choice only while the no-wait check is off.
  const bool ranking = !checked(kBasicNoWait);
  for (int i = 0; i < kStageRankItemCount; ++i) EnableCtrl(m_vCheck, kBasicRankFirst + i, ranking);
}

void cStageBasicPage::ShowHiddenWidths() {
  const HiddenWidths h = ScrollHiddenWidths(TypedValue(kBasicWidth), TypedValue(kBasicHeight),
                                            TypedValue(kBasicLeft), TypedValue(kBasicRight),
                                            TypedValue(kBasicTop), TypedValue(kBasicBottom));
  // The order must match the control ids counted up from kBasicHiddenFirst, which is also the
  // order of kScrollLimits.
  const int widths[4] = {h.left, h.right, h.top, h.bottom};
  for (int i = 0; i < 4; ++i) {
    if (auto* text = FindCtrl(m_vStatic, kBasicHiddenFirst + i)) {
      text->SetTextStr(HiddenWidthText(widths[i]));
    }
  }
}

void cStageBasicPage::ShowMemoryEstimate() {
  // The figures count the memory the undo history holds as free: it is given up first.
  StageDoc.ClearUndo();
  // The typed size is compared with the size the stage has now, so after a successful resize the
  // same call gives figures for an unchanged size. Since the history was emptied just before, each
  // edit of a size box costs the user the undo steps.
  const ResizeMemory m = EstimateResizeMemory(TypedValue(kBasicWidth), TypedValue(kBasicHeight),
                                              EdStage.m_nWidth, EdStage.m_nHeight,
                                              StageDoc.FreeMemory());
  if (auto* text = FindCtrl(m_vStatic, kBasicMemory)) text->SetTextStr(ResizeMemoryText(m));
  if (auto* text = FindCtrl(m_vStatic, kBasicUndoNote)) {
    // With enough memory the text is empty, which also wipes a note left by an earlier, larger
    // size.
    text->SetTextStr(UndoShortfallText(EdStage.m_nUndoCount, m.possible));
  }
}

// Plays the entry selected in the combo, whether or not it has been applied. Entry 0 is "なし" and
// has nothing to play, and the upper bound catches a number beyond the end of the database list.
// Returns true only when playback started.
bool cStageBasicPage::PreviewBgm() {
  auto* combo = FindCtrl(m_vCombo, kBasicBgm);
  if (!combo) return false;
  const int n = combo->GetCurValue();
  if (n <= 0 || n >= int(Database.m_vBgm.size())) return false;
  const cEdBgm& bgm = Database.m_vBgm.At(n);
  g_BgmManager.SetFile(0, bgm.m_strPath.c_str(), bgm.m_nVolume);
  if (!g_BgmManager.Play(0, 0, 1, 0, 1)) {
    ErrorBoxFor(m_hWnd, "読み込み失敗！");
    return false;
  }
  return true;
}

void cStageBasicPage::EditLayer(bool insert) {
  auto& list = m_LayerList.ctrl;
  if (insert) {
    // The list gets the address of m_pLayerDlg, so a dialog stored there outlives this call and is
    // deleted with the page.
    list.InsertAndEdit(&m_pLayerDlg, kDlgBgLayer, m_pApp, 0, 1);
  } else if (!list.Edit(&m_pLayerDlg, kDlgBgLayer, m_pApp, 0, 1)) {
    // A cancelled edit keeps a file chosen with "参照": its row shows it.
    list.Refill();
    list.Refresh();
  }
}

// Handles the buttons and the layer list first, then the edits that change the shown figures, and
// passes what remains to the list as a possible shortcut or menu command.
void cStageBasicPage::OnPageCommand(WPARAM wp) {
  const int id = LOWORD(wp), code = HIWORD(wp);
  auto& list = m_LayerList.ctrl;
  switch (id) {
    case kBasicBgmPlay:
      if (code == BN_CLICKED) PreviewBgm();
      return;
    case kBasicLayerInsert:
      if (code == BN_CLICKED) EditLayer(true);
      return;
    case kBasicLayerEdit:
      if (code == BN_CLICKED) EditLayer(false);
      return;
    case kBasicLayerDelete:
      if (code == BN_CLICKED) list.Delete(-1, 0);
      return;
    case kBasicLayerList:
      if (code == LBN_SELCHANGE) list.OnSelChange();
      if (code == LBN_DBLCLK) EditLayer(false);
      return;
    default:
      break;
  }
  // Filling an edit box from code also sends EN_UPDATE. Without this test the figures would be
  // worked out during initialisation, before the other boxes hold their values.
  if (!m_bInit) return;
  if (id == kBasicWidth || id == kBasicHeight) {
    if (code == EN_UPDATE) {
      ShowMemoryEstimate();
      ShowHiddenWidths();
    }
    return;
  }
  for (const auto& limit : kScrollLimits) {
    // A check counts with any notification code, but an edit only with EN_UPDATE, so that focus
    // changes do not trigger the work.
    if (id == limit.check || (id == limit.edit && code == EN_UPDATE)) {
      ShowHiddenWidths();
      return;
    }
  }
  // The menu is tried only when the command was not one of the list's shortcuts.
  if (list.OnAccelCommand(unsigned(wp)) == 0) list.OnMenuCommand(unsigned(wp));
}

void cStageBasicPage::Apply(bool resize) {
  // Best effort: the editor's own settings, written again at its next change or shut-down.
  (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
  // Moves the typed values into the bound variables. It has to come before the size is read below,
  // since m_nNewWidth and m_nNewHeight still hold the previous values until then.
  UpdateData();
  EdStage.m_vBgLayer.assign(m_vLayers.begin(), m_vLayers.end());
  const StageSize size = RaiseToSheetMinimum(m_nNewWidth, m_nNewHeight);
  // The raised size is stored back so that the boxes show it when the sheet updates its controls.
  m_nNewWidth = size.width;
  m_nNewHeight = size.height;
  // Everything except the size has been stored by now, so a refused or unneeded resize does not
  // hold back the other settings.
  if (!resize || (size.width == EdStage.m_nWidth && size.height == EdStage.m_nHeight)) return;
  // The history is dropped before free memory is measured, as in the estimate, so that the check
  // counts its memory as available.
  StageDoc.ClearUndo();
  if (!ResizeFitsMemory(EdStage.m_nWidth, EdStage.m_nHeight, size.width, size.height,
                        StageDoc.FreeMemory())) {
    ErrorBoxFor(m_hWnd, "メモリ不足により、サイズの変更に失敗しました！");
    return;
  }
  ShowProgressMessage(this, m_pApp, "サイズを変更しています...", "ステージサイズの変更", this, 1,
                      1);
  const int resized = EdStage.SetSize(size.width, size.height, g_EditConfig.m_nResizeAnchorX,
                                      g_EditConfig.m_nResizeAnchorY);
  CloseProgressMessage();
  // Unlike the memory refusal above, which returns before the stage's size is touched, a failure
  // inside SetSize ends in the fatal stop.
  if (!resized) {
    ErrorBoxFor(m_hWnd, "サイズの変更に失敗しました！");
    FatalStopDestroy();
  }
}

// The advanced pages do not override this handler, so this one applies the whole sheet, all three
// pages, when PSN_APPLY arrives.
bool cStageBasicPage::OnPageNotify(HWND wnd, NMHDR* hdr) {
  if (hdr->code != UINT(PSN_APPLY)) return false;
  if (auto* sheet = static_cast<cStageSettingsSheet*>(m_pSheet)) sheet->Apply();
  StageDoc.m_bStageChanged = 1;
  // A dialog procedure hands its notification result over through DWLP_MSGRESULT; returning true
  // alone would not carry PSNRET_NOERROR to the sheet.
  SetWindowLongPtrA(wnd, DWLP_MSGRESULT, PSNRET_NOERROR);
  OnPaint();
  return true;
}

LRESULT cStageBasicPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CONTEXTMENU: {
      BaseProc(wnd, msg, wp, lp);
      // The casts to short keep the sign: on a monitor left of or above the primary one, screen
      // coordinates are negative.
      POINT at{short(LOWORD(lp)), short(HIWORD(lp))};
      if (m_LayerList.ctrl.SelectAtPoint(&at) && m_LayerList.ctrl.m_hPopup) {
        PopupMenu(m_LayerList.ctrl.m_hPopup);
      }
      return 1;
    }
    case WM_DESTROY: {
      // The shared handling runs first and its result is kept, because the closing step below
      // works on the stage window and not on this page.
      const LRESULT handled = cStageSettingPage::WindowProc(wnd, msg, wp, lp);
      g_BgmManager.Stop();
      // A sheet dropped with its stage editor window has no closing step to run.
      auto* sheet = static_cast<cStageSettingsSheet*>(m_pSheet);
      // The destruction of the basic page marks the end of the sheet, so the closing step runs
      // whether or not anything was applied.
      if (sheet && sheet->m_pStage) AfterStageSettings(sheet->m_pStage);
      return handled;
    }
    default:
      return cStageSettingPage::WindowProc(wnd, msg, wp, lp);
  }
}

// ---- the sheet ---------------------------------------------------------------------------

cStageSettingsSheet::cStageSettingsSheet(int mode, cStageWnd* parent, cApp* app)
    : cPropSheet(mode, parent, app), m_pStage(parent) {
  m_pRegKey = this;
  if (app) app->AddSheet(this, &g_pStageSettingsSheet);
}

cStageSettingsSheet::~cStageSettingsSheet() {
  // The windows go first, while the page objects still exist: destroying them sends WM_DESTROY to
  // the basic page, which still uses its members and the sheet pointer.
  Destroy();
  delete m_pBasic;
  delete m_pAdvanced;
  delete m_pAdvanced2;
  m_pBasic = nullptr;
  m_pAdvanced = nullptr;
  m_pAdvanced2 = nullptr;
}

void cStageSettingsSheet::Create() {
  m_pBasic = new (std::nothrow) cStageBasicPage(m_pParent, m_pApp);
  m_pAdvanced = new (std::nothrow) cStageAdvancedPage(m_pParent, m_pApp);
  m_pAdvanced2 = new (std::nothrow) cStageAdvancedPage2(m_pParent, m_pApp);
  // If one page is missing, those that were made stay in their members and are freed by the
  // destructor.
  if (!m_pBasic || !m_pAdvanced || !m_pAdvanced2) {
    FatalOutOfMemory();
    return;
  }
  // The order of these calls is the order of the pages in the sheet, with the basic page first.
  m_Pages.push_back(m_pBasic);
  m_Pages.push_back(m_pAdvanced);
  m_Pages.push_back(m_pAdvanced2);
  cPropSheet::Create();
  if (m_hSheet) SetWindowTextA(m_hSheet, "ステージの設定");
}

void cStageSettingsSheet::Apply() {
  // The resize happens inside the first pass. The second stores the values of all three pages once
  // more, over anything the resize altered in the bound fields.
  for (int pass = 0; pass < 2; ++pass) {
    // A size change is tried once: a refused one is not asked for (and reported) again.
    if (m_pBasic) m_pBasic->Apply(pass == 0);
    if (m_pAdvanced) m_pAdvanced->UpdateData();
    if (m_pAdvanced2) m_pAdvanced2->UpdateData();
  }
  // The pages show what the stage now holds: the raised size and the clamped limits.
  for (cDlg* page : m_Pages) {
    // The system creates a page's window when its tab is first shown, so a page never visited has
    // no controls to update.
    if (page && page->m_hWnd) page->UpdateCtrls();
  }
  if (m_pBasic && m_pBasic->m_hWnd) {
    // These follow the loop above because the figures are worked out from the text in the boxes,
    // which must already show the stored values.
    m_pBasic->TakeStageLayers();
    m_pBasic->ShowHiddenWidths();
    m_pBasic->ShowMemoryEstimate();
  }
}

// Hides and disables the editor's windows while the sheet is up; AfterStageSettings enables them
// again. A sheet left from an earlier call is deleted before the new one is made.
void OpenStageSettings(cStageWnd* stage) {
  if (!stage) return;
  g_App.ShowAllWindows(false);
  g_App.EnableAllWindows(false);
  if (auto* old = g_pStageSettingsSheet) {
    g_pStageSettingsSheet = nullptr;
    delete old;
  }
  auto* sheet = new (std::nothrow) cStageSettingsSheet(1, stage, &g_App);
  if (!sheet) {
    FatalOutOfMemory();
    return;
  }
  // The global is set before Create, so code that runs while the pages are being built can already
  // find the sheet.
  g_pStageSettingsSheet = sheet;
  sheet->Create();
}

void CloseStageSettings(cStageWnd* stage) {
  auto* sheet = static_cast<cStageSettingsSheet*>(g_pStageSettingsSheet);
  // A sheet opened for another stage window is left alone.
  if (!sheet || sheet->m_pStage != stage) return;
  // Must be cleared before the delete. The basic page's WM_DESTROY runs AfterStageSettings while
  // m_pStage is set, and that would lay out a window that is itself being closed.
  sheet->m_pStage = nullptr;
  g_pStageSettingsSheet = nullptr;
  delete sheet;
}

void AfterStageSettings(cStageWnd* stage) {
  // Comes first because the palettes, the undo buffers and the window layout below all work from
  // the stage's values.
  EdStage.Validate();
  if (stage) {
    if (stage->m_hWnd) {
      RECT client{};
      GetClientRect(stage->m_hWnd, &client);
      // The window itself has not changed size, but its content may have. Sending WM_SIZE with the
      // present client size makes it run its size handling again.
      SendMessageA(stage->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    for (int i = 0; i < cStageWnd::kPaletteCount; ++i) {
      if (cPaletteWnd* p = stage->Palette(i)) p->RelayoutPalette();
    }
    stage->RefreshPalettes();
    // The undo count, the pitch and the height may all differ after the sheet, so the buffers are
    // sized anew before the undo states are updated.
    SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
    stage->UpdateUndoStates();
    g_FrameHost.m_nFocusTarget = 0;
    stage->ShowToolWindows();
  }
  // Stands outside the test so that the windows are enabled again even when no stage is given.
  g_App.EnableAllWindows(true);
}
