// The list control's window procedure, command id sets and menu loading.
#include "editor/controls/win32/ctrl_list.h"

#include <unordered_map>

#include "foundation/message_box.h"

namespace {

const char kListProp[] = "CTRL_LIST_CLASS";

// The subclassed list boxes and their control objects, for the window procedure: a window
// property costs a call into the window server under Wine at every message, which made a
// refill of thousands of rows take many frames. UI thread only.
std::unordered_map<HWND, cCtrlListBase*>& SubclassedLists() {
  static std::unordered_map<HWND, cCtrlListBase*> lists;
  return lists;
}

void CopyIds(uint16_t* to, const uint16_t* from) {
  for (int s = 0; s < kListSlots; ++s) to[s] = from[s];
}
void StoreIds(uint16_t* to, int cut, int copy, int paste, int append, int insert, int clear,
              int del) {
  const uint16_t ids[kListSlots] = {uint16_t(cut), uint16_t(copy), uint16_t(paste),
                                    uint16_t(append), uint16_t(insert), uint16_t(clear),
                                    uint16_t(del)};
  CopyIds(to, ids);
}

}  // namespace

cCtrlListBase::~cCtrlListBase() {
  // The list box may outlive its control object: it must not reach a freed object.
  if (m_hWnd && m_pfnPrevProc && IsWindow(m_hWnd) &&
      GetPropA(m_hWnd, kListProp) == static_cast<cCtrl*>(this)) {
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevProc));
    RemovePropA(m_hWnd, kListProp);
    SubclassedLists().erase(m_hWnd);
  }
  if (m_hMenu) DestroyMenu(m_hMenu);
}

void cCtrlListBase::LoadPopup(int menuId) {
  if (m_hMenu) DestroyMenu(m_hMenu);
  m_hMenu = LoadMenuA(Module(), MAKEINTRESOURCEA(menuId));
  m_hPopup = m_hMenu ? GetSubMenu(m_hMenu, 0) : nullptr;
}

HINSTANCE cCtrlListBase::Module() const {
  return m_pDlg && m_pDlg->m_hInst ? m_pDlg->m_hInst : GetModuleHandleA(nullptr);
}

void cCtrlListBase::AttachWindow(cDlg* dlg, int item) {
  cCtrl::Attach(dlg, item);
  if (!m_hWnd) return;
  RemoveStyle(LBS_SORT);
  if (!m_pfnPrevProc) {
    SetPropA(m_hWnd, kListProp, static_cast<cCtrl*>(this));
    SubclassedLists()[m_hWnd] = this;
    m_pfnPrevProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CtrlListWndProc)));
  }
}

LRESULT CALLBACK cCtrlListBase::CtrlListWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto found = SubclassedLists().find(wnd);
  cCtrlListBase* list = found == SubclassedLists().end() ? nullptr : found->second;
  if (!list) return DefWindowProcA(wnd, msg, wp, lp);
  const WNDPROC prev = list->m_pfnPrevProc;
  switch (msg) {
    case WM_DESTROY:
      SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
      RemovePropA(wnd, kListProp);
      SubclassedLists().erase(wnd);
      list->m_pfnPrevProc = nullptr;
      break;
    case WM_VSCROLL:
      list->m_pState->m_nTop = int(CallWindowProcA(prev, wnd, LB_GETTOPINDEX, 0, 0));
      break;
    default: break;
  }
  return CallWindowProcA(prev, wnd, msg, wp, lp);
}

int cCtrlListBase::SetAccel(int tableId, int mode, int type) {
  if (m_pDlg) m_pDlg->AddAccelerator(m_hWnd, tableId);
  const uint16_t* ids = ListAccelIds(mode, type);
  if (!ids) {
    DebugErrorBox("アクセラレータのIDが用意されていません！");
    return 0;
  }
  CopyIds(m_pState->m_wAccel, ids);
  return 1;
}

int cCtrlListBase::SetPopupMenu(int menuId, int mode, int type) {
  LoadPopup(menuId);
  const uint16_t* ids = ListPopupIds(mode, type);
  if (!ids) {
    DebugErrorBox("ポップアップメニューのIDが用意されていません！");
    return 0;
  }
  CopyIds(m_pState->m_wPopup, ids);
  return 1;
}

int cCtrlListBase::SetAccelAndMenu(int tableId, int menuId, int mode, int type) {
  const int accel = SetAccel(tableId, mode, type);
  const int popup = SetPopupMenu(menuId, mode, type);
  return accel && popup ? 1 : 0;
}

void cCtrlListBase::SetAccel(int tableId, int cut, int copy, int paste, int append, int insert,
                             int clear, int del) {
  if (m_pDlg) m_pDlg->AddAccelerator(m_hWnd, tableId);
  StoreIds(m_pState->m_wAccel, cut, copy, paste, append, insert, clear, del);
}

void cCtrlListBase::SetPopupMenu(int menuId, int cut, int copy, int paste, int append,
                                 int insert, int clear, int del) {
  LoadPopup(menuId);
  StoreIds(m_pState->m_wPopup, cut, copy, paste, append, insert, clear, del);
}
