// The flow operation command dialog.
#include "editor/commands/win32/flow_op_dlg.h"

#include "editor/commands/cmd_rules.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "model/command_kinds.h"
#include "model/create_shared.h"

namespace {
// Limit on the conditions of one command, given to the list control and tested again by
// InsertCond.
constexpr int kMaxConds = 99;

cCmdDlgTable MakeTable() {
  cCmdDlgTable t;
  // The second number is the element of the command's parameter vector, and it does not follow the
  // order of the rows: the first combo box edits element 3, the third element 0. With the check
  // box on element 4, the vector needs at least five elements. Changing an index changes how
  // existing commands are read.
  t.paramCombos = {{kIdFlowWhose, 3, FlowOwnerNames},
                   {kIdFlowWhich, 1, FlowSelectNames},
                   {kIdFlowOperation, 0, FlowOpNames},
                   {kIdFlowId, 2, FlowIdNames}};
  t.paramChecks = {{kIdFlowStoreResult, 4}};
  t.buttons = {kIdFlowCondInsert, kIdFlowCondEdit, kIdFlowCondDelete};
  return t;
}
}  // namespace

const cCmdDlgTable& FlowOpDlgTable() {
  // Built on the first call and then shared, so the returned reference stays valid for later
  // dialogs.
  static const cCmdDlgTable table = MakeTable();
  return table;
}

// The defaults and the condition list are written straight into the command, so they remain after
// Cancel. Without a command nothing is bound, and the later methods find the list without a
// window.
cCmdFlowOpDlg::cCmdFlowOpDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                             cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    m_pCmd->m_sTime = 0;
    m_pCmd->m_cParallel = 1;
    m_pCmd->m_spCond.reset();
  }
  // A command given this kind from another one has no condition list yet.
  if (!m_pCmd->m_spCond) CreateShared(m_pCmd->m_spCond);
  Bind(FlowOpDlgTable());
  // The controls below keep raw pointers into this object, so m_spCond must not be replaced while
  // the dialog lives.
  cCondList* conds = m_pCmd->m_spCond.get();
  if (!conds) return;  // the allocation failure has made its stop
  // The table has only parameter controls, which use other vectors, so record 0 is free here and
  // in m_vCombo. A checks or combos row added to the table would collide with it.
  m_vCheck.resize(1);
  m_vCheck.At(0).param.Set(kIdFlowCondOn, &conds->m_cUse);
  // The word table ends at its first empty string. A text's position is the value stored in
  // m_cJudgeType, so the order must stay fixed.
  for (int i = 0; g_strCondJudgeType[i][0]; ++i) m_vJudgeTexts.push_back(g_strCondJudgeType[i]);
  m_vCombo.resize(1);
  m_vCombo.At(0).param.Set(kIdFlowJudge, &conds->m_cJudgeType, &m_vJudgeTexts, 0);
  m_CondList.param.Set(kIdFlowCondList, &conds->m_vCond, &m_vCondWork, nullptr, 1, &GetCondText,
                       0, 0, kMaxConds, 0, 1, 0);
  m_CondList.ctrl.m_pfnMakeOwnerSub = &cCondKindDlg::Make;
}

cCmdFlowOpDlg::~cCmdFlowOpDlg() {
  // EditBySubDialog is given the address of this pointer, and whatever dialog is left in it is
  // freed here.
  delete m_pCondSub;
  m_pCondSub = nullptr;
}

void cCmdFlowOpDlg::AttachExtraCtrls() {
  // Repeats the constructor's conditions, because m_CondList.param is set only when both hold.
  // Otherwise the list's m_hWnd stays null, which the other methods test.
  if (m_pCmd && m_pCmd->m_spCond) AttachCtrl(this, m_CondList);
}

cCtrl* cCmdFlowOpDlg::FindExtra(int id) {
  return m_CondList.ctrl.m_hWnd && m_CondList.ctrl.m_wId == uint16_t(id) ? &m_CondList.ctrl
                                                                          : nullptr;
}

void cCmdFlowOpDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  // The base call attaches the list through AttachExtraCtrls, so its window can be tested and set
  // up only afterwards.
  cCmdDlg::OnInitDialog(wp, lp);
  if (!m_CondList.ctrl.m_hWnd) return;
  m_CondList.ctrl.SetAccel(108, 40009, 40001, 40007, 0, 0, 0, 40032);
  m_CondList.ctrl.SetPopupMenu(115, 40038, 40039, 40040, 0, 0, 0, 40043);
  m_CondList.ctrl.SetCurSel(0, 1);
}

int cCmdFlowOpDlg::InsertCond() {
  auto& list = m_CondList.ctrl;
  if (!list.m_hWnd) return 0;
  // With 98 entries one more is accepted; with 99 the call only beeps and returns 0.
  if (list.Entries() >= kMaxConds) {
    MessageBeep(MB_OK);
    return 0;
  }
  CONDEDITPARAM request;
  request.bNew = 1;
  // The entry's address is taken inside the callback, since the new entry has an index only once
  // the list has inserted it, and inserting may move the vector's elements. The callback holds
  // references to locals, so it must not be kept past this call.
  return list.InsertAndEditWith([&] {
    request.lpCond = &m_vCondWork.At(list.GetCurDataIndex());
    return list.EditBySubDialog(&m_pCondSub, kDlgCondKind, &request, m_pApp, 0, 1, nullptr);
  });
}

int cCmdFlowOpDlg::EditCond() {
  auto& list = m_CondList.ctrl;
  if (!list.m_hWnd) return 0;
  const int i = list.GetCurDataIndex();
  // Covers both no selection and a row past the last condition: with three conditions, 0 to 2 pass
  // and 3 returns 0.
  if (i < 0 || i >= int(m_vCondWork.size())) return 0;
  CONDEDITPARAM request;
  request.lpCond = &m_vCondWork.At(i);
  return list.EditBySubDialog(&m_pCondSub, kDlgCondKind, &request, m_pApp, 0, 1, nullptr);
}

// The list's commands run before the base handler, which may accept or cancel the dialog. Until
// m_bInit is set only the base handler sees a command.
void cCmdFlowOpDlg::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp), code = HIWORD(wp);
  auto& list = m_CondList.ctrl;
  if (m_bInit && list.m_hWnd) {
    switch (id) {
      case kIdFlowCondList:
        if (code == LBN_SELCHANGE) list.OnSelChange();
        else if (code == LBN_DBLCLK) EditCond();
        break;
      case kIdFlowCondEdit: EditCond(); break;
      case kIdFlowCondInsert: case 40042: InsertCond(); break;
      case kIdFlowCondDelete: list.Delete(-1, 0); break;
      default:
        if (list.FindCommandSlot(unsigned(id), false) >= 0 ||
            list.FindCommandSlot(unsigned(id), true) >= 0) {
          // The menu handler is tried only if the accelerator handler did not take the id, so one
          // command is not carried out twice.
          if (list.OnAccelCommand(unsigned(id)) || list.OnMenuCommand(unsigned(id))) list.Refill();
        }
        break;
    }
  }
  cCmdDlg::OnCommand(wp, lp);
  // Runs after every command, even one that closed the dialog; the object is still there because
  // the picker deletes it only after DoModal returns.
  for (cCtrl* c : m_Ctrls) {
    if (c->m_nKind == kCtrlList) c->Refresh();
  }
}

void cCmdFlowOpDlg::OnCtrlChanged() { ApplyEffects(FlowOpRules(Reader())); }

LRESULT cCmdFlowOpDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_INITDIALOG:
      // The copied conditions live in CharaDoc between dialogs: loaded here and stored back on
      // WM_DESTROY whatever the result, so a copy survives Cancel and can be used in another
      // command.
      m_CondList.ctrl.m_vCopy = CharaDoc.m_vCondClip;
      result = 1;
      break;
    case WM_DESTROY:
      CharaDoc.m_vCondClip = m_CondList.ctrl.m_vCopy;
      break;
    case WM_CONTEXTMENU:
      // The casts to short keep the sign of screen coordinates, which are negative on a monitor
      // left of or above the primary one: 0xFFF6 becomes -10, not 65526.
      m_ptPopup = POINT{short(LOWORD(lp)), short(HIWORD(lp))};
      if (m_CondList.ctrl.SelectAtPoint(&m_ptPopup)) PopupMenu(m_CondList.ctrl.m_hPopup);
      result = 1;
      break;
    case WM_CLOSE:
      // Unlike the other command dialogs, no preview can be running here.
      Close(0);
      result = 1;
      break;
    default:
      break;
  }
  return result;
}
