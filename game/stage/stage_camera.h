// The stage-play camera: one scroll axis per screen direction and the geometry of the
// coordinate space that surrounds the stage with a margin of 10 blocks on every side.
#pragma once

// Blocks of margin around the stage on every side, and the pixels of a block.
constexpr int kStageMargin = 10;
constexpr int kCellPixels = 32;
// The play screen.
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// One camera axis. Positions are stage pixels of the coordinate space.
class cScrollAxis {
 public:
  // Holds the position inside [minimum, maximum - view]; the at-limit flag says whether
  // this clamp moved it.
  void Clamp();
  // One automatic scroll step, then Clamp.
  void Step();
  // On: speed = value x 0.1 / sub-steps per frame; off: speed 0.
  void SetAutoScroll(int on, int value, int subSteps);
  // The scroll limits from block numbers of the stage, each used only when its switch is on.
  void SetLimits(int minBlock, int maxBlock, int minOn, int maxOn);

  double m_dPos = 0;       // stage coordinate at the screen's left or top edge
  int m_bAtLimit = 0;      // the last clamp moved the position
  int m_nView = 0;         // 640 or 480
  int m_nMin = 0;          // scroll range the camera may show
  int m_nMax = 0;
  int m_nOrigin = 0;       // stage area: 320 and (blocks + 10) x 32
  int m_nEnd = 0;
  int m_nMargin = 0;       // blocks
  int m_nTotalBlocks = 0;  // blocks of the coordinate space
  int m_nTotal = 0;        // pixels of the coordinate space
  int m_nRowShift = 0;     // x only: the block grid's row shift
  double m_dAutoSpeed = 0; // pixels per sub-step; 0 when off
  int m_bAuto = 0;
};

// The two axes of the live stage-play state.
struct cStageCamera {
  cScrollAxis x;
  cScrollAxis y;
};

// The camera that run-time objects clamp against: the live play state's while one exists,
// else an idle camera of zeros. Game thread only.
cStageCamera& StageCamera();
// Makes `camera` the live one (null: back to the idle camera).
void SetStageCamera(cStageCamera* camera);
