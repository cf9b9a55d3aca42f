// Pages "4" and "5" of the system settings sheet and the option explanation dialog.
#include "editor/system/sys_menu_pages.h"

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/controls/win32/ctrl_find.h"
#include "foundation/fatal.h"
#include "model/system_data.h"

namespace {

// The explanation dialog's edit: 12 lines of at most 38 characters (a double-byte character
// counting one); the byte limit holds all of them with their line breaks.
constexpr int kHelpPerLine = 38;
constexpr int kHelpLines = 12;
// Comes to 12 * (38 * 2 + 2) = 936 bytes: each line has 76 bytes for 38 double-byte characters and
// 2 for its line break.
constexpr int kHelpBytes = kHelpLines * (kHelpPerLine * 2 + 2);

// One row of the status window: check boxes, label edit, digit edit or colour limit.
struct StatusRow {
  // A row has either a digit edit or the four colour limit items. The constructor tests only
  // `digits`, so a row with 0 there must have all of `showValue`, `limit`, `limitSpin` and `unit`.
  int show, symbol, text;
  int digits, digitsSpin, digitsMax;      // 0: no digit edit (HP, SP)
  int showValue, limit, limitSpin, unit;  // 0: no colour limit (the counters)
};
// Row i belongs to status item i of the record, so the rows must keep the record's order.
const StatusRow kStatusRows[kStatusItemCount] = {
    {1358, 1359, 1002, 1360, 1373, 9, 0, 0, 0, 0},
    {1361, 1362, 1003, 1363, 1323, 9, 0, 0, 0, 0},
    {1364, 1365, 1004, 0, 0, 0, 1369, 1392, 1327, 1463},
    {1367, 1368, 1005, 0, 0, 0, 1391, 1393, 1328, 1464},
    {1370, 1371, 1006, 1372, 1326, 2, 0, 0, 0, 0},
};
constexpr int kStatusTextLimit = 5;
constexpr int kColorLimitMax = 999999;

// Menu entries: check box and text edit of each entry, in entry order.
struct MenuRow {
  int check, edit;
};
const MenuRow kTitleMenuRows[kTitleMenuCount] = {{1374, 1007}, {1375, 1008}, {1376, 1009},
                                                 {1377, 1010}, {1378, 1011}, {1379, 1012},
                                                 {1383, 1016}};
const MenuRow kMapMenuRows[kMapMenuCount] = {{1380, 1013}, {1381, 1014}, {1382, 1015},
                                             {1390, 1023}};
const MenuRow kOptionMenuRows[kOptionMenuCount] = {
    {1384, 1017}, {1385, 1018}, {1386, 1019}, {1387, 1020}, {1388, 1021},
    {1389, 1022}, {1394, 1031}, {1395, 1032}, {1397, 1036}, {1398, 1037}};
constexpr int kTitleMenuLimit = 10;
constexpr int kMapMenuLimit = 10;
constexpr int kOptionMenuLimit = 19;
// An index into `kOptionMenuRows`, where entry 4 is check box 1388 with edit 1021. It has to
// follow that entry if the table is reordered.
constexpr int kRankingMenuEntry = 4;  // option entry "ランキング登録"

const int kRankingKindEdits[kRankingKindCount] = {1024, 1025, 1026, 1027};
const int kReplaySaveKindEdits[kReplaySaveKindCount] = {1028, 1029, 1030};
const int kReplayOrderKindEdits[kReplayOrderKindCount] = {1033, 1034, 1035};
constexpr int kKindLimit = 15;
constexpr int kTitleImageCheck = 1366;

// Page "5": the edit of each term and its limit in characters, in term order.
struct TermRow {
  int edit, limit;
};
// The row index is the term index: moving a row would show one term in another term's edit.
const TermRow kTermRows[kTermCount] = {
    {1375, 8},  {1376, 8},  {1377, 8},  {1378, 8},  {1379, 12}, {1380, 8},  {1381, 8},
    {1382, 8},  {1383, 8},  {1384, 8},  {1385, 16}, {1386, 16}, {1387, 16}, {1388, 16},
    {1389, 16}, {1390, 16}, {1391, 30}, {1392, 16}, {1393, 16}, {1394, 16}, {1395, 16},
    {1396, 16}, {1397, 16}, {1398, 16}, {1399, 16}, {1400, 16}, {1401, 16}, {1402, 16},
    {1403, 16}, {1404, 20}, {1405, 20}, {1406, 20}, {1407, 20}, {1408, 20}, {1409, 20},
    {1410, 12}, {1411, 12}, {1412, 12}, {1413, 12}};

void BindText(cVector<cCtrlItem<cCtrlEdit>>& edits, int id, std::string* text, int limit) {
  edits.emplace_back().param.Set(id, text, limit, 1);
}

// Stops at the shorter of the table and the stored menu, so a record with fewer entries leaves the
// surplus controls unbound. The bindings point into `menu`, which must not be resized while the
// page exists.
void BindMenu(cVector<cCtrlItem<cCtrlCheck<int>>>& checks, cVector<cCtrlItem<cCtrlEdit>>& edits,
              const MenuRow* rows, cVector<cCmd>& menu, int count, int limit) {
  for (int i = 0; i < count && i < int(menu.size()); ++i) {
    checks.emplace_back().param.Set(rows[i].check, &menu.At(i).m_bEnable);
    BindText(edits, rows[i].edit, &menu.At(i).m_strText, limit);
  }
}

// Has the same bounds and lifetime rules as BindMenu, but the texts have no check box of their
// own.
void BindKinds(cVector<cCtrlItem<cCtrlEdit>>& edits, const int* ids, cVector<std::string>& texts,
               int count) {
  for (int i = 0; i < count && i < int(texts.size()); ++i) {
    BindText(edits, ids[i], &texts.At(i), kKindLimit);
  }
}

}  // namespace

// ---- Page "4" ----------------------------------------------------------------------------

cSysMenuDlg::cSysMenuDlg(cDlg* parent, cApp* app) : cSysPage(4, parent, app) {
  // The unit list is filled before the combos below are given its address.
  MakeUnitItems();
  cEdSysData& d = g_SysData;
  // Every element is added here, before any is attached in OnInitDialog.
  for (int i = 0; i < kStatusItemCount && i < int(d.m_vStatusItem.size()); ++i) {
    const StatusRow& row = kStatusRows[i];
    cEdStatusItem& item = d.m_vStatusItem.At(i);
    m_vCheck.emplace_back().param.Set(row.show, &item.m_bShow);
    m_vCheck.emplace_back().param.Set(row.symbol, &item.m_bSymbol);
    BindText(m_vEdit, row.text, &item.m_strText, kStatusTextLimit);
    // The first row binds digit edit 1360 with the range 1 to 9. The third has 0 here and binds
    // check box 1369, limit edit 1392 with the range 0 to 999999, and unit combo 1463.
    if (row.digits) {
      m_vEditVal.emplace_back().param.Set(row.digits, &item.m_nDigits, 1, row.digitsMax,
                                    row.digitsSpin, 1);
    } else {
      m_vCheck.emplace_back().param.Set(row.showValue, &item.m_bShowValue);
      m_vEditVal.emplace_back().param.Set(row.limit, &item.m_nColorLimit, 0, kColorLimitMax,
                                    row.limitSpin, 1);
      m_vCombo.emplace_back().param.Set(row.unit, &item.m_nColorLimitUnit, &m_vUnitItems, 0);
    }
  }
  BindMenu(m_vCheck, m_vEdit, kTitleMenuRows, d.m_vTitleMenu, kTitleMenuCount, kTitleMenuLimit);
  BindMenu(m_vCheck, m_vEdit, kMapMenuRows, d.m_vMapMenu, kMapMenuCount, kMapMenuLimit);
  BindMenu(m_vCheck, m_vEdit, kOptionMenuRows, d.m_vOptionMenu, kOptionMenuCount,
           kOptionMenuLimit);
  BindKinds(m_vEdit, kRankingKindEdits, d.m_vstrRankingKind, kRankingKindCount);
  BindKinds(m_vEdit, kReplaySaveKindEdits, d.m_vstrReplaySaveKind, kReplaySaveKindCount);
  BindKinds(m_vEdit, kReplayOrderKindEdits, d.m_vstrReplayOrderKind, kReplayOrderKindCount);
  m_vCheck.emplace_back().param.Set(kTitleImageCheck, &d.m_bTitleImage);
  m_vCheck.emplace_back().param.Set(kSysMenuShowHelp, &d.m_bShowOptionHelp);
  m_vButton.emplace_back().param.Set(kSysMenuEditHelp);
}

// Closes the window while this class's members still exist; the base destructor would run only
// after they are gone.
cSysMenuDlg::~cSysMenuDlg() { CloseAndUnregister(); }

// Combo position 0 is the blank unit and position 1 the percent sign.
void cSysMenuDlg::MakeUnitItems() { m_vUnitItems = {"  ", "％"}; }

// Replaces the base version and attaches just the vectors that the constructor fills.
void cSysMenuDlg::AttachPageCtrls() {
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vEditVal);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vButton);
  // The explanation is edited through the page's copy from now on.
  m_OptionHelp.Bind(&g_SysData.m_strOptionHelp);
  // The copy has no item on the page. Listing it with the controls makes whatever the page does to
  // all of `m_Ctrls` cover the explanation too.
  m_Ctrls.push_back(&m_OptionHelp);
}

void cSysMenuDlg::UpdateEnables() {
  if (m_Ctrls.empty()) return;  // not attached yet
  // A box that was never bound counts as unticked, so whatever depends on it is disabled.
  auto ticked = [&](int id) {
    const auto* c = FindCtrl(m_vCheck, id);
    return c && c->GetCheck() == BST_CHECKED;
  };
  for (const StatusRow& row : kStatusRows) {
    const bool shown = ticked(row.show);
    EnableCtrl(m_vCheck, row.symbol, shown);
    // The label can be edited only while the item is shown without its symbol. With 1358 and 1359
    // both ticked, edit 1002 is disabled; unticking 1359 enables it.
    EnableCtrl(m_vEdit, row.text, shown && !ticked(row.symbol));
    if (row.digits) EnableCtrl(m_vEditVal, row.digits, shown);
  }
  for (const MenuRow& row : kTitleMenuRows) EnableCtrl(m_vEdit, row.edit, ticked(row.check));
  for (const MenuRow& row : kMapMenuRows) EnableCtrl(m_vEdit, row.edit, ticked(row.check));
  for (const MenuRow& row : kOptionMenuRows) EnableCtrl(m_vEdit, row.edit, ticked(row.check));
  // Edits 1024 to 1027 follow the tick of option entry 4, as that entry's own text does.
  const bool ranking = ticked(kOptionMenuRows[kRankingMenuEntry].check);
  for (int id : kRankingKindEdits) EnableCtrl(m_vEdit, id, ranking);
  EnableCtrl(m_vButton, kSysMenuEditHelp, ticked(kSysMenuShowHelp));
}

// OnCommand passes on the low word of every command, not just button presses, so the id has to be
// tested.
void cSysMenuDlg::OnPageButton(int id) {
  if (id == kSysMenuEditHelp) EditOptionHelp();
}

void cSysMenuDlg::EditOptionHelp() {
  cCtrl* anchor = FindCtrl(m_vButton, kSysMenuEditHelp);
  // The dialog works on the page's copy, not on the record. Its OK therefore changes only the
  // copy, and the record keeps the old text until the page is stored.
  auto* dlg = new (std::nothrow) cOptionHelpDlg(this, m_pApp, anchor, &m_OptionHelp.m_strCopy);
  if (!dlg) {
    FatalOutOfMemory();
    return;
  }
  // The result is not needed: on OK the dialog has already written the text, and on cancel it has
  // left it alone. DoModal returns once the dialog has closed, so the object can then be deleted.
  dlg->DoModal(0);
  delete dlg;
}

// ---- Page "5" ----------------------------------------------------------------------------

cSysTermDlg::cSysTermDlg(cDlg* parent, cApp* app) : cSysPage(5, parent, app) {
  cVector<std::string>& terms = g_SysData.m_vstrTerm;
  // Terms missing from a shorter stored list leave their edits unbound.
  for (int i = 0; i < kTermCount && i < int(terms.size()); ++i) {
    BindText(m_vEdit, kTermRows[i].edit, &terms.At(i), kTermRows[i].limit);
  }
}

cSysTermDlg::~cSysTermDlg() { CloseAndUnregister(); }

void cSysTermDlg::AttachPageCtrls() { AttachCtrls(m_vEdit); }

// ---- Dialog 287 --------------------------------------------------------------------------

cOptionHelpDlg::cOptionHelpDlg(cDlg* owner, cApp* app, cCtrl* anchor, std::string* text)
    : cDlg(kDlgOptionHelp, owner, kWndDialog, app, anchor, 1) {
  auto& p = m_vEdit.emplace_back().param;
  // The limit here is in bytes, while the two fields below limit characters per line and number of
  // lines; both kinds apply to the same edit.
  p.Set(kOptionHelpEdit, text, kHelpBytes, 1);
  p.perLine = kHelpPerLine;
  p.maxLines = kHelpLines;
}

cOptionHelpDlg::~cOptionHelpDlg() { CloseAndUnregister(); }

void cOptionHelpDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEdit);
  UpdateCtrls();
  // Set only after the edit has been attached and filled, in the same order as on the sheet's
  // pages.
  m_bInit = 1;
}

void cOptionHelpDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case kOptionHelpOk:
      // Has to come before Close, because the text is read from the edit while its window exists.
      UpdateData();
      Close(IDOK);
      break;
    case kOptionHelpCancel:
      // Closes without UpdateData, so the caller's string keeps its former text.
      Close(0);
      break;
    case kOptionHelpDefault:
      // Replaces only what the edit shows. The default text reaches the caller's string if OK
      // follows and is dropped on cancel.
      m_vEdit.At(0).ctrl.SetText(cEdSysData::DefaultOptionHelp());
      break;
    default:
      break;
  }
}

LRESULT cOptionHelpDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  OnPaint();
  // Closing the window by its frame acts like the cancel button and discards the typed text.
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}
