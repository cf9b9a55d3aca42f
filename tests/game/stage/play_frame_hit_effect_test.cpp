// Hit effects started by whole play frames: a body contact of one pixel column (the boxes
// share their edge, which combat counts as touching) starts the attacker's hit effect at that
// column, not at the stage's origin.
#include <gtest/gtest.h>

#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/database_global.h"

namespace {

constexpr int kEffectW = 24, kEffectH = 16;

class PlayFrameHitEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_SavedInputs = Inputs;
    Inputs.assign(1, cInput());
    m_SavedEffects = Database.m_vEffect;
    m_SavedSeqs = EffectSequences;
    // Effect 1: 24 x 16, not scalable, one cell for a second.
    Database.m_vEffect.assign(2, cEdEffect());
    cEdEffect& e = Database.m_vEffect[1];
    e.m_nWidth = kEffectW;
    e.m_nHeight = kEffectH;
    e.m_vFrame.assign(1, cEdEffectFrame());
    e.m_vFrame[0].m_nTime = 10;
    BuildEffectSeqTable(EffectSequences);
  }
  void TearDown() override {
    Database.m_vEffect = m_SavedEffects;
    EffectSequences = m_SavedSeqs;
    Inputs = m_SavedInputs;
  }
  static int Frame(cStageHarness& h) {
    int result = kFrameGoOn;
    h.Run({cStageInput()}, [&result](cStagePlay& play, const cStageInput&) {
      Inputs[0].RecordHistory();
      Inputs[0].UpdateKeyLogs();
      result = RunPlayFrame(play);
    });
    return result;
  }
  cGameVector<cInput> m_SavedInputs;
  cModelVector<cEdEffect> m_SavedEffects;
  cGameVector<cAnimeSeq> m_SavedSeqs;
};

TEST_F(PlayFrameHitEffectTest, AOnePixelBodyContactStartsTheEffectAtTheContact) {
  for (int level : {1, 10}) {
    // The player at (6, 13) and an enemy beside it, both on a floor; the enemy is moved so
    // that its body box starts at the last column of the player's.
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = level;
    s.m_vChara[0].m_sCellX = 6;
    s.m_vChara[0].m_sCellY = 13;
    s.m_vChara[0].m_nHp = 1000;
    for (int c = 0; c < 30; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
    s.m_nPlCharaWalkW = s.m_nEnCharaWalkW = 33;
    s.m_nPlCharaWalkH = s.m_nEnCharaWalkH = 20;
    cEdChara enemy = MakePlacedChara(7, 13, 1);
    enemy.m_nBodyPower = 10;
    enemy.m_sBodyEffect = 1;
    s.m_vChara.push_back(enemy);
    cStageHarness h;
    h.Load(s);
    const cCharaPlayer& p = Players[0];
    ASSERT_EQ(Charas.size(), 1u);
    const cHitBox& a = p.m_BodyHitBox;
    cCharaCom& foe = Charas.front();
    const double shift = a.m_dRight - foe.m_BodyHitBox.m_dLeft;
    foe.m_dX += shift;
    foe.m_dRight += shift;
    foe.UpdateRectX();
    const cHitBox& b = foe.m_BodyHitBox;
    ASSERT_EQ(b.m_dLeft, a.m_dRight) << "the boxes share one column, level " << level;
    ASSERT_EQ(b.m_dTop, a.m_dTop);
    const double column = a.m_dRight, top = a.m_dTop, bottom = a.m_dBottom;

    ASSERT_EQ(Frame(h), kFrameGoOn);
    ASSERT_EQ(p.m_nHP, 990) << "the contact hurt, level " << level;
    ASSERT_EQ(h.m_Play.m_lstEffect.size(), 1u) << level;
    const cEffectInst& e = h.m_Play.m_lstEffect.front();
    EXPECT_EQ(e.m_sEffect, 1);
    EXPECT_EQ(e.m_nLayer, kEffectLayerFront);
    // Centred on the shared column and the rows both boxes cover, moved by at most 4 pixels.
    const double cx = column - (kEffectW >> 1);
    const double cy = top + (static_cast<int>(bottom - top + 1) >> 1) - (kEffectH >> 1);
    EXPECT_GE(e.m_dX, cx - 4) << level;
    EXPECT_LE(e.m_dX, cx + 4) << level;
    EXPECT_GE(e.m_dY, cy - 4) << level;
    EXPECT_LE(e.m_dY, cy + 4) << level;
  }
}

}  // namespace
