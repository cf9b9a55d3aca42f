// The flow page.
#include "editor/chara/win32/flow_page.h"

#include <prsht.h>

#include <new>

#include "editor/base/win32/cell_draw.h"
#include "editor/chara/flow_rows.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/chara/win32/key_cond_dlg.h"
#include "editor/commands/cmd_edit_info.h"
#include "editor/commands/cmd_picker_table.h"
#include "editor/commands/item_flow_edit.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/item_flow_op_dlg.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "model/command_kinds.h"
#include "model/palette.h"

namespace {
// Edits the flows of one character, or the flows carried by an item's flow-change command, on a
// working copy. The flow list loads the selected flow into m_EditFlow, and the other controls and
// the three inner lists edit that buffer. StoreFlow hands the buffer back to the flow list, and
// UpdateData brings the flows into m_Chara. From there they go to the other pages when this page
// is left, or to EditedItemFlows on OK. After another flow is loaded, ShowCurrentFlow must run
// before the enabling is worked out, since that reads the controls.
cFlowPage* g_pCurrentFlowPage = nullptr;

// The items the inherit check governs, in the order they are switched.
const int kInheritItems[] = {
    kFlowInsert, kFlowDelete, kFlowList, kFlowMemo, kFlowTiming, kFlowTargetCheck,
    kFlowTargetNo, kFlowGroup, kFlowIdCombo, kFlowTestOnly, kFlowCondInsert, kFlowCondEdit,
    kFlowCondDelete, kFlowCondList, kFlowCondType, kFlowCondLatch, kFlowKeyInsert,
    kFlowKeyEdit, kFlowKeyDelete, kFlowKeyList, kFlowKeyEase, kFlowKeyRepeat, kFlowCmdInsert,
    kFlowCmdEdit, kFlowCmdDelete, kFlowCmdList,
};

// Timings whose character may become a target.
bool TimingNamesCharacter(int timing) {
  return timing == 1 || timing == 2 || timing == 3 || timing == 4 || timing == 6 ||
         timing == 9 || (timing >= 18 && timing <= 24);
}

// The command picker, placed on the command list: at its top-left corner for an insert,
// centred on it for an edit (the command dialogs it opens are centred on the list).
cDlg* MakePicker(int dlgId, cDlg* parent, void* request, cApp* app, cCtrlListBase* list,
                 int centre) {
  // The request arrives untyped because the lists share one maker signature; the command list must
  // therefore always be given a cCmdEditInfo, as InsertCmd and EditCmd do.
  return new (std::nothrow) cCmdPickerDlg(dlgId, parent, kWndDialog,
                                          static_cast<cCmdEditInfo*>(request), app, list, centre);
}

// Searches one bound vector by control id and returns null when nothing matches. Most callers use
// the result at once, so they must ask for an id that FillBindings puts in that same vector.
template <class V>
cCtrl* FindIn(V& items, int id) {
  for (int i = 0; i < int(items.size()); ++i) {
    if (items.At(i).ctrl.m_wId == uint16_t(id)) return &items.At(i).ctrl;
  }
  return nullptr;
}
}  // namespace

cFlowPage::cFlowPage(int resId, cDlg* parent, int kind, cApp* app)
    : cDlg(resId, parent, kind, app) {
  // An item's flow page can be opened while another flow page exists. The earlier one is
  // remembered here and becomes current again in the destructor, which relies on pages being
  // destroyed in reverse order of creation.
  m_pPrevCurrent = g_pCurrentFlowPage;
  g_pCurrentFlowPage = this;
  m_Handlers[0] = {kCtrlButton, uint16_t(kFlowPrev), &cFlowPage::OnStepPrev};
  m_Handlers[1] = {kCtrlButton, uint16_t(kFlowNext), &cFlowPage::OnStepNext};
  // OnTimingChanged can clear the target check that OnTargetChanged reads, so the timing entry
  // stands before the target entry.
  m_Handlers[2] = {kCtrlCombo, uint16_t(kFlowTiming), &cFlowPage::OnTimingChanged};
  m_Handlers[3] = {kCtrlCheck, uint16_t(kFlowTargetCheck), &cFlowPage::OnTargetChanged};
  SetLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
  m_Picture.param.Set(1006, 200, 20, -1, -1);
  m_vIds = WordTexts(FlowIdNames);
  m_vGroups = WordTexts(FlowGroupNames);
  m_vTimings = WordTexts(FlowTimingNames);
  m_vTargets = {"ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4"};
  m_vCondTypes = WordTexts(g_strCondJudgeType);
  m_CondList.ctrl.m_pfnMakeOwnerSub = &cCondKindDlg::Make;
  m_KeyList.ctrl.m_pfnMakeOwnerSub = &cKeyCondDlg::Make;
  m_CmdList.ctrl.m_pfnMakeOwnerSub = &MakePicker;
  // The page edits the record the data window was opened on; pages in the palette modes step
  // through the first page's palette copy.
  if (EditedItemFlows) {
    // The flows an item's flow-change command carries: edited on a copy, written back on OK.
    m_bItemFlows = 1;
    // A local carrier is enough, because Bind copies it into m_Chara. The early return also keeps
    // this mode away from the palette copy, so the page does not step through entries.
    cEdChara flows;
    flows.m_vFlow = *EditedItemFlows;
    Bind(&flows);
    return;
  }
  if (cCharaDataSheet* sheet = cCharaDataSheet::Current()) m_pPalette = sheet->PaletteCopy();
  const cEdChara* source = CharaDoc.Source();
  // The fallback is a copy, so the default flow that Bind may add does not reach the source
  // record. When the document has a target, Bind works on that record itself.
  cEdChara start = source ? *source : cEdChara();
  Bind(CharaDoc.m_pTarget ? CharaDoc.m_pTarget : &start);
}

// Closing the window in this destructor, while the object is still a cFlowPage, lets WM_DESTROY
// reach this class's WindowProc, which saves the lists' copy buffers.
cFlowPage::~cFlowPage() {
  CloseAndUnregister();
  if (g_pCurrentFlowPage == this) g_pCurrentFlowPage = m_pPrevCurrent;
}

cFlowPage* cFlowPage::Current() { return g_pCurrentFlowPage; }

namespace {
cDlg* NewItemFlowPage(cDlg* parent, cApp* app) {
  return new (std::nothrow) cFlowPage(kDlgFlowPage, parent, kWndDialog, app);
}
}  // namespace

// Registers the factory for the item's flow dialog. It creates the same page class as the sheet
// does, but as a kWndDialog window.
void InstallItemFlowPage() { SetItemFlowPageMaker(&NewItemFlowPage); }

// Takes a new record or, with null, keeps m_Chara and only renews the pointers into it. SyncPages
// uses the null form after assigning m_Chara directly. A record passed in may itself gain a
// default flow before it is copied.
void cFlowPage::Bind(cEdChara* chara) {
  if (chara) {
    EnsureOneFlow(*chara);
    m_Chara = *chara;
  }
  // FillBindings takes the address of this element, so it has to exist. A vector of exactly
  // kFlowInheritGroup entries is one short and grows by one; added entries are 0, meaning not
  // inherited.
  if (m_Chara.m_bbInherit.size() <= kFlowInheritGroup) m_Chara.m_bbInherit.resize(kFlowInheritGroup + 1, 0);
  FillBindings();
  // Before the dialog is initialised only the parameters are set, and OnInitDialog attaches the
  // controls with them. Pictures, buttons and statics are not rebound because they hold no pointer
  // to the record.
  if (m_bInit) {
    RebindCtrl(this, m_FlowList);
    RebindCtrl(this, m_CondList);
    RebindCtrl(this, m_KeyList);
    RebindCtrl(this, m_CmdList);
    RebindCtrls(m_vInherit);
    RebindCtrls(m_vEditVal);
    RebindCtrls(m_vEdit);
    RebindCtrls(m_vCheck);
    RebindCtrls(m_vCombo);
  }
}

// Points every control at the data it edits. The flow list works between m_Chara.m_vFlow, the
// working flows and m_EditFlow, while the inner lists use the vectors of m_EditFlow directly and
// have no source of their own. That is why their changes need StoreFlow to reach the flow list.
void cFlowPage::FillBindings() {
  m_FlowList.param.Set(kFlowList, &m_Chara.m_vFlow, &m_vWorkFlows, &m_EditFlow, 1, &FlowRowText,
                       1, 1, 999, 0, 1, 0);
  m_CondList.param.Set(kFlowCondList, nullptr, &m_EditFlow.m_vCond, nullptr, 1, &GetCondText,
                       0, 0, 99, 0, 1, 0);
  m_KeyList.param.Set(kFlowKeyList, nullptr, &m_EditFlow.m_vKeyCond, nullptr, 1,
                      &KeyCondRowText, 0, 0, 99, 0, 1, 0);
  m_CmdList.param.Set(kFlowCmdList, nullptr, &m_EditFlow.m_vCmd, nullptr, 1, &FlowCmdRowText,
                      0, 0, 999, 0, 1, 0);
  m_vInherit.resize(1);
  // This points into the vector's storage, so it goes stale when m_bbInherit is reassigned or
  // resized; Bind must follow such a change.
  m_vInherit.At(0).param.Set(kFlowInherit, &m_Chara.m_bbInherit.At(kFlowInheritGroup));
  m_vEditVal.resize(1);
  // The 1-byte field is edited as a plain char (signed here, as the field).
  m_vEditVal.At(0).param.Set(kFlowKeyEase, reinterpret_cast<char*>(&m_EditFlow.m_cKeyEase),
                             char(0), char(15), kFlowKeyEaseSpin, char(1));
  m_vEdit.resize(1);
  m_vEdit.At(0).param.Set(kFlowMemo, &m_EditFlow.m_strMemo, 200, 1);
  m_vCheck.resize(4);
  m_vCheck.At(0).param.Set(kFlowCondLatch, &m_EditFlow.m_cCondLatch);
  m_vCheck.At(1).param.Set(kFlowTestOnly, &m_EditFlow.m_cTestOnly);
  m_vCheck.At(2).param.Set(kFlowTargetCheck, &m_EditFlow.m_cTimingTarget);
  m_vCheck.At(3).param.Set(kFlowKeyRepeat, &m_EditFlow.m_cKeyRepeat);
  m_vCombo.resize(5);
  m_vCombo.At(0).param.Set(kFlowTiming, &m_EditFlow.m_cTiming, &m_vTimings, 0);
  m_vCombo.At(1).param.Set(kFlowCondType, &m_EditFlow.m_cCondType, &m_vCondTypes, 0);
  m_vCombo.At(2).param.Set(kFlowGroup, &m_EditFlow.m_cGroup, &m_vGroups, 0);
  m_vCombo.At(3).param.Set(kFlowIdCombo, &m_EditFlow.m_cId, &m_vIds, 0);
  m_vCombo.At(4).param.Set(kFlowTargetNo, &m_EditFlow.m_cTimingTargetNo, &m_vTargets, 0);
  m_vPicture.resize(1);
  m_vPicture.At(0).param.Set(kFlowPreview, 32, 32, -1, -1);
  const int buttons[] = {kFlowPrev, kFlowNext, 1000, 1001};
  m_vButton.resize(4);
  for (int i = 0; i < 4; ++i) m_vButton.At(i).param.Set(buttons[i]);
  m_vStatic.resize(2);
  m_vStatic.At(0).param.Set(kFlowNumber);
  m_vStatic.At(1).param.Set(kFlowTimingNote);
}

void cFlowPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  if (m_Picture.ctrl.m_hWnd) m_Picture.ctrl.Show(false);
  AttachCtrl(this, m_FlowList);
  AttachCtrl(this, m_CondList);
  AttachCtrl(this, m_KeyList);
  AttachCtrl(this, m_CmdList);
  AttachCtrls(m_vInherit);
  AttachCtrls(m_vEditVal);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vPicture);
  AttachCtrls(m_vButton);
  AttachCtrls(m_vStatic);
  // The third command id of the flow list and of the command list (40007, 40040, 40096, 40117) is
  // also tested by number in HandleListCommand, so both places must change together. The inner
  // lists pass 0 where the flow list has 40033 and 40042: their inserts open a dialog and are
  // cases in OnCommand instead.
  m_FlowList.ctrl.SetAccel(108, 40009, 40001, 40007, 0, 40033, 0, 40032);
  m_FlowList.ctrl.SetPopupMenu(115, 40038, 40039, 40040, 0, 40042, 0, 40043);
  m_CondList.ctrl.SetAccel(110, 40019, 40012, 40017, 0, 0, 0, 40035);
  m_CondList.ctrl.SetPopupMenu(116, 40103, 40104, 40105, 0, 0, 0, 40107);
  m_KeyList.ctrl.SetAccel(109, 40029, 40022, 40027, 0, 0, 0, 40037);
  m_KeyList.ctrl.SetPopupMenu(117, 40108, 40109, 40110, 0, 0, 0, 40112);
  m_CmdList.ctrl.SetAccel(112, 40098, 40091, 40096, 0, 0, 0, 40102);
  m_CmdList.ctrl.SetPopupMenu(177, 40115, 40116, 40117, 0, 0, 0, 40120);
  // The character setting: the window's own buttons decide; the item's flows are a dialog
  // of their own with OK and Cancel.
  FindIn(m_vButton, 1000)->Show(m_bItemFlows != 0);
  FindIn(m_vButton, 1001)->Show(m_bItemFlows != 0);
  const int mode = CharaDoc.m_nSource;
  // The source mode alone is not enough, because CharaDoc may still describe a palette record
  // while an item's flows are being edited.
  if (!m_bItemFlows && (mode == kSrcStagePalette || mode == kSrcCommonPalette)) {
    FindIn(m_vStatic, kFlowNumber)->SetTextF("No.%d", int(CharaDoc.m_nEntry));
  } else {
    FindIn(m_vStatic, kFlowNumber)->Show(false);
    FindIn(m_vButton, kFlowPrev)->Show(false);
    FindIn(m_vButton, kFlowNext)->Show(false);
  }
  UpdateCtrls();
  // The first flow must be selected before ShowCurrentFlow, which shows whatever m_EditFlow holds.
  m_FlowList.ctrl.SetCurSel(0, 1);
  ShowCurrentFlow();
  UpdateInheritGroup();
  UpdateEnabling();
  // Comes after UpdateInheritGroup, which switches the letter combo on again when nothing is
  // inherited.
  ShowItemFlowRequest();
  // Set last, so that commands raised while the controls are being filled do not store half-loaded
  // values or change the enabling.
  m_bInit = 1;
}

void cFlowPage::ShowItemFlowRequest() {
  if (!m_bItemFlows || ItemFlowOpRequest.op != kItemFlowChange) return;
  // A change replaces the flows of one letter: the letter is fixed.
  auto* id = static_cast<cCtrlCombo<int8_t>*>(FindIn(m_vCombo, kFlowIdCombo));
  id->SetCurValue(int8_t(ItemFlowOpRequest.letter));
  id->Enable(FALSE);
}

// Switches the whole group by the inherit check. Items without a control object, such as the
// insert and delete buttons, are reached through their window handle. Without inheritance
// everything is enabled, even what the timing forbids, so UpdateEnabling has to follow.
void cFlowPage::UpdateInheritGroup() {
  const bool inherited = m_vInherit.At(0).ctrl.GetCheck() == BST_CHECKED;
  for (int id : kInheritItems) {
    cCtrl* c = nullptr;
    for (cCtrl* k : m_Ctrls) {
      if (k->m_wId == uint16_t(id)) c = k;
    }
    if (c) c->Enable(inherited ? FALSE : TRUE);
    else if (m_hWnd) EnableWindow(GetDlgItem(m_hWnd, id), inherited ? FALSE : TRUE);
  }
}

// A character with link kind 0 has nothing to inherit from, so its inherit check is disabled. The
// change handlers then narrow the group and target controls to what the timing permits.
void cFlowPage::UpdateEnabling() {
  m_vInherit.At(0).ctrl.Enable(m_Chara.m_cLinkKind != 0 ? TRUE : FALSE);
  RunChangeHandlers();
}

void cFlowPage::RunChangeHandlers() { RunNonButtonHandlers(m_Handlers, this); }

// Shows the timing's note and switches the controls that depend on it. Timing 0 enables the group
// and clears the target check; timing 5 shows its note, sets the group to 0 and clears the target;
// timing 18 also sets the group to 0 but leaves the target available.
void cFlowPage::OnTimingChanged() {
  auto* timingCombo = static_cast<cCtrlCombo<int8_t>*>(FindIn(m_vCombo, kFlowTiming));
  const int timing = timingCombo->GetCurValue();
  const char* note = timing == 5    ? "※実行時間0の並列実行コマンド（P-0）のみ実行可"
                     : timing == 25 ? "※移動・アクション系以外の並列実行コマンド（P-）のみ実行可"
                                    : " ";
  FindIn(m_vStatic, kFlowTimingNote)->SetText(note);
  // Inherited controls are already disabled, and going on would enable some of them or alter
  // inherited values.
  if (m_vInherit.At(0).ctrl.GetCheck() == BST_CHECKED) return;
  auto* group = static_cast<cCtrlCombo<int8_t>*>(FindIn(m_vCombo, kFlowGroup));
  if (timing == 0) {
    group->Enable(TRUE);
  } else {
    group->SetCurValue(0);
    group->Enable(FALSE);
  }
  cCtrl* target = FindIn(m_vCheck, kFlowTargetCheck);
  if (TimingNamesCharacter(timing)) {
    target->Enable(TRUE);
  } else {
    target->SetCheck(0);
    target->Enable(FALSE);
  }
}

void cFlowPage::OnTargetChanged() {
  const bool on = FindIn(m_vCheck, kFlowTargetCheck)->GetCheck() == BST_CHECKED;
  const bool inherited = m_vInherit.At(0).ctrl.GetCheck() == BST_CHECKED;
  // The target number needs both the target check and a group that is not inherited. The inherit
  // test is repeated here because this handler also runs after UpdateInheritGroup.
  FindIn(m_vCombo, kFlowTargetNo)->Enable(on && !inherited ? TRUE : FALSE);
}

void cFlowPage::OnStepPrev() { Step(-1); }
void cFlowPage::OnStepNext() { Step(+1); }

// Moves to the previous or next palette entry; without a palette copy it does nothing. The new
// target and entry go back to the document, so the next step and the number shown on activation
// start from there.
void cFlowPage::Step(int delta) {
  if (!m_pPalette) return;
  cEdChara* target = CharaDoc.m_pTarget;
  int entry = CharaDoc.m_nEntry;
  StepEntry(&target, &entry, delta, this, FindIn(m_vStatic, kFlowNumber));
  CharaDoc.m_pTarget = target;
  CharaDoc.m_nEntry = entry;
  // The new entry may have fewer flows than the old one, so the selection returns to row 0 before
  // anything is shown.
  m_FlowList.ctrl.ResetSel(0, 1);
  UpdateCtrls();
  ShowCurrentFlow();
  UpdateInheritGroup();
  UpdateEnabling();
}

void cFlowPage::StoreFlow() { m_FlowList.ctrl.StoreEditBuffer(); }

namespace {
// An inner list shows another flow's vector: its selection starts over at row 0.
template <class T>
void Reselect(cCtrlList<T>& list) {
  // Both selection vectors are sized for the new flow before ResetSel picks row 0. Three rows give
  // three zeros, and a count of zero or less gives empty vectors.
  list.m_vSel.assign(list.RowCount() > 0 ? list.RowCount() : 0, 0);
  list.m_vSavedSel.assign(list.m_vSel.size(), 0);
  list.ResetSel(0, 1);
  list.Refill();
  list.Refresh();
}
}  // namespace

// Shows m_EditFlow in every control except the flow list, which is its source, then restarts the
// inner lists, whose rows now belong to another flow.
void cFlowPage::ShowCurrentFlow() {
  DataToOtherCtrls(&m_FlowList.ctrl);
  Reselect(m_CondList.ctrl);
  Reselect(m_KeyList.ctrl);
  Reselect(m_CmdList.ctrl);
}

void cFlowPage::InsertCond() {
  auto& list = m_CondList.ctrl;
  CONDEDITPARAM request;
  request.bNew = 1;
  request.bAllowDistance = 1;
  // The address is taken inside the callback because the new condition exists only by then, and
  // inserting it may have moved the vector's storage.
  list.InsertAndEditWith([&] {
    request.lpCond = &m_EditFlow.m_vCond.At(list.GetCurDataIndex());
    return list.EditBySubDialog(&m_pCondSub, kDlgCondKind, &request, m_pApp, 0, 1, nullptr);
  });
  // Stored whatever the dialog's outcome, since the insertion has already touched m_EditFlow;
  // EditCond stores only after a confirmed edit.
  StoreFlow();
}

void cFlowPage::EditCond() {
  auto& list = m_CondList.ctrl;
  const int i = list.GetCurDataIndex();
  if (i == -1) return;
  CONDEDITPARAM request;
  // The dialog gets the element itself, so m_vCond must not change size while it is open.
  request.lpCond = &m_EditFlow.m_vCond.At(i);
  request.bAllowDistance = 1;
  if (list.EditBySubDialog(&m_pCondSub, kDlgCondKind, &request, m_pApp, 0, 1, nullptr)) {
    StoreFlow();
  }
}

// Follows the same pattern as InsertCond: insert first, point the request at the new element, then
// store the flow.
void cFlowPage::InsertKey() {
  auto& list = m_KeyList.ctrl;
  KEYCONDEDITPARAM request;
  list.InsertAndEditWith([&] {
    request.lpKeyCond = &m_EditFlow.m_vKeyCond.At(list.GetCurDataIndex());
    return list.EditBySubDialog(&m_pKeySub, kDlgKeyCond, &request, m_pApp, 0, 1, &list);
  });
  StoreFlow();
}

void cFlowPage::EditKey() {
  auto& list = m_KeyList.ctrl;
  const int i = list.GetCurDataIndex();
  if (i == -1) return;
  KEYCONDEDITPARAM request;
  request.lpKeyCond = &m_EditFlow.m_vKeyCond.At(i);
  if (list.EditBySubDialog(&m_pKeySub, kDlgKeyCond, &request, m_pApp, 0, 0, nullptr)) {
    StoreFlow();
  }
}

void cFlowPage::InsertCmd() {
  auto& list = m_CmdList.ctrl;
  // An insert needs a current row in the command list; the condition and key inserts make no such
  // test here.
  if (list.GetCurRow() == -1) return;
  cCmdEditInfo request;
  request.m_bNew = 1;
  list.InsertAndEditWith([&] {
    request.m_lpCmd = &m_EditFlow.m_vCmd.At(list.GetCurDataIndex());
    return list.EditBySubDialog(&m_pCmdSub, kPickerDialogId, &request, m_pApp, 0, 0, &list);
  });
  StoreFlow();
}

void cFlowPage::EditCmd() {
  auto& list = m_CmdList.ctrl;
  const int i = list.GetCurDataIndex();
  if (i == -1) return;
  cCmdEditInfo request;
  request.m_lpCmd = &m_EditFlow.m_vCmd.At(i);
  if (list.EditBySubDialog(&m_pCmdSub, kPickerDialogId, &request, m_pApp, 0, 1, nullptr)) {
    StoreFlow();
  }
}

// Gives an accelerator or popup command to the list that owns its id and returns false when none
// does. The lists are asked in turn and the first match ends the search, so an id may belong to
// one list only.
bool cFlowPage::HandleListCommand(WPARAM wp) {
  const unsigned id = LOWORD(wp);
  auto run = [&](auto& list) { return list.OnAccelCommand(id) || list.OnMenuCommand(id); };
  // Ownership is looked up apart from running the command, so a command that changes nothing still
  // counts as handled and the list is refreshed.
  auto taken = [&](auto& list) {
    return list.FindCommandSlot(id, false) >= 0 || list.FindCommandSlot(id, true) >= 0;
  };
  if (taken(m_FlowList.ctrl)) {
    run(m_FlowList.ctrl);
    // After these two commands the flow may name palette entries that do not exist here. The
    // working flow and m_EditFlow are separate copies, so both are checked against the current
    // counts before the flow is shown.
    if ((id == 40040 || id == 40007) && m_FlowList.ctrl.GetCurDataIndex() != -1) {
      const cPaletteCounts counts = CurrentPaletteCounts();
      m_vWorkFlows.At(m_FlowList.ctrl.GetCurDataIndex()).ValidatePaletteRefs(counts);
      m_EditFlow.ValidatePaletteRefs(counts);
    }
    ShowCurrentFlow();
    return true;
  }
  if (taken(m_CondList.ctrl)) {
    run(m_CondList.ctrl);
    m_CondList.ctrl.Refill();
    StoreFlow();
    return true;
  }
  if (taken(m_KeyList.ctrl)) {
    run(m_KeyList.ctrl);
    m_KeyList.ctrl.Refill();
    StoreFlow();
    return true;
  }
  if (taken(m_CmdList.ctrl)) {
    run(m_CmdList.ctrl);
    if ((id == 40117 || id == 40096) && m_CmdList.ctrl.GetCurDataIndex() != -1) {
      const cPaletteCounts counts = CurrentPaletteCounts();
      // The current command is checked on its own and then the whole flow around it, before
      // StoreFlow passes the result on.
      m_EditFlow.m_vCmd.At(m_CmdList.ctrl.GetCurDataIndex()).ValidatePaletteRefs(counts);
      m_EditFlow.ValidatePaletteRefs(counts);
    }
    m_CmdList.ctrl.Refill();
    StoreFlow();
    return true;
  }
  return false;
}

void cFlowPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  if (m_bItemFlows && (id == 1000 || id == 1001)) {
    if (id == 1000) {
      // The order carries the data one level at a time: controls to m_EditFlow, the buffer to the
      // flow list, the list to m_Chara, and finally to the item's flows. Lists are left out of the
      // first step because the buffer has not been stored yet.
      for (cCtrl* c : m_Ctrls) {
        if (c->m_nKind != kCtrlList) c->UpdateData();
      }
      StoreFlow();
      UpdateData();
      if (EditedItemFlows) *EditedItemFlows = m_Chara.m_vFlow;
    }
    // Any button but OK closes with 0 and leaves EditedItemFlows untouched.
    Close(id == 1000 ? IDOK : 0);
    return;
  }
  bool handled = true;
  switch (id) {
    case kFlowList:
      if (code == LBN_SELCHANGE) {
        m_FlowList.ctrl.OnSelChange();
        ShowCurrentFlow();
        UpdateEnabling();
        // The newly loaded flow brings its own letter, so the fixed letter of a flow change has to
        // be set and locked again.
        ShowItemFlowRequest();
      }
      break;
    case kFlowInsert:
      if (m_FlowList.ctrl.Insert()) {
        ShowCurrentFlow();
        UpdateEnabling();
        ShowItemFlowRequest();
      }
      break;
    case kFlowDelete:
      if (m_FlowList.ctrl.Delete(-1, 0)) {
        ShowCurrentFlow();
        UpdateEnabling();
        ShowItemFlowRequest();
      }
      break;
    case kFlowCondInsert: case 40106: case 40034: InsertCond(); break;
    case kFlowCondEdit: EditCond(); break;
    case kFlowCondDelete:
      if (m_CondList.ctrl.Delete(-1, 0)) StoreFlow();
      break;
    case kFlowCondList:
      if (code == LBN_SELCHANGE) m_CondList.ctrl.OnSelChange();
      else if (code == LBN_DBLCLK) EditCond();
      break;
    case kFlowKeyInsert: case 40111: case 40036: InsertKey(); break;
    case kFlowKeyEdit: EditKey(); break;
    case kFlowKeyDelete:
      if (m_KeyList.ctrl.Delete(-1, 0)) StoreFlow();
      break;
    case kFlowKeyList:
      if (code == LBN_SELCHANGE) m_KeyList.ctrl.OnSelChange();
      else if (code == LBN_DBLCLK) EditKey();
      break;
    case kFlowCmdInsert: case 40119: case 40101: InsertCmd(); break;
    case kFlowCmdEdit: EditCmd(); break;
    case kFlowCmdDelete:
      if (m_CmdList.ctrl.GetCurDataIndex() != -1 && m_CmdList.ctrl.Delete(-1, 0)) StoreFlow();
      break;
    case kFlowCmdList:
      if (code == LBN_SELCHANGE) m_CmdList.ctrl.OnSelChange();
      else if (code == LBN_DBLCLK) EditCmd();
      break;
    case kFlowTestButton: break;
    default: handled = false; break;
  }
  if (!handled && m_bInit) {
    if (id == kFlowInherit && code == 0) {
      if (m_vInherit.At(0).ctrl.GetCheck() == BST_CHECKED) {
        // The check itself is bound to m_bbInherit, so it must be collected before
        // ApplyInheritance can act on it. Clearing the check keeps the current values and only
        // unlocks the controls.
        UpdateData();
        m_Chara.ApplyInheritance();
        UpdateCtrls();
      }
      UpdateInheritGroup();
      UpdateEnabling();
    }
    RunChangeHandler(m_Handlers, this, wp);
  }
  HandleListCommand(wp);
  if (m_bInit) UpdateEnabling();
  // A changed control is collected into m_EditFlow and stored at once, so a later change of row
  // loses nothing. The arrows are excluded because Step has already loaded another entry.
  if (m_bInit && GetChangedCtrlId(wp) && id != kFlowPrev && id != kFlowNext) {
    for (cCtrl* c : m_Ctrls) {
      if (c->m_nKind != kCtrlList) c->UpdateData();
    }
    StoreFlow();
  }
  // Row texts are built from the flow data, so an edit in any control may change what the lists
  // show.
  for (cCtrl* c : m_Ctrls) {
    if (c->m_nKind == kCtrlList) c->Refresh();
  }
  if (m_hWnd) NotifySheetOfChange(GetParent(m_hWnd), wp, lp);
}

void cFlowPage::OnSetActive() {
  CharaDoc.m_bFlowShown = 1;
  // Another page may have replaced m_Chara through SyncPages while this one was hidden, so the
  // buffer is loaded again before the controls are filled from it.
  m_FlowList.ctrl.LoadEditBuffer();
  UpdateCtrls();
  m_FlowList.ctrl.Refill();
  m_CondList.ctrl.Refill();
  m_KeyList.ctrl.Refill();
  // Also refills the command list, which the calls above leave out.
  ShowCurrentFlow();
  UpdateInheritGroup();
  UpdateEnabling();
  const int mode = CharaDoc.m_nSource;
  if (mode == kSrcStagePalette || mode == kSrcCommonPalette) {
    FindIn(m_vStatic, kFlowNumber)->SetTextF("No.%d", int(CharaDoc.m_nEntry));
  }
}

LRESULT cFlowPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_INITDIALOG:
      // The copy buffers are kept in the document between windows, so rows copied in one window
      // can be pasted in the next; WM_DESTROY puts them back.
      m_FlowList.ctrl.m_vCopy = CharaDoc.m_vFlowClip;
      m_CondList.ctrl.m_vCopy = CharaDoc.m_vFlowCondClip;
      m_KeyList.ctrl.m_vCopy = CharaDoc.m_vKeyClip;
      m_CmdList.ctrl.m_vCopy = CharaDoc.m_vCmdClip;
      result = 1;
      break;
    case WM_DESTROY:
      CharaDoc.m_vFlowClip = m_FlowList.ctrl.m_vCopy;
      CharaDoc.m_vFlowCondClip = m_CondList.ctrl.m_vCopy;
      CharaDoc.m_vKeyClip = m_KeyList.ctrl.m_vCopy;
      CharaDoc.m_vCmdClip = m_CmdList.ctrl.m_vCopy;
      break;
    case WM_CONTEXTMENU: {
      // The casts to short keep the sign, since screen coordinates can be negative with several
      // monitors: 0xFFF6 becomes -10.
      m_ptPopup = POINT{short(LOWORD(lp)), short(HIWORD(lp))};
      cCtrlListBase* lists[] = {&m_FlowList.ctrl, &m_CondList.ctrl, &m_KeyList.ctrl,
                                &m_CmdList.ctrl};
      if (m_FlowList.ctrl.SelectAtPoint(&m_ptPopup)) PopupMenu(lists[0]->m_hPopup);
      else if (m_CondList.ctrl.SelectAtPoint(&m_ptPopup)) PopupMenu(lists[1]->m_hPopup);
      else if (m_KeyList.ctrl.SelectAtPoint(&m_ptPopup)) PopupMenu(lists[2]->m_hPopup);
      else if (m_CmdList.ctrl.SelectAtPoint(&m_ptPopup)) PopupMenu(lists[3]->m_hPopup);
      result = 1;
      break;
    }
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr && hdr->code == UINT(PSN_KILLACTIVE)) {
        // The controls are collected before m_Chara is handed to the other pages, which would
        // otherwise show the values from before the last edits.
        UpdateData();
        CharaDoc.m_bFlowShown = 0;
        if (cCharaDataSheet* sheet = cCharaDataSheet::Current()) {
          sheet->SyncPages(m_Chara, kCharaPageFlow);
        }
        // A dialog procedure answers a notice through DWLP_MSGRESULT and a nonzero return; FALSE
        // lets the sheet leave the page.
        SetWindowLongPtrA(wnd, DWLP_MSGRESULT, FALSE);
        result = 1;
      } else if (hdr && hdr->code == UINT(PSN_SETACTIVE)) {
        OnSetActive();
        SetWindowLongPtrA(wnd, DWLP_MSGRESULT, 0);
        result = 1;
      }
      break;
    }
    case WM_CLOSE:
      Close(0);
      result = 1;
      break;
    default:
      break;
  }
  // The preview is drawn directly to the picture's device context, so it is repeated after each
  // handled message once the page is initialised.
  if (result && m_bInit) OnPaint();
  return result;
}

void cFlowPage::OnPaint() {
  if (!m_bInit) return;
  DrawPreview();
}

// Composes the character in the off-screen surface and copies the finished 32 x 32 picture in one
// go. It reads m_Chara and draws nothing while the picture has no window, device context or
// surface.
void cFlowPage::DrawPreview() {
  auto* picture = static_cast<cCtrlPicture*>(FindIn(m_vPicture, kFlowPreview));
  if (!picture || !picture->m_hWnd || !picture->ItemDC()) return;
  cDib& surface = picture->m_Surface;
  if (!surface.DC()) return;
  surface.Fill(RGB(0, 0, 0));
  DrawCharaPreview(surface, 0, 0, m_Chara, false);
  BitBlt(picture->ItemDC(), 0, 0, 32, 32, surface.DC(), 0, 0, SRCCOPY);
}
