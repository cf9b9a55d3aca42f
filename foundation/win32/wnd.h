// The window base of every window and dialog: handle, message routing, layout and mouse state.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "foundation/containers.h"
#include "foundation/win32/dib.h"

class cApp;
class cCtrl;

// Window kinds.
enum : int { kWndCreated = 0, kWndDialog = 1, kWndSheetPage = 2 };

// The mouse record refreshed on every message: position in view coordinates and the button
// states with their press and release edges.
struct MouseRecord {
  int x = 0, y = 0;
  int lDown = 0, rDown = 0;
  int lPressed = 0, rPressed = 0;
  int lReleased = 0, rReleased = 0;
};

// Sizes of the frame parts, recomputed together by cWnd::Relayout.
struct FrameMetrics {
  int frameW = 0, frameH = 0;          // frame extras: left + right, top + bottom
  int left = 0, right = 0, top = 0, bottom = 0;
  int viewW = 0, viewH = 0;            // view extras inside the client area
  int widthAddend = 0;
  int ownVBar = 0;                     // own vertical bar width
  int toolbar = 0;                     // toolbar height
  int ownHBar = 0;                     // own horizontal bar height plus status bar height
};

struct SizeRect { int x = 0, y = 0, w = 0, h = 0; };

// One accelerator table and the window that must hold the focus for it to apply.
struct AccelEntry { HACCEL table; HWND target; };

// A toolbar button with its tooltip text.
struct ToolbarButton {
  TBBUTTON button;
  const char* tip;
};

class cWnd {
 public:
  cWnd();
  cWnd(int left, int top);                  // at a fixed position
  cWnd(cWnd* reference, int centre);        // placed on a reference window
  cWnd(cCtrl* anchor, int centre);          // placed at a control
  cWnd(const cWnd&) = delete;
  cWnd& operator=(const cWnd&) = delete;

  // Virtual operations, in their fixed order; the base does nothing.
  virtual ~cWnd();
  virtual void OnIdle() {}
  virtual void OnCommand(WPARAM wp, LPARAM lp) {}
  virtual void OnMouseMove(WPARAM wp, LPARAM lp) {}
  virtual void OnLButtonDown(WPARAM wp, LPARAM lp) {}
  virtual void OnRButtonDown(WPARAM wp, LPARAM lp) {}
  virtual void OnLButtonDblClk(WPARAM wp, LPARAM lp) {}
  virtual void OnRButtonDblClk(WPARAM wp, LPARAM lp) {}
  virtual void OnLButtonUp(WPARAM wp, LPARAM lp) {}
  virtual void OnRButtonUp(WPARAM wp, LPARAM lp) {}
  // Every concrete class overrides it; dialogs and the editor frame call their BaseProc first.
  virtual LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return 0; }
  virtual void OnPaint() {}

  // Stores the resource number, parent and application object; the instance handle comes
  // from the program's main window (the running module when there is none).
  void Init(int resId, HWND parent, cApp* app);
  void InitBase(int resId, HWND parent) { Init(resId, parent, nullptr); }

  // ---- Layout ----
  void SetLayout(int viewW, int viewH, int minW, int minH, int maxW, int maxH, DWORD style,
                 int menu, int toolbar, int statusBar, int ownBars);
  void ReadClientLayout();
  void Relayout();
  void Move(int x, int y);
  void SetViewSize(int w, int h);
  void SetViewRect(int x, int y, int w, int h);
  void GetPos(int* xy) const;
  void AddStyle(DWORD bits);
  void RemoveStyle(DWORD bits);
  void Enable(bool enable) { enable ? RemoveStyle(WS_DISABLED) : AddStyle(WS_DISABLED); }
  void Show(bool show);
  int GetToolbarHeight() const;
  int GetStatusBarHeight() const;
  void OnGetMinMaxInfo(MINMAXINFO* info) const;
  void PlaceWindow();

  // ---- Mouse ----
  // Reads the cursor now.
  bool UpdateMousePos(bool always, int flags);
  // The window base procedure's refresh for every message: as UpdateMousePos (false, 7), the
  // cursor read again only when it can have moved, and the buttons held as the message has
  // them (see layout.cpp).
  void UpdateMousePosForMessage(UINT msg, WPARAM wp);
  void UpdateMouseButtons(int flags);
  // The button rules with the held states given; `rec` is updated, the program-wide press
  // latches advance.
  static void ApplyMouseButtons(MouseRecord* rec, bool leftHeld, bool rightHeld, int flags);
  static void ResetMouseLatches();
  bool IsReactivated();
  void PopupMenu(HMENU menu);

  // ---- Accelerators, toolbars and tooltips ----
  int AddAccelerator(HWND target, int resId);
  void AddStdToolbarButtons(ToolbarButton* buttons, int count);
  void AddToolbarButtons(ToolbarButton* buttons, int count, const char* bitmapFile);
  void AddTooltip(ToolbarButton* button, int index);

  // Fields, in the order of the window record.
  int m_nKind = kWndCreated;
  HWND m_hWnd = nullptr;
  HINSTANCE m_hInst = nullptr;
  int m_nResId = 0;
  HWND m_hParent = nullptr;
  HWND m_hSheet = nullptr;
  void* m_pfnProc = nullptr;       // the class's static dialog or window procedure
  void* m_pRegKey = nullptr;       // the object itself while registered with the application
  cApp* m_pApp = nullptr;
  cDib m_Dib, m_Dib2;              // off-screen surfaces, released with the object
  POINT m_ptPos = {0, 0};          // stored window position (screen)
  SizeRect m_rcView;
  MouseRecord m_Mouse;
  POINT m_ptPopup = {0, 0};
  int m_bRArmed = 0;
  SizeRect m_rcRequest, m_rcClient, m_szMin, m_szMax, m_rcOuter;
  DWORD m_dwStyle = 0;
  int m_bMenu = 0, m_bToolbar = 0, m_nStatusBar = 0, m_nOwnBars = 0;
  HWND m_hToolbar = nullptr, m_hStatusBar = nullptr;
  FrameMetrics m_Frame;
  HMENU m_hMenu = nullptr;
  cVector<AccelEntry> m_Accels;
  int m_bInit = 0, m_bLaidOut = 0, m_bInCommand = 0;
  POINT m_ptFixed = {-1000, -1000};
  cCtrl* m_pAnchor = nullptr;
  cWnd* m_pRef = nullptr;
  int m_bCentre = 0;

 protected:
  // Runs the window base procedure's message dispatch; returns 1 for handled messages.
  LRESULT WindowBaseProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  // The window base procedure after the command check: first layout, mouse record, dispatch.
  LRESULT DispatchBaseMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  void ComputeBarsAndExtras();
  // Stores a cursor position (screen) into the mouse record as UpdateMousePos describes; false,
  // with nothing stored, when the point lies outside the view unless `always`. The caller then
  // updates the buttons.
  bool StoreMousePos(POINT screen, bool always);
};
