// The status operation dialogs.
#include "editor/commands/win32/status_op_dlgs.h"

#include "editor/base/win32/var_rename.h"
#include "editor/commands/status_rules.h"
#include "editor/commands/win32/combo_refill.h"
#include "editor/controls/win32/ctrl_find.h"
#include "model/command_kinds.h"
#include "model/gval_info.h"
#include "model/move.h"
#include "model/numbered_names.h"
#include "model/stage.h"
#include "script/word_tables.h"

namespace {
// Both dialogs edit numbered parameters of one command, and their lists, ranges and enabled
// controls follow what is chosen. A constructor first writes the defaults of a new command, then
// binds a fixed table, then adds by hand the combo boxes whose list depends on another parameter.
// Afterwards OnCtrlChanged passes each change down in one order: owner, status or state list,
// dependent variable or value list, and last the enabling rules, which must see the settled
// choices. A combo box remembers which text vector it shows, and comparing that pointer decides
// whether most lists need a refill.
cCmdDlgTable MakeStatusTable() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdStLeftKind, 0, StatusLeftKinds},  {kIdStOwner, 3, StatusOwnerNamesSys},
                   {kIdStVarKind, 1, VarScopeNames},     {kIdStOperator, 6, OperatorWords},
                   {kIdStSource, 7, StatusRightKinds},   {kIdStOpOwner, 13, StatusOwnerNamesSys},
                   {kIdStOpVarKind, 11, VarScopeNames},  {kIdStCalc, 17, StatusCalcNames},
                   {kIdStCoord, 20, CoordTypeNames},     {kIdStOpCoord, 21, CoordTypeNames},
                   {kIdStGiant, 22, GiantPosNames},      {kIdStOpGiant, 23, GiantPosNames}};
  t.paramEdits = {{kIdStConst, 1404, 8, -999999, 999999},
                  {kIdStRandMin, 1053, 9, -999999, 999999},
                  {kIdStRandMax, 1055, 10, -999999, 999999}};
  t.paramChecks = {{kIdStPercent, 16}, {kIdStBar, 18}, {kIdStNoInvincible, 19}, {kIdStStore, 24}};
  t.buttons = {kIdStRename, kIdStOpRename};
  return t;
}

cCmdDlgTable MakeStatus2Table() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdSt2Owner, 0, StatusOwnerNamesSys}};
  t.paramChecks = {{kIdSt2Remember, 3}, {kIdSt2AvoidCrush, 4}, {kIdSt2Store, 5}};
  t.statics = {kIdSt2Note1, kIdSt2Note2};
  return t;
}

// The word array must end with an empty string, not with a null pointer: the loop reads the first
// character of each entry to find the end.
cVector<std::string> Texts(const char* const* words) {
  cVector<std::string> v;
  for (int i = 0; words[i][0]; ++i) v.push_back(words[i]);
  return v;
}

// A parameter the command does not have reads as 0, so a command with a shorter list can still be
// shown. Only the upper bound is tested; n must not be negative.
int Param(const cFlowCmd* cmd, int n) {
  return n < int(cmd->m_vParam.size()) ? cmd->m_vParam.At(n) : 0;
}

// Never grows the list: a value for a parameter the command lacks is dropped.
void SetParam(cFlowCmd* cmd, int n, int value) {
  if (n < int(cmd->m_vParam.size())) cmd->m_vParam.At(n) = value;
}

// Binds one more 32-bit combo box to parameter n of the command.
void AddCombo(cVector<cCtrlItem<cCtrlCombo<int32_t>>>& combos, cFlowCmd* cmd, int id, int n,
              const cVector<std::string>* texts, int base) {
  combos.resize(combos.size() + 1);
  // The box gets the address of the element inside m_vParam, so that vector must not be resized
  // while the dialog is bound to it. A missing parameter gives null, and the box is added all the
  // same.
  int32_t* value = n < int(cmd->m_vParam.size()) ? &cmd->m_vParam.At(n) : nullptr;
  combos.At(int(combos.size()) - 1).param.Set(id, value, texts, base);
}

// Gives an edit a new range and shows its value held within it.
void SetRangeClamped(cCtrlEditVal<int32_t>* e, int lo, int hi, bool clampShown) {
  if (!e) return;
  e->SetMinMax(lo, hi);
  // Without a window, or when no clamping is asked for, only the bounds change and the text stays
  // as it is.
  if (!clampShown || !e->m_hWnd) return;
  const int32_t v = e->ParseText();
  // The remembered text is dropped before the value is set again, with the new bounds already in
  // force.
  e->m_sShown.clear();
  e->SetValue(v);
}
}  // namespace

const cCmdDlgTable& StatusOpDlgTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every dialog.
  static const cCmdDlgTable table = MakeStatusTable();
  return table;
}

const cCmdDlgTable& StatusOp2DlgTable() {
  static const cCmdDlgTable table = MakeStatus2Table();
  return table;
}

// ---- cCmdStatusDlg ----

cCmdStatusDlg::cCmdStatusDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                             cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    m_pCmd->m_sTime = 0;
    m_pCmd->m_cParallel = 1;
    // Parameters 2, 5, 12 and 15 are variable numbers whose boxes are bound with base 1 below, so
    // 0 would stand for no row. Parameter 18 is the kIdStBar check, switched on.
    for (int n : {2, 5, 12, 15, 18}) SetParam(m_pCmd, n, 1);
    SetParam(m_pCmd, 22, 2);
  }
  Bind(StatusOpDlgTable());
  // Row i of these lists is row i of the status table, which is why parameters 4 and 14 are bound
  // with base 0.
  for (int i = 0; i < kCharaStatusCount; ++i) m_vCharaStatus.push_back(CharaStatusTable[i].name);
  for (int i = 0; i < kSystemStatusCount; ++i) m_vSysStatus.push_back(SystemStatusTable[i].name);
  m_vCharaVars = Texts(CharaVarNames);
  m_vFlowVars = Texts(FlowVarNames);
  for (int side = 0; side < 2; ++side) {
    BuildVarTexts(side, 0);
    BuildVarTexts(side, 1);
  }
  // The lists are chosen from the stored parameters; the rules correct them at open.
  auto statusList = [&](int owner) { return owner == kSystemOwner ? &m_vSysStatus : &m_vCharaStatus; };
  // Picks the variable list of one side from stored values. A status operand whose status is
  // kStCharaVar takes the character variables; otherwise varKind 1 takes the stage list and any
  // other value the common one.
  auto varList = [&](int side, int kind, int statusKind, int status, int varKind) {
    if (kind == statusKind && status == kStCharaVar) return &m_vCharaVars;
    return &m_vVarTexts[side][varKind == 1 ? 1 : 0];
  };
  // These six boxes bind parameters 2, 4, 5, 12, 14 and 15; with the table, parameters 0 to 24 are
  // then bound once each.
  AddCombo(m_vParamCombo, m_pCmd, kIdStStatus, 4, statusList(Param(m_pCmd, 3)), 0);
  AddCombo(m_vParamCombo, m_pCmd, kIdStOpStatus, 14, statusList(Param(m_pCmd, 13)), 0);
  AddCombo(m_vParamCombo, m_pCmd, kIdStVar, 2,
           varList(0, Param(m_pCmd, 0), kStLeftStatus, Param(m_pCmd, 4), Param(m_pCmd, 1)), 1);
  AddCombo(m_vParamCombo, m_pCmd, kIdStOpVar, 12,
           varList(1, Param(m_pCmd, 7), kStSrcStatus, Param(m_pCmd, 14), Param(m_pCmd, 11)), 1);
  AddCombo(m_vParamCombo, m_pCmd, kIdStFlowVar, 5, &m_vFlowVars, 1);
  AddCombo(m_vParamCombo, m_pCmd, kIdStOpFlowVar, 15, &m_vFlowVars, 1);
}

// Rewrites the vector in place, so its address stays the same and a pointer comparison cannot
// notice new names. A box already showing it has to be given the vector again.
void cCmdStatusDlg::BuildVarTexts(int side, int type) {
  if (type == 0) {
    BuildNumberedNames(m_vVarTexts[side][0], g_CommonVarInfo);
  } else {
    BuildNumberedNames(m_vVarTexts[side][1], EdStage.m_vVarInfo);
  }
}

cCtrlCombo<int32_t>* cCmdStatusDlg::Combo(int id) { return FindCtrl(m_vParamCombo, unsigned(id)); }

void cCmdStatusDlg::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  // Clicks are ignored until the dialog is initialised. The base class gets the message in either
  // case.
  if (m_bInit && (id == kIdStRename || id == kIdStOpRename) && HIWORD(wp) == BN_CLICKED) {
    RenameChosen(id == kIdStRename);
  }
  cCmdDlg::OnCommand(wp, lp);
}

void cCmdStatusDlg::OnCtrlChanged() {
  UpdateStatusSide(true);
  UpdateStatusSide(false);
  // Last, so that the rules read the choices left after both sides' lists were refilled.
  ApplyEffects(StatusOpRules(Reader()));
}

void cCmdStatusDlg::UpdateStatusSide(bool left) {
  // A switch between the character and the system statuses keeps the index, clamped.
  const int owner = CtrlValue(left ? kIdStOwner : kIdStOpOwner);
  auto* status = Combo(left ? kIdStStatus : kIdStOpStatus);
  // An owner outside the known range, such as no selection, gives null, and the box then keeps the
  // list it has.
  const cVector<std::string>* list = owner == kSystemOwner ? &m_vSysStatus
                                     : owner >= 0 && owner < kSystemOwner ? &m_vCharaStatus
                                                                          : nullptr;
  if (status && list && status->m_pItems != list) RefillKeepingValue(status, list, 0);
  // Runs after the status refill, because the status may decide which variable list applies.
  UpdateVariable(left);
  if (left) UpdateRanges();
}

void cCmdStatusDlg::UpdateVariable(bool left) {
  const int side = left ? 0 : 1;
  const cVector<std::string>* want = nullptr;
  switch (StatusVarList(Reader(), left)) {
    case kVarListChara: want = &m_vCharaVars; break;
    case kVarListCommon: want = &m_vVarTexts[side][0]; break;
    case kVarListStage: want = &m_vVarTexts[side][1]; break;
    // No variable list applies to this choice: the box keeps its present one.
    default: break;
  }
  auto* combo = Combo(left ? kIdStVar : kIdStOpVar);
  if (combo && want && combo->m_pItems != want) RefillKeepingValue(combo, want, 1);
}

void cCmdStatusDlg::UpdateRanges() {
  // A variable or flow variable on the left keeps the range last set.
  if (CtrlValue(kIdStLeftKind) != kStLeftStatus) return;
  const int owner = CtrlValue(kIdStOwner);
  const int status = CtrlValue(kIdStStatus);
  const cStatusDesc& row = StatusRowOf(owner, status);
  if (!row.name[0]) return;
  // The offset keeps the two tables apart: character status 5 gives key 5, system status 5 gives
  // 105. It holds as long as character status indices stay below 100.
  const int rowKey = (owner == kSystemOwner ? 100 : 0) + status;
  // The text is clamped only when the user has moved to another status. While the dialog opens,
  // the key is recorded but the stored operand is left as it is; later changes on the same row do
  // not rewrite what is being typed.
  const bool clamp = m_bInit && rowKey != m_nLastRow;
  m_nLastRow = rowKey;
  const int source = CtrlValue(kIdStSource);
  auto edit = [&](int id) { return FindCtrl(m_vParamEdit, unsigned(id)); };
  if (source == kStSrcConst) {
    SetRangeClamped(edit(kIdStConst), row.operandMin, row.operandMax, clamp);
  } else if (source == kStSrcRandom) {
    SetRangeClamped(edit(kIdStRandMin), row.operandMin, row.operandMax, clamp);
    SetRangeClamped(edit(kIdStRandMax), row.operandMin, row.operandMax, clamp);
  }
}

void cCmdStatusDlg::RenameChosen(bool left) {
  auto* combo = Combo(left ? kIdStVar : kIdStOpVar);
  if (!combo) return;
  const int n = combo->GetCurValue();  // no selection reads as 0
  if (n == 0) {
    MessageBeep(MB_OK);
    return;
  }
  // Only a side set to a variable can rename; for a status or another source the click does
  // nothing, without a beep.
  if (CtrlValue(left ? kIdStLeftKind : kIdStSource) != (left ? kStLeftVar : kStSrcVar)) return;
  const int type = CtrlValue(left ? kIdStVarKind : kIdStOpVarKind);
  // The type also indexes m_vVarTexts[side] below, so nothing but 0 and 1 may pass.
  if (type != 0 && type != 1) return;
  if (!RenameVarByInput(this, m_pApp, type, n, FindBound(left ? kIdStRename : kIdStOpRename),
                        0)) {
    return;
  }
  const int side = left ? 0 : 1;
  BuildVarTexts(side, type);
  // The vector is the same object as before, so UpdateVariable would see no difference; setting it
  // here brings the new name into the box.
  combo->SetItemVector(&m_vVarTexts[side][type]);
}

// ---- cCmdStatus2Dlg ----

cCmdStatus2Dlg::cCmdStatus2Dlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                               cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    m_pCmd->m_sTime = 0;
    m_pCmd->m_cParallel = 1;
  }
  Bind(StatusOp2DlgTable());
  for (int i = 0; i < kCharaStateCount; ++i) m_vCharaStates.push_back(CharaStateTable[i].name);
  for (int i = 0; i < kScrollStateCount; ++i) m_vSysStates.push_back(ScrollStateTable[i].name);
  const int owner = Param(m_pCmd, 0);
  // The stored owner and state choose the value names. With no matching row the list stays empty
  // and the base is 0.
  const cStateDesc* row = StateRowOf(owner, Param(m_pCmd, 1));
  if (row) m_vValueNames = Texts(row->choices);
  AddCombo(m_vParamCombo, m_pCmd, kIdSt2State, 1,
           owner == kSystemOwner ? &m_vSysStates : &m_vCharaStates, 0);
  // The base is the state's smallest value: with a minimum of 1, the first choice stands for 1 and
  // the second for 2.
  AddCombo(m_vParamCombo, m_pCmd, kIdSt2Value, 2, &m_vValueNames, row ? row->min : 0);
}

cCtrlCombo<int32_t>* cCmdStatus2Dlg::Combo(int id) { return FindCtrl(m_vParamCombo, unsigned(id)); }

void cCmdStatus2Dlg::OnCtrlChanged() {
  const int owner = CtrlValue(kIdSt2Owner);
  auto* state = Combo(kIdSt2State);
  const cVector<std::string>* list = owner == kSystemOwner ? &m_vSysStates
                                     : owner >= 0 && owner < kSystemOwner ? &m_vCharaStates
                                                                          : nullptr;
  if (state && list && state->m_pItems != list) RefillKeepingValue(state, list, 0);
  // Comes after the state refill, since the values belong to the state that is now chosen.
  UpdateValueList();
}

// One vector serves every state and is rewritten in place, so the list is refilled on each call
// instead of comparing pointers. Without a matching row, neither the list nor the enabling rules
// are touched.
void cCmdStatus2Dlg::UpdateValueList() {
  const cStateDesc* row = StateRowOf(CtrlValue(kIdSt2Owner), CtrlValue(kIdSt2State));
  auto* value = Combo(kIdSt2Value);
  if (!row || !value) return;
  // The chosen value is kept and clamped into the new state's values. The base moves
  // without writing the command: only OK stores what the list shows.
  m_vValueNames = Texts(row->choices);
  RefillKeepingValue(value, &m_vValueNames, row->min);
  ApplyEffects(Status2Rules(Reader()));
}
