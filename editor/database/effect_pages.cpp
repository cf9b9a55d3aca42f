// The effect pages and the effect frame dialog.
#include "editor/database/effect_pages.h"

#include <new>

#include "foundation/dib_pixels.h"
#include "model/database_global.h"

namespace {

// Binds dialog controls to the entry being edited for three database pages and one small dialog.
// Constructors describe each control and point it at a field of m_Edit; AttachPageCtrls later ties
// those descriptions to the real window items. The bitmap effect page holds a nested frame list
// whose rows are edited in a modal dialog that writes straight into m_Edit.m_vFrame. The two
// preset pages share a template in which ApplyKind turns the chosen kind into labels, ranges and
// defaults, and ReloadEntry widens the ranges before another entry is shown.
enum : int {
  kWidthEdit = 11210, kWidthSpin = 11212, kHeightEdit = 11211, kHeightSpin = 11166,
  kEnlargeCheck = 1225, kFrameList = 1206, kInsertButton = 1227, kEditButton = 1228,
  kDeleteButton = 1229,
  // the frame dialog
  kFrameDlg = 236, kCellEdit = 1202, kCellSpin = 1203, kTimeEdit = 1204, kTimeSpin = 1205,
  // the kind pages
  kKindCombo = 1040, kNoteText = 1455, kColourSample = 1185,
};
// These three arrays run in parallel: index i gives the edit, spin and label of parameter i. The
// ids are not consecutive, so they cannot be computed from a base id.
const int kParamEdit[kEffectParamCount] = {1160, 1161, 1162, 1169, 1171};
const int kParamSpin[kEffectParamCount] = {1163, 1164, 1057, 1058, 1059};
const int kParamLabel[kEffectParamCount] = {1165, 1166, 1167, 1168, 1170};
constexpr int kPasteKey = 40007, kPasteMenu = 40040;

template <class Item>
void AttachOne(cDlg* dlg, Item& item) {
  // m_Ctrls keeps the bare address of the control, so the item must stay where it is for as long
  // as the dialog uses that list.
  item.ctrl.Attach(dlg, &item.param);
  dlg->m_Ctrls.push_back(&item.ctrl);
}

// Reads the number on screen, not the bound variable, so edits not yet stored count too. A missing
// window or text that is no valid integer gives 0.
int ShownInt(const cCtrl& ctrl) {
  if (!ctrl.m_hDlg) return 0;
  BOOL ok = FALSE;
  const int v = int(GetDlgItemInt(ctrl.m_hDlg, ctrl.m_wId, &ok, TRUE));
  return ok ? v : 0;
}

void EffectFrameRow(std::string* text, int, cEdEffectFrame* frame) {
  *text = EffectFrameRowText(*frame);
}

}  // namespace

// ---- the effect page ----

cEffectDbPage::cEffectDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kEffectDbPageSpec, &Database.m_vEffect, parent, app, &cEdEffect::m_strPath,
                  &cEdEffect::m_bNameFromFile) {
  m_vSize.resize(2);
  m_vSize.At(0).param.Set(kWidthEdit, &m_Edit.m_nWidth, 1, 640, kWidthSpin, 1);
  m_vSize.At(1).param.Set(kHeightEdit, &m_Edit.m_nHeight, 1, 480, kHeightSpin, 1);
  m_Enlarge.param.Set(kEnlargeCheck, &m_Edit.m_bAllowGiant);
  m_Frames.param.Set(kFrameList, nullptr, &m_Edit.m_vFrame, &m_FrameBuf, 1, &EffectFrameRow, 0,
                     1, kDbFrameListMax, 0, 1, 0);
  m_vFrameButton.resize(3);
  m_vFrameButton.At(0).param.Set(kInsertButton);
  m_vFrameButton.At(1).param.Set(kEditButton);
  m_vFrameButton.At(2).param.Set(kDeleteButton);
}

void cEffectDbPage::AttachPageCtrls() {
  AttachCtrls(m_vSize);
  AttachOne(this, m_Enlarge);
  AttachCtrl(this, m_Frames);
  AttachCtrls(m_vFrameButton);
  m_Frames.ctrl.SetAccelAndMenu(kDbFrameAccelId, kDbFrameMenuId, 1, 1);
}

void cEffectDbPage::AfterInit() { m_Frames.ctrl.SetCurSel(0, 1); }

// Returns the dialog's result: IDOK after OK, 0 after cancel. Failed allocation also gives 0, so
// the caller sees it as a cancel.
int cEffectDbPage::RunFrameDialog() {
  auto* dlg = new (std::nothrow) cEffectFrameDlg(this, m_pApp);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  const int result = dlg->DoModal(0);
  delete dlg;
  return result;
}

void cEffectDbPage::OnPageCommand(int id, int code) {
  SubListCommand(m_Frames.ctrl, {kFrameList, kInsertButton, kEditButton, kDeleteButton}, id,
                 code, [&] { return RunFrameDialog(); });
}

void cEffectDbPage::OnOtherListCommand(unsigned wp) { SubListKeys(m_Frames.ctrl, wp); }

void cEffectDbPage::OnListMenu(HWND from, LPARAM screenPos) {
  // The entry list is asked first; the frame list gets its turn only when the first call reports
  // that it opened no menu.
  if (!OpenListMenu(m_List.ctrl, from, screenPos)) OpenListMenu(m_Frames.ctrl, from, screenPos);
}

LRESULT cEffectDbPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  return cDbListPage::WindowProc(wnd, msg, wp, lp);
}

// ---- the effect frame dialog ----

cEffectFrameDlg::cEffectFrameDlg(cEffectDbPage* page, cApp* app)
    : cDlg(kFrameDlg, page, 1, app, &page->m_Frames.ctrl, 1) {
  // The edits below receive pointers into this very element, so a frame must be under the cursor
  // and m_vFrame must not be resized while the dialog is open.
  const int index = page->m_Frames.ctrl.GetCurDataIndex();
  cEdEffectFrame& frame = page->m_Edit.m_vFrame.At(index);
  m_vEdit.resize(2);
  m_vEdit.At(0).param.Set(kCellEdit, &frame.m_nCel, 0, 640, kCellSpin, 1);
  m_vEdit.At(1).param.Set(kTimeEdit, &frame.m_nTime, 0, 999, kTimeSpin, 1);
}

void cEffectFrameDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  if (HWND picture = GetDlgItem(m_hWnd, kDbPicture)) ShowWindow(picture, SW_HIDE);
  AttachCtrls(m_vEdit);
  UpdateCtrls();
}

void cEffectFrameDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cDlg::OnCommand(wp, lp);
  if (LOWORD(wp) == 1000) {
    // The edits must be copied into the frame before the dialog closes. The cancel branch skips
    // this step, which leaves the frame as it was.
    UpdateData();
    Close(IDOK);
  } else if (LOWORD(wp) == 1001) {
    Close(0);
  }
}

LRESULT cEffectFrameDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    Close(0);
    return TRUE;
  }
  return result;
}

// ---- the kind pages ----

template <class T>
cEffectKindDbPage<T>::cEffectKindDbPage(const DbPageSpec& spec, cModelVector<T>* source,
                                        const EffectKindTable& table, cDlg* parent, cApp* app)
    : Base(spec, source, parent, app), m_Table(table) {
  m_Kind.param.Set(kKindCombo, &this->m_Edit.m_nKind, table.texts, 1);
  m_vParam.resize(kEffectParamCount);
  for (int i = 0; i < kEffectParamCount; ++i) {
    // 0 to 9999 is only the starting range; ApplyKind replaces it with the kind's own limits.
    m_vParam.At(i).param.Set(kParamEdit[i], &this->m_Edit.m_nParam[i], 0, 9999, kParamSpin[i], 1);
  }
}

template <class T>
int cEffectKindDbPage<T>::ShownParam(int i) const {
  return ShownInt(m_vParam.At(i).ctrl);
}

template <class T>
void cEffectKindDbPage<T>::AttachPageCtrls() {
  AttachOne(this, m_Kind);
  this->AttachCtrls(m_vParam);
}

template <class T>
void cEffectKindDbPage<T>::AfterInit() {
  // m_nKindApplied is still -1 on the first run, so this remembers the kind without overwriting
  // the stored parameters with defaults.
  ApplyKind(1, 1);
}

template <class T>
void cEffectKindDbPage<T>::ApplyKind(int ranges, int defaults) {
  const int kind = ShownKind();
  const EffectKindView view = ViewEffectKind(m_Table, kind);
  HWND page = this->m_hWnd;
  SetDlgItemTextA(page, kNoteText, view.note.c_str());
  for (int i = 0; i < kEffectParamCount; ++i) {
    cCtrlEditVal<int>& edit = m_vParam.At(i).ctrl;
    SetDlgItemTextA(page, kParamLabel[i], view.label[i].c_str());
    edit.Enable(view.used[i] ? TRUE : FALSE);
    if (ranges) {
      edit.SetMinMax(view.min[i], view.max[i]);
      // Setting the shown number again makes it obey the new range: 300 under a maximum of 255
      // becomes 255.
      edit.SetValue(ShownParam(i));
    }
  }
  OnKindShown(kind);
  // A reload passes 0 and stops here, so the remembered kind stays unchanged.
  if (!defaults) return;
  // Defaults replace the parameters only on a real change: going from kind 3 to 5 loads them,
  // while picking 3 again keeps what was typed.
  if (m_nKindApplied != -1 && m_nKindApplied != kind) {
    for (int i = 0; i < kEffectParamCount; ++i) m_vParam.At(i).ctrl.SetValue(view.def[i]);
  }
  // The kind must fit in int8_t, or the comparison above would see a change each time.
  m_nKindApplied = int8_t(kind);
}

template <class T>
void cEffectKindDbPage<T>::WidenParamRanges() {
  for (int i = 0; i < kEffectParamCount; ++i) m_vParam.At(i).ctrl.SetMinMax(-9999, 9999);
}

template <class T>
void cEffectKindDbPage<T>::ReloadEntry() {
  // Has to come before the new entry is loaded. With the previous kind's range of, say, 0 to 100
  // still active, a stored 300 would be cut to 100 before its own kind's range applied.
  WidenParamRanges();
  this->m_List.ctrl.OnSelChange();
  this->RefreshOthers(0, &this->m_List.ctrl);
  if (this->m_bReady) ApplyKind(1, 0);
}

template <class T>
void cEffectKindDbPage<T>::OnPageCommand(int id, int code) {
  // The user picked a kind, so defaults may be loaded here, unlike in ReloadEntry. Nothing happens
  // until the page is ready.
  if (id == kKindCombo && code == CBN_SELCHANGE && this->m_bReady) ApplyKind(1, 1);
}

template <class T>
void cEffectKindDbPage<T>::AfterEntryListCommand(unsigned wp) {
  // A paste by key or by menu can bring in an entry of another kind, so labels and ranges must be
  // rebuilt.
  if (LOWORD(wp) == kPasteKey || LOWORD(wp) == kPasteMenu) ReloadEntry();
}

// The template's member bodies live in this source file, so each entry type needs an explicit
// instantiation here or its page will not link.
template class cEffectKindDbPage<cEdCharaEffect>;
template class cEffectKindDbPage<cEdScrEffect>;

cCharaEffectDbPage::cCharaEffectDbPage(cDlg* parent, cApp* app)
    : cEffectKindDbPage(kCharaEffectDbPageSpec, &Database.m_vCharaEffect, kCharaEffectTable,
                        parent, app) {
  m_Sample.param.Set(kColourSample, 32, 32, -1, -1);
}

void cCharaEffectDbPage::AttachPageCtrls() {
  cEffectKindDbPage::AttachPageCtrls();
  // Attached directly and not added to m_Ctrls: the sample shows drawn pixels and has no bound
  // value.
  m_Sample.ctrl.Attach(this, &m_Sample.param);
}

void cCharaEffectDbPage::OnKindShown(int kind) {
  m_Sample.ctrl.Show(kind == kCharaEffectColourKind);
  if (kind == kCharaEffectColourKind) DrawColourSample();
}

void cCharaEffectDbPage::DrawColourSample() {
  if (!m_bReady || !m_Sample.ctrl.m_Surface.DC()) return;
  const int n = ShownParam(3);
  // The mask keeps the palette index within 0 to 255, so 300 picks colour 44.
  const BmpColour c = ProgramPalette()[n & 0xFF];
  m_Sample.ctrl.m_Surface.Fill(RGB(c.red, c.green, c.blue));
  if (m_Sample.ctrl.ItemDC()) {
    BitBlt(m_Sample.ctrl.ItemDC(), 0, 0, 32, 32, m_Sample.ctrl.m_Surface.DC(), 0, 0, SRCCOPY);
  }
}

LRESULT cCharaEffectDbPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = cEffectKindDbPage::WindowProc(wnd, msg, wp, lp);
  // Redrawing after each message lets the sample follow parameter 4 as it is typed. It also picks
  // up defaults, which ApplyKind sets only after OnKindShown has drawn.
  OnPaint();
  return result;
}

cScrEffectDbPage::cScrEffectDbPage(cDlg* parent, cApp* app)
    : cEffectKindDbPage(kScrEffectDbPageSpec, &Database.m_vScrEffect, kScrEffectTable, parent,
                        app) {}
