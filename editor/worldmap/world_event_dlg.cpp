// The world event dialog.
#include "editor/worldmap/world_event_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/var_rename.h"
#include "editor/worldmap/world_map_wnd.h"
#include "foundation/file_util.h"
#include "foundation/win32/file_dialogs.h"
#include "model/gval_info.h"
#include "model/numbered_names.h"

namespace {

// Edits one world map event on the copy m_Work, which replaces the event only on OK. The
// constructor binds the controls to fields of m_Work and of m_Page, the buffer for the page now
// selected in the list. A change reaches OnCommand, which applies the enabling rules, reads the
// controls into those fields, stores m_Page in the list's rows and redraws the preview. The rows
// live in m_vPages and return to m_Work only on OK. This pointer names the dialog created last,
// until it is destroyed.
cWorldEventDlg* g_pCurrent = nullptr;

constexpr int kNameLength = 20;
constexpr int kPathLength = 260;
constexpr int kMaxPages = 99;
constexpr int kCell = 32;

// The order carries meaning: UpdateEnabling takes value 0 as a world, and 1 and 2 as the kinds
// without a world number.
const std::string kTypeTexts[] = {"ワールド", "道", "壁", ""};
const std::string kCompareTexts[] = {"である", "でない", "以上", "以下", "より上",
                                     "より下", "の倍数である", "の倍数でない", ""};
const std::string kGameClearTexts[] = {"しない", "2周目へ突入", "タイトルへ戻る（※非推奨）", ""};

void PageRowText(std::string* text, int, cEdWorldEventEntry* page) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "ワールド番号 %d", page->m_nWorldNumber);
  *text = buffer;
}

}  // namespace

// In the condition texts the position equals the variable number, as the first text takes position
// 0. The variation texts lack that entry, so variable 3 is at position 3 in one and 2 in the
// other; entry 0 of g_CommonVarInfo appears in neither. The vectors are refilled in place because
// the combos keep pointers to them.
void BuildWorldEventVarTexts(cVector<std::string>* condition, cVector<std::string>* variation) {
  condition->clear();
  variation->clear();
  condition->push_back("変数条件なし");
  for (size_t i = 1; i < g_CommonVarInfo.size(); ++i) {
    const std::string text = NumberedName(int(i), g_CommonVarInfo[i].m_strName);
    condition->push_back(text);
    variation->push_back(text);
  }
}

void BuildWorldEventGraphicTexts(cVector<std::string>* texts, int sheetHeight) {
  texts->clear();
  // The texts count from 1 but the combo's value counts from 0: "1" is sheet row 0, which is how
  // DrawPreview uses it.
  for (int i = 1; i <= sheetHeight / kCell; ++i) texts->push_back(std::to_string(i));
}

cWorldEventDlg* cWorldEventDlg::Current() { return g_pCurrent; }

// The control parameters take addresses of this object's own members, so the dialog must stay
// where it was constructed for as long as its controls are in use.
cWorldEventDlg::cWorldEventDlg(cDlg* parent, cApp* app, cEdWorldEvent* event,
                               void (*snapshot)(void*), void* snapshotArg)
    : cDlg(kWorldEventDlgId, parent, kWndDialog, app), m_pEvent(event), m_Work(*event),
      m_pfnSnapshot(snapshot), m_pSnapshotArg(snapshotArg) {
  g_pCurrent = this;
  m_List.param.Set(kWevPageList, &m_Work.m_Pages, &m_vPages, &m_Page, 1, &PageRowText, 1, 1,
                   kMaxPages, 0, 1, 0);
  struct Value {
    int id, spin;
    // A pointer to member lets the table name a field of the page type; joined with m_Page below,
    // it binds each control to the buffer rather than to one particular page.
    int32_t cEdWorldEventEntry::*field;
    int min, max;
  };
  const Value values[] = {
      {kWevRequiredWorld, 1243, &cEdWorldEventEntry::m_nRequiredWorld, 0, 999},
      {kWevCondValue, 1252, &cEdWorldEventEntry::m_nCondValue, -999999, 999999},
      {kWevScore, 1257, &cEdWorldEventEntry::m_nRequiredScore, -999999, 999999},
      {kWevVariationValue, 1261, &cEdWorldEventEntry::m_nVariationValue, -999999, 999999},
      {kWevWorldNumber, 1246, &cEdWorldEventEntry::m_nWorldNumber, 0, 999},
  };
  m_vValue.resize(sizeof values / sizeof values[0]);
  for (int i = 0; i < int(m_vValue.size()); ++i) {
    const Value& v = values[i];
    m_vValue.At(i).param.Set(v.id, &(m_Page.*v.field), v.min, v.max, v.spin, 1);
  }
  m_vEdit.resize(3);
  // The event's name belongs to the whole event and is bound to m_Work; the other two texts belong
  // to the current page.
  m_vEdit.At(0).param.Set(kWevName, &m_Work.m_strName, kNameLength, 1);
  m_vEdit.At(1).param.Set(kWevWorldName, &m_Page.m_strWorldName, kNameLength, 1);
  m_vEdit.At(2).param.Set(kWevStartStage, &m_Page.m_strStartStage, kPathLength, 1);
  m_vCheck.resize(3);
  m_vCheck.At(0).param.Set(kWevVariation, &m_Page.m_nVariation);
  m_vCheck.At(1).param.Set(kWevPassable, &m_Page.m_nPassableUncleared);
  m_vCheck.At(2).param.Set(kWevPlayableAfter, &m_Page.m_nPlayableAfterClear);
  BuildWorldEventGraphicTexts(&m_vGraphicTexts, g_EditorDibs[kBmpWorldEvent].Height());
  BuildWorldEventVarTexts(&m_vCondTexts, &m_vVariationTexts);
  m_vCombo.resize(6);
  m_vCombo.At(0).param.Set(kWevCondVar, &m_Page.m_nCondVar, &m_vCondTexts, 0);
  m_vCombo.At(1).param.Set(kWevCompare, &m_Page.m_nCondCompare, kCompareTexts, 0);
  m_vCombo.At(2).param.Set(kWevGraphic, &m_Page.m_nGraphic, &m_vGraphicTexts, 0);
  m_vCombo.At(3).param.Set(kWevType, &m_Page.m_nType, kTypeTexts, 0);
  // The last argument is 1 here and 0 for the other combos, since this list's first text stands
  // for variable 1.
  m_vCombo.At(4).param.Set(kWevVariationVar, &m_Page.m_nVariationVar, &m_vVariationTexts, 1);
  m_vCombo.At(5).param.Set(kWevGameClear, &m_Page.m_nGameClearAction, kGameClearTexts, 0);
  m_Picture.param.Set(kWevPreview, kCell, kCell, 171, 131);
  m_vButton.resize(5);
  const int buttons[] = {kWevInsert, kWevDelete, kWevCondRename, kWevChooseStage,
                         kWevVariationRename};
  for (int i = 0; i < 5; ++i) m_vButton.At(i).param.Set(buttons[i]);
}

cWorldEventDlg::~cWorldEventDlg() {
  // Cleared only if it still names this dialog, so that destroying an older one does not hide a
  // newer one.
  if (g_pCurrent == this) g_pCurrent = nullptr;
  CloseAndUnregister();
}

void cWorldEventDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrl(this, m_List);
  m_List.ctrl.SetAccel(108, 40009, 40001, 40007, 0, 40033, 0, 40032);
  m_List.ctrl.SetPopupMenu(115, 40038, 40039, 40040, 0, 40042, 0, 40043);
  AttachCtrls(m_vValue);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vButton);
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  m_List.ctrl.SetCurSel(0, 1);
  UpdateCtrls();
  UpdateEnabling();
  // Until this is set, OnCommand stops before its common part, so notifications sent while the
  // controls are being filled do not write back to the page.
  m_bReady = 1;
  DrawPreview();
}

// Reads the text on screen rather than the bound field, which may not have caught up with the
// typing. An empty or non-numeric text gives 0, as does a missing window.
int cWorldEventDlg::TypedInt(int id) const {
  char text[32] = "";
  if (m_hWnd) GetDlgItemTextA(m_hWnd, id, text, int(sizeof text));
  return std::atoi(text);
}

void cWorldEventDlg::UpdateEnabling() {
  auto* condVar = Find(m_vCombo, kWevCondVar);
  // Value 0 is the text for no condition, which leaves nothing to compare.
  const bool condition = condVar && condVar->GetCurValue() != 0;
  if (auto* c = Find(m_vValue, kWevCondValue)) c->Enable(condition);
  if (auto* c = Find(m_vCombo, kWevCompare)) c->Enable(condition);

  auto* type = Find(m_vCombo, kWevType);
  if (!type) return;
  const int kind = type->GetCurValue();
  // With no valid type chosen, the controls below keep their present state.
  if (kind < 0 || kind > 2) return;
  const bool world = kind == 0;
  cCtrl* worldOnly[] = {Find(m_vValue, kWevWorldNumber), Find(m_vEdit, kWevWorldName),
                        Find(m_vEdit, kWevStartStage),   Find(m_vCheck, kWevVariation),
                        Find(m_vCheck, kWevPassable),    Find(m_vCheck, kWevPlayableAfter),
                        Find(m_vCombo, kWevGameClear)};
  for (cCtrl* c : worldOnly) {
    if (c) c->Enable(world);
  }
  if (!world) {
    // Roads and walls carry no world number.
    if (m_hWnd) SetDlgItemInt(m_hWnd, kWevWorldNumber, 0, TRUE);
    m_Page.m_nWorldNumber = 0;
  }
  auto* variation = Find(m_vCheck, kWevVariation);
  // The variation's controls need both a world page and a ticked box; the tick alone is not enough
  // on a road or wall.
  const bool varied = world && variation && variation->GetCheck() != 0;
  cCtrl* variationCtrls[] = {Find(m_vCombo, kWevVariationVar),
                             Find(m_vButton, kWevVariationRename),
                             Find(m_vValue, kWevVariationValue)};
  for (cCtrl* c : variationCtrls) {
    if (c) c->Enable(varied);
  }
}

void cWorldEventDlg::DrawPreview() {
  cCtrlPicture& picture = m_Picture.ctrl;
  if (!picture.ItemDC() || !picture.m_Surface.DC()) return;
  picture.m_Surface.Fill(RGB(0, 0, 0));
  auto* graphic = Find(m_vCombo, kWevGraphic);
  const int row = graphic ? int(graphic->GetCurValue()) : -1;
  const cDib& sheet = g_EditorDibs[kBmpWorldEvent];
  if (row >= 0 && sheet.DC()) {
    // For graphic value 2, world number 0 takes the cell at (32, 64) and any other number the one
    // at (0, 64).
    const int column = TypedInt(kWevWorldNumber) == 0 ? 1 : 0;
    picture.m_Surface.Blt(0, 0, kCell, kCell, sheet, column * kCell, row * kCell, 0);
  }
  BitBlt(picture.ItemDC(), 0, 0, kCell, kCell, picture.m_Surface.DC(), 0, 0, SRCCOPY);
}

void cWorldEventDlg::OnPaint() { DrawPreview(); }

void cWorldEventDlg::ChooseStartStage() {
  char buffer[kPathLength] = "";
  // The filter is a list of NUL-separated strings closed by an empty one; the literal's own
  // terminator supplies that last NUL.
  if (!FileDialog(m_hWnd, buffer, int(sizeof buffer), "data\\stg4", "ステージファイルの選択",
                  "StageFile ( *.stg4_* )\0*.stg4_???\0", "stg4_*", 0, nullptr)) {
    return;
  }
  std::string path = buffer;
  // A path that cannot be made relative is dropped, and the edit keeps its former text.
  if (!MakeRelativePathStr(path, 0)) return;
  if (auto* edit = Find(m_vEdit, kWevStartStage)) edit->SetText(path);
}

void cWorldEventDlg::RenameVariable(int comboId, int buttonId) {
  auto* combo = Find(m_vCombo, comboId);
  if (!combo) return;
  if (!RenameVarByInput(this, m_pApp, 0, int(combo->GetCurValue()), Find(m_vButton, buttonId),
                        1)) {
    return;
  }
  // Both combos show the same variables, so a rename from either button rebuilds and reloads both.
  // The names come from g_CommonVarInfo, not from m_Work, so cancelling the dialog does not bring
  // an old name back.
  BuildWorldEventVarTexts(&m_vCondTexts, &m_vVariationTexts);
  for (int id : {kWevCondVar, kWevVariationVar}) {
    if (auto* c = Find(m_vCombo, id)) c->Reload();
  }
}

void cWorldEventDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  auto& list = m_List.ctrl;
  switch (id) {
    case kWevChooseStage:
      if (code == 0) ChooseStartStage();
      break;
    case kWevCondRename:
      RenameVariable(kWevCondVar, kWevCondRename);
      break;
    case kWevVariationRename:
      RenameVariable(kWevVariationVar, kWevVariationRename);
      break;
    case kWevPageList:
      if (code == LBN_SELCHANGE) {
        list.OnSelChange();
        RefreshOthers(0, &list);
      }
      break;
    case kWevInsert:
      if (list.Insert()) RefreshOthers(0, &list);
      break;
    case kWevDelete:
      if (list.Delete(-1, 0)) RefreshOthers(0, &list);
      break;
    case kWevOk:
      // The order matters: the controls are read first, then the rows replace the pages in m_Work,
      // and the snapshot runs while the event still holds its old contents.
      UpdateData();
      m_Work.m_Pages = m_vPages;
      if (m_pfnSnapshot) m_pfnSnapshot(m_pSnapshotArg);
      *m_pEvent = m_Work;
      g_bWorldMapModified = 1;
      Close(IDOK);
      // Returns at once, so that the common part below does not work on a closed dialog.
      return;
    case kWevCancel:
    case IDCANCEL:
      Close(0);
      return;
    default:
      if (list.OnAccelCommand(unsigned(wp)) || list.OnMenuCommand(unsigned(wp))) {
        RefreshOthers(0, &list);
      }
      break;
  }
  if (!m_bReady) return;
  // UpdateEnabling may itself set the world number, and that notification comes back here;
  // skipping it for this id prevents endless recursion.
  if (id != kWevWorldNumber) UpdateEnabling();
  if (GetChangedCtrlId(wp)) {
    for (int i = 0; i < int(m_Ctrls.size()); ++i) {
      // The list is left out because it takes its data from m_Page: the other controls fill the
      // buffer first, and StoreEditBuffer then puts it into the current row.
      if (m_Ctrls.At(i)->m_nKind != kCtrlList) m_Ctrls.At(i)->UpdateData();
    }
    list.StoreEditBuffer();
  }
  RedrawList();
  // The preview follows the typed world number and the graphic, also when a rule above set
  // the number.
  DrawPreview();
}

LRESULT cWorldEventDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_CONTEXTMENU: {
      // The casts to short keep the sign, as screen coordinates are negative on a monitor left of
      // or above the primary one.
      POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
      if (reinterpret_cast<HWND>(wp) == m_List.ctrl.m_hWnd && m_List.ctrl.SelectAtPoint(&pt)) {
        PopupMenu(m_List.ctrl.m_hPopup);
      }
      result = 1;
      break;
    }
    case WM_CLOSE:
      // Closes with the same result as Cancel, so m_Work is dropped and the event stays untouched.
      Close(0);
      result = 1;
      break;
    default:
      break;
  }
  return result;
}
