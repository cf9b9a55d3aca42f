// Palettes of blocks, characters and items (the common palette and stage palettes), their
// files, the project settings they read, links to palette entries and range operations.
//
// Entry 0 of each list is the empty entry; entries are referred to by index, and nothing
// renumbers references when entries move. A block, character or item may link to an entry
// (kind 1 the common palette, kind 2 the stage palette) and take chosen groups of settings
// from it (m_bbInherit); inheritance is refreshed in the order common palette, stage
// palette, placed records.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/block.h"
#include "model/chara.h"
#include "model/item.h"
#include "model/record_parts.h"

// The three lists of a palette. As a data file ("data\CommonPalette.cplt4") it is the
// version word, an empty record body, then the block, character and item list sections.
class cEdPalette : public cSerialRecord {
 public:
  // SetDefault.
  cEdPalette();

  // No registered members.
  void RegisterFields(int version) override;
  // Each list emptied and given one default entry.
  void SetDefault();
  // Reads the body and the three lists, resets entry 0 of each, clears every entry's
  // inheritance flags (common entries never inherit), then Normalize. False when the file
  // is damaged; the lists are then as they were (normalised).
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Normalize, then writes the body and the three lists.
  [[nodiscard]] bool Save(cDataFile* fp) override;
  // Gives each list at least two entries (entry 1 of a list that had fewer is a copy of the
  // project's template of its kind, PrjPaletteOptions), then validates every block, then
  // every character, then every item, both passes entry by entry.
  void Normalize();
  // The first validation pass of every entry; with secondPass also the second pass of all.
  void ValidateAll(int secondPass);

  // The list of records of class R (cEdBlock, cEdChara or cEdItem).
  template <class R>
  cEdVector<R>& List();
  template <class R>
  const cEdVector<R>& List() const {
    return const_cast<cEdPalette*>(this)->List<R>();
  }

  cEdVector<cEdBlock> m_vBlock;
  cEdVector<cEdChara> m_vChara;
  cEdVector<cEdItem> m_vItem;
};

template <>
inline cEdVector<cEdBlock>& cEdPalette::List<cEdBlock>() { return m_vBlock; }
template <>
inline cEdVector<cEdChara>& cEdPalette::List<cEdChara>() { return m_vChara; }
template <>
inline cEdVector<cEdItem>& cEdPalette::List<cEdItem>() { return m_vItem; }

// The project's common palette: filled at project load, written by the stage editor.
extern cEdPalette CommonPalette;

// The stage palette that links of kind 2 name: the open stage registers its palette here
// before it loads or validates records, and null when it closes. With none registered the
// stage palette is empty, so that every link of kind 2 is dropped.
void SetStagePalette(cEdPalette* palette);
cEdPalette& StagePalette();

// The entry counts of both palettes, for the palette checks of flows and commands.
cPaletteCounts CurrentPaletteCounts();

// The members of the project options that palettes read. The project options record fills
// them when it loads; until then they hold default records, no link and no inherited
// groups. Index 0 blocks, 1 characters, 2 items.
struct cPrjPaletteOptions {
  cEdBlock templateBlock;
  cEdChara templateChara;
  cEdItem templateItem;
  int32_t defaultLinkKind[3] = {0, 0, 0};
  cVector<int8_t> defaultInherit[3] = {cVector<int8_t>(kBlockInheritCount, 0),
                                       cVector<int8_t>(kCharaInheritCount, 0),
                                       cVector<int8_t>(kItemInheritCount, 0)};
};
extern cPrjPaletteOptions PrjPaletteOptions;

// The stage palette file (".plt4"): the version word, then the three list sections.
// Loading: 1 when the file was read whole; it then replaces the lists of `palette` (entry 0
// is not reset and nothing is normalised; with stripCR every carriage return is removed from
// the names). 0 when the file cannot be opened or is damaged, and `palette` is unchanged.
// The caller then re-applies the inheritance of the placed records.
[[nodiscard]] int LoadStagePaletteFile(cEdPalette& palette, const char* path, int stripCR);
// 1 when the file now holds the three lists; 0 when it cannot be written (an old file stays
// as it was).
[[nodiscard]] int SaveStagePaletteFile(cEdPalette& palette, const char* path);

// ---- links ----------------------------------------------------------------------------

// True unless `kind` names a palette (1 or 2) whose list of R's class has no entry `index`.
template <class R>
bool LinkIsInside(int kind, int index) {
  if (kind == kLinkCommon) return IndexBelow(index, CommonPalette.List<R>().size());
  if (kind == kLinkStage) return IndexBelow(index, StagePalette().List<R>().size());
  return true;
}

// True when `record` names an entry of a palette (kind 1 or 2, index not 0): only then can
// its inheritance change it.
template <class R>
bool LinksToPalette(const R& record) {
  return record.m_sLinkIndex != 0 &&
         (record.m_cLinkKind == kLinkCommon || record.m_cLinkKind == kLinkStage);
}

// The palette entry `record` links to, or null when it has no link (index 0, or a kind other
// than 1 and 2). A link past the end of its palette is dropped: kind 0, the index kept.
template <class R>
const R* LinkedEntry(R& record) {
  if (record.m_sLinkIndex == 0) return nullptr;
  cEdPalette* palette = nullptr;
  if (record.m_cLinkKind == kLinkCommon) palette = &CommonPalette;
  if (record.m_cLinkKind == kLinkStage) palette = &StagePalette();
  if (!palette) return nullptr;
  const cEdVector<R>& list = palette->List<R>();
  if (!IndexBelow(record.m_sLinkIndex, list.size())) {
    record.m_cLinkKind = kLinkNone;
    return nullptr;
  }
  return &list[record.m_sLinkIndex];
}

// Clears the link of `record` (kind 0, index 0) when it points past the end of its palette.
template <class R>
void DropLinkOutside(R& record) {
  if (!LinkIsInside<R>(record.m_cLinkKind, record.m_sLinkIndex)) {
    record.m_cLinkKind = kLinkNone;
    record.m_sLinkIndex = 0;
  }
}

// Copies into `record`, group by group, the values its inheritance flags take from the entry
// it links to; nothing without a link. R::CopyGroup copies one group.
template <class R>
void ApplyLinkedGroups(R& record) {
  if (const R* src = LinkedEntry(record)) {
    for (size_t i = 0; i < record.m_bbInherit.size(); ++i) {
      if (record.m_bbInherit[static_cast<int>(i)]) record.CopyGroup(static_cast<int>(i), *src);
    }
  }
}

// Links `record` to entry `index` of palette `kind` with the inheritance flags `flags`, then
// applies the inheritance. When `kind` names a palette (1 or 2) whose list of the record's
// class has no entry `index`, the link is cleared instead (kind 0, index 0, every flag 0).
// Flags of another length than the record's are taken as given, after a developer box.
void LinkToPaletteEntry(cEdBlock& record, int kind, int index, cVector<int8_t> flags);
void LinkToPaletteEntry(cEdChara& record, int kind, int index, cVector<int8_t> flags);
void LinkToPaletteEntry(cEdItem& record, int kind, int index, cVector<int8_t> flags);

// ---- range operations ------------------------------------------------------------------

enum : int { kMoveRangeMove = 0, kMoveRangeCopyInsert = 1, kMoveRangeErase = 2 };

// Moves (0), copies and inserts (1) or erases (2) the entries from..to of a palette list.
// Move: the entries are taken out and put back before entry `dest` of the original
// numbering; a destination from `from` to `to` + 1 (inside the range or right after it)
// changes nothing: the range would land where it already is, and counting such a
// destination back by the range's length would put it before its own place or the list. Copy: copies go in at
// dest, dest + 1, ... Nothing happens for an empty range, or one that does not lie inside
// the list, or a destination outside 0..size. References are not renumbered.
template <class V>
void MovePaletteRange(V& list, int from, int to, int dest, int mode) {
  const int n = to - from + 1;
  const int size = static_cast<int>(list.size());
  if (n <= 0 || from < 0 || to >= size || dest < 0 || dest > size) return;
  if (mode == kMoveRangeErase) {
    list.EraseAt(from, n);
    return;
  }
  if (mode != kMoveRangeCopyInsert && mode != kMoveRangeMove) return;
  if (mode == kMoveRangeMove && dest >= from && dest <= to + 1) return;
  V aside(list.begin() + from, list.begin() + to + 1);
  int at = dest;
  if (mode == kMoveRangeMove) {
    list.EraseAt(from, n);
    if (dest > from + 1) at = dest - n;
  }
  for (int i = 0; i < n; ++i) list.InsertAt(at + i, aside[i]);
}
