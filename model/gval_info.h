// The project's common variable names, kept in "data\GValInfo.dat".
#pragma once

#include "foundation/containers.h"
#include "model/var_info.h"

// Variables are numbered 1..999; index 0 exists but is never shown or referred to.
constexpr int kCommonVarCount = 1000;

// The names of the open project's common variables; exactly kCommonVarCount entries once
// the project is open.
extern cModelVector<cEdVarInfo> g_CommonVarInfo;

// Reads a names file into `list` in place (a count of 0 leaves the list as it was, a
// negative one is damage), then makes the list exactly kCommonVarCount long: missing names
// are added empty, names from 1000 on are dropped. 1 on success; 0 when the file is missing,
// newer than the program or damaged, with the list left at its old length. The caller reports a failure
// (ReportLoadFailure) and does not open the project.
template <eFatalStop S>
[[nodiscard]] int LoadCommonVarInfo(cVector<cEdVarInfo, S>& list, const char* path);

// Writes the names file. 1 on success, 0 when nothing was written (the old file stays).
template <eFatalStop S>
[[nodiscard]] int SaveCommonVarInfo(cVector<cEdVarInfo, S>& list, const char* path);
