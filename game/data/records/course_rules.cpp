// The world-map rules and the course of stages.
#include "game/data/records/course_rules.h"

#include <algorithm>

#include "foundation/file_util.h"
#include "game/data/records/progress.h"
#include "model/stage_file.h"
#include "model/world_map.h"
#include "script/status_arith.h"

namespace {

// Element i of a progress list by checked access; an empty list (a damaged record) reads 0
// instead of the standard out-of-range error nothing on the game thread would catch.
int32_t ListValue(const cVector<int32_t>& list, int i) { return list.empty() ? 0 : list.At(i); }

enum : int { kGameNew = 0, kGameContinue = 1, kGameChallenge = 2, kGameFree = 3,
             kGameReplay = 4 };
enum : int { kNextTitle = 0, kNextWorldMap = 1, kNextChallenge = 3, kNextStage = 6 };
enum : int { kGameClearNextRound = 1, kGameClearToTitle = 2 };

// The next stage of the course, when the stage clear asked for one and its file loads: its
// number is set (whatever the load gives) and the replays start again.
bool LoadNextCourseStage(cProgress& progress, cCourseHost& host) {
  if (!progress.m_bCourse || !progress.m_nNextStage) return false;
  // The number is written before the file lookup and the load, so a failure leaves it changed.
  // DecideCourseScene copies the old number first for the paths that put it back.
  progress.m_nStage = progress.m_nNextStage;
  std::string name;
  if (!BuildStageFileName(name, progress, progress.m_nStage, 0)) return false;
  if (!host.LoadStage(name)) return false;
  host.ClearReplays();
  return true;
}

}  // namespace

bool WorldEntryHolds(const cEdWorldEventEntry& entry, const cProgress& progress) {
  // A world number of 0 or less asks for no flag, so the list is not read at all.
  if (entry.m_nRequiredWorld > 0 && !ListValue(progress.m_vnWorldFlags, entry.m_nRequiredWorld))
    return false;
  if (entry.m_nCondVar != 0 &&
      !CompareStatus32(ListValue(progress.m_vnCommonVars, entry.m_nCondVar),
                       entry.m_nCondValue, entry.m_nCondCompare))
    return false;
  return progress.m_nTotalScore >= entry.m_nRequiredScore;
}

const cEdWorldEventEntry* ActiveWorldEntry(const cEdWorldEvent& event,
                                           const cProgress& progress) {
  // Page order is priority: the first page that holds hides those after it, so a page with loose
  // conditions placed early keeps the stricter ones behind it from showing.
  for (const cEdWorldEventEntry& entry : event.m_Pages)
    if (WorldEntryHolds(entry, progress)) return &entry;
  return nullptr;
}

const cEdWorldEventEntry* ActiveWorldEntryAt(const cEdWorldMap& map, const cProgress& progress,
                                             int col, int row) {
  const cEdWorldEvent* event = const_cast<cEdWorldMap&>(map).FindEventAt(col, row);
  // Null covers both a cell with no event and an event whose pages all fail, so callers treat the
  // two alike.
  return event ? ActiveWorldEntry(*event, progress) : nullptr;
}

bool IsWorldEntryCleared(const cEdWorldEventEntry& entry, const cProgress& progress) {
  return ListValue(progress.m_vnWorldFlags, entry.m_nWorldNumber) != 0;
}

bool IsWorldEntryPassable(const cEdWorldEventEntry& entry, const cProgress& progress) {
  return entry.m_nPassableUncleared != 0 || IsWorldEntryCleared(entry, progress);
}

bool IsMapCellBlocked(const cEdWorldMap& map, const cProgress& progress, int col, int row) {
  // An active entry decides alone: one of another kind than wall opens the cell even over an
  // impassable chip.
  if (const cEdWorldEventEntry* entry = ActiveWorldEntryAt(map, progress, col, row))
    return entry->m_nType == kWorldEntryWall;
  cEdWorldMap& grid = const_cast<cEdWorldMap&>(map);
  // With no grid or no chip list nothing blocks, and the lookups below are not tried on empty
  // data.
  if (map.m_Grid.empty() || map.m_Chips.empty()) return false;
  return map.m_Chips.At(grid.Cell(col, row)).m_nImpassable != 0;
}

bool StepMapMarker(const cEdWorldMap& map, const cProgress& progress, unsigned direction,
                   int* col, int* row, int* facing) {
  struct Step {
    unsigned bit;
    int facing, dx, dy;
  };
  // Table order settles combined bits, since the loop returns at the first match: word 5 (left and
  // up) steps left only, never diagonally.
  static const Step kSteps[] = {{1, kFacingLeft, -1, 0}, {2, kFacingRight, 1, 0},
                                {4, kFacingUp, 0, -1}, {8, kFacingDown, 0, 1}};
  for (const Step& s : kSteps) {
    if (!(direction & s.bit)) continue;
    *facing = s.facing;
    // At the right edge of a map 10 wide, column 9 plus 1 is clamped back to 9, so the marker
    // keeps its cell and only turns. The outer max gives 0 even when the width is 0.
    const int x = std::max(0, std::min(*col + s.dx, map.m_nWidth - 1));
    const int y = std::max(0, std::min(*row + s.dy, map.m_nHeight - 1));
    if (!IsMapCellBlocked(map, progress, x, y)) {
      *col = x;
      *row = y;
    }
    return true;
  }
  return false;
}

int BuildStageFileName(std::string& out, const cProgress& progress, int number, int keep) {
  out.clear();
  if (!progress.m_bCourse || !progress.m_nNextStage) return 0;
  std::string name;
  // A named next stage ignores `number`, so the lookup is then the same for whichever number is
  // passed.
  if (!progress.m_strNextStage.empty()) {
    // The last character is cut whatever it is, on the rule that the stored name ends in a dot;
    // the dot is then added again before the extension.
    name = progress.m_strNextStage.substr(0, progress.m_strNextStage.size() - 1);
    name += ".";
    name += kStageExtension;
  } else {
    const std::string& path = progress.m_strStagePath;
    // The empty test keeps size() - 1 from wrapping around; an empty path with number 3 gives a
    // name starting with "-3".
    name = path.substr(0, path.empty() ? 0 : path.size() - 1);
    name += "-" + std::to_string(number) + "." + kStageExtension;
  }
  if (FindNumberedFileStr(out, name.c_str(), kStageExtension)) return 1;
  out = keep ? name : std::string();
  return 0;
}

int IsLastStage(const cProgress& progress, int number) {
  std::string name;
  return BuildStageFileName(name, progress, number, 0) ? 0 : 1;
}

int DecideCourseScene(cProgress& progress, const cCourseContext& context, cCourseHost& host) {
  // Copied before LoadNextCourseStage can overwrite m_nStage, so that the world map, challenge and
  // free play endings can restore it.
  const int stage = progress.m_nStage;
  switch (context.nGameMode) {
    case kGameNew:
    case kGameContinue:
      if (LoadNextCourseStage(progress, host)) {
        // Saving comes after the load succeeded, when m_nStage already holds the next stage's
        // number.
        if (context.bSaveAfterClear && progress.m_bAutoSave)
          host.SaveStorySlot(progress.m_nSaveSlot);
        return kNextStage;
      }
      // From here the course is over, or its next file failed to load. The flag set is the one
      // IsWorldEntryCleared reads.
      if (!progress.m_vnWorldFlags.empty()) progress.m_vnWorldFlags.At(progress.m_nWorld) = 1;
      progress.UpdateStageResult(progress.m_strStagePath, progress.m_strStageKey,
                                 progress.m_bVariation, progress.m_nVariationVar,
                                 progress.m_nVariationValue, progress.m_nScore);
      if (progress.m_nGameClear == kGameClearToTitle) {
        host.SetTitleRow(context.nGameMode);
        return kNextTitle;
      }
      if (progress.m_nGameClear == kGameClearNextRound && context.pMap)
        progress.BeginNextRound(*context.pMap);
      progress.m_nStage = stage;
      return kNextWorldMap;
    case kGameChallenge:
      if (LoadNextCourseStage(progress, host)) return kNextStage;
      if (!progress.m_vStates.empty()) {
        // Worlds count from 1 and the list from 0: world 3 uses element 2.
        cStageState& state = progress.m_vStates.At(progress.m_nWorld - 1);
        state.m_nState = 1;
        if (progress.m_nScore > state.m_nScore) {
          // Only the gain is added, so a stage counts once in the total: a best of 500 beaten by
          // 800 adds 300, and a lower score adds nothing.
          progress.m_nTotalScore += progress.m_nScore - state.m_nScore;
          state.m_nScore = progress.m_nScore;
        }
        // Only clearing the newest open stage opens another: with 5 of 10 open, world 5 gives 6
        // and world 2 changes nothing. At world 10 the min holds the count at 10.
        if (progress.m_nWorld >= progress.m_nOpenStages)
          progress.m_nOpenStages = std::min(progress.m_nWorld + 1, context.nChallengeStages);
      }
      host.SaveChallenge();
      progress.m_nStage = stage;
      return kNextChallenge;
    case kGameFree:
      // The stage is played again from its file, from its own start.
      if (!progress.m_bCourse || context.bOneStagePlay) {
        progress.m_bStartForced = 0;
        return kNextStage;
      }
      if (LoadNextCourseStage(progress, host)) return kNextStage;
      progress.m_nStage = stage;
      return kNextTitle;
    case kGameReplay:
      host.StepReplayList();
      return kNextStage;
    default:
      return kNextChallenge;
  }
}
