// The rules of the vanish and graphic change dialogs, run on control values.
#include <gtest/gtest.h>

#include "editor/commands/appearance_rules.h"

namespace {

// The lambda answers only for kIdVanishTarget and gives 0 for any other control, so the result
// depends on the target alone. Targets 0 and 1 must enable both controls. Targets 2 to 5 must
// disable them explicitly, with 0.
TEST(AppearanceRulesTest, VanishRangeAndFactionForOwnTargetsOnly) {
  for (int target = 0; target <= 5; ++target) {
    const CmdCtrlEffects fx = VanishRules([&](int id) { return id == kIdVanishTarget ? target : 0; });
    const int want = target <= 1 ? 1 : 0;
    EXPECT_EQ(want, fx.Enabled(kIdVanishRange)) << target;
    EXPECT_EQ(want, fx.Enabled(kIdVanishFaction)) << target;
    EXPECT_TRUE(fx.values.empty()) << "stored values are kept";
  }
}

// For kind 4 the highest number comes from charaExc less one, held between 1 and 999: 10 gives 9,
// 1 would give 0 but stays 1, and 5000 stops at 999.
TEST(AppearanceRulesTest, GraphicLimitsByKind) {
  struct Case {
    int kind, charaExc;
    int numMax;
    bool offsetOn;
    int offMin, offMax;
    bool listOn;
  } cases[] = {
      {0, 10, 119, false, 0, 0, true},
      {1, 10, 119, true, -19, 19, true},
      {2, 10, 119, false, 0, 0, true},
      {3, 10, 119, false, 0, 0, true},
      {4, 10, 9, true, -239, 239, false},
      {4, 1, 1, true, -239, 239, false},      // only the reserved entry: number 1 still
      {4, 5000, 999, true, -239, 239, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.charaExc);
    const GraphicKindLimits lim = GraphicLimitsOf(c.kind, c.charaExc);
    EXPECT_EQ(1, lim.numberMin);
    EXPECT_EQ(c.numMax, lim.numberMax);
    EXPECT_EQ(c.offsetOn, lim.offsetOn);
    // The bounds are compared only where the offset is in use; the zeros in the other rows are
    // fillers, not expectations.
    if (c.offsetOn) {
      EXPECT_EQ(c.offMin, lim.offsetMin);
      EXPECT_EQ(c.offMax, lim.offsetMax);
    }
    EXPECT_EQ(c.listOn, lim.listOn);
  }
}

}  // namespace
