// Benchmark (prints figures, never fails on time): one 落雷 barrage at the editor's maxima
// (127 shots x 50 rows x 21 rounds) and 500 characters with 2,000 shots flying through them
// at hit level 10: set-up time, mean and worst frame (every sub-step moves the shots and runs
// the combat passes), the ratio of the worst frame to the 16.7 ms of a 60 fps frame, and
// what is left (shots, hit points lost) to compare runs by.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/data/game_globals.h"
#include "game/engine/combat.h"
#include "game/engine/formation.h"
#include "game/engine/shot.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"

namespace {

double Ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Runs `frames` frames of shot steps and combat; prints mean and worst, and the share of
// the shots' steps and of the combat passes.
void Frames(cStageHarness& h, int frames, const char* what) {
  double total = 0, worst = 0, steps = 0, combat = 0;
  for (int f = 0; f < frames; ++f) {
    const double t0 = Ms();
    for (int s = 0; s < PlayStage.m_nSubSteps; ++s) {
      h.m_Play.m_nSubStep = s;
      const double a = Ms();
      // What the sub-step's activity pass does for the shots.
      for (cShot& shot : StageShots().m_lst) shot.m_bOnScreen = shot.IsOnScreen();
      StepShots(StageShots(), s == 0);
      const double b = Ms();
      // Timed only: a contact that would end the stage does not end the measurement.
      (void)ResolveCombat(h.m_Play, StageShots());
      steps += b - a;
      combat += Ms() - b;
    }
    const double t = Ms() - t0;
    total += t;
    worst = std::max(worst, t);
  }
  std::printf("%s: %zu shots left, frame mean %.2f ms, worst %.2f ms (%.2f x 16.7 ms); "
              "shot steps %.2f ms, combat %.2f ms a frame\n",
              what, StageShots().m_lst.size(), total / frames, worst, worst / 16.7,
              steps / frames, combat / frames);
}

TEST(ShotBenchmark, LightningBarrageAtTheEditorsMaxima) {
  cEdStage s = MakeTestStage(100, 60);
  s.m_vChara[0].m_sCellX = 50;
  s.m_vChara[0].m_sCellY = 30;
  s.m_nHitLevel = 1;
  cStageHarness h;
  h.Load(s);
  cEdShot r;
  r.m_cFormation = 3;
  r.m_cCount = 127;
  r.m_sFormParam[0] = 0;
  r.m_sFormParam[1] = 50;
  r.m_sFormParam[2] = 1;
  r.m_cSubject = 2;
  r.m_cDirection = 2;
  r.m_cClones = 20;
  r.m_sSpeed = 40;
  r.m_cPierceBlock = 1;
  const double t0 = Ms();
  FireShot(StageShots(), Players[0], r);
  const double t1 = Ms();
  std::printf("barrage set-up: %zu shots in %.1f ms\n", StageShots().m_lst.size(), t1 - t0);
  EXPECT_EQ(StageShots().m_lst.size(), 127u * 50u * 21u);
  Frames(h, 30, "barrage at 1 sub-step");
  StageShots().Clear();
}

TEST(ShotBenchmark, FiveHundredCharactersAndTwoThousandShotsAtLevel10) {
  // 20 rounds of 100 shots in every direction from the player among the characters: shots
  // that pierce them, then shots that end at their first hit.
  for (int pierce : {1, 0}) {
    cEdStage s = MakeTestStage(200, 60);
    s.m_vChara[0].m_sCellX = 100;
    s.m_vChara[0].m_sCellY = 19;
    s.m_nHitLevel = 10;
    for (int i = 0; i < 500; ++i)
      s.m_vChara.push_back(MakePlacedChara(i % 190 + 5, 10 + i / 190 * 10, 1));
    cStageHarness h;
    const double t0 = Ms();
    h.Load(s);
    PlayStage.m_nNoDamageOffScreen = 0;
    cEdShot r;
    r.m_cFormation = 4;
    r.m_cCount = 100;
    r.m_cClones = 19;
    r.m_sSpeed = 60;
    r.m_cPierceChara = static_cast<int8_t>(pierce);
    r.m_cPierceBlock = 1;
    r.m_nPower = 1;
    r.m_cSameForce = 1;
    for (cCharaCom& c : Charas) c.m_bActive = 1;
    FireShot(StageShots(), Players[0], r);
    const double t1 = Ms();
    std::printf("set-up of %zu characters and %zu shots: %.1f ms\n", Charas.size(),
                StageShots().m_lst.size(), t1 - t0);
    EXPECT_EQ(StageShots().m_lst.size(), 2000u);
    int hp = 0;
    for (const cCharaCom& c : Charas) hp += c.m_nHP;
    Frames(h, 30, pierce ? "500 characters, 2,000 piercing shots at 10 sub-steps"
                         : "500 characters, 2,000 shots ending at a hit at 10 sub-steps");
    for (const cCharaCom& c : Charas) hp -= c.m_nHP;
    std::printf("  hit points lost: %d\n", hp);
    StageShots().Clear();
  }
}

}  // namespace
