// The item flow change dialog.
#include "editor/commands/win32/item_flow_op_dlg.h"

#include "editor/commands/cmd_rules.h"
#include "editor/commands/item_flow_edit.h"
#include "foundation/fatal.h"
#include "model/command_kinds.h"

namespace {
ItemFlowPageMaker g_MakeItemFlowPage = nullptr;

// The table takes these arrays without a length, so the empty string at the end marks where each
// list stops; a new name goes before it.
const char* const kItemFlowOpNames[] = {"追加", "変更", "削除", ""};
const char* const kItemFlowLetterNames[] = {
    "全て削除", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", ""};

cCmdDlgTable MakeTable() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdItemFlowOp, 0, kItemFlowOpNames},
                   {kIdItemFlowLetter, 1, kItemFlowLetterNames}};
  t.buttons = {kIdItemFlowEdit};
  return t;
}
}  // namespace

void SetItemFlowPageMaker(ItemFlowPageMaker make) { g_MakeItemFlowPage = make; }

const cCmdDlgTable& ItemFlowOpDlgTable() {
  static const cCmdDlgTable table = MakeTable();
  return table;
}

cItemFlowOpDlg::cItemFlowOpDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                               cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  Bind(ItemFlowOpDlgTable());
}

// A page is still held here only if the dialog dies while EditFlows is running; otherwise
// EditFlows has already deleted it and cleared the pointer.
cItemFlowOpDlg::~cItemFlowOpDlg() {
  delete m_pFlowPage;
  m_pFlowPage = nullptr;
}

void cItemFlowOpDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnInitDialog(wp, lp);
  // The kind's name, not the form's caption.
  SetWindowTextA(m_hWnd, CmdKindName(1, 1));
}

void cItemFlowOpDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (m_bInit && LOWORD(wp) == kIdItemFlowEdit && HIWORD(wp) == BN_CLICKED) EditFlows();
  cCmdDlg::OnCommand(wp, lp);
}

void cItemFlowOpDlg::OnCtrlChanged() { ApplyEffects(ItemFlowOpRules(Reader())); }

void cItemFlowOpDlg::EditFlows() {
  if (!m_pCmd || m_pFlowPage || !g_MakeItemFlowPage) return;
  // The page gets its input through the globals EditedItemFlows and ItemFlowOpRequest, so both are
  // filled before the maker runs. The pointer aims at the vector itself, not at an element, so the
  // push_back below does not invalidate it.
  EditedItemFlows = &m_pCmd->m_vSubFlow;
  ItemFlowOpRequest.op = CtrlValue(kIdItemFlowOp);
  ItemFlowOpRequest.letter = CtrlValue(kIdItemFlowLetter);
  if (m_pCmd->m_vSubFlow.empty()) m_pCmd->m_vSubFlow.push_back(cFlow());
  m_pFlowPage = g_MakeItemFlowPage(this, m_pApp);
  if (!m_pFlowPage) {
    FatalOutOfMemory();
    EditedItemFlows = nullptr;
    return;
  }
  // The dialog takes no mouse or keyboard input while the page runs, so it cannot be closed
  // underneath DoModal.
  EnableWindow(m_hWnd, FALSE);
  m_pFlowPage->DoModal(0);
  delete m_pFlowPage;
  m_pFlowPage = nullptr;
  EditedItemFlows = nullptr;
  EnableWindow(m_hWnd, TRUE);
}
