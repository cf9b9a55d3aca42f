// Composite blit effects: outlines, framed pictures, digit numbers, waves, splits, folds,
// bursts and circles, each made of ordinary blits and fills inside draw batches.
#pragma once

#include <vector>

#include "game/graphics/dd_types.h"

// Outline of `nThickness` pixels inside the rectangle in a palette colour (corners twice).
void DDFrameRect(DDSURFACEDATA* lpSD, int x, int y, int w, int h, int nThickness,
                 DWORD dwPalNum);
// The source's top-left w x h at (x, y) with its colour key, and an outline outside it.
void DDBltWithFrame(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
                    int nThickness, DWORD dwPalNum);
// A decimal number from a sheet of the digits 0 to 9 side by side at (nSheetX, nSheetY),
// right-aligned in a field of nMinDigits cells (centred when bCentre). A negative value
// draws its magnitude (the sheet has no minus sign).
void DDDrawNumber(DDSURFACEDATA* lpDst, int x, int y, int nCellW, int nCellH,
                  DDSURFACEDATA* lpSheet, int nSheetX, int nSheetY, int nFlags, int nValue,
                  int nMinDigits, int bCentre);
// Columns (bColumn) or rows of nBand pixels shifted by amplitude x sin of wave count periods
// across the area, moved by the phase in degrees.
void DDBltWave(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nWaveCount,
               double dAmplitude, double dPhase, int nBand, DDSURFACEDATA* lpSrc, int sx,
               int sy, int nFlags, int bColumn);
// Stripes of nStripe pixels, odd ones moved by -nOffset and even ones by +nOffset.
void DDBltSplit(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nStripe, int nOffset,
                DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags, int bColumn);
// The front or back picture squeezed towards its middle line as the phase grows
// (direction 0 across, 1 up and down).
void DDBltFold(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpFront,
               int nFrontX, int nFrontY, DDSURFACEDATA* lpBack, int nBackX, int nBackY,
               int nSrcW, int nSrcH, int nFlags, int nPhase, int nDirection);
// The four quarters of the area pushed outwards by nDistance.
void DDBltBurst(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                int sy, int nDistance, int nFlags);
// The part of the source around (scx, scy) inside a disc of nRadius, within the half width
// and height, drawn around (cx, cy) in bands of nBand rows.
void DDBltCircle(DDSURFACEDATA* lpDst, int cx, int cy, int nHalfW, int nHalfH, int nRadius,
                 int nBand, DDSURFACEDATA* lpSrc, int scx, int scy, int nFlags);

// ---- Test seam ------------------------------------------------------------------------
// While a recorder is set, the effects record their blits instead of drawing them.
struct DDEffectBlit {
  bool bStretch;  // DDBlt (true) or DDBltFast
  DDSURFACEDATA* lpDst;
  int x, y, w, h;
  DDSURFACEDATA* lpSrc;
  int sx, sy, sw, sh;
  int nFlags;
};
void DDSetEffectRecorder(std::vector<DDEffectBlit>* lpRecord);
