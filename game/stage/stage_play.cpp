// Stage set-up: the play state built from PlayStage.
#include "game/stage/stage_play.h"

#include <algorithm>
#include <exception>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/stage_bitmaps.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara_conds.h"
#include "game/engine/damage.h"
#include "game/engine/flow_engine.h"
#include "game/engine/flow_frame.h"
#include "game/engine/items.h"
#include "game/engine/shot.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_types.h"
#include "game/stage/conditions.h"
#include "game/stage/effect_inst.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/spawn.h"
#include "model/game_stage.h"

cStagePlay* LiveStagePlay = nullptr;

namespace {
// Hit effects of shots, swords and body attacks start at the contact of the two boxes in the
// live play state's effect list.
void StartPlayHitEffect(int effect, double l1, double t1, double r1, double b1, double l2,
                        double t2, double r2, double b2, int giant) {
  if (!LiveStagePlay) return;
  StartContactEffect(*LiveStagePlay, effect, cEffectRect{l1, t1, r1, b1},
                     cEffectRect{l2, t2, r2, b2}, static_cast<int8_t>(giant));
}

// The screen-colour command's eight parameters go to the live play state's screen tint.
void SetPlayScreenColor(const cFlowCmd& cmd) {
  if (!LiveStagePlay) return;
  int p[8];
  for (int i = 0; i < 8; ++i) p[i] = CmdParamAt(cmd, i);
  LiveStagePlay->m_ScreenTint.Set(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

// The input direction a flow records: player `player`'s input record.
int PlayInputIndex(int player) { return InputIndex(GameAt(Inputs, player)); }

int BitLength(int v) {
  int n = 0;
  for (; v > 0; v >>= 1) ++n;
  return n;
}

// Placed cells of a stage file are trusted nowhere: one outside the stage is not used.
bool InStage(const cEdStage& s, int column, int row) {
  return column >= 0 && column < s.m_nWidth && row >= 0 && row < s.m_nHeight;
}

// Restores what play may change from the stage as read: settings, layers, variable names,
// vanish areas and ranking items. The placed lists and the palette stay.
void RestoreFromLoaded() {
  cCellGrid<cEdBlock> blocks;
  cCellGrid<cEdChara> charas;
  cCellGrid<cEdItem> items;
  cEdPalette palette = PlayStage.m_Palette;
  blocks.swap(PlayStage.m_vBlock);
  charas.swap(PlayStage.m_vChara);
  items.swap(PlayStage.m_vItem);
  PlayStage = LoadedStage;
  PlayStage.m_vBlock.swap(blocks);
  PlayStage.m_vChara.swap(charas);
  PlayStage.m_vItem.swap(items);
  PlayStage.m_Palette = palette;
}

void SetupAxis(cScrollAxis& a, int view, int blocks, int dots) {
  a = cScrollAxis();
  a.m_nView = view;
  a.m_nMargin = kStageMargin;
  a.m_nTotalBlocks = blocks + 2 * kStageMargin;
  a.m_nTotal = dots + 2 * kStageMargin * kCellPixels;
  a.m_nOrigin = kStageMargin * kCellPixels;
  a.m_nEnd = (blocks + kStageMargin) * kCellPixels;
  if (a.m_nEnd < 0) a.m_nEnd = 0;
}
}  // namespace

int LiveReplayVersion() { return LiveStagePlay ? LiveStagePlay->m_Services.ReplayVersion() : 0; }

void SetCurrentChara(cChara* chara) {
  if (LiveStagePlay) LiveStagePlay->m_lpCurrentChara = chara;
}


cVector<int8_t> MakeSubStepFlags(int subSteps, int speed) {
  cVector<int8_t> flags(subSteps > 0 ? subSteps : 0, speed == 0 ? 1 : 0);
  if (speed == 0 || subSteps <= 0) return flags;
  const double step = static_cast<double>(subSteps) / speed;
  int set = 0;
  for (double pos = 0; static_cast<int>(pos) < subSteps; pos += step) {
    flags[static_cast<int>(pos)] = 1;
    ++set;
  }
  if (set < speed) flags[subSteps - 1] = 1;
  return flags;
}

cStagePlay::cStagePlay(cStageServices& services)
    : m_Services(services), m_vFactionCharas(kFactionCount) {
  LiveStagePlay = this;
  SetStageCamera(&m_Cam);
  InstallFlowEngineSources();
  SetItemTaker(TakeItemByCommands);
  SetKeyConditionCheck(CheckKeyConditions);
  SetInputIndexSource(PlayInputIndex);
  SetScreenColorSink(SetPlayScreenColor);
  SetHitEffectStarter(StartPlayHitEffect);
}

cStagePlay::~cStagePlay() {
  ClearPictures(m_lstPicture);
  if (LiveStagePlay == this) {
    LiveStagePlay = nullptr;
    SetStageCamera(nullptr);
    SetFlowConditionCheck(nullptr);
    SetKeyConditionCheck(nullptr);
    SetInputIndexSource(nullptr);
    SetScreenColorSink(nullptr);
    SetHitEffectStarter(nullptr);
  }
}

void cStagePlay::SetupStage(int restart, int newMusic) {
  cEdStage& s = PlayStage;
  m_nPlayFrame = 0;

  // Lists: the faction lists point into Charas, so they go first.
  for (auto& list : m_vFactionCharas) list.clear();
  StageShots().Clear();  // shots point into the characters
  Charas.clear();
  Items.clear();

  // Story play is inside this stage now: a save made before it ends continues here. The
  // next stage that the last clear asked for has been reached.
  if (m_Services.StoryMode()) Progress.m_bInStage = 1;
  Progress.m_nNextStage = 0;
  Progress.m_strNextStage.clear();

  if (restart) {
    RestoreFromLoaded();
    if (m_bReplayPlayback) {
      // A replay starts again as its file holds it: the progress it was recorded from (what
      // the play or its clear changed, the stock among it, would make it play differently)
      // and its player as placed.
      Progress = ProgressAtStart;
      s.m_vChara[FindPlayerCharacter(s)] = PlayerCharaData;
    } else if (!SystemData.m_bCompat825StockReset) {
      s.m_vChara[FindPlayerCharacter(s)] = PlayerCharaData;
    }
  }

  m_nSeed = m_Services.BeginReplay(*this, m_Services.NewSeed());
  RandomSeed(m_nSeed);

  // The status a clear kept in the stock: the player's record, and the stage's time limit
  // and music; its HP and SP once the player is set up.
  if (s.m_nStatusFromStock)
    Progress.ApplyStock(0, GameAt(s.m_vChara, FindPlayerCharacter(s)), &s.m_nTimeLimit,
                        &s.m_nBgm, SystemData);

  // A replay always starts its stage's music, whatever plays.
  const int last = m_Services.LastMusic();
  if (m_bReplayPlayback ||
      (newMusic ? !(s.m_nBgmKeep && s.m_nBgm == last) || s.m_nBgm == 0 : s.m_nBgm != last))
    m_Services.RequestMusic(s.m_nBgm, s.m_nBgmLoop);

  m_nCharaCounter = m_nItemCounter = m_nShotCounter = 0;
  // A hit-check level below 1 would leave no sub-step to count with.
  if (s.m_nHitLevel < 1) s.m_nHitLevel = 1;
  s.DeriveHitLevel();
  const int subSteps = s.m_nSubSteps;

  SetupAxis(m_Cam.x, kScreenW, s.m_nWidth, s.m_nDotWidth);
  m_Cam.x.m_nRowShift = BitLength(s.m_nWidth + 2 * kStageMargin - 1);
  m_Cam.x.SetAutoScroll(s.m_nScrollKindX, s.m_nAutoScrollX, subSteps);
  m_Cam.x.SetLimits(s.m_nScrollMinX, s.m_nScrollMaxX, s.m_nUseScrollMinX, s.m_nUseScrollMaxX);
  SetupAxis(m_Cam.y, kScreenH, s.m_nHeight, s.m_nDotHeight);
  m_Cam.y.SetAutoScroll(s.m_nScrollKindY, s.m_nAutoScrollY, subSteps);
  m_Cam.y.SetLimits(s.m_nScrollMinY, s.m_nScrollMaxY, s.m_nUseScrollMinY, s.m_nUseScrollMaxY);

  // The block grid: empty cells, then the placed blocks (a later one at a cell wins).
  BlockTable.clear();
  try {
    const int pitch = 1 << m_Cam.x.m_nRowShift;
    BlockTable.resize(static_cast<size_t>(pitch) * (s.m_nHeight + 2 * kStageMargin));
  } catch (const std::exception&) {
    // Out of memory, or more cells than a vector can hold.
    BlockTable.clear();
    m_Services.OutOfMemory();
    return;
  }
  for (cBlockCell& cell : BlockTable) {
    cell.m_Block.m_sGraphic = 0;
    cell.m_Block.m_cBlockType = kBlockPassable;
    cell.m_Block.m_cNoSummon = 0;
  }
  for (const cEdBlock& b : s.m_vBlock) {
    if (!InStage(s, b.m_sCellX, b.m_sCellY)) continue;
    cBlockCell& cell = BlockTable[CellIndex(b.m_sCellX + kStageMargin, b.m_sCellY + kStageMargin)];
    cell.m_Block = b;
    cell.m_cLatch = 0;
  }

  // The player.
  Players.clear();
  Players.resize(1);
  {
    cEdChara& placed = s.m_vChara[FindPlayerCharacter(s)];
    cCharaPlayer& p = Players[0];
    // A start forced by the last clear: its facing, then its cell.
    const bool forced = Progress.m_bStartForced != 0;
    if (forced) placed.m_cFaceRight = Progress.m_nStartFacing ? 1 : 0;
    const int col = placed.m_sCellX, row = placed.m_sCellY;
    p.Setup(m_nCharaCounter++, placed, (col + kStageMargin) * kCellPixels + 16.0,
            (row + kStageMargin) * kCellPixels + 16.0);
    if (forced) {
      placed.m_sCellX = static_cast<int16_t>(Progress.m_nStartCol);
      placed.m_sCellY = static_cast<int16_t>(Progress.m_nStartRow);
    }
    p.PlaceAtCell(placed.m_sCellX, placed.m_sCellY);
    const double dx = GetSpawnOffsetX(placed, 0, placed.m_cFaceRight);
    const double dy = GetSpawnOffsetY(placed, 0, placed.m_cFaceRight);
    p.m_dX += dx;
    p.m_dRight += dx;
    p.m_dY += dy;
    p.m_dBottom += dy;
    if (s.m_nStatusFromStock) Progress.GetStockHpSp(0, &p.m_nHP, &p.m_nSP, SystemData);
    p.m_Anime.SetAnime(p.m_bFlying ? 2 : 0, true);  // standing
    // The player's own first target is itself, as every character's is player 1 (which
    // spawning links): its flows read "tg" from the start. Linked before the characters, so
    // that it comes first among the characters linked to player 1.
    p.LinkDefaults(nullptr);
  }

  // Camera on the player.
  {
    cCharaPlayer& p = Players[0];
    m_Cam.x.m_dPos = p.m_dX - kScreenW / 2 + p.m_nW / 2;
    m_Cam.x.Clamp();
    m_Cam.y.m_dPos = p.m_dY - kScreenH / 2 + p.m_nH / 2;
    m_Cam.y.Clamp();
    p.UpdateScreenPosSimple();
  }

  m_vStageVars.assign(kStageVarCount, 0);

  // Computer characters, each with the placed item it carries; then the free items.
  const int itemCount = static_cast<int>(s.m_vItem.size());
  cVector<int8_t> carried(itemCount, 0);
  for (const cEdChara& c : s.m_vChara) {
    if (c.m_cOperator == 0) continue;
    if (!InStage(s, c.m_sCellX, c.m_sCellY)) continue;
    const int held = c.m_nHeldItem;
    if (held < 0 || held >= itemCount) {
      // No carried item, also for a link past the placed items.
      SpawnCharacter(Charas, c.m_sCellX, c.m_sCellY, m_nCharaCounter, c, nullptr);
      continue;
    }
    cItem item;
    item.Setup(m_nItemCounter++, s.m_vItem[held], 1);
    SpawnCharacter(Charas, c.m_sCellX, c.m_sCellY, m_nCharaCounter, c, &item);
    carried[held] = 1;
  }
  for (int i = 0; i < itemCount; ++i) {
    const cEdItem& it = s.m_vItem[i];
    if (carried[i] || !InStage(s, it.m_sCellX, it.m_sCellY)) continue;
    SpawnItem(Items, it.m_sCellX, it.m_sCellY, m_nItemCounter, it);
  }

  // Faction lists: player 1, then the characters in list order.
  GameAt(m_vFactionCharas, Players[0].m_nAttr3).push_back(&Players[0]);
  for (cCharaCom& c : Charas) GameAt(m_vFactionCharas, c.m_nAttr3).push_back(&c);

  for (int k = 0; k < 3; ++k) {
    const cEdVanishArea& v = s.m_VanishArea[k];
    m_nVanish[k] = v.m_nOn[0] || v.m_nOn[1] || v.m_nOn[2] || v.m_nOn[3] ? 1 : 0;
  }

  m_vSubStepFlags = MakeSubStepFlags(subSteps, s.m_nShotPrecision);

  m_nEndRequest = 0;
  m_ClearRequest = cStageClearRequest();
  m_lpCurrentChara = nullptr;
  m_bHpChangedByCommand = 0;
  // The held-button suppression stays: a retry sets it so that its decide does not act.
  IntervalTimer(0, PlayStage.m_nFrameRate);
  m_ScrEffect = cScrEffect();
  m_ScreenTint = cScreenTint();
  m_lstEffect.clear();
  ClearPictures(m_lstPicture);
  ClearPictureSurfaces();
  m_lstMessage.clear();
  ClearTextPictures();
  m_Modal = cModalWait();
  if (s.m_nTimeLimitOn) {
    m_nTimer = s.m_nTimeLimit;
    m_bTimerStopped = 0;
  } else {
    m_nTimer = kTimerOff;
    m_bTimerStopped = 1;
  }
  m_nPlayedFrames = 0;
  m_nPlayTime = 0;
  m_vSwitches.assign(kSwitchCount, 0);
  m_nSubStep = 0;

  // The stage's score starts at 0; a replay and the editor's test play of one stage count no
  // totals from before. What a retry or a death restores is kept aside now.
  Progress.m_nScore = 0;
  if (m_bReplayPlayback || m_Services.EditorStageTest()) {
    Progress.m_nTotalScore = 0;
    Progress.m_nTimeLeft = Progress.m_nClearTime = 0;
    Progress.m_nHpLeft = Progress.m_nSpLeft = 0;
  }
  Progress.BackupAtStageStart();

  // Every attempt, a restart or the next replay too, starts with a clean key state.
  for (cInput& in : Inputs) {
    in.ClearHistory();
    in.ResetKeyLogs();
    in.ClearDirection();
    in.ClearButtons();
  }
  MenuCursor.Reset();
  // The automatic scroll of the background layers starts from their origin, whatever
  // offsets the stage file holds.
  for (cEdBgLayer& layer : s.m_vBgLayer) layer.m_dAutoOffsetX = layer.m_dAutoOffsetY = 0;
  // A screen colour of the attempt before may have faded the 256-colour palette: the stage
  // starts with the loaded one on the screen.
  if (!lpDTCon && g_DD.nBpp == 8) {
    std::copy(PaletteTable, PaletteTable + 256, ScreenPalette);
    if (g_DD.lpPalette) g_DD.lpPalette->SetEntries(0, 0, 256, ScreenPalette);
  }
  m_Services.SetFrameRate(s.m_nFrameRate);
  m_bShowStatus = s.m_nShowStatus;
  RunBeforeStageFlows(*this);
  // A screen effect or tint of the attempt before may have left drawing on the virtual back
  // buffer; set-up cleared both.
  if (lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(false);
}

int cStagePlay::IntervalTimer(int mode, int period) {
  if (mode == 0) {
    m_nSecondCounter = 0;
    return 0;
  }
  if (mode == 2) return m_nSecondCounter == 0;
  if (++m_nSecondCounter < period) return 0;
  m_nSecondCounter = 0;
  return 1;
}
