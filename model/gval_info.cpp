// The project's common variable names and their file.
#include "model/gval_info.h"

#include "model/list_file.h"

cVector<cEdVarInfo> g_CommonVarInfo;

int LoadCommonVarInfo(cVector<cEdVarInfo>& list, const char* path) {
  if (!LoadListFile(list, path)) return 0;
  // Older or hand-made files may hold fewer or more names; the project always has 1000.
  list.resize(kCommonVarCount);
  return 1;
}

int SaveCommonVarInfo(cVector<cEdVarInfo>& list, const char* path) {
  return SaveListFile(list, path);
}
