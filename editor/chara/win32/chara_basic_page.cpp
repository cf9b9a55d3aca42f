// The basic page of the character data window.
#include "editor/chara/win32/chara_basic_page.h"

#include <prsht.h>

#include "editor/base/win32/cell_draw.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/chara/win32/chara_data_page.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "model/block.h"
#include "model/numbered_names.h"
#include "model/palette.h"
#include "model/stage.h"

namespace {
// Edits a character's name, control, appearance conditions, facing, clones and offsets on a
// working copy, and joins it with the other pages' copies before it is written back. Bind loads a
// record into the copy and ties the controls to it; OnInitDialog attaches them, and from then on
// OnCommand reacts to changes. A link to a palette entry lets groups of fields be inherited, which
// locks their controls. CharaDoc tells where the record comes from and so which controls stay
// fixed. This pointer names the page now in use.
cCharaBasicPage* g_pCurrentBasicPage = nullptr;
// Covers the flags of the other pages too: this page binds 0 to 8, the ability page 23 to 35.
constexpr int kInheritFlagCount = 37;

// The controls each inherit check governs.
struct InheritGroup {
  int check;
  // Unused places are 0, and the loops over a group skip them.
  int items[6];
};
// The row number is also the index into m_bbInherit, so row 4 (check 1028) uses flag 4. Reordering
// the rows would change the meaning of stored flags.
const InheritGroup kGroups[kBasicGroupCount] = {
    {1024, {kBasicName}},
    {1025, {kBasicControl, kBasicPlayerNo}},
    {1026, {kBasicForce}},
    {1027, {kBasicCharaId}},
    {1028, {kBasicCondList, kBasicCondInsert, kBasicCondEdit, kBasicCondDelete, kBasicCondType,
            kBasicCondLatch}},
    {1029, {kBasicFaceRight}},
    {1030, {kBasicClones}},
    {1031, {kBasicOffsetX, kBasicOffsetXClone, kBasicMirrorX}},
    {1032, {kBasicOffsetY, kBasicOffsetYClone, kBasicMirrorY}},
};
// Row numbers in kGroups; they must follow if the rows move.
constexpr int kCondGroup = 4, kControlGroup = 1, kCloneGroup = 6;

bool FixedControlMode() {
  return CharaDoc.m_nSource == kSrcPlaced || CharaDoc.m_nSource == kSrcDefault;
}
}  // namespace

cCharaBasicPage::cCharaBasicPage(int resId, cDlg* parent, int kind, cApp* app)
    : cDataPage(resId, CharaDoc, parent, kind, app) {
  // The earlier page is remembered so that the destructor can make it current again.
  m_pPrevCurrent = g_pCurrentBasicPage;
  g_pCurrentBasicPage = this;
  m_Handlers[0] = {kCtrlButton, uint16_t(kBasicPrev), &cCharaBasicPage::OnStepPrev};
  m_Handlers[1] = {kCtrlButton, uint16_t(kBasicNext), &cCharaBasicPage::OnStepNext};
  m_Handlers[2] = {kCtrlCombo, uint16_t(kBasicLinkKind), &cCharaBasicPage::OnLinkKindChanged};
  m_Handlers[3] = {kCtrlCombo, uint16_t(kBasicLinkEntry), &cCharaBasicPage::OnLinkEntryChanged};
  m_Handlers[4] = {kCtrlCombo, uint16_t(kBasicControl), &cCharaBasicPage::OnControlChanged};
  m_Handlers[5] = {kCtrlCheck, uint16_t(kBasicFaceRight), &cCharaBasicPage::OnFacingChanged};
  m_Handlers[6] = {kCtrlEditVal, uint16_t(kBasicClones), &cCharaBasicPage::OnNothing};
  FillLinkKinds(m_vLinkKinds, CharaDoc.m_nSource);
  m_vControls = {"プレイヤー", "コンピューター"};
  m_vPlayers = {"1"};
  m_vCondTypes = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立"};
  m_CondList.ctrl.m_pfnMakeOwnerSub = &cCondKindDlg::Make;
  // The target keeps at least one flow even when the window is then cancelled.
  if (CharaDoc.m_pTarget) EnsureOneFlow(*CharaDoc.m_pTarget);
  CopyPalette();
  // Comes after the text lists are set up. If the source is null, the working copy keeps its
  // default values.
  Bind(CharaDoc.Source());
}

cCharaBasicPage::~cCharaBasicPage() {
  // Done first, while the members holding the controls still exist.
  CloseAndUnregister();
  if (g_pCurrentBasicPage == this) g_pCurrentBasicPage = m_pPrevCurrent;
}

cCharaBasicPage* cCharaBasicPage::Current() { return g_pCurrentBasicPage; }

// Can run again on an open page, as when another record is shown. A null record keeps the present
// copy but still refreshes the names and bindings.
void cCharaBasicPage::Bind(const cEdChara* chara) {
  if (chara) m_Work = *chara;
  EnsureOneFlow(m_Work);
  // Must precede FillBindings, which takes addresses of single flags; a later resize could move
  // them. A record with 9 flags gains 28 cleared ones, and a longer list is left alone.
  if (int(m_Work.m_bbInherit.size()) < kInheritFlagCount) {
    m_Work.m_bbInherit.resize(kInheritFlagCount, 0);
  }
  FillInheritEntries();
  FillBindings();
  // Before the dialog is initialised there are no attached controls to rebind; OnInitDialog
  // attaches them with the bindings made here.
  if (m_bInit) {
    RebindCtrl(this, m_CondList);
    RebindCtrls(m_vCombo);
    RebindCtrls(m_vCombo16);
    RebindCtrls(m_vInherit);
    RebindCtrls(m_vCheck);
    RebindCtrls(m_vEdit);
    RebindCtrls(m_vEditVal8);
    RebindCtrls(m_vEditVal16);
  }
}

// Lists the entries of the palette the link kind points to; without a link the list is empty.
void cCharaBasicPage::FillInheritEntries() {
  if (m_Work.m_cLinkKind == kLinkCommon) BuildNumberedNames(m_vEntries, CommonPalette.m_vChara);
  else if (m_Work.m_cLinkKind == kLinkStage) BuildNumberedNames(m_vEntries, EdStage.m_Palette.m_vChara);
  else m_vEntries.clear();
}

// Must be run again after m_Work is assigned, since the flags and conditions live in vectors whose
// storage may have moved.
void cCharaBasicPage::FillBindings() {
  cEdChara& w = m_Work;
  m_CondList.param.Set(kBasicCondList, nullptr, &w.m_vCond, nullptr, 1, &GetCondText, 0, 0, 99,
                       0, 1, 0);
  m_vCombo.resize(4);
  m_vCombo.At(0).param.Set(kBasicLinkKind, &w.m_cLinkKind, &m_vLinkKinds, 0);
  m_vCombo.At(1).param.Set(kBasicControl, &w.m_cOperator, &m_vControls, 0);
  m_vCombo.At(2).param.Set(kBasicPlayerNo, &w.m_cPlayerNo, &m_vPlayers, 0);
  m_vCombo.At(3).param.Set(kBasicCondType, &w.m_cCondType, &m_vCondTypes, 0);
  m_vCombo16.resize(1);
  m_vCombo16.At(0).param.Set(kBasicLinkEntry, &w.m_sLinkIndex, &m_vEntries, 1);
  m_vInherit.resize(kBasicGroupCount);
  for (int g = 0; g < kBasicGroupCount; ++g) {
    // The check of row g edits flag g directly, with no separate flag number as in the ability
    // table.
    m_vInherit.At(g).param.Set(kGroups[g].check, &w.m_bbInherit.At(g));
  }
  m_vCheck.resize(4);
  m_vCheck.At(0).param.Set(kBasicCondLatch, &w.m_cCondLatch);
  m_vCheck.At(1).param.Set(kBasicFaceRight, &w.m_cFaceRight);
  m_vCheck.At(2).param.Set(kBasicMirrorX, &w.m_cMirrorX);
  m_vCheck.At(3).param.Set(kBasicMirrorY, &w.m_cMirrorY);
  m_vEdit.resize(1);
  m_vEdit.At(0).param.Set(kBasicName, &w.m_strName, 20, 1);
  m_vEditVal8.resize(3);
  // The 1-byte fields are edited as plain chars (signed here, as the fields).
  auto byte = [](int8_t& v) { return reinterpret_cast<char*>(&v); };
  // The limits of 7, 99 and 32 all fit a signed 1-byte field, whose maximum is 127.
  m_vEditVal8.At(0).param.Set(kBasicForce, byte(w.m_cForce), char(0), char(7), 1262, char(1));
  m_vEditVal8.At(1).param.Set(kBasicCharaId, byte(w.m_cCharaId), char(0), char(99), 1264, char(1));
  m_vEditVal8.At(2).param.Set(kBasicClones, byte(w.m_cClones), char(0), char(32), 1260, char(1));
  m_vEditVal16.resize(4);
  const int16_t lo = -640, hi = 640;
  m_vEditVal16.At(0).param.Set(kBasicOffsetX, &w.m_sOffsetX, lo, hi, 1045, int16_t(1));
  m_vEditVal16.At(1).param.Set(kBasicOffsetXClone, &w.m_sOffsetXClone, lo, hi, 1047, int16_t(1));
  m_vEditVal16.At(2).param.Set(kBasicOffsetY, &w.m_sOffsetY, lo, hi, 1049, int16_t(1));
  m_vEditVal16.At(3).param.Set(kBasicOffsetYClone, &w.m_sOffsetYClone, lo, hi, 1054, int16_t(1));
  m_vPicture.resize(1);
  m_vPicture.At(0).param.Set(kBasicPreview, 32, 32, -1, -1);
  const int buttons[] = {kBasicCondInsert, kBasicCondEdit, kBasicCondDelete, kBasicPrev,
                         kBasicNext};
  m_vButton.resize(5);
  // The count here and in the resize above must match the buttons array.
  for (int i = 0; i < 5; ++i) m_vButton.At(i).param.Set(buttons[i]);
  m_vStatic.resize(1);
  m_vStatic.At(0).param.Set(kBasicNumber);
}

// Attaches the controls, shows the data, then sets what is enabled. The order matters because the
// enabling steps read the state of the controls.
void cCharaBasicPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  if (m_Picture.ctrl.m_hWnd) m_Picture.ctrl.Show(false);
  AttachCtrl(this, m_CondList);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vCombo16);
  AttachCtrls(m_vInherit);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vEditVal8);
  AttachCtrls(m_vEditVal16);
  AttachCtrls(m_vPicture);
  AttachCtrls(m_vButton);
  AttachCtrls(m_vStatic);
  m_CondList.ctrl.SetAccel(108, 40009, 40001, 40007, 0, 0, 0, 40032);
  m_CondList.ctrl.SetPopupMenu(115, 40038, 40039, 40040, 0, 0, 0, 40043);
  m_CondList.ctrl.SetCurSel(0, 1);
  // Records of the common palette and the default record cannot choose a link here;
  // OnLinkKindChanged keeps the entry combo disabled for the same two sources.
  if (CharaDoc.m_nSource == kSrcCommonPalette || CharaDoc.m_nSource == kSrcDefault) {
    Item(kBasicLinkKind)->Enable(FALSE);
    Item(kBasicLinkEntry)->Enable(FALSE);
  }
  InitEntryNumber();
  UpdateCtrls();
  for (int g = 0; g < kBasicGroupCount; ++g) UpdateInheritGroup(g);
  RunChangeHandlers();
  // Set last, so that commands arriving during the set-up skip the change handling in OnCommand
  // and DrawPreview returns at once.
  m_bInit = 1;
}

// A ticked group takes its values from the linked entry, so its controls are locked. Ticking check
// 1025 (row 1), for example, disables the control and player number combos. The state is read from
// the check itself, not from the stored flag.
void cCharaBasicPage::UpdateInheritGroup(int g) {
  if (g < 0 || g >= kBasicGroupCount) return;
  const bool ticked = m_vInherit.At(g).ctrl.GetCheck() == BST_CHECKED;
  for (int id : kGroups[g].items) {
    if (id) Item(id)->Enable(ticked ? FALSE : TRUE);
  }
  // A placed character and the default record never change who controls them.
  if (FixedControlMode()) {
    Item(kBasicControl)->Enable(FALSE);
    Item(kBasicPlayerNo)->Enable(FALSE);
  }
}

// Conditions and clones are usable for a computer character, not for a player (value 0). Call it
// after UpdateInheritGroup, which enables every control of an unticked group and would undo this.
// Ticked groups are skipped so that they stay locked.
void cCharaBasicPage::UpdateControlDeps() {
  // The cast relies on FillBindings binding this ID to an int8_t combo.
  auto* control = static_cast<cCtrlCombo<int8_t>*>(Item(kBasicControl));
  const bool computer = control->GetCurValue() != 0;
  const int rows[2] = {kCondGroup, kCloneGroup};
  for (int g : rows) {
    if (m_vInherit.At(g).ctrl.GetCheck() == BST_CHECKED) continue;
    for (int id : kGroups[g].items) {
      if (id) Item(id)->Enable(computer ? TRUE : FALSE);
    }
  }
}

void cCharaBasicPage::ApplyInheritance() { ApplyCopyInheritance(); }

void cCharaBasicPage::RunChangeHandlers() { RunNonButtonHandlers(m_Handlers, this); }

void cCharaBasicPage::OnLinkKindChanged() {
  auto* kind = static_cast<cCtrlCombo<int8_t>*>(Item(kBasicLinkKind));
  auto* entry = static_cast<cCtrlCombo<int16_t>*>(Item(kBasicLinkEntry));
  const int k = kind->GetCurValue();
  // No link: there is nothing to inherit from, so the checks are cleared and locked, and
  // UpdateInheritGroup, run after the clearing, frees their controls.
  if (k <= 0) {
    entry->Enable(FALSE);
    for (int g = 0; g < kBasicGroupCount; ++g) {
      m_vInherit.At(g).ctrl.SetCheck(0);
      m_vInherit.At(g).ctrl.Enable(FALSE);
      UpdateInheritGroup(g);
    }
    // Clears the flags of the other pages as well, beyond the nine shown here.
    for (int8_t& flag : m_Work.m_bbInherit) flag = 0;
    OnLinkEntryChanged();
    OnControlChanged();
    OnFacingChanged();
  } else {
    if (CharaDoc.m_nSource != kSrcCommonPalette && CharaDoc.m_nSource != kSrcDefault) {
      entry->Enable(TRUE);
    }
    for (int g = 0; g < kBasicGroupCount; ++g) m_vInherit.At(g).ctrl.Enable(TRUE);
    if (k == kLinkCommon) SetComboNumberedNames(m_vCombo16, kBasicLinkEntry, m_vEntries, CommonPalette.m_vChara);
    else SetComboNumberedNames(m_vCombo16, kBasicLinkEntry, m_vEntries, EdStage.m_Palette.m_vChara);
  }
  // The loop above enabled this check again, so it has to be locked afterwards where the control
  // mode is fixed.
  if (FixedControlMode()) m_vInherit.At(kControlGroup).ctrl.Enable(FALSE);
  ApplyInheritance();
  UpdateControlDeps();
}

void cCharaBasicPage::OnLinkEntryChanged() {
  ApplyInheritance();
  UpdateControlDeps();
}

void cCharaBasicPage::OnControlChanged() {
  // A disabled combo means the control is inherited or fixed, so the dependent controls are left
  // alone.
  if (Item(kBasicControl)->IsEnabled()) UpdateControlDeps();
}

void cCharaBasicPage::OnFacingChanged() { DrawPreview(); }

void cCharaBasicPage::OnStepPrev() { Step(-1); }
void cCharaBasicPage::OnStepNext() { Step(+1); }

void cCharaBasicPage::Step(int delta) {
  if (!StepDoc(this, delta)) return;
  // The new record may have another number of conditions, so the selection is rebuilt to its row
  // count, with a negative count taken as 0, before a row is selected.
  m_CondList.ctrl.m_vSel.assign(size_t(std::max(0, m_CondList.ctrl.RowCount())), 0);
  m_CondList.ctrl.ResetSel(0, 1);
  // Groups first, then the control rule, which narrows what the groups enabled.
  for (int g = 0; g < kBasicGroupCount; ++g) UpdateInheritGroup(g);
  UpdateControlDeps();
}

// Draws from a temporary copy, so showing the ticked facing does not alter the working copy.
void cCharaBasicPage::DrawPreview() {
  if (!m_bInit || m_vPicture.empty()) return;
  // The facing shows as ticked, before it is stored.
  cEdChara shown = m_Work;
  shown.m_cFaceRight = int8_t(Item(kBasicFaceRight)->GetCheck() == BST_CHECKED ? 1 : 0);
  ShowPreviews(m_vPicture, 1,
               [&](cDib& surface) { DrawCharaPreview(surface, 0, 0, shown, false); });
}

void cCharaBasicPage::OnPaint() { DrawPreview(); }

void cCharaBasicPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  // The condition list gets the command first; the inherit checks and change handlers see it if
  // the list did not take it.
  if (!CondListCommand(*this, id, code,
                       {kBasicCondList, kBasicCondEdit, kBasicCondInsert, kBasicCondDelete}) &&
      m_bInit) {
    for (int g = 0; g < kBasicGroupCount; ++g) {
      // Notification code 0 is BN_CLICKED, so other messages from the check are ignored.
      if (id != kGroups[g].check || code != 0) continue;
      // Ticking fetches the linked entry's values. Unticking fetches nothing here and unlocks the
      // controls; the handlers then run because some of those may have to be locked again.
      if (m_vInherit.At(g).ctrl.GetCheck() == BST_CHECKED) ApplyInheritance();
      UpdateInheritGroup(g);
      RunChangeHandlers();
    }
    RunChangeHandler(m_Handlers, this, wp);
  }
  EndCondPageCommand(*this, wp, lp);
}

// The visible page may hold input not yet stored, so its controls are read first, then its copy is
// passed to the other pages, and the write-back comes last. Without an open sheet this page's copy
// is written as it stands.
void cCharaBasicPage::Apply() {
  if (cCharaDataSheet* sheet = cCharaDataSheet::Current()) {
    const int cur = sheet->GetCurPage();
    if (cur >= 0 && cur < int(sheet->m_Pages.size())) sheet->m_Pages.At(cur)->UpdateData();
    // The display and ability pages' edits reach this page's copy.
    if (cCharaDataPage* page = sheet->CurrentDataPage()) sheet->SyncPages(page->m_Work, cur);
  }
  ApplyByMode();
}

// The base handling runs first and its result is passed on. The actions supply what differs for
// this page: the notice on closing, the control rule, the hand-over to other pages, the current
// page number and the setting for it.
LRESULT cCharaBasicPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = BaseProc(wnd, msg, wp, lp);
  const CondPageActions actions{
      [this] { NotifyDataWindowClosed(m_pApp, kLayerChara, CharaDoc.m_nSource); }, [this] { UpdateControlDeps(); },
      [this] {
        // Stores the control contents before the copy is shared; otherwise the other pages would
        // receive old values.
        UpdateData();
        if (cCharaDataSheet* sheet = cCharaDataSheet::Current()) {
          sheet->SyncPages(m_Work, kCharaPageBasic);
        }
      },
      [] {
        cCharaDataSheet* sheet = cCharaDataSheet::Current();
        // -1 stands for no open sheet and matches no page index.
        return sheet ? sheet->GetCurPage() : -1;
      },
      &g_EditConfig.m_nCharaPage};
  return CondPageProc(*this, wnd, msg, lp, result, actions);
}
