// Set-up and placement of the run-time items and characters.
#include "game/stage/chara_kinds.h"

#include "game/data/game_globals.h"
#include "game/stage/stage_camera.h"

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

void cItem::Setup(int id, const cEdItem& record, int carried) {
  m_Record = record;
  m_bCarried = carried;
  m_nScale = RecordScale(record.m_cGiant);
  cObject::Setup(id, 0, 0, 0, record.m_sGraphic, nullptr, 0, 0, 0, kCellPixels, kCellPixels,
                 kCellPixels, kCellPixels, 0, 1, 0);
  SetScale(m_nScale, 1, 1);
}

int cItem::PlaceAtCell(int column, int row) {
  m_dX = (column + kStageMargin) * kCellPixels + m_nPicOffX + 0.5;
  m_dY = (row + kStageMargin) * kCellPixels + m_nPicOffY;
  ApplyScaleChange(m_nScale, 1, 1);
  ClampX(2);
  return ClampY(2);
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
  SetScale(m_nScale, 1, 1);
  AddFlows(m_Data.m_vFlow, false, -1);
  m_bCarries = item ? 1 : 0;
  if (item) {
    m_Item = *item;
  } else {
    m_Item = cItem();
    m_Item.m_nParam2 = 0;
  }
  m_bIgnoreX = m_bIgnoreY = 0;
  m_bWasAwake = 0;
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
  const cEdStage& s = PlayStage;
  const bool flying = record.m_cFlight != 0;
  const int w = flying ? s.m_nPlBlockFlyW : s.m_nPlBlockWalkW;
  const int h = flying ? s.m_nPlBlockFlyH : s.m_nPlBlockWalkH;
  int offX = 0, offY = 0;
  PlaceHitRange(w, h, flying ? s.m_nPlBlockFlyPos : s.m_nPlBlockWalkPos, &offX, &offY);
  cObject::Setup(id, record.m_cOperator, record.m_cPlayerNo, record.m_cForce, record.m_sGraphic,
                 nullptr, 0, offX, offY, w, h, kCellPixels, kCellPixels, 1, 0, 0);
  SetMoveMode(record.m_cFlight);
  SetScale(m_nScale, 1, 1);
  m_nDir = record.m_cFaceRight;
  AddFlows(m_Data.m_vFlow, false, -1);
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
