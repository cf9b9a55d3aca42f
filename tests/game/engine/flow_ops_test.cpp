// The flow operation and stage clear commands in the headless stage: operations by scope and
// character (deletion on the executing character and on a target), the stored results, a
// restart and a deletion inside a running flow, and the stage clear's requests.
#include "game/engine/flow_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/msgbox_layer.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"

namespace {

std::string Ran;

// A wait that records its parameter 0 as a letter.
int RecordWait(cChara&, cRunCmd& s) {
  Ran += static_cast<char>('a' + CmdParam(*s.m_lpCmd, 0));
  return 0;
}

cFlowCmd Cmd(int kind, const cVector<int32_t>& params, int time = 0) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vParam = params;
  c.m_sTime = static_cast<int16_t>(time);
  return c;
}

cFlowCmd FlowOp(int op, int scope, int id, int slot, int store = 0) {
  cFlowCmd c = Cmd(kCmdFlowOp, {op, scope, id, slot, store});
  c.m_spCond.reset(new cCondList());
  return c;
}

// A flow with ID `id` that only the flow operation starts.
cFlow Flow(int id, const cVector<cFlowCmd>& cmds) {
  cFlow f;
  f.m_cTiming = 26;
  f.m_cId = static_cast<int8_t>(id);
  f.m_vCmd = cmds;
  return f;
}

// One letter per run flow: D delete requested, S stopped for good, P paused, R running, -.
std::string States(const cChara& c) {
  std::string s;
  for (const cRunFlow& r : c.m_vRunFlow) {
    s += r.m_bDeleteRequested ? 'D' : r.m_bStopped ? 'S' : r.m_bPaused ? 'P' : r.m_bRunning ? 'R' : '-';
  }
  return s;
}

std::string Ids(const cChara& c) {
  std::string s;
  for (const cRunFlow& r : c.m_vRunFlow) s += static_cast<char>('0' + r.m_lpFlow->m_cId);
  return s;
}

class FlowOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterActionHandlers();
    CmdHandlerTable[kCmdWait] = RecordWait;
    Ran.clear();
    saved_.stage = Progress.m_nStage;
    saved_.next = Progress.m_nNextStage;
    saved_.file = Progress.m_strNextStage;
    saved_.width = WorldMap.m_nWidth;
    saved_.height = WorldMap.m_nHeight;
    saved_.mode = SceneManager.m_nGameMode;
    saved_.autosave = SystemData.m_bAutoSaveEachStage;
    saved_.mapX = Progress.m_nMapX;
    saved_.mapY = Progress.m_nMapY;
    saved_.facing = Progress.m_nMapFacing;
  }
  void TearDown() override {
    RegisterActionHandlers();
    SystemData.m_bCompat980FlowVarRet = 0;
    Progress.m_nStage = saved_.stage;
    Progress.m_nNextStage = saved_.next;
    Progress.m_strNextStage = saved_.file;
    WorldMap.m_nWidth = saved_.width;
    WorldMap.m_nHeight = saved_.height;
    SceneManager.m_nGameMode = saved_.mode;
    SystemData.m_bAutoSaveEachStage = saved_.autosave;
    Progress.m_nMapX = saved_.mapX;
    Progress.m_nMapY = saved_.mapY;
    Progress.m_nMapFacing = saved_.facing;
  }

  // The player with `player` flows, a computer character with `enemy` flows in the player's
  // first target slot.
  void Load(const cVector<cFlow>& player, const cVector<cFlow>& enemy) {
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = 1;
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara[0].m_vFlow = player;
    s.m_vChara[0].m_nHp = 10;
    cEdChara e = MakePlacedChara(10, 3, 1);
    e.m_vFlow = enemy;
    e.m_nHp = 10;
    s.m_vChara.push_back(e);
    h.Load(s);
    ASSERT_EQ(Charas.size(), 1u);
    Players[0].SetTargetSlot(0, &Charas.front());
    Players[0].SetTargetSlot(1, nullptr);
  }

  static void StartAll(cChara& c) {
    for (cRunFlow& r : c.m_vRunFlow) c.StartRunFlow(r);
  }

  // Runs `cmd` through the handler table on `chara` with its flow `current` running it.
  static void RunOne(cChara& chara, int current, cFlowCmd& cmd) {
    cEvalContext& ctx = EvalContext();
    ctx.m_lpFlow = &chara.m_vRunFlow[current];
    ctx.m_lpResult = &ctx.m_lpFlow->m_nVarA;
    cRunCmd state;
    state.m_lpCmd = &cmd;
    chara.RunCommand(&state);
    ctx = cEvalContext();
  }

  cStageHarness h;
  struct {
    int stage, next, width, height, mode, autosave, mapX, mapY, facing;
    std::string file;
  } saved_ = {};
};

const cVector<cFlowCmd> kLong = {Cmd(kCmdWait, {0}, 5)};

TEST_F(FlowOpsTest, OperationsByScopeAndCharacter) {
  struct Case {
    const char* name;
    cVector<cFlowCmd> cmds;  // run by the player's flow 0
    std::string player, enemy;  // States afterwards
    std::string playerIds, enemyIds;
  };
  // Player flows have IDs 1 2 2 0, the enemy's 0 2 2 3; all run before the command.
  const Case cases[] = {
      {"end this flow", {FlowOp(1, 0, 0, 0)}, "-RRR", "RRRR", "1220", "0223"},
      {"end all others, not the target's", {FlowOp(1, 1, 0, 1)}, "R---", "RRRR", "1220",
       "0223"},
      {"pause by ID", {FlowOp(2, 2, 2, 0)}, "RPPR", "RRRR", "1220", "0223"},
      {"pause by ID on target 1", {FlowOp(2, 2, 2, 1)}, "RRRR", "RPPR", "1220", "0223"},
      {"resume", {FlowOp(2, 2, 2, 1), FlowOp(3, 2, 2, 1)}, "RRRR", "RRRR", "1220", "0223"},
      {"stop for good", {FlowOp(5, 2, 3, 1)}, "RRRR", "RRRS", "1220", "0223"},
      {"ID 0 never matches", {FlowOp(1, 2, 0, 0), FlowOp(1, 2, 0, 1)}, "RRRR", "RRRR",
       "1220", "0223"},
      {"delete this flow marks it", {FlowOp(4, 0, 0, 0)}, "DRRR", "RRRR", "1220", "0223"},
      {"delete by ID on itself marks", {FlowOp(4, 2, 2, 0)}, "RDDR", "RRRR", "1220", "0223"},
      {"delete by ID on target 1 removes at once", {FlowOp(4, 2, 2, 1)}, "RRRR", "RR", "1220",
       "03"},
      {"unknown operation", {FlowOp(9, 1, 0, 0)}, "RRRR", "RRRR", "1220", "0223"},
      {"unknown scope", {FlowOp(1, 3, 2, 0)}, "RRRR", "RRRR", "1220", "0223"},
      {"character 5 is the executing one", {FlowOp(1, 2, 2, 5)}, "R--R", "RRRR", "1220",
       "0223"},
  };
  for (const Case& c : cases) {
    Load({Flow(1, kLong), Flow(2, kLong), Flow(2, kLong), Flow(0, kLong)},
         {Flow(0, kLong), Flow(2, kLong), Flow(2, kLong), Flow(3, kLong)});
    StartAll(Players[0]);
    StartAll(Charas.front());
    for (cFlowCmd cmd : c.cmds) RunOne(Players[0], 0, cmd);
    EXPECT_EQ(States(Players[0]), c.player) << c.name;
    EXPECT_EQ(States(Charas.front()), c.enemy) << c.name;
    EXPECT_EQ(Ids(Players[0]), c.playerIds) << c.name;
    EXPECT_EQ(Ids(Charas.front()), c.enemyIds) << c.name;
    EXPECT_EQ(Players[0].m_bFlowDelete, c.player.find('D') != std::string::npos) << c.name;
  }
}

TEST_F(FlowOpsTest, StoppingOperationsEndTheFlowsStep) {
  struct Case {
    int op;
    int32_t stopStepping;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}};
  for (const Case& c : cases) {
    Load({Flow(1, kLong), Flow(2, kLong)}, {});
    StartAll(Players[0]);
    Players[0].m_vRunFlow[1].m_bStopStepping = 0;
    cFlowCmd cmd = FlowOp(c.op, 2, 2, 0);
    RunOne(Players[0], 0, cmd);
    EXPECT_EQ(Players[0].m_vRunFlow[1].m_bStopStepping, c.stopStepping) << "operation " << c.op;
  }
}

TEST_F(FlowOpsTest, StoredResults) {
  struct Case {
    const char* name;
    int slot;
    int8_t condUse, condMode;
    int oldResults;
    int32_t wantA, wantB;
    std::string enemy;
  };
  // An empty list "one or more must hold" fails; "all must hold" holds.
  const Case cases[] = {
      {"success", 1, 0, 0, 0, 1, 77, "-"},
      {"condition holds", 1, 1, 0, 0, 1, 77, "-"},
      {"condition fails", 1, 1, 1, 0, 2, 77, "R"},
      {"empty target slot", 2, 0, 0, 0, 2, 77, "R"},
      {"old versions clear B", 1, 0, 0, 1, 1, 0, "-"},
      {"failure with old versions", 2, 0, 0, 1, 2, 0, "R"},
  };
  for (const Case& c : cases) {
    SystemData.m_bCompat980FlowVarRet = c.oldResults;
    Load({Flow(1, kLong)}, {Flow(4, kLong)});
    StartAll(Charas.front());
    cRunFlow& own = Players[0].m_vRunFlow[0];
    own.m_nVarA = 66;
    own.m_nVarB = 77;
    cFlowCmd cmd = FlowOp(1, 2, 4, c.slot, 1);
    cmd.m_spCond->m_cUse = c.condUse;
    cmd.m_spCond->m_cJudgeType = c.condMode;
    RunOne(Players[0], 0, cmd);
    EXPECT_EQ(own.m_nVarA, c.wantA) << c.name;
    EXPECT_EQ(own.m_nVarB, c.wantB) << c.name;
    EXPECT_EQ(States(Charas.front()), c.enemy) << c.name;
  }
  // Without the store flag nothing is written.
  SystemData.m_bCompat980FlowVarRet = 1;
  Load({Flow(1, kLong)}, {});
  Players[0].m_vRunFlow[0].m_nVarA = 66;
  Players[0].m_vRunFlow[0].m_nVarB = 77;
  cFlowCmd cmd = FlowOp(1, 2, 4, 2, 0);
  RunOne(Players[0], 0, cmd);
  EXPECT_EQ(Players[0].m_vRunFlow[0].m_nVarA, 66);
  EXPECT_EQ(Players[0].m_vRunFlow[0].m_nVarB, 77);
}

TEST_F(FlowOpsTest, StartRestartsARunningFlowFromItsFirstCommand) {
  Load({Flow(1, {Cmd(kCmdWait, {25})}),
        Flow(2, {Cmd(kCmdWait, {0}), Cmd(kCmdWait, {1}), Cmd(kCmdWait, {2})})},
       {});
  Players[0].StartRunFlow(Players[0].m_vRunFlow[1]);
  h.Run(cVector<cStageInput>(2), PlayFrameStep);
  cFlowCmd restart = FlowOp(0, 2, 2, 0);
  RunOne(Players[0], 0, restart);
  h.Run(cVector<cStageInput>(4), PlayFrameStep);
  EXPECT_EQ(Ran, "ababc");
  EXPECT_EQ(Players[0].m_vRunFlow[1].m_bRunning, 0);
}

TEST_F(FlowOpsTest, DeletingTheRunningFlowWaitsForTheRemovalPass) {
  // The flow deletes itself and stops its step: its next command never runs, and the
  // engine removes it at the end of the character's step.
  Load({Flow(0, kLong), Flow(1, {FlowOp(4, 0, 0, 0), Cmd(kCmdWait, {25})}), Flow(2, kLong)},
       {});
  Players[0].StartRunFlow(Players[0].m_vRunFlow[1]);
  h.Run(cVector<cStageInput>(3), PlayFrameStep);
  EXPECT_EQ(Ids(Players[0]), "02");
  EXPECT_EQ(Players[0].m_bFlowDelete, 0);
  EXPECT_EQ(Ran, "");
}

TEST_F(FlowOpsTest, StageClearInAFlow) {
  Progress.m_nStage = 4;
  Progress.m_nNextStage = 0;
  WorldMap.m_nWidth = 10;
  WorldMap.m_nHeight = 8;
  SceneManager.m_nGameMode = 0;  // a new story game
  SystemData.m_bAutoSaveEachStage = 0;
  Progress.m_nMapX = Progress.m_nMapY = 1;
  Progress.m_nMapFacing = 3;
  // The world map's marker to (25, 3), past the map's last column.
  cFlowCmd clear = Cmd(kCmdStageClear, {2, 0, 1, 25, 3, 1, 7, 8, 2, 1, 1});
  clear.m_strText = "stage-2.stg4_001";
  Load({Flow(1, {clear})}, {});
  Players[0].m_nDir = 1;
  EXPECT_EQ(h.m_Play.m_nEndRequest, 0);
  Players[0].StartRunFlow(Players[0].m_vRunFlow[0]);
  h.Run(cVector<cStageInput>(1), PlayFrameStep);
  EXPECT_EQ(h.m_Play.m_nEndRequest, 1);
  EXPECT_EQ(Progress.m_nNextStage, 4);
  EXPECT_EQ(Progress.m_strNextStage, "stage-2.");
  EXPECT_EQ(Players[0].m_Data.m_vFlow[0].m_vCmd[0].m_strText, "stage-2.");
  const cStageClearRequest& r = h.m_Play.m_ClearRequest;
  EXPECT_EQ(r.m_bAutoSave, 1);
  EXPECT_EQ(r.m_bMapMoved, 1);
  EXPECT_EQ(r.m_nMapX, 9);
  EXPECT_EQ(r.m_nMapY, 3);
  EXPECT_EQ(r.m_bStartSet, 1);
  EXPECT_EQ(r.m_nStartX, 7);
  EXPECT_EQ(r.m_nStartY, 8);
  EXPECT_EQ(r.m_nStartFacing, 1);
  EXPECT_EQ(r.m_bClearTag, 1);
  // The marker goes with the progress, kept inside the map and facing down.
  EXPECT_EQ(Progress.m_nMapX, 9);
  EXPECT_EQ(Progress.m_nMapY, 3);
  EXPECT_EQ(Progress.m_nMapFacing, 0);
  // The forced start goes with the progress.
  EXPECT_EQ(Progress.m_bStartForced, 1);
  EXPECT_EQ(Progress.m_nStartCol, 7);
  EXPECT_EQ(Progress.m_nStartRow, 8);
  EXPECT_EQ(Progress.m_nStartFacing, 1);
  // A new set-up forgets the requests and the next stage asked for; the forced start stays
  // for every set-up of that stage.
  h.Restart();
  EXPECT_EQ(h.m_Play.m_nEndRequest, 0);
  EXPECT_EQ(h.m_Play.m_ClearRequest.m_bMapMoved, 0);
  EXPECT_EQ(h.m_Play.m_ClearRequest.m_bAutoSave, 0);
  EXPECT_EQ(Progress.m_nNextStage, 0);
  EXPECT_EQ(Progress.m_strNextStage, "");
  EXPECT_EQ(Progress.m_bStartForced, 1);
}

TEST_F(FlowOpsTest, StageClearWithoutAPathShowsTheErrorAndGoesOn) {
  Progress.m_nStage = 6;
  Progress.m_strNextStage = "old.";
  Progress.m_bStartForced = 1;
  SceneManager.m_nGameMode = 4;  // a replay: no world map, no autosave
  Progress.m_nMapX = 4;
  Progress.m_nMapY = 5;
  Progress.m_nMapFacing = 2;
  Load({Flow(1, kLong)}, {});
  const bool wasTestMode = IsMessageBoxTestMode();
  MessageBoxTestMode();
  cFlowCmd clear = Cmd(kCmdStageClear, {2, 0, 1, 25, 3, 0, 0, 0, 0, 1, 0});
  RunOne(Players[0], 0, clear);
  const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  if (!wasTestMode) MessageBoxNormalMode();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ステージファイル  が不正です。\nステージファイルとして認識できません。");
  EXPECT_EQ(h.m_Play.m_nEndRequest, 1);
  EXPECT_EQ(Progress.m_nNextStage, 6);
  EXPECT_EQ(Progress.m_strNextStage, "");
  EXPECT_EQ(Progress.m_bStartForced, 0) << "a clear without a forced start ends it";
  EXPECT_EQ(h.m_Play.m_ClearRequest.m_bMapMoved, 0);
  EXPECT_EQ(h.m_Play.m_ClearRequest.m_bAutoSave, 0);
  EXPECT_EQ(Progress.m_nMapX, 4) << "the marker stays where it was";
  EXPECT_EQ(Progress.m_nMapY, 5);
  EXPECT_EQ(Progress.m_nMapFacing, 2);
}

}  // namespace

TEST_F(FlowOpsTest, OperationsCarryTheFlowsAnimations) {
  // Flow 1 of the player (ID 2) owns two animations, flow 0 one; the animation of flow 1
  // numbered 8 has used up its time. Letters: number, then P when paused.
  auto Animes = [](const cChara& c) {
    std::string s;
    for (const cFlowAnime& a : c.m_lstAnime) {
      s += std::to_string(a.m_nAnime);
      if (a.m_bPaused) s += 'P';
      s += ' ';
    }
    return s;
  };
  struct Case {
    const char* name;
    cVector<cFlowCmd> cmds;
    int oldPause;  // the switch for the pause of old versions
    std::string want;
  };
  const Case cases[] = {
      {"restart removes them", {FlowOp(0, 2, 2, 0)}, 0, "5 "},
      {"end removes them", {FlowOp(1, 2, 2, 0)}, 0, "5 "},
      {"pause", {FlowOp(2, 2, 2, 0)}, 0, "7P 8P 5 "},
      {"old pause drops the finished one", {FlowOp(2, 2, 2, 0)}, 1, "7P 5 "},
      {"resume", {FlowOp(2, 2, 2, 0), FlowOp(3, 2, 2, 0)}, 0, "7 8 5 "},
      {"stop for good removes them", {FlowOp(5, 2, 2, 0)}, 0, "5 "},
      {"delete on itself keeps them until removal", {FlowOp(4, 2, 2, 0)}, 0, "7 8 5 "},
  };
  for (const Case& c : cases) {
    Load({Flow(1, kLong), Flow(2, kLong)}, {});
    StartAll(Players[0]);
    SystemData.m_bCompat903FlowPause = c.oldPause;
    const int serial0 = Players[0].m_vRunFlow[0].m_nSerial;
    const int serial1 = Players[0].m_vRunFlow[1].m_nSerial;
    ASSERT_NE(serial0, serial1);
    cFlowAnimeList& list = Players[0].m_lstAnime;
    list.clear();
    for (int n : {7, 8, 5}) {
      cFlowAnime a;
      a.m_nAnime = n;
      a.m_nFlowSerial = n == 5 ? serial0 : serial1;
      a.m_nCountdown = n == 8 ? 0 : 3;
      list.push_back(a);
    }
    for (cFlowCmd cmd : c.cmds) RunOne(Players[0], 0, cmd);
    EXPECT_EQ(Animes(Players[0]), c.want) << c.name;
  }
  SystemData.m_bCompat903FlowPause = 0;
}
