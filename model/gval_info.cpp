// The project's common variable names and their file.
#include "model/gval_info.h"

#include "model/list_file.h"

cModelVector<cEdVarInfo> g_CommonVarInfo;

template <eFatalStop S>
int LoadCommonVarInfo(cVector<cEdVarInfo, S>& list, const char* path) {
  if (!LoadListFile(list, path)) return 0;
  // Older or hand-made files may hold fewer or more names; the project always has 1000.
  list.resize(kCommonVarCount);
  return 1;
}

template <eFatalStop S>
int SaveCommonVarInfo(cVector<cEdVarInfo, S>& list, const char* path) {
  return SaveListFile(list, path);
}

// The program's own list and the working copies of tools and tests.
template int LoadCommonVarInfo(cVector<cEdVarInfo, kStopModel>&, const char*);
template int LoadCommonVarInfo(cVector<cEdVarInfo, kStopPostClose>&, const char*);
template int SaveCommonVarInfo(cVector<cEdVarInfo, kStopModel>&, const char*);
template int SaveCommonVarInfo(cVector<cEdVarInfo, kStopPostClose>&, const char*);
