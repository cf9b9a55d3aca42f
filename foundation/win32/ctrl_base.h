// The bound control base shared by every dialog control, and the scroll bar control.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "foundation/win32/dib.h"

class cDlg;

// Control kinds: what a dialog's command dispatch and the control lookups test.
enum : int {
  kCtrlStatic = 0, kCtrlButton = 1, kCtrlEditVal = 2, kCtrlEdit = 3, kCtrlPicture = 4,
  kCtrlCheck = 5, kCtrlCombo = 7, kCtrlList = 8, kCtrlSpin = 9, kCtrlSlider = 10,
  kCtrlScroll = 11,
};

// One control object bound to one dialog item. Controls are plain objects owned by their
// dialog; the dialog's control list only points to them. UI thread only.
class cCtrl {
 public:
  cCtrl() = default;
  virtual ~cCtrl() = default;

  // Virtual operations, in the order every control class keeps.
  virtual void Enable(BOOL enable);
  virtual void UpdateCtrl() {}    // record -> control
  virtual void UpdateData() {}    // control -> record; returns at once while the dialog updates
  virtual void OnChange() {}
  virtual BOOL OnNotify(UINT item, NMHDR* hdr) { return 0; }
  virtual int OnScroll(UINT code, HWND bar) { return 0; }
  virtual void Unused() {}        // keeps the operation order; never called
  virtual void Refresh() {}
  virtual void OnKillFocus() {}
  virtual void OnAfterCommand() {}
  virtual void OnKeyDown(UINT key, LPARAM lParam, int ctrlHeld) {}
  // Called by the dialog's command dispatch on its list controls: the command may rebuild the
  // control's contents, which it shows again in Refresh. The base switches drawing off at once
  // (WM_SETREDRAW FALSE).
  virtual void HoldDrawing();
  // A message an owner-drawn control sends its dialog about itself (WM_DRAWITEM,
  // WM_CHARTOITEM, WM_VKEYTOITEM), routed here by the dialog: true with the dialog's answer
  // in `result` when the control handles it.
  virtual bool OnItemMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) { return false; }

  // Binds to the dialog item `item`: stores the dialog, its window and the item number,
  // empties the tooltip text, takes the item's window and records its position.
  void Attach(cDlg* dlg, int item);
  // Screen position := the item window's top-left; when the dialog has a window, the position
  // in the dialog's client coordinates as well.
  void UpdatePos();
  // ShowWindow with SW_SHOW or SW_HIDE: non-zero when the window was visible before.
  int Show(bool show);
  void RemoveStyle(DWORD bits);
  bool HasStyle(DWORD bits) const;
  bool IsEnabled() const;
  // Moves the item window to (x, y) in the dialog's client coordinates, keeping its size, and
  // records the new position.
  void MoveTo(int x, int y);
  // BM_GETCHECK and BM_SETCHECK of the item window (buttons and check boxes).
  int GetCheck() const;
  void SetCheck(char state);

  // Text of the control's window (foundation/win32/ctrl_text.cpp).
  void SetText(const char* text);
  void SetTextStr(const std::string& text);
  // Sets the text formatted through a 1024-byte buffer.
  void SetTextF(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  // Reads at most 1023 characters.
  void GetText(std::string& out) const;
  // Appends to the current text.
  void AppendText(const char* text);

  HWND m_hWnd = nullptr;           // the dialog item's window
  WNDPROC m_pfnPrevProc = nullptr; // saved procedure of a subclassed item
  cDlg* m_pDlg = nullptr;
  HWND m_hDlg = nullptr;
  int m_nKind = kCtrlStatic;
  uint16_t m_wId = 0;              // dialog item number
  HMENU m_hPopup = nullptr;        // used by list controls
  POINT m_ptScreen = {0, 0};       // window's top-left on screen
  int m_bBusy = 0;                 // set while the control rewrites its own window
};

// A control together with its binding record, as dialogs keep them in their vectors.
template <class C>
struct cCtrlItem {
  C ctrl;
  typename C::Param param{};
};

// A static frame used as a drawing surface: the item's own device context and a 32-bit
// surface the size of the item, into which dialogs draw before copying it to the item.
class cCtrlPicture : public cCtrl {
 public:
  struct Param {
    uint32_t id;          // dialog item number
    int width, height;    // pixels; 0 keeps the item's size
    int x, y;             // dialog units; -1 keeps the item's position
    void Set(int item, int w, int h, int px, int py) { id = uint16_t(item); width = w; height = h; x = px; y = py; }
  };
  cCtrlPicture() { m_nKind = kCtrlPicture; }
  ~cCtrlPicture() override { ReleaseItemDC(); }
  // Move-only: the device context is released once, by the object that holds it last.
  cCtrlPicture(const cCtrlPicture&) = delete;
  cCtrlPicture& operator=(const cCtrlPicture&) = delete;
  cCtrlPicture(cCtrlPicture&& other) noexcept;
  cCtrlPicture& operator=(cCtrlPicture&& other) = delete;

  // Binds to the item; takes its device context; sizes the item (width and height both
  // given) and moves it (x and y both given, in dialog units); makes the surface anew. A
  // surface that cannot be made stays empty.
  void Attach(cDlg* dlg, const Param* param);

  HDC ItemDC() const { return m_hItemDC; }
  cDib m_Surface;

 private:
  void ReleaseItemDC();
  HWND m_hDCWnd = nullptr;   // the window m_hItemDC belongs to
  HDC m_hItemDC = nullptr;
};

// A scroll bar control: either the scroll-bar item itself, or the standard scroll bar of a
// window whose handle the binding points to.
class cCtrlScroll : public cCtrl {
 public:
  struct Param {
    uint32_t id;          // dialog item number
    HWND* target;         // window whose own bar is driven; null: the item itself
    int bar;              // SB_HORZ or SB_VERT of that window
    int min, max, page;
    int redraw;
    void Set(int item, HWND* t, int b, int mn, int mx, int pg, int rd) {
      id = uint16_t(item); target = t; bar = b; min = mn; max = mx; page = pg; redraw = rd;
    }
  };
  cCtrlScroll() { m_nKind = kCtrlScroll; }
  // Undoes the subclass: the item window may outlive the object (a sheet destroyed after
  // its pages were deleted) and must not reach it any more.
  ~cCtrlScroll() override;

  // Binds to the item, sets range and page on the driven bar and subclasses the item window
  // (a right-button release on it goes nowhere).
  void Attach(cDlg* dlg, const Param* param);
  int GetPos() const;
  void SetPage(int page);
  // Stores and sets the range (redrawn).
  void SetRange(int minimum, int maximum);
  // Sets the position (clamped by the system, redrawn).
  void SetPos(int pos);
  // Position += delta (redrawn); returns the position read back.
  int ScrollBy(int delta);
  // The driven bar: its window and which bar of it (SB_CTL for the item itself).
  HWND BarWindow() const { return m_phTarget ? *m_phTarget : m_hWnd; }
  int BarKind() const { return m_phTarget ? m_nBar : SB_CTL; }

  HWND* m_phTarget = nullptr;
  int m_nBar = SB_HORZ;
  int m_nMin = 0, m_nMax = 0, m_nPage = 0;
  int m_bRedraw = 0;

 private:
  static LRESULT CALLBACK SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  // Puts the saved procedure back and removes the property when they still name this object.
  void Unsubclass();
};
