// The names that command summaries take from the editor's palettes and the open stage.
#pragma once

#include <string>

#include "script/command_summary.h"

// Entries of the common palette and of the open stage's palette, and the stage's variable
// names, read when a summary is made (nothing is copied).
class cEditorSummaryNames : public cSummaryNames {
 public:
  bool PaletteEntryName(int list, int selector, int index, std::string* name) const override;
  bool StageVarName(int index, std::string* name) const override;
};

// Installs the editor's names for the command summaries.
void InstallEditorSummaryNames();
