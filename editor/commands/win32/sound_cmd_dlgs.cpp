// The sound effect, music, code, arrange and loop dialogs.
#include "editor/commands/win32/sound_cmd_dlgs.h"

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/var_rename.h"
#include "editor/commands/db_item_texts.h"
#include "editor/commands/show_cmd_rules.h"
#include "editor/commands/win32/db_combo.h"
#include "editor/commands/win32/show_cmd_dlgs.h"
#include "editor/controls/win32/ctrl_find.h"
#include "foundation/message_box.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/gval_info.h"
#include "model/numbered_names.h"
#include "model/stage.h"
#include "script/expression.h"
#include "script/word_tables.h"

namespace {
using C = cFlowCmd;

constexpr int kIdSound = 1131, kIdBgm = 11222, kIdBgmPlay = 1309, kIdCodeText = 1377,
              kIdCodeCommon = 1045, kIdCodeCommonRename = 1378, kIdCodeStage = 1049,
              kIdCodeStageRename = 1051;

// The box is bound to a member of the command itself, not to a numbered parameter.
cCmdDlgTable SoundTable() {
  cCmdDlgTable t;
  t.checks = {{1435, &C::m_cSeOnScreen, nullptr}};
  return t;
}

cCmdDlgTable BgmTable() {
  cCmdDlgTable t;
  t.paramChecks = {{1168, 1}};
  t.buttons = {kIdBgmPlay};
  return t;
}

// The rename buttons are listed so that FindBound can hand them to RenameVarByInput.
cCmdDlgTable CodeTable() {
  cCmdDlgTable t;
  t.texts = {{kIdCodeText, 0, 1}};
  t.buttons = {kIdCodeCommonRename, kIdCodeStageRename};
  return t;
}

// Only the two lists with fixed words are here. Parameters 0, 1 and 4 take texts built at run
// time, so the constructor binds them.
cCmdDlgTable ArrangeTable() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdArrOp, 2, OperatorWords}, {kIdArrVarKind, 3, ArrangeVarNames}};
  t.buttons = {kIdArrRename};
  return t;
}

cCmdDlgTable LoopTable() {
  cCmdDlgTable t;
  t.paramEdits = {{1183, 1184, 1, 1, 999}, {1261, 1262, 0, 1, 99}};
  return t;
}

void SetParam(cFlowCmd* cmd, int n, int value) {
  if (n < int(cmd->m_vParam.size())) cmd->m_vParam.At(n) = value;
}

void SetNewDefaults(cFlowCmd* cmd) {
  cmd->m_sTime = 0;
  cmd->m_cParallel = 1;
}

// A parameter the command does not have reads as 0.
int Param(const cFlowCmd* cmd, int n) {
  return n < int(cmd->m_vParam.size()) ? cmd->m_vParam.At(n) : 0;
}

// Type 0 lists the common variables and any other value the stage's, so callers must keep the
// fixed lists 2 and 3 away from here.
void BuildVarTexts(cVector<std::string>& out, int type) {
  if (type == 0) {
    BuildNumberedNames(out, g_CommonVarInfo);
  } else {
    BuildNumberedNames(out, EdStage.m_vVarInfo);
  }
}
}  // namespace

const cCmdDlgTable* SoundCmdDlgTable(int dialogId) {
  static const cCmdDlgTable sound = SoundTable(), bgm = BgmTable(), code = CodeTable(),
                            arrange = ArrangeTable(), loop = LoopTable();
  // The constructors dereference the result without a test, so each id they pass needs a case
  // here.
  switch (dialogId) {
    case kDlgSound: return &sound;
    case kDlgBgm: return &bgm;
    case kDlgCode: return &code;
    case kDlgArrange: return &arrange;
    case kDlgLoop: return &loop;
    default: return nullptr;
  }
}

// ---- Sound effect ----

cCmdSoundDlg::cCmdSoundDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                           cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    SetNewDefaults(m_pCmd);
    SetParam(m_pCmd, 0, 1);
  }
  Bind(*SoundCmdDlgTable(kDlgSound));
  // There is no leading text, and the list starts at entry 1 with a combo base of 1. Position 0
  // therefore stores 1, and no choice stands for silence.
  MakeDbItemTexts(m_vDbTexts, Database.m_vSound, nullptr, 1, 3, 0);
  BindParamCombo(*this, kIdSound, 0, &m_vDbTexts, 1);
}

void cCmdSoundDlg::OnCommand(WPARAM wp, LPARAM lp) {
  // Plays the sound as soon as another one is chosen, without waiting for OK.
  if (m_bInit && LOWORD(wp) == kIdSound && HIWORD(wp) == CBN_SELCHANGE) {
    PlayDbSound(m_hWnd, m_vParamCombo, kIdSound);
  }
  cCmdDlg::OnCommand(wp, lp);
}

// ---- Music ----

cCmdBgmDlg::cCmdBgmDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                       cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    SetNewDefaults(m_pCmd);
    SetParam(m_pCmd, 0, 1);
  }
  Bind(*SoundCmdDlgTable(kDlgBgm));
  // Position 0 is the stop entry and the base is 0, so the stored value is also the index into
  // Database.m_vBgm, which Preview relies on.
  MakeDbItemTexts(m_vDbTexts, Database.m_vBgm, "BGMの停止", 0, 3, 0);
  BindParamCombo(*this, kIdBgm, 0, &m_vDbTexts, 0);
}

void cCmdBgmDlg::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  // Previews the track the combo box shows now, which may differ from the one stored in the
  // command.
  if (m_bInit && id == kIdBgmPlay && HIWORD(wp) == BN_CLICKED) Preview(CtrlValue(kIdBgm));
  // The preview ends with the dialog, whichever way it ends.
  if (id == 1000 || id == 1001 || id == IDCANCEL) g_BgmManager.Stop();
  cCmdDlg::OnCommand(wp, lp);
}

bool cCmdBgmDlg::Preview(int value) {
  // Rejects the stop entry and indices past the end: with a database of 4 records, 1 to 3 are
  // accepted. No error box appears in this case, unlike a failed Play.
  if (value <= 0 || value >= int(Database.m_vBgm.size())) return false;
  const cEdBgm& bgm = Database.m_vBgm.At(value);
  g_BgmManager.SetFile(0, bgm.m_strPath.c_str(), bgm.m_nVolume);
  if (!g_BgmManager.Play(0, 0, 1, 0, 1)) {
    ErrorBoxFor(m_hWnd, "読み込み失敗！");
    return false;
  }
  return true;
}

// ---- Code ----

cCmdCodeDlg::cCmdCodeDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                         cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) SetNewDefaults(m_pCmd);
  // Must run before entry 0 of m_vText is set up again below, as that entry comes from the table's
  // single text row.
  Bind(*SoundCmdDlgTable(kDlgCode));
  // One line of up to 100 bytes; no per-line character count.
  m_vText.At(0).param.Set(kIdCodeText, &m_pCmd->m_strText, 100, 0);
  BuildVarTexts(m_vVarTexts[0], 0);
  BuildVarTexts(m_vVarTexts[1], 1);
  // The two variable combo boxes are appended after those Bind made. They write to members of the
  // dialog, not to the command: they only choose which variable a rename button acts on.
  const int first = int(m_vCombo16.size());
  m_vCombo16.resize(m_vCombo16.size() + 2);
  m_vCombo16.At(first).param.Set(kIdCodeCommon, &m_sCommonVar, &m_vVarTexts[0], 1);
  m_vCombo16.At(first + 1).param.Set(kIdCodeStage, &m_sStageVar, &m_vVarTexts[1], 1);
}

void cCmdCodeDlg::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  if (m_bInit && (id == kIdCodeCommonRename || id == kIdCodeStageRename) &&
      HIWORD(wp) == BN_CLICKED) {
    RenameChosen(id == kIdCodeCommonRename ? 0 : 1);
  }
  cCmdDlg::OnCommand(wp, lp);
}

// Checks the text in the box as it stands, not the command's stored text. A nonzero result accepts
// it; a text box that cannot be found refuses the OK.
bool cCmdCodeDlg::AcceptOk() {
  auto* box = static_cast<cCtrlEdit*>(FindBound(kIdCodeText));
  if (!box) return false;
  // The check shows its own error box naming the fault. It applies the operators in the
  // order the game player will, which the project's 7.51 switch decides.
  return CheckExpression(box->ReadBox(), g_SysData.m_bCompat751CodeExpr != 0) != 0;
}

// The type is both the variable list (0 common, 1 stage) and the index into m_vVarTexts.
void cCmdCodeDlg::RenameChosen(int type) {
  auto* combo = FindCtrl(m_vCombo16, unsigned(type == 0 ? kIdCodeCommon : kIdCodeStage));
  if (!combo) return;
  if (!RenameVarByInput(this, m_pApp, type, combo->GetCurValue(),
                        FindBound(type == 0 ? kIdCodeCommonRename : kIdCodeStageRename),
                        type == 0)) {
    return;
  }
  // Reached only after a successful rename. The texts are built again and handed to the combo box
  // so that it shows the new name; the other list has not changed.
  BuildVarTexts(m_vVarTexts[type], type);
  combo->SetItemVector(&m_vVarTexts[type]);
}

// ---- Arrange ----

cCmdArrangeDlg::cCmdArrangeDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                               cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    SetNewDefaults(m_pCmd);
    SetParam(m_pCmd, 0, kCmdMoveStraight);
    // The variable combo has base 1, so 1 is the first variable and 0 would match no entry.
    SetParam(m_pCmd, 4, 1);
  }
  Bind(*SoundCmdDlgTable(kDlgArrange));
  ArrangeKindTexts(m_vKindTexts);
  BuildVarTexts(m_vVarTexts[0], 0);
  BuildVarTexts(m_vVarTexts[1], 1);
  // Lists 2 and 3 hold fixed names, which is why RenameChosen accepts only types 0 and 1.
  ArrangeFixedVarTexts(m_vVarTexts[2], 2);
  ArrangeFixedVarTexts(m_vVarTexts[3], 3);
  BindParamCombo(*this, kIdArrKind, 0, &m_vKindTexts, 1);
  // Fills m_vParamTexts before the combo box is bound to it. At this point m_bInit is still unset,
  // so the kind comes from the command.
  UpdateParamList();
  BindParamCombo(*this, kIdArrParam, 1, &m_vParamTexts, 0);
  // A stored variable kind outside 0 to 3 falls back to the common list: 5 would use
  // m_vVarTexts[0] instead of reading past the array.
  const int varKind = Param(m_pCmd, 3);
  BindParamCombo(*this, kIdArrVar, 4, &m_vVarTexts[varKind >= 0 && varKind < 4 ? varKind : 0], 1);
}

void cCmdArrangeDlg::UpdateParamList() {
  // Once the dialog is up, the kind shown in the combo box counts, because the command may still
  // hold the old one.
  const int kind = m_bInit ? CtrlValue(kIdArrKind) : Param(m_pCmd, 0);
  ArrangeParamTexts(m_vParamTexts, kind);
  if (!m_bInit) return;
  if (auto* combo = FindCtrl(m_vParamCombo, unsigned(kIdArrParam))) {
    combo->SetItemVector(&m_vParamTexts);
    combo->Adjust();
  }
}

void cCmdArrangeDlg::OnCtrlChanged() {
  // The parameter list depends on the kind, so it is rebuilt before the rules are applied.
  UpdateParamList();
  const CmdCtrlReader read = Reader();
  // The variable list follows its kind only when the chosen command kind has parameters; otherwise
  // the combo box keeps the list it shows.
  if (ArrangeHasParams(read(kIdArrKind))) {
    const int varKind = read(kIdArrVarKind);
    auto* combo = FindCtrl(m_vParamCombo, unsigned(kIdArrVar));
    if (combo && varKind >= 0 && varKind < 4) combo->SetItemVector(&m_vVarTexts[varKind]);
  }
  ApplyEffects(ArrangeRules(read));
}

void cCmdArrangeDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (m_bInit && LOWORD(wp) == kIdArrRename && HIWORD(wp) == BN_CLICKED) RenameChosen();
  cCmdDlg::OnCommand(wp, lp);
}

void cCmdArrangeDlg::RenameChosen() {
  // The list is numbered from 1, so 0 or less means that no variable is chosen; the user hears a
  // beep and nothing changes.
  const int v = CtrlValue(kIdArrVar);
  if (v <= 0) {
    MessageBeep(MB_OK);
    return;
  }
  const int type = CtrlValue(kIdArrVarKind);
  if (type != 0 && type != 1) return;
  // The name stays in memory; the editor writes the common list when it shuts down.
  if (!RenameVarByInput(this, m_pApp, type, v, FindBound(kIdArrRename), 0)) return;
  // The type was read from the combo box that selects the list, so the rebuilt texts are the ones
  // the variable combo box is showing.
  BuildVarTexts(m_vVarTexts[type], type);
  if (auto* combo = FindCtrl(m_vParamCombo, unsigned(kIdArrVar))) {
    combo->SetItemVector(&m_vVarTexts[type]);
  }
}

// ---- Loop ----

cCmdLoopDlg::cCmdLoopDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                         cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    SetNewDefaults(m_pCmd);
    // Both values lie within the edits' ranges: parameter 0 accepts 1 to 99 and starts at 2,
    // parameter 1 accepts 1 to 999 and starts at 1.
    SetParam(m_pCmd, 0, 2);
    SetParam(m_pCmd, 1, 1);
  }
  Bind(*SoundCmdDlgTable(kDlgLoop));
}
