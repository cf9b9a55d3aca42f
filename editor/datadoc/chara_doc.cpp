// The character data window's state and write-back.
#include "editor/datadoc/chara_doc.h"

#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/item_doc.h"
#include "model/gval_info.h"
#include "model/stage.h"

// Holds the character data window's global state and lets the condition texts follow it.
// MakeCurrentDataSheet sets the open flags of the three data documents together, and
// cEditorCondWording reads the character's flag, so the wording changes with the window opened
// last. InstallEditorCondWording has to run before the texts can use this wording.
cCharaDoc CharaDoc;
int32_t EditSourceMode = kSrcPlaced;

void MakeCurrentDataSheet(int layer) {
  BlockDoc.m_bSheetOpen = layer == kLayerBlock;
  CharaDoc.m_bSheetOpen = layer == kLayerChara;
  ItemDoc.m_bSheetOpen = layer == kLayerItem;
}

void SetCharaSource(int mode, cEdChara* target, int cell, int entry) {
  CharaDoc.SetSource(mode, target, cell, entry);
}

void EnsureOneFlow(cEdChara& chara) {
  if (chara.m_vFlow.empty()) chara.m_vFlow.push_back(cFlow());
}

namespace {
template <class V>
std::string NameAt(const V& list, int n) {
  // Any index outside the list, negative ones included, gives an empty name.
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
  // Static because SetCondWording keeps the pointer, so the object must outlive this call.
  static const cEditorCondWording wording;
  SetCondWording(&wording);
}
