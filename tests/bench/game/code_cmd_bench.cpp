// Prints what the code-execution command costs in play: 500 computer characters, always
// active, each running a code command on every logic step at hit-check level 10 (ten
// sub-steps a frame), for 300 frames after set-up. The mean and the worst frame step in
// milliseconds and as parts of the 16.7 ms budget of a 60 frames-per-second frame, and the
// code runs per second, in play and in a loop of the evaluation alone. An argument replaces
// the text: an empty one gives the frame step without evaluation for comparison (the runs
// are counted by the text's own "v1 = v1 + 1").
//
// Run by hand under Wine: tools/winrun build/win/bin/code_cmd_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/app/input.h"
#include "game/data/game_globals.h"
#include "game/engine/code_cmd.h"
#include "game/engine/flow_engine.h"
#include "game/stage/play_frame.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"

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
    com.m_vFlow = {CodeFlow()};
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
    RunPlayFrame(play);
    times.push_back(Seconds(t0) * 1000);
  });
  double sum = 0, worst = 0;
  for (double t : times) {
    sum += t;
    worst = std::max(worst, t);
  }
  const double mean = sum / times.size();
  long long runs = 0;
  for (const cCharaCom& c : Charas) runs += c.m_vCharaVar[1];
  std::printf("%d frames, %lld code runs (%.1f a frame)\n", kFrames, runs,
              static_cast<double>(runs) / kFrames);
  std::printf("frame step: mean %.3f ms, worst %.3f ms\n", mean, worst);
  std::printf("frame step mean %.3f worst %.3f of the budget\n", mean / kBudgetMs,
              worst / kBudgetMs);
  std::printf("code runs per second in play (whole frame time): %.0f\n", runs / (sum / 1000));

  // The evaluation alone, for one character.
  cChara& c = Charas.front();
  const int loops = 200000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < loops; ++i) RunCode(kText, c);
  std::printf("code runs per second, evaluation alone: %.0f\n", loops / Seconds(t0));
  return 0;
}
