// The item data window.
#include "editor/item/win32/item_sheet.h"

#include <prsht.h>

#include <algorithm>
#include <new>

#include "editor/base/win32/cell_draw.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/graphic_picker.h"
#include "editor/chara/flow_rows.h"
#include "editor/commands/cmd_edit_info.h"
#include "editor/commands/cmd_picker_table.h"
#include "editor/commands/db_item_texts.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/db_combo.h"
#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/item_doc.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/win32/app.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/stage.h"

// Two property pages edit one item record. The sheet creates both; each page binds its controls to
// its own working copy of ItemDoc's source, and the copies are kept equal by writing a page's
// controls into its copy and rebinding the other page to that record when the shown page changes.
// Applying goes through the basic page, which first pulls in the effect page's edits if that page
// is in front. Inherit check boxes decide which controls stay editable, and change handlers then
// narrow that further, so handlers run after the group update. ItemDoc must have a source before a
// window is opened.
cPropSheet* g_pItemSheetSlot = nullptr;

// Each row holds the check box id, the index of its flag in m_bbInherit, and the controls locked
// while the box is checked. Unused places in the control list are 0 and get skipped.
const ItemInheritGroup kItemBasicGroups[kItemBasicGroupCount] = {
    {1024, 0, {kItmName}},
    {1025, 1, {kItmCondList, kItmCondInsert, kItmCondEdit, kItmCondDelete, kItmCondType,
               kItmCondLatch}},
    {1026, 2, {kItmOffsetX}},
    {1027, 3, {kItmOffsetY}},
    {1028, 4, {kItmGraphicKind, kItmGraphic, kItmGraphicList, kItmFrame}},
    {1029, 5, {kItmDepth}},
    {1030, 6, {kItmTransparent}},
    {1031, 7, {kItmMark, kItmMarkNo, kItmMarkList}},
};

// The check box ids 1024 to 1027 repeat those of the basic page, which works because each page
// looks ids up in its own table. The flag indices must not repeat: both pages use the same
// m_bbInherit layout, with 0 to 7 on the basic page and 8 to 12 here.
const ItemInheritGroup kItemEffectGroups[kItemEffectGroupCount] = {
    {1024, 8, {kItmGiant}},
    {1025, 9, {kItmTakeType}},
    {1026, 10, {kItmShowAbove}},
    {1027, 11, {kItmSound}},
    {kItmCmdInherit, 12, {kItmCmdInsert, kItmCmdEdit, kItmCmdDelete, kItmCmdList}},
};

namespace {
// Set by the sheet's constructor, before its pages exist, and cleared by its destructor. Pages
// reach each other through it, so code using Current() has to cope with null.
cItemDataSheet* g_pCurrentItemSheet = nullptr;
// These must equal the paste ids handed to SetAccel and SetPopupMenu below; otherwise the checks
// made around a paste would miss the command.
enum : int { kPasteAccel = 40007, kPastePopup = 40040 };

// The item command list, centred on the command list (and so are the command dialogs it
// opens).
cDlg* MakeItemCmdList(int dlgId, cDlg* parent, void* request, cApp* app, cCtrlListBase* list,
                      int centre) {
  // The request arrives untyped and is cast without a check, so a list using this maker must pass
  // a cCmdEditInfo. The result is null when memory runs out.
  return new (std::nothrow) cItemCmdListDlg(dlgId, parent, kWndDialog,
                                            static_cast<cCmdEditInfo*>(request), app, list,
                                            centre);
}

// Answers a property-sheet notification.
LRESULT Answer(HWND wnd, LONG_PTR value) {
  // A dialog procedure can't return a notification's result directly: the value goes into
  // DWLP_MSGRESULT, and the nonzero return tells Windows to read it there.
  SetWindowLongPtrA(wnd, DWLP_MSGRESULT, value);
  return 1;
}
}  // namespace

// ---- both pages ----------------------------------------------------------------------------

cItemPage::cItemPage(int resId, const ItemInheritGroup* groups, int groupCount, cApp* app)
    : cDataPage(resId, ItemDoc, nullptr, kWndSheetPage, app),
      m_pGroups(groups),
      m_nGroupCount(groupCount) {}

// In the palette modes both pages get the basic page's copy, so a step on either page works on the
// same records. While the basic page is still being constructed the sheet has no pointer to it,
// and its own m_vPalette is returned, which is the same vector.
cEdVector<cEdItem>& cItemPage::Records() {
  cItemDataSheet* sheet = cItemDataSheet::Current();
  cEdVector<cEdItem>* palette = sheet ? sheet->PaletteCopy() : nullptr;
  // Outside the palette modes the page's own copy stays empty: there is nothing to step to.
  return palette ? *palette : m_vPalette;
}

// The flags are grown before their addresses are taken, because a later resize could move them and
// leave the check boxes with stale pointers. For the same reason this runs again whenever m_Work
// is replaced.
void cItemPage::BindInheritChecks() {
  if (int(m_Work.m_bbInherit.size()) < kItemInheritCount) {
    m_Work.m_bbInherit.resize(kItemInheritCount, 0);
  }
  m_vInherit.resize(m_nGroupCount);
  for (int g = 0; g < m_nGroupCount; ++g) {
    m_vInherit.At(g).param.Set(m_pGroups[g].check, &m_Work.m_bbInherit.At(m_pGroups[g].flag));
  }
}

// A checked box means the values come from the linked entry, so the group's controls are disabled.
// This looks at the box on screen, not at the flag in m_Work, which may lag behind until
// UpdateData. It may also enable controls that a change handler has to disable again.
void cItemPage::UpdateInheritGroup(int g) {
  if (g < 0 || g >= m_nGroupCount) return;
  const BOOL editable = m_vInherit.At(g).ctrl.GetCheck() == BST_CHECKED ? FALSE : TRUE;
  for (int id : m_pGroups[g].items) {
    if (id) Item(id)->Enable(editable);
  }
}

void cItemPage::UpdateAllGroups() {
  for (int g = 0; g < m_nGroupCount; ++g) UpdateInheritGroup(g);
}

// The linked values are brought in only on checking. Unchecking leaves the current values in place
// as a starting point and just unlocks the controls.
void cItemPage::OnInheritCheck(int g) {
  if (m_vInherit.At(g).ctrl.GetCheck() == BST_CHECKED) ApplyCopyInheritance();
  UpdateInheritGroup(g);
}

int cItemPage::InheritGroupOf(WPARAM wp) const {
  // A button click has notification code 0, so other notifications are rejected before the ids are
  // compared.
  if (HIWORD(wp) != 0) return -1;
  for (int g = 0; g < m_nGroupCount; ++g) {
    if (LOWORD(wp) == m_pGroups[g].check) return g;
  }
  return -1;
}

// UpdateData has to come first: SyncPages copies m_Work as a whole, and edits still sitting in the
// controls would not reach the other page.
void cItemPage::SyncOtherPage(int pageNo) {
  UpdateData();
  if (cItemDataSheet* sheet = cItemDataSheet::Current()) sheet->SyncPages(m_Work, pageNo);
}

// ---- the basic page ------------------------------------------------------------------------

cItemBasicPage::cItemBasicPage(cApp* app)
    : cItemPage(kDlgItemBasic, kItemBasicGroups, kItemBasicGroupCount, app) {
  // Each entry pairs a control kind and id with its handler. The kind matters beyond matching:
  // button entries are left out when the handlers are run in bulk, so refreshing the page neither
  // steps to another entry nor opens a picker.
  m_Handlers[0] = {kCtrlButton, uint16_t(kDataPagePrev), &cItemBasicPage::OnStepPrev};
  m_Handlers[1] = {kCtrlButton, uint16_t(kDataPageNext), &cItemBasicPage::OnStepNext};
  m_Handlers[2] = {kCtrlCombo, uint16_t(kItmLinkKind), &cItemBasicPage::OnLinkKindChanged};
  m_Handlers[3] = {kCtrlCombo, uint16_t(kItmLinkEntry), &cItemBasicPage::OnLinkEntryChanged};
  m_Handlers[4] = {kCtrlCombo, uint16_t(kItmGraphicKind), &cItemBasicPage::OnGraphicKindChanged};
  m_Handlers[5] = {kCtrlEditVal, uint16_t(kItmGraphic), &cItemBasicPage::OnRedraw};
  m_Handlers[6] = {kCtrlButton, uint16_t(kItmGraphicList), &cItemBasicPage::OnGraphicList};
  m_Handlers[7] = {kCtrlEditVal, uint16_t(kItmFrame), &cItemBasicPage::OnRedraw};
  m_Handlers[8] = {kCtrlCombo, uint16_t(kItmMark), &cItemBasicPage::OnMarkChanged};
  m_Handlers[9] = {kCtrlEditVal, uint16_t(kItmMarkNo), &cItemBasicPage::OnRedraw};
  m_Handlers[10] = {kCtrlButton, uint16_t(kItmMarkList), &cItemBasicPage::OnMarkList};
  FillLinkKinds(m_vLinkKinds, ItemDoc.m_nSource);
  m_vCondTypes = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立"};
  m_vKinds = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp"};
  m_vOnOff = {"OFF", "ON"};
  m_vMarks = {"表示しない", "表示する", "エディターでのみ表示"};
  // Inserting or editing a condition from this list goes through the chooser made here. It must be
  // installed before the list is used.
  m_CondList.ctrl.m_pfnMakeOwnerSub = &cCondKindDlg::Make;
  CopyPalette();
  Bind(ItemDoc.Source());
}

cItemBasicPage::~cItemBasicPage() { CloseAndUnregister(); }

// Reads the link kind from m_Work, so it must follow the assignment of a new record. An unlinked
// item gets an empty list.
void cItemBasicPage::FillLinkEntries() {
  if (m_Work.m_cLinkKind == kLinkCommon) BuildNumberedNames(m_vEntries, CommonPalette.m_vItem);
  else if (m_Work.m_cLinkKind == kLinkStage) BuildNumberedNames(m_vEntries, EdStage.m_Palette.m_vItem);
  else m_vEntries.clear();
}

// With a record, replaces the working copy; with null, keeps the copy and only renews the
// bindings. Copying can move the record's vectors, so the parameters that point into m_Work are
// set again each time. Pictures, buttons and the page number text hold no pointer into the record
// and need no rebinding.
void cItemBasicPage::Bind(const cEdItem* item) {
  if (item) m_Work = *item;
  BindInheritChecks();
  FillLinkEntries();
  cEdItem& w = m_Work;
  m_CondList.param.Set(kItmCondList, nullptr, &w.m_vCond, nullptr, 1, &GetCondText, 0, 0, 99,
                       0, 1, 0);
  m_vCombo.resize(5);
  m_vCombo.At(0).param.Set(kItmLinkKind, &w.m_cLinkKind, &m_vLinkKinds, 0);
  m_vCombo.At(1).param.Set(kItmCondType, &w.m_cCondType, &m_vCondTypes, 0);
  m_vCombo.At(2).param.Set(kItmGraphicKind, &w.m_cGraphicKind, &m_vKinds, 0);
  m_vCombo.At(3).param.Set(kItmTransparent, &w.m_cTransparent, &m_vOnOff, 0);
  m_vCombo.At(4).param.Set(kItmMark, &w.m_cMark, &m_vMarks, 0);
  m_vCombo16.resize(1);
  // The last argument is the value of the first text, so the first entry of the link list stands
  // for index 1, whereas the combos above start at 0.
  m_vCombo16.At(0).param.Set(kItmLinkEntry, &w.m_sLinkIndex, &m_vEntries, 1);
  m_vCheck.resize(1);
  m_vCheck.At(0).param.Set(kItmCondLatch, &w.m_cCondLatch);
  m_vEdit.resize(1);
  m_vEdit.At(0).param.Set(kItmName, &w.m_strName, 20, 1);
  m_vEditVal8.resize(1);
  m_vEditVal8.At(0).param.Set(kItmDepth, reinterpret_cast<char*>(&w.m_cZ), char(0), char(7),
                              1257, char(1));
  m_vEditVal16.resize(5);
  m_vEditVal16.At(0).param.Set(kItmOffsetX, &w.m_sOffsetX, int16_t(-640), int16_t(640), 1045,
                               int16_t(1));
  m_vEditVal16.At(1).param.Set(kItmOffsetY, &w.m_sOffsetY, int16_t(-640), int16_t(640), 1049,
                               int16_t(1));
  m_vEditVal16.At(2).param.Set(kItmGraphic, &w.m_sGraphic, int16_t(1), int16_t(999), 1037,
                               int16_t(1));
  m_vEditVal16.At(3).param.Set(kItmFrame, &w.m_sFrame, int16_t(0), int16_t(999), 1039,
                               int16_t(1));
  m_vEditVal16.At(4).param.Set(kItmMarkNo, &w.m_sMarkNo, int16_t(0), int16_t(119), 1047,
                               int16_t(1));
  m_vPicture.resize(2);
  m_vPicture.At(0).param.Set(kItmPreview, 32, 32, -1, -1);
  m_vPicture.At(1).param.Set(kItmPreview2, 32, 32, -1, -1);
  const int buttons[] = {kItmCondInsert, kItmCondEdit, kItmCondDelete, kItmGraphicList,
                         kItmMarkList, kDataPagePrev, kDataPageNext};
  m_vButton.resize(7);
  for (int i = 0; i < 7; ++i) m_vButton.At(i).param.Set(buttons[i]);
  m_vStatic.resize(1);
  m_vStatic.At(0).param.Set(kDataPageNumber);
  // The constructor calls this before any window exists; the controls are then attached in
  // OnInitDialog. From then on, live controls must be moved to the new parameters here.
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

void cItemBasicPage::OnInitDialog(WPARAM wp, LPARAM lp) {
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
  m_CondList.ctrl.SetAccel(108, 40009, 40001, kPasteAccel, 0, 0, 0, 40032);
  m_CondList.ctrl.SetPopupMenu(115, 40038, 40039, kPastePopup, 0, 0, 0, 40043);
  m_CondList.ctrl.SetCurSel(0, 1);
  // Entries of these two sources can't be linked to another entry. OnLinkKindChanged repeats the
  // test so that it does not enable the entry combo again.
  if (ItemDoc.m_nSource == kSrcCommonPalette || ItemDoc.m_nSource == kSrcDefault) {
    Item(kItmLinkKind)->Enable(FALSE);
    Item(kItmLinkEntry)->Enable(FALSE);
  }
  InitEntryNumber();
  UpdateCtrls();
  // The groups come before the handlers. With mark value 0 and its box unchecked, the group update
  // enables the mark number and list button, and OnMarkChanged then disables them; in reverse
  // order they would stay enabled.
  UpdateAllGroups();
  RunChangeHandlers();
  // Set last, so DrawPreview returns at once when the handlers above call it during set-up.
  m_bInit = 1;
}

void cItemBasicPage::RunChangeHandlers() { RunNonButtonHandlers(m_Handlers, this); }

// Takes its values from the controls because typing does not change m_Work until UpdateData. The
// casts rely on the control types bound in Bind: int8_t combos and int16_t edit fields.
void cItemBasicPage::DrawPreview() {
  if (!m_bInit || m_vPicture.size() < 2) return;
  // Only the graphic and mark settings as the controls show them; the rest of the working
  // copy does not change the preview.
  cEdItem shown;
  shown.m_cGraphicKind = static_cast<cCtrlCombo<int8_t>*>(Item(kItmGraphicKind))->GetCurValue();
  shown.m_sGraphic = static_cast<cCtrlEditVal<int16_t>*>(Item(kItmGraphic))->ParseText();
  shown.m_sFrame = static_cast<cCtrlEditVal<int16_t>*>(Item(kItmFrame))->ParseText();
  shown.m_cMark = static_cast<cCtrlCombo<int8_t>*>(Item(kItmMark))->GetCurValue();
  shown.m_sMarkNo = static_cast<cCtrlEditVal<int16_t>*>(Item(kItmMarkNo))->ParseText();
  ShowPreviews(m_vPicture, 2, [&](cDib& surface) { DrawItemPreview(surface, 0, 0, shown, false); });
}

void cItemBasicPage::OnLinkKindChanged() {
  auto* kind = static_cast<cCtrlCombo<int8_t>*>(Item(kItmLinkKind));
  const int k = kind->GetCurValue();
  // Without a link nothing can be inherited: the boxes are cleared and locked, which makes their
  // groups editable again.
  if (k <= 0) {
    Item(kItmLinkEntry)->Enable(FALSE);
    for (int g = 0; g < m_nGroupCount; ++g) {
      m_vInherit.At(g).ctrl.SetCheck(0);
      m_vInherit.At(g).ctrl.Enable(FALSE);
      UpdateInheritGroup(g);
    }
    // Clears the flags in the copy too, so that it agrees with the boxes without waiting for
    // UpdateData.
    for (int8_t& flag : m_Work.m_bbInherit) flag = 0;
    for (const auto& h : m_Handlers) {
      // Unlocking the groups enabled their controls regardless of value, so the other handlers run
      // to restore their own limits. The link kind's entry is skipped, since it would call this
      // method again without end.
      if (h.kind != kCtrlButton && h.id != kItmLinkKind) (this->*h.handler)();
    }
  } else {
    if (ItemDoc.m_nSource != kSrcCommonPalette && ItemDoc.m_nSource != kSrcDefault) {
      Item(kItmLinkEntry)->Enable(TRUE);
    }
    for (int g = 0; g < m_nGroupCount; ++g) m_vInherit.At(g).ctrl.Enable(TRUE);
    // The entry names follow the kind just chosen in the combo, which m_Work may not hold yet;
    // that is why FillLinkEntries is not used here.
    if (k == kLinkCommon) SetComboNumberedNames(m_vCombo16, kItmLinkEntry, m_vEntries, CommonPalette.m_vItem);
    else SetComboNumberedNames(m_vCombo16, kItmLinkEntry, m_vEntries, EdStage.m_Palette.m_vItem);
  }
  ApplyCopyInheritance();
}

void cItemBasicPage::OnGraphicKindChanged() {
  ApplyGraphicKindRanges(kItmGraphicKind, kItmGraphic, kItmFrame, kItmGraphicList);
  DrawPreview();
}

void cItemBasicPage::OnGraphicList() {
  auto* kind = static_cast<cCtrlCombo<int8_t>*>(Item(kItmGraphicKind));
  auto* number = static_cast<cCtrlEditVal<int16_t>*>(Item(kItmGraphic));
  int16_t n = number->ParseText();
  // The number serves as both the picker's starting value and its result, and goes back into the
  // control only when the picker reports a choice.
  if (PickGraphicByKind(&n, kind->GetCurValue(), this, Item(kItmGraphicList))) number->SetValue(n);
  DrawPreview();
}

void cItemBasicPage::OnMarkChanged() {
  auto* mark = static_cast<cCtrlCombo<int8_t>*>(Item(kItmMark));
  // A disabled mark combo means the group is inherited. Going on would enable the number and list
  // button that UpdateInheritGroup has just locked.
  if (!mark->IsEnabled()) return;
  const BOOL shown = mark->GetCurValue() != 0 ? TRUE : FALSE;
  Item(kItmMarkNo)->Enable(shown);
  Item(kItmMarkList)->Enable(shown);
  DrawPreview();
}

void cItemBasicPage::OnMarkList() {
  auto* number = static_cast<cCtrlEditVal<int16_t>*>(Item(kItmMarkNo));
  int16_t n = number->ParseText();
  if (PickGraphicBySheet(&n, kPickSheetMarks, this, Item(kItmMarkList))) number->SetValue(n);
  DrawPreview();
}

void cItemBasicPage::Step(int delta) {
  if (!StepDoc(this, delta)) return;
  // The new record may have a different number of conditions, so the selection flags are rebuilt
  // to its row count. A negative count is raised to 0 first, as it would turn into a huge size_t.
  m_CondList.ctrl.m_vSel.assign(size_t(std::max(0, m_CondList.ctrl.RowCount())), 0);
  m_CondList.ctrl.ResetSel(0, 1);
  UpdateAllGroups();
  RunChangeHandlers();
}

void cItemBasicPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  const int id = LOWORD(wp), code = HIWORD(wp);
  auto& list = m_CondList.ctrl;
  // Distance conditions belong to flows: a clipboard holding one is not pasted here.
  if ((id == kPasteAccel || id == kPastePopup) && HoldsDistanceCond(list.m_vCopy)) {
    ErrorBoxText("「距離条件」の貼り付けはできません！");
    return;
  }
  cDlg::OnCommand(wp, lp);
  if (!CondListCommand(*this, id, code,
                       {kItmCondList, kItmCondEdit, kItmCondInsert, kItmCondDelete}) &&
      m_bInit) {
    const int g = InheritGroupOf(wp);
    if (g >= 0) {
      OnInheritCheck(g);
      // Updating one group may have enabled controls that depend on a value, such as the mark
      // number, so the handlers run again afterwards.
      RunChangeHandlers();
    }
    RunChangeHandler(m_Handlers, this, wp);
  }
  EndCondPageCommand(*this, wp, lp);
}

void cItemBasicPage::Apply() {
  if (cItemDataSheet* sheet = cItemDataSheet::Current()) {
    // The effect page's edits reach this page's copy.
    if (sheet->GetCurPage() == kItemPageEffect && sheet->m_pEffect) {
      sheet->m_pEffect->UpdateData();
      sheet->SyncPages(sheet->m_pEffect->m_Work, kItemPageEffect);
    }
  }
  UpdateData();
  ApplyByMode();
}

LRESULT cItemBasicPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = BaseProc(wnd, msg, wp, lp);
  // The shared condition page code gets what differs for items as callbacks: telling the
  // application that the window closed, copying edits to the other page, and finding the page in
  // front. The last member is the setting that Create reads to reopen on the same page.
  const CondPageActions actions{
      [this] { NotifyDataWindowClosed(m_pApp, kLayerItem, ItemDoc.m_nSource); },
      nullptr, [this] { SyncOtherPage(kItemPageBasic); },
      [] {
        cItemDataSheet* sheet = cItemDataSheet::Current();
        return sheet ? sheet->GetCurPage() : -1;
      },
      &g_EditConfig.m_nItemPage};
  return CondPageProc(*this, wnd, msg, lp, result, actions);
}

// ---- the effect page -----------------------------------------------------------------------

cItemEffectPage::cItemEffectPage(cApp* app)
    : cItemPage(kDlgItemEffect, kItemEffectGroups, kItemEffectGroupCount, app) {
  m_Handlers[0] = {kCtrlButton, uint16_t(kDataPagePrev), &cItemEffectPage::OnStepPrev};
  m_Handlers[1] = {kCtrlButton, uint16_t(kDataPageNext), &cItemEffectPage::OnStepNext};
  m_Handlers[2] = {kCtrlCombo, uint16_t(kItmSound), &cItemEffectPage::OnNothing};
  // From the second text on, value n stands for n squared: value 2 is ×4 and value 10 is ×100.
  m_vGiant = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"};
  m_vTakeTypes = {"1回だけ取れる", "何回でも取れる", "取れない"};
  m_CmdList.ctrl.m_pfnMakeOwnerSub = &MakeItemCmdList;
  Bind(ItemDoc.Source());
}

cItemEffectPage::~cItemEffectPage() { CloseAndUnregister(); }

// Follows the basic page's Bind: a null item keeps the copy, and the pointers into m_Work are
// renewed on each call. This is also how link kind and graphic settings edited on the basic page
// arrive here.
void cItemEffectPage::Bind(const cEdItem* item) {
  if (item) m_Work = *item;
  BindInheritChecks();
  // The Sound database may have changed since the window opened.
  MakeDbItemTexts(m_vSounds, Database.m_vSound, "なし", 0, 2, 0);
  cEdItem& w = m_Work;
  m_CmdList.param.Set(kItmCmdList, nullptr, &w.m_vCmd, nullptr, 1, &FlowCmdRowText, 0, 0, 999,
                      0, 1, 0);
  m_vCombo.resize(2);
  // Value 1 is "not giant", 2 to 10 the multiples.
  m_vCombo.At(0).param.Set(kItmGiant, &w.m_cGiant, &m_vGiant, 1);
  m_vCombo.At(1).param.Set(kItmTakeType, &w.m_cTakeType, &m_vTakeTypes, 0);
  m_vSound.resize(1);
  m_vSound.At(0).param.Set(kItmSound, &w.m_sSe, &m_vSounds, 0);
  m_vCheck.resize(1);
  m_vCheck.At(0).param.Set(kItmShowAbove, &w.m_cShowAbove);
  m_vPicture.resize(1);
  m_vPicture.At(0).param.Set(kItmPreview, 32, 32, -1, -1);
  const int buttons[] = {kItmCmdInsert, kItmCmdEdit, kItmCmdDelete, kDataPagePrev, kDataPageNext};
  m_vButton.resize(5);
  for (int i = 0; i < 5; ++i) m_vButton.At(i).param.Set(buttons[i]);
  m_vStatic.resize(1);
  m_vStatic.At(0).param.Set(kDataPageNumber);
  if (m_bInit) {
    RebindCtrl(this, m_CmdList);
    RebindCtrls(m_vInherit);
    RebindCtrls(m_vCombo);
    RebindCtrls(m_vSound);
    RebindCtrls(m_vCheck);
  }
}

void cItemEffectPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  if (m_Picture.ctrl.m_hWnd) m_Picture.ctrl.Show(false);
  AttachCtrl(this, m_CmdList);
  AttachCtrls(m_vInherit);
  AttachCtrls(m_vSound);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vPicture);
  AttachCtrls(m_vButton);
  AttachCtrls(m_vStatic);
  m_CmdList.ctrl.SetAccel(108, 40009, 40001, kPasteAccel, 0, 0, 0, 40032);
  m_CmdList.ctrl.SetPopupMenu(115, 40038, 40039, kPastePopup, 0, 0, 0, 40043);
  InitEntryNumber();
  UpdateCtrls();
  m_CmdList.ctrl.SetCurSel(0, 1);
  UpdateAllGroups();
  UpdateEnabling();
  m_bInit = 1;
}

void cItemEffectPage::RunChangeHandlers() { RunNonButtonHandlers(m_Handlers, this); }

// The link kind has no control on this page, so it is read from m_Work, as last copied from the
// basic page. The inherit boxes can be used only for a linked item.
void cItemEffectPage::UpdateEnabling() {
  const BOOL linked = m_Work.m_cLinkKind != 0 ? TRUE : FALSE;
  for (int g = 0; g < m_nGroupCount; ++g) m_vInherit.At(g).ctrl.Enable(linked);
  RunChangeHandlers();
}

// Draws from m_Work, unlike the basic page's preview, because the graphic and mark are not edited
// here. The image is composed on the off-screen surface over black and then copied to the control
// in one go.
void cItemEffectPage::OnPaint() {
  if (!m_bInit || m_vPicture.empty()) return;
  cCtrlPicture& picture = m_vPicture.At(0).ctrl;
  if (!picture.ItemDC() || !picture.m_Surface.DC()) return;
  picture.m_Surface.Fill(RGB(0, 0, 0));
  DrawItemPreview(picture.m_Surface, 0, 0, m_Work, false);
  BitBlt(picture.ItemDC(), 0, 0, 32, 32, picture.m_Surface.DC(), 0, 0, SRCCOPY);
}

void cItemEffectPage::InsertCmd() {
  auto& list = m_CmdList.ctrl;
  // Without a current row there is no place to insert at.
  if (list.GetCurRow() == -1) return;
  cCmdEditInfo request;
  request.m_bNew = 1;
  list.InsertAndEditWith([&] {
    // The address is taken inside the callback, not before the call: inserting can move the
    // vector's elements and changes which index is current. It stays valid only as long as m_vCmd
    // is neither grown nor shortened.
    request.m_lpCmd = &m_Work.m_vCmd.At(list.GetCurDataIndex());
    return list.EditBySubDialog(&m_pCmdSub, kItemPickerDialogId, &request, m_pApp, 0, 1, &list);
  });
}

void cItemEffectPage::EditCmd() {
  auto& list = m_CmdList.ctrl;
  const int i = list.GetCurDataIndex();
  // A row may be selected without a command behind it; the data index is then -1 and there is
  // nothing to edit.
  if (i == -1) return;
  cCmdEditInfo request;
  request.m_lpCmd = &m_Work.m_vCmd.At(i);
  list.EditBySubDialog(&m_pCmdSub, kItemPickerDialogId, &request, m_pApp, 0, 1, &list);
}

void cItemEffectPage::Step(int delta) {
  if (!StepDoc(this, delta)) return;
  // Sized to the new record's commands, as in the basic page's Step. The enabling is renewed below
  // because the new record may differ in its link.
  m_CmdList.ctrl.m_vSel.assign(size_t(std::max(0, m_CmdList.ctrl.RowCount())), 0);
  m_CmdList.ctrl.ResetSel(0, 1);
  UpdateCtrls();
  UpdateAllGroups();
  UpdateEnabling();
}

// Handles the list's accelerator and popup commands; false means the id is in neither table or was
// not carried out. After a handled command the rows are rebuilt, since their texts come from the
// commands.
bool cItemEffectPage::RunListCommand(int id) {
  auto& list = m_CmdList.ctrl;
  if (list.FindCommandSlot(unsigned(id), false) < 0 && list.FindCommandSlot(unsigned(id), true) < 0) {
    return false;
  }
  const bool handled = list.OnAccelCommand(unsigned(id)) || list.OnMenuCommand(unsigned(id));
  if (handled && (id == kPasteAccel || id == kPastePopup) && list.GetCurDataIndex() != -1) {
    // Pasted commands may name palette entries this project does not have.
    m_Work.m_vCmd.At(list.GetCurDataIndex()).ValidatePaletteRefs(CurrentPaletteCounts());
  }
  if (handled) list.Refill();
  return handled;
}

void cItemEffectPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  auto& list = m_CmdList.ctrl;
  switch (id) {
    case kItmCmdList:
      if (code == LBN_SELCHANGE) list.OnSelChange();
      else if (code == LBN_DBLCLK) EditCmd();
      break;
    case kItmCmdEdit: EditCmd(); break;
    case kItmCmdInsert: case kCondInsertPopup: case kCondInsertAccel: InsertCmd(); break;
    case kItmCmdDelete:
      if (list.GetCurDataIndex() != -1) list.Delete(-1, 0);
      break;
    case kItmSound:
      if (code == CBN_SELCHANGE) PlayDbSound(m_hWnd, m_vSound, kItmSound);
      break;
    default: {
      if (!m_bInit) break;
      const int g = InheritGroupOf(wp);
      if (g >= 0) {
        OnInheritCheck(g);
        // The last group is the command list itself. Checking its box can replace the commands, so
        // the rows must be rebuilt from the new ones.
        if (g == kItemEffectGroupCount - 1) list.Refill();
        UpdateEnabling();
      }
      RunChangeHandler(m_Handlers, this, wp);
      break;
    }
  }
  // Runs for each id, including those the switch has dealt with; ids in neither command table
  // return at once.
  RunListCommand(id);
  for (cCtrl* c : m_Ctrls) {
    if (c->m_nKind == kCtrlList) c->Refresh();
  }
  NotifySheetChanged(wp, lp);
}

LRESULT cItemEffectPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_INITDIALOG:
      // The copied commands live in ItemDoc between windows: loaded into the list here and stored
      // back on WM_DESTROY, so a copy made in one item window can be pasted in the next.
      m_CmdList.ctrl.m_vCopy = ItemDoc.m_vCmdClip;
      result = 1;
      break;
    case WM_DESTROY:
      ItemDoc.m_vCmdClip = m_CmdList.ctrl.m_vCopy;
      // Returns directly, so the preview is not drawn while the window is being destroyed.
      return result;
    case WM_CONTEXTMENU:
      // The casts to short keep the sign. Left of the primary monitor x is negative: -10 arrives
      // as 65526 from LOWORD and becomes -10 again.
      m_ptPopup = POINT{short(LOWORD(lp)), short(HIWORD(lp))};
      if (m_CmdList.ctrl.SelectAtPoint(&m_ptPopup)) PopupMenu(m_CmdList.ctrl.m_hPopup);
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
          // The other page may have changed the record since this one was last shown, so values,
          // rows, group locks and entry number are all renewed.
          UpdateCtrls();
          m_CmdList.ctrl.Refill();
          UpdateAllGroups();
          UpdateEnabling();
          ShowEntryNumber();
          result = Answer(wnd, 0);
          break;
        case PSN_KILLACTIVE:
          // Sent before the next page becomes active, so that page already has these edits when it
          // shows itself. FALSE lets the change of page go ahead.
          SyncOtherPage(kItemPageEffect);
          result = Answer(wnd, FALSE);
          break;
        case PSN_APPLY:
          // The basic page writes both pages' edits.
          result = Answer(wnd, PSNRET_NOERROR);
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

// ---- the sheet -----------------------------------------------------------------------------

cItemDataSheet::cItemDataSheet(int mode, cDlg* opener, cApp* app) : cPropSheet(mode, opener, app) {
  m_pRegKey = this;
  if (app) app->AddSheet(this, &g_pItemSheetSlot);
  g_pCurrentItemSheet = this;
  MakeCurrentDataSheet(kLayerItem);
}

cItemDataSheet::~cItemDataSheet() {
  // The windows go first, while the page objects still receive their last messages.
  Destroy();
  delete m_pBasic;
  delete m_pEffect;
  m_pBasic = nullptr;
  m_pEffect = nullptr;
  // If another sheet has become current meanwhile, ItemDoc describes that one and must be left
  // alone.
  if (g_pCurrentItemSheet == this) {
    // The pages' palette copy is gone: the target names the palette's own entry again.
    ItemDoc.RetargetToPalette();
    g_pCurrentItemSheet = nullptr;
    ItemDoc.m_bSheetOpen = 0;
  }
}

cItemDataSheet* cItemDataSheet::Current() { return g_pCurrentItemSheet; }

// Null outside the palette modes and until the basic page has been built; Records() then falls
// back to the page's own vector.
cEdVector<cEdItem>* cItemDataSheet::PaletteCopy() {
  if (!m_pBasic || !ItemDoc.PaletteMode()) return nullptr;
  return &m_pBasic->m_vPalette;
}

// Replaces the whole record of the other page, so the source must be the page holding the latest
// edits, with its controls already read into its copy. The source page is skipped as it has the
// record already.
void cItemDataSheet::SyncPages(const cEdItem& item, int sourcePage) {
  if (sourcePage != kItemPageBasic && m_pBasic) m_pBasic->Bind(&item);
  if (sourcePage != kItemPageEffect && m_pEffect) m_pEffect->Bind(&item);
}

void cItemDataSheet::Create() {
  m_pBasic = new (std::nothrow) cItemBasicPage(m_pApp);
  m_pEffect = new (std::nothrow) cItemEffectPage(m_pApp);
  if (!m_pBasic || !m_pEffect) {
    FatalOutOfMemory();
    return;
  }
  // The order sets the page numbers, which must match kItemPageBasic and kItemPageEffect as
  // compared with GetCurPage().
  m_Pages.push_back(m_pBasic);
  m_Pages.push_back(m_pEffect);
  cPropSheet::Create();
  if (!m_hSheet) return;
  SetWindowTextA(m_hSheet, "アイテムデータ");
  const int page = g_EditConfig.m_nItemPage;
  // Page 0 is shown anyway, and a stored number beyond the last page is ignored; with two pages
  // only 1 leads to a switch.
  if (page > 0 && page < int(m_Pages.size())) SetCurPage(page);
}

cItemDataSheet* OpenItemDataWindow(cDlg* opener, cApp* app) {
  if (!ItemDoc.Source()) return nullptr;
  if (app) app->EnableAllWindows(false);
  // The old sheet must be gone before the new one is constructed. Its destructor resets ItemDoc
  // only while it is still the current sheet, and its closing pages store the copied commands that
  // the new pages load.
  delete g_pItemSheetSlot;
  g_pItemSheetSlot = nullptr;
  auto* sheet = new (std::nothrow) cItemDataSheet(1, opener, app);
  if (!sheet) {
    FatalOutOfMemory();
    return nullptr;
  }
  g_pItemSheetSlot = sheet;
  sheet->Create();
  return sheet;
}

cItemDataSheet* OpenPlacedItemData(cDlg* opener, cApp* app, int x, int y) {
  if (x < 0 || y < 0 || x >= EdStage.m_nWidth || y >= EdStage.m_nHeight) return nullptr;
  const int cell = EdStage.CellIndex(x, y);
  // The size test comes first and protects the lookup after it. A graphic number of 0 marks a cell
  // without an item, so no window opens for it.
  if (cell >= int(EdStage.m_vItem.size()) || EdStage.m_vItem.Get(cell).m_sGraphic == 0) {
    return nullptr;
  }
  // The source is set before opening, because OpenItemDataWindow refuses to run without one and
  // the page constructors bind to it.
  ItemDoc.SetSource(kSrcPlaced, nullptr, cell, 0);
  return OpenItemDataWindow(opener, app);
}
