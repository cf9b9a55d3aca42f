// The shared part of the character display and ability pages.
#include "editor/chara/win32/chara_data_page.h"

#include <prsht.h>

#include "editor/base/win32/cell_draw.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/datadoc/chara_doc.h"
#include "model/stage.h"

namespace {
// Keeps a working copy of one character record and ties it to the dialog controls of the pages
// derived from this class. Bind copies a record in and points the controls at the copy's fields;
// OnInitDialog attaches them to the window. A refresh goes through the inherit groups, then the
// control dependencies, then UpdateEnabling with its change handlers, because the later stages may
// disable what the groups enabled. Leaving a page stores the controls in the copy and hands it to
// the sheet.
constexpr int kInheritFlagCount = 37;
}  // namespace

cCharaDataPage::cCharaDataPage(int resId, int pageNo, const CharaInheritGroup* groups,
                               int groupCount, cApp* app)
    : cDataPage(resId, CharaDoc, nullptr, kWndSheetPage, app),
      m_nPageNo(pageNo),
      m_pGroups(groups),
      m_nGroupCount(groupCount) {}

cCharaDataPage::~cCharaDataPage() { CloseAndUnregister(); }

void cCharaDataPage::Bind(const cEdChara* chara) {
  if (chara) m_Work = *chara;
  // The list needs its full length before the loop below takes element addresses, since a later
  // resize could move the elements. A list of 30 flags gains seven zeros, which read as not
  // ticked; a longer list is kept.
  if (int(m_Work.m_bbInherit.size()) < kInheritFlagCount) {
    m_Work.m_bbInherit.resize(kInheritFlagCount, 0);
  }
  FillBindings();
  m_vInherit.resize(m_nGroupCount);
  for (int g = 0; g < m_nGroupCount; ++g) {
    m_vInherit.At(g).param.Set(m_pGroups[g].check, &m_Work.m_bbInherit.At(m_pGroups[g].flag));
  }
  // A bind made before OnInitDialog only fills the binding records, which AttachCtrls then uses.
  if (m_bInit) {
    RebindCtrls(m_vCombo);
    RebindCtrls(m_vCombo16);
    RebindCtrls(m_vInherit);
    RebindCtrls(m_vCheck);
    RebindCtrls(m_vEditVal8);
    RebindCtrls(m_vEditVal16);
    RebindCtrls(m_vEditVal32);
  }
}

void cCharaDataPage::SetButtons(std::initializer_list<int> more) {
  m_vButton.resize(2 + more.size());
  m_vButton.At(0).param.Set(kDataPagePrev);
  m_vButton.At(1).param.Set(kDataPageNext);
  int i = 2;
  for (int id : more) m_vButton.At(i++).param.Set(id);
}

cEdVector<cEdChara>& cCharaDataPage::Records() {
  cCharaDataSheet* sheet = cCharaDataSheet::Current();
  cEdVector<cEdChara>* palette = sheet ? sheet->PaletteCopy() : nullptr;
  // Outside the palette modes the page's own copy stays empty: there is nothing to step to.
  return palette ? *palette : m_vPalette;
}

// Reads the check on screen rather than the stored flag, so a fresh tick counts at once. A check
// the page lacks counts as not inherited.
bool cCharaDataPage::Inherited(int check) {
  cCtrl* c = Item(check);
  return c && c->GetCheck() == BST_CHECKED;
}

void cCharaDataPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  if (m_Picture.ctrl.m_hWnd) m_Picture.ctrl.Show(false);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vCombo16);
  AttachCtrls(m_vInherit);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vEditVal8);
  AttachCtrls(m_vEditVal16);
  AttachCtrls(m_vEditVal32);
  AttachCtrls(m_vPicture);
  AttachCtrls(m_vButton);
  m_vStatic.resize(1);
  m_vStatic.At(0).param.Set(kDataPageNumber);
  AttachCtrls(m_vStatic);
  InitEntryNumber();
  UpdateCtrls();
  UpdateAllGroups();
  UpdateControlDeps();
  UpdateEnabling();
  // Set last, so that notifications raised while the controls are being filled stop in OnCommand
  // before any change handling.
  m_bInit = 1;
}

void cCharaDataPage::UpdateInheritGroup(int g) {
  if (g < 0 || g >= m_nGroupCount) return;
  const bool ticked = m_vInherit.At(g).ctrl.GetCheck() == BST_CHECKED;
  for (int id : m_pGroups[g].items) {
    // Groups with fewer than four controls leave the remaining ids zero. A nonzero id must name a
    // control of this page, because the result of Item is used directly.
    if (id) Item(id)->Enable(ticked ? FALSE : TRUE);
  }
}

void cCharaDataPage::UpdateAllGroups() {
  for (int g = 0; g < m_nGroupCount; ++g) UpdateInheritGroup(g);
}

void cCharaDataPage::UpdateEnabling() {
  const BOOL linked = m_Work.m_cLinkKind != 0 ? TRUE : FALSE;
  for (int g = 0; g < m_nGroupCount; ++g) m_vInherit.At(g).ctrl.Enable(linked);
  RunChangeHandlers();
}

void cCharaDataPage::ApplyInheritance() { ApplyCopyInheritance(); }

void cCharaDataPage::Step(int delta) {
  // When no step was made, the controls keep their present state.
  if (!StepDoc(this, delta)) return;
  UpdateAllGroups();
  UpdateControlDeps();
  UpdateEnabling();
}

void cCharaDataPage::DrawInto(cCtrlPicture& picture, const cEdChara& shown) {
  // The picture is composed on its own surface and copied in one go, so both device contexts must
  // exist.
  if (!picture.ItemDC() || !picture.m_Surface.DC()) return;
  picture.m_Surface.Fill(RGB(0, 0, 0));
  DrawCharaPreview(picture.m_Surface, 0, 0, shown, false);
  BitBlt(picture.ItemDC(), 0, 0, 32, 32, picture.m_Surface.DC(), 0, 0, SRCCOPY);
}

void cCharaDataPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  if (!m_bInit) return;
  const int id = LOWORD(wp), code = HIWORD(wp);
  for (int g = 0; g < m_nGroupCount; ++g) {
    if (id != m_pGroups[g].check || code != 0) continue;
    // Only ticking applies the inheritance. Unticking leaves the values as they are and makes the
    // controls editable.
    if (m_vInherit.At(g).ctrl.GetCheck() == BST_CHECKED) ApplyInheritance();
    UpdateInheritGroup(g);
    UpdateControlDeps();
    UpdateEnabling();
  }
  RunChangeHandler(wp);
  NotifySheetChanged(wp, lp);
}

LRESULT cCharaDataPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY:
      return result;
    case WM_INITDIALOG:
      result = 1;
      break;
    case WM_CLOSE:
      Close(0);
      result = 1;
      break;
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (!hdr) break;
      switch (hdr->code) {
        case PSN_SETACTIVE:
          // The working copy may have changed while another page was active, so the controls are
          // reloaded before their enabling is worked out.
          UpdateCtrls();
          UpdateAllGroups();
          UpdateControlDeps();
          UpdateEnabling();
          ShowEntryNumber();
          SetWindowLongPtrA(wnd, DWLP_MSGRESULT, 0);
          result = 1;
          break;
        case PSN_KILLACTIVE:
          // Must come before SyncPages, which passes on the working copy and not the control
          // contents.
          UpdateData();
          if (cCharaDataSheet* sheet = cCharaDataSheet::Current()) sheet->SyncPages(m_Work, m_nPageNo);
          SetWindowLongPtrA(wnd, DWLP_MSGRESULT, FALSE);
          result = 1;
          break;
        case PSN_APPLY:
          // The basic page writes every page's edits.
          SetWindowLongPtrA(wnd, DWLP_MSGRESULT, PSNRET_NOERROR);
          result = 1;
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  if (result && m_bInit) OnPaint();
  return result;
}
