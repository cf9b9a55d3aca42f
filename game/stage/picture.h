// cPicture, a picture of the Picture database shown on the play screen for a while by the
// show-picture command: its placement by position kind, its time-out and its drawing.
// Game thread only.
#pragma once

#include <cstdint>
#include <list>

#include "game/graphics/dd_types.h"

class cDrawTarget;
struct cStageCamera;

// Position kinds of a picture.
enum : int {
  kPicScreenCentre = 0, kPicCharaCentre = 1, kPicPlayerCentre = 2, kPicScreenTopLeft = 3,
  kPicScreenCentred = 4, kPicStageTopLeft = 5, kPicStageCentred = 6,
};
// Duration kinds.
enum : int { kPicUntilKey = 0, kPicUntilStageEnd = 1, kPicTimed = 2 };

// The values of one show-picture command.
struct cPictureSpec {
  int picture = 0;
  int posKind = kPicScreenCentre;
  int unit = 0;  // X and Y in blocks (0) or pixels (1)
  int x = 0, y = 0;
  int offX = 0, offY = 0;
  int followsScreen = 0;
  int front = 0;
  int scale = 100;  // percent
  int durationKind = kPicTimed;
  int frames = 0;   // frames shown for the timed kind
  int countsPaused = 0;
  int charaId = 0;
  int word0 = 0, word1 = 0;
};

class cPicture {
 public:
  // Fills the picture from the command's values and its surface's size; not placed yet.
  void Init(const cPictureSpec& spec, int surfaceW, int surfaceH);
  // Kinds 1 and 2: the followed character's centre (kept when it is gone) less half the
  // picture plus the offset.
  void FollowChara(int* x, int* y);
  // Counts down (timed kind) and draws `surface` at its place for the camera. 1 when it has
  // ended (nothing drawn), else 0.
  int Draw(cDrawTarget& target, DDSURFACEDATA* surface, int paused, const cStageCamera& cam);

  int16_t m_sPicture = 0;
  int m_nPosKind = 0;
  int m_nUnit = 0;
  int m_nX = 0, m_nY = 0;
  int m_nOffX = 0, m_nOffY = 0;
  int m_nW = 0, m_nH = 0;
  int m_bStretched = 0;
  int m_bFront = 0;
  int m_nDurationKind = 0;
  int m_nCharaId = 0;
  int m_nFramesLeft = 0;
  int m_bCountsPaused = 0;
  int m_bFollowsScreen = 0;
  int m_bPlaced = 0;
  int m_nFixedX = 0, m_nFixedY = 0;
  int m_nWord[2] = {0, 0};
  double m_dCentreX = 0, m_dCentreY = 0;
};

// A picture with the surface it shows (released when the picture goes).
struct cShownPicture {
  cPicture pic;
  DDSURFACEDATA surface = {};
};
using cPictureList = std::list<cShownPicture>;

// Draws the pictures of one pass (front 0 behind the characters, 1 in front), removing
// and releasing the ended ones.
void DrawPictures(cPictureList& list, int front, cDrawTarget& target, int paused,
                  const cStageCamera& cam);
// Removes every picture, releasing its surface.
void ClearPictures(cPictureList& list);
