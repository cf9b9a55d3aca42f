// The palette windows' editing rules.
#include "editor/stage/palette_edit.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/item_doc.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

// Ties a record class to its kind number and to the global objects the templates below work on.
// The general form is only declared, so using a class without a specialization does not compile.
template <class R>
struct KindOf;
template <>
struct KindOf<cEdBlock> {
  // Also the index into the per-kind link and inherit arrays of the project options.
  static constexpr int kKind = 0;
  static boost::shared_ptr<cEdBlock>& Held() { return StageDoc.m_pHeldBlock; }
  static cEdVector<cEdBlock>& Pen() { return StageDoc.m_vBrushBlock; }
  static const cEdBlock& Template() { return PrjPaletteOptions.templateBlock; }
  // The entry number the data document of this kind stands on; DataMove keeps it inside the list.
  static int32_t& DataEntry() { return BlockDoc.m_nEntry; }
};
template <>
struct KindOf<cEdChara> {
  static constexpr int kKind = 1;
  static boost::shared_ptr<cEdChara>& Held() { return StageDoc.m_pHeldChara; }
  static cEdVector<cEdChara>& Pen() { return StageDoc.m_vBrushChara; }
  static const cEdChara& Template() { return PrjPaletteOptions.templateChara; }
  static int32_t& DataEntry() { return CharaDoc.m_nEntry; }
};
template <>
struct KindOf<cEdItem> {
  static constexpr int kKind = 2;
  static boost::shared_ptr<cEdItem>& Held() { return StageDoc.m_pHeldItem; }
  static cEdVector<cEdItem>& Pen() { return StageDoc.m_vBrushItem; }
  static const cEdItem& Template() { return PrjPaletteOptions.templateItem; }
  static int32_t& DataEntry() { return ItemDoc.m_nEntry; }
};

// Runs f(R{}) for the record class of the kind (0 blocks, 1 characters, other items).
template <class F>
auto ForKind(int kind, F&& f) {
  // The null pointer carries only the type and is not dereferenced; callers get the class back
  // with remove_pointer_t<decltype(r)>. Kind 1, for example, ends in PickPen<cEdChara>. With the
  // auto return type, f must return the same type for all three classes.
  if (kind == 0) return f(static_cast<cEdBlock*>(nullptr));
  if (kind == 1) return f(static_cast<cEdChara*>(nullptr));
  return f(static_cast<cEdItem*>(nullptr));
}

// The stage palette is part of the stage, so a change to it marks the stage; the common palette
// has a flag of its own.
void MarkChanged(int side) {
  if (side == 0) StageDoc.m_bCommonPaletteChanged = 1;
  else StageDoc.m_bStageChanged = 1;
}

// The stage palette gives new entries the "ステージ" default link to their own number.
template <class R>
void LinkNewStageEntry(cEdVector<R>& list, int n) {
  // The entry must already stand at its final place, because n is both the index and the number
  // linked to: entry 5 gets a link to 5.
  const int kind = KindOf<R>::kKind;
  LinkToPaletteEntry(list[n], PrjPaletteOptions.defaultLinkKind[kind], n,
                     PrjPaletteOptions.defaultInherit[kind]);
}

template <class R>
void PickPen(int side) {
  cEdVector<R>& list = SidePaletteList<R>(side);
  cEdVector<R>& pen = KindOf<R>::Pen();
  // The pen list may hold a larger brush, so it is cut to one record, matching the 1 x 1 brush
  // size set next.
  pen.resize(1);
  StageDoc.m_nBrushWidth = StageDoc.m_nBrushHeight = 1;
  const int n = StageDoc.m_nSelectedEntry;
  // A selection can be stale after the list got shorter: with 10 entries, number 10 falls back to
  // entry 0. That entry must exist, which Delete and Resize ensure by leaving it in place.
  if (n < 0 || n >= int(list.size())) {
    StageDoc.m_nSelectedEntry = 0;
    pen[0] = list[0];
    return;
  }
  pen[0] = list[n];
  const int kind = KindOf<R>::kKind;
  const cEdPrjOption& o = PrjOption();
  if (side == 0) LinkToPaletteEntry(pen[0], o.m_nCommonLink[kind], n, o.m_bbCommonInherit[kind]);
  else LinkToPaletteEntry(pen[0], o.m_nStageToStageLink[kind], n, o.m_bbStageToStageInherit[kind]);
}

template <class R>
void Copy(int side, int n, bool cut) {
  cEdVector<R>& list = SidePaletteList<R>(side);
  if (n < 0 || n >= int(list.size())) return;
  // The held record is a separate copy, so later edits of the entry do not reach it.
  KindOf<R>::Held().reset(new R(list[n]));
  SetPaletteClip(true, cut, side, n);
}

template <class R>
void Paste(int side, int n) {
  const boost::shared_ptr<R>& held = KindOf<R>::Held();
  cEdVector<R>& list = SidePaletteList<R>(side);
  // A list of one entry has only entry 0, which is not pasted over.
  if (!held || list.size() < 2) return;
  // With 10 entries, kPaletteEnd becomes 9, the last one; 0 and negative numbers are then refused.
  n = std::min(n, int(list.size()) - 1);
  if (n < 1) return;
  list[n] = *held;
  // A common entry never links; a stage entry keeps a link to the common palette only.
  if (side == 0 || list[n].m_cLinkKind == kLinkStage) list[n].m_cLinkKind = kLinkNone;
}

template <class R>
void InsertNew(int side, int n) {
  cEdVector<R>& list = SidePaletteList<R>(side);
  // Entry 0 keeps its place: an insertion at 0 goes in at 1.
  n = std::max(n, 1);
  if (n >= int(list.size())) {
    list.push_back(KindOf<R>::Template());
    // n may have been kPaletteEnd; the link below needs the real index.
    n = int(list.size()) - 1;
  } else {
    list.InsertAt(n, KindOf<R>::Template());
  }
  if (side == 1) LinkNewStageEntry(list, n);
  const PaletteClip clip = GetPaletteClip();
  // The source has moved along with its entry: with source 5, an insertion at 5 makes it 6, while
  // one at 6 leaves it at 5.
  if (clip.copied && clip.side == side && clip.entry >= n) {
    SetPaletteClip(clip.copied, clip.cut, clip.side, clip.entry + 1);
  }
}

template <class R>
void Delete(int side, int n) {
  cEdVector<R>& list = SidePaletteList<R>(side);
  // Entry 0 cannot be removed.
  if (n < 1 || n >= int(list.size())) return;
  list.EraseAt(n, 1);
  const PaletteClip clip = GetPaletteClip();
  if (clip.copied && clip.side == side) {
    // Only the flags are cleared; the held record stays, which is why InsertCopied tests the flag
    // as well as the record.
    if (clip.entry == n) SetPaletteClip(false, false, clip.side, clip.entry);
    else if (clip.entry > n) SetPaletteClip(clip.copied, clip.cut, clip.side, clip.entry - 1);
  }
  int& sel = StageDoc.m_nSelectedEntry;
  // With entry 7 selected, deleting 4 selects 6 and deleting 7 selects 0. sel is a reference into
  // StageDoc, so PickPen already reads the new number, and it must run because the pen's link
  // names the entry by number.
  if (StageDoc.m_nSelectedPalette == side && sel >= 1 && sel >= n) {
    sel = sel == n ? 0 : sel - 1;
    PickPen<R>(side);
  }
}

template <class R>
void InsertCopied(int side, int n) {
  if (!KindOf<R>::Held() || !GetPaletteClip().copied) return;
  const int size = int(SidePaletteList<R>(side).size());
  // Fixes the place before the list grows, so that both steps hit the same entry: with 10 entries,
  // kPaletteEnd becomes 10, InsertNew appends entry 10 and Paste fills it.
  const int at = std::min(std::max(n, 1), size);
  InsertNew<R>(side, at);
  Paste<R>(side, at);
  // Read only after InsertNew, which may have moved the source: a cut of entry 5 inserted at 3 now
  // has its source at 6, and 6 is what must be deleted. The source may also lie on the other side.
  const PaletteClip clip = GetPaletteClip();
  if (clip.cut) {
    Delete<R>(clip.side, clip.entry);
    // Delete does nothing for a source number below 1, so the buffer is emptied here in any case.
    SetPaletteClip(false, false, clip.side, clip.entry);
  }
}

template <class R>
void Resize(int side, int count) {
  cEdVector<R>& list = SidePaletteList<R>(side);
  const int old = int(list.size());
  // Entry 0 is not counted: a count of 99 gives 100 entries, 0 to 99.
  list.resize(size_t(count) + 1, KindOf<R>::Template());
  if (side == 1) {
    // Touches only the entries just added; when the list shrinks, old is above count and the loop
    // does not run.
    for (int i = old; i <= count; ++i) LinkNewStageEntry(list, i);
  }
}

template <class R>
bool DataMove(int side, int from, int to, int dest, int op) {
  cEdVector<R>& list = SidePaletteList<R>(side);
  const int size = int(list.size());
  if (size < 2) return false;
  // Entry 0 stays where it is: a run outside 1 .. size - 1 or a destination outside
  // 1 .. size moves nothing.
  if (from >= 1 && from <= to && to <= size - 1 && dest >= 1 && dest <= size) {
    MovePaletteRange(list, from, to, dest, op);
  }
  int32_t& entry = KindOf<R>::DataEntry();
  // Deleting a run can leave the data document's number past the end; it then moves to the last
  // entry.
  if (entry >= int(list.size())) entry = int(list.size()) - 1;
  return true;
}

}  // namespace

PaletteClip GetPaletteClip() {
  const cStageDoc::PendingOp& copy = StageDoc.m_Pending[0];
  return {copy.active != 0, StageDoc.m_Pending[1].active != 0, copy.sourcePalette, copy.sourceEntry};
}

void SetPaletteClip(bool copied, bool cut, int side, int entry) {
  // The record takes the entry before the side, the reverse of this function's parameters.
  StageDoc.m_Pending[0] = {copied ? 1 : 0, entry, side};
  // Only the flag of operation 1 is used; a cut shares its source with the copy in operation 0.
  StageDoc.m_Pending[1].active = cut ? 1 : 0;
}

int PaletteCount(int side, int kind) {
  return ForKind(kind, [&](auto* r) {
    return int(SidePaletteList<std::remove_pointer_t<decltype(r)>>(side).size());
  });
}

void PickPalettePen(int side, int kind) {
  cStagePaletteScope scope(EdStage);
  ForKind(kind, [&](auto* r) { PickPen<std::remove_pointer_t<decltype(r)>>(side); });
}

void CopyPaletteEntry(int side, int kind, int n, bool cut) {
  ForKind(kind, [&](auto* r) { Copy<std::remove_pointer_t<decltype(r)>>(side, n, cut); });
}

void PastePaletteEntry(int side, int kind, int n) {
  // A cut can be inserted but not pasted: Paste has no step that removes the source entry.
  if (GetPaletteClip().cut) return;
  ForKind(kind, [&](auto* r) { Paste<std::remove_pointer_t<decltype(r)>>(side, n); });
  MarkChanged(side);
}

void InsertNewPaletteEntry(int side, int kind, int n) {
  cStagePaletteScope scope(EdStage);
  ForKind(kind, [&](auto* r) { InsertNew<std::remove_pointer_t<decltype(r)>>(side, n); });
  MarkChanged(side);
}

void InsertCopiedPaletteEntry(int side, int kind, int n) {
  cStagePaletteScope scope(EdStage);
  // Taken before the insertion, which empties the buffer. Without it, a cut from the common
  // palette into the stage palette would mark only the stage as changed.
  const PaletteClip clip = GetPaletteClip();
  ForKind(kind, [&](auto* r) { InsertCopied<std::remove_pointer_t<decltype(r)>>(side, n); });
  MarkChanged(side);
  if (clip.cut) MarkChanged(clip.side);
}

void DeletePaletteEntry(int side, int kind, int n) {
  cStagePaletteScope scope(EdStage);
  ForKind(kind, [&](auto* r) { Delete<std::remove_pointer_t<decltype(r)>>(side, n); });
  MarkChanged(side);
}

bool ResizePalette(int side, int kind, int count) {
  if (count < 1 || count > 9999) return false;
  cStagePaletteScope scope(EdStage);
  ForKind(kind, [&](auto* r) { Resize<std::remove_pointer_t<decltype(r)>>(side, count); });
  MarkChanged(side);
  // Shrinking may have removed the entry the held copy names, so the copy is given up.
  StageDoc.ClearHeld();
  RefreshAfterPaletteEdit(kind);
  return true;
}

bool ApplyDataMove(int side, int kind, int from, int to, int dest, int op) {
  const bool done = ForKind(kind, [&](auto* r) {
    return DataMove<std::remove_pointer_t<decltype(r)>>(side, from, to, dest, op);
  });
  if (!done) return false;
  cStagePaletteScope scope(EdStage);
  // Stage palette entries can link to common ones, so a move in the common palette calls for the
  // full pass over the kind; a move in the stage palette re-applies only to the placed records.
  if (side == 0) {
    if (kind == 0) EdStage.ReapplyBlockInheritance();
    else if (kind == 1) EdStage.ReapplyCharaInheritance();
    else EdStage.ReapplyItemInheritance();
  } else {
    if (kind == 0) EdStage.ReapplyPlacedBlockInheritance();
    else if (kind == 1) EdStage.ReapplyPlacedCharaInheritance();
    else EdStage.ReapplyPlacedItemInheritance();
  }
  // A held copy names its source entry by number, and the entries have moved: inserting a
  // held cut would delete whichever entry now has that number. The copy is given up.
  StageDoc.ClearHeld();
  MarkChanged(side);
  return true;
}

void RefreshAfterPaletteEdit(int kind) {
  // ResizePalette calls this with its own scope still open, so the scopes must be able to nest.
  cStagePaletteScope scope(EdStage);
  if (kind == 0) EdStage.ReapplyBlockInheritance();
  else if (kind == 1) EdStage.ReapplyCharaInheritance();
  else EdStage.ReapplyItemInheritance();
  // Validation comes after the inheritance, so that it sees the values the records have just
  // inherited.
  EdStage.ValidateAll(1);
  CommonPalette.ValidateAll(1);
}

PalettePopupState GetPalettePopupState(int entry) {
  const PaletteClip clip = GetPaletteClip();
  const bool held = clip.copied;
  // Entry 0 is the fixed empty entry and offers no editing of itself.
  const bool real = entry > 0;
  PalettePopupState s{};
  s.edit = s.cut = s.copy = s.insertNew = s.remove = real;
  s.paste = real && held && !clip.cut;
  s.insertCopied = real && held;
  // Appending needs no entry under the mouse: on entry 0 with a cut held, only the two append
  // commands are on.
  s.appendCopied = held;
  s.appendNew = true;
  return s;
}
