// Positions by frame of reference: readers over the screen rectangle, writers through a
// one-off warp.
#include "game/engine/positions.h"

#include <algorithm>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/warp_cmds.h"
#include "game/stage/stage_camera.h"
#include "model/flow.h"
#include "model/move.h"

namespace {

constexpr int kPositionLimit = 16384;

int HalfWidth(const cChara& c) { return (c.m_nScrRight - c.m_nScrLeft + 1) >> 1; }
int HalfHeight(const cChara& c) { return (c.m_nScrBottom - c.m_nScrTop + 1) >> 1; }
int CentreX(const cChara& c) { return c.m_nScrLeft + HalfWidth(c); }
int MiddleY(const cChara& c) { return c.m_nScrTop + HalfHeight(c); }
int PointY(const cChara& c, int option) {
  return UseBottomPoint(option, c.m_bFlying) ? c.m_nScrBottom - kBottomPointRise : MiddleY(c);
}

// The stage origin of an axis in the camera's frame: the camera position minus the margin.
int AbsoluteBase(const cScrollAxis& axis) {
  return static_cast<int>(axis.m_dPos) - kCellPixels * axis.m_nMargin;
}

// A warp by target coordinates on one axis, run on `chara` as a script position change.
int WarpOneAxis(int value, cChara* chara, int frame, int option, bool xAxis) {
  if (!chara) return 0;
  const int16_t v = static_cast<int16_t>(std::clamp(value, -kPositionLimit, kPositionLimit));
  cFlowCmd cmd;
  cmd.m_spMove.reset(new cEdMove());
  cEdMove& m = *cmd.m_spMove;
  m.m_cSetType = kWarpByCoordinates;
  m.m_cTargetXOn = xAxis ? 1 : 0;
  m.m_cTargetYOn = xAxis ? 0 : 1;
  m.m_cMirrorX = m.m_cMirrorY = 0;
  m.m_sTargetX = m.m_sTargetY = m.m_sTargetXDot = m.m_sTargetYDot = 0;
  m.m_cTargetType = static_cast<int8_t>(frame);
  // Tall characters placed by scripts as in the older version: the value in dots, less half
  // a block outside the relative frame, and a vertical move in block units.
  const int16_t older = frame == kFrameRelative ? v : static_cast<int16_t>(v - 16);
  if (SystemData.m_bCompat890GiantXY) {
    if (xAxis) {
      m.m_cTargetUnit = 1;
      m.m_cGiantPos = 0;
      m.m_sTargetXDot = older;
    } else {
      m.m_sTargetYDot = older;
    }
  } else {
    m.m_cTargetUnit = 1;
    m.m_cGiantPos = xAxis ? 0 : static_cast<int8_t>(option);
    (xAxis ? m.m_sTargetX : m.m_sTargetY) = v;
  }
  return DoWarp(*chara, cmd, 1);
}

}  // namespace

bool UseBottomPoint(int option, int flying) {
  return option == kPointBottom || (option == kPointBottomWalking && flying == 0);
}

int GetCenterX(int32_t* out, const cChara* chara, int frame, const cChara* runner) {
  if (!chara) return 0;
  switch (frame) {
    case kFrameRelative:
      if (!runner) return 0;
      *out = CentreX(*chara) - CentreX(*runner);
      return 1;
    case kFrameAbsolute:
      *out = AbsoluteBase(StageCamera().x) + CentreX(*chara);
      return 1;
    default:
      *out = CentreX(*chara);
      return 1;
  }
}

int GetCenterY(int32_t* out, const cChara* chara, int frame, int option, const cChara* runner) {
  if (!chara) return 0;
  switch (frame) {
    case kFrameRelative:
      if (!runner) return 0;
      *out = MiddleY(*chara) - MiddleY(*runner);
      return 1;
    case kFrameAbsolute:
      *out = AbsoluteBase(StageCamera().y) + PointY(*chara, option);
      return 1;
    default:
      *out = PointY(*chara, option);
      return 1;
  }
}

int WarpToX(int value, cChara* chara, int frame) {
  return WarpOneAxis(value, chara, frame, 0, true);
}

int WarpToY(int value, cChara* chara, int frame, int option) {
  return WarpOneAxis(value, chara, frame, option, false);
}
