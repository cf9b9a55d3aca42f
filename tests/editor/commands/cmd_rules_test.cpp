// The enabling rules of the jump, flow operation, stage clear and message dialogs, run on
// control values given as tables.
#include <gtest/gtest.h>

#include <map>

#include "editor/commands/cmd_rules.h"

namespace {

using Values = std::map<int, int>;

// The map is captured by copy, so the reader stays valid after the braced temporary passed in is
// gone. An id missing from the map reads as 0, which lets each case list only the controls that
// matter to it.
CmdCtrlReader Reader(const Values& v) {
  return [v](int id) {
    auto it = v.find(id);
    return it == v.end() ? 0 : it->second;
  };
}

// Only type 2 enables the two speed thresholds and the low height; the high height is enabled for
// all three types.
TEST(CmdRulesTest, JumpThresholdsFollowTheType) {
  for (int type : {0, 1, 2}) {
    const CmdCtrlEffects fx = JumpRules(Reader({{kIdJumpType, type}}));
    const int want = type == 2 ? 1 : 0;
    for (int id : {kIdJumpHighSpeed, kIdJumpLowSpeed, kIdJumpLowHeight}) {
      EXPECT_EQ(want, fx.Enabled(id)) << type << " " << id;
    }
    EXPECT_EQ(1, fx.Enabled(kIdJumpHighHeight));
    EXPECT_TRUE(fx.values.empty()) << "the rules change no value";
  }
}

// In these tables -1 means that the rules said nothing about a control, while 0 and 1 are explicit
// orders. With whose at 0 the user picks which flow, and the ID is enabled for flow by ID. With a
// target, which is greyed and set to 2, so the ID is enabled whatever was stored: whose 2 with
// which 0 still gives 2.
TEST(CmdRulesTest, FlowOperationWhoseAndWhich) {
  struct Case {
    int condOn, whose, which;
    int listOn, whichOn, idOn, forcedWhich;
  } cases[] = {
      {1, 0, 0, 1, 1, -1, -1},  // self, this flow: the ID is left alone
      {0, 0, 2, 0, 1, 1, -1},   // self, flow by ID
      {1, 2, 0, 1, 0, 1, 2},    // a target: forced to flow by ID
      {0, 4, 1, 0, 0, 1, 2},
      {1, 7, 0, 1, -1, -1, -1},  // a damaged value changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.condOn << c.whose << c.which);
    const CmdCtrlEffects fx = FlowOpRules(
        Reader({{kIdFlowCondOn, c.condOn}, {kIdFlowWhose, c.whose}, {kIdFlowWhich, c.which}}));
    // The list and its buttons follow the condition check alone, so they are set even in the row
    // whose whose is damaged.
    for (int id : {kIdFlowCondList, kIdFlowJudge, kIdFlowCondInsert, kIdFlowCondEdit,
                   kIdFlowCondDelete}) {
      EXPECT_EQ(c.listOn, fx.Enabled(id)) << id;
    }
    EXPECT_EQ(c.whichOn, fx.Enabled(kIdFlowWhich));
    EXPECT_EQ(c.idOn, fx.Enabled(kIdFlowId));
    EXPECT_EQ(c.forcedWhich, fx.Value(kIdFlowWhich));
  }
}

// The number belongs to transition 1, the path and its browse button to transition 2. The start
// and map controls follow their own checks under any transition, as the last row shows with
// transition 3.
TEST(CmdRulesTest, StageClearByTransitionAndChecks) {
  struct Case {
    int transition, force, map;
    int number, path, start, mapXY;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 1, 0}, {2, 0, 1, 0, 1, 0, 1}, {3, 1, 1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transition);
    const CmdCtrlEffects fx = StageClearRules(Reader(
        {{kIdClearTransition, c.transition}, {kIdClearForceStart, c.force}, {kIdClearMapOn, c.map}}));
    EXPECT_EQ(c.number, fx.Enabled(kIdClearNumber));
    EXPECT_EQ(c.path, fx.Enabled(kIdClearPath));
    EXPECT_EQ(c.path, fx.Enabled(kIdClearBrowse));
    for (int id : {kIdClearStartX, kIdClearStartY, kIdClearDirection}) {
      EXPECT_EQ(c.start, fx.Enabled(id)) << id;
    }
    EXPECT_EQ(c.mapXY, fx.Enabled(kIdClearMapX));
    EXPECT_EQ(c.mapXY, fx.Enabled(kIdClearMapY));
  }
}

// Time kind 0 sets the pause to 1 and kind 1 sets it to 0, both greying it; kind 2 leaves it to
// the user. Under kind 2 the instant check also sets the time to 1 and greys it. Storing the
// choice needs both kind 0 and choices on, so the third row, with choices on but kind 1, keeps it
// off.
TEST(CmdRulesTest, MessageByDisplayTime) {
  struct Case {
    int timeKind, instant, choices;
    int choicesOn, followOn, timeOn, instantOn, pauseOn, pauseValue, timeValue, storeOn;
  } cases[] = {
      {0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0},
      {0, 1, 1, 1, 0, 0, 0, 0, 1, -1, 1},
      {1, 0, 1, 0, 1, 0, 0, 0, 0, -1, 0},
      {2, 0, 1, 0, 1, 1, 1, 1, -1, -1, 0},
      {2, 1, 0, 0, 1, 0, 1, 1, -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timeKind << c.instant << c.choices);
    const CmdCtrlEffects fx = MessageRules(Reader(
        {{kIdMsgTimeKind, c.timeKind}, {kIdMsgInstant, c.instant}, {kIdMsgChoices, c.choices}}));
    EXPECT_EQ(c.choicesOn, fx.Enabled(kIdMsgChoices));
    EXPECT_EQ(c.followOn, fx.Enabled(kIdMsgFollow));
    EXPECT_EQ(c.timeOn, fx.Enabled(kIdMsgTime));
    EXPECT_EQ(c.instantOn, fx.Enabled(kIdMsgInstant));
    EXPECT_EQ(c.pauseOn, fx.Enabled(kIdMsgPause));
    EXPECT_EQ(c.pauseValue, fx.Value(kIdMsgPause));
    EXPECT_EQ(c.timeValue, fx.Value(kIdMsgTime));
    EXPECT_EQ(c.storeOn, fx.Enabled(kIdMsgStoreChoice));
    EXPECT_EQ(1, fx.Enabled(kIdMsgText));
  }
}

// Positions 0 to 6 need no coordinates; from 7 on the unit, X and Y are enabled.
TEST(CmdRulesTest, MessagePositionVariablesAndErase) {
  for (int pos = 0; pos <= 10; ++pos) {
    const CmdCtrlEffects fx = MessageRules(Reader({{kIdMsgPosition, pos}}));
    for (int id : {kIdMsgUnit, kIdMsgX, kIdMsgY}) {
      EXPECT_EQ(pos >= 7 ? 1 : 0, fx.Enabled(id)) << pos << " " << id;
    }
  }
  struct Vars { int show, update, updateOn, intervalOn; } vars[] = {
      {0, 1, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}};
  // The interval needs both checks: in the first row auto update is ticked, but showing variables
  // is off, so both controls are greyed.
  for (const Vars& v : vars) {
    const CmdCtrlEffects fx =
        MessageRules(Reader({{kIdMsgShowVars, v.show}, {kIdMsgAutoUpdate, v.update}}));
    EXPECT_EQ(v.updateOn, fx.Enabled(kIdMsgAutoUpdate));
    EXPECT_EQ(v.intervalOn, fx.Enabled(kIdMsgInterval));
  }
  // Erasing overrides the other rules. Position 9 would otherwise enable the unit and coordinates,
  // and the time kind, read as 0, would otherwise set the pause to 1, so the empty values show
  // that no such setting leaks through. Only the ID still follows its own check.
  for (int hasId : {0, 1}) {
    const CmdCtrlEffects fx = MessageRules(
        Reader({{kIdMsgErase, 1}, {kIdMsgHasId, hasId}, {kIdMsgPosition, 9}}));
    for (int id : {kIdMsgText, kIdMsgShowVars, kIdMsgAutoUpdate, kIdMsgChoices, kIdMsgWindow,
                   kIdMsgKeepInside, kIdMsgFollow, kIdMsgInstant, kIdMsgPause,
                   kIdMsgStoreChoice, kIdMsgInterval, kIdMsgX, kIdMsgY, kIdMsgOffsetX,
                   kIdMsgOffsetY, kIdMsgTime, kIdMsgPosition, kIdMsgUnit, kIdMsgTimeKind}) {
      EXPECT_EQ(0, fx.Enabled(id)) << id;
    }
    EXPECT_EQ(hasId, fx.Enabled(kIdMsgId));
    EXPECT_EQ(-1, fx.Enabled(kIdMsgCommonVar)) << "the lookup is never disabled";
    EXPECT_TRUE(fx.values.empty());
  }
}

// Operation 0 uses only the edit, 2 only the letter and 1 both; an operation outside 0 to 2 leaves
// both controls as they were.
TEST(CmdRulesTest, ItemFlowChangeByOperation) {
  struct Case { int op, letter, edit; } cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 1, 0}, {3, -1, -1}};
  for (const Case& c : cases) {
    const CmdCtrlEffects fx = ItemFlowOpRules(Reader({{kIdItemFlowOp, c.op}}));
    EXPECT_EQ(c.letter, fx.Enabled(kIdItemFlowLetter)) << c.op;
    EXPECT_EQ(c.edit, fx.Enabled(kIdItemFlowEdit)) << c.op;
  }
}

}  // namespace
