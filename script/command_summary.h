// One-line summaries of flow and item commands, as the editor's command lists show them:
// time, kind name and the kind's essential settings.
#pragma once

#include <string>

class cFlowCmd;

// Names the summaries take from outside the command and the databases: entries of the
// common and the open stage's palettes, and the stage's variables. The editor installs one
// (not owned); without one, those names are empty.
class cSummaryNames {
 public:
  virtual ~cSummaryNames() = default;
  // list: 0 blocks, 1 characters, 2 items; selector: 0 common palette, 1 stage palette.
  // False (name untouched) when there is no such entry.
  virtual bool PaletteEntryName(int list, int selector, int index, std::string* name) const = 0;
  virtual bool StageVarName(int index, std::string* name) const = 0;
};
void SetSummaryNames(const cSummaryNames* names);

// A formatter appends one command's line to `out`.
using CmdFormatter = void (*)(std::string& out, const cFlowCmd& cmd);
// Flow kind k's formatter at index k - 1; item kind k's at k - 1 (kind k >= 2 shares flow
// kind k + 15's).
extern const CmdFormatter g_FlowCmdFormatters[39];
extern const CmdFormatter g_ItemCmdFormatters[24];

// Appends the line of any command; a kind outside its table appends nothing.
void FormatCommand(std::string& out, const cFlowCmd& cmd);
