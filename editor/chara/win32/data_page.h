// The frame of every data window page (block, character and item pages): the working copy
// of the record, the palette copy stepped through, the entry number with its arrows, the
// inheritance re-applied to the copy, the sheet's change notice and Apply by source mode.
#pragma once

#include <windows.h>

#include <string>

#include "editor/chara/data_doc.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/data_binding.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "model/stage.h"

// The arrows and the entry number that every data page has.
enum : int { kDataPagePrev = 1021, kDataPageNext = 1022, kDataPageNumber = 1023 };

// What does not depend on the record class.
class cDataPageBase : public cDlg {
 public:
  cDataPageBase(int resId, cDlg* parent, int kind, cApp* app);
  // The page's control with the dialog item number; null (after the missing-control stop)
  // when there is none.
  cCtrl* Item(int id);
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
  // The graphic kind combo `kindId` sets the ranges of the graphic number and the frame and
  // the picker button: characters frames 0 to 39, the own bitmaps frames 0 to 239 and
  // numbers up to the last entry of their list (no picker), the other kinds no frame; the
  // shown values are clamped. Nothing while the combo is disabled (its group inherited).
  void ApplyGraphicKindRanges(int kindId, int numberId, int frameId, int listId);
  // Tells the sheet that the page changed (Apply becomes available).
  void NotifySheetChanged();
  // The link kinds the source mode offers: placed records link to either palette, stage
  // palette entries to the common palette only, the rest to nothing.
  static void FillLinkKinds(cVector<std::string>& kinds, int source);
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
  void ApplyByMode() { m_Doc.Apply(m_Work, PaletteMode() ? &m_vPalette : nullptr); }

  cDataDoc<R>& m_Doc;
};
