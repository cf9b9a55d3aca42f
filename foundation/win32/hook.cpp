// The thread's keyboard hook: re-posts keys to the active dialog and tracks the Ctrl key.
#include "foundation/win32/hook.h"

#include <imm.h>

#include "foundation/message_box.h"

namespace {
const char kHookProp[] = "cHook";
HHOOK g_hHook = nullptr;
int g_bCtrlHeld = 0;

bool HasComposition(HIMC imc) {
  return imc && ImmGetCompositionStringA(imc, GCS_COMPSTR, nullptr, 0) > 0;
}

// Whether the keyboard focus is in a combo box of `dialog` whose list is open (the focus is
// the combo box itself or the edit inside it).
bool IsComboListOpenIn(HWND dialog) {
  HWND focus = GetFocus();
  for (HWND w = focus; w && w != dialog; w = GetParent(w)) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpiA(cls, "ComboBox") == 0) return SendMessageA(w, CB_GETDROPPEDSTATE, 0, 0) != 0;
  }
  return false;
}
}  // namespace

bool cHook::Install(HWND wnd, int modeless) {
  m_hWnd = wnd;
  m_bModeless = modeless;
  SetPropA(wnd, kHookProp, this);
  if (!g_hHook) {
    g_hHook = SetWindowsHookExA(WH_KEYBOARD, &KeyboardHookProc, nullptr, GetCurrentThreadId());
    if (!g_hHook) return false;
  }
  return true;
}

void cHook::Forget() {
  if (m_hWnd && IsWindow(m_hWnd) && GetPropA(m_hWnd, kHookProp) == this) {
    RemovePropA(m_hWnd, kHookProp);
  }
  m_hWnd = nullptr;
}

void UnhookKeyboard() {
  if (g_hHook) UnhookWindowsHookEx(g_hHook);
  g_hHook = nullptr;
}

bool IsKeyboardHooked() { return g_hHook != nullptr; }
int IsCtrlHeld() { return g_bCtrlHeld; }
void SetCtrlHeld(int held) { g_bCtrlHeld = held; }

bool IsHookRepostedKey(WPARAM vk) {
  switch (vk) {
    case VK_SPACE: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_DELETE:
      return true;
    default:
      return vk >= VK_F1 && vk <= VK_F8;
  }
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp) {
  if (code < 0 || code == HC_NOREMOVE) return CallNextHookEx(g_hHook, code, wp, lp);
  HWND active = GetActiveWindow();
  auto* hook = active ? static_cast<cHook*>(GetPropA(active, kHookProp)) : nullptr;
  if (!hook) {
    // A window without hook object (the main frame, a message box): Escape is swallowed
    // unless an input-method composition takes it. A window without input context has no
    // composition either.
    HIMC imc = active ? ImmGetContext(active) : nullptr;
    if (!imc) DebugErrorBox("Err ImmGetContext");
    const bool composing = HasComposition(imc);
    if (imc) ImmReleaseContext(active, imc);
    if (!composing && wp == VK_ESCAPE) return 1;
    return CallNextHookEx(g_hHook, code, wp, lp);
  }
  HWND wnd = hook->m_hWnd;
  if (wnd != active) return CallNextHookEx(g_hHook, code, wp, lp);

  if (lp & 0x80000000) {  // key up
    if (wp == VK_CONTROL) g_bCtrlHeld = 0;
    if (!(hook->m_bModeless && g_bCtrlHeld)) PostMessageA(wnd, WM_KEYUP, wp, lp);
    return CallNextHookEx(g_hHook, code, wp, lp);
  }

  HIMC imc = ImmGetContext(wnd);
  const bool composing = HasComposition(imc);
  if (imc) ImmReleaseContext(wnd, imc);
  if (wp == VK_TAB) return CallNextHookEx(g_hHook, code, wp, lp);
  // Return and Escape end or drop the composition; the dialog must not take them as OK or
  // Cancel.
  if ((wp == VK_RETURN || wp == VK_ESCAPE) && composing) {
    return CallNextHookEx(g_hHook, code, wp, lp);
  }
  if (wp == VK_CONTROL) g_bCtrlHeld = 1;
  // An open combo list takes Return, Escape and the arrows itself; a copy for the dialog
  // would press its default button (OK) on the Return that only closes the list.
  if (IsComboListOpenIn(wnd)) return CallNextHookEx(g_hHook, code, wp, lp);
  if (IsHookRepostedKey(wp) && !composing) {
    PostMessageA(wnd, kMsgHookKey, wp, lp);
    return CallNextHookEx(g_hHook, code, wp, lp);
  }
  // A modeless dialog leaves Ctrl keys to its accelerators (through the application object).
  if (!(hook->m_bModeless && g_bCtrlHeld)) PostMessageA(wnd, WM_KEYDOWN, wp, lp);
  return CallNextHookEx(g_hHook, code, wp, lp);
}
