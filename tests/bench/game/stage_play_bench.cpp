// Prints what one play frame costs on a stress stage: 500 computer characters that are
// always active and walk back and forth by their flows, at hit-check level 10 (ten sub-steps
// a frame), for 600 frames after set-up. The mean and the worst frame step, in milliseconds
// and as parts of the 16.7 ms budget of a 60 frames-per-second frame.
//
// Run by hand under Wine: tools/winrun build/win/bin/stage_play_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include <boost/make_shared.hpp>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"

namespace {

constexpr int kCharas = 500;
constexpr int kFrames = 600;
constexpr double kBudgetMs = 1000.0 / 60;

cFlow PatrolFlow() {
  cFlow flow;
  cFlowCmd cmd;
  cmd.m_cKind = 3;
  cmd.m_sTime = 10;
  cmd.m_spMove = boost::make_shared<cEdMove>();
  cmd.m_spMove->m_sSpeed = 10;
  flow.m_vCmd.push_back(cmd);
  return flow;
}

}  // namespace

int main() {
  const int width = 400, height = 20;
  cEdStage s = MakeTestStage(width, height);
  s.m_nHitLevel = 10;
  s.m_vChara[0].m_sCellX = width / 2;
  s.m_vChara[0].m_sCellY = height - 2;
  for (int c = 0; c < width; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, height - 1, 1));
  for (int c = 0; c < width; c += 40)
    for (int r = height - 4; r < height - 1; ++r) s.m_vBlock.push_back(MakePlacedBlock(c, r, 1));
  for (int i = 0; i < kCharas; ++i) {
    cEdChara com = MakePlacedChara(1 + (i * 7) % (width - 2), height - 2 - (i % 3), 1);
    com.m_cActRange = 3;  // active anywhere
    com.m_nHp = 1;
    com.m_vFlow = {PatrolFlow()};
    s.m_vChara.push_back(com);
  }

  cStageHarness h;
  h.Load(s);
  std::printf("stress stage %d x %d, %zu computer characters, %d sub-steps a frame\n", width,
              height, Charas.size(), PlayStage.m_nSubSteps);
  std::map<int, double> startX;
  for (const cCharaCom& c : Charas) startX[c.m_nId] = c.m_dX;
  cVector<double> times;
  times.reserve(kFrames);
  h.Run(cVector<cStageInput>(kFrames), [&times](cStagePlay& play, const cStageInput&) {
    cInput& in = Inputs[0];
    const auto t0 = std::chrono::steady_clock::now();
    in.RecordHistory();
    in.UpdateKeyLogs();
    (void)RunPlayFrame(play);  // every frame is timed, whatever it ends in
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count());
  });
  double sum = 0, worst = 0;
  for (double t : times) {
    sum += t;
    worst = std::max(worst, t);
  }
  const double mean = sum / times.size();
  int awake = 0, moved = 0;
  for (const cCharaCom& c : Charas) {
    awake += c.m_bAwake;
    moved += c.m_dX != startX[c.m_nId];
  }
  std::printf("%d frames; at the end %d characters awake, %d moved from their start\n", kFrames,
              awake, moved);
  std::printf("frame step: mean %.3f ms, worst %.3f ms\n", mean, worst);
  std::printf("frame step mean %.3f worst %.3f of the budget\n", mean / kBudgetMs,
              worst / kBudgetMs);
  return 0;
}
