// The pure rules of the in-game menus and modal waits.
#include "script/pause_rules.h"

#include <algorithm>

#include "foundation/file_util.h"

namespace {
// Computes menu layout, pause entries, modal wait progress and choice rows from the arguments
// alone, without drawing or reading input. The window functions build on WidestEnabledCmd, so size
// and position agree on when nothing is shown. A wait is filled by SetModalWait and then advanced
// by StepModalWait once per frame until it returns an end code.
constexpr int kCellPixels = 16;
constexpr int kMessageInputDelay = 20;
constexpr int kAutoProgressOff = 21;
}  // namespace

int CountEnabledCmds(const cVector<cCmd>& cmds) {
  int n = 0;
  for (const cCmd& c : cmds)
    if (c.m_bEnable) ++n;
  return n;
}

int WidestEnabledCmd(const cVector<cCmd>& cmds) {
  int widest = 0;
  for (const cCmd& c : cmds)
    if (c.m_bEnable) widest = std::max(widest, CountChars(c.m_strText.c_str()));
  return widest;
}

void CmdListSize(const cVector<cCmd>& cmds, int& w, int& h) {
  const int widest = WidestEnabledCmd(cmds);
  // One extra cell is added to the text width: 3 enabled commands with a widest text of 5 give 96
  // x 48.
  w = widest ? (widest + 1) * kCellPixels : 0;
  h = widest ? CountEnabledCmds(cmds) * kCellPixels : 0;
}

int CenterCmdListX(int x, const cVector<cCmd>& cmds) {
  const int widest = WidestEnabledCmd(cmds);
  // Halves the same width CmdListSize reports: x = 320 with a widest text of 5 gives 320 - 48 =
  // 272.
  return widest ? x - ((widest + 1) * kCellPixels) / 2 : x;
}

void BuildPauseMenu(cVector<cCmd>& cmds, const cVector<std::string>& terms,
                    const cPauseContext& c) {
  cmds.assign(kPauseEntryCount, cCmd());
  for (int i = 0; i < kPauseEntryCount; ++i) {
    const int term = kPauseFirstTerm + i;
    cmds[i].m_bEnable = 1;
    cmds[i].m_strText = term < static_cast<int>(terms.size()) ? terms[term] : std::string();
  }
  // Both ends are included, so the calls rely on the entry numbers being consecutive.
  auto disable = [&](int from, int to) {
    for (int i = from; i <= to; ++i) cmds[i].m_bEnable = 0;
  };
  switch (c.playKind) {
    case kPlayStory:
      if (!(c.storyRetry && c.worldCleared)) disable(kPauseRetry, kPauseRetry);
      if (!(c.storyToMap && c.worldCleared)) disable(kPauseToMap, kPauseToMap);
      disable(kPauseNextReplay, kPauseReplaySelect);
      break;
    case kPlayChallenge:
      if (!(c.challengeRetry && c.challengeCleared)) disable(kPauseRetry, kPauseRetry);
      disable(kPauseToMap, kPauseReplaySelect);
      break;
    case kPlayFree:
      disable(kPauseToMap, kPauseReplaySelect);
      break;
    case kPlayReplay:
      disable(kPauseToMap, kPauseToMap);
      if (c.replayListEmpty) disable(kPauseNextReplay, kPauseReplaySelect);
      break;
    // An unknown play kind keeps all entries enabled.
    default:
      break;
  }
}

void SetModalWait(cModalWait& wait, int kind, int keyWait, int frames, int continued,
                  const cChoiceList& choices) {
  wait.kind = kind;
  wait.keyWait = keyWait;
  wait.frames = frames;
  wait.choices = choices;
  wait.chosen = 0;
  // autoFrames and heldAtOpen are not touched here.
  wait.delay = kind == kModalMessage && keyWait && !continued ? kMessageInputDelay : 0;
}

int ReplayAutoProgressFrames(int setting, int framesPerSecond) {
  if (setting == kAutoProgressOff) return -1;
  if (setting <= 0) return framesPerSecond / 10;
  // The setting is halved in whole numbers before multiplying: 5 at 60 frames per second gives
  // 120.
  return framesPerSecond * (setting / 2);
}

int StepModalWait(cModalWait& wait, int decideEdge, int decideDown, int autoLimit) {
  // Checked before the delay, so letting go of the key during the delay already counts as a
  // release.
  if (!decideDown) wait.heldAtOpen = 0;
  if (wait.delay >= 1) {
    --wait.delay;
    return kModalGoOn;
  }
  if (wait.keyWait) {
    if (decideEdge && !wait.heldAtOpen) return kModalEndKey;
    if (autoLimit >= 0) {
      // Compared before counting: a limit of 3 goes on for three steps and ends on the fourth.
      if (wait.autoFrames >= autoLimit) return kModalEndKey;
      ++wait.autoFrames;
    }
    return kModalGoOn;
  }
  // With frames = 2 the third step ends the wait; with 0 the first does.
  if (--wait.frames < 0) return kModalEndTime;
  return kModalGoOn;
}

int PreselectChoice(const cChoiceList& choices,
                    const std::function<bool(const cChoiceEntry&)>& holds) {
  int row = 0;
  for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
    const cChoiceEntry& e = choices[i];
    if (e.kind == kChoiceTargetDefault) {
      // A later default replaces an earlier one, but the search continues for an entry whose
      // condition holds.
      row = i;
    } else if (e.kind >= kChoiceTargetCommon && e.kind <= kChoiceTargetItem && holds(e)) {
      return i;
    }
  }
  return row;
}

int ClampChoice(int row, int count) {
  if (count <= 0 || row < 0) return 0;
  return std::min(row, count - 1);
}
