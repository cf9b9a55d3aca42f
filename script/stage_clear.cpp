// The stage clear's decisions.
#include "script/stage_clear.h"

#include <algorithm>

#include "foundation/file_util.h"

namespace {

// Turns the parameters of a stage clear into the next stage, its file name and a request record,
// working only on its arguments. The transition is decided first, then map marker and autosave,
// then the forced start; a missing path does not stop the later steps.
int32_t ClampToMap(int32_t v, int32_t size) { return std::max(0, std::min(v, size - 1)); }

}  // namespace

void StageClearPathName(std::string& path) {
  if (path.empty()) return;
  RemoveExtensionStr(path);
  path += '.';
}

bool ApplyStageClear(const int32_t (&p)[kStageClearParamCount], std::string& text,
                     const cStageClearContext& context, int32_t& nextStage,
                     std::string& nextFile, cStageClearRequest& request) {
  bool pathOk = true;
  switch (p[0]) {
    case kStageClearNext:
      nextStage = context.m_nStage + 1;
      nextFile.clear();
      break;
    case kStageClearNumber:
      nextStage = p[1];
      nextFile.clear();
      break;
    case kStageClearPath:
      nextStage = context.m_nStage;
      StageClearPathName(text);
      nextFile = text;
      // Tested after the rewrite, which leaves an empty text empty.
      pathOk = !text.empty();
      break;
    case kStageClearWorld:
      nextStage = 0;
      nextFile.clear();
      break;
    default:
      break;
  }
  if (context.m_bMapMode) {
    // Outside map mode the autosave and marker fields keep what the request held before.
    request.m_bAutoSave = context.m_bAlwaysAutoSave ? 1 : p[9];
    if (p[2]) {
      request.m_bMapMoved = 1;
      request.m_nMapX = ClampToMap(p[3], context.m_nMapWidth);
      request.m_nMapY = ClampToMap(p[4], context.m_nMapHeight);
    }
  }
  request.m_bStartSet = p[5] ? 1 : 0;
  if (p[5]) {
    request.m_nStartX = p[6];
    request.m_nStartY = p[7];
    // Facing 2 means keep the player's: with the player facing 1, the next stage starts with 1.
    request.m_nStartFacing = p[8] == 2 ? context.m_nPlayerFacing : p[8];
  }
  request.m_bClearTag = p[10] != 0 ? 1 : 0;
  return pathOk;
}
