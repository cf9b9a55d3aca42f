// The system settings sheet and the common behaviour of its pages.
#include "editor/system/sys_data_sheet.h"

#include <prsht.h>

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/stage_host.h"
#include "editor/system/sys_compat_pages.h"
#include "editor/system/sys_general_pages.h"
#include "editor/system/sys_ini_page.h"
#include "editor/system/sys_menu_pages.h"
#include "editor/system/sys_page_rules.h"
#include "editor/system/sys_sound_page.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "foundation/win32/app.h"
#include "model/stage.h"

// Runs the system settings sheet and the behaviour its pages share. The sheet creates all page
// objects first, but a page attaches its controls only when its own window is initialised. A
// user's change passes through OnCommand, which re-evaluates the enabling rules and then notifies
// the sheet. PSN_APPLY travels from a page with sheet duties to the sheet's Apply, which lets
// every page store into `g_SysData` before one save. The page windows must be destroyed before the
// page objects, because closing pages still call back into the sheet.
const int kSysPageDlgIds[kSysPageCount] = {248, 277, 249, 250, 251, 272, 278, 282, 284, 286};

// Page 1 takes entry 0 (dialog 248) and page 10 entry 9 (dialog 286). The number has to be at
// least 1, since 0 would give index -1.
cSysPage::cSysPage(int number, cDlg* parent, cApp* app)
    : cDlg(kSysPageDlgIds[(number - 1) % kSysPageCount], parent, kWndSheetPage, app),
      m_nNumber(number) {}

cSysPage::~cSysPage() { CloseAndUnregister(); }

bool cSysPage::HasSheetDuties() const {
  return m_nNumber == 1 || m_nNumber == 2 || m_nNumber >= 7;
}

void cSysPage::AttachPageCtrls() {
  AttachCtrls(m_vEditVal);
  AttachCtrls(m_vEditValByte);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vCheckByte);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vButton);
}

void cSysPage::Store() {
  // Both tests are needed: the page must have been initialised, and its window must still exist
  // for its controls to be read.
  if (!m_bShown || !m_hWnd) return;
  UpdateData();
  StorePage();
}

cCtrl* cSysPage::FindBound(int id) const {
  for (int i = 0; i < int(m_Ctrls.size()); ++i) {
    if (m_Ctrls[i]->m_wId == uint16_t(id)) return m_Ctrls[i];
  }
  return nullptr;
}

// A missing control, one without a window and a combo without a selection all count as 0, so the
// rules see them as unticked or as the first entry.
int cSysPage::BoundValue(int id) const {
  const cCtrl* c = FindBound(id);
  if (!c || !c->m_hWnd) return 0;
  if (c->m_nKind == kCtrlCombo) {
    const LRESULT pos = SendMessageA(c->m_hWnd, CB_GETCURSEL, 0, 0);
    return pos == CB_ERR ? 0 : int(pos);
  }
  return c->GetCheck();
}

void cSysPage::ApplyEnableRules(const SysEnableRule* rules, int count) {
  // All states are worked out before any control changes, so a box cleared in the loop below
  // cannot alter the outcome of the same pass.
  const auto states =
      EvaluateSysEnableRules(rules, count, [this](int id) { return BoundValue(id); });
  for (const SysEnableState& st : states) {
    cCtrl* c = FindBound(st.target);
    if (!c) continue;
    c->Enable(st.enabled ? TRUE : FALSE);
    if (st.clear) c->SetCheck(0);
  }
}

void cSysPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachPageCtrls();
  // From here on Store writes this page's fields, so the controls have to be attached already.
  m_bShown = true;
  OnSetActive();
  UpdateCtrls();
  // Repeated after UpdateCtrls because the call made through OnSetActive read the controls before
  // they were filled.
  UpdateEnables();
  // Set last, so that change messages raised while the controls are being filled do not run the
  // rules from OnCommand.
  m_bInit = 1;
}

void cSysPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  OnPageButton(LOWORD(wp));
  if (m_bInit && GetChangedCtrlId(wp)) UpdateEnables();
  NotifySheetOfChange(m_hSheet, wp, lp);
}

LRESULT cSysPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  auto* sheet = static_cast<cSysDataSheet*>(m_pSheet);
  switch (msg) {
    case WM_DESTROY:
      if (HasSheetDuties()) {
        g_BgmManager.Stop();
        if (sheet && sheet->m_pStage) sheet->m_pStage->OnSettingsChanged();
      }
      handled = 1;
      break;
    case WM_CLOSE:
      Close(0);
      handled = 1;
      break;
    case WM_NOTIFY: {
      const UINT code = reinterpret_cast<NMHDR*>(lp)->code;
      if (code == PSN_APPLY && HasSheetDuties()) {
        // A failed write keeps the sheet open with what was typed.
        const bool written = !sheet || sheet->Apply();
        // A dialog procedure hands back a notification's result through DWLP_MSGRESULT, and
        // Windows reads it only when the procedure returns TRUE.
        SetWindowLongPtrA(wnd, DWLP_MSGRESULT,
                          written ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        OnPaint();
        return TRUE;
      }
      if (code == PSN_SETACTIVE) OnSetActive();
      handled = 1;
      break;
    }
    default:
      break;
  }
  if (!handled) return 0;
  OnPaint();
  return handled;
}

cSysDataSheet::cSysDataSheet(int mode, cDlg* parent, cStageHost* stage,
                             cPropSheet** slot, cApp* app)
    : cPropSheet(mode, parent, app), m_pStage(stage) {
  m_pRegKey = this;
  if (app) app->AddSheet(this, slot);
}

cSysDataSheet::~cSysDataSheet() {
  // The windows go first: their WM_DESTROY handling still needs the page objects and `m_pStage`.
  Destroy();
  for (cSysPage*& page : m_pPage) {
    delete page;
    page = nullptr;
  }
}

namespace {
template <class Page>
cSysPage* MakePage(cDlg* parent, cApp* app) {
  return new (std::nothrow) Page(parent, app);
}
using PageMaker = cSysPage* (*)(cDlg*, cApp*);
// Entry i makes page i + 1, so this order is also the order of the tabs.
const PageMaker kPageMakers[kSysPageCount] = {
    &MakePage<cSysGeneralDlg>, &MakePage<cSysModeDlg>,    &MakePage<cSysSoundDlg>,
    &MakePage<cSysMenuDlg>,    &MakePage<cSysTermDlg>,    &MakePage<cSysIniDlg>,
    &MakePage<cSysCompat7Dlg>, &MakePage<cSysCompat8Dlg>, &MakePage<cSysCompat9Dlg>,
    &MakePage<cSysCompat10Dlg>};
}  // namespace

void cSysDataSheet::Create() {
  for (int i = 0; i < kSysPageCount; ++i) {
    m_pPage[i] = kPageMakers[i](m_pParent, m_pApp);
    if (!m_pPage[i]) {
      // No page has been handed to `m_Pages` yet. Those already made stay in `m_pPage`, where the
      // destructor deletes them; the remaining entries are null.
      FatalOutOfMemory();
      return;
    }
  }
  for (cSysPage* page : m_pPage) m_Pages.push_back(page);
  cPropSheet::Create();
  if (m_hSheet) SetWindowTextA(m_hSheet, "システムの設定");
}

bool cSysDataSheet::Apply() {
  for (cSysPage* page : m_pPage) {
    if (page) page->Store();
  }
  if (g_SysData.Save(0)) return true;
  ErrorBoxFor(m_hSheet, "%s の保存に失敗しました！", ProjectPaths[kPathSystem]);
  return false;
}

