// The rules of the shot, sword, summon, warp and target setting dialogs, run on control
// values given as tables.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "editor/commands/shot_rules.h"

namespace {

using Values = std::map<int, int>;

// The copy of the map lets callers pass a braced temporary. Controls not listed read as 0, that is
// unchecked or the first choice.
CmdCtrlReader Reader(const Values& v) {
  return [v](int id) {
    auto it = v.find(id);
    return it == v.end() ? 0 : it->second;
  };
}

// An empty label marks a row that the pattern does not use; such a row is expected to be disabled
// with its bounds and default at 0.
struct RowWant {
  const char* label;
  int min, max, def;
};

// Both tables go through the same planner, which picks a pattern by its value and returns up to
// three parameter rows. Formation 3, for instance, uses all three rows, while formation 4 uses
// none and is still a known pattern.
TEST(ShotRulesTest, FormationAndMoveTypeRows) {
  struct Case {
    const cShotPattern* table;
    int count, value;
    RowWant rows[3];
  } cases[] = {
      {ShotFormationTable, kShotFormationCount, 0, {{"間隔(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
      {ShotFormationTable, kShotFormationCount, 2, {{"角度", 0, 180, 30}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
      {ShotFormationTable, kShotFormationCount, 3,
       {{"間隔(hbl)", 0, 40, 0}, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}}},
      {ShotFormationTable, kShotFormationCount, 4, {{"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
      {ShotFormationTable, kShotFormationCount, 5, {{"距離(hbl)", 0, 40, 6}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
      {ShotMoveTypeTable, kShotMoveTypeCount, 0, {{"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
      {ShotMoveTypeTable, kShotMoveTypeCount, 2,
       {{"軌道変更(hbl)", 0, 40, 0}, {"対象勢力", 0, 7, 0}, {"", 0, 0, 0}}},
      {ShotMoveTypeTable, kShotMoveTypeCount, 7,
       {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0}}},
      {ShotMoveTypeTable, kShotMoveTypeCount, 8,
       {{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}}},
      {ShotMoveTypeTable, kShotMoveTypeCount, 9, {{"軌道変更(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.value);
    // kNoPatternApplied tells the planner that the dialog is just opening, so stored values must
    // not be replaced by defaults.
    const ShotRowPlan plan = PlanShotRows(c.table, c.count, c.value, kNoPatternApplied);
    // An unknown pattern has no rows worth comparing, so the case ends here.
    ASSERT_TRUE(plan.known);
    EXPECT_FALSE(plan.setDefaults) << "opening only clamps the stored values";
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(c.rows[k].label, plan.row[k].label) << k;
      EXPECT_EQ(c.rows[k].label[0] != '\0', plan.row[k].enabled) << k;
      EXPECT_EQ(c.rows[k].min, plan.row[k].min) << k;
      EXPECT_EQ(c.rows[k].max, plan.row[k].max) << k;
      EXPECT_EQ(c.rows[k].def, plan.row[k].def) << k;
    }
  }
}

// Defaults are set only when the value is known, differs from the last one, and a last one exists.
// Going from 0 to 2 sets them; 2 to 2 does not, so choosing the same pattern again keeps what the
// user typed. A last value of -1 still counts as a change, unlike kNoPatternApplied.
TEST(ShotRulesTest, DefaultsOnlyWhenTheUserChangesTheRow) {
  struct Case {
    int last, value;
    bool known, defaults;
  } cases[] = {
      {kNoPatternApplied, 3, true, false},  // opening
      {0, 2, true, true},                   // a switch
      {2, 2, true, false},                  // choosing the row shown again
      {-1, 1, true, true},                  // from a damaged value to a real one
      {0, -1, false, false},                // damaged values have no row: nothing looked up
      {0, 6, false, false},
      {kNoPatternApplied, 127, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last << " -> " << c.value);
    const ShotRowPlan plan =
        PlanShotRows(ShotFormationTable, kShotFormationCount, c.value, c.last);
    EXPECT_EQ(c.known, plan.known);
    EXPECT_EQ(c.defaults, plan.setDefaults);
  }
}

// Formations 3 and 5 tick the aim check and grey it, and formation 4 unticks and greys it. The
// target slot follows the forced state, not the stored one: formation 5 with aim stored as 0 still
// enables it. For 3 and 5 it also needs subject 0, whereas formations 0 to 2 ignore the subject,
// as the row with formation 1 and subject 2 shows. Position by angle is offered for formations 0
// and 2 only.
TEST(ShotRulesTest, FormationForcesAiming) {
  struct Case {
    int formation, subject, aim;
    int aimValue, aimOn, aimTargetOn, posByAngleOn, subjectOn;
  } cases[] = {
      {0, 0, 0, -1, 1, 0, 1, 0}, {0, 0, 1, -1, 1, 1, 1, 0}, {1, 2, 1, -1, 1, 1, 0, 0},
      {2, 0, 0, -1, 1, 0, 1, 0}, {3, 0, 0, 1, 0, 1, 0, 1},  {3, 1, 0, 1, 0, 0, 0, 1},
      {4, 0, 1, 0, 0, 0, 0, 0},  {5, 0, 0, 1, 0, 1, 0, 1},  {5, 2, 1, 1, 0, 0, 0, 1},
      // a stored formation without a row leaves the aim check alone
      {-1, 0, 1, -1, -1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.formation << c.subject << c.aim);
    const CmdCtrlEffects fx = ShotFormationRules(Reader(
        {{kIdShotFormation, c.formation}, {kIdShotSubject, c.subject}, {kIdShotAim, c.aim}}));
    EXPECT_EQ(c.aimValue, fx.Value(kIdShotAim));
    EXPECT_EQ(c.aimOn, fx.Enabled(kIdShotAim));
    EXPECT_EQ(c.aimTargetOn, fx.Enabled(kIdShotAimTarget));
    EXPECT_EQ(c.posByAngleOn, fx.Enabled(kIdShotPosByAngle));
    EXPECT_EQ(c.subjectOn, fx.Enabled(kIdShotSubject));
  }
}

// Each run sets one check and leaves the others at 0, so an edit tied to the wrong check fails.
// The value and its clone must switch together.
TEST(ShotRulesTest, ShotChecksEnableTheirEdits) {
  struct Pair {
    int check;
    std::vector<int> ids;
  } pairs[] = {
      {kIdShotAccelOn, {kIdShotAccel, kIdShotAccelClone}},
      {kIdShotRangeOn, {kIdShotRange, kIdShotRangeClone, kIdShotNoVanish}},
      {kIdShotLifeOn, {kIdShotLife, kIdShotLifeClone}},
      {kIdShotVanishByShot, {kIdShotVanishValue}},
      {kIdShotAttack, {kIdShotValidFlow}},
  };
  for (const Pair& p : pairs) {
    for (int on : {0, 1}) {
      const CmdCtrlEffects fx = ShotRules(Reader({{p.check, on}}));
      for (int id : p.ids) EXPECT_EQ(on, fx.Enabled(id)) << p.check << " " << id;
    }
  }
  // The faction is greyed, not cleared, while the shot takes the user's.
  for (int same : {0, 1}) {
    const CmdCtrlEffects fx = ShotRules(Reader({{kIdShotSameForce, same}}));
    EXPECT_EQ(same ? 0 : 1, fx.Enabled(kIdShotForce));
    EXPECT_EQ(-1, fx.Value(kIdShotForce));
  }
  // The item palette kind: none greys the item; a kind without an item changes nothing.
  const int kinds[][2] = {{0, 0}, {1, 1}, {2, 1}, {-1, -1}, {3, -1}};
  for (const auto& k : kinds) {
    EXPECT_EQ(k[1], ShotRules(Reader({{kIdShotItemPalette, k[0]}})).Enabled(kIdShotItem)) << k[0];
    EXPECT_EQ(k[1], SwordRules(Reader({{kIdShotItemPalette, k[0]}})).Enabled(kIdShotItem)) << k[0];
  }
  // The range runs past the known move types on both sides. Unlike a damaged palette kind, a
  // damaged move type greys its control with 0 instead of leaving it alone.
  for (int m = -1; m <= 10; ++m) {
    EXPECT_EQ(m == 3 || m == 6 ? 1 : 0,
              ShotMoveTypeRules(Reader({{kIdShotMoveType, m}})).Enabled(kIdShotMoveTarget))
        << m;
  }
}

// SwordExecTime reads nothing but m_nTime from a frame, so no other field is needed.
struct Frame {
  int m_nTime;
};

// The result lies between 1 and 9999, so no frames, or frames that are all zero, still give 1. The
// cap acts inside the loop: 9000 + 2000 is held at 9999, and -5000 then leaves 4999, where capping
// only the final sum would give 6000. The extreme cases matter because adding two INT_MAX values
// as int is undefined behaviour.
TEST(ShotRulesTest, SwordTimeIsTheSumOfTheFrames) {
  struct Case {
    std::vector<Frame> frames;
    int want;
  } cases[] = {
      {{}, 1},
      {{{0}, {0}, {0}}, 1},
      {{{5}, {7}}, 12},
      {{{9999}, {1}}, 9999},
      {{{6000}, {6000}, {6000}}, 9999},
      // held at 9999 after each addition, so a later negative time counts from there
      {{{9000}, {2000}, {-5000}}, 4999},
      // the extreme times of a damaged SwordType.dat add up without overflowing
      {{{INT_MAX}, {INT_MAX}}, 9999},
      {{{INT_MIN}, {INT_MIN}, {INT_MIN}}, 1},
      {{{INT_MIN}, {INT_MAX}, {INT_MAX}, {5}}, 9999},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, SwordExecTime(c.frames)) << c.frames.size();
}

TEST(ShotRulesTest, SummonRules) {
  // The reference object and target slot follow the formation; only the character summon
  // narrows the slot to the reference "ターゲット".
  struct FormCase {
    // Formations 3 and 5 enable the reference object in all three dialogs. With formation 5 and
    // subject 1 the slot is greyed for a character but stays enabled for a block or an item;
    // formation 9 greys both controls.
    eSummonDlg dlg;
    int formation, subject;
    int subjectOn, slotOn;
  } forms[] = {
      {kSummonChara, 5, 1, 1, 0}, {kSummonChara, 5, 0, 1, 1}, {kSummonChara, 3, 2, 1, 0},
      {kSummonChara, 0, 0, 0, 0}, {kSummonBlock, 5, 1, 1, 1}, {kSummonItem, 5, 1, 1, 1},
      {kSummonItem, 2, 0, 0, 0},  {kSummonBlock, 9, 0, 0, 0},
  };
  for (const FormCase& c : forms) {
    SCOPED_TRACE(testing::Message() << c.dlg << " " << c.formation << " " << c.subject);
    const Values v = {{kIdShotFormation, c.formation}, {kIdShotSubject, c.subject}};
    const CmdCtrlEffects fx = SummonFormationRules(c.dlg, Reader(v));
    EXPECT_EQ(c.subjectOn, fx.Enabled(kIdShotSubject));
    EXPECT_EQ(c.slotOn, fx.Enabled(kIdShotAimTarget));
    // The general rules set the slot again for the character summon, so both functions must reach
    // the same answer or the result would depend on which ran last. For the other dialogs -1 shows
    // that the formation's result is left standing.
    const int later = SummonRules(c.dlg, Reader(v)).Enabled(kIdShotAimTarget);
    EXPECT_EQ(c.dlg == kSummonChara ? c.slotOn : -1, later);
  }
  // Block summon: erasing greys the palette, the entry and both failure checks.
  for (int type : {-1, 0, 1, 2, 3}) {
    const CmdCtrlEffects fx = SummonRules(kSummonBlock, Reader({{kIdSummonType, type}}));
    // Type 1 is erasing and gives 0, types 0 and 2 give 1, and anything outside 0 to 2 leaves the
    // controls as they are.
    const int want = type < 0 || type > 2 ? -1 : type == 1 ? 0 : 1;
    for (int id : {kIdSummonPalette, kIdSummonEntry, kIdSummonFailHero, kIdSummonFailEnemy}) {
      EXPECT_EQ(want, fx.Enabled(id)) << type << " " << id;
    }
  }
  // Character summon: the faction number only "番号で指定"; the lifetime with its check.
  const int modes[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, -1}};
  // Only mode 2 enables the number; mode 3 is out of range and changes nothing.
  for (const auto& m : modes) {
    EXPECT_EQ(m[1], SummonRules(kSummonChara, Reader({{kIdSummonForceMode, m[0]}}))
                        .Enabled(kIdSummonForce));
  }
  // The block summon is left out of this loop, so nothing is stated here about a lifetime in its
  // dialog.
  for (eSummonDlg dlg : {kSummonChara, kSummonItem}) {
    for (int on : {0, 1}) {
      EXPECT_EQ(on, SummonRules(dlg, Reader({{kIdSummonLifeOn, on}})).Enabled(kIdSummonLife));
    }
  }
  EXPECT_EQ(1, SummonRules(kSummonChara, Reader({{kIdSummonAttack, 1}})).Enabled(kIdSummonValidFlow));
  EXPECT_EQ(0, SummonRules(kSummonChara, Reader({{kIdSummonAttack, 0}})).Enabled(kIdSummonValidFlow));
}

// Setting types 0 to 4 place the warp by direction and distance and type 5 by target coordinates.
// The two groups of controls are never enabled together.
TEST(ShotRulesTest, WarpSettingTypes) {
  const std::vector<int> byDistance = {kIdWarpDirection, kIdWarpDistance, kIdWarpDistanceClone};
  const std::vector<int> coords = {kIdWarpXOn, kIdWarpX, kIdWarpXDot, kIdWarpMirrorX,
                                   kIdWarpYOn, kIdWarpY, kIdWarpYDot, kIdWarpMirrorY,
                                   kIdWarpCoordKind, kIdWarpUnit, kIdWarpGiantPos};
  for (int s = 0; s <= 4; ++s) {
    // X is ticked on purpose: outside type 5 the tick must not bring its edit or mirror back, and
    // it must not be cleared either.
    const CmdCtrlEffects fx = WarpRules(Reader({{kIdWarpSetType, s}, {kIdWarpXOn, 1}}));
    for (int id : byDistance) EXPECT_EQ(1, fx.Enabled(id)) << s << " " << id;
    for (int id : coords) EXPECT_EQ(0, fx.Enabled(id)) << s << " " << id;
    EXPECT_TRUE(fx.values.empty());
  }
  // The whole enable map is empty for a type outside 0 to 5, so the dialog stays exactly as it
  // was.
  EXPECT_TRUE(WarpRules(Reader({{kIdWarpSetType, 6}})).enable.empty());
  EXPECT_TRUE(WarpRules(Reader({{kIdWarpSetType, -1}})).enable.empty());

  // By target coordinates: mirror X, mirror Y and the enlarged-character reference.
  struct Case {
    int kind, xOn, yOn;
    int mirrorXOn, mirrorXValue, mirrorYOn, mirrorYValue, giantOn;
  } cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 1},     {2, 1, 1, 0, 0, 0, 0, 1},
      {0, 1, 1, 1, -1, 1, -1, 0},   {0, 0, 1, 0, 0, 1, -1, 0},
      {1, 1, 0, 0, 0, 0, 0, 0},     {2, 0, 0, 0, 0, 0, 0, 0},
      {-1, 1, 1, -1, -1, -1, -1, -1},  // a coordinate kind without an item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << c.xOn << c.yOn);
    const CmdCtrlEffects fx = WarpRules(Reader({{kIdWarpSetType, 5},
                                                {kIdWarpCoordKind, c.kind},
                                                {kIdWarpXOn, c.xOn},
                                                {kIdWarpYOn, c.yOn}}));
    for (int id : byDistance) EXPECT_EQ(0, fx.Enabled(id)) << id;
    for (int id : {kIdWarpXOn, kIdWarpYOn, kIdWarpCoordKind, kIdWarpUnit}) {
      EXPECT_EQ(1, fx.Enabled(id)) << id;
    }
    // The coordinate edits depend only on the check of their axis, so they are set even in the row
    // with the damaged coordinate kind, where the mirrors stay untouched.
    EXPECT_EQ(c.xOn, fx.Enabled(kIdWarpX));
    EXPECT_EQ(c.yOn, fx.Enabled(kIdWarpYDot));
    EXPECT_EQ(c.mirrorXOn, fx.Enabled(kIdWarpMirrorX));
    EXPECT_EQ(c.mirrorXValue, fx.Value(kIdWarpMirrorX));
    EXPECT_EQ(c.mirrorYOn, fx.Enabled(kIdWarpMirrorY));
    EXPECT_EQ(c.mirrorYValue, fx.Value(kIdWarpMirrorY));
    EXPECT_EQ(c.giantOn, fx.Enabled(kIdWarpGiantPos));
  }
}

// Choices 2, 3 and 6 search for a target and so use the filters; the rest grey them. The search
// range belongs to choice 2 alone.
TEST(ShotRulesTest, TargetChoicesAndFilters) {
  const std::vector<int> checks = {kIdTargetAllForces, kIdTargetIdOn, kIdTargetVarOn,
                                   kIdTargetNotSelf, kIdTargetNotHitInvincible,
                                   kIdTargetNotPassInvincible, kIdTargetNotBlockChara};
  for (int w = 0; w <= 10; ++w) {
    SCOPED_TRACE(w);
    const bool search = w == 2 || w == 3 || w == 6;
    const CmdCtrlEffects fx = TargetRules(
        Reader({{kIdTargetWhom, w}, {kIdTargetAllForces, 1}, {kIdTargetIdOn, 1}}));
    EXPECT_EQ(w == 2 ? 1 : 0, fx.Enabled(kIdTargetRange));
    for (int id : checks) EXPECT_EQ(search ? 1 : 0, fx.Enabled(id)) << id;
    EXPECT_EQ(0, fx.Enabled(kIdTargetForce)) << "all factions";
    EXPECT_EQ(search ? 1 : 0, fx.Enabled(kIdTargetId));
    for (int id : {kIdTargetVar, kIdTargetValue, kIdTargetCompare}) {
      EXPECT_EQ(0, fx.Enabled(id)) << id;
    }
    // These controls do not depend on the choice, so the user can always pick another one.
    for (int id : {kIdTargetSlot, kIdTargetWhom, kIdTargetNone, kIdTargetResult}) {
      EXPECT_EQ(1, fx.Enabled(id)) << id;
    }
    EXPECT_TRUE(fx.values.empty()) << "filters keep their values";
  }
  // This is the reverse of the loop above: with all factions unticked the faction becomes
  // available, the unticked ID is greyed, and the variable check brings its three controls with
  // it.
  const CmdCtrlEffects fx = TargetRules(Reader({{kIdTargetWhom, 6}, {kIdTargetVarOn, 1}}));
  EXPECT_EQ(1, fx.Enabled(kIdTargetForce));
  EXPECT_EQ(0, fx.Enabled(kIdTargetId));
  for (int id : {kIdTargetVar, kIdTargetValue, kIdTargetCompare}) EXPECT_EQ(1, fx.Enabled(id));
  // A damaged choice changes only the controls that are always on.
  EXPECT_EQ(-1, TargetRules(Reader({{kIdTargetWhom, 11}})).Enabled(kIdTargetRange));
}

}  // namespace
