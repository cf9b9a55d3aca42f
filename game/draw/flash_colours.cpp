// The pulses of the flashing display-effect colours and the 8-bit palette's flash rotation.
#include "game/draw/flash_colours.h"

#include <windows.h>

#include <cstring>

#include "game/data/game_globals.h"
#include "game/draw/chara_draw.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_types.h"

namespace {

// Pulse values of the flashing colours 1..9 with their directions, the step of the
// four-colour cycle and the call counter of the 8-bit palette rotation.
int g_anPulse[10];
int g_anPulseDir[10];
int g_nFourColourStep = 0;
int g_nPaletteFlashCount = 0;

DWORD Argb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<DWORD>(r & 255) << 16) | (static_cast<DWORD>(g & 255) << 8) |
         static_cast<DWORD>(b & 255);
}

}  // namespace

int StepBounce(int* lpValue, int* lpDirection, int nStep, int nMin, int nMax) {
  if (*lpDirection == 0) {
    if (*lpValue + nStep >= nMax) {
      *lpDirection = 1;
    } else {
      *lpValue += nStep;
    }
    return 0;
  }
  if (*lpValue - nStep > nMin) {
    *lpValue -= nStep;
    return 0;
  }
  *lpDirection = 0;
  return 1;
}

void AnimateFlashColours() {
  if (lpDTCon) {
    const int step = SystemData.m_nInvincibleEffectSpeed;
    int v[10];
    for (int k = 1; k <= 9; ++k) {
      v[k] = g_anPulse[k];
      const int turned = StepBounce(&g_anPulse[k], &g_anPulseDir[k], step, 0, 255);
      if (k == 9 && turned) g_nFourColourStep = (g_nFourColourStep + 1) % 4;
    }
    DisplayEffectColours[1] = {Argb(v[1], v[1], v[1]), 7};
    DisplayEffectColours[2] = {Argb(v[2], v[2], v[2]), 10};
    DisplayEffectColours[3] = {Argb(v[3], 0, 0), 7};
    DisplayEffectColours[4] = {Argb(0, v[4], 0), 7};
    DisplayEffectColours[5] = {Argb(0, 0, v[5]), 7};
    DisplayEffectColours[6] = {Argb(v[6], v[6], 0), 7};
    DisplayEffectColours[7] = {Argb(v[7], 0, v[7] / 4), 7};
    DisplayEffectColours[8] = {Argb(v[8] / 4, 0, v[8]), 7};
    static const int kCycle[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    const int* c = kCycle[g_nFourColourStep];
    DisplayEffectColours[9] = {Argb(v[9] * c[0], v[9] * c[1], v[9] * c[2]), 7};
    return;
  }
  if (!lpDDCon || !SystemData.m_bColorAnime256 || g_DD.nBpp != 8) return;
  if (++g_nPaletteFlashCount < 6) return;
  g_nPaletteFlashCount = 0;
  // Each group of four entries turns by one place: its first entry becomes its last.
  for (int group = 208; group < 240; group += 4)
    DDRotatePalette(PaletteTable, group, group + 3, 1, 1, PaletteTable);
  std::memcpy(&ScreenPalette[208], &PaletteTable[208], 32 * sizeof(PALETTEENTRY));
  if (g_DD.lpPalette) g_DD.lpPalette->SetEntries(0, 208, 32, &PaletteTable[208]);
}

void ResetFlashColours() {
  for (int k = 0; k < 10; ++k) g_anPulse[k] = g_anPulseDir[k] = 0;
  g_nFourColourStep = 0;
  g_nPaletteFlashCount = 0;
}
