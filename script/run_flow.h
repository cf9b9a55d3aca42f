// The run-time state of flows: one cRunFlow per flow of a character, one cRunCmd per command,
// loop unrolling, and the stepping rules (start, one step, end). What a step does to the
// character (the command handlers, exclusive-group marks, arrangements, the evaluation
// context) goes through a cFlowStepHost, so these rules hold without a running stage.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "foundation/containers.h"
#include "model/anime.h"
#include "model/flow.h"

constexpr int kFlowGroupCount = 27;  // exclusive group numbers 0 (none) .. 26
constexpr int kCmdTypeCount = 40;    // command types 0 .. 39 of a flow
constexpr int kCmdTypeMessage = 19;  // "メッセージ"
constexpr int kCmdTypeArrange = 38;  // "アレンジ"
constexpr int kCmdTypeLoop = 39;     // "ループ"
constexpr int kItemCmdTypeShift = 15;  // an item command's type + 15 is its flow type
constexpr int kTimingAlways = 0;       // "常時"
constexpr int kTimingDeath = 5;        // "死亡した時"
constexpr int kTimingBeforeStage = 25;  // "ステージ開始前"
// Unrolled loops never make a command list longer than this; a loop that would is repeated
// only as often as fits.
constexpr int kMaxExpandedCommands = 100000;

// The flow type of a command: its kind, plus 15 for a command of an item's list.
inline int FlowCmdType(const cFlowCmd& cmd) {
  return cmd.m_cKind + (cmd.m_cItemCmd == 1 ? kItemCmdTypeShift : 0);
}
// Parameter `i` of a command, 0 when the command has fewer.
inline int32_t CmdParam(const cFlowCmd& cmd, int i) {
  return i >= 0 && i < static_cast<int>(cmd.m_vParam.size()) ? cmd.m_vParam[i] : 0;
}

// Unrolls the first loop command of `cmds` ("ループ", or item kind 24): the N commands after
// it (parameter 1, cut to what follows) occur M times (parameter 0) and the loop command
// goes. False when there was none.
bool ExpandOneLoop(cVector<cFlowCmd>& cmds);
// Unrolls every loop, nested ones included.
void ExpandLoops(cVector<cFlowCmd>& cmds);

// The time base of stage play that command durations and speeds are computed in.
struct cStepScale {
  int steps = 1;  // L: logic steps per displayed frame
  double scale() const { return steps; }  // D: L as a double
};

class cRunFlow;

// An animation that a command asks for, started so that it reaches its command frame (the
// frame marked to run the command) where the command starts.
struct cAnimeSchedule {
  int32_t m_nStart = 0;   // step of the flow's frame counter at which it starts
  int32_t m_nStart2 = 0;  // the same value again
  int16_t m_sAnime = 0;
  int16_t m_sSkip = 0;    // frames skipped at its start
  int16_t m_sLength = 0;  // frames
  int16_t m_sCmdTime = 0;  // the command's time x 6 (frames)
  int32_t m_bLoop = 0;    // the command frame is held for the command's time
};

// Frames of animation `anime` before its first command frame (all of them when none is
// marked), 6 per tenth of a second; 0 for a number outside the list. Takes the animation
// list of either checked vector kind (the database's or a plain one).
int AnimeLeadFrames(const std::vector<cEdAnime>& animes, int anime);

// The run-time state of one command of a running flow.
class cRunCmd {
 public:
  struct cAimPoint {
    double x = 0, y = 0;
  };

  // Fills the set-up values from the command: duration (time + time per clone × clone) × 6
  // × L steps, and from its move record the speed, maximum speed and setting.
  void Init(cFlowCmd* cmd, int cloneValue, const cStepScale& scale);

  cFlowCmd* m_lpCmd = nullptr;
  int32_t m_bDone = 0;
  int32_t m_nDuration = 0;
  int32_t m_nRemaining = 0;  // 0 before the start and after the end
  int8_t m_cSetting = 0;
  int32_t m_nOffsetX = 0, m_nOffsetY = 0;
  double m_dSpeed = 0;
  int32_t m_nAngle = 0;
  int32_t m_nRadius = 0;
  int32_t m_nStartAngle = 0, m_nEndAngle = 0;
  std::list<cAimPoint> m_lstAim;
  double m_dSpeedX = 0, m_dSpeedY = 0;
  int32_t m_nFacing = 0;
  int32_t m_nStepCount = 0;
  int32_t m_bInitialised = 0;
  double m_dPhaseX = 0, m_dPhaseY = 0;
  double m_dMaxSpeed = 0;
  int32_t m_nPrevFacing = 0;
};

// What stepping needs from the character whose flow it steps.
class cFlowStepHost {
 public:
  virtual ~cFlowStepHost() = default;
  // The flow whose commands run now; its variables become the result slot.
  virtual void SetCurrentFlow(cRunFlow* flow) = 0;
  // One step of a command: the command becomes the current one and its handler runs.
  virtual void RunCommand(cRunCmd& cmd) = 0;
  // The arrangements queued on `flow` applied to the command that starts.
  virtual void ApplyArrangements(cRunCmd& cmd, cRunFlow& flow) = 0;
  // Exclusive group `group` (1 .. 26) started or ended a flow.
  virtual void MarkGroupStarted(int group) = 0;
  virtual void MarkGroupEnded(int group) = 0;
  // Key conditions without hold-to-repeat behave as up to version 8.73.
  virtual bool OldKeyHold() const = 0;
};

// The run-time state of one flow of a character.
class cRunFlow {
 public:
  // Sets the command states up from the flow's commands.
  void InitCommands(int cloneValue, const cStepScale& scale);
  // Points the flow, its key conditions and each command state at `flow` (after the flow
  // vector changed).
  void Bind(cFlow* flow);
  // The animation schedule of the commands (after InitCommands), from the animation list.
  void BuildSchedule(const std::vector<cEdAnime>& animes, const cStepScale& scale);

  void Start(cFlowStepHost& host);
  // One step; true when the flow finished.
  bool Step(cFlowStepHost& host);
  void End(cFlowStepHost& host);
  void StopForever(cFlowStepHost& host);
  void Pause() { m_bPaused = 1; }
  void Resume() { m_bPaused = 0; }

  int Timing() const { return m_lpFlow ? m_lpFlow->m_cTiming : -1; }
  int Group() const;
  int CmdCount() const { return static_cast<int>(m_vCmd.size()); }

  int32_t m_nSerial = 0;
  cFlow* m_lpFlow = nullptr;
  int8_t m_cCondHeld = 0;
  cVector<cKeyCond*> m_vKeyCond;
  int32_t m_nKeyRepeat = 0;
  int32_t m_bKeyHeld = 0;
  cVector<cRunCmd> m_vCmd;
  cVector<cAnimeSchedule> m_vSchedule;
  int32_t m_bRunning = 0;
  int32_t m_bPaused = 0;
  int32_t m_bStopped = 0;
  int32_t m_bDeleteRequested = 0;
  int32_t m_nPosition = 0;
  int32_t m_nFrame = 0;
  int32_t m_nInputIndex = 0;
  int32_t m_bTried = 0;
  int32_t m_bStarted = 0;
  int32_t m_bMessageWait = 0;
  int32_t m_bStopStepping = 0;
  int32_t m_nVarA = 0;
  int32_t m_nVarB = 0;
  std::list<cVector<int32_t>> m_lstArrange;

 private:
  // Prepare: the command starts; Execute: one step of it, true when it finished.
  void Prepare(cFlowStepHost& host, cRunCmd& cmd);
  bool Execute(cFlowStepHost& host, cRunCmd& cmd);
  bool IsHoldingMessage(const cRunCmd& cmd) const;
};
