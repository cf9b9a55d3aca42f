// The upgrade of a command read from an older data file to today's kinds and parameters.
#pragma once

class cFlowCmd;

// Applies, in version order, every change that the versions after `version` made to the
// command's kind numbering, parameter list, move and shot: afterwards the command means
// what it meant to the program that wrote it. Run by cFlowCmd::Load for files older than the
// program, before Validate (which then gives the parameter list its final length). A rule
// that changes the move or shot record skips a command that holds none.
void UpgradeFlowCmd(cFlowCmd& cmd, int version);
