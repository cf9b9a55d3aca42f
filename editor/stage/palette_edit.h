// What the palette windows do to the palettes and to the stage document, without the
// windows: picking the pen, the copy buffer with cut, copy, paste, insert and delete, the
// entry count, the data move, and the refresh after an edit. Sides: 0 common, 1 stage.
// Kinds: 0 blocks, 1 characters, 2 items. UI thread only.
#pragma once

#include <boost/shared_ptr.hpp>

#include "model/palette.h"
#include "model/stage.h"

// The copy buffer lives in the stage document: pending operation 0 holds the copied flag
// with the source side and entry number (-1 for a copy taken from a stage cell), pending
// operation 1 the cut flag; the held copies are the document's m_pHeld* records.
struct PaletteClip {
  bool copied;
  bool cut;
  int side;
  int entry;
};
PaletteClip GetPaletteClip();
void SetPaletteClip(bool copied, bool cut, int side, int entry);

// The palette list of a side (0 common, 1 stage) for record class R.
template <class R>
cEdVector<R>& SidePaletteList(int side) {
  return (side == 0 ? CommonPalette : EdStage.m_Palette).template List<R>();
}
// The number of entries of a side's list of a kind.
int PaletteCount(int side, int kind);

// Copies the selected entry (StageDoc's selection) of the side's list into the pen record
// of the kind and links it with the "コモン→配置" (common side) or "ステージ→配置" (stage
// side) defaults of the project options; a selection past the end becomes entry 0, copied
// with its own link. The brush becomes 1 x 1.
void PickPalettePen(int side, int kind);

// The editing steps of a palette window; n = kPaletteEnd means after the last entry.
constexpr int kPaletteEnd = 9999;
// The held copy of the kind becomes a copy of entry n; the buffer names (side, n), cut or not.
void CopyPaletteEntry(int side, int kind, int n, bool cut);
// Entry n (the last one when n is past the end) becomes the held copy; the common palette
// clears its link, the stage palette a link to itself. Nothing without a held copy.
void PastePaletteEntry(int side, int kind, int n);
// Inserts the project's default record before entry n (appended at or past the end); in the
// stage palette the new entry takes the "ステージ" default link to its own number. A held
// copy from this side at or after n moves up with its entry.
void InsertNewPaletteEntry(int side, int kind, int n);
// InsertNew then Paste at n; a cut's source entry is deleted afterwards and the buffer is
// emptied, a plain copy stays. Nothing without a held copy.
void InsertCopiedPaletteEntry(int side, int kind, int n);
// Removes entry n (nothing past the end); the buffer's source and the selection follow the
// entries after it, and a removed source or selection clears the buffer or selects entry 0
// (the pen is picked again).
void DeletePaletteEntry(int side, int kind, int n);
// Resizes the list to count + 1 entries (count 1 to 9999; new entries are default records,
// in the stage palette linked with the "ステージ" defaults to their own numbers), re-applies
// the inheritance, sets the changed flag and clears the copy buffer. False (nothing changed)
// for a count outside 1 to 9999.
bool ResizePalette(int side, int kind, int count);

// The data move on the side's list of the kind: op 0 move, 1 copy and insert, 2 delete of
// entries from..to, to before `dest`. The run must lie within 1 .. size - 1 and dest within
// 1 .. size; otherwise the entries stay as they are. Then the data windows' entry number is
// kept inside the list, the inheritance of the kind is re-applied and the changed flag of the
// side set; the copy buffer and its held copies are released. A list of fewer than two
// entries has nothing to move: false and nothing changes at all.
bool ApplyDataMove(int side, int kind, int from, int to, int dest, int op);

// After an edit of a side's list of a kind: the inheritance of the kind re-applied in full,
// the stage and the common palette validated with their second pass.
void RefreshAfterPaletteEdit(int kind);

// The states of the palette popup menu for the entry under the mouse.
struct PalettePopupState {
  bool edit, cut, copy, paste, insertCopied, insertNew, remove, appendCopied, appendNew;
};
PalettePopupState GetPalettePopupState(int entry);
