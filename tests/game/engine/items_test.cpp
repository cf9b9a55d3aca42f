// Items in the headless stage: set-up (held items, enlargement, unrolled loops), placement
// and drawing of enlarged items with their marks, the item command table with its ending
// results, the flow change with its deferral, queued arrangements, the take-item command,
// the item's values in messages and taking an item in play.
#include "game/engine/items.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/game_globals.h"
#include "game/draw/recording_target.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/render/draw_source.h"
#include "game/stage/chara_kinds.h"
#include "game/stage/collision.h"
#include "game/stage/message.h"
#include "game/stage/modal_loop.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/palette.h"
#include "script/param_table.h"
#include "script/status_arith.h"
#include "support/report_log_fixture.h"

namespace {

// An item command of `kind` with `params` (and a text).
cFlowCmd ItemCmd(int kind, const cVector<int32_t>& params, const std::string& text = "") {
  cFlowCmd c;
  c.m_cItemCmd = 1;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vParam = params;
  c.m_strText = text;
  return c;
}
cFlowCmd Code(const std::string& text) { return ItemCmd(22, {}, text); }

cEdItem Record(const cVector<cFlowCmd>& cmds, int giant = 1) {
  cEdItem r;
  r.m_sGraphic = 3;
  r.m_cGraphicKind = 2;
  r.m_cGiant = static_cast<int8_t>(giant);
  r.m_vCmd = cmds;
  return r;
}

cFlow Flow(int id, int timing = 26) {
  cFlow f;
  f.m_cId = static_cast<int8_t>(id);
  f.m_cTiming = static_cast<int8_t>(timing);
  return f;
}

class ItemsTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    m_SavedProgress = Progress;
    m_SavedPalette = CommonPalette.m_vItem;
    Progress.m_vnCommonVars.assign(101, 0);
    Progress.m_nScore = 0;
    Load(32);
  }
  void TearDown() override {
    CommonPalette.m_vItem = m_SavedPalette;
    Progress = m_SavedProgress;
    EvalContext() = cEvalContext();
    ReportLogTest::TearDown();
  }
  // A 40 x 15 stage whose item hit range is `range` square, the player at column 4 with
  // flows of IDs 1, 2 and 1.
  void Load(int range) {
    cEdStage s = MakeTestStage(40, 15);
    s.m_nItemCharaW = s.m_nItemCharaH = range;
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara[0].m_nHp = 100;
    s.m_vChara[0].m_vFlow = {Flow(1), Flow(2), Flow(1)};
    h.Load(s);
  }
  static cCharaPlayer& Player() { return Players[0]; }
  static std::vector<int> FlowIds(const cChara& c) {
    std::vector<int> ids;
    for (const cRunFlow& r : c.m_vRunFlow) ids.push_back(r.m_lpFlow ? r.m_lpFlow->m_cId : -1);
    return ids;
  }
  int Run(const cVector<cFlowCmd>& cmds) {
    cItem item;
    item.Setup(0, Record(cmds), 0);
    item.m_bActive = 1;
    const int r = RunItemCommands(item, Player());
    m_nLastVars[0] = item.m_nVar[0];
    m_nLastVars[1] = item.m_nVar[1];
    return r;
  }

  cProgress m_SavedProgress;
  cEdVector<cEdItem> m_SavedPalette;
  int32_t m_nLastVars[2] = {};
  cStageHarness h;
};

TEST_F(ItemsTest, AHeldItemIsActiveAtOnceAtScaleOne) {
  cItem held;
  held.Setup(5, Record({}, 3), 1);
  EXPECT_EQ(held.m_bActive, 1);
  EXPECT_EQ(held.m_nScale, 1);
  EXPECT_EQ(held.m_nPicW, 32);
  EXPECT_EQ(held.m_nW, 32);
  EXPECT_EQ(held.m_nId, 5);
  cItem placed;
  placed.Setup(6, Record({}, 3), 0);
  EXPECT_EQ(placed.m_bActive, 0);
  EXPECT_EQ(placed.m_nScale, 3);
  // An enlargement of 0 is taken as 1.
  cItem zero;
  zero.Setup(7, Record({}, 0), 0);
  EXPECT_EQ(zero.m_Record.m_cGiant, 1);
  EXPECT_EQ(zero.m_nScale, 1);
  // The hit range is centred in the cell; the loops of the commands are unrolled.
  Load(20);
  cItem looped;
  looped.Setup(8, Record({ItemCmd(24, {3, 1}), Code("C1 = C1 + 1")}), 0);
  EXPECT_EQ(looped.m_nPicOffX, 6);
  EXPECT_EQ(looped.m_nW, 20);
  ASSERT_EQ(looped.m_Record.m_vCmd.size(), 3u);
  for (const cFlowCmd& c : looped.m_Record.m_vCmd) EXPECT_EQ(c.m_cKind, 22);
  EXPECT_EQ(RunItemCommands(looped, Player()), 0);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 3);
  // A repeat count from a damaged file stays within the expansion's cap.
  cItem huge;
  huge.Setup(9, Record({ItemCmd(24, {2147483647, 2}), Code("C2 = 1"), Code("C3 = 1")}), 0);
  EXPECT_LE(huge.m_Record.m_vCmd.size(), static_cast<size_t>(kMaxExpandedCommands));
  EXPECT_GE(huge.m_Record.m_vCmd.size(), 2u);
  for (const cFlowCmd& c : huge.m_Record.m_vCmd) EXPECT_EQ(c.m_cKind, 22);
}

TEST_F(ItemsTest, EnlargementMovesThePlacedItemAndDrawsItStretched) {
  cItem one, three;
  one.Setup(0, Record({}, 1), 0);
  one.PlaceAtCell(6, 6);
  three.Setup(1, Record({}, 3), 0);
  three.PlaceAtCell(6, 6);
  EXPECT_EQ(three.m_dX - one.m_dX, -32);
  EXPECT_EQ(three.m_dY - one.m_dY, -64);
  EXPECT_EQ(three.m_dY + three.m_nH, one.m_dY + one.m_nH);  // the bottom edge stays
  EXPECT_EQ(three.m_nPicW, 96);
  EXPECT_EQ(three.m_nPicH, 96);

  cSheetSizes sizes;
  sizes.SetUsual();
  struct Case {
    const char* name;
    int giant, transparent, markKind, hold;
    std::vector<std::vector<int>> ops;  // x, y, w, h, sx, sy, sw, sh of each blit
  };
  // Item 3 is in column 0, row 3; its cell 1 is the second of its two cells. Mark 16 is
  // in the second column, second row of the mark sheet.
  const Case cases[] = {
      {"enlarged with mark", 3, 0, 1, 0,
       {{0, 0, 96, 96, 32, 96, 32, 32}, {0, 0, 96, 96, 32, 32, 32, 32}}},
      {"plain with mark", 1, 0, 1, 1,
       {{0, 0, 32, 32, 0, 96, 32, 32}, {0, 0, 32, 32, 32, 32, 32, 32}}},
      {"mark in the editor only", 1, 0, 2, 1, {{0, 0, 32, 32, 0, 96, 32, 32}}},
      {"transparent", 3, 1, 1, 0, {}},
  };
  for (const Case& c : cases) {
    cEdItem r = Record({}, c.giant);
    r.m_cTransparent = static_cast<int8_t>(c.transparent);
    r.m_cMark = static_cast<int8_t>(c.markKind);
    r.m_sMarkNo = 16;
    cItem item;
    item.Setup(0, r, 0);
    // Animation: cell 0 for 15 frames, then cell 1. After 14 steps a held item shows cell
    // 0, a drawing that steps shows cell 1.
    for (int i = 0; i < 14; ++i) item.m_Anime.Step();
    item.m_nScrLeft = item.m_nScrTop = 0;
    cRecordingTarget t;
    item.Draw(t, c.hold);
    std::vector<std::vector<int>> ops;
    for (const cDrawOp& op : t.ops)
      ops.push_back({op.x, op.y, op.w, op.h, op.sx, op.sy, op.sw, op.sh});
    EXPECT_EQ(ops, c.ops) << c.name;
    for (const cDrawOp& op : t.ops) EXPECT_EQ(op.flags, 1) << c.name;
  }
}

TEST_F(ItemsTest, TheCommandTableEndsTheRunOnAStageClearOrADeath) {
  struct Case {
    const char* name;
    cVector<cFlowCmd> cmds;
    int result, c1;
  };
  cFlowCmd clear = ItemCmd(2, cVector<int32_t>(11, 0));
  clear.m_vParam[0] = 2;  // "ステージクリア": to the next stage in order
  const Case cases[] = {
      {"codes in order", {Code("C1 = 4"), Code("C1 = C1 * 3")}, 0, 12},
      {"stage clear ends the run", {Code("C1 = 1"), clear, Code("C1 = 2")}, 1, 1},
      {"hit points gone", {Code("hp = 0"), Code("C1 = 5")}, 2, 0},
      {"kinds 0 and 24 do nothing", {ItemCmd(0, {}), ItemCmd(24, {0, 0}), Code("C1 = 6")}, 0, 6},
      {"empty list", {}, 0, 0},
  };
  for (const Case& c : cases) {
    Player().m_nHP = 100;
    Progress.m_vnCommonVars[1] = 0;
    EXPECT_EQ(Run(c.cmds), c.result) << c.name;
    EXPECT_EQ(Progress.m_vnCommonVars[1], c.c1) << c.name;
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(ItemsTest, AKindOutsideTheTableIsReportedOnceAndSkipped) {
  for (int kind : {25, 60, -1}) {
    const size_t before = LogLines().size();
    Progress.m_vnCommonVars[1] = 0;
    EXPECT_EQ(Run({ItemCmd(kind, {1, 2, 3}), Code("C1 = 9")}), 0) << kind;
    EXPECT_EQ(Progress.m_vnCommonVars[1], 9) << kind;
    EXPECT_EQ(LogLines().size(), before + 1) << kind;
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(ItemsTest, TheItemsOwnValuesTakeResultsAndShowInMessages) {
  int32_t flowVars[2] = {11, 12};
  EvalContext().m_lpResult = flowVars;
  cFlowCmd message = ItemCmd(4, cVector<int32_t>(21, 0), "#F1/#F2");
  message.m_vParam[9] = 1;  // values shown
  h.m_Play.m_lstMessage.clear();
  EXPECT_EQ(Run({Code("fA = 7"), Code("fB = fA - 15"), message}), 0);
  EXPECT_EQ(m_nLastVars[0], 7);
  EXPECT_EQ(m_nLastVars[1], -8);
  ASSERT_EQ(h.m_Play.m_lstMessage.size(), 1u);
  EXPECT_EQ(h.m_Play.m_lstMessage.front().m_strText, "7/-8");
  // The running flow's variables are untouched, and its result slot is back.
  EXPECT_EQ(flowVars[0], 11);
  EXPECT_EQ(flowVars[1], 12);
  EXPECT_EQ(EvalContext().m_lpResult, flowVars);
  EXPECT_EQ(RunningItemValues(), nullptr);
}

std::vector<int> Delays;
void RecordDelay(cStagePlay& play) { Delays.push_back(play.m_Modal.delay); }

TEST_F(ItemsTest, OnlyTheFirstMessageOfAnItemRunStartsAChain) {
  // A key-wait message that continues a chain has no input delay.
  Delays.clear();
  SetModalLoopRunner(RecordDelay);
  cFlowCmd message = ItemCmd(4, cVector<int32_t>(21, 0), "a");
  message.m_vParam[8] = 1;  // paused, waiting for the key
  EXPECT_EQ(Run({message, Code("C1 = 1"), message}), 0);
  EXPECT_EQ(Run({message}), 0);
  SetModalLoopRunner(nullptr);
  EXPECT_EQ(Delays, std::vector<int>({20, 0, 20}));
}

int Chosen = -1;
void RecordChoice(cStagePlay& play) {
  cModalLoop loop(play, GameAt(Inputs, 0), 60);
  loop.Begin();
  Chosen = play.m_Modal.chosen;
  loop.End(kModalEndKey);
}

TEST_F(ItemsTest, ChoicesArePreselectedByTheItemsValues) {
  SetModalLoopRunner(RecordChoice);
  cFlowCmd message = ItemCmd(4, cVector<int32_t>(21, 0), "#R1_D.a #R2_F2.b #R3_F1.c");
  message.m_vParam[8] = 1;   // paused
  message.m_vParam[19] = 1;  // choices
  message.m_vParam[20] = 1;  // preselected by their targets
  struct Case {
    const char* code;
    int chosen;
  };
  const Case cases[] = {{"fB = 2", 1}, {"fA = 3", 2}, {"fA = 0", 0}};
  for (const Case& c : cases) {
    Chosen = -1;
    EXPECT_EQ(Run({Code(c.code), message}), 0) << c.code;
    EXPECT_EQ(Chosen, c.chosen) << c.code;
  }
  SetModalLoopRunner(nullptr);
}

TEST_F(ItemsTest, ArrangementsWaitOnTheFirstPlayerForTheNextCommand) {
  // Arrangement: graphic change (type 26) setting 1, the graphic offset, := common var 1.
  const cFlowCmd arrange = ItemCmd(23, {26, 1, kStatusSet, 0, 1});
  cFlowCmd graphic = ItemCmd(11, {2, 3, 0});
  Progress.m_vnCommonVars[1] = 40;
  BuildParamTable();
  EXPECT_EQ(Run({arrange, graphic}), 0);
  EXPECT_EQ(Player().m_Data.m_sGraphicOffset, 40);
  EXPECT_TRUE(Player().m_lstItemArrange.empty());
  // The last command of an item stays queued for the next item run.
  EXPECT_EQ(Run({graphic, arrange}), 0);
  EXPECT_EQ(Player().m_Data.m_sGraphicOffset, 0);
  EXPECT_EQ(Player().m_lstItemArrange.size(), 1u);
  Progress.m_vnCommonVars[1] = 9;
  EXPECT_EQ(Run({arrange, graphic}), 0);  // both queued arrangements reach it
  EXPECT_EQ(Player().m_Data.m_sGraphicOffset, 9);
  EXPECT_TRUE(Player().m_lstItemArrange.empty());
  // The arranged value stays in the item's own command, for the item's next run.
  cItem item;
  item.Setup(0, Record({arrange, graphic}), 0);
  EXPECT_EQ(RunItemCommands(item, Player()), 0);
  EXPECT_EQ(item.m_Record.m_vCmd[1].m_vParam[2], 9);
  // A new set-up of the stage drops what waits on the player.
  EXPECT_EQ(Run({arrange}), 0);
  h.Restart();
  EXPECT_TRUE(Player().m_lstItemArrange.empty());
}

TEST_F(ItemsTest, FlowChangesAddReplaceAndRemoveByID) {
  struct Case {
    const char* name;
    int op, id;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"add", 0, 0, {1, 2, 1, 5, 6}},
      {"replace 2", 1, 2, {1, 5, 6, 1}},
      {"replace an ID nobody has", 1, 9, {1, 2, 1, 5, 6}},
      {"remove 1", 2, 1, {2}},
      {"remove all", 2, 0, {}},
      {"replace all", 1, 0, {5, 6}},
      {"unknown operation", 3, 1, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    h.Restart();
    cFlowCmd cmd = ItemCmd(1, {c.op, c.id});
    cmd.m_vSubFlow = {Flow(5), Flow(6)};
    EXPECT_EQ(Run({cmd}), 0) << c.name;
    EXPECT_EQ(FlowIds(Player()), c.ids) << c.name;
    EXPECT_EQ(Player().m_vRunFlow.size(), Player().m_Data.m_vFlow.size()) << c.name;
  }
}

TEST_F(ItemsTest, AFlowChangeTakenWhileThePlayersFlowsRunWaitsForThem) {
  cFlowCmd cmd = ItemCmd(1, {0, 0});
  cmd.m_vSubFlow = {Flow(5)};
  SetCurrentChara(&Player());
  EXPECT_EQ(Run({cmd}), 0);
  SetCurrentChara(nullptr);
  EXPECT_EQ(FlowIds(Player()), std::vector<int>({1, 2, 1}));
  ASSERT_EQ(Player().m_vDeferredFlowChanges.size(), 1u);
  // The player's frame applies it after its flows.
  EXPECT_EQ(Player().UpdateFrame(0), 0);
  EXPECT_EQ(FlowIds(Player()), std::vector<int>({1, 2, 1, 5}));
  EXPECT_TRUE(Player().m_vDeferredFlowChanges.empty());
}

TEST_F(ItemsTest, TheTakeItemCommandRunsAPaletteItemOnTheFirstPlayer) {
  CommonPalette.m_vItem.clear();
  CommonPalette.m_vItem.push_back(Record({Code("score = score + 100")}));
  cFlowCmd clear = ItemCmd(2, cVector<int32_t>(11, 0));
  CommonPalette.m_vItem.push_back(Record({clear}));
  cFlowCmd get;
  get.m_cKind = kCmdGetItem;
  get.m_vParam = {0, 0};
  cRunCmd state;
  state.m_lpCmd = &get;
  ASSERT_NE(CmdHandlerTable[kCmdGetItem], nullptr);
  h.m_Play.m_nEndRequest = 0;
  CmdHandlerTable[kCmdGetItem](Player(), state);
  EXPECT_EQ(Progress.m_nScore, 100);
  EXPECT_EQ(h.m_Play.m_nEndRequest, 0);
  get.m_vParam = {0, 1};
  CmdHandlerTable[kCmdGetItem](Player(), state);
  EXPECT_EQ(h.m_Play.m_nEndRequest, 1);
  h.m_Play.m_nEndRequest = 0;
  // As an item command (kind 10), and with an index past the list: entry 0 after the report.
  EXPECT_EQ(Run({ItemCmd(10, {0, 7})}), 0);
  EXPECT_EQ(Progress.m_nScore, 200);
  EXPECT_EQ(g_bFatal, 1);
  g_bFatal = 0;
  // An empty stage palette: reported, nothing taken.
  PlayStage.m_Palette.m_vItem.clear();
  get.m_vParam = {1, 0};
  CmdHandlerTable[kCmdGetItem](Player(), state);
  EXPECT_EQ(Progress.m_nScore, 200);
  EXPECT_EQ(g_bFatal, 1);
}

TEST_F(ItemsTest, TakingAPlacedItemInPlayRunsItsCommands) {
  cEdStage s = MakeTestStage(40, 15);
  s.m_vChara[0].m_sCellX = 4;
  s.m_vChara[0].m_sCellY = 2;
  s.m_vChara[0].m_nHp = 100;
  cEdItem item = MakePlacedItem(4, 2);
  item.m_vCmd = {Code("score = score + 300"), Code("S2 = 5")};
  s.m_vItem.push_back(item);
  h.Load(s);
  ASSERT_EQ(Items.size(), 1u);
  Items.front().m_bActive = 1;
  EXPECT_EQ(PickUpItems(Player(), Player().m_ItemHitBox), 0);
  EXPECT_EQ(Progress.m_nScore, 300);
  EXPECT_EQ(h.m_Play.m_vStageVars[2], 5);
  EXPECT_TRUE(Items.empty());  // taken once
}

// An item that shows itself when taken puts one icon over the player's head, where it first
// showed, rising for 30 frames; without the setting nothing is shown.
TEST_F(ItemsTest, ATakenItemShowsItsIconOverThePlayersHeadForThirtyFrames) {
  for (int show : {1, 0}) {
    SCOPED_TRACE(show);
    cEdStage s = MakeTestStage(40, 15);
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara[0].m_nHp = 100;
    cEdItem item = MakePlacedItem(4, 2);
    item.m_sGraphic = 7;
    item.m_cGraphicKind = 2;
    item.m_sFrame = 1;
    item.m_cShowAbove = static_cast<int8_t>(show);
    item.m_vCmd = {Code("score = score + 300")};
    s.m_vItem.push_back(item);
    h.Load(s);
    h.m_Play.m_lstMessage.clear();
    ASSERT_EQ(Items.size(), 1u);
    Items.front().m_bActive = 1;
    EXPECT_EQ(PickUpItems(Player(), Player().m_ItemHitBox), 0);
    EXPECT_EQ(Progress.m_nScore, 300);
    Progress.m_nScore = 0;
    if (!show) {
      EXPECT_TRUE(h.m_Play.m_lstMessage.empty());
      continue;
    }
    ASSERT_EQ(h.m_Play.m_lstMessage.size(), 1u);
    cTextPicture& icon = h.m_Play.m_lstMessage.front();
    EXPECT_EQ(icon.m_nKind, kTextKindIcon);
    EXPECT_EQ(icon.m_nIconKind, 2);
    EXPECT_EQ(icon.m_nIconNumber, 7);
    EXPECT_EQ(icon.m_nIconSub, 1);
    EXPECT_EQ(icon.m_nPlaceMode, 4);
    EXPECT_EQ(icon.m_nCharaId, Player().m_nId);
    EXPECT_EQ(icon.m_bFixed, 1);
    EXPECT_EQ(icon.m_nLifeMode, kLifeTimed);
    EXPECT_EQ(icon.m_nLife, kTakenItemLife);

    const cCharaPlayer& p = Player();
    const int headY = static_cast<int>(p.m_dY - static_cast<int>(h.m_Play.m_Cam.y.m_dPos)) -
                      p.m_nPicOffY;
    std::vector<int> ys;
    int firstX = 0;
    for (int frame = 0; frame < kTakenItemLife; ++frame) {
      cRecordingTarget t;
      ASSERT_EQ(icon.UpdateAndDraw(h.m_Play, t, 0), 0) << frame;
      ASSERT_FALSE(t.ops.empty()) << frame;
      if (frame == 0) firstX = t.ops.back().x;
      EXPECT_EQ(t.ops.back().x, firstX) << frame;
      ys.push_back(t.ops.back().y);
      // The player walks away: the icon stays where it first showed.
      Players[0].m_dX += 3;
    }
    EXPECT_EQ(ys.front(), headY - 16) << "just above the head";
    EXPECT_EQ(ys.back(), ys.front() - 7) << "it rose";
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_LE(ys[i], ys[i - 1]);
    cRecordingTarget t;
    EXPECT_EQ(icon.UpdateAndDraw(h.m_Play, t, 0), 1) << "it ends after its life";
  }
}

}  // namespace
