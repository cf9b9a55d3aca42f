// Prints what the code-execution and status-operation commands cost in play: 500 computer
// characters, always active, each running a code command and a status operation on every
// logic step (two flows) at hit-check level 10 (ten sub-steps a frame), for 300 frames after
// set-up. The mean and the worst frame step in milliseconds and as parts of the 16.7 ms
// budget of a 60 frames-per-second frame, the code runs and the status operations per second
// in play, and each per second in a loop of the command alone. An argument replaces the code
// text: an empty one gives the frame step without evaluation for comparison (the code runs
// are counted by the text's own "v1 = v1 + 1", the status operations by their own v2 + 1).
//
// The stage has no block character, so the frame step skips the characters' contact walks
// for them and the figure is mostly the commands and the moves.
//
// Run by hand under Wine: tools/winrun build/win/bin/code_cmd_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/code_cmd.h"
#include "game/engine/flow_engine.h"
#include "game/engine/status_ops.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "script/status_arith.h"

namespace {

constexpr int kCharas = 500;
constexpr int kFrames = 300;
constexpr double kBudgetMs = 1000.0 / 60;
// Counts its own runs in v1; reads a target, a random number and a variable on the way.
const char* kText = "v1 = v1 + 1 + rand(0,0) * (tg.hp + C3)";

cFlow CodeFlow() {
  cFlow flow;
  cFlowCmd cmd;
  cmd.m_cKind = kCmdCode;
  cmd.m_sTime = 10;  // a second of steps, the command acting on each
  cmd.m_strText = kText;
  flow.m_vCmd.push_back(cmd);
  return flow;
}

// Adds 1 to the runner's own character variable 2, reporting into the flow's variables.
cFlowCmd StatusOpCmd() {
  cFlowCmd cmd;
  cmd.m_cKind = kCmdStatus;
  cmd.m_sTime = 10;
  cmd.m_vParam.assign(static_cast<size_t>(CmdParamCount(0, kCmdStatus)), 0);
  cmd.m_vParam[0] = 0;             // a character status
  cmd.m_vParam[2] = 2;             // variable 2
  cmd.m_vParam[3] = kStatusObjSelf;
  cmd.m_vParam[4] = kStCharaVar;
  cmd.m_vParam[6] = kStatusAdd;
  cmd.m_vParam[7] = 0;             // a constant
  cmd.m_vParam[8] = 1;
  cmd.m_vParam[24] = 1;            // report into A and B
  return cmd;
}

cFlow StatusFlow() {
  cFlow flow;
  flow.m_vCmd.push_back(StatusOpCmd());
  return flow;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kText = argv[1];
  const int width = 400, height = 20;
  cEdStage s = MakeTestStage(width, height);
  s.m_nHitLevel = 10;
  s.m_vChara[0].m_sCellX = width / 2;
  s.m_vChara[0].m_sCellY = height - 2;
  for (int c = 0; c < width; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, height - 1, 1));
  for (int i = 0; i < kCharas; ++i) {
    cEdChara com = MakePlacedChara(1 + (i * 7) % (width - 2), height - 2 - (i % 3), 1);
    com.m_cActRange = 3;  // active anywhere
    com.m_nHp = 5;
    com.m_vFlow = {CodeFlow(), StatusFlow()};
    s.m_vChara.push_back(com);
  }
  Progress.m_vnCommonVars.assign(101, 0);

  cStageHarness h;
  h.Load(s);
  std::printf("stage %d x %d, %zu computer characters, %d sub-steps a frame, text \"%s\"\n",
              width, height, Charas.size(), PlayStage.m_nSubSteps, kText);
  cVector<double> times;
  times.reserve(kFrames);
  h.Run(cVector<cStageInput>(kFrames), [&times](cStagePlay& play, const cStageInput&) {
    cInput& in = Inputs[0];
    const auto t0 = std::chrono::steady_clock::now();
    in.RecordHistory();
    in.UpdateKeyLogs();
    (void)RunPlayFrame(play);  // every frame is timed, whatever it ends in
    times.push_back(Seconds(t0) * 1000);
  });
  double sum = 0, worst = 0;
  for (double t : times) {
    sum += t;
    worst = std::max(worst, t);
  }
  const double mean = sum / times.size();
  long long runs = 0, statusRuns = 0;
  for (const cCharaCom& c : Charas) {
    runs += c.m_vCharaVar[1];
    statusRuns += c.m_vCharaVar[2];
  }
  std::printf("%d frames, %lld code runs (%.1f a frame), %lld status operations (%.1f a frame)\n",
              kFrames, runs, static_cast<double>(runs) / kFrames, statusRuns,
              static_cast<double>(statusRuns) / kFrames);
  std::printf("frame step: mean %.3f ms, worst %.3f ms\n", mean, worst);
  std::printf("frame step mean %.3f worst %.3f of the budget\n", mean / kBudgetMs,
              worst / kBudgetMs);
  std::printf("per second in play (whole frame time): %.0f code runs, %.0f status operations\n",
              runs / (sum / 1000), statusRuns / (sum / 1000));

  // Each command alone, for one character.
  cChara& c = Charas.front();
  const int loops = 200000;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < loops; ++i) RunCode(kText, c);
  std::printf("code runs per second, evaluation alone: %.0f\n", loops / Seconds(t0));
  const cFlowCmd op = StatusOpCmd();
  int32_t flowVars[2] = {0, 0};
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < loops; ++i) RunStatusOp(c, op, flowVars);
  std::printf("status operations per second, alone: %.0f\n", loops / Seconds(t0));
  return 0;
}
