// Screen fades and the recovery of the graphics layer after a lost device or lost surfaces.
#pragma once

#include "game/graphics/dd_types.h"

// One step of the fade of the whole screen from the picture to the colour (DDFadeOut) or
// back (DDFadeIn); true when the step just drawn was the last one. Call once per frame until
// it gives true; bFinish draws the final state at once. Direct3D always fades to black.
bool DDFadeOut(PALETTEENTRY* lpOut, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue,
               double dStep, const PALETTEENTRY* lpSrc, bool bFinish);
bool DDFadeIn(PALETTEENTRY* lpOut, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue,
              double dStep, const PALETTEENTRY* lpSrc, bool bFinish);

// The angle arithmetic of a fade step after drawing: a fade-out runs from 90 down to 0, a
// fade-in from 0 up to 90; true (and the angle back at its start) on the step that drew the
// end. The levels a step draws at its angle: the Direct3D cover 0..255 and the DirectDraw
// mixing level 0..256.
bool FadeAngleStep(double* lpAngle, double dStep, bool bFadeIn);
int FadeCoverLevel(double dAngle);
int FadeMixLevel(double dAngle);
// Puts all four fade angles back at their starts.
void DDResetFades();

// Direct3D recovery after a lost device: 1 done (or DirectDraw, nothing to do), 0 while the
// device cannot be reset yet (the caller asks again later).
int DDRestoreSurface();
// DirectDraw recovery of lost surfaces; always true.
bool DDRestore();
