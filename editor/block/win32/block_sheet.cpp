// The block data window.
#include "editor/block/win32/block_sheet.h"

#include <prsht.h>

#include <algorithm>
#include <new>

#include "editor/base/win32/cell_draw.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/graphic_picker.h"
#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/win32/app.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/numbered_names.h"
#include "model/palette.h"
#include "model/stage.h"

// Edits one block record in a property sheet whose page works on its own copy, m_Work.
// OpenBlockDataWindow needs BlockDoc to name a record; it replaces any earlier sheet and creates
// the new one with its page. LoadBlock binds the controls to the fields of m_Work, and the change
// handlers keep ranges, enabled states and the preview in step with what is chosen. Fields whose
// inherit box is ticked are locked and take their values from the linked palette entry. Apply
// reads the controls into m_Work and then writes it back by the source mode in BlockDoc.
cPropSheet* g_pBlockSheetSlot = nullptr;

// The position of a group is also the index of its flag in m_bbInherit, so reordering the rows
// would change the meaning of stored blocks. Each row holds the check box and the controls it
// locks; unused places are 0.
const BlockInheritGroup kBlockGroups[kBlkGroupCount] = {
    {1024, {kBlkName}},
    {1025, {kBlkCondList, kBlkCondInsert, kBlkCondEdit, kBlkCondDelete, kBlkCondType,
            kBlkCondLatch}},
    {1026, {kBlkGraphicKind, kBlkGraphic, kBlkGraphicList, kBlkFrame}},
    {1027, {kBlkFront}},
    {1028, {kBlkTransparent}},
    {1029, {kBlkMark, kBlkMarkNo, kBlkMarkList}},
    {1030, {kBlkType}},
    {1031, {kBlkFreeForce}},
    {1032, {kBlkAction, kBlkActionX}},
    {1033, {kBlkItemPalette, kBlkItemEntry}},
    {1034, {kBlkNoSummon}},
};

namespace {
cBlockDataPage* g_pCurrentBlockPage = nullptr;
cBlockDataSheet* g_pCurrentBlockSheet = nullptr;
// The paste commands of the condition list. OnInitDialog gives them to the list and OnCommand
// watches for them, so both must use the same numbers.
enum : int { kPasteAccel = 40007, kPastePopup = 40040 };
}  // namespace

cBlockDataPage::cBlockDataPage(cApp* app)
    : cDataPage(kDlgBlockData, BlockDoc, nullptr, kWndSheetPage, app) {
  m_pPrevCurrent = g_pCurrentBlockPage;
  g_pCurrentBlockPage = this;
  // Ties each control to the method that follows its change. The button entries run only on a
  // click; the others also run when a block is loaded, to set the states that depend on its
  // values.
  m_Handlers[0] = {kCtrlButton, uint16_t(kBlkPrev), &cBlockDataPage::OnStepPrev};
  m_Handlers[1] = {kCtrlButton, uint16_t(kBlkNext), &cBlockDataPage::OnStepNext};
  m_Handlers[2] = {kCtrlCombo, uint16_t(kBlkLinkKind), &cBlockDataPage::OnLinkKindChanged};
  m_Handlers[3] = {kCtrlCombo, uint16_t(kBlkLinkEntry), &cBlockDataPage::OnLinkEntryChanged};
  m_Handlers[4] = {kCtrlCombo, uint16_t(kBlkGraphicKind), &cBlockDataPage::OnGraphicKindChanged};
  m_Handlers[5] = {kCtrlEditVal, uint16_t(kBlkGraphic), &cBlockDataPage::OnRedraw};
  m_Handlers[6] = {kCtrlButton, uint16_t(kBlkGraphicList), &cBlockDataPage::OnGraphicList};
  m_Handlers[7] = {kCtrlEditVal, uint16_t(kBlkFrame), &cBlockDataPage::OnRedraw};
  m_Handlers[8] = {kCtrlCombo, uint16_t(kBlkMark), &cBlockDataPage::OnMarkChanged};
  m_Handlers[9] = {kCtrlEditVal, uint16_t(kBlkMarkNo), &cBlockDataPage::OnRedraw};
  m_Handlers[10] = {kCtrlButton, uint16_t(kBlkMarkList), &cBlockDataPage::OnMarkList};
  m_Handlers[11] = {kCtrlCombo, uint16_t(kBlkAction), &cBlockDataPage::OnActionChanged};
  m_Handlers[12] = {kCtrlCombo, uint16_t(kBlkItemPalette), &cBlockDataPage::OnItemPaletteChanged};
  m_Handlers[13] = {kCtrlCombo, uint16_t(kBlkItemEntry), &cBlockDataPage::OnNothing};
  FillLinkKinds(m_vLinkKinds, BlockDoc.m_nSource);
  // Common-palette entries and the default block know no stage palette.
  FillLinkKinds(m_vItemPalettes, kSrcPlaced);
  if (BlockDoc.m_nSource == kSrcCommonPalette || BlockDoc.m_nSource == kSrcDefault) {
    m_vItemPalettes.pop_back();
  }
  // Value 0 means no item here, so the first name of the link kinds is replaced.
  m_vItemPalettes.At(0) = "なし";
  // The position of a text in these lists is the value stored in the block, apart from the offset
  // given when the combo is bound. New texts belong at the end, and the order of m_vActions has to
  // match the table in GetBlockActionValues.
  m_vCondTypes = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立"};
  m_vKinds = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp"};
  m_vOnOff = {"OFF", "ON"};
  m_vMarks = {"表示しない", "表示する", "エディターでのみ表示"};
  m_vTypes = {"当たらない", "当たる", "主人公が当たると即死"};
  m_vForces = {"なし", "0", "1", "2", "3", "4", "5", "6", "7"};
  m_vActions = {"なし", "ジャンプ X=高さ(hbl)", "ジャンプ禁止", "移動速度変更 X=％",
                "左移動 X=移動速度", "右移動 X=移動速度"};
  m_CondList.ctrl.m_pfnMakeOwnerSub = &cCondKindDlg::Make;
  // While the window is open the target can name an entry in the page's palette copy, so the copy
  // is made before Source() is asked for the record.
  CopyPalette();
  LoadBlock(BlockDoc.Source());
}

// Closes the window in the destructor body, while the controls and the record they are bound to
// still exist.
cBlockDataPage::~cBlockDataPage() {
  CloseAndUnregister();
  if (g_pCurrentBlockPage == this) g_pCurrentBlockPage = m_pPrevCurrent;
}

cBlockDataPage* cBlockDataPage::Current() { return g_pCurrentBlockPage; }

// Reads the link kind from m_Work, not from the combo, so it suits a freshly loaded record. After
// a choice by the user, OnLinkKindChanged refills the same list from the combo.
void cBlockDataPage::FillLinkEntries() {
  if (m_Work.m_cLinkKind == kLinkCommon) BuildNumberedNames(m_vEntries, CommonPalette.m_vBlock);
  else if (m_Work.m_cLinkKind == kLinkStage) BuildNumberedNames(m_vEntries, EdStage.m_Palette.m_vBlock);
  else m_vEntries.clear();
}

void cBlockDataPage::FillItemEntries() {
  if (m_Work.m_cItemPalette == kLinkCommon) BuildNumberedNames(m_vItems, CommonPalette.m_vItem);
  else if (m_Work.m_cItemPalette == kLinkStage) BuildNumberedNames(m_vItems, EdStage.m_Palette.m_vItem);
  else m_vItems.clear();
}

// Serves both the first load, from the constructor, and later loads into the open window. A null
// block keeps the present content of m_Work and only binds it again.
void cBlockDataPage::LoadBlock(const cEdBlock* block) {
  if (block) m_Work = *block;
  // A record with fewer flags is filled up with 0, meaning not inherited. This comes before the
  // binding below, which takes the address of each flag; a later resize could move them.
  if (int(m_Work.m_bbInherit.size()) < kBlockInheritCount) {
    m_Work.m_bbInherit.resize(kBlockInheritCount, 0);
  }
  // The name lists have to match the new record before the combos that show them are bound.
  FillLinkEntries();
  FillItemEntries();
  cEdBlock& w = m_Work;
  m_CondList.param.Set(kBlkCondList, nullptr, &w.m_vCond, nullptr, 1, &GetCondText, 0, 0, 99,
                       0, 1, 0);
  m_vCombo.resize(9);
  m_vCombo.At(0).param.Set(kBlkLinkKind, &w.m_cLinkKind, &m_vLinkKinds, 0);
  m_vCombo.At(1).param.Set(kBlkCondType, &w.m_cCondType, &m_vCondTypes, 0);
  m_vCombo.At(2).param.Set(kBlkGraphicKind, &w.m_cGraphicKind, &m_vKinds, 0);
  m_vCombo.At(3).param.Set(kBlkTransparent, &w.m_cTransparent, &m_vOnOff, 0);
  m_vCombo.At(4).param.Set(kBlkMark, &w.m_cMark, &m_vMarks, 0);
  m_vCombo.At(5).param.Set(kBlkType, &w.m_cBlockType, &m_vTypes, 0);
  // The offset -1 makes the first text, "なし", stand for -1, so that the text "0" stands for force
  // 0.
  m_vCombo.At(6).param.Set(kBlkFreeForce, &w.m_cFreeForce, &m_vForces, -1);
  m_vCombo.At(7).param.Set(kBlkAction, &w.m_cAction, &m_vActions, 0);
  m_vCombo.At(8).param.Set(kBlkItemPalette, &w.m_cItemPalette, &m_vItemPalettes, 0);
  m_vCombo16.resize(2);
  // The offset 1 makes the first name entry 1, as palette entries count from 1.
  m_vCombo16.At(0).param.Set(kBlkLinkEntry, &w.m_sLinkIndex, &m_vEntries, 1);
  m_vCombo16.At(1).param.Set(kBlkItemEntry, &w.m_sItemIndex, &m_vItems, 1);
  m_vInherit.resize(kBlkGroupCount);
  for (int g = 0; g < kBlkGroupCount; ++g) {
    m_vInherit.At(g).param.Set(kBlockGroups[g].check, &w.m_bbInherit.At(g));
  }
  m_vCheck.resize(3);
  m_vCheck.At(0).param.Set(kBlkCondLatch, &w.m_cCondLatch);
  m_vCheck.At(1).param.Set(kBlkFront, &w.m_cFront);
  m_vCheck.At(2).param.Set(kBlkNoSummon, &w.m_cNoSummon);
  m_vEdit.resize(1);
  m_vEdit.At(0).param.Set(kBlkName, &w.m_strName, 20, 1);
  m_vEditVal16.resize(3);
  m_vEditVal16.At(0).param.Set(kBlkGraphic, &w.m_sGraphic, int16_t(1), int16_t(999), 1037,
                               int16_t(1));
  m_vEditVal16.At(1).param.Set(kBlkFrame, &w.m_sFrame, int16_t(0), int16_t(999), 1039,
                               int16_t(1));
  // 0 to 119 are the cell numbers of the picker, 8 columns of 15.
  m_vEditVal16.At(2).param.Set(kBlkMarkNo, &w.m_sMarkNo, int16_t(0), int16_t(119), 1047,
                               int16_t(1));
  m_vEditVal32.resize(1);
  // A wide range to begin with; OnActionChanged narrows it to that of the chosen action.
  m_vEditVal32.At(0).param.Set(kBlkActionX, &w.m_nActionX, -999, 999, 1087, 1);
  m_vPicture.resize(2);
  m_vPicture.At(0).param.Set(kBlkPreview, 32, 32, -1, -1);
  m_vPicture.At(1).param.Set(kBlkPreview2, 32, 32, -1, -1);
  const int buttons[] = {kBlkCondInsert, kBlkCondEdit, kBlkCondDelete, kBlkGraphicList,
                         kBlkMarkList, kBlkPrev, kBlkNext};
  m_vButton.resize(7);
  for (int i = 0; i < 7; ++i) m_vButton.At(i).param.Set(buttons[i]);
  m_vStatic.resize(1);
  m_vStatic.At(0).param.Set(kBlkNumber);
  // On the first load there are no windows yet and OnInitDialog attaches the controls. Later the
  // live controls are bound to the new values here; pictures, buttons and the number text are left
  // out because they point to no field of m_Work.
  if (m_bInit) {
    RebindCtrl(this, m_CondList);
    RebindCtrls(m_vCombo);
    RebindCtrls(m_vCombo16);
    RebindCtrls(m_vInherit);
    RebindCtrls(m_vCheck);
    RebindCtrls(m_vEdit);
    RebindCtrls(m_vEditVal16);
    RebindCtrls(m_vEditVal32);
  }
}

// Asks the check box itself, so a tick counts at once, before UpdateData stores it in m_Work.
bool cBlockDataPage::Inherited(int g) {
  return m_vInherit.At(g).ctrl.GetCheck() == BST_CHECKED;
}

void cBlockDataPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  // The base page's single picture is hidden; this page draws in the two of m_vPicture.
  if (m_Picture.ctrl.m_hWnd) m_Picture.ctrl.Show(false);
  AttachCtrl(this, m_CondList);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vCombo16);
  AttachCtrls(m_vInherit);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vEditVal16);
  AttachCtrls(m_vEditVal32);
  AttachCtrls(m_vPicture);
  AttachCtrls(m_vButton);
  AttachCtrls(m_vStatic);
  m_CondList.ctrl.SetAccel(108, 40009, 40001, kPasteAccel, 0, 0, 0, 40032);
  m_CondList.ctrl.SetPopupMenu(115, 40038, 40039, kPastePopup, 0, 0, 0, 40043);
  m_CondList.ctrl.SetCurSel(0, 1);
  // These records cannot link to a palette entry. OnLinkKindChanged repeats the test so that it
  // does not enable the entry combo again.
  if (BlockDoc.m_nSource == kSrcCommonPalette || BlockDoc.m_nSource == kSrcDefault) {
    Item(kBlkLinkKind)->Enable(FALSE);
    Item(kBlkLinkEntry)->Enable(FALSE);
  }
  InitEntryNumber();
  // The order matters: the check boxes need their values before the groups are locked by them, and
  // the handlers then skip the controls that are disabled.
  UpdateCtrls();
  for (int g = 0; g < kBlkGroupCount; ++g) UpdateInheritGroup(g);
  RunChangeHandlers();
  // DrawPreview does nothing until this is set, so the handlers run above only set ranges and
  // states.
  m_bInit = 1;
}

void cBlockDataPage::UpdateInheritGroup(int g) {
  if (g < 0 || g >= kBlkGroupCount) return;
  const BOOL editable = Inherited(g) ? FALSE : TRUE;
  for (int id : kBlockGroups[g].items) {
    // Skips the unused places of the table row.
    if (id) Item(id)->Enable(editable);
  }
}

void cBlockDataPage::ApplyInheritance() { ApplyCopyInheritance(); }

void cBlockDataPage::RunChangeHandlers() { RunNonButtonHandlers(m_Handlers, this); }

// Without a link nothing can be inherited, so every group is unticked and opened for editing. With
// a link the boxes become available and the entry names are those of the chosen palette.
void cBlockDataPage::OnLinkKindChanged() {
  auto* kind = static_cast<cCtrlCombo<int8_t>*>(Item(kBlkLinkKind));
  auto* entry = Item(kBlkLinkEntry);
  const int k = kind->GetCurValue();
  if (k <= 0) {
    entry->Enable(FALSE);
    for (int g = 0; g < kBlkGroupCount; ++g) {
      m_vInherit.At(g).ctrl.SetCheck(0);
      m_vInherit.At(g).ctrl.Enable(FALSE);
      // Comes after SetCheck, because the group is enabled according to its box.
      UpdateInheritGroup(g);
    }
    // The boxes reach m_Work only with UpdateData, so the flags are cleared directly as well.
    for (int8_t& flag : m_Work.m_bbInherit) flag = 0;
    // Groups that were just unlocked need their dependent states again, such as the mark number
    // staying off while no mark is shown. The link kind's own handler is left out, as it would
    // call itself without end.
    for (const auto& h : m_Handlers) {
      if (h.kind != kCtrlButton && h.id != kBlkLinkKind) (this->*h.handler)();
    }
  } else {
    if (BlockDoc.m_nSource != kSrcCommonPalette && BlockDoc.m_nSource != kSrcDefault) {
      entry->Enable(TRUE);
    }
    for (int g = 0; g < kBlkGroupCount; ++g) m_vInherit.At(g).ctrl.Enable(TRUE);
    if (k == kLinkCommon) SetComboNumberedNames(m_vCombo16, kBlkLinkEntry, m_vEntries, CommonPalette.m_vBlock);
    else SetComboNumberedNames(m_vCombo16, kBlkLinkEntry, m_vEntries, EdStage.m_Palette.m_vBlock);
  }
  // Runs after the entry list is refilled, so the values are taken with the names of the new
  // palette in place.
  ApplyInheritance();
}

void cBlockDataPage::OnLinkEntryChanged() { ApplyInheritance(); }

void cBlockDataPage::OnGraphicKindChanged() {
  ApplyGraphicKindRanges(kBlkGraphicKind, kBlkGraphic, kBlkFrame, kBlkGraphicList);
  DrawPreview();
}

void cBlockDataPage::OnGraphicList() {
  auto* kind = static_cast<cCtrlCombo<int8_t>*>(Item(kBlkGraphicKind));
  auto* number = static_cast<cCtrlEditVal<int16_t>*>(Item(kBlkGraphic));
  int16_t n = number->ParseText();
  // The picker leaves n alone when it is closed without a click or when the kind has no sheet, and
  // the number shown then stays as it was.
  if (PickGraphicByKind(&n, kind->GetCurValue(), this, Item(kBlkGraphicList))) {
    number->SetValue(n);
  }
  DrawPreview();
}

void cBlockDataPage::OnMarkChanged() {
  auto* mark = static_cast<cCtrlCombo<int8_t>*>(Item(kBlkMark));
  // A disabled combo means the group is inherited; going on could enable the number and the list
  // button that the group has locked.
  if (!mark->IsEnabled()) return;
  const BOOL shown = mark->GetCurValue() != 0 ? TRUE : FALSE;
  Item(kBlkMarkNo)->Enable(shown);
  Item(kBlkMarkList)->Enable(shown);
  DrawPreview();
}

void cBlockDataPage::OnMarkList() {
  auto* number = static_cast<cCtrlEditVal<int16_t>*>(Item(kBlkMarkNo));
  int16_t n = number->ParseText();
  // Names the sheet directly, as PickGraphicByKind does not accept the marks.
  if (PickGraphicBySheet(&n, kPickSheetMarks, this, Item(kBlkMarkList))) number->SetValue(n);
  DrawPreview();
}

// Sets the range of X for the action, then its value. Changing from jump (1) to speed change (3)
// on the same entry gives the range 0 to 500 and shows 200. On a freshly loaded block the stored X
// is kept and only fitted to the range. An inherited, disabled action is left alone.
void cBlockDataPage::OnActionChanged() {
  auto* action = static_cast<cCtrlCombo<int8_t>*>(Item(kBlkAction));
  if (!action->IsEnabled()) return;
  auto* x = static_cast<cCtrlEditVal<int32_t>*>(Item(kBlkActionX));
  const int a = action->GetCurValue();
  const BlockActionValues values = GetBlockActionValues(a);
  x->Enable(values.HasValue() ? TRUE : FALSE);
  x->SetMinMax(values.lowest, values.highest);
  // A newly chosen action on the same entry shows its usual value; a stored one keeps its own.
  if (m_nLastAction != 255 && m_nLastAction != a && m_nLastEntry == BlockDoc.m_nEntry) {
    x->m_sShown.clear();
    x->SetValue(values.shown);
  } else {
    ShowClamped(x);
  }
  // Remembered for the next call, which tells by these two whether the user changed the action or
  // another block was loaded.
  m_nLastAction = a;
  m_nLastEntry = BlockDoc.m_nEntry;
}

void cBlockDataPage::OnItemPaletteChanged() {
  auto* kind = static_cast<cCtrlCombo<int8_t>*>(Item(kBlkItemPalette));
  if (!kind->IsEnabled()) return;
  const int k = kind->GetCurValue();
  if (k <= 0) {
    // With no item palette there is no entry to choose, and the name list is left as it is.
    Item(kBlkItemEntry)->Enable(FALSE);
    return;
  }
  Item(kBlkItemEntry)->Enable(TRUE);
  if (k == kLinkCommon) SetComboNumberedNames(m_vCombo16, kBlkItemEntry, m_vItems, CommonPalette.m_vItem);
  else SetComboNumberedNames(m_vCombo16, kBlkItemEntry, m_vItems, EdStage.m_Palette.m_vItem);
}

void cBlockDataPage::Step(int delta) {
  if (!StepDoc(this, delta)) return;
  // 255 stands for no earlier action, so the new block's own X is not replaced by the usual value.
  m_nLastAction = 255;
  // The selection is rebuilt with one cleared mark per row of the new condition list; a negative
  // row count is taken as 0 before it becomes an unsigned size.
  m_CondList.ctrl.m_vSel.assign(size_t(std::max(0, m_CondList.ctrl.RowCount())), 0);
  m_CondList.ctrl.ResetSel(0, 1);
  // The locks come first again, since several handlers return early on a disabled control.
  for (int g = 0; g < kBlkGroupCount; ++g) UpdateInheritGroup(g);
  RunChangeHandlers();
}

void cBlockDataPage::DrawPreview() {
  // Handlers can call this while the window is still being set up, when there is nothing to draw
  // on.
  if (!m_bInit || m_vPicture.size() < 2) return;
  // The preview shows the values as chosen, before they are stored.
  cEdBlock shown = m_Work;
  // These go into a local copy, so drawing never alters m_Work.
  shown.m_cGraphicKind = static_cast<cCtrlCombo<int8_t>*>(Item(kBlkGraphicKind))->GetCurValue();
  shown.m_sGraphic = static_cast<cCtrlEditVal<int16_t>*>(Item(kBlkGraphic))->ParseText();
  shown.m_sFrame = static_cast<cCtrlEditVal<int16_t>*>(Item(kBlkFrame))->ParseText();
  shown.m_cMark = static_cast<cCtrlCombo<int8_t>*>(Item(kBlkMark))->GetCurValue();
  shown.m_sMarkNo = static_cast<cCtrlEditVal<int16_t>*>(Item(kBlkMarkNo))->ParseText();
  ShowPreviews(m_vPicture, 2,
               [&](cDib& surface) { DrawBlockPreview(surface, 0, 0, shown, false); });
}

void cBlockDataPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  const int id = LOWORD(wp), code = HIWORD(wp);
  auto& list = m_CondList.ctrl;
  // Distance conditions belong to flows: a clipboard holding one is not pasted here.
  if ((id == kPasteAccel || id == kPastePopup) && HoldsDistanceCond(list.m_vCopy)) {
    // Stops here for the shortcut and the menu alike, before the base class receives the command
    // and can carry out the paste.
    ErrorBoxText("「距離条件」の貼り付けはできません！");
    return;
  }
  cDlg::OnCommand(wp, lp);
  // A command that the condition list has dealt with needs no change handling, and before m_bInit
  // is set changes come from the setup itself.
  if (!CondListCommand(*this, id, code,
                       {kBlkCondList, kBlkCondEdit, kBlkCondInsert, kBlkCondDelete}) &&
      m_bInit) {
    for (int g = 0; g < kBlkGroupCount; ++g) {
      // Code 0 is a click on the box.
      if (id != kBlockGroups[g].check || code != 0) continue;
      // Ticking fetches the linked values at once. Unticking leaves the values as they are and
      // only makes them editable.
      if (Inherited(g)) ApplyInheritance();
      UpdateInheritGroup(g);
      RunChangeHandlers();
    }
    RunChangeHandler(m_Handlers, this, wp);
  }
  EndCondPageCommand(*this, wp, lp);
}

void cBlockDataPage::Apply() {
  // Must come first: it moves the contents of the controls into m_Work, which is what gets written
  // back.
  UpdateData();
  ApplyByMode();
}

LRESULT cBlockDataPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = BaseProc(wnd, msg, wp, lp);
  // Hands the shared page procedure what differs for blocks: the notice sent on closing, how to
  // store the controls, which page is showing (-1 without a sheet) and where that page number is
  // kept for the next opening.
  const CondPageActions actions{
      [this] { NotifyDataWindowClosed(m_pApp, kLayerBlock, BlockDoc.m_nSource); },
      nullptr, [this] { UpdateData(); },
      [] {
        cBlockDataSheet* sheet = cBlockDataSheet::Current();
        return sheet ? sheet->GetCurPage() : -1;
      },
      &g_EditConfig.m_nBlockPage};
  return CondPageProc(*this, wnd, msg, lp, result, actions);
}

cBlockDataSheet::cBlockDataSheet(cDlg* opener, cApp* app) : cPropSheet(1, opener, app) {
  m_pRegKey = this;
  if (app) app->AddSheet(this, &g_pBlockSheetSlot);
  g_pCurrentBlockSheet = this;
  MakeCurrentDataSheet(kLayerBlock);
}

cBlockDataSheet::~cBlockDataSheet() {
  // The windows go first, then the page behind them, and only then is the target moved off the
  // page's palette copy.
  Destroy();
  delete m_pPage;
  m_pPage = nullptr;
  // A sheet that is no longer the current one leaves BlockDoc alone, since it then describes the
  // newer sheet's record.
  if (g_pCurrentBlockSheet == this) {
    // The page's palette copy is gone: the target names the palette's own entry again.
    BlockDoc.RetargetToPalette();
    g_pCurrentBlockSheet = nullptr;
    BlockDoc.m_bSheetOpen = 0;
  }
}

cBlockDataSheet* cBlockDataSheet::Current() { return g_pCurrentBlockSheet; }

void cBlockDataSheet::Create() {
  m_pPage = new (std::nothrow) cBlockDataPage(m_pApp);
  if (!m_pPage) {
    FatalOutOfMemory();
    return;
  }
  // The sheet needs its page in the list before it is created. m_pPage stays the owner, and the
  // destructor deletes it.
  m_Pages.push_back(m_pPage);
  cPropSheet::Create();
  if (!m_hSheet) return;
  SetWindowTextA(m_hSheet, "ブロックデータ");
  const int page = g_EditConfig.m_nBlockPage;
  // A remembered page number that this sheet does not have is ignored.
  if (page > 0 && page < int(m_Pages.size())) SetCurPage(page);
}

cBlockDataSheet* OpenBlockDataWindow(cDlg* opener, cApp* app) {
  // Tested before anything is disabled, so a missing record leaves the other windows usable.
  if (!BlockDoc.Source()) return nullptr;
  if (app) app->EnableAllWindows(false);
  // The old sheet is deleted while it is still the current one, so its destructor clears the
  // shared state before the new sheet registers itself.
  delete g_pBlockSheetSlot;
  g_pBlockSheetSlot = nullptr;
  auto* sheet = new (std::nothrow) cBlockDataSheet(opener, app);
  if (!sheet) {
    FatalOutOfMemory();
    return nullptr;
  }
  g_pBlockSheetSlot = sheet;
  sheet->Create();
  return sheet;
}

// Opens nothing for a point outside the stage or for a cell whose graphic is 0. The position is
// checked before it is turned into an index, because an x past the right edge could otherwise give
// the index of a different cell.
cBlockDataSheet* OpenPlacedBlockData(cDlg* opener, cApp* app, int x, int y) {
  if (x < 0 || y < 0 || x >= EdStage.m_nWidth || y >= EdStage.m_nHeight) return nullptr;
  const int cell = EdStage.CellIndex(x, y);
  if (cell >= int(EdStage.m_vBlock.size()) || EdStage.m_vBlock.Get(cell).m_sGraphic == 0) {
    return nullptr;
  }
  // Has to precede the opening, which reads the record through BlockDoc.
  SetBlockSource(kSrcPlaced, nullptr, cell, 0);
  return OpenBlockDataWindow(opener, app);
}
