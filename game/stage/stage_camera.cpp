// The stage-play camera axes.
#include "game/stage/stage_camera.h"

namespace {
cStageCamera IdleCamera;
cStageCamera* LiveCamera = nullptr;
}  // namespace

cStageCamera& StageCamera() { return LiveCamera ? *LiveCamera : IdleCamera; }
void SetStageCamera(cStageCamera* camera) { LiveCamera = camera; }

// A position resting exactly on a limit counts as at the limit too.
void cScrollAxis::Clamp() {
  if (m_dPos <= m_nMin) {
    m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else if (m_dPos + m_nView >= m_nMax) {
    m_dPos = m_nMax - m_nView;
    // A range shorter than the view falls back to its minimum: with limits 320 and 800 and a view
    // of 640, 800 - 640 = 160 is raised to 320.
    if (m_dPos < m_nMin) m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else {
    m_bAtLimit = 0;
  }
}

void cScrollAxis::Step() {
  m_dPos += m_dAutoSpeed;
  Clamp();
}

void cScrollAxis::SetAutoScroll(int on, int value, int subSteps) {
  if (on) {
    // Value 10 with 4 sub-steps gives 0.25 pixels per sub-step.
    m_dAutoSpeed = value * 0.1 / (subSteps > 0 ? subSteps : 1);
    m_bAuto = 1;
  } else {
    m_dAutoSpeed = 0;
    m_bAuto = 0;
  }
}

void cScrollAxis::SetLimits(int minBlock, int maxBlock, int minOn, int maxOn) {
  m_nMin = minOn ? m_nOrigin + minBlock * kCellPixels : m_nOrigin;
  if (maxOn) {
    // The last block is shown whole, hence + 1: block 19 with origin 320 ends at 960.
    m_nMax = m_nOrigin + (maxBlock + 1) * kCellPixels;
    if (m_nMax < m_nMin) m_nMax = m_nMin;
  } else {
    m_nMax = m_nEnd;
  }
}
