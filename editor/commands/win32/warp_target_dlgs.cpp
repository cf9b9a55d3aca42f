// The warp and target setting command dialogs.
#include "editor/commands/win32/warp_target_dlgs.h"

#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "model/move.h"
#include "script/word_tables.h"

namespace {
using M = cEdMove;

// Two command dialogs are described almost wholly by tables, with the enabling logic left to rule
// functions. The warp dialog binds its controls to members of the command's move record, except
// the result check, which is parameter 0; the target dialog binds numbered parameters only. Each
// constructor fills in the defaults of a new command before it binds the table, and each later
// change evaluates the rules again on the current control values.
cCmdDlgTable MakeWarpTable() {
  cCmdDlgTable t;
  t.edits = {{kIdWarpDistance, 1123, nullptr, &M::m_sDistance, 0, 64},
             {kIdWarpDistanceClone, 11270, nullptr, &M::m_sDistanceClone, -40, 40},
             {kIdWarpX, 1136, nullptr, &M::m_sTargetX, -16383, 16383},
             {kIdWarpXDot, 1138, nullptr, &M::m_sTargetXDot, -640, 640},
             {kIdWarpY, 1389, nullptr, &M::m_sTargetY, -16383, 16383},
             {kIdWarpYDot, 1391, nullptr, &M::m_sTargetYDot, -640, 640}};
  t.checks = {{kIdWarpXOn, nullptr, &M::m_cTargetXOn},
              {kIdWarpMirrorX, nullptr, &M::m_cMirrorX},
              {kIdWarpYOn, nullptr, &M::m_cTargetYOn},
              {kIdWarpMirrorY, nullptr, &M::m_cMirrorY}};
  t.combos = {{kIdWarpSetType, &M::m_cSetType, WarpSetTypeNames},
              {kIdWarpDirection, &M::m_cDirection, MoveDirectionNames},
              {kIdWarpCoordKind, &M::m_cTargetType, WarpTargetTypeNames},
              {kIdWarpUnit, &M::m_cTargetUnit, MoveTargetUnitNames},
              {kIdWarpGiantPos, &M::m_cGiantPos, GiantPosNames}};
  t.paramChecks = {{kIdWarpResult, 0}};
  return t;
}

// Covers parameters 0 to 16 except 12, the character variable, which the constructor binds by hand
// because its numbers start at 1.
cCmdDlgTable MakeTargetTable() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdTargetSlot, 0, TargetNoNames},
                   {kIdTargetWhom, 1, TargetSelectNames},
                   {kIdTargetRange, 4, TargetRangeNames},
                   {kIdTargetCompare, 14, CompareWords},
                   {kIdTargetNone, 15, TargetNoneNames}};
  t.paramEdits = {{kIdTargetForce, 1262, 2, 0, 7},
                  {kIdTargetId, 1264, 10, 0, 99},
                  {kIdTargetValue, 1478, 13, -999999, 999999}};
  t.paramChecks = {{kIdTargetAllForces, 3},         {kIdTargetIdOn, 9},
                   {kIdTargetVarOn, 11},            {kIdTargetNotSelf, 5},
                   {kIdTargetNotHitInvincible, 6},  {kIdTargetNotPassInvincible, 7},
                   {kIdTargetNotBlockChara, 8},     {kIdTargetResult, 16}};
  return t;
}
}  // namespace

const cCmdDlgTable& WarpDlgTable() {
  // Built once on first use and shared by every dialog of this kind.
  static const cCmdDlgTable table = MakeWarpTable();
  return table;
}

const cCmdDlgTable& TargetDlgTable() {
  static const cCmdDlgTable table = MakeTargetTable();
  return table;
}

cCmdWarpDlg::cCmdWarpDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                         cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  // CreateShared is tested last, so it is not called for an existing command, whose move record
  // stays as it is. If it fails, the time and parallel defaults are not set either.
  if (m_pCmd && m_Info.m_bNew && CreateShared(m_pCmd->m_spMove)) {
    m_pCmd->m_sTime = 0;
    m_pCmd->m_cParallel = 1;
    cEdMove& move = *m_pCmd->m_spMove;
    move.m_sDistance = 2;
    move.m_cMirrorX = 0;
    move.m_cGiantPos = 2;
  }
  // Must follow the block above: the table refers to members of the move record, which a new
  // command has only from there on.
  Bind(WarpDlgTable());
}

void cCmdWarpDlg::OnCtrlChanged() { ApplyEffects(WarpRules(Reader())); }

cCmdTargetDlg::cCmdTargetDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                             cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    m_pCmd->m_sTime = 0;
    m_pCmd->m_cParallel = 1;
    // Parameters 5 and 7 are the kIdTargetNotSelf and kIdTargetNotPassInvincible checks, and 12 is
    // the character variable. The size test skips those a shorter list lacks.
    for (int n : {5, 7, 12}) {
      if (n < int(m_pCmd->m_vParam.size())) m_pCmd->m_vParam.At(n) = 1;
    }
  }
  Bind(TargetDlgTable());
  // The character variable counts from 1.
  for (int w = 0; CharaVarNames[w][0]; ++w) m_vVarTexts.push_back(CharaVarNames[w]);
  // Parameter 12 needs at least 13 entries; with fewer, the box is not bound at all. It receives
  // addresses of the parameter and of m_vVarTexts, so neither vector may be resized while the
  // dialog is in use.
  if (int(m_pCmd->m_vParam.size()) > 12) {
    m_vParamCombo.resize(m_vParamCombo.size() + 1);
    m_vParamCombo.At(int(m_vParamCombo.size()) - 1)
        .param.Set(kIdTargetVar, &m_pCmd->m_vParam.At(12), &m_vVarTexts, 1);
  }
}

// No list depends on another choice here, so a change needs only the rules.
void cCmdTargetDlg::OnCtrlChanged() { ApplyEffects(TargetRules(Reader())); }
