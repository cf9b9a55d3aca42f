// The enabling rules of the effect, picture, screen colour and arrange dialogs, run on
// control values given as tables, and the arrange dialog's list texts.
#include "editor/commands/show_cmd_rules.h"

#include <gtest/gtest.h>

#include <map>

#include "model/command_kinds.h"
#include "script/param_table.h"

namespace {

using Values = std::map<int, int>;

// The map is captured by value, so the reader keeps its own copy and stays usable after a table
// written inline in a call is gone. An id that the table omits reads as 0. A case therefore lists
// just the controls it cares about, but an omitted position means position 0, a centre, and not
// "no selection", which has to be given as -1.
CmdCtrlReader Reader(const Values& v) {
  return [v](int id) {
    auto it = v.find(id);
    return it == v.end() ? 0 : it->second;
  };
}

// These three switch together with the position, so the tests check them as one group against a
// single expected value.
const int kCoordItems[] = {kIdShowUnit, kIdShowX, kIdShowY};

TEST(ShowCmdRulesTest, EffectEraseAndPositions) {
  // Erasing disables everything but the effect choice, whatever the position.
  const CmdCtrlEffects erase = EffectRules(Reader({{kIdEffect, 0}, {kIdShowPosition, 4}}));
  for (int id : {kIdShowPosition, kIdShowUnit, kIdShowX, kIdShowY, kIdShowOffsetX,
                 kIdShowOffsetY, kIdShowScale, kIdShowFront, kIdShowPause}) {
    EXPECT_EQ(0, erase.Enabled(id)) << id;
  }
  EXPECT_EQ(-1, erase.Enabled(kIdEffect));
  // Positions 0..2 are centres, 3..6 coordinates; no selection leaves the items alone.
  for (int pos = -1; pos <= 6; ++pos) {
    const CmdCtrlEffects fx = EffectRules(Reader({{kIdEffect, 2}, {kIdShowPosition, pos}}));
    // Enabled() has three answers: 1 enables, 0 disables and -1 means the rules leave the control
    // as it is. Position -1 gives -1, position 2 gives 0 and position 3 gives 1.
    const int want = pos < 0 ? -1 : pos >= 3 ? 1 : 0;
    for (int id : kCoordItems) EXPECT_EQ(want, fx.Enabled(id)) << pos << " " << id;
    for (int id : {kIdShowPosition, kIdShowOffsetX, kIdShowOffsetY, kIdShowScale, kIdShowFront,
                   kIdShowPause}) {
      EXPECT_EQ(1, fx.Enabled(id)) << pos << " " << id;
    }
  }
}

TEST(ShowCmdRulesTest, PictureByDisplayTime) {
  // The first four columns are control values fed to the rules, the rest are expected results. In
  // the value columns -1 means that no value is written. With picture 3, time kind 2 and instant
  // 1, the time is disabled and set to 1, while the pause keeps its value.
  struct Case {
    int picture, timeKind, instant, hasId;
    int follow, time, instantOn, pause, pauseValue, timeValue, idOn;
  } cases[] = {
      // until the advance key: pause forced on
      {3, 0, 0, 0, 0, 0, 0, 0, 1, -1, 0},
      {3, 0, 1, 1, 0, 0, 0, 0, 1, -1, 1},
      // until the stage ends: pause cleared
      {3, 1, 0, 0, 1, 0, 0, 0, 0, -1, 0},
      // for a time: one frame shows time 1 and fixes it
      {3, 2, 0, 0, 1, 1, 1, 1, -1, -1, 0},
      {3, 2, 1, 0, 1, 0, 1, 1, -1, 1, 0},
      // erase: all but the ID, which follows its check
      {0, 2, 1, 1, 0, 0, 0, 0, -1, -1, 1},
      {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture << " " << c.timeKind << " " << c.instant);
    // The position is held at 5, a coordinate position, so the coordinate items depend on the
    // picture alone: enabled for picture 3, disabled for picture 0.
    const CmdCtrlEffects fx = PictureRules(Reader({{kIdPicture, c.picture},
                                                   {kIdPicTimeKind, c.timeKind},
                                                   {kIdPicInstant, c.instant},
                                                   {kIdPicHasId, c.hasId},
                                                   {kIdShowPosition, 5}}));
    EXPECT_EQ(c.follow, fx.Enabled(kIdPicFollow));
    EXPECT_EQ(c.time, fx.Enabled(kIdPicTime));
    EXPECT_EQ(c.instantOn, fx.Enabled(kIdPicInstant));
    EXPECT_EQ(c.pause, fx.Enabled(kIdShowPause));
    EXPECT_EQ(c.pauseValue, fx.Value(kIdShowPause));
    EXPECT_EQ(c.timeValue, fx.Value(kIdPicTime));
    EXPECT_EQ(c.idOn, fx.Enabled(kIdPicId));
    EXPECT_EQ(-1, fx.Enabled(kIdPicHasId)) << "the ID check stays usable";
    for (int id : kCoordItems) EXPECT_EQ(c.picture ? 1 : 0, fx.Enabled(id)) << id;
    EXPECT_EQ(c.picture ? 1 : 0, fx.Enabled(kIdPicTimeKind));
  }
  // The same centre and coordinate split, now for a picture being shown: position 2 disables the
  // items, position 3 enables them. The other controls read as 0.
  for (int pos = 0; pos <= 6; ++pos) {
    const CmdCtrlEffects fx = PictureRules(Reader({{kIdPicture, 1}, {kIdShowPosition, pos}}));
    for (int id : kCoordItems) EXPECT_EQ(pos >= 3 ? 1 : 0, fx.Enabled(id)) << pos << " " << id;
  }
}

TEST(ShowCmdRulesTest, ScreenColorRestoreClearsFlash) {
  // Restore outranks flash: with restore on, the flash value is expected to be 0 even where it
  // already was 0, so the rules write it in both cases. With restore off nothing is written (-1),
  // and the flash count follows the flash check.
  struct Case {
    int restore, flash;
    int sliders, flashOn, flashValue, countOn;
  } cases[] = {
      {1, 1, 0, 0, 0, 0},
      {1, 0, 0, 0, 0, 0},
      {0, 0, 1, 1, -1, 0},
      {0, 1, 1, 1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.restore << c.flash);
    const CmdCtrlEffects fx =
        ScreenColorRules(Reader({{kIdColorRestore, c.restore}, {kIdColorFlash, c.flash}}));
    for (int id : {kIdColorR, kIdColorG, kIdColorB, kIdColorStrength}) {
      EXPECT_EQ(c.sliders, fx.Enabled(id)) << id;
    }
    EXPECT_EQ(c.flashOn, fx.Enabled(kIdColorFlash));
    EXPECT_EQ(c.flashValue, fx.Value(kIdColorFlash));
    EXPECT_EQ(c.countOn, fx.Enabled(kIdColorFlashCount));
  }
}

// The parameter table is built before each test, because the expected results depend on what
// parameters a command kind has.
class ArrangeRulesTest : public testing::Test {
 protected:
  void SetUp() override { BuildParamTable(); }
};

TEST_F(ArrangeRulesTest, KindsWithoutParametersDisableTheOperands) {
  // The kind is decided first. Without parameters the rename button is off whatever the variable
  // kind, as in the loop row with variable kind 1. With parameters, variable kinds 0 and 1 allow
  // renaming, 2 and 3 do not, and an unlisted one such as 7 leaves the button alone.
  struct Case {
    int kind, varKind;
    int operands, rename;
  } cases[] = {
      {kCmdMoveStraight, 0, 1, 1}, {kCmdMoveStraight, 1, 1, 1}, {kCmdEffect, 2, 1, 0},
      {kCmdBgm, 3, 1, 0},          {kCmdMoveStraight, 7, 1, -1}, {kCmdCode, 0, 0, 0},
      {kCmdLoop, 1, 0, 0},         {kCmdWait, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.varKind);
    const CmdCtrlEffects fx =
        ArrangeRules(Reader({{kIdArrKind, c.kind}, {kIdArrVarKind, c.varKind}}));
    for (int id : {kIdArrVarKind, kIdArrVar, kIdArrOp}) EXPECT_EQ(c.operands, fx.Enabled(id)) << id;
    EXPECT_EQ(c.rename, fx.Enabled(kIdArrRename));
    EXPECT_EQ(-1, fx.Enabled(kIdArrParam)) << "the parameter list stays enabled";
  }
}

TEST_F(ArrangeRulesTest, ListTexts) {
  // One vector serves all the calls up to the kind list, so each call has to replace the earlier
  // contents: kind 99 must leave one text, not add to the list of the move command.
  cVector<std::string> texts;
  ArrangeParamTexts(texts, kCmdCode);
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ("×　非対応", texts[0]);
  ArrangeParamTexts(texts, kCmdMoveStraight);
  // The count is taken from the parameter descriptions, so this line holds when the command gains
  // a parameter. It is an assertion because texts[0] is read next.
  ASSERT_EQ(ParamDescs(kCmdMoveStraight).size(), texts.size());
  EXPECT_EQ("目標X", texts[0]);
  ArrangeParamTexts(texts, 99);
  EXPECT_EQ(1u, texts.size()) << "a damaged kind lists nothing to change";

  ArrangeKindTexts(texts);
  ASSERT_EQ(39u, texts.size());
  EXPECT_EQ("ウエイト", texts[0]);
  EXPECT_EQ("直線移動", texts[1]);
  EXPECT_EQ("ループ", texts[38]);

  struct Case {
    int varKind;
    bool fixed;
    size_t count;
    const char* first;
    const char* last;
  } cases[] = {{2, true, 8, "1 キャラ変数-1", "8 キャラ変数-8"},
               {3, true, 2, "1 フロー変数A", "2 フロー変数B"},
               {0, false, 0, "", ""},
               {1, false, 0, "", ""},
               {4, false, 0, "", ""}};
  for (const Case& c : cases) {
    cVector<std::string> vars;
    EXPECT_EQ(c.fixed, ArrangeFixedVarTexts(vars, c.varKind)) << c.varKind;
    ASSERT_EQ(c.count, vars.size()) << c.varKind;
    // An empty list has no first or last text, and count - 1 on an unsigned zero would wrap to a
    // huge index.
    if (c.count) {
      EXPECT_EQ(c.first, vars[0]);
      EXPECT_EQ(c.last, vars[c.count - 1]);
    }
  }
}

}  // namespace
