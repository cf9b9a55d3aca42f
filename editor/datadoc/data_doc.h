// The state every data window (block, character, item) keeps about the record it edits, and
// the write-back of an applied edit by the record's source mode, once for the three records.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_doc.h"

// Where the edited record comes from.
enum : int { kSrcPlaced = 0, kSrcStagePalette = 1, kSrcCommonPalette = 2, kSrcDefault = 3 };

// The source mode of the data window (block, character or item) opened last, set when its
// opener names the record (cDataDoc::SetSource). The command dialogs read it, whichever
// window their command belongs to.
extern int32_t EditSourceMode;
// At most one of the block, character and item data windows is the current data sheet: the
// one opened last. Marks the data window of `layer` (kLayerBlock, kLayerChara, kLayerItem)
// open and the other two closed; the condition dialogs decide their wording by it.
void MakeCurrentDataSheet(int layer);

// The record being edited belongs to the common palette: the command dialogs offer no stage
// palette then.
inline bool EditingCommonPalette() { return EditSourceMode == kSrcCommonPalette; }

// What differs between the records: the stage grid and undo kind of the placed records, and
// the inheritance re-applied after a palette list changed.
template <class R>
struct DataRecordTraits;

template <>
struct DataRecordTraits<cEdBlock> {
  static constexpr int kGrid = kGridBlocks;
  static cCellGrid<cEdBlock>& Placed(cEdStage& s) { return s.m_vBlock; }
  static void AfterStagePalette(cEdStage& s) { s.ReapplyPlacedBlockInheritance(); }
  static void AfterCommonPalette(cEdStage& s) { s.ReapplyBlockInheritance(); }
};
template <>
struct DataRecordTraits<cEdChara> {
  static constexpr int kGrid = kGridCharas;
  static cCellGrid<cEdChara>& Placed(cEdStage& s) { return s.m_vChara; }
  static void AfterStagePalette(cEdStage& s) { s.ReapplyPlacedCharaInheritance(); }
  static void AfterCommonPalette(cEdStage& s) { s.ReapplyCharaInheritance(); }
};
template <>
struct DataRecordTraits<cEdItem> {
  static constexpr int kGrid = kGridItems;
  static cCellGrid<cEdItem>& Placed(cEdStage& s) { return s.m_vItem; }
  static void AfterStagePalette(cEdStage& s) { s.ReapplyPlacedItemInheritance(); }
  static void AfterCommonPalette(cEdStage& s) { s.ReapplyItemInheritance(); }
};

// The data-window state of one record class. One global instance per class; UI thread only.
template <class R>
struct cDataDoc {
  using Traits = DataRecordTraits<R>;

  int32_t m_nSource = kSrcPlaced;
  // Modes 1, 2, 3: the record edited. Mode 0: null; the record is the stage's cell m_nCell,
  // written only when the edit is applied, so that the undo snapshots that share the cell
  // keep what it held.
  R* m_pTarget = nullptr;
  int32_t m_nCell = -1;
  int32_t m_nEntry = 0;      // palette entry number (modes 1, 2)
  int32_t m_bSheetOpen = 0;  // a data window of this record class is open

  bool PaletteMode() const {
    return m_nSource == kSrcStagePalette || m_nSource == kSrcCommonPalette;
  }

  // The palette list of modes 1 and 2; null in the other modes.
  cEdVector<R>* Palette() const {
    if (m_nSource == kSrcStagePalette) return &EdStage.m_Palette.template List<R>();
    if (m_nSource == kSrcCommonPalette) return &CommonPalette.template List<R>();
    return nullptr;
  }

  // The record the window opens on: the target, or the placed cell's record.
  const R* Source() const {
    if (m_nSource == kSrcPlaced) {
      auto& grid = Traits::Placed(EdStage);
      if (m_nCell < 0 || m_nCell >= int(grid.size())) return nullptr;
      return &grid.Get(m_nCell);
    }
    return m_pTarget;
  }

  // Points the state at a record: mode 0 with a cell index of the open stage, the other
  // modes with the record itself and (modes 1, 2) its palette entry number.
  void SetSource(int mode, R* target, int cell, int entry) {
    EditSourceMode = mode;
    m_nSource = mode;
    m_pTarget = mode == kSrcPlaced ? nullptr : target;
    m_nCell = mode == kSrcPlaced ? cell : -1;
    m_nEntry = entry;
  }

  // After stepping, the target pointed into the window's palette copy: when the window goes,
  // it names the palette's own entry again (null when the entry no longer exists).
  void RetargetToPalette() {
    cEdVector<R>* palette = Palette();
    if (!palette) return;
    m_pTarget = m_nEntry >= 0 && m_nEntry < int(palette->size()) ? &(*palette)[m_nEntry] : nullptr;
  }

  // Writes an applied edit back by the source mode: mode 0 takes an undo step of the
  // record's grid (the redo history ends, as after any edit of the stage) and writes the
  // placed cell; modes 1 and 2 store `edit` into the palette copy at the entry number, make
  // the copy the palette's list and re-apply the inheritance that follows it; mode 3 writes
  // the target (the project's default record, which new palette entries copy from then on).
  // Sets the stage-changed (modes 0, 1) or common-palette-changed (mode 2) flag. A cell or
  // entry outside its list writes nothing.
  void Apply(const R& edit, cEdVector<R>* paletteCopy) {
    switch (m_nSource) {
      case kSrcPlaced: {
        auto& grid = Traits::Placed(EdStage);
        if (m_nCell < 0 || m_nCell >= int(grid.size())) return;
        StageDoc.PushUndo(Traits::kGrid, EdStage);
        grid[m_nCell] = edit;
        StageDoc.m_bStageChanged = 1;
        break;
      }
      case kSrcStagePalette:
      case kSrcCommonPalette: {
        if (!paletteCopy || m_nEntry < 1 || m_nEntry >= int(paletteCopy->size())) return;
        (*paletteCopy)[m_nEntry] = edit;
        *Palette() = *paletteCopy;
        if (m_nSource == kSrcStagePalette) {
          Traits::AfterStagePalette(EdStage);
          StageDoc.m_bStageChanged = 1;
        } else {
          Traits::AfterCommonPalette(EdStage);
          StageDoc.m_bCommonPaletteChanged = 1;
        }
        // The target follows the palette list it now lives in.
        m_pTarget = &(*Palette())[m_nEntry];
        break;
      }
      case kSrcDefault:
        if (!m_pTarget) return;
        *m_pTarget = edit;
        ApplyToPalettes(PrjOption());
        break;
      default:
        break;
    }
  }
};
