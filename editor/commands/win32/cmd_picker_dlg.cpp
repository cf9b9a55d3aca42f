// The character command picker and the dispatch to the command dialogs.
#include "editor/commands/win32/cmd_picker_dlg.h"

#include <new>

#include "editor/commands/win32/appearance_dlgs.h"
#include "editor/commands/win32/basic_cmd_dlgs.h"
#include "editor/commands/win32/flow_op_dlg.h"
#include "editor/commands/win32/item_flow_op_dlg.h"
#include "editor/commands/win32/message_dlg.h"
#include "editor/commands/win32/move_dlgs.h"
#include "editor/commands/win32/shot_dlgs.h"
#include "editor/commands/win32/warp_target_dlgs.h"
#include "editor/commands/win32/status_op_dlgs.h"
#include "editor/commands/win32/show_cmd_dlgs.h"
#include "editor/commands/win32/sound_cmd_dlgs.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"

namespace {
// Top of a stack of live pickers. The constructor saves the old value in m_pPrevCurrent before
// putting itself here, and the destructor puts the saved value back, so nested pickers have to be
// destroyed in the reverse order of construction.
cCmdPickerDlg* g_pCurrentPicker = nullptr;

template <class D>
cCmdDlg* Make(int dialogId, cDlg* picker, const cCmdEditInfo* info, cApp* app, cCtrl* place) {
  // Every dialog class named in the switch below must accept this same constructor argument list.
  // The nothrow form turns an allocation failure into null, which NewCmdDlg then reports.
  return new (std::nothrow) D(dialogId, picker, kWndDialog, info, app, place, 1);
}
}  // namespace

cCmdDlg* NewCmdDlg(int dialogId, cDlg* picker, const cCmdEditInfo* info, cApp* app,
                   cCtrl* place) {
  cCmdDlg* dlg = nullptr;
  switch (dialogId) {
    case kDlgMoveStraight: dlg = Make<cCmdStraightMoveDlg>(dialogId, picker, info, app, place); break;
    case kDlgMoveGroundTurn: dlg = Make<cCmdGroundTurnMoveDlg>(dialogId, picker, info, app, place); break;
    case kDlgMoveCircle: dlg = Make<cCmdCircleMoveDlg>(dialogId, picker, info, app, place); break;
    case kDlgMoveCharge: dlg = Make<cCmdChargeMoveDlg>(dialogId, picker, info, app, place); break;
    case kDlgMoveHoming: dlg = Make<cCmdHomingMoveDlg>(dialogId, picker, info, app, place); break;
    case kDlgMoveOffscreen: dlg = Make<cCmdOffscreenMoveDlg>(dialogId, picker, info, app, place); break;
    case kDlgWait: dlg = Make<cCmdWaitDlg>(dialogId, picker, info, app, place); break;
    case kDlgDisableMove: dlg = Make<cCmdDisableMoveDlg>(dialogId, picker, info, app, place); break;
    case kDlgDirection: dlg = Make<cCmdDirectionDlg>(dialogId, picker, info, app, place); break;
    case kDlgJump: dlg = Make<cCmdJumpDlg>(dialogId, picker, info, app, place); break;
    case kDlgStageClear: dlg = Make<cCmdStageClearDlg>(dialogId, picker, info, app, place); break;
    case kDlgGameWait: dlg = Make<cCmdGameWaitDlg>(dialogId, picker, info, app, place); break;
    case kDlgFlowOp: dlg = Make<cCmdFlowOpDlg>(dialogId, picker, info, app, place); break;
    case kItemFlowOpDialogId: dlg = Make<cItemFlowOpDlg>(dialogId, picker, info, app, place); break;
    case kDlgMessage: dlg = Make<cCmdMessageDlg>(dialogId, picker, info, app, place); break;
    case kDlgShot: dlg = Make<cCmdShotDlg>(dialogId, picker, info, app, place); break;
    case kDlgSword: dlg = Make<cCmdSwordDlg>(dialogId, picker, info, app, place); break;
    case kDlgSummonChara: dlg = Make<cCmdCharaSummonDlg>(dialogId, picker, info, app, place); break;
    case kDlgSummonBlock: dlg = Make<cCmdBlockSummonDlg>(dialogId, picker, info, app, place); break;
    case kDlgSummonItem: dlg = Make<cCmdItemSummonDlg>(dialogId, picker, info, app, place); break;
    case kDlgWarp: dlg = Make<cCmdWarpDlg>(dialogId, picker, info, app, place); break;
    case kDlgTarget: dlg = Make<cCmdTargetDlg>(dialogId, picker, info, app, place); break;
    case kDlgStatusOp: dlg = Make<cCmdStatusDlg>(dialogId, picker, info, app, place); break;
    case kDlgStatusOp2: dlg = Make<cCmdStatus2Dlg>(dialogId, picker, info, app, place); break;
    case kDlgVanish: dlg = Make<cCmdVanishDlg>(dialogId, picker, info, app, place); break;
    case kDlgGetItem: dlg = Make<cCmdGetItemDlg>(dialogId, picker, info, app, place); break;
    case kDlgGraphic: dlg = Make<cCmdGraphicDlg>(dialogId, picker, info, app, place); break;
    case kDlgAnimeSet: dlg = Make<cCmdAnimeSetDlg>(dialogId, picker, info, app, place); break;
    case kDlgAnime: dlg = Make<cCmdAnimeDlg>(dialogId, picker, info, app, place); break;
    case kDlgEffect: dlg = Make<cCmdEffectDlg>(dialogId, picker, info, app, place); break;
    case kDlgCharaEffect: dlg = Make<cCmdCharaEffectDlg>(dialogId, picker, info, app, place); break;
    case kDlgScrEffect: dlg = Make<cCmdScrEffectDlg>(dialogId, picker, info, app, place); break;
    case kDlgPicture: dlg = Make<cCmdPictureDlg>(dialogId, picker, info, app, place); break;
    case kDlgScreenColor: dlg = Make<cCmdScreenColorDlg>(dialogId, picker, info, app, place); break;
    case kDlgBackground: dlg = Make<cCmdBgDlg>(dialogId, picker, info, app, place); break;
    case kDlgSound: dlg = Make<cCmdSoundDlg>(dialogId, picker, info, app, place); break;
    case kDlgBgm: dlg = Make<cCmdBgmDlg>(dialogId, picker, info, app, place); break;
    case kDlgCode: dlg = Make<cCmdCodeDlg>(dialogId, picker, info, app, place); break;
    case kDlgArrange: dlg = Make<cCmdArrangeDlg>(dialogId, picker, info, app, place); break;
    case kDlgLoop: dlg = Make<cCmdLoopDlg>(dialogId, picker, info, app, place); break;
    // Returning here rather than breaking keeps the two null results apart: an unknown id leaves
    // quietly, so only a failed allocation reaches the check below.
    default: return nullptr;  // no dialog class for this kind yet
  }
  if (!dlg) FatalOutOfMemory();
  return dlg;
}

// Item command 0 selects the character descriptors and names. It is also the value OnCommand
// stores in the command's m_cItemCmd.
cCmdPickerDlg::cCmdPickerDlg(int resId, cDlg* parent, int kind, const cCmdEditInfo* info,
                             cApp* app, cCtrl* place, int centre)
    : cCmdPickerDlg(0, resId, parent, kind, info, app, place, centre) {}

cCmdPickerDlg::cCmdPickerDlg(int itemCmd, int resId, cDlg* parent, int kind,
                             const cCmdEditInfo* info, cApp* app, cCtrl* place, int centre)
    : cDlg(resId, parent, kind, app, place, centre), m_nItemCmd(itemCmd), m_pPlace(place) {
  if (info) m_Info = *info;
  // The descriptors come first because the button records below take their ids from them.
  m_vDesc = itemCmd ? MakeItemPickerDescs() : MakeCharaPickerDescs();
  m_vButton.resize(kPickerButtonCount);
  for (int n = 0; n < kPickerButtonCount; ++n) {
    // Buttons count from 0 but command kinds from 1, so button n stands for kind n + 1: button 0
    // takes the id in descriptor 1, and descriptor 0 has no button.
    m_vButton.At(n).param.Set(m_vDesc.At(n + 1).m_wButtonId);
  }
  m_pPrevCurrent = g_pCurrentPicker;
  g_pCurrentPicker = this;
}

cCmdPickerDlg::~cCmdPickerDlg() {
  // The window goes first, while the button records and slots that its messages may use still
  // exist; they are destroyed only after this body ends.
  CloseAndUnregister();
  // OpenCmdDlg empties its slot after a normal run, so this frees only a dialog still held when
  // the picker is destroyed. Deleting a null slot does nothing.
  for (cCmdDlg*& slot : m_pSlot) {
    delete slot;
    slot = nullptr;
  }
  // Restores the outer picker only if this one is still on top, so a picker destroyed out of turn
  // does not displace a newer one.
  if (g_pCurrentPicker == this) g_pCurrentPicker = m_pPrevCurrent;
}

cCmdPickerDlg* cCmdPickerDlg::Current() { return g_pCurrentPicker; }

// The buttons must be attached before they can be named or hidden, and all of that is done before
// an existing command presses its button, because that press runs a whole nested dialog.
void cCmdPickerDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vButton);
  for (int n = 0; n < kPickerButtonCount; ++n) {
    cCtrlButton& button = m_vButton.At(n).ctrl;
    if (m_vDesc.At(n + 1).m_bEnabled) {
      button.SetText(CmdKindName(m_nItemCmd, n + 1));
    } else {
      button.Show(false);
    }
  }
  UpdateCtrls();
  if (!m_Info.m_bNew && m_Info.m_lpCmd) {
    // A kind outside the descriptors is the accessor's stop and opens nothing.
    const int button = m_vDesc.At(m_Info.m_lpCmd->m_cKind).m_wButtonId;
    // SendMessageA returns only after OnCommand has run the edit dialog and called Close, so
    // m_bInit is set after all that. The message goes to the picker and not to the button, so a
    // hidden button does not hold it back. A command of kind 3 sends the id in descriptor 3, which
    // OnCommand looks up in the same descriptors.
    SendMessageA(m_hWnd, WM_COMMAND, WPARAM(button), 0);
  }
  m_bInit = 1;
}

// Turns a button id back into its kind, stamps the command with it and closes the picker with the
// edit dialog's result. An id that belongs to no kind gives k = 0 and leaves the picker open, as
// does a request without a command.
void cCmdPickerDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int k = FindPickerKind(m_vDesc, LOWORD(wp));
  if (k == 0 || !m_Info.m_lpCmd) return;
  // Both fields are written before the dialog is built, because its constructor sizes the
  // parameter vector by the command's kind. They are not put back on Cancel: the command keeps the
  // new kind, and only the result 0 tells the caller to abandon it.
  m_Info.m_lpCmd->m_cItemCmd = int8_t(m_nItemCmd);
  m_Info.m_lpCmd->m_cKind = int8_t(k);
  Close(OpenCmdDlg(k));
}

// k indexes m_pSlot without a check of its own, so it must be a kind below kFlowKindCount that has
// a descriptor.
int cCmdPickerDlg::OpenCmdDlg(int k) {
  cCmdDlg*& slot = m_pSlot[k];
  delete slot;
  // The dialog stays in its slot while it runs, so the picker's destructor can still free it. When
  // no dialog class exists the result is 0, and OnCommand closes the picker as if the edit had
  // been cancelled.
  slot = NewCmdDlg(m_vDesc.At(k).m_wDialogId, this, &m_Info, m_pApp, m_pPlace);
  if (!slot) return 0;
  const int result = slot->DoModal(0);
  delete slot;
  slot = nullptr;
  return result;
}

// Calls OnPaint directly after every message the base handled, not just after paint messages, so
// the parent's lists follow the edits. WM_CLOSE counts as handled whatever the base returned. The
// call is virtual, which is how cItemCmdListDlg's empty override turns the redraw off.
LRESULT cCmdPickerDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) Close(0);
  if (msg == WM_CLOSE || handled) {
    OnPaint();
    return 1;
  }
  return 0;
}

void cCmdPickerDlg::OnPaint() {
  // A picker is expected to have a parent; without one, each call ends in the debug box.
  if (m_pParentDlg) {
    m_pParentDlg->RedrawList();
  } else {
    DebugErrorBox("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u",
                  0u);
  }
}
