// The stage clear's decisions as pure rules: which stage comes next, the world-map marker,
// the forced start position of the next stage, the autosave and "_CLEAR_" requests. The
// game's command reads the parameters and the program's state, then stores what these
// rules decide.
#pragma once

#include <cstdint>
#include <string>

constexpr int kStageClearParamCount = 11;

// "ステージの移行" (parameter 0).
enum : int {
  kStageClearNext = 0,    // "次のステージへ"
  kStageClearNumber = 1,  // "番号で指定"
  kStageClearPath = 2,    // "パスで指定"
  kStageClearWorld = 3,   // "ワールドクリア"
};

// What a stage clear asks of the scene and of the next stage's set-up. The scene reads it
// when it ends the stage; set-up clears it.
struct cStageClearRequest {
  int32_t m_bAutoSave = 0;     // save before the next stage starts
  int32_t m_bMapMoved = 0;     // the world-map marker was moved to (m_nMapX, m_nMapY)
  int32_t m_nMapX = 0, m_nMapY = 0;
  int32_t m_bStartSet = 0;     // the next stage starts at (m_nStartX, m_nStartY) blocks
  int32_t m_nStartX = 0, m_nStartY = 0;
  int32_t m_nStartFacing = 0;  // 0 left, 1 right
  int32_t m_bClearTag = 0;     // the automatic replay name ends in "_CLEAR_"
};

// What the rules read of the program.
struct cStageClearContext {
  int32_t m_nStage = 0;         // the current stage number
  int32_t m_nPlayerFacing = 0;  // the first player's facing, 0 left, 1 right
  bool m_bMapMode = false;      // a play mode in which the world map and autosave apply
  bool m_bAlwaysAutoSave = false;  // the game data's stage-clear autosave
  int32_t m_nMapWidth = 0, m_nMapHeight = 0;
};

// The stage file path of "パスで指定", rewritten to the stage's name ending in ".": its
// extension goes and "." is appended, so that a rewritten path stays as it is. An empty path
// stays empty.
void StageClearPathName(std::string& path);

// Applies a stage clear with parameters `p` and path text `text` (rewritten in place by
// StageClearPathName for "パスで指定"): the next stage number and file name (unchanged for
// an unknown transition), and `request`. A world-map position is kept within the map, 0 ..
// size - 1. False when "パスで指定" has no path (the caller shows the error box).
bool ApplyStageClear(const int32_t (&p)[kStageClearParamCount], std::string& text,
                     const cStageClearContext& context, int32_t& nextStage,
                     std::string& nextFile, cStageClearRequest& request);
