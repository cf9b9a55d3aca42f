// The enabling rules of the status operation dialogs and the rows their ranges and lists
// follow, run on control values given as tables.
#include <gtest/gtest.h>

#include <map>

#include "editor/commands/status_rules.h"

namespace {

using Values = std::map<int, int>;

// The table is copied into the returned function, so a temporary map may be passed. A missing id
// reads as 0, which lets a test fill in one side of the dialog and leave the other side at its
// zero choices.
CmdCtrlReader Reader(const Values& v) {
  return [v](int id) {
    auto it = v.find(id);
    return it == v.end() ? 0 : it->second;
  };
}

TEST(StatusRulesTest, LeftSideEnabling) {
  // Columns: 1400/1401, 11176, 11182, 1498, 1500, 1175, 11180, 1398, 1399.
  struct Case {
    const char* name;
    // Kind 0 is a status, 1 a variable and 2 a flow variable. The kind is decided before the owner
    // and status, so leftover selections must not count: the flow variable row has Y with
    // coordinate mode 1, yet both the coordinate and giant controls stay off. For a character's Y
    // the giant control needs a mode other than 0, and for X it is off in both modes tried.
    int kind, owner, status, coord;
    int ownerOn, varKindOn, flowOn, coordOn, giantOn, pctOn, calcOn, barOn, invOn;
  } cases[] = {
      {"HP of self", 0, 0, kStHp, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1},
      {"SP of target 4", 0, 4, kStSp, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1},
      {"X relative", 0, 0, kStX, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1},
      {"X absolute", 0, 0, kStX, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1},
      {"Y relative", 0, 1, kStY, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1},
      {"Y absolute", 0, 1, kStY, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1},
      {"Y screen", 0, 1, kStY, 2, 1, 0, 0, 1, 1, 0, 0, 0, 1},
      {"max HP", 0, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1},
      {"chara ID no percent", 0, 0, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
      {"system time", 0, kSystemOwner, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      // Row 1 of the system is the scroll speed, not HP: no mode, no bar.
      {"system scroll", 0, kSystemOwner, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      // Row 6 of the system does not exist; the coordinate rules are the characters' only.
      {"system row 6", 0, kSystemOwner, 6, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"variable", 1, 0, kStHp, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
      {"flow variable", 2, 0, kStY, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One call works out both sides of the dialog. The operand's controls are not given here, so
    // they read as 0 and their results go unchecked.
    const CmdCtrlEffects fx = StatusOpRules(Reader({{kIdStLeftKind, c.kind},
                                                    {kIdStOwner, c.owner},
                                                    {kIdStStatus, c.status},
                                                    {kIdStCoord, c.coord}}));
    EXPECT_EQ(c.ownerOn, fx.Enabled(kIdStOwner));
    EXPECT_EQ(c.ownerOn, fx.Enabled(kIdStStatus));
    EXPECT_EQ(c.varKindOn, fx.Enabled(kIdStVarKind));
    EXPECT_EQ(c.flowOn, fx.Enabled(kIdStFlowVar));
    EXPECT_EQ(c.coordOn, fx.Enabled(kIdStCoord));
    EXPECT_EQ(c.giantOn, fx.Enabled(kIdStGiant));
    EXPECT_EQ(c.pctOn, fx.Enabled(kIdStPercent));
    EXPECT_EQ(c.calcOn, fx.Enabled(kIdStCalc));
    EXPECT_EQ(c.barOn, fx.Enabled(kIdStBar));
    EXPECT_EQ(c.invOn, fx.Enabled(kIdStNoInvincible));
    // This dialog's rules enable and disable, but must not overwrite what the user entered.
    EXPECT_TRUE(fx.values.empty()) << "the rules change no value";
  }
}

TEST(StatusRulesTest, OperandSourceEnabling) {
  struct Case {
    // The source decides first. The constant and random rows carry Y with coordinate mode 1, but
    // the coordinate controls stay off because no status is being read. With a status source,
    // owner 2 and Y, mode 0 gives giant 0 and mode 2 gives giant 1. The system owner with the same
    // numbers gives 0 for both controls, since its rows have their own meaning.
    int src, owner, status, coord;
    int constOn, randOn, statusOn, varKindOn, flowOn, coordOn, giantOn;
  } cases[] = {
      {kStSrcConst, 0, kStY, 1, 1, 0, 0, 0, 0, 0, 0},
      {kStSrcRandom, 0, kStY, 1, 0, 1, 0, 0, 0, 0, 0},
      {kStSrcStatus, 0, kStX, 1, 0, 0, 1, 0, 0, 1, 0},
      {kStSrcStatus, 2, kStY, 0, 0, 0, 1, 0, 0, 1, 0},
      {kStSrcStatus, 2, kStY, 2, 0, 0, 1, 0, 0, 1, 1},
      {kStSrcStatus, kSystemOwner, kStY, 2, 0, 0, 1, 0, 0, 0, 0},
      {kStSrcVar, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {kStSrcFlowVar, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.src << " " << c.owner << " " << c.status);
    const CmdCtrlEffects fx = StatusOpRules(Reader({{kIdStSource, c.src},
                                                    {kIdStOpOwner, c.owner},
                                                    {kIdStOpStatus, c.status},
                                                    {kIdStOpCoord, c.coord}}));
    EXPECT_EQ(c.constOn, fx.Enabled(kIdStConst));
    EXPECT_EQ(c.randOn, fx.Enabled(kIdStRandMin));
    // Both ends of the random range share one expected value, as neither makes sense without the
    // other.
    EXPECT_EQ(c.randOn, fx.Enabled(kIdStRandMax));
    EXPECT_EQ(c.statusOn, fx.Enabled(kIdStOpOwner));
    EXPECT_EQ(c.statusOn, fx.Enabled(kIdStOpStatus));
    EXPECT_EQ(c.varKindOn, fx.Enabled(kIdStOpVarKind));
    EXPECT_EQ(c.flowOn, fx.Enabled(kIdStOpFlowVar));
    EXPECT_EQ(c.coordOn, fx.Enabled(kIdStOpCoord));
    EXPECT_EQ(c.giantOn, fx.Enabled(kIdStOpGiant));
  }
}

TEST(StatusRulesTest, VariableListsAndRenameButtons) {
  struct Case {
    const char* name;
    int kind, owner, status, varKind;
    // The list says which names fill the variable combo. It is separate from renaming: a character
    // variable has a list and an enabled combo, but its rename button stays off, while common and
    // stage variables have both.
    int list, comboOn, renameOn;
  } cases[] = {
      {"character variable", 0, 0, kStCharaVar, 0, kVarListChara, 1, 0},
      {"system time keeps the combo off", 0, kSystemOwner, 0, 0, kVarListNone, 0, 0},
      {"HP", 0, 0, kStHp, 1, kVarListNone, 0, 0},
      {"common variable", 1, 0, 0, 0, kVarListCommon, 1, 1},
      {"stage variable", 1, 0, 0, 1, kVarListStage, 1, 1},
      {"flow variable", 2, 0, 0, 1, kVarListNone, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same case on both sides: the operand's status kind is 2, its variable kind 3.
    const int opKind = c.kind == 0 ? kStSrcStatus : c.kind == 1 ? kStSrcVar : kStSrcFlowVar;
    const CmdCtrlReader read = Reader({{kIdStLeftKind, c.kind}, {kIdStOwner, c.owner},
                                       {kIdStStatus, c.status}, {kIdStVarKind, c.varKind},
                                       {kIdStSource, opKind}, {kIdStOpOwner, c.owner},
                                       {kIdStOpStatus, c.status}, {kIdStOpVarKind, c.varKind}});
    // The flag picks the side to look at. Both sides were given the same choices, so both calls
    // must name the same list.
    EXPECT_EQ(c.list, StatusVarList(read, true));
    EXPECT_EQ(c.list, StatusVarList(read, false));
    const CmdCtrlEffects fx = StatusOpRules(read);
    EXPECT_EQ(c.comboOn, fx.Enabled(kIdStVar));
    EXPECT_EQ(c.renameOn, fx.Enabled(kIdStRename));
    EXPECT_EQ(c.comboOn, fx.Enabled(kIdStOpVar));
    EXPECT_EQ(c.renameOn, fx.Enabled(kIdStOpRename));
  }
}

TEST(StatusRulesTest, SystemStatusesTakeTheirOwnRanges) {
  struct Case {
    // The status number means something only together with its owner. Number 5 gives -99..99 for
    // owner 3, but lies past the end of the system's table and gives zeros there.
    int owner, status;
    int lo, hi, percent;
  } cases[] = {
      {0, kStHp, -999999, 999999, 1},
      {3, 5, -99, 99, 0},          // キャラID
      {kSystemOwner, 0, -999, 999, 1},     // 時間
      {kSystemOwner, 1, -480, 480, 1},     // 横スクロール速度
      {kSystemOwner, 2, -480, 480, 1},     // 縦スクロール速度
      {kSystemOwner, 4, -99, 99, 1},       // 残り人数
      {kSystemOwner, 5, 0, 0, 0},          // past the system table
      {6, 0, 0, 0, 0},                     // an owner no dialog writes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owner << " " << c.status);
    // A row comes back by reference even for an unknown owner or status. The last two cases expect
    // such a row to have an empty range and no percent, so a caller can read it without a null
    // check.
    const cStatusDesc& row = StatusRowOf(c.owner, c.status);
    EXPECT_EQ(c.lo, row.operandMin);
    EXPECT_EQ(c.hi, row.operandMax);
    EXPECT_EQ(c.percent, row.percentInOp);
  }
}

TEST(StatusRulesTest, StateRowsAndFlightControls) {
  // This has to run before the lookups, which include a scroll state of the system.
  BuildScrollStateTable();
  // The names are C strings, so STREQ is needed to compare their characters; EXPECT_EQ would
  // compare addresses.
  EXPECT_STREQ("巨大化", StateRowOf(0, 5)->name);
  EXPECT_EQ(1, StateRowOf(0, 5)->min);
  EXPECT_STREQ("縦スクロール", StateRowOf(kSystemOwner, 1)->name);
  // Unlike StatusRowOf, this lookup answers an unknown owner with null, so a caller has to check
  // before it reads the row.
  EXPECT_EQ(nullptr, StateRowOf(6, 0));
  EXPECT_EQ(nullptr, StateRowOf(-1, 0));
  struct Case {
    // State 3 turns the four flight controls on for character owners such as 0 and 4. The system's
    // state 3 and that of the unknown owner 6 must not, so the state number alone is not enough.
    int owner, state, on;
  } cases[] = {{0, 3, 1}, {4, 3, 1}, {0, 2, 0}, {0, 5, 0}, {kSystemOwner, 3, 0}, {6, 3, 0}};
  for (const Case& c : cases) {
    const CmdCtrlEffects fx = Status2Rules(Reader({{kIdSt2Owner, c.owner}, {kIdSt2State, c.state}}));
    for (int id : {kIdSt2Remember, kIdSt2AvoidCrush, kIdSt2Note1, kIdSt2Note2}) {
      EXPECT_EQ(c.on, fx.Enabled(id)) << c.owner << " " << c.state << " " << id;
    }
  }
}

}  // namespace
