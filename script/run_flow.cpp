// Loop unrolling and the stepping rules of run-time flows.
#include "script/run_flow.h"

#include <algorithm>

#include "foundation/message_box.h"
#include "foundation/report_log.h"

namespace {

// Unrolls loop commands into plain command lists and steps flows through them. InitCommands
// creates one run state per command, Bind reattaches those states to a flow, and BuildSchedule
// uses their durations to place animations ahead of their commands. Start resets a flow, Step
// advances it and returns true once the last command is done, and End clears what is left for the
// next Start. States point into the flow's own command list, so that list must not be reallocated
// without a new Bind or InitCommands.
bool IsLoopCmd(const cFlowCmd& c) {
  return (c.m_cItemCmd == 0 && c.m_cKind == kCmdTypeLoop) ||
         (c.m_cItemCmd == 1 && c.m_cKind == kCmdTypeLoop - kItemCmdTypeShift);
}

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

}  // namespace

bool ExpandOneLoop(cVector<cFlowCmd>& cmds) {
  const auto it = std::find_if(cmds.begin(), cmds.end(), IsLoopCmd);
  if (it == cmds.end()) return false;
  const int64_t at = it - cmds.begin();
  const int64_t count = static_cast<int64_t>(cmds.size());
  int64_t m = CmdParam(*it, 0);
  // The block cannot reach past the list: a loop at index 2 of 5 commands asking for 9 gets 2.
  const int64_t n = std::max<int64_t>(0, std::min<int64_t>(CmdParam(*it, 1), count - at - 1));
  // The repeat count comes from a file: the unrolled list stays within the cap.
  if (n > 0 && m > 1) {
    // Room left beside the commands outside the block, divided by its length. Were the cap 100, 10
    // commands with a block of 4 would allow (100 - 5) / 4 = 23 repeats.
    const int64_t fit = std::max<int64_t>(1, (kMaxExpandedCommands - (count - 1 - n)) / n);
    if (m > fit) {
      LogReport("loop of %lld x %lld commands cut to %lld repeats", static_cast<long long>(m),
                static_cast<long long>(n), static_cast<long long>(fit));
      m = fit;
    }
    // Built in one pass: the commands before the loop, the block M times, the rest.
    cVector<cFlowCmd> out;
    out.reserve(static_cast<size_t>(count - 1 + m * n));
    out.insert(out.end(), cmds.begin(), cmds.begin() + at);
    for (int64_t r = 0; r < m; ++r)
      out.insert(out.end(), cmds.begin() + at + 1, cmds.begin() + at + 1 + n);
    out.insert(out.end(), cmds.begin() + at + 1 + n, cmds.end());
    cmds.swap(out);
    return true;
  }
  // With a repeat count of 1 or less, or an empty block, only the loop command goes; the block
  // stays once.
  cmds.erase(cmds.begin() + at);
  return true;
}

void ExpandLoops(cVector<cFlowCmd>& cmds) {
  // The first loop is taken each time, so loops inside its block are copied along and unrolled in
  // later passes.
  while (ExpandOneLoop(cmds)) {
  }
}

// ---- command states -----------------------------------------------------------------------

void cRunCmd::Init(cFlowCmd* cmd, int cloneValue, const cStepScale& scale) {
  m_lpCmd = cmd;
  const int64_t time = cmd->m_sTime + static_cast<int64_t>(cmd->m_sTimeClone) * cloneValue;
  // Computed in 64 bits and then clamped. Time 5 with clone time 2 and clone value 3 gives 11, and
  // at 2 steps 11 * 6 * 2 = 132.
  m_nDuration = ClampToInt32(time * 6 * scale.steps);
  if (const cEdMove* move = cmd->m_spMove.get()) {
    m_dSpeed = (move->m_sSpeedClone * cloneValue + move->m_sSpeed) * 0.1 / scale.scale();
    if (move->m_cInertia) m_dMaxSpeed = move->m_sMaxSpeed * 0.1 / scale.scale();
    m_cSetting = move->m_cSetType;
  }
}

// ---- flows --------------------------------------------------------------------------------

void cRunFlow::InitCommands(int cloneValue, const cStepScale& scale) {
  // Clearing before the resize makes every state start fresh, not just the added ones.
  m_vCmd.clear();
  if (!m_lpFlow) return;
  m_vCmd.resize(m_lpFlow->m_vCmd.size());
  for (size_t i = 0; i < m_vCmd.size(); ++i) m_vCmd[i].Init(&m_lpFlow->m_vCmd[i], cloneValue, scale);
}

// Swaps the flow under existing states without resetting their progress. The flow must not be
// null.
void cRunFlow::Bind(cFlow* flow) {
  m_lpFlow = flow;
  m_vKeyCond.clear();
  for (cKeyCond& k : flow->m_vKeyCond) m_vKeyCond.push_back(&k);
  // The command states follow their commands by index; a state without a command (the
  // flow lost commands) keeps no pointer.
  for (size_t i = 0; i < m_vCmd.size(); ++i)
    m_vCmd[i].m_lpCmd = i < flow->m_vCmd.size() ? &flow->m_vCmd[i] : nullptr;
}

int AnimeLeadFrames(const std::vector<cEdAnime>& animes, int anime) {
  if (anime < 0 || anime >= static_cast<int>(animes.size())) return 0;
  int64_t frames = 0;
  for (const cEdAnimeFrame& f : animes[anime].m_vFrame) {
    // Frames from the first one marked as command onwards are not part of the lead; without such a
    // frame the whole animation counts.
    if (f.m_bCommand) break;
    frames += f.m_nTime;
  }
  return ClampToInt32(frames * 6);
}

void cRunFlow::BuildSchedule(const std::vector<cEdAnime>& animes, const cStepScale& scale) {
  m_vSchedule.clear();
  int64_t t = 0;  // start step of command k
  for (size_t k = 0; k < m_vCmd.size(); ++k) {
    const cFlowCmd* cmd = m_vCmd[k].m_lpCmd;
    if (!cmd) continue;
    const int a = cmd->m_sAnime;
    const bool byMove = !cmd->m_spMove || cmd->m_spMove->m_cAnime == 2;
    if (a != 0 && byMove) {
      const int64_t d = std::min(AnimeLeadFrames(animes, a), 32767);
      const int64_t e = d * scale.steps;
      const int type = FlowCmdType(*cmd);
      cAnimeSchedule s;
      s.m_sAnime = static_cast<int16_t>(a);
      s.m_sCmdTime = static_cast<int16_t>(std::min(cmd->m_sTime * 6, 32767));
      s.m_bLoop = type == 12 || type == 10 ? 0 : 1;
      // The commands before it that are not parallel cover the lead, or the animation
      // starts with the flow, advanced by what does not fit.
      int64_t r = e;
      // Walks back through earlier commands until they cover the lead. At 1 step per frame, a lead
      // of 30 after durations 20 and 12 starts at 32 - 30 = 2; after 10 and 12, 8 frames are
      // uncovered, so it skips 8 and lasts 22.
      for (size_t j = k; j-- > 0 && r >= 1;) {
        const cRunCmd& p = m_vCmd[j];
        if (p.m_lpCmd && p.m_lpCmd->m_cParallel) continue;
        r -= p.m_nDuration;
      }
      if (r < 1) {
        s.m_nStart = s.m_nStart2 = ClampToInt32(t - e);
        s.m_sLength = static_cast<int16_t>(d);
      } else {
        const int64_t skip = std::min<int64_t>(r / scale.steps, d);
        s.m_sSkip = static_cast<int16_t>(skip);
        s.m_sLength = static_cast<int16_t>(d - skip);
      }
      m_vSchedule.push_back(s);
    }
    // Parallel commands do not delay what follows, which is why the walk back leaves them out too.
    if (!cmd->m_cParallel) t += m_vCmd[k].m_nDuration;
  }
}

int cRunFlow::Group() const {
  if (!m_lpFlow) return 0;
  const int g = m_lpFlow->m_cGroup;
  // Group 0 means no group, and out-of-range numbers are treated the same way.
  return g > 0 && g < kFlowGroupCount ? g : 0;
}

bool cRunFlow::IsHoldingMessage(const cRunCmd& cmd) const {
  return cmd.m_lpCmd && FlowCmdType(*cmd.m_lpCmd) == kCmdTypeMessage &&
         CmdParam(*cmd.m_lpCmd, 15) == 0 && CmdParam(*cmd.m_lpCmd, 6) == 0;
}

void cRunFlow::Prepare(cFlowStepHost& host, cRunCmd& cmd) {
  cmd.m_nRemaining = cmd.m_nDuration;
  cmd.m_bDone = 0;
  cmd.m_nStepCount = 0;
  cmd.m_bInitialised = 0;
  cmd.m_dPhaseX = cmd.m_dPhaseY = 0;
  // Arrange commands leave the list alone, so several in a row add up until the next other command
  // takes them all.
  if (cmd.m_lpCmd && FlowCmdType(*cmd.m_lpCmd) != kCmdTypeArrange) {
    host.ApplyArrangements(cmd, *this);
    m_lstArrange.clear();
  }
}

bool cRunFlow::Execute(cFlowStepHost& host, cRunCmd& cmd) {
  host.RunCommand(cmd);
  // The command runs before the count drops, so durations 0 and 1 both take exactly one step.
  if (--cmd.m_nRemaining <= 0) {
    cmd.m_nRemaining = 0;
    return true;
  }
  return false;
}

void cRunFlow::Start(cFlowStepHost& host) {
  m_bRunning = 1;
  m_nPosition = 0;
  m_nFrame = 0;
  m_bMessageWait = 0;
  for (cRunCmd& c : m_vCmd) c.m_bDone = 0;
  m_bStarted = 1;
  if (Timing() == kTimingAlways && Group() != 0) host.MarkGroupStarted(Group());
  if (Timing() == kTimingBeforeStage && !m_vCmd.empty()) {
    // Before the stage starts a flow runs to its end at once: only its parallel commands
    // from type 16 on, one step each.
    host.SetCurrentFlow(this);
    m_bStopStepping = 0;
    for (cRunCmd& c : m_vCmd) {
      if (m_bStopStepping) break;
      if (!c.m_lpCmd || FlowCmdType(*c.m_lpCmd) < 16 || !c.m_lpCmd->m_cParallel) continue;
      Prepare(host, c);
      if (!Execute(host, c))
        DebugErrorBox("使用時間0なので、ここにくることはあり得ないはず！");
      if (!m_bStopStepping) c.m_bDone = 1;
    }
    End(host);
  }
}

bool cRunFlow::Step(cFlowStepHost& host) {
  host.SetCurrentFlow(this);
  m_bStopStepping = 0;
  const int last = CmdCount() - 1;
  if (m_nPosition >= 0) {
    // The limit is read again each round: when a parallel command raises m_nPosition, the next
    // command runs in this same step. Earlier parallel commands still unfinished run again too.
    for (int i = 0; i <= m_nPosition && i <= last; ++i) {
      cRunCmd& c = m_vCmd[i];
      if (c.m_bDone) continue;
      const bool parallel = c.m_lpCmd && c.m_lpCmd->m_cParallel;
      // Zero remaining steps on a command not done means it has not begun; Execute keeps the count
      // above zero until it finishes.
      if (c.m_nRemaining == 0) {
        Prepare(host, c);
        if (!IsHoldingMessage(c) && !parallel) m_bMessageWait = 0;
      }
      if (parallel) {
        const bool finished = Execute(host, c);
        if (finished) {
          c.m_bDone = 1;
          // The last command finishing ends the flow even if earlier parallel commands are still
          // going.
          if (i == last) return true;
        }
        if (i == m_nPosition) ++m_nPosition;  // the next command starts in this step
        if (m_bStopStepping) return false;
        continue;
      }
      if (!Execute(host, c)) {
        if (m_bStopStepping) return false;
        continue;  // the flow waits at this command
      }
      c.m_bDone = 1;
      if (IsHoldingMessage(c)) m_bMessageWait = 1;
      if (i == last) return true;
      ++m_nPosition;
      break;  // the next command starts in the next step
    }
  }
  if (last >= 0 && m_vCmd[last].m_bDone) return true;
  ++m_nFrame;
  return false;
}

void cRunFlow::End(cFlowStepHost& host) {
  // Keeps a second call from marking the group ended again.
  if (!m_bRunning) return;
  m_bRunning = 0;
  m_lstArrange.clear();
  // Makes Step prepare every command anew after the next Start, including those cut off midway.
  for (cRunCmd& c : m_vCmd) c.m_nRemaining = 0;
  if (Group() != 0) host.MarkGroupEnded(Group());
  if (!host.OldKeyHold() && Timing() != kTimingAlways) m_bKeyHeld = 0;
}

void cRunFlow::StopForever(cFlowStepHost& host) {
  // Set even for a flow that is not running; the rest applies only to a running one.
  m_bStopped = 1;
  if (!m_bRunning) return;
  for (cRunCmd& c : m_vCmd) c.m_nRemaining = 0;
  if (Group() != 0) host.MarkGroupEnded(Group());
}
