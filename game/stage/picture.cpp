// Pictures on the play screen.
#include "game/stage/picture.h"

#include <cmath>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/graphics/dd_surface.h"
#include "game/render/draw_target.h"
#include "game/stage/stage_camera.h"

// Keeps a shown picture's values, places it against the camera on each draw and drops it when its
// time is up. Init copies the command and works out the scaled size. DrawPictures then calls Draw
// for the pictures of one pass; Draw counts down first, turns the position kind into a screen
// position and blits. A result of 1 makes DrawPictures release the surface and erase the entry.
// Pictures whose position kind and m_bFollowsScreen disagree take their place from the first draw,
// kept in m_nFixedX and m_nFixedY.
void cPicture::Init(const cPictureSpec& s, int surfaceW, int surfaceH) {
  m_sPicture = static_cast<int16_t>(s.picture);
  m_nPosKind = s.posKind;
  m_nUnit = s.unit;
  m_nX = s.x, m_nY = s.y;
  m_nOffX = s.offX, m_nOffY = s.offY;
  m_nW = static_cast<int>(std::lround(surfaceW * static_cast<double>(s.scale) / 100));
  m_nH = static_cast<int>(std::lround(surfaceH * static_cast<double>(s.scale) / 100));
  m_bStretched = s.scale != 100;
  m_bFront = s.front;
  m_nDurationKind = s.durationKind;
  m_nCharaId = s.charaId;
  m_nFramesLeft = s.frames;
  m_bCountsPaused = s.countsPaused;
  m_bFollowsScreen = s.followsScreen;
  m_bPlaced = 0;
  m_nWord[0] = s.word0, m_nWord[1] = s.word1;
}

void cPicture::FollowChara(int* x, int* y) {
  if (m_nPosKind != kPicCharaCentre && m_nPosKind != kPicPlayerCentre) return;
  if (const cChara* c = FindCharaBySerial(m_nCharaId)) {
    m_dCentreX = c->m_dX + c->m_nW / 2;
    m_dCentreY = c->m_dY + c->m_nH / 2;
  }
  *x = static_cast<int>(m_dCentreX - m_nW / 2) + m_nOffX;
  *y = static_cast<int>(m_dCentreY - m_nH / 2) + m_nOffY;
}

int cPicture::Draw(cDrawTarget& target, DDSURFACEDATA* surface, int paused,
                   const cStageCamera& cam) {
  if (m_nDurationKind == kPicTimed && (m_bCountsPaused || !paused)) {
    // The count drops before the test: with 2 frames left the picture is drawn at 1 and at 0, and
    // the third call ends it.
    if (--m_nFramesLeft < 0) return 1;
  }
  const double sx = cam.x.m_dPos, sy = cam.y.m_dPos;
  const int mx = cam.x.m_nMargin, my = cam.y.m_nMargin;
  int a = 0, b = 0;
  switch (m_nPosKind) {
    case kPicScreenCentre:
      a = m_nOffX - m_nW / 2 + 320;
      b = m_nOffY - m_nH / 2 + 240;
      break;
    case kPicScreenTopLeft:
      a = m_nOffX + (m_nUnit ? m_nX : m_nX * 32);
      b = m_nOffY + (m_nUnit ? m_nY : m_nY * 32);
      break;
    case kPicScreenCentred:
      if (m_nUnit) {
        a = m_nOffX + m_nX - m_nW / 2;
        b = m_nOffY + m_nY - m_nH / 2;
      } else {
        // Block 3 starts at 96 and its middle is 16 further on, so a picture 64 wide with no
        // offset lands at 96 + 16 - 32 = 80.
        a = m_nX * 32 + m_nOffX - m_nW / 2 + 16;
        b = m_nY * 32 + m_nOffY - m_nH / 2 + 16;
      }
      break;
    case kPicStageTopLeft:
      if (m_nUnit) {
        a = static_cast<int>(mx * 32 + m_nOffX + m_nX - sx);
        b = static_cast<int>(my * 32 + m_nOffY + m_nY - sy);
      } else {
        a = static_cast<int>((m_nX + mx) * 32 + m_nOffX - sx);
        b = static_cast<int>((m_nY + my) * 32 + m_nOffY - sy);
      }
      break;
    case kPicStageCentred:
      if (m_nUnit) {
        a = static_cast<int>(mx * 32 + m_nOffX + m_nX - m_nW / 2 - sx);
        b = static_cast<int>(my * 32 + m_nOffY + m_nY - m_nH / 2 - sy);
      } else {
        a = static_cast<int>((m_nX + mx) * 32 + m_nOffX - m_nW / 2 + 16 - sx);
        b = static_cast<int>((m_nY + my) * 32 + m_nOffY - m_nH / 2 + 16 - sy);
      }
      break;
    case kPicCharaCentre:
    case kPicPlayerCentre:
      // FollowChara overwrites m_nX and m_nY with a stage position that already includes the
      // offset, so only the camera is subtracted below and the offset does not build up from frame
      // to frame.
      if (SystemData.m_bCompat832PictureFollow) FollowChara(&m_nX, &m_nY);
      a = m_nX - static_cast<int>(sx);
      b = m_nY - static_cast<int>(sy);
      break;
    default:
      break;
  }
  const bool onScreen = m_nPosKind == kPicScreenCentre || m_nPosKind == kPicScreenTopLeft ||
                        m_nPosKind == kPicScreenCentred;
  if (onScreen && !m_bFollowsScreen) {
    // Given on the screen but held on the stage: it scrolls with the stage.
    if (!m_bPlaced) {
      // With the camera at 100.25 and a = 50 this stores 150; at camera 110.25 the branch below
      // gives 150 - 109.75, cut to 40.
      m_nFixedX = static_cast<int>(sx + 0.5 + a);
      m_nFixedY = static_cast<int>(sy + 0.5 + b);
      m_bPlaced = 1;
    } else {
      a = static_cast<int>(m_nFixedX - (sx - 0.5));
      b = static_cast<int>(m_nFixedY - (sy - 0.5));
    }
  } else if (!onScreen && m_bFollowsScreen) {
    if (!m_bPlaced) {
      m_nFixedX = a, m_nFixedY = b;
      m_bPlaced = 1;
    } else {
      a = m_nFixedX, b = m_nFixedY;
    }
  }
  // Tested after the countdown and the placing, so a picture with nothing to blit still runs out
  // its time.
  if (!surface || m_nW <= 0 || m_nH <= 0) return 0;
  if (m_bStretched) {
    target.Blt(surface, a, b, m_nW, m_nH, 0, 0, surface->nWidth, surface->nHeight, 0, nullptr);
  } else {
    target.Blt(surface, a, b, m_nW, m_nH, 0, 0, m_nW, m_nH, 0, nullptr);
  }
  return 0;
}

void DrawPictures(cPictureList& list, int front, cDrawTarget& target, int paused,
                  const cStageCamera& cam) {
  for (auto it = list.begin(); it != list.end();) {
    // The pass is compared first, so a picture of the other pass is neither drawn nor counted down
    // here.
    if (!!it->pic.m_bFront == !!front && it->pic.Draw(target, &it->surface, paused, cam)) {
      DDReleaseSurface(&it->surface);
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

void ClearPictures(cPictureList& list) {
  for (cShownPicture& p : list) DDReleaseSurface(&p.surface);
  list.clear();
}
