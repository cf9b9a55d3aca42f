// The list control of the editor's dialogs: a list box showing a vector of records, with the
// selection and editing rules of cListModel, its accelerator keys and popup menu, and the
// edit of an entry in a modal sub-dialog.
#pragma once

#include <windows.h>

#include <new>

#include "editor/controls/list_model.h"
#include "foundation/fatal.h"
#include "foundation/win32/app.h"
#include "foundation/win32/dlg.h"

// The part of every list control that no record type changes: the list box port, the
// window procedure, the focus and key slots and the command id sets. UI thread only.
class cCtrlListBase : public cCtrl, public cListPort {
 public:
  cCtrlListBase() { m_nKind = kCtrlList; }
  ~cCtrlListBase() override;

  // Binds to the list box: clears its sort style and installs CtrlListWndProc once (a
  // second attach of the same object does not subclass again). A list box created owner-drawn
  // without strings (LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_WANTKEYBOARDINPUT, the database
  // pages' lists) gets its rows drawn from the entries, as tall as its font's rows would be.
  void AttachWindow(cDlg* dlg, int item);

  // Rows drawn from the entries: a rename redraws its row only, where rewriting the row's
  // text changed the list box's contents, which repaints its scroll bar (many milliseconds
  // under Wine). The rows hold neither text nor data (no data also spares a message to the
  // dialog for every row emptied); LB_GETTEXT, the drawing and the search by a typed
  // character read the entries.
  bool m_bModelRows = false;
  // The text of `row` as the list shows it.
  virtual void DrawnRowText(int row, std::string* text) = 0;
  // WM_DRAWITEM: the row drawn as a plain list box draws it (selection colours, focus
  // rectangle, the list box's font); WM_CHARTOITEM: the next row after the caret whose text
  // starts with the typed character, wrapping; WM_VKEYTOITEM: the list box's own keys.
  bool OnItemMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

  // Registers the accelerator table with the dialog for the list box and takes the command
  // id set of (mode, type); an unknown set keeps the ids, is reported through the developer's
  // error box and gives 0 (the table is registered all the same).
  int SetAccel(int tableId, int mode, int type);
  // Loads the menu's first submenu as the popup menu and takes the popup id set of (mode,
  // type); an unknown set as with SetAccel.
  int SetPopupMenu(int menuId, int mode, int type);
  // Both; 1 only when both sets were known.
  int SetAccelAndMenu(int tableId, int menuId, int mode, int type);
  // The same with explicitly given ids (cut, copy, paste, append, insert, clear, delete; 0
  // for an operation the list does not offer).
  void SetAccel(int tableId, int cut, int copy, int paste, int append, int insert, int clear,
                int del);
  void SetPopupMenu(int menuId, int cut, int copy, int paste, int append, int insert,
                    int clear, int del);

  int GetCount() const { return int(Send(LB_GETCOUNT, 0, 0)); }
  int GetCaretIndex() const { return int(Send(LB_GETCARETINDEX, 0, 0)); }
  int GetAnchorIndex() const { return int(Send(LB_GETANCHORINDEX, 0, 0)); }

  // A command of the dialog may rebuild the rows: drawing goes off only when they are rebuilt
  // (LbReset), not for every command, since switching a list box's drawing off and on again
  // costs more than a keystroke may take; Refresh switches it on again.
  void HoldDrawing() override { m_bHoldDrawing = true; }

  void OnKillFocus() override { m_pState->OnKillFocusRow(); }
  void OnKeyDown(UINT key, LPARAM, int ctrlHeld) override {
    m_pState->OnKeyDownKeys(key, ctrlHeld);
  }

  // cListPort over the list box.
  int LbCount() override { return GetCount(); }
  int LbCurSel() override { return int(Send(LB_GETCURSEL, 0, 0)); }
  void LbSetCurSel(int row) override { Send(LB_SETCURSEL, WPARAM(row), 0); }
  int LbCaret() override { return GetCaretIndex(); }
  void LbSetCaret(int row) override { Send(LB_SETCARETINDEX, WPARAM(row), FALSE); }
  int LbAnchor() override { return GetAnchorIndex(); }
  void LbSetAnchor(int row) override { Send(LB_SETANCHORINDEX, WPARAM(row), 0); }
  int LbGetSel(int row) override { return int(Send(LB_GETSEL, WPARAM(row), 0)); }
  // Row -1 would select every row of the list box: only real rows are passed on.
  void LbSetSel(int flag, int row) override {
    if (row >= 0) Send(LB_SETSEL, WPARAM(flag), LPARAM(row));
  }
  void LbClearSel() override { Send(LB_SETSEL, FALSE, -1); }
  int LbTop() override { return int(Send(LB_GETTOPINDEX, 0, 0)); }
  void LbSetTop(int row) override { Send(LB_SETTOPINDEX, WPARAM(row), 0); }
  void LbReset() override {
    if (m_bHoldDrawing && !m_bDrawingOff) {
      Send(WM_SETREDRAW, FALSE, 0);
      m_bDrawingOff = true;
    }
    Send(LB_RESETCONTENT, 0, 0);
  }
  // Room for all rows at once: without it the list box grows its row array step by step.
  void LbReserve(int rows) override {
    if (rows > 0) Send(LB_INITSTORAGE, WPARAM(rows), LPARAM(rows) * 32);
  }
  // Inserted at the end rather than added: a list box created sorted keeps sorting added
  // rows even after its sort style is cleared, and rows must stay in vector order.
  void LbAdd(const std::string& text) override {
    Send(LB_INSERTSTRING, WPARAM(-1), m_bModelRows ? 0 : reinterpret_cast<LPARAM>(text.c_str()));
  }
  void LbReplace(int row, const std::string& text) override {
    if (row < 0 || row >= GetCount()) return;
    if (m_bModelRows) {
      RECT area;
      if (Send(LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&area)) != LB_ERR) {
        InvalidateRect(m_hWnd, &area, TRUE);
      }
      return;
    }
    Send(LB_DELETESTRING, WPARAM(row), 0);
    Send(LB_INSERTSTRING, WPARAM(row), reinterpret_cast<LPARAM>(text.c_str()));
  }
  void LbRedrawOn() override {
    m_bHoldDrawing = false;
    if (!m_bDrawingOff) return;
    m_bDrawingOff = false;
    Send(WM_SETREDRAW, TRUE, 0);
  }
  void LbBeep() override { MessageBeep(MB_OK); }
  bool LbHasFocus() override { return m_hWnd && GetFocus() == m_hWnd; }
  void LbSendCommand(uint16_t id) override {
    if (m_hDlg) SendMessageA(m_hDlg, WM_COMMAND, WPARAM(id), 0);
  }
  bool LbDialogUpdating() override { return m_pDlg && m_pDlg->m_bUpdating; }

  cListState* m_pState = nullptr;   // the selection state of the derived list
  int m_bHoldDrawing = 0;           // a command asked to hold drawing until Refresh
  int m_bDrawingOff = 0;            // drawing is off while the rows are rebuilt

 protected:
  LRESULT Send(UINT msg, WPARAM wp, LPARAM lp) const {
    return m_hWnd ? SendMessageA(m_hWnd, msg, wp, lp) : 0;
  }
  HINSTANCE Module() const;
  // Loads the menu resource (releasing one loaded before) and takes its first submenu.
  void LoadPopup(int menuId);
  HMENU m_hMenu = nullptr;   // the loaded menu resource that holds the popup menu

 private:
  static LRESULT CALLBACK CtrlListWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
};

// The list control over records of type T (also std::string for text rows).
template <class T>
class cCtrlList : public cCtrlListBase, public cListModel<T> {
 public:
  using Param = cListParam<T>;
  using Model = cListModel<T>;
  // Makes the sub-dialog that edits an entry: (dialog id, owning dialog, application, this
  // list or null, pass-list flag); null when it cannot be made.
  using SubDialogMaker = cDlg* (*)(int dlgId, cDlg* parent, cApp* app, cCtrlList* list,
                                   int passList);

  cCtrlList() {
    Model::m_pPort = this;
    m_pState = this;
  }
  // The maker for a sub-dialog class constructed as Sub(id, parent, 1, app, list, pass).
  template <class Sub>
  static cDlg* MakeSubDialog(int dlgId, cDlg* parent, cApp* app, cCtrlList* list, int pass) {
    return new (std::nothrow) Sub(dlgId, parent, 1, app, list, pass);
  }

  void Attach(cDlg* dlg, const Param* p) {
    AttachWindow(dlg, int(p->id));
    Model::Bind(*p);
  }

  void DrawnRowText(int row, std::string* text) override { Model::ShownRowText(row, text); }
  void UpdateCtrl() override { Model::UpdateCtrl(); }
  void UpdateData() override { Model::UpdateData(); }
  void Refresh() override { Model::Refresh(); }

  // Makes the row under a screen point current (the list box's own hit test, so rows are as
  // tall as its font makes them), keeps a multiple selection that holds it, focuses the list,
  // loads the entry and reports a selection change to the dialog; 0 outside the list or below
  // the last row.
  int SelectAtPoint(const POINT* screen) {
    if (!m_hWnd || !screen) return 0;
    POINT client = *screen;
    ScreenToClient(m_hWnd, &client);
    RECT area;
    GetClientRect(m_hWnd, &area);
    if (!PtInRect(&area, client)) return 0;
    this->m_nTop = LbTop();
    const LRESULT hit = Send(LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    const int row = int(LOWORD(hit));
    const int count = GetCount();
    if (this->m_nSource != 1 || HIWORD(hit) || row < 0 || row >= count) return 0;
    RECT item;
    if (Send(LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&item)) == LB_ERR ||
        !PtInRect(&item, client)) {
      return 0;  // below the last row
    }
    if (this->m_bMulti) {
      LbSetAnchor(row);
      LbSetCaret(row);
      this->m_vSel.resize(size_t(count), 0);
      this->m_vSavedSel.resize(size_t(count), 0);
      if (this->m_vSel[row]) {
        LbSetSel(1, row);
      } else {
        for (int i = 0; i < count; ++i) {
          this->m_vSel[i] = i == row;
          LbSetSel(this->m_vSel[i], i);
        }
      }
    } else {
      LbSetCurSel(row);
    }
    this->m_nCur = row;
    SetFocus(m_hWnd);
    this->LoadEditBuffer();
    if (m_hDlg) SendMessageA(m_hDlg, WM_COMMAND, MAKEWPARAM(m_wId, LBN_SELCHANGE), 0);
    return 1;
  }

  // Edits the current entry in the list's sub-dialog, run modally; hide mode 1 hides and 2
  // disables the application's windows meanwhile. The dialog's result; 0 without an entry.
  int Edit(cDlg** holder, int dlgId, cApp* app, int hideMode, int passList) {
    return Model::EditWith([&] { return RunSubDialog(holder, dlgId, app, hideMode, passList); });
  }
  // Inserts a blank entry at the current row and edits it; cancelled, the entry goes again
  // (0); confirmed, the row after it becomes current (1). A refused insert gives 0.
  int InsertAndEdit(cDlg** holder, int dlgId, cApp* app, int hideMode, int passList) {
    return Model::InsertAndEditWith(
        [&] { return RunSubDialog(holder, dlgId, app, hideMode, passList); });
  }

  // Makes the sub-dialog of a condition list: (dialog id, owning dialog, the request record
  // of the entry, application, owner list or null, owner flag).
  using OwnerSubDialogMaker = cDlg* (*)(int dlgId, cDlg* parent, void* request, cApp* app,
                                        cCtrlListBase* owner, int ownerFlag);
  // The condition lists' edit: as Edit, with the request record handed to the sub-dialog and
  // the owner list that it asks to redraw its rows (ChooseOwnerList: the caller's, else this
  // list when the flag is set, else none).
  int EditBySubDialog(cDlg** holder, int dlgId, void* request, cApp* app, int hideMode,
                      int ownerFlag, cCtrlListBase* ownerList) {
    return Model::EditWith([&] {
      if (!m_pfnMakeOwnerSub) return 0;
      const ListOwner owner = ChooseOwnerList(ownerList, ownerFlag, this);
      auto* list = static_cast<cCtrlListBase*>(owner.list);
      return RunModal(holder, app, hideMode, [&] {
        return m_pfnMakeOwnerSub(dlgId, m_pDlg, request, app, list, owner.flag);
      });
    });
  }

  SubDialogMaker m_pfnMakeSub = nullptr;
  OwnerSubDialogMaker m_pfnMakeOwnerSub = nullptr;

 private:
  int RunSubDialog(cDlg** holder, int dlgId, cApp* app, int hideMode, int passList) {
    if (!m_pfnMakeSub) return 0;
    return RunModal(holder, app, hideMode, [&] {
      return m_pfnMakeSub(dlgId, m_pDlg, app, passList ? this : nullptr, passList);
    });
  }
  // Makes the sub-dialog, runs it modally with the application's windows hidden (mode 1)
  // or disabled (mode 2), deletes it and clears the holder; its result.
  template <class Make>
  int RunModal(cDlg** holder, cApp* app, int hideMode, Make make) {
    if (app && hideMode == 1) app->ShowAllWindows(false);
    if (app && hideMode == 2) app->EnableAllWindows(false);
    cDlg* sub = make();
    int result = 0;
    if (!sub) {
      FatalOutOfMemory();
    } else {
      if (holder) *holder = sub;
      result = sub->DoModal(0);
      delete sub;
      if (holder) *holder = nullptr;
    }
    if (app && hideMode == 1) app->ShowAllWindows(true);
    if (app && hideMode == 2) app->EnableAllWindows(true);
    return result;
  }
};

// Attaches a list with its binding record and appends it to the dialog's control list.
template <class T>
void AttachCtrl(cDlg* dlg, cCtrlItem<cCtrlList<T>>& item) {
  item.ctrl.Attach(dlg, &item.param);
  dlg->m_Ctrls.push_back(&item.ctrl);
}
// Attaches a list again after its binding record changed, without appending it.
template <class T>
void RebindCtrl(cDlg* dlg, cCtrlItem<cCtrlList<T>>& item) {
  item.ctrl.Attach(dlg, &item.param);
}
