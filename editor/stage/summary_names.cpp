// The editor's names for the command summaries.
#include "editor/stage/summary_names.h"

#include "model/palette.h"
#include "model/stage.h"

namespace {

// Finds names for command summaries in the live palettes and the stage's variable list at the
// moment of each call. Both lookups go through EntryName, which checks the index range first; a
// false answer leaves the caller's string untouched.
template <class V>
bool EntryName(const V& list, int index, std::string* name) {
  if (index < 0 || index >= int(list.size())) return false;
  *name = list[index].m_strName;
  return true;
}

}  // namespace

bool cEditorSummaryNames::PaletteEntryName(int list, int selector, int index,
                                           std::string* name) const {
  if (selector != 0 && selector != 1) return false;
  const cEdPalette& palette = selector == 0 ? CommonPalette : EdStage.m_Palette;
  switch (list) {
    case 0: return EntryName(palette.m_vBlock, index, name);
    case 1: return EntryName(palette.m_vChara, index, name);
    case 2: return EntryName(palette.m_vItem, index, name);
    default: return false;
  }
}

bool cEditorSummaryNames::StageVarName(int index, std::string* name) const {
  return EntryName(EdStage.m_vVarInfo, index, name);
}

void InstallEditorSummaryNames() {
  // Static, so the address handed over stays valid after this function returns.
  static const cEditorSummaryNames names;
  SetSummaryNames(&names);
}
