// The animation pages, the pattern dialog and the preview.
#include "editor/database/anime_pages.h"

#include <new>

#include "editor/base/win32/cell_draw.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/graphic_picker.h"
#include "editor/database/database_sheet.h"
#include "model/database_global.h"

// Edits animations and animation sets on two database pages, and the frames of one animation in a
// modal dialog. The pages change the working copy m_Edit and compare it with the rows in m_vWork.
// Previews are drawn from the numbers shown in the controls, so they follow typing. Both pages
// share g_AnimePlayer, which SetPreviewAnime loads and Draw reads or advances. The pointer below
// must be set before a pattern dialog is constructed: the constructor copies it, and the dialog
// works on that copy.
cEdAnime* g_pAnimePatternTarget = nullptr;

namespace {

// Item numbers are unique only within one dialog: 1067 is the slot edit button on the set page and
// the delete button in the pattern dialog.
enum : int {
  kPatternButton = 1226,                           // animation page
  kFlyOffsetEdit = 1201, kFlyOffsetSpin = 1202,    // animation set page
  kInvincibleEdit = 1199, kInvincibleSpin = 1200,
  kBlockOffsetEdit = 1263, kBlockOffsetSpin = 1264,
  kSlotList = 1160, kSlotEditButton = 1067,
  // the pattern dialog
  kPatternDlg = 221, kFrameList = 1206, kInsertButton = 1066, kDeleteButton = 1067,
  kCommandCheck = 1201, kCellEdit = 1202, kCellSpin = 1203, kTimeEdit = 1204, kTimeSpin = 1205,
};

// The database window of the page that opened a dialog.
cDatabaseSheet* SheetOf(cDlg* page) {
  // The cast is unchecked, so a page passed here must belong to a cDatabaseSheet.
  return page ? static_cast<cDatabaseSheet*>(page->m_pSheet) : nullptr;
}
cAnimeSetDbPage* AnimeSetPageOf(cDatabaseSheet* sheet) {
  return sheet ? static_cast<cAnimeSetDbPage*>(sheet->Page(kDbPageAnimeSet)) : nullptr;
}

// Reads the text on screen, not the bound value, so a number counts as soon as it is typed. A
// control not yet attached, or text that is no number, gives 0.
int ShownInt(const cCtrl& ctrl) {
  if (!ctrl.m_hDlg) return 0;
  BOOL ok = FALSE;
  const int v = int(GetDlgItemInt(ctrl.m_hDlg, ctrl.m_wId, &ok, TRUE));
  return ok ? v : 0;
}

// The dialog's list keeps the address of the control, so the item must neither move nor be
// destroyed while the dialog uses the list.
template <class Item>
void AttachOne(cDlg* dlg, Item& item) {
  item.ctrl.Attach(dlg, &item.param);
  dlg->m_Ctrls.push_back(&item.ctrl);
}

// A character drawn as a bare graphic: no mark, no other display setting.
void ClearDisplay(cEdChara& chara) {
  chara.m_cMark = 0;
  chara.m_sMarkNo = 0;
}

// Black, the graphic of `chara`, then the surface copied to the picture window.
void DrawSampleInto(cCtrlPicture& picture, const cEdChara& chara) {
  // Without a surface there is nothing to draw on; without a window DC the surface is still
  // painted, only the copy is skipped.
  if (!picture.m_Surface.DC()) return;
  picture.m_Surface.Fill(RGB(0, 0, 0));
  DrawCharaPreview(picture.m_Surface, 0, 0, chara, false);
  if (picture.ItemDC()) {
    BitBlt(picture.ItemDC(), 0, 0, 32, 32, picture.m_Surface.DC(), 0, 0, SRCCOPY);
  }
}

void AnimeFrameRow(std::string* text, int, cEdAnimeFrame* frame) {
  *text = AnimeFrameRowText(*frame);
}
void AnimeSlotRow(std::string* text, int, cEdAnime* slot) { *text = AnimeSlotRowText(*slot); }

}  // namespace

// ---- preview ----

void SetPreviewAnime(const cEdAnime& anime) {
  // Replaces whatever the shared player held with a single sequence, so the page that loaded last
  // decides what is played.
  cVector<cAnimeSeq> seqs;
  seqs.push_back(PreviewSequence(anime));
  g_AnimePlayer.SetSequences(seqs);
}

cAnimeSample::cAnimeSample() { ClearDisplay(m_Chara); }

// Fills the parameters only; the controls take up the new addresses when they are attached
// afterwards. The record must therefore stay in place as long as it is bound.
void cAnimeSample::Bind(cEdAnime* anime) {
  m_Kind.param.Set(kKindCombo, &anime->m_nSampleKind, kSampleKindTexts, 0);
  m_Number.param.Set(kNumberEdit, &anime->m_nSampleNo, short(1), short(119), kNumberSpin,
                     short(1));
  m_Start.param.Set(kStartEdit, &anime->m_nSampleCel, short(0), short(19), kStartSpin,
                    short(1));
  m_Pick.param.Set(kPickButton);
  m_Picture.param.Set(kPicture, 32, 32, -1, -1);
}

void cAnimeSample::Attach(cDlg* dlg) {
  m_pDlg = dlg;
  AttachOne(dlg, m_Kind);
  AttachOne(dlg, m_Number);
  AttachOne(dlg, m_Start);
  AttachOne(dlg, m_Pick);
  // The picture is attached without joining the dialog's control list, so loops over that list do
  // not reach it.
  m_Picture.ctrl.Attach(dlg, &m_Picture.param);
}

// Points the kind, number and start controls at another record. They are attached directly rather
// than through AttachOne, which would enter them in the dialog's list a second time. The button
// and the picture hold no record address and stay as they are. Before the first Attach only the
// parameters change.
void cAnimeSample::Rebind(cEdAnime* anime) {
  Bind(anime);
  if (!m_pDlg) return;
  m_Kind.ctrl.Attach(m_pDlg, &m_Kind.param);
  m_Number.ctrl.Attach(m_pDlg, &m_Number.param);
  m_Start.ctrl.Attach(m_pDlg, &m_Start.param);
}

int cAnimeSample::ShownKind() const { return int(m_Kind.ctrl.GetCurValue()); }
int cAnimeSample::ShownNumber() const { return ShownInt(m_Number.ctrl); }
int cAnimeSample::ShownStart() const { return ShownInt(m_Start.ctrl); }

void cAnimeSample::UpdateCtrls(const cEdAnime* stored) {
  // The rule follows the kind shown in the combo box, which may differ from the kind in the stored
  // record.
  const SampleCtrlRule rule =
      SampleCtrlsForKind(ShownKind(), int(Database.m_vBmpCharaExc.size()));
  m_Start.ctrl.Enable(rule.startEnabled);
  m_Start.ctrl.SetMinMax(0, short(rule.startMax));
  // The shown number is set again after the limits change, so that it meets the new range.
  m_Start.ctrl.SetValue(short(ShownStart()));
  m_Number.ctrl.SetMinMax(1, short(rule.numberMax));
  m_Number.ctrl.SetValue(short(ShownNumber()));
  m_Pick.ctrl.Enable(rule.pickerEnabled);
  // Only notes that the screen and the stored record differ; ReshowStored puts the stored numbers
  // back at the next idle call.
  if (stored && (stored->m_nSampleNo != ShownNumber() || stored->m_nSampleCel != ShownStart())) {
    m_bReshow = 1;
  }
}

void cAnimeSample::ReshowStored(const cEdAnime* stored) {
  if (!stored || !m_bReshow) return;
  // Cleared before the values are set, so a difference noted while they are being set is kept for
  // the next call.
  m_bReshow = 0;
  m_Number.ctrl.SetValue(stored->m_nSampleNo);
  m_Start.ctrl.SetValue(stored->m_nSampleCel);
}

void cAnimeSample::Pick(cDlg* dlg) {
  // The picker works on a local copy, and the edit changes only when it reports success.
  int16_t number = int16_t(ShownNumber());
  if (PickGraphicByKind(&number, ShownKind(), dlg, &m_Pick.ctrl)) m_Number.ctrl.SetValue(number);
}

void cAnimeSample::Draw(int extraOffset, int advance) {
  // The graphic offset is a sum: a shown start of 4, an extra offset of 10 and a player cell of 2
  // give 16. With no sequence loaded the player adds nothing, giving 14.
  int offset = ShownStart() + extraOffset;
  if (!g_AnimePlayer.Sequences().empty()) {
    // Step is used for timed drawing, GetCell for mere repainting, so that extra paints do not
    // speed up the animation.
    offset += advance ? g_AnimePlayer.Step() : g_AnimePlayer.GetCell();
  }
  m_Chara.m_cGraphicKind = int8_t(ShownKind());
  m_Chara.m_sGraphic = int16_t(ShownNumber());
  m_Chara.m_sGraphicOffset = int16_t(offset);
  DrawSampleInto(m_Picture.ctrl, m_Chara);
}

// ---- the animation page ----

cAnimeDbPage::cAnimeDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kAnimeDbPageSpec, &Database.m_vAnime, parent, app) {
  // m_Edit is a member and keeps its address, so one binding lasts for the life of the page.
  m_Sample.Bind(&m_Edit);
  m_PatternButton.param.Set(kPatternButton);
}

// The row as held in m_vWork, not the working copy m_Edit; null when no row is selected or the
// index lies past the end.
const cEdAnime* cAnimeDbPage::StoredEntry() {
  const int index = m_List.ctrl.GetCurDataIndex();
  return index >= 0 && index < int(m_vWork.size()) ? &m_vWork.At(index) : nullptr;
}

void cAnimeDbPage::AttachPageCtrls() {
  AttachOne(this, m_PatternButton);
  m_Sample.Attach(this);
}

void cAnimeDbPage::AfterInit() {
  m_Sample.UpdateCtrls(StoredEntry());
  SetPreviewAnime(m_Edit);
}

void cAnimeDbPage::OnPageCommand(int id, int code) {
  if (id == kPatternButton && code == BN_CLICKED) {
    if (!StoredEntry()) return;
    // Must come before the dialog is constructed, as its constructor reads the pointer.
    g_pAnimePatternTarget = &m_Edit;
    if (m_pApp) m_pApp->EnableAllWindows(false);
    auto* dlg = new (std::nothrow) cAnimePatternDlg(this, m_pApp, &m_PatternButton.ctrl);
    if (!dlg) {
      FatalOutOfMemory();
    } else {
      dlg->DoModal(0);
      delete dlg;
    }
    // Reached after a failed allocation too, so the windows disabled above do not stay disabled.
    if (m_pApp) m_pApp->EnableAllWindows(true);
  } else if (id == cAnimeSample::kPickButton && code == BN_CLICKED) {
    m_Sample.Pick(this);
  }
}

void cAnimeDbPage::BeforeStore() { m_Sample.UpdateCtrls(StoredEntry()); }
void cAnimeDbPage::AfterStore() { SetPreviewAnime(m_Edit); }

void cAnimeDbPage::DrawPreviewStep(int advance) {
  if (m_bReady) m_Sample.Draw(0, advance);
}

void cAnimeDbPage::OnIdle() {
  if (m_bReady) m_Sample.ReshowStored(StoredEntry());
}

LRESULT cAnimeDbPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = cDbListPage::WindowProc(wnd, msg, wp, lp);
  // Drawn after the base class has handled the paint message, so that its painting does not cover
  // the picture.
  if (msg == WM_PAINT && m_bReady) DrawPreviewStep(0);
  return result;
}

// ---- the animation set page ----

cAnimeSetDbPage::cAnimeSetDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kAnimeSetDbPageSpec, &Database.m_vAnimeSet, parent, app) {
  // The slots must exist before the address of slot 0 is bound below; growing the vector later
  // could move them and leave the sample controls with a stale pointer.
  if (m_Edit.m_vSlot.size() < size_t(kAnimeSetSlots)) m_Edit.m_vSlot.resize(kAnimeSetSlots);
  m_Sample.Bind(&m_Edit.m_vSlot.At(0));
  m_Slots.param.Set(kSlotList, nullptr, &m_Edit.m_vSlot, nullptr, 0, &AnimeSlotRow, 0,
                    kAnimeSetSlots, kAnimeSetSlots, 0, 0, 0);
  m_EditButton.param.Set(kSlotEditButton);
  // Sized once before the entries are filled, since attaching hands out their addresses.
  m_vOffset.resize(3);
  m_vOffset.At(0).param.Set(kFlyOffsetEdit, &m_Edit.m_nFlyOffset, 0, 999, kFlyOffsetSpin, 1);
  m_vOffset.At(1).param.Set(kInvincibleEdit, &m_Edit.m_nInvincibleOffset, 0, 999,
                            kInvincibleSpin, 1);
  m_vOffset.At(2).param.Set(kBlockOffsetEdit, &m_Edit.m_nBlockOffset, 0, 999, kBlockOffsetSpin,
                            1);
}

const cEdAnime* cAnimeSetDbPage::StoredSlot0() {
  const int index = m_List.ctrl.GetCurDataIndex();
  if (index < 0 || index >= int(m_vWork.size())) return nullptr;
  const cEdAnimeSet& set = m_vWork.At(index);
  return set.m_vSlot.empty() ? nullptr : &set.m_vSlot.At(0);
}

// The selected slot checked against the working copy, or -1, which callers must test before
// indexing.
int cAnimeSetDbPage::CurrentSlot() {
  const int row = m_Slots.ctrl.GetCurDataIndex();
  return row >= 0 && row < int(m_Edit.m_vSlot.size()) ? row : -1;
}

void cAnimeSetDbPage::EditBufferReplaced() {
  // A replaced buffer may bring fewer slots or slots at a new address, so the count is restored
  // first and the sample controls are then bound to slot 0 again. The slot list is bound to the
  // vector itself and needs no new address.
  if (m_Edit.m_vSlot.size() < size_t(kAnimeSetSlots)) m_Edit.m_vSlot.resize(kAnimeSetSlots);
  m_Sample.Rebind(&m_Edit.m_vSlot.At(0));
}

void cAnimeSetDbPage::AttachPageCtrls() {
  AttachCtrls(m_vOffset);
  AttachCtrl(this, m_Slots);
  AttachOne(this, m_EditButton);
  m_Sample.Attach(this);
}

void cAnimeSetDbPage::AfterInit() {
  m_Sample.UpdateCtrls(StoredSlot0());
  DrawPreviewStep(0);
  const int slot = CurrentSlot();
  if (slot >= 0) SetPreviewAnime(m_Edit.m_vSlot.At(slot));
}

// Opens the pattern dialog on the selected slot of the working copy and stores the working copy
// only when the dialog returns nonzero. The slot vector must not be resized meanwhile, because the
// dialog holds a pointer into it.
void cAnimeSetDbPage::EditSlot() {
  const int slot = CurrentSlot();
  if (slot < 0) return;
  cEdAnime& target = m_Edit.m_vSlot.At(slot);
  const cEdAnime& first = m_Edit.m_vSlot.At(0);
  // The page's sample controls are bound to slot 0 alone, while the dialog draws with the sample
  // of its own target, so slot 0's sample is copied over first. For slot 0 itself this changes
  // nothing.
  target.m_nSampleKind = first.m_nSampleKind;
  target.m_nSampleNo = first.m_nSampleNo;
  target.m_nSampleCel = first.m_nSampleCel;
  g_pAnimePatternTarget = &target;
  const int ok = m_Slots.ctrl.EditWith([&] {
    auto* dlg = new (std::nothrow) cAnimePatternDlg(this, m_pApp, &m_Slots.ctrl);
    if (!dlg) {
      FatalOutOfMemory();
      return 0;
    }
    const int result = dlg->DoModal(0);
    delete dlg;
    return result;
  });
  // OK closes the dialog with IDOK, which is nonzero; the other ways out shown here close it with
  // 0 and skip the store.
  if (ok) m_List.ctrl.StoreEditBuffer();
}

void cAnimeSetDbPage::OnPageCommand(int id, int code) {
  if (id == kSlotList) {
    if (code == LBN_SELCHANGE) m_Slots.ctrl.OnSelChange();
    if (code == LBN_DBLCLK) EditSlot();
  } else if (id == kSlotEditButton && code == BN_CLICKED) {
    EditSlot();
  } else if (id == cAnimeSample::kPickButton && code == BN_CLICKED) {
    m_Sample.Pick(this);
  }
}

void cAnimeSetDbPage::BeforeStore() { m_Sample.UpdateCtrls(StoredSlot0()); DrawPreviewStep(0); }

void cAnimeSetDbPage::AfterStore() {
  const int slot = CurrentSlot();
  if (slot >= 0) SetPreviewAnime(m_Edit.m_vSlot.At(slot));
}

void cAnimeSetDbPage::DrawPreviewStep(int advance) {
  if (!m_bReady) return;
  const int slot = CurrentSlot();
  // The fly offset, read as shown in its edit, applies to these two slots only; other slots, or no
  // selection, draw with 0.
  const int fly = slot == kSlotFly || slot == kSlotFlyMove ? ShownInt(m_vOffset.At(0).ctrl) : 0;
  m_Sample.Draw(fly, advance);
}

void cAnimeSetDbPage::OnIdle() {
  if (m_bReady) m_Sample.ReshowStored(StoredSlot0());
}

LRESULT cAnimeSetDbPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = cDbListPage::WindowProc(wnd, msg, wp, lp);
  // The preview is drawn again after every message (without advancing it).
  if (msg != WM_DESTROY && m_bReady) DrawPreviewStep(0);
  return result;
}

// ---- the pattern dialog ----

cAnimePatternDlg::cAnimePatternDlg(cDlg* parent, cApp* app, cCtrl* anchor)
    : cDlg(kPatternDlg, parent, 1, app, anchor, 1), m_pTarget(g_pAnimePatternTarget),
      m_pDbSheet(SheetOf(parent)) {
  cAnimeSetDbPage* setPage = AnimeSetPageOf(m_pDbSheet);
  // The slot matters only if the set page has a window; -1 keeps the fly offset out of the drawing
  // otherwise.
  m_nSlotRow = setPage && setPage->m_hWnd ? setPage->CurrentSlot() : -1;
  // Gives the list a first row to select. The frame goes into the target itself, before the
  // working list is copied from it.
  if (m_pTarget && m_pTarget->m_vFrame.empty()) m_pTarget->m_vFrame.push_back(cEdAnimeFrame());
  if (m_pTarget) m_vWork.assign(m_pTarget->m_vFrame.begin(), m_pTarget->m_vFrame.end());
  // The list edits m_vWork row by row through m_Frame, the buffer to which the check box and the
  // two edits below are bound.
  m_List.param.Set(kFrameList, m_pTarget ? &m_pTarget->m_vFrame : nullptr, &m_vWork, &m_Frame,
                   1, &AnimeFrameRow, 0, 1, kDbFrameListMax, 0, 1, 0);
  m_Command.param.Set(kCommandCheck, &m_Frame.m_bCommand);
  m_vEdit.resize(2);
  m_vEdit.At(0).param.Set(kCellEdit, &m_Frame.m_nCel, 0, 299, kCellSpin, 1);
  m_vEdit.At(1).param.Set(kTimeEdit, &m_Frame.m_nTime, 1, 9999, kTimeSpin, 1);
  m_vButton.resize(2);
  m_vButton.At(0).param.Set(kInsertButton);
  m_vButton.At(1).param.Set(kDeleteButton);
  m_Picture.param.Set(cAnimeSample::kPicture, 32, 32, -1, -1);
  ClearDisplay(m_Chara);
}

void cAnimePatternDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  if (HWND picture = GetDlgItem(m_hWnd, kDbPicture)) ShowWindow(picture, SW_HIDE);
  AttachCtrl(this, m_List);
  AttachOne(this, m_Command);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vButton);
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  m_List.ctrl.SetAccelAndMenu(kDbFrameAccelId, kDbFrameMenuId, 1, 1);
  m_List.ctrl.SetCurSel(0, 1);
  // The command flag cannot be changed when the dialog is opened from the animation set page.
  if (m_pDbSheet && m_pDbSheet->GetCurPage() == kDbPageAnimeSet) m_Command.ctrl.Enable(FALSE);
  UpdateCtrls();
  // Set last: until then OnPaint returns at once and OnCommand collects nothing, so commands sent
  // while the controls are being filled cannot store half-set values.
  m_bInit = 1;
}

void cAnimePatternDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  auto& list = m_List.ctrl;
  switch (id) {
    case 1000:
      // The controls are collected before closing, so the last typed values are not lost.
      UpdateData();
      Close(IDOK);
      return;
    case 1001:
      Close(0);
      return;
    case kInsertButton:
      if (list.Insert()) RefreshOthers(0, &list);
      break;
    case kDeleteButton:
      if (list.Delete(-1, 0)) RefreshOthers(0, &list);
      break;
    case kCellEdit:
      // OnPaint reads the cell number from the edit, so the picture follows each command from it.
      OnPaint();
      break;
    case kFrameList:
      if (code == LBN_SELCHANGE) {
        list.OnSelChange();
        RefreshOthers(0, &list);
      }
      break;
    default:
      // Accelerators and menu commands may change several rows, so the list is filled anew before
      // the other controls are refreshed.
      if (list.OnAccelCommand(unsigned(wp)) || list.OnMenuCommand(unsigned(wp))) {
        list.Refill();
        RefreshOthers(0, &list);
      }
      break;
  }
  // A change by the user travels in two steps: the controls write into m_Frame, then the list
  // stores m_Frame in its current row. The list is left out of the loop because its row is written
  // by that second step.
  if (m_bInit && GetChangedCtrlId(wp)) {
    for (int i = 0; i < int(m_Ctrls.size()); ++i) {
      if (m_Ctrls.At(i)->m_nKind != kCtrlList) m_Ctrls.At(i)->UpdateData();
    }
    list.StoreEditBuffer();
  }
  RedrawList();
}

LRESULT cAnimePatternDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CONTEXTMENU) {
    auto& list = m_List.ctrl;
    if (list.m_hWnd && reinterpret_cast<HWND>(wp) == list.m_hWnd && list.m_hPopup) {
      // Screen coordinates are signed and can be negative on a monitor left of or above the
      // primary one: a low word of 0xFFF6 must become -10, not 65526.
      POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
      // The row under the pointer is selected first, so the menu command acts on the row that was
      // clicked.
      if (list.SelectAtPoint(&pt)) {
        TrackPopupMenu(list.m_hPopup, TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
      }
    }
    return TRUE;
  }
  if (msg == WM_CLOSE) {
    // The close box counts as a cancel, with the same result as item 1001.
    Close(0);
    return TRUE;
  }
  if (m_bInit) OnPaint();
  return result;
}

void cAnimePatternDlg::OnPaint() {
  if (!m_bInit || !m_pTarget) return;
  // Draws the frame being edited, without the player: a sample cell of 4, a shown cell of 12 and a
  // fly offset of 100 give 116.
  int offset = m_pTarget->m_nSampleCel + ShownInt(m_vEdit.At(0).ctrl);
  cAnimeSetDbPage* setPage = AnimeSetPageOf(m_pDbSheet);
  if ((m_nSlotRow == kSlotFly || m_nSlotRow == kSlotFlyMove) && setPage && setPage->m_hWnd) {
    // Read from the edit on the set page behind the dialog, so a number typed there counts even
    // before it is stored.
    offset += ShownInt(setPage->m_vOffset.At(0).ctrl);
  }
  m_Chara.m_cGraphicKind = m_pTarget->m_nSampleKind;
  m_Chara.m_sGraphic = m_pTarget->m_nSampleNo;
  m_Chara.m_sGraphicOffset = int16_t(offset);
  DrawSampleInto(m_Picture.ctrl, m_Chara);
}
