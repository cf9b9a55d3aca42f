// The wait, disable move, direction change, jump, stage clear and game wait dialogs.
#include "editor/commands/win32/basic_cmd_dlgs.h"

#include "editor/commands/cmd_rules.h"
#include "foundation/file_util.h"
#include "foundation/win32/file_dialogs.h"
#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "model/move.h"

namespace {
using C = cFlowCmd;

// Describes six simple command dialogs as binding tables and gives each a constructor that fills
// in a new command and then binds its table. BasicCmdDlgTable maps a dialog resource to its table,
// and the constructors dereference the result, so each id they pass must stay in its switch. The
// jump and stage clear dialogs also recompute their enabled controls at each change. Stage clear
// adds a file chooser, which can be replaced through this pointer.
StageFileChooser g_pStageChooser = nullptr;

// The two member pointers name the storage: a field of the command, or, when that is null, one of
// the move record. With no move member here, a table made of these rows does not cause Bind to
// create a move record.
const cCmdEditBind kTime = {1113, 1114, &C::m_sTime, nullptr, 1, 9999};
const cCmdEditBind kTimeClone = {1115, 1116, &C::m_sTimeClone, nullptr, -500, 500};
const cCmdCheckBind kParallel = {1117, &C::m_cParallel, nullptr};
constexpr int kIdAnime = 1263, kIdSound = 1131;

cCmdDlgTable WaitTable() {
  cCmdDlgTable t;
  t.edits = {kTime, kTimeClone};
  t.checks = {kParallel};
  return t;
}

cCmdDlgTable DirectionTable() {
  // Starts from the wait rows, so a change to WaitTable reaches the direction dialog too, as well
  // as disable move, which shares the table itself.
  cCmdDlgTable t = WaitTable();
  t.paramCombos = {{1127, 0, DirChangeNames}};
  t.animeCombo = kIdAnime;
  t.soundCombo = kIdSound;
  return t;
}

cCmdDlgTable JumpTable() {
  cCmdDlgTable t;
  // There are no rows for time and parallel, so the constructor's values for a new command cannot
  // be changed in this dialog.
  t.paramCombos = {{kIdJumpType, 0, JumpTypeNames}};
  t.paramEdits = {{kIdJumpHighSpeed, 1310, 1, 0, 200},
                  {kIdJumpHighHeight, 1306, 2, 1, 20},
                  {kIdJumpLowSpeed, 1312, 3, 0, 200},
                  {kIdJumpLowHeight, 1308, 4, 1, 20}};
  t.checks = {{1435, &C::m_cSeOnScreen, nullptr}};
  t.animeCombo = kIdAnime;
  t.soundCombo = kIdSound;
  return t;
}

cCmdDlgTable StageClearTable() {
  cCmdDlgTable t;
  // The combo, number and check rows together use parameters 0 to 10 once each; an added row needs
  // a free index within the command's parameter count, or it is bound to null. The path is kept in
  // the command's text, not in a parameter.
  t.paramCombos = {{kIdClearTransition, 0, StageClearModeNames},
                   {kIdClearDirection, 8, StageClearDirNames}};
  t.paramEdits = {{kIdClearNumber, 1315, 1, 1, 99},   {kIdClearStartX, 1321, 6, 0, 999},
                  {kIdClearStartY, 1323, 7, 0, 999},  {kIdClearMapX, 1317, 3, 0, 999},
                  {kIdClearMapY, 1319, 4, 0, 999}};
  t.paramChecks = {{kIdClearForceStart, 5}, {kIdClearMapOn, 2}, {kIdClearAutoSave, 9},
                   {kIdClearReplayMark, 10}};
  t.texts = {{kIdClearPath, 260, 1}};
  t.buttons = {kIdClearBrowse};
  return t;
}

cCmdDlgTable GameWaitTable() {
  cCmdDlgTable t;
  // Uses the same control ids as the time row above, but stores to parameter 0 with a range of 0
  // to 999 and leaves m_sTime alone.
  t.paramEdits = {{1113, 1114, 0, 0, 999}};
  return t;
}

// The parameter of a new command, when the vector has it.
void SetParam(cFlowCmd* cmd, int n, int value) {
  if (n < int(cmd->m_vParam.size())) cmd->m_vParam.At(n) = value;
}
}  // namespace

const cCmdDlgTable* BasicCmdDlgTable(int dialogId) {
  // Built together on the first call and kept for the rest of the program, so the returned
  // pointers stay valid.
  static const cCmdDlgTable wait = WaitTable(), direction = DirectionTable(), jump = JumpTable(),
                            clear = StageClearTable(), gameWait = GameWaitTable();
  switch (dialogId) {
    case kDlgWait:
    case kDlgDisableMove: return &wait;
    case kDlgDirection: return &direction;
    case kDlgJump: return &jump;
    case kDlgStageClear: return &clear;
    case kDlgGameWait: return &gameWait;
    default: return nullptr;
  }
}

void SetStageFileChooser(StageFileChooser chooser) { g_pStageChooser = chooser; }

cCmdWaitDlg::cCmdWaitDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                         cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  // 1 is the lowest time the bound box accepts.
  if (m_pCmd && m_Info.m_bNew) m_pCmd->m_sTime = 1;
  Bind(*BasicCmdDlgTable(kDlgWait));
}

cCmdDisableMoveDlg::cCmdDisableMoveDlg(int resId, cDlg* parent, int mode,
                                       const cCmdEditInfo* info, cApp* app, cCtrl* place,
                                       int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (m_pCmd && m_Info.m_bNew) {
    // The shared wait table has no move members, so Bind would not create this record; a new
    // command has to get it here.
    CreateShared(m_pCmd->m_spMove);
    m_pCmd->m_sTime = 1;
  }
  Bind(*BasicCmdDlgTable(kDlgDisableMove));
}

cCmdDirectionDlg::cCmdDirectionDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                                   cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (m_pCmd && m_Info.m_bNew) {
    m_pCmd->m_sTime = 1;
    SetParam(m_pCmd, 0, 11);
  }
  Bind(*BasicCmdDlgTable(kDlgDirection));
}

cCmdJumpDlg::cCmdJumpDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                         cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (m_pCmd && m_Info.m_bNew) {
    m_pCmd->m_sTime = 1;
    m_pCmd->m_cParallel = 1;
    // Defaults must fit the ranges in JumpTable: speeds 100 and 0 lie within 0 to 200, heights 7
    // and 4 within 1 to 20.
    SetParam(m_pCmd, 1, 100);
    SetParam(m_pCmd, 2, 7);
    SetParam(m_pCmd, 3, 0);
    SetParam(m_pCmd, 4, 4);
  }
  Bind(*BasicCmdDlgTable(kDlgJump));
}

// Runs once at initialisation and again after each change, so the enabled controls always come
// from the current jump type.
void cCmdJumpDlg::OnCtrlChanged() { ApplyEffects(JumpRules(Reader())); }

cCmdStageClearDlg::cCmdStageClearDlg(int resId, cDlg* parent, int mode,
                                     const cCmdEditInfo* info, cApp* app, cCtrl* place,
                                     int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (m_pCmd && m_Info.m_bNew) {
    m_pCmd->m_sTime = 0;
    m_pCmd->m_cParallel = 0;
    SetParam(m_pCmd, 1, 1);
    SetParam(m_pCmd, 8, 1);
    SetParam(m_pCmd, 10, 1);
  }
  Bind(*BasicCmdDlgTable(kDlgStageClear));
}

void cCmdStageClearDlg::OnCommand(WPARAM wp, LPARAM lp) {
  // Browsing comes before the base call, so whatever the base does for this click already sees the
  // new path. Clicks before initialisation is complete are ignored.
  if (LOWORD(wp) == kIdClearBrowse && HIWORD(wp) == BN_CLICKED && m_bInit) BrowseStage();
  cCmdDlg::OnCommand(wp, lp);
}

void cCmdStageClearDlg::OnCtrlChanged() { ApplyEffects(StageClearRules(Reader())); }

bool cCmdStageClearDlg::BrowseStage() {
  char chosen[MAX_PATH] = "";
  std::string filter = "StageFile ( *.stg4_* )";
  // The open dialog expects description and pattern each ended by a null character, with one more
  // null closing the list. The nulls are appended singly because a literal would be cut at the
  // first one; c_str() supplies the closing null.
  filter += '\0';
  filter += "*.stg4_???";
  filter += '\0';
  StageFileChooser choose = g_pStageChooser ? g_pStageChooser : &FileDialog;
  // A zero result means no file was chosen, and both the box and the command keep their old path.
  if (!choose(m_hWnd, chosen, MAX_PATH, "data\\stg4", "ステージファイルの選択", filter.c_str(),
              "stg4_*", 0, nullptr)) {
    return false;
  }
  std::string path = chosen;
  // Kept with its leading ".\"; a file on another drive cannot be named relatively.
  if (!MakeRelativePathStr(path, 0)) return false;
  cCtrl* box = FindBound(kIdClearPath);
  if (!box || !box->m_hWnd) return false;
  // As if typed: the box's limits apply and the path reaches the command at once.
  SetWindowTextA(box->m_hWnd, path.c_str());
  // Reads the text back from the box, so the command gets what the box holds and not the raw path.
  // The cast relies on this id being bound as a text row.
  if (m_pCmd) static_cast<cCtrlEdit*>(box)->GetText(m_pCmd->m_strText);
  return true;
}

cCmdGameWaitDlg::cCmdGameWaitDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                                 cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (m_pCmd && m_Info.m_bNew) {
    // The length of the wait lies in parameter 0, so the execution time stays 0.
    m_pCmd->m_sTime = 0;
    m_pCmd->m_cParallel = 0;
    SetParam(m_pCmd, 0, 20);
  }
  Bind(*BasicCmdDlgTable(kDlgGameWait));
}
