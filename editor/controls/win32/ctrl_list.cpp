// The list control's window procedure, command id sets and menu loading.
#include "editor/controls/win32/ctrl_list.h"

#include <cstring>
#include <unordered_map>

#include "foundation/message_box.h"

namespace {

// Ties a list box window to its control object while both exist. AttachWindow enters the pair in
// the window property and the map and installs CtrlListWndProc, which finds the object through the
// map; WM_DESTROY or the destructor, whichever comes first, undoes this. For rows without strings,
// DrawnRowText supplies the text both to the procedure's LB_GETTEXT answers and to the drawing and
// key search in OnItemMessage. Command ids are stored through m_pState, which must be set by then.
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
// The array order below is the slot order, cut first and delete last. Each id is cut to 16 bits,
// so 0x10001 would be stored as 1.
void StoreIds(uint16_t* to, int cut, int copy, int paste, int append, int insert, int clear,
              int del) {
  const uint16_t ids[kListSlots] = {uint16_t(cut), uint16_t(copy), uint16_t(paste),
                                    uint16_t(append), uint16_t(insert), uint16_t(clear),
                                    uint16_t(del)};
  CopyIds(to, ids);
}

}  // namespace

// WM_DESTROY clears m_pfnPrevProc, so nothing is unhooked twice. The property check covers a
// handle that by now names another window.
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
  // m_hPopup belongs to m_hMenu: destroying the menu destroys its submenus too, so m_hPopup is not
  // destroyed separately. A failed load leaves both null.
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
    // Entered before the procedure is swapped in: without an entry, CtrlListWndProc hands messages
    // to DefWindowProcA and the list box's own procedure is bypassed.
    SubclassedLists()[m_hWnd] = this;
    m_pfnPrevProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CtrlListWndProc)));
  }
  m_bModelRows = HasStyle(LBS_OWNERDRAWFIXED) && !HasStyle(LBS_HASSTRINGS);
  if (m_bModelRows) {
    // A plain list box makes its rows as tall as its font; an owner-drawn one keeps the
    // height it had before the dialog gave it the font.
    HDC dc = GetDC(m_hWnd);
    // WM_GETFONT gives null for a box that uses the system font, hence the stock font fallback.
    const auto font = reinterpret_cast<HFONT>(Send(WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    Send(LB_SETITEMHEIGHT, 0, MAKELPARAM(metrics.tmHeight, 0));
  }
}

// True means *result holds the answer; false leaves the message unhandled.
bool cCtrlListBase::OnItemMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (!m_bModelRows) return false;
  if (msg == WM_VKEYTOITEM) {
    *result = -1;  // the list box's own action for the key
    return true;
  }
  if (msg == WM_CHARTOITEM) {
    // The typed character arrives in the dialog's code page: a double-byte one as lead and
    // trail byte in the high and low byte.
    const unsigned code = LOWORD(wp);
    char typed[2] = {char(code & 0xFF), 0};
    int typedLen = 1;
    // A code of 0x82A0 becomes the bytes 0x82 and 0xA0; 0x0041 stays the single byte 0x41.
    if (code > 0xFF) {
      typed[0] = char(code >> 8);
      typed[1] = char(code & 0xFF);
      typedLen = 2;
    }
    wchar_t key = 0;
    MultiByteToWideChar(CP_ACP, 0, typed, typedLen, &key, 1);
    // The key and each row's first character are both lowered, so the search ignores case.
    CharLowerBuffW(&key, 1);
    const int count = GetCount();
    // The cast to short turns 0xFFFF, no caret, into -1.
    const int caret = short(HIWORD(wp));
    *result = -2;  // no row starts with it: nothing moves
    std::string text;
    for (int step = 1; step <= count; ++step) {
      // With 5 rows and the caret on 3, the order is 4, 0, 1, 2, 3, so the caret's own row comes
      // last; without a caret it starts at 0. An empty list never gets here, so there is no
      // division by zero.
      const int row = ((caret < 0 ? -1 : caret) + step) % count;
      DrawnRowText(row, &text);
      if (text.empty()) continue;
      wchar_t first = 0;
      const int lead = IsDBCSLeadByte(BYTE(text[0])) && text.size() > 1 ? 2 : 1;
      MultiByteToWideChar(CP_ACP, 0, text.c_str(), lead, &first, 1);
      CharLowerBuffW(&first, 1);
      if (first == key) {
        *result = row;
        break;
      }
    }
    return true;
  }
  if (msg != WM_DRAWITEM) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
  *result = TRUE;
  // An empty list box sends item -1, which has no text to fetch. DrawFocusRect inverts pixels, so
  // a focus-only request shows the rectangle or, drawn again, removes it.
  if (item->itemAction == ODA_FOCUS || int(item->itemID) < 0) {
    if (item->itemAction == ODA_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
    return true;
  }
  std::string text;
  DrawnRowText(int(item->itemID), &text);
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF oldBack = selected ? SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT)) : 0;
  const COLORREF oldText = selected ? SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : 0;
  COLORREF oldGray = CLR_INVALID;
  if (item->itemState & ODS_DISABLED) oldGray = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  // The opaque fill covers the whole row, erasing the previous text and selection colour.
  ExtTextOutA(dc, item->rcItem.left + 1, item->rcItem.top, ETO_OPAQUE | ETO_CLIPPED,
              &item->rcItem, text.c_str(), UINT(text.size()), nullptr);
  // Undone in reverse order: this brings back the highlight text colour, and the next block the
  // original one.
  if (oldGray != CLR_INVALID) SetTextColor(dc, oldGray);
  if (selected) {
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
  }
  // Drawn last, as the opaque fill would wipe it out.
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
  return true;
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
      // The call at the end still works, since prev was copied before the switch.
      list->m_pfnPrevProc = nullptr;
      break;
    case WM_VSCROLL:
      list->m_pState->m_nTop = int(CallWindowProcA(prev, wnd, LB_GETTOPINDEX, 0, 0));
      break;
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
      if (!list->m_bModelRows) break;
      if (int(wp) < 0 || int(wp) >= list->GetCount()) return LB_ERR;
      std::string text;
      list->DrawnRowText(int(wp), &text);
      if (msg == LB_GETTEXT && lp) {
        // Copies the terminating zero too, so the caller's buffer needs one byte more than the
        // length LB_GETTEXTLEN returns.
        std::memcpy(reinterpret_cast<char*>(lp), text.c_str(), text.size() + 1);
      }
      return LRESULT(text.size());
    }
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
  // Both calls run before the test, so an unknown accelerator set does not keep the menu from
  // loading.
  const int accel = SetAccel(tableId, mode, type);
  const int popup = SetPopupMenu(menuId, mode, type);
  return accel && popup ? 1 : 0;
}

void cCtrlListBase::SetAccel(int tableId, int cut, int copy, int paste, int append, int insert,
                             int clear, int del) {
  if (m_pDlg) m_pDlg->AddAccelerator(m_hWnd, tableId);
  // Overwrites every slot. No set is looked up here, so there is no failure to return.
  StoreIds(m_pState->m_wAccel, cut, copy, paste, append, insert, clear, del);
}

void cCtrlListBase::SetPopupMenu(int menuId, int cut, int copy, int paste, int append,
                                 int insert, int clear, int del) {
  LoadPopup(menuId);
  StoreIds(m_pState->m_wPopup, cut, copy, paste, append, insert, clear, del);
}
