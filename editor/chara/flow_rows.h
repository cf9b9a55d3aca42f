// Row texts of the flow page's lists of flows, key-input conditions and commands.
#pragma once

#include <string>

#include "model/flow.h"

// Short names of the 19 keys of a key-input condition, closed by an empty entry.
extern const char* const KeyShortNames[kKeyCount + 1];
// The sign between the pressed keys, by judgement type ("+", "･", "/"), closed by "".
extern const char* const KeyJoinSigns[4];

// "×%d %s %s": the flow's command count, group and ID.
void FlowRowText(std::string* text, int index, cFlow* flow);
// The press-time range, then the keys set to "押" joined by the judgement type's sign.
void KeyCondRowText(std::string* text, int index, cKeyCond* cond);
// The command's one-line summary; empty for kind 0.
void FlowCmdRowText(std::string* text, int index, cFlowCmd* cmd);
