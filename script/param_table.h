// The arrangeable numeric settings of each flow command kind: names and ranges for the
// editor, accessors for the game player's arrange command.
#pragma once

#include <string>
#include <vector>

#include "foundation/containers.h"

class cFlowCmd;

struct cParamDesc {
  std::string name;  // code page 932
  int min;
  int max;
};

// Fills the table; once at start-up, before the first data file is read, in both programs.
void BuildParamTable();

// The settings of a flow command kind (empty: the kind cannot be arranged). A kind outside
// 0..39 is a checked-access failure of the table.
const cVector<cParamDesc>& ParamDescs(int kind);

// Reads setting `setting` of `cmd` as a flow command of `kind` into `out`, sign-extended from
// the member's width; an unknown setting, or a move or shot that the command does not carry,
// leaves `out` unchanged. Kinds without accessor do nothing.
void GetParam(int kind, int setting, const cFlowCmd& cmd, int& out);
// Stores `value` into the setting's member, cut to the member's width (70000 in a 16-bit
// member stores 4464); ranges are the caller's business.
void SetParam(int kind, int setting, cFlowCmd& cmd, int value);
