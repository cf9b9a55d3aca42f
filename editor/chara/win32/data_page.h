// The frame of every data window page (block, character and item pages): the working copy
// of the record, the palette copy stepped through, the entry number with its arrows, the
// inheritance re-applied to the copy, the sheet's change notice and Apply by source mode.
#pragma once

#include <windows.h>

#include <prsht.h>

#include <functional>
#include <string>

#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/data_binding.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/data_doc.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "model/stage.h"

// The arrows and the entry number that every data page has.
enum : int { kDataPagePrev = 1021, kDataPageNext = 1022, kDataPageNumber = 1023 };
// The condition lists' insert commands: popup entry and Ctrl+I.
enum : int { kCondInsertPopup = 40042, kCondInsertAccel = 40033 };

// The first page of a data window of `kind` (kLayer*) that edited a record of source mode
// `source` is going: the stage editor window takes the editor back (cStageWnd::
// OnDataWindowClosed); without one, every window is enabled again.
void NotifyDataWindowClosed(cApp* app, int kind, int source);

// What does not depend on the record class.
class cDataPageBase : public cDlg {
 public:
  cDataPageBase(int resId, cDlg* parent, int kind, cApp* app);
  // The page's control with the dialog item number; null (after the missing-control stop)
  // when there is none.
  cCtrl* Item(int id);
  // The first `count` pictures each cleared to black, drawn by `draw` into its surface at
  // (0, 0) and shown (32 x 32); a picture without a surface is left as it is.
  template <class Draw>
  static void ShowPreviews(cVector<cCtrlItem<cCtrlPicture>>& pictures, int count, Draw draw) {
    for (int i = 0; i < count && i < int(pictures.size()); ++i) {
      cCtrlPicture& picture = pictures.At(i).ctrl;
      if (!picture.ItemDC() || !picture.m_Surface.DC()) continue;
      picture.m_Surface.Fill(RGB(0, 0, 0));
      draw(picture.m_Surface);
      BitBlt(picture.ItemDC(), 0, 0, 32, 32, picture.m_Surface.DC(), 0, 0, SRCCOPY);
    }
  }
  // Clamps what an edit shows to its current range.
  template <class T>
  static void ShowClamped(cCtrlEditVal<T>* edit) {
    const T v = edit->ParseText();
    edit->m_sShown.clear();
    edit->SetValue(v);
  }

 protected:
  // At initialisation: in the palette modes the number shows "No.%d" of the entry; in the
  // other modes the number and the two arrows are hidden.
  void InitEntryNumber(bool paletteMode, int entry);
  // When the page becomes active again: the number of the entry now shown.
  void ShowEntryNumber(bool paletteMode, int entry);
  // What the frame edit allows for the character sheet and for the own bitmaps: blocks and
  // items pick a frame, characters shift theirs either way.
  struct FrameRanges {
    int16_t charaMin, charaMax, ownMin, ownMax;
  };
  static constexpr FrameRanges kFrameRanges = {0, 39, 0, 239};
  // The graphic kind combo `kindId` sets the ranges of the graphic number and the frame and
  // the picker button: the character sheet takes numbers 1 to 119 and its frame range, the
  // own bitmaps take numbers up to the last entry of their list (no picker) and their frame
  // range, the other kinds numbers 1 to 119 and no frame; the shown values are clamped.
  // Nothing while the combo is disabled (its group inherited): the result is then false.
  bool ApplyGraphicKindRanges(int kindId, int numberId, int frameId, int listId,
                              const FrameRanges& frames = kFrameRanges);
  // Tells the sheet that the page changed (Apply becomes available) when the command `wp`,
  // `lp` is the user's change: not while the page fills its controls, nor for a notice of
  // focus or of a list opening (cDlg::IsUserChange).
  void NotifySheetChanged(WPARAM wp, LPARAM lp);
  // After the window wrote its record back: the stage editor window shows the undo and redo
  // states and the stage as they now are.
  static void ShowAppliedEdit();
  // The link kinds the source mode offers: placed records link to either palette, stage
  // palette entries to the common palette only, the rest to nothing.
  static void FillLinkKinds(cVector<std::string>& kinds, int source);
};

// What sets one data page with a condition list apart in CondPageProc.
struct CondPageActions {
  std::function<void()> closed;    // the page's window goes: the data window is closing
  std::function<void()> shown;     // activation, after the rows are refilled (may be empty)
  std::function<void()> leave;     // the page is left: its edits reach the other pages
  std::function<int()> sheetPage;  // the sheet's current page, -1 without a sheet
  int* pageSetting;                // where Apply and Cancel remember that page
};

template <class R>
class cDataPage : public cDataPageBase {
 public:
  cDataPage(int resId, cDataDoc<R>& doc, cDlg* parent, int kind, cApp* app)
      : cDataPageBase(resId, parent, kind, app), m_Doc(doc) {}

  // What StepEntry asks of a page (with the page's own BindRecord and RunChangeHandlers).
  cEdVector<R>& Records() { return m_vPalette; }
  const R& EditCopy() const { return m_Work; }

  R m_Work;
  cEdVector<R> m_vPalette;  // modes 1 and 2: the whole palette as edited

 protected:
  bool PaletteMode() const { return m_Doc.PaletteMode(); }
  // Modes 1 and 2: the palette copy starts as the palette.
  void CopyPalette() {
    if (cEdVector<R>* palette = m_Doc.Palette()) m_vPalette = *palette;
  }
  // Steps `page` to the previous (-1) or next (+1) entry of its records (modes 1 and 2).
  template <class Page>
  bool StepDoc(Page* page, int delta) {
    if (!PaletteMode()) return false;
    R* target = m_Doc.m_pTarget;
    int entry = m_Doc.m_nEntry;
    StepEntry(&target, &entry, delta, page, Item(kDataPageNumber));
    m_Doc.m_pTarget = target;
    m_Doc.m_nEntry = entry;
    return true;
  }
  void InitEntryNumber() { cDataPageBase::InitEntryNumber(PaletteMode(), m_Doc.m_nEntry); }
  void ShowEntryNumber() { cDataPageBase::ShowEntryNumber(PaletteMode(), m_Doc.m_nEntry); }
  // The shown values are collected, the copy takes what its link gives, and shows it.
  void ApplyCopyInheritance() {
    UpdateData();
    // Stage-palette links name the open stage's palette.
    cStagePaletteScope scope(EdStage);
    m_Work.ApplyInheritance();
    UpdateCtrls();
  }
  // Writes the working copy back by the source mode (OK and Apply).
  void ApplyByMode() {
    m_Doc.Apply(m_Work, PaletteMode() ? &m_vPalette : nullptr);
    ShowAppliedEdit();
  }

  // A new condition at the list's current row, edited in the condition-kind chooser (the
  // chooser's Cancel takes it out again); refused with a beep at the list's maximum.
  template <class Page>
  void InsertCondOf(Page& page) {
    auto& list = page.m_CondList.ctrl;
    CONDEDITPARAM request;
    request.bNew = 1;
    list.InsertAndEditWith([&] {
      request.lpCond = &m_Work.m_vCond.At(list.GetCurDataIndex());
      return list.EditBySubDialog(&page.m_pCondSub, kDlgCondKind, &request, m_pApp, 0, 1,
                                  nullptr);
    });
  }
  // The current condition edited in the chooser; nothing without one.
  template <class Page>
  void EditCondOf(Page& page) {
    auto& list = page.m_CondList.ctrl;
    const int i = list.GetCurDataIndex();
    if (i == -1) return;
    CONDEDITPARAM request;
    request.lpCond = &m_Work.m_vCond.At(i);
    list.EditBySubDialog(&page.m_pCondSub, kDlgCondKind, &request, m_pApp, 0, 1, nullptr);
  }

  // The items of a page's condition list and its buttons.
  struct CondListIds {
    int list, edit, insert, del;
  };
  // The condition list's commands: selection and double click in the list, the edit button,
  // the insert button with the insert key and popup entry, the delete button. False for any
  // other command.
  template <class Page>
  bool CondListCommand(Page& page, int id, int code, const CondListIds& ids) {
    auto& list = page.m_CondList.ctrl;
    if (id == ids.list) {
      if (code == LBN_SELCHANGE) list.OnSelChange();
      else if (code == LBN_DBLCLK) EditCondOf(page);
    } else if (id == ids.edit) {
      EditCondOf(page);
    } else if (id == ids.insert || id == kCondInsertPopup || id == kCondInsertAccel) {
      InsertCondOf(page);
    } else if (id == ids.del) {
      list.Delete(-1, 0);
    } else {
      return false;
    }
    return true;
  }
  // The end of every command (`wp`, `lp`) of such a page: the condition list's keys and
  // popup entries, every list refreshed, the sheet told of a change.
  template <class Page>
  void EndCondPageCommand(Page& page, WPARAM wp, LPARAM lp) {
    const int id = LOWORD(wp);
    auto& list = page.m_CondList.ctrl;
    if (list.OnAccelCommand(unsigned(id)) || list.OnMenuCommand(unsigned(id))) list.Refill();
    for (cCtrl* c : m_Ctrls) {
      if (c->m_nKind == kCtrlList) c->Refresh();
    }
    NotifySheetChanged(wp, lp);
  }

  // The messages every data page with a condition list handles alike (block, character and
  // item windows), after the base procedure gave `result`: the list's copy buffer lives in
  // the character document while no page holds it, the list's popup opens under a right
  // click, WM_CLOSE closes, and the sheet's page notices show, leave, apply or cancel the
  // page. The page repaints after what it handled, except while its window is destroyed.
  template <class Page>
  LRESULT CondPageProc(Page& page, HWND wnd, UINT msg, LPARAM lp, LRESULT result,
                       const CondPageActions& a) {
    auto answer = [wnd](LONG_PTR value) {
      SetWindowLongPtrA(wnd, DWLP_MSGRESULT, value);
      return LRESULT(1);
    };
    auto remember = [&a] {
      const int current = a.sheetPage();
      if (current >= 0 && a.pageSetting) *a.pageSetting = current;
    };
    auto& list = page.m_CondList.ctrl;
    switch (msg) {
      case WM_INITDIALOG:
        list.m_vCopy = CharaDoc.m_vCondClip;
        result = 1;
        break;
      case WM_DESTROY:
        CharaDoc.m_vCondClip = list.m_vCopy;
        a.closed();
        return result;
      case WM_CONTEXTMENU:
        m_ptPopup = POINT{short(LOWORD(lp)), short(HIWORD(lp))};
        if (list.SelectAtPoint(&m_ptPopup)) PopupMenu(list.m_hPopup);
        result = 1;
        break;
      case WM_CLOSE:
        Close(0);
        result = 1;
        break;
      case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lp);
        if (!hdr) break;
        switch (hdr->code) {
          case PSN_SETACTIVE:
            UpdateCtrls();
            list.Refill();
            if (a.shown) a.shown();
            page.RunChangeHandlers();
            ShowEntryNumber();
            result = answer(0);
            break;
          case PSN_KILLACTIVE:
            a.leave();
            result = answer(FALSE);
            break;
          case PSN_APPLY:
            remember();
            page.Apply();
            result = answer(PSNRET_NOERROR);
            break;
          case PSN_RESET:
            remember();
            result = 1;
            break;
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
    if (result && m_bInit) OnPaint();
    return result;
  }

  cDataDoc<R>& m_Doc;
};
