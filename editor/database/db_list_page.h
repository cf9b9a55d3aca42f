// The frame every list page of the database window shares: the entry list over a working copy
// of one database list, its three buttons, the name edit and, on pages whose entries name a
// file, the path edit, its chooser and the name-follows-file check.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <string>

#include "editor/base/win32/input_dlg.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "editor/database/db_page_rules.h"
#include "foundation/file_util.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "foundation/win32/file_dialogs.h"

class cDbPageBase;
// The first page's share of the sheet's work (database_sheet.cpp): the sheet's Apply on
// PSN_APPLY (false keeps the sheet open) and the stage editor's closed step on WM_DESTROY.
bool DbSheetApplyFromPage(cDbPageBase* page);
void DbSheetClosedFromPage(cDbPageBase* page);

// The non-template part: the page's sheet notices.
class cDbPageBase : public cDlg {
 public:
  cDbPageBase(const DbPageSpec& spec, cDlg* parent, cApp* app)
      : cDlg(spec.dlgId, parent, kWndSheetPage, app), m_Spec(spec) {}
  ~cDbPageBase() override { CloseAndUnregister(); }

  // Copies the working list into the database list; nothing before the page's window was
  // ever made (its tab never shown).
  virtual void StoreList() = 0;
  virtual void OnSetActive() = 0;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    const LRESULT base = BaseProc(wnd, msg, wp, lp);
    if (msg == WM_NOTIFY) {
      const UINT code = reinterpret_cast<NMHDR*>(lp)->code;
      if (code == PSN_SETACTIVE) {
        OnSetActive();
        return 0;
      }
      if (code == PSN_APPLY && m_bSheetDuties) {
        const bool written = DbSheetApplyFromPage(this);
        SetWindowLongPtrA(wnd, DWLP_MSGRESULT,
                          written ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        return TRUE;
      }
    }
    if (msg == WM_DESTROY && m_bSheetDuties) DbSheetClosedFromPage(this);
    if (msg == WM_CONTEXTMENU) {
      OnListMenu(reinterpret_cast<HWND>(wp), lp);
      return TRUE;
    }
    return base;
  }

  // Tells the sheet that the page changed, which enables its Apply button.
  void NotifyChanged() {
    if (m_hSheet) SendMessageA(m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
  }

  const DbPageSpec& m_Spec;
  int m_bReady = 0;        // set at the end of OnInitDialog
  int m_bSheetDuties = 0;  // the first page: applies the sheet and closes it

 protected:
  // A right click on the entry list: the row under the pointer becomes current and the
  // list's popup menu opens there.
  virtual void OnListMenu(HWND from, LPARAM screenPos) = 0;
};

// T: the entry record; Source: the database list's vector type.
template <class T, class Source>
class cDbListPage : public cDbPageBase {
 public:
  // `source`: the database list the page edits; `path` and `nameFromFile`: the entry's file
  // members on pages whose entries name a file (null otherwise).
  cDbListPage(const DbPageSpec& spec, Source* source, cDlg* parent, cApp* app,
              std::string T::*path = nullptr, int T::*nameFromFile = nullptr)
      : cDbPageBase(spec, parent, app), m_pSource(source), m_pPath(path),
        m_pNameFromFile(nameFromFile) {
    EnsureMinimumEntries(*m_pSource, spec.minimum);
    m_vWork.assign(m_pSource->begin(), m_pSource->end());
    // The list has no source of its own: the page copies the database list in and out, so
    // that its rows come from the working list only.
    m_List.param.Set(spec.listId, nullptr, &m_vWork, &m_Edit, 1, &RowText, 1, 1, spec.maximum,
                     spec.hidden, 1, 0);
    m_vEdit.resize(spec.fileEdit ? 2 : 1);
    m_vEdit.At(0).param.Set(kDbNameEdit, &m_Edit.m_strName, kDbNameLength, 1);
    if (spec.fileEdit) {
      m_vEdit.At(1).param.Set(spec.fileEdit, &(m_Edit.*m_pPath), kDbPathLength, 0);
      m_vCheck.resize(1);
      m_vCheck.At(0).param.Set(kDbNameFromFileCheck, &(m_Edit.*m_pNameFromFile));
    }
    m_vButton.resize(spec.chooseButton ? 2 : 1);
    m_vButton.At(0).param.Set(kDbCountButton);
    if (spec.chooseButton) m_vButton.At(1).param.Set(spec.chooseButton);
  }

  void StoreList() override {
    if (!m_hWnd) return;
    m_pSource->assign(m_vWork.begin(), m_vWork.end());
  }

  void OnSetActive() override {
    const int index = m_List.ctrl.GetCurDataIndex();
    const int first = m_Spec.hidden;
    if (index >= 0 && index < int(m_vWork.size())) {
      m_Edit = m_vWork.At(index);
    } else if (first < int(m_vWork.size())) {
      m_Edit = m_vWork.At(first);
    }
    EditBufferReplaced();
  }

  void OnInitDialog(WPARAM wp, LPARAM lp) override {
    cDlg::OnInitDialog(wp, lp);
    if (HWND picture = GetDlgItem(m_hWnd, kDbPicture)) ShowWindow(picture, SW_HIDE);
    m_vWork.assign(m_pSource->begin(), m_pSource->end());
    AttachCtrl(this, m_List);
    AttachCtrls(m_vEdit);
    AttachCtrls(m_vCheck);
    AttachCtrls(m_vButton);
    m_List.ctrl.SetAccelAndMenu(kDbListAccelId, kDbListMenuId, 0, 1);
    AttachPageCtrls();
    OnSetActive();
    m_List.ctrl.SetCurSel(0, 1);
    UpdateCtrls();
    SyncNameWithFile();
    m_bReady = 1;
    AfterInit();
  }

  void OnCommand(WPARAM wp, LPARAM lp) override {
    if (!BeforeCommand(wp)) return;
    // The edit's EN_UPDATE of the same keystroke already stored the entry, refreshed the
    // lists and told the sheet; doing it all again for its EN_CHANGE doubles a keystroke's
    // cost and changes nothing.
    if (IsEditChangeEcho(wp)) return;
    cDlg::OnCommand(wp, lp);
    const int id = LOWORD(wp), code = HIWORD(wp);
    auto& list = m_List.ctrl;
    if (id == m_Spec.listId) {
      if (code == LBN_SELCHANGE) OnEntrySelChange();
    } else if (id == kDbNewButton) {
      if (list.Append()) ShowEditBuffer();
    } else if (id == kDbClearButton) {
      if (list.Clear()) ShowEditBuffer();
    } else if (id == kDbCountButton) {
      int count = int(m_vWork.size()) - m_Spec.hidden;
      if (InputValue(this, m_pApp, &count, 1, m_Spec.maximum, "データ数",
                     InputPlacement::On(&m_vButton.At(0).ctrl, 0))) {
        list.SetCount(count);
        ShowEditBuffer();
        AfterEntryCount();
      }
    } else if (id == m_Spec.chooseButton && m_Spec.chooseButton && code == BN_CLICKED) {
      const int chosen = ChooseFile(m_vEdit.At(1).ctrl);
      // A file whose path cannot be made relative ends the command: nothing is stored.
      if (chosen < 0) return;
      if (chosen > 0) AfterFileChosen();
    } else {
      OnPageCommand(id, code);
      if (m_bEndCommand) {
        m_bEndCommand = 0;
        return;
      }
    }
    if (list.OnAccelCommand(unsigned(wp)) || list.OnMenuCommand(unsigned(wp))) {
      ShowEditBuffer();
      AfterEntryListCommand(unsigned(wp));
    } else {
      OnOtherListCommand(unsigned(wp));
    }
    if (m_bReady) BeforeStore();
    if (m_bReady) {
      SyncNameWithFile();
      if (GetChangedCtrlId(wp)) {
        for (int i = 0; i < int(m_Ctrls.size()); ++i) {
          if (m_Ctrls.At(i)->m_nKind != kCtrlList) m_Ctrls.At(i)->UpdateData();
        }
        list.StoreEditBuffer();
      }
    }
    if (m_bReady) AfterStore();
    RedrawList();
    NotifyChanged();
  }

  // With the check ticked the name is the file's and cannot be typed.
  void SyncNameWithFile() {
    if (!m_Spec.fileEdit || m_vCheck.empty()) return;
    AfterSyncName();
    cCtrlEdit& name = m_vEdit.At(0).ctrl;
    if (!m_vCheck.At(0).ctrl.GetCheck()) {
      name.Enable(TRUE);
      return;
    }
    name.Enable(FALSE);
    std::string file, stem;
    m_vEdit.At(1).ctrl.GetText(file);
    if (NameFromFilePath(file, &stem)) name.SetText(stem);
  }

  cVector<T> m_vWork;
  T m_Edit;
  cCtrlItem<cCtrlList<T>> m_List;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int>>> m_vCheck;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;

 protected:
  // What a page adds to the frame (all empty here): its own controls attached before the
  // first entry is shown; the end of OnInitDialog; its own command ids; the commands of its
  // own lists; the steps around the store of a changed control.
  virtual void AttachPageCtrls() {}
  virtual void AfterInit() {}
  virtual void OnPageCommand(int, int) {}
  // Set by OnPageCommand to end the command there: no store, no refresh, no change notice.
  int m_bEndCommand = 0;
  virtual void OnOtherListCommand(unsigned) {}
  virtual void BeforeStore() {}
  virtual void AfterStore() {}
  // After the entry list's own keys and menu commands, and after "データ数".
  virtual void AfterEntryListCommand(unsigned) {}
  virtual void AfterEntryCount() {}
  // A file chosen with the frame's chooser has been put into the path edit.
  virtual void AfterFileChosen() {}
  // Every time the name is synchronised with the file.
  virtual void AfterSyncName() {}
  // A new selection in the entry list: its entry goes into the edit buffer and every other
  // control shows it.
  virtual void OnEntrySelChange() {
    m_List.ctrl.OnSelChange();
    ShowEditBuffer();
  }
  // The edit buffer may hold another entry now (a selection, a list operation, the page
  // shown again): a page whose controls are bound into the entry's own lists binds them
  // again here, before they read it.
  virtual void EditBufferReplaced() {}
  // After the entry list replaced the edit buffer: every other control shows it.
  void ShowEditBuffer() {
    EditBufferReplaced();
    RefreshOthers(0, &m_List.ctrl);
  }

  // A right click over `list`: the row under the pointer becomes current and the list's
  // popup menu opens there. False when the click was not over that list.
  template <class F>
  bool OpenListMenu(cCtrlList<F>& list, HWND from, LPARAM screenPos) {
    if (!list.m_hWnd || from != list.m_hWnd || !list.m_hPopup) return false;
    POINT pt{short(LOWORD(screenPos)), short(HIWORD(screenPos))};
    if (!list.SelectAtPoint(&pt)) return true;
    TrackPopupMenu(list.m_hPopup, TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    return true;
  }

  void OnListMenu(HWND from, LPARAM screenPos) override {
    OpenListMenu(m_List.ctrl, from, screenPos);
  }

  // The items of an entry's own list that is edited through a sub-dialog (frames).
  struct SubListIds {
    int list, insert, edit, del;
  };
  // That list's commands: selection, double click and the edit button edit through `run`,
  // insert adds an entry edited through `run`, delete removes; every change goes back into the
  // current entry.
  template <class F, class Run>
  void SubListCommand(cCtrlList<F>& sub, const SubListIds& ids, int id, int code, Run run) {
    bool changed = false;
    if (id == ids.list) {
      if (code == LBN_SELCHANGE) sub.OnSelChange();
      if (code == LBN_DBLCLK) changed = sub.EditWith(run) != 0;
    } else if (code == BN_CLICKED && id == ids.edit) {
      changed = sub.EditWith(run) != 0;
    } else if (code == BN_CLICKED && id == ids.insert) {
      changed = sub.InsertAndEditWith(run) != 0;
    } else if (code == BN_CLICKED && id == ids.del) {
      sub.Delete(-1, 0);
      changed = true;
    }
    if (changed) m_List.ctrl.StoreEditBuffer();
  }
  // That list's keys and popup commands, the change going back into the current entry.
  template <class F>
  void SubListKeys(cCtrlList<F>& sub, unsigned wp) {
    if (sub.OnAccelCommand(wp) || sub.OnMenuCommand(wp)) m_List.ctrl.StoreEditBuffer();
  }

  // The open-file dialog; a chosen file goes into `edit` as a path relative to the current
  // folder (a file below it keeps the leading ".\"). A file that cannot be made relative is
  // ignored.
  // The file chooser of `edit`: 1 when a file was chosen and its path (relative to the
  // current folder, a leading ".\" kept) put into the edit, 0 when the dialog was cancelled,
  // -1 when the chosen path cannot be made relative (another drive): the edit is unchanged.
  int ChooseFile(cCtrlEdit& edit) {
    char buffer[kDbPathLength] = "";
    if (!FileDialog(m_hWnd, buffer, int(sizeof buffer), m_Spec.folder, m_Spec.title,
                    m_Spec.filter, m_Spec.extension, 0, nullptr)) {
      return 0;
    }
    std::string path = buffer;
    if (!MakeRelativePathStr(path, 0)) return -1;
    edit.SetText(path);
    return 1;
  }

 private:
  static void RowText(std::string* text, int, T* entry) { *text = entry->m_strName; }

  Source* m_pSource;
  std::string T::*m_pPath;
  int T::*m_pNameFromFile;
};
