// The character data window's state and write-back.
#include "editor/chara/chara_doc.h"

#include "model/gval_info.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"

// Keeps track of which character record the data window edits and puts an applied edit back where
// it came from. SetCharaSource picks the record, Source hands it out for reading, and
// ApplyCharaEdit writes through the same mode, cell and entry. The condition wording at the end
// reads the same state to choose its context.
cCharaDoc CharaDoc;

// A placed character is looked up by index on each call, so no pointer into the stage's list is
// held here. A cell outside the list, such as the initial -1, gives null.
const cEdChara* cCharaDoc::Source() const {
  if (m_nSource == kSrcPlaced) {
    if (m_nCell < 0 || m_nCell >= int(EdStage.m_vChara.size())) return nullptr;
    return &EdStage.m_vChara.Get(m_nCell);
  }
  return m_pTarget;
}

void SetCharaSource(int mode, cEdChara* target, int cell, int entry) {
  CharaDoc.m_nSource = mode;
  CharaDoc.m_pTarget = mode == kSrcPlaced ? nullptr : target;
  CharaDoc.m_nCell = mode == kSrcPlaced ? cell : -1;
  CharaDoc.m_nEntry = entry;
}

void EnsureOneFlow(cEdChara& chara) {
  if (chara.m_vFlow.empty()) chara.m_vFlow.push_back(cFlow());
}

void ApplyCharaEdit(const cEdChara& edit, cEdVector<cEdChara>* paletteCopy) {
  cCharaDoc& doc = CharaDoc;
  switch (doc.m_nSource) {
    case kSrcPlaced:
      if (doc.m_nCell < 0 || doc.m_nCell >= int(EdStage.m_vChara.size())) return;
      // The snapshot must come before the write, or undo would bring back the edited record.
      StageDoc.PushSnapshot(kGridCharas, kUndoStack, EdStage);
      EdStage.m_vChara[doc.m_nCell] = edit;
      StageDoc.m_bStageChanged = 1;
      break;
    case kSrcStagePalette:
    case kSrcCommonPalette: {
      // Entry 0 is refused as well: with 5 entries in the copy, 1 to 4 can be written.
      if (!paletteCopy || doc.m_nEntry < 1 || doc.m_nEntry >= int(paletteCopy->size())) return;
      (*paletteCopy)[doc.m_nEntry] = edit;
      if (doc.m_nSource == kSrcStagePalette) {
        // The whole list is replaced, so other changes held in the copy go in too. Inheritance is
        // re-applied afterwards because it has to see the new values.
        EdStage.m_Palette.m_vChara = *paletteCopy;
        EdStage.ReapplyPlacedCharaInheritance();
        StageDoc.m_bStageChanged = 1;
      } else {
        CommonPalette.m_vChara = *paletteCopy;
        EdStage.ReapplyCharaInheritance();
        StageDoc.m_bCommonPaletteChanged = 1;
      }
      // The target follows the palette list it now lives in.
      doc.m_pTarget = doc.m_nSource == kSrcStagePalette ? &EdStage.m_Palette.m_vChara[doc.m_nEntry]
                                                       : &CommonPalette.m_vChara[doc.m_nEntry];
      break;
    }
    case kSrcDefault:
      if (doc.m_pTarget) *doc.m_pTarget = edit;
      break;
    default:
      break;
  }
}

namespace {
template <class V>
std::string NameAt(const V& list, int n) {
  return n >= 0 && n < int(list.size()) ? list[n].m_strName : std::string();
}
}  // namespace

bool cEditorCondWording::CharaContext() const { return CharaDoc.m_bSheetOpen != 0; }
bool cEditorCondWording::FlowContext() const {
  return CharaDoc.m_bSheetOpen && CharaDoc.m_bFlowShown;
}
std::string cEditorCondWording::CommonVarName(int n) const { return NameAt(g_CommonVarInfo, n); }
std::string cEditorCondWording::StageVarName(int n) const { return NameAt(EdStage.m_vVarInfo, n); }

void InstallEditorCondWording() {
  // Static, because SetCondWording is given its address and the object must outlive this call.
  static const cEditorCondWording wording;
  SetCondWording(&wording);
}
