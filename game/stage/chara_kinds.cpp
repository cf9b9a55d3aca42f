// Set-up and placement of the run-time items and characters.
#include "game/stage/chara_kinds.h"

#include <algorithm>

#include "game/data/game_globals.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara_conds.h"
#include "game/engine/flow_engine.h"
#include "game/engine/items.h"
#include "game/engine/movement.h"
#include "game/stage/collision.h"
#include "game/stage/stage_camera.h"
#include "game/stage/stage_play.h"

namespace {
int RecordScale(int8_t giant) { return giant > 0 ? giant : 1; }

// Camera follow of the player on one axis: the box centred in the view, held in the range.
void Follow(cScrollAxis& a, double pos, int size) {
  if (a.m_bAuto) return;
  double s = pos - (a.m_nView / 2 - (size >> 1));
  if (s < a.m_nMin) s = a.m_nMin;
  else if (s + a.m_nView >= a.m_nMax) s = a.m_nMax - a.m_nView;
  a.m_dPos = s;
}
}  // namespace

void PlaceHitRange(int w, int h, int bottom, int* offX, int* offY) {
  *offX = (kCellPixels - w) >> 1;
  *offY = bottom ? kCellPixels - h : (kCellPixels - h) >> 1;
}

// ---- items ----------------------------------------------------------------------------

namespace {
// Every item plays cells 0 and 1 for 15 frames each, over and over.
const int32_t kItemSequence[] = {0, 15, 1, 1, 15, 1, -2, 0, 1};
const int32_t* const kItemPatterns[] = {kItemSequence, nullptr};
}  // namespace

void cItem::Setup(int id, const cEdItem& record, int carried) {
  m_Record = record;
  if (m_Record.m_cGiant == 0) m_Record.m_cGiant = 1;
  m_nScale = 1;
  const int w = PlayStage.m_nItemCharaW, h = PlayStage.m_nItemCharaH;
  cObject::Setup(id, 0, 0, 0, m_Record.m_sGraphic, kItemPatterns, 0, 16 - w / 2, 16 - h / 2, w,
                 h, kCellPixels, kCellPixels, 0, 1, 0);
  m_nVar[0] = m_nVar[1] = 0;
  if (carried) {
    m_bActive = 1;
  } else {
    m_nScale = RecordScale(m_Record.m_cGiant);
    SetScale(m_nScale, 1, 1);
  }
  ExpandLoops(m_Record.m_vCmd);
}

int cItem::PlaceAtCell(int column, int row) {
  m_dX = (column + kStageMargin) * kCellPixels + m_nBasePicOffX + 0.5;
  m_dY = (row + kStageMargin) * kCellPixels + m_nBasePicOffY;
  if (m_nScale != 1) {
    m_dX -= (m_nScale - 1) * (m_nBaseW / 2);
    AdjustPosForScale(m_nScale, 1, 1);
  }
  ClampX(2);
  return ClampY(2);
}

void cItem::AdjustPosForScale(int newScale, int oldScale, int) {
  if (newScale == oldScale) return;
  m_dY -= static_cast<double>(newScale - oldScale) * (m_nBasePicOffY + m_nBaseH);
  ClampY(2);
}

// ---- characters -----------------------------------------------------------------------

void cCharaCom::Setup(int id, const cEdChara& data, const cItem* item, double x, double y,
                      int16_t spawnParam) {
  cEdChara record = data;
  if (record.m_cGiant == 0) record.m_cGiant = 1;
  cChara::Setup(&record, x, y, spawnParam);
  const cEdStage& s = PlayStage;
  int w = kCellPixels, h = kCellPixels, offX = 0, offY = 0;
  if (!record.m_cActsAsBlock) {
    const bool flying = record.m_cFlight != 0;
    w = flying ? s.m_nEnBlockFlyW : s.m_nEnBlockWalkW;
    h = flying ? s.m_nEnBlockFlyH : s.m_nEnBlockWalkH;
    PlaceHitRange(w, h, flying ? s.m_nEnBlockFlyPos : s.m_nEnBlockWalkPos, &offX, &offY);
  }
  cObject::Setup(id, record.m_cOperator, record.m_cPlayerNo, record.m_cForce, record.m_sGraphic,
                 nullptr, 0, offX, offY, w, h, kCellPixels, kCellPixels, record.m_cFaceRight,
                 record.m_cFlight, spawnParam);
  SetExtraBoxes(record);
  SetScale(m_nScale, 1, 1);
  m_bCarries = item ? 1 : 0;
  if (item) {
    m_Item = *item;
  } else {
    m_Item = cItem();
    m_Item.m_nParam2 = 0;
  }
  // Activation range: 0 on screen, 1 on screen in x only, 2 in y only, 3 anywhere.
  switch (record.m_cActRange) {
    case 0: m_bIgnoreX = 0, m_bIgnoreY = 0; break;
    case 1: m_bIgnoreX = 0, m_bIgnoreY = 1; break;
    case 2: m_bIgnoreX = 1, m_bIgnoreY = 0; break;
    case 3: m_bIgnoreX = 1, m_bIgnoreY = 1; break;
    default: break;
  }
  m_bWasAwake = 0;
  // A walker starts in its walking sequence, a flyer in its first one.
  m_Anime.ChangeAnime(m_bFlying ? 0 : 1, true);
  AddFlows(m_Data.m_vFlow, false, -1);
}

void cCharaCom::SetExtraBoxes(const cEdChara& record) {
  auto set = [](cHitBox& box, int left, int top, int w, int h) {
    for (auto& rel : box.m_nRel) {
      rel[0] = left;
      rel[1] = top;
      rel[2] = w;
      rel[3] = h;
    }
  };
  if (record.m_cActsAsBlock) {
    set(m_BodyHitBox, 0, 0, 0, 0);
    set(m_ShotHitBox, 0, 0, kCellPixels, kCellPixels);
    return;
  }
  const cEdStage& s = PlayStage;
  int w = 0, h = 0, bottom = 0;
  switch (record.m_cBodyHitRange) {
    case 0:
      w = m_bFlying ? s.m_nEnCharaFlyW : s.m_nEnCharaWalkW;
      h = m_bFlying ? s.m_nEnCharaFlyH : s.m_nEnCharaWalkH;
      bottom = m_bFlying ? s.m_nEnCharaFlyPos : s.m_nEnCharaWalkPos;
      break;
    case 1: w = s.m_nEnShotW, h = s.m_nEnShotH; break;
    case 2: w = s.m_nEnShotCharaW, h = s.m_nEnShotCharaH; break;
    default: w = h = kCellPixels; break;
  }
  SetHitBox(bottom != 0, w, h);
  set(m_ShotHitBox, 16 - (s.m_nEnShotW >> 1) - m_nPicOffX, 16 - (s.m_nEnShotH >> 1) - m_nPicOffY,
      s.m_nEnShotW, s.m_nEnShotH);
}

void cCharaCom::OnScaleChanged(int scale) {
  for (cHitBox* box : {&m_BodyHitBox, &m_ShotHitBox}) {
    int* now = box->m_nRel[0];
    const int* base = box->m_nRel[1];
    if (m_Data.m_cActsAsBlock) {
      now[0] = now[1] = 0;
      now[2] = m_nW;
      now[3] = m_nH;
    } else {
      for (int i = 0; i < 4; ++i) now[i] = scale * base[i];
    }
  }
  OnMovedX();
  OnMovedY();
}

void cCharaCom::UpdateRectX() {
  const double d = SafeTrunc(m_dX);
  for (cHitBox* box : {&m_BodyHitBox, &m_ShotHitBox}) {
    box->m_dLeft = d + box->m_nRel[0][0];
    box->m_dRight = box->m_dLeft + box->m_nRel[0][2] - 1;
  }
}

void cCharaCom::UpdateRectY() {
  const double d = SafeTrunc(m_dY);
  for (cHitBox* box : {&m_BodyHitBox, &m_ShotHitBox}) {
    box->m_dTop = d + box->m_nRel[0][1];
    box->m_dBottom = box->m_dTop + box->m_nRel[0][3] - 1;
  }
}

void cCharaCom::PlaceAtCell(int column, int row) {
  m_dX = (column + kStageMargin) * kCellPixels + m_nBasePicOffX + 16.0;
  m_dY = (row + kStageMargin) * kCellPixels + m_nBasePicOffY;
  ApplyScaleChange(m_nScale, 1, 1);
  OnMovedX();
  OnMovedY();
}

void cCharaPlayer::Setup(int id, const cEdChara& data, double x, double y) {
  cEdChara record = data;
  if (record.m_cGiant == 0) record.m_cGiant = 1;
  cChara::Setup(&record, x, y, 0);
  m_vDeferredFlowChanges.clear();
  m_lstItemArrange.clear();
  const cEdStage& s = PlayStage;
  const bool flying = record.m_cFlight != 0;
  const int w = flying ? s.m_nPlBlockFlyW : s.m_nPlBlockWalkW;
  const int h = flying ? s.m_nPlBlockFlyH : s.m_nPlBlockWalkH;
  int offX = 0, offY = 0;
  PlaceHitRange(w, h, flying ? s.m_nPlBlockFlyPos : s.m_nPlBlockWalkPos, &offX, &offY);
  cObject::Setup(id, record.m_cOperator, record.m_cPlayerNo, record.m_cForce, record.m_sGraphic,
                 nullptr, 0, offX, offY, w, h, kCellPixels, kCellPixels, 1, 0, 0);
  SetMoveType(record.m_cFlight, 0, 0, 0);
  m_nCountdown = 0;  // set-up is no change of the movement type
  SetScale(m_nScale, 1, 1);
  m_nDir = m_nSavedDir = record.m_cFaceRight;
  m_bSavedPos = m_bRestorePending = 0;
  m_nJumpHold = 0;
  m_bJumpExtend = 1;
  m_bJumpHoldBlocked = 0;
  m_bHeadBump = 0;
  m_dBlockEffectBase = 4.0 / (PlayStage.m_dSubSteps > 0 ? PlayStage.m_dSubSteps : 1.0);
  m_nBlockAction = 0;
  m_dBlockActionAmount = 0;
  m_nBlockActionTimer = 0;
  m_bBlockActionActed = 0;
  BuildHitBoxView();
  m_vTouchedItems.clear();
  AddFlows(m_Data.m_vFlow, false, -1);
}

namespace {
void SetBox(cHitBox& box, int left, int top, int w, int h) {
  for (auto& rel : box.m_nRel) {
    rel[0] = left;
    rel[1] = top;
    rel[2] = w;
    rel[3] = h;
  }
}
}  // namespace

void cCharaPlayer::SetMoveType(int type, int applyScale, int savePos, int restoreLater) {
  const int oldSetting = m_Data.m_cFlight;
  const int wasFlying = m_bFlying;
  m_Data.m_cFlight = static_cast<int8_t>(type);
  SetMoveMode(type);
  if (savePos) {
    m_bSavedPos = 1;
    m_SavedBox[0] = m_dX;
    m_SavedBox[1] = m_dY;
    m_SavedBox[2] = m_dRight;
    m_SavedBox[3] = m_dBottom;
  }
  if (oldSetting != type) {
    m_nCountdown = 2;
    if (restoreLater) m_bRestorePending = 1;
  }
  if (wasFlying && !m_bFlying) m_dSpeedX = m_dSpeedY = m_dInertiaX = m_dInertiaY = 0;
  // A player made flying is in the air and holds back jumps for eight frames, unless the
  // project keeps the older rule under which the riding test of status condition 3 could fail
  // after flying was switched back and forth.
  if (m_bFlying && !SystemData.m_bCompat817OnBlock) {
    m_bInAir = 1;
    m_nJumpBlockSteps = PlayStage.m_nSubSteps8;
  }

  const cEdStage& s = PlayStage;
  const bool flying = m_bFlying != 0;
  int w = flying ? s.m_nPlBlockFlyW : s.m_nPlBlockWalkW;
  int h = flying ? s.m_nPlBlockFlyH : s.m_nPlBlockWalkH;
  int offX = 0, offY = 0;
  PlaceHitRange(w, h, flying ? s.m_nPlBlockFlyPos : s.m_nPlBlockWalkPos, &offX, &offY);
  m_nBaseW = m_nW = w;
  m_nBaseH = m_nH = h;
  m_nBasePicOffX = m_nPicOffX = offX;
  m_nBasePicOffY = m_nPicOffY = offY;
  m_nBasePicW = m_nPicW = m_nBasePicH = m_nPicH = kCellPixels;
  int cw = 0, ch = 0, bottom = 0;
  switch (m_Data.m_cBodyHitRange) {
    case 0:
      cw = flying ? s.m_nPlCharaFlyW : s.m_nPlCharaWalkW;
      ch = flying ? s.m_nPlCharaFlyH : s.m_nPlCharaWalkH;
      bottom = flying ? s.m_nPlCharaFlyPos : s.m_nPlCharaWalkPos;
      break;
    case 1: cw = s.m_nPlShotW, ch = s.m_nPlShotH; break;
    case 2: cw = s.m_nPlShotCharaW, ch = s.m_nPlShotCharaH; break;
    default: cw = ch = kCellPixels; break;
  }
  SetHitBox(bottom != 0, cw, ch);
  SetBox(m_ShotHitBox, 16 - (s.m_nPlShotW >> 1) - offX, 16 - (s.m_nPlShotH >> 1) - offY,
         s.m_nPlShotW, s.m_nPlShotH);
  SetBox(m_ItemHitBox, 16 - (s.m_nPlItemW >> 1) - offX, 16 - (s.m_nPlItemH >> 1) - offY,
         s.m_nPlItemW, s.m_nPlItemH);
  if (applyScale) {
    const int k = m_nScale;
    m_nW *= k, m_nH *= k, m_nPicOffX *= k, m_nPicOffY *= k, m_nPicW *= k, m_nPicH *= k;
    for (cHitBox* box : {&m_BodyHitBox, &m_ShotHitBox, &m_ItemHitBox})
      for (int i = 0; i < 4; ++i) box->m_nRel[0][i] *= k;
  }
  m_dRight = m_dX + m_nW - 1;
  m_dBottom = m_dY + m_nH - 1;
  UpdateRectX();
  UpdateRectY();
  BuildHitBoxView();
}

void cCharaPlayer::BuildHitBoxView() {
  static const int kColours[8] = {208, 212, 216, 220, 224, 228, 232, 236};
  const cEdStage& s = PlayStage;
  auto colour = [](int n) { return kColours[n >= 0 && n < 8 ? n : 0]; };
  m_vHitBoxView.clear();
  m_vHitBoxView.push_back({0, s.m_nShowBlockRange, colour(s.m_nBlockRangeColor), m_nW, m_nH});
  m_vHitBoxView.push_back({1, s.m_nShowItemRange, colour(s.m_nItemRangeColor),
                           m_ItemHitBox.m_nRel[0][2], m_ItemHitBox.m_nRel[0][3]});
  m_vHitBoxView.push_back({2, s.m_nShowCharaRange, colour(s.m_nCharaRangeColor),
                           m_BodyHitBox.m_nRel[0][2], m_BodyHitBox.m_nRel[0][3]});
  m_vHitBoxView.push_back({3, s.m_nShowShotRange, colour(s.m_nShotRangeColor),
                           m_ShotHitBox.m_nRel[0][2], m_ShotHitBox.m_nRel[0][3]});
  std::stable_sort(m_vHitBoxView.begin(), m_vHitBoxView.end(),
                   [](const cHitBoxView& a, const cHitBoxView& b) {
                     return a.m_nW * a.m_nH > b.m_nW * b.m_nH;
                   });
}

void cCharaPlayer::OnScaleChanged(int scale) {
  for (cHitBox* box : {&m_BodyHitBox, &m_ShotHitBox, &m_ItemHitBox})
    for (int i = 0; i < 4; ++i) box->m_nRel[0][i] = scale * box->m_nRel[1][i];
  UpdateRectX();
  UpdateRectY();
  // The camera follows the resized box at once, also when something else resized it.
  OnMovedX();
  OnMovedY();
}

void cCharaPlayer::UpdateRectX() {
  const double d = SafeTrunc(m_dX);
  for (cHitBox* box : {&m_BodyHitBox, &m_ShotHitBox, &m_ItemHitBox}) {
    box->m_dLeft = d + box->m_nRel[0][0];
    box->m_dRight = box->m_dLeft + box->m_nRel[0][2] - 1;
  }
}

void cCharaPlayer::UpdateRectY() {
  const double d = SafeTrunc(m_dY);
  for (cHitBox* box : {&m_BodyHitBox, &m_ShotHitBox, &m_ItemHitBox}) {
    box->m_dTop = d + box->m_nRel[0][1];
    box->m_dBottom = box->m_dTop + box->m_nRel[0][3] - 1;
  }
}

int cCharaPlayer::OnMovedX() {
  Follow(StageCamera().x, m_dX, m_nW);
  const int code = ClampX(m_bFlying ? 0 : 1);
  m_dRight = m_nW + m_dX - 1;
  return code;
}

int cCharaPlayer::OnMovedY() {
  Follow(StageCamera().y, m_dY, m_nH);
  const int code = ClampY(m_bFlying ? 0 : 1);
  m_dBottom = m_nH + m_dY - 1;
  return code;
}

// ---- frame update and moves ---------------------------------------------------------------

namespace {
// Clears the play state's current character when the update returns, whichever way.
class cCurrentCharaScope {
 public:
  explicit cCurrentCharaScope(cChara* c) { SetCurrentChara(c); }
  ~cCurrentCharaScope() { SetCurrentChara(nullptr); }
};

// The per-update countdown of the second jump-blocking state.
void CountDownJumpBlock(cChara& c) {
  if (c.m_nJumpBlockSteps > 0) --c.m_nJumpBlockSteps;
}

// A jump command that begins has not started its jump.
void BeginJumpCmd(cChara& c, const cRunCmd& st) {
  if (st.m_nStepCount == 0) c.m_bJumpStarted = 0;
}

// A jump has finished when the character stands on a block that is there for it or rides a
// block character.
bool JumpFinished(const cChara& c) {
  return c.m_lpRideChara != 0 ||
         (c.m_nStandCell >= 0 && CellBlockType(c.m_nStandCell, c.m_nAttr3) != 0);
}
}  // namespace

int cCharaCom::MoveX() {
  if (m_dImpactX != 0) {
    m_dSpeedX = m_dImpactX;
  } else if (m_dInertiaX != 0) {
    ApplyFriction(m_dInertiaX, m_bFrictionX);
    m_dSpeedX += m_dInertiaX;
  }
  const int code = MoveBySpeedX(2);
  OnMovedX();
  return code == kClampEdge ? 4 : code;
}

int cCharaCom::MoveY() {
  IntegrateImpactY();
  if (m_dImpactY == 0 && m_bFlying && m_dInertiaY != 0) {
    ApplyFriction(m_dInertiaY, m_bFrictionY);
    m_dSpeedY += m_dInertiaY;
  }
  const int code = MoveBySpeedY(2);
  OnMovedY();
  if (m_bFlying) return code == kClampEdge || code == kClampEdgeBelow ? 8 : code;
  return code == kClampMarginBelow || code == kClampEdgeBelow ? 7 : code;
}

int cCharaCom::UpdateVisibility(cVector<int8_t>& switches) {
  m_bVisible = IsOnScreenAxes(m_bIgnoreX, m_bIgnoreY) ? 1 : 0;
  if (m_bVisible && m_Data.m_cHasGroup) GameAt(switches, m_Data.m_sGroupNo) = 1;
  return m_bVisible;
}

int cCharaCom::CheckAwake(cVector<int8_t>& switches) {
  const bool walking = !m_bFlying;
  const bool awake = m_bVisible || (m_Data.m_cHasGroup && GameAt(switches, m_Data.m_sGroupNo)) ||
                     (walking && (m_bJumping || (m_bWasAwake && m_bInAir)));
  if (!awake) return 0;
  m_bWasAwake = 1;
  // "Once true, true from then on": visible anywhere after the first wake.
  if (m_Data.m_cActJudge == 1) m_bIgnoreX = m_bIgnoreY = 1;
  UpdateScreenPos();
  return 1;
}

int cCharaCom::UpdateFrame(int onlyKind5) {
  cCurrentCharaScope current(this);
  m_bFrictionX = m_bFrictionY = 1;
  CountDownJumpBlock(*this);
  const int dead = StepFlows(onlyKind5 != 0, true);
  if (m_bKilled) return 1;
  return dead || m_nHP <= 0 ? 1 : 0;
}

void cCharaCom::UpdateJump(cRunCmd* st) {
  if (!st) return;
  BeginJumpCmd(*this, *st);
  if (st->m_nStepCount == 0) m_nJumpWait = 0;
  // The jump command's sound plays as the jump starts; the older behaviour ignores the
  // command's off-screen setting. A jump ends a ride on a block character, whose move would
  // otherwise set the vertical speed again and hold back gravity.
  auto start = [this, st](bool onScreenOnly) {
    if (st->m_lpCmd) PlayCmdSound(*this, st->m_lpCmd->m_sSe, onScreenOnly);
    m_bJumpStarted = 1;
    m_dSpeedY = st->m_dSpeed;
    m_bJumping = 1;
    m_bJumpCut = 1;
    m_lpRideChara = 0;
  };
  if (SystemData.m_bCompat747ComJump) {
    if (!m_bJumpStarted && !m_bInAir && !m_bHeadBump && !m_bImpacted && !m_nJumpBlockSteps)
      start(false);
    return;
  }
  // The jump is over (landed, or given up): the command ends in this step, so a flow that
  // jumps over and over starts its next jump as soon as the character stands.
  auto finish = [this, st]() {
    m_bHeadBump = m_bImpacted = 0;
    st->m_nRemaining = 0;
  };
  if (m_bJumpStarted) {
    if (JumpFinished(*this)) finish();
    return;
  }
  // The older enemy-jump rule holds a jump back while the floor collision last found no
  // ground, which after a landing it often does for a step or more (the feet settle onto
  // the floor line): the next jump can wait a little after the landing.
  const bool held = SystemData.m_bCompat844EnemyJump ? m_nAirSteps != 0 : m_bJumping != 0;
  if (!m_bInAir && !m_bHeadBump && !m_bImpacted && !held) {
    start(st->m_lpCmd && st->m_lpCmd->m_cSeOnScreen != 0);
    return;
  }
  const int scale = PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1;
  if (++m_nJumpWait >= 4 * scale) {
    // Gives up: the command ends without a jump.
    m_bJumpStarted = 1;
    finish();
  }
}

// The impact trace lines of MoveX and MoveY are left out: the trace log is off in the shipped
// programs.
int cCharaPlayer::MoveX() {
  if (m_dImpactX != 0) {
    m_dSpeedX = m_dImpactX;
  } else if (m_dInertiaX != 0) {
    ApplyFriction(m_dInertiaX, m_bFrictionX);
    if (m_bBlockActionActed && m_nBlockAction == 3) {
      // A speed-change block also brakes (below 100 %) or drives (above) the inertia, never
      // past 0.
      const double k = ToFrameSpeed(m_dBlockEffectBase) * (m_dBlockActionAmount - 1.0);
      if (m_dInertiaX > 0) {
        m_dInertiaX += k;
        if (m_dInertiaX < 0) m_dInertiaX = 0;
      } else {
        m_dInertiaX -= k;
        if (m_dInertiaX > 0) m_dInertiaX = 0;
      }
    }
    m_dSpeedX += m_dInertiaX;
  }
  const double limit = PlayStage.m_dSpeedStep;
  if (m_dSpeedX > limit) m_dSpeedX = limit;
  if (m_dSpeedX < -limit) m_dSpeedX = -limit;
  m_dX += m_dSpeedX;
  OnMovedX();
  return 0;
}

int cCharaPlayer::MoveY() {
  IntegrateImpactY();
  if (m_dImpactY == 0 && m_bFlying && m_dInertiaY != 0) {
    ApplyFriction(m_dInertiaY, m_bFrictionY);
    m_dSpeedY += m_dInertiaY;
  }
  const int code = MoveBySpeedY(m_bFlying ? 0 : 2);
  OnMovedY();
  if (!m_bFlying && (code == kClampMarginBelow || code == kClampEdgeBelow)) return 7;
  return code;
}

int cCharaPlayer::UpdateFrame(int onlyKind5) {
  cCurrentCharaScope current(this);
  m_bFrictionX = m_bFrictionY = 1;
  m_bJumpDone = 0;
  CountDownJumpBlock(*this);
  if (m_nCountdown > 0 && --m_nCountdown == 0) m_bRestorePending = 0;
  if (StepFlows(onlyKind5 != 0, false)) return 1;
  ApplyDeferredFlowChanges(*this);
  if (!m_bJumpDone) {
    m_nJumpHold = 0;
    m_bJumpExtend = 1;
    m_bHeadBump = 0;
  }
  return m_nHP <= 0 ? 1 : 0;
}

void cCharaPlayer::UpdateScreenPosSimple() {
  const cStageCamera& cam = StageCamera();
  m_nScrLeft = cam.x.m_bAuto ? SafeTrunc(m_dX) - SafeTrunc(cam.x.m_dPos) - m_nPicOffX
                             : SafeTrunc(m_dX - cam.x.m_dPos - m_nPicOffX);
  m_nScrRight = m_nScrLeft + m_nPicW - 1;
  m_nScrTop = cam.y.m_bAuto ? SafeTrunc(m_dY) - SafeTrunc(cam.y.m_dPos) - m_nPicOffY
                            : SafeTrunc(m_dY - cam.y.m_dPos - m_nPicOffY);
  m_nScrBottom = m_nScrTop + m_nPicH - 1;
}

const cInput& cCharaPlayer::Input() const { return GameAt(Inputs, m_nAttr2); }

int cCharaPlayer::RestoreSavedPos() {
  if (m_nCountdown <= 0) return 0;
  if (m_bRestorePending && m_bSavedPos) {
    m_bRestorePending = 0;
    m_dX = m_SavedBox[0];
    m_dY = m_SavedBox[1];
    m_dRight = m_SavedBox[2];
    m_dBottom = m_SavedBox[3];
  }
  return 1;
}

void cCharaPlayer::UpdateJump(cRunCmd* st) {
  if (!st) return;
  BeginJumpCmd(*this, *st);
  if (m_bFlying || m_bJumpDone) return;
  const cRunFlow* flow = EvalContext().m_lpFlow;
  const int type = st->m_lpCmd ? CmdParam(*st->m_lpCmd, 0) : 0;  // the jump kind
  bool held = true;
  if (type != 0) held = flow && !flow->m_vKeyCond.empty() && flow->m_vKeyCond.back() &&
                        TestKeyNow(*flow->m_vKeyCond.back(), Input(), m_nDir == 0);
  const int last = PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1;
  const cRunCmd* run = EvalContext().m_lpCmd;
  if (type == 2 && run && run->m_lpCmd) {
    // The height from the inertial speed, interpolated from speed 0 up to the maximum.
    const cFlowCmd& cmd = *run->m_lpCmd;
    const double t10 = last * 10.0;
    const double maxSpeed = CmdParam(cmd, 1) / t10, minSpeed = CmdParam(cmd, 3) / t10;
    const int maxHeight = CmdParam(cmd, 2), minHeight = CmdParam(cmd, 4);
    const double v = m_dInertiaX < 0 ? -m_dInertiaX : m_dInertiaX;
    int height;
    if (v >= maxSpeed) height = maxHeight;
    else if (v <= minSpeed) height = minHeight;
    else height = SafeTrunc((maxHeight - minHeight) * (v / maxSpeed) + minHeight);
    st->m_dSpeed = JumpSpeed(height * 16.0, 1);
  }
  // The key may lengthen the jump while the player rises. On a block that forbids jumping
  // the held key counts as released.
  const int holdFrames = JumpSteps(st->m_dSpeed);
  auto resetHold = [this]() {
    m_nJumpHold = 0;
    m_bJumpExtend = 1;
    m_bHeadBump = 0;
  };
  if (held && !m_bJumpHoldBlocked) {
    ++m_nJumpHold;
    if (m_nJumpHold >= holdFrames && m_bJumpExtend && !m_bHeadBump &&
        ((!m_bJumpCut && m_dSpeedY < 0) || m_bPendingStart)) {
      // The hold time is used up: the rise is no longer lengthened.
      m_bJumpCut = 1;
      m_bJumpExtend = 0;
    } else if (!m_bInAir && m_nJumpHold <= last && !(m_bJumpCut && !m_bPendingStart) &&
               m_bJumpExtend && !m_bHeadBump && m_dImpactY == 0 && !m_bJumpStarted) {
      // A pending start waits for the last sub-step of the frame. A jump ends a ride on a
      // block character, whose move would otherwise set the vertical speed again and hold
      // back gravity.
      const bool now = !m_bPendingStart || LiveStagePlay == nullptr ||
                       LiveStagePlay->m_nSubStep == last;
      auto start = [this, st](double factor) {
        m_dSpeedY = st->m_dSpeed * factor;
        m_bPendingStart = 0;
        m_bJumpStarted = 1;
        m_lpRideChara = 0;
        if (st->m_lpCmd) PlayCmdSound(*this, st->m_lpCmd->m_sSe, false);
      };
      if (SystemData.m_bCompat844HeroJumpShort) {
        // The older rule: a running jump does not hold a new one back, and a pending start
        // is a little stronger (1.02 in single precision).
        m_bJumping = 1;
        if (!m_bPendingStart) start(1.0);
        else if (now) start(1.0199999809265137);
      } else if (!m_bJumping && now) {
        m_bJumping = 1;
        start(1.0);
      }
    }
  } else {
    if (m_nJumpHold > 0 && m_nJumpHold < holdFrames && !m_bJumpCut && !m_bHeadBump &&
        !m_bJumpHoldBlocked && m_dImpactY == 0) {
      m_bPendingStart = 0;
      if (m_dSpeedY < 0) m_dSpeedY *= 0.3;
      m_bJumpCut = 1;
    }
    resetHold();
  }
  if (JumpFinished(*this) && m_dSpeedY >= 0) {
    const bool keys = flow && !flow->m_vKeyCond.empty();
    if (!keys) {
      resetHold();
      m_bImpacted = 0;
      m_bJumpStarted = 0;
      m_bJumpDone = 1;
      return;
    }
    if (!held) {
      // Landed with the key let go: the command ends, so the next press jumps again.
      resetHold();
      m_bImpacted = 0;
      st->m_nRemaining = 0;
    }
  }
  m_bJumpDone = 1;
}
