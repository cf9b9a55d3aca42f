// The message command dialog.
#include "editor/commands/win32/message_dlg.h"

#include "editor/base/win32/var_rename.h"
#include "editor/commands/cmd_rules.h"
#include "editor/controls/win32/ctrl_find.h"
#include "model/command_kinds.h"
#include "model/gval_info.h"
#include "model/numbered_names.h"
#include "model/stage.h"

namespace {
// Each parameter row names a control and an index into the command's m_vParam; edits also carry a
// spin control and a range. For example, kIdMsgTime edits parameter 7 within 1 to 9999, and
// kIdMsgPause is parameter 8, which OnCommand reads back by that number.
cCmdDlgTable MakeTable() {
  cCmdDlgTable t;
  t.texts = {{kIdMsgText, 39, 29}};
  t.paramChecks = {{kIdMsgShowVars, 9},  {kIdMsgAutoUpdate, 11}, {kIdMsgChoices, 19},
                   {kIdMsgWindow, 14},   {kIdMsgErase, 15},      {kIdMsgHasId, 12},
                   {kIdMsgKeepInside, 5}, {kIdMsgFollow, 10},    {kIdMsgInstant, 17},
                   {kIdMsgPause, 8},     {kIdMsgStoreChoice, 20}};
  t.paramEdits = {{kIdMsgInterval, 1116, 16, 1, 9999}, {kIdMsgId, 1459, 13, 0, 999},
                  {kIdMsgX, 1207, 1, 0, 16383},        {kIdMsgY, 1211, 2, 0, 16383},
                  {kIdMsgOffsetX, 1045, 3, -999, 999}, {kIdMsgOffsetY, 1049, 4, -999, 999},
                  {kIdMsgTime, 1114, 7, 1, 9999}};
  t.paramCombos = {{kIdMsgPosition, 0, MessagePosNames},
                   {kIdMsgUnit, 18, MoveTargetUnitNames},
                   {kIdMsgTimeKind, 6, MessageShowNames}};
  t.buttons = {kIdMsgCommonRename, kIdMsgStageRename};
  return t;
}

void BuildVarTexts(cVector<std::string>& out, int type) {
  if (type == 0) {
    BuildNumberedNames(out, g_CommonVarInfo);
  } else {
    BuildNumberedNames(out, EdStage.m_vVarInfo);
  }
}

// An index past the end of the parameter list is ignored, so a command with fewer parameters is
// never written out of bounds.
void SetParam(cFlowCmd* cmd, int n, int value) {
  if (n < int(cmd->m_vParam.size())) cmd->m_vParam.At(n) = value;
}
}  // namespace

const cCmdDlgTable& MessageDlgTable() {
  static const cCmdDlgTable table = MakeTable();
  return table;
}

cCmdMessageDlg::cCmdMessageDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                               cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    m_pCmd->m_sTime = 0;
    m_pCmd->m_cParallel = 0;
    m_pCmd->m_strText.clear();
    // Each pair is a parameter index and its value: {7, 30} is the time and {8, 1} the pause flag,
    // which agrees with m_cParallel being 0 above.
    const int defaults[][2] = {{0, 0},  {18, 0}, {5, 1},  {6, 0},  {17, 0},
                               {7, 30}, {8, 1},  {10, 0}, {11, 0}, {16, 1},
                               {12, 0}, {13, 0}, {14, 1}, {15, 0}, {19, 0}};
    for (const auto& d : defaults) SetParam(m_pCmd, d[0], d[1]);
  }
  Bind(MessageDlgTable());
  // The texts are built before the combo boxes are set up, because those receive pointers to these
  // vectors. The chosen numbers are kept in members of the dialog, not in the command, so looking
  // up a variable changes nothing in the message.
  BuildVarTexts(m_vVarTexts[0], 0);
  BuildVarTexts(m_vVarTexts[1], 1);
  const int first = int(m_vCombo16.size());
  m_vCombo16.resize(m_vCombo16.size() + 2);
  m_vCombo16.At(first).param.Set(kIdMsgCommonVar, &m_sCommonVar, &m_vVarTexts[0], 1);
  m_vCombo16.At(first + 1).param.Set(kIdMsgStageVar, &m_sStageVar, &m_vVarTexts[1], 1);
}

void cCmdMessageDlg::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  if (m_bInit && (id == kIdMsgCommonRename || id == kIdMsgStageRename) &&
      HIWORD(wp) == BN_CLICKED) {
    RenameChosen(id == kIdMsgCommonRename ? 0 : 1);
  }
  // The base runs first because it handles OK; only then do m_nResult and parameter 8 hold the
  // final state. A refused OK leaves m_cParallel as it was.
  cCmdDlg::OnCommand(wp, lp);
  // OK has stored the pause flag: a message that pauses the game does not run in parallel.
  if (id == 1000 && m_nResult == IDOK && m_pCmd && m_pCmd->m_vParam.size() > 8) {
    m_pCmd->m_cParallel = m_pCmd->m_vParam.At(8) == 0 ? 1 : 0;
  }
}

void cCmdMessageDlg::OnCtrlChanged() { ApplyEffects(MessageRules(Reader())); }

void cCmdMessageDlg::RenameChosen(int type) {
  const int comboId = type == 0 ? kIdMsgCommonVar : kIdMsgStageVar;
  auto* combo = FindCtrl(m_vCombo16, unsigned(comboId));
  if (!combo) return;
  // No selection reads as 0 (base 1 less one) and beeps.
  if (!RenameVarByInput(this, m_pApp, type, combo->GetCurValue(),
                        FindBound(type == 0 ? kIdMsgCommonRename : kIdMsgStageRename), 1)) {
    return;
  }
  // The names are rebuilt in the same vector and handed to the combo box again, so that its list
  // shows the new name. A rename that did not happen has returned above and leaves the list alone.
  BuildVarTexts(m_vVarTexts[type], type);
  combo->SetItemVector(&m_vVarTexts[type]);
}
