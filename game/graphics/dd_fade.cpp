// Screen fades and device restore of the graphics layer.
#include "game/graphics/dd_fade.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/report_log.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_quad.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/dd_text.h"

namespace {

// Fades the screen step by step and brings surfaces back after a loss. DDFadeOut and DDFadeIn
// share FadeStep, which draws the level for the current angle and then lets FadeAngleStep move
// that angle, so a fade is a run of calls that ends with true. Direct3D lays a black cover over
// the picture, while DirectDraw blends the palette at 8 bits or mixes from the copy in FadeSD at
// higher depths. DDRestoreSurface recovers Direct3D by releasing, resetting and recreating in that
// order; DDRestore does the DirectDraw side surface by surface.
constexpr double kDegree = 0.017453292519943295;

// The angles live from call to call, one for each direction and back end. An angle at its start
// value marks a new fade, so a fade broken off midway needs DDResetFades.
double g_dOutD3D = 90, g_dOutDD = 90, g_dInD3D = 0, g_dInDD = 0;

// Darkens the (virtual) back buffer by a black cover of alpha 255 - level. False when the
// scene or a render target cannot be set (the angle then stays).
bool CoverScreen(int nLevel) {
  DDSURFACEDATA* target = &BackBuffer;
  DDRedirectBackBuffer(&target);
  if (!DDHasSurface(target)) return false;
  DTDATA* dt = target->lpDT;
  // Level 255 gives a fully transparent cover and level 0 an opaque black one.
  const DWORD colour = D3DCOLOR_ARGB(255 - nLevel, 0, 0, 0);
  // The texture may be larger than the picture: a width of 800 in a texture of 1024 ends at
  // 0.78125.
  const float u = target->nTexWidth ? float(target->nWidth) / target->nTexWidth : 1.f;
  const float v = target->nTexHeight ? float(target->nHeight) / target->nTexHeight : 1.f;
  QuadVertex q[4];
  PutQuad(q, 0, 0, target->nWidth, target->nHeight, 0.f, 0.f, u, v, colour);
  const bool written = WriteQuadVertices(dt->lpVB, q);
  IDirect3DDevice9* d = g_DD.lpDevice;
  // Colour and alpha are both taken from the vertices alone, so a bound texture cannot tint the
  // cover.
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  if (!DDBeginScene() || !DDSetRenderTarget(target)) return false;
  if (written) {
    d->SetStreamSource(0, dt->lpVB, 0, sizeof(QuadVertex));
    d->SetFVF(kQuadFvf);
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }
  // Later drawing expects the default target, so it is put back; if that fails, the angle does not
  // advance either.
  return DDSetRenderTarget(lpDTCon->lpDefaultTarget);
}

bool FadeStep(bool bIn, PALETTEENTRY* lpOut, int nFirst, int nLast, BYTE bRed, BYTE bGreen,
              BYTE bBlue, double dStep, const PALETTEENTRY* lpSrc, bool bFinish) {
  const double end = bIn ? 90 : 0;
  const double start = bIn ? 0 : 90;
  if (lpDTCon) {
    double& angle = bIn ? g_dInD3D : g_dOutD3D;
    // Jumping to the end before drawing makes this call draw the final state, and FadeAngleStep
    // then reports the fade as done.
    if (bFinish) angle = end;
    if (!CoverScreen(FadeCoverLevel(angle))) return false;
    return FadeAngleStep(&angle, dStep, bIn);
  }
  if (!lpDDCon) return false;
  double& angle = bIn ? g_dInDD : g_dOutDD;
  // The picture is copied once, on the first step, and each later step mixes from that copy;
  // mixing the back buffer with itself would add up the fades. The test comes before bFinish moves
  // the angle, so a fade finished on its first call still has its copy.
  if (g_DD.nBpp != 8 && angle == start) {
    DDBltFast(&FadeSD, 0, 0, FadeSD.nWidth, FadeSD.nHeight, &BackBuffer, 0, 0, 0);
  }
  if (bFinish) angle = end;
  const int level = FadeMixLevel(angle);
  if (g_DD.nBpp == 8) {
    if (lpOut && lpSrc && nLast >= nFirst && nFirst >= 0 && nLast <= 255) {
      DDBlendPalette(lpOut, nFirst, nLast, level, bRed, bGreen, bBlue, lpSrc);
      if (g_DD.lpPalette) {
        // Both ends of the range are included: entries 10 to 245 are 236 entries.
        g_DD.lpPalette->SetEntries(0, nFirst, nLast - nFirst + 1, lpOut + nFirst);
      }
    }
  } else if (g_DD.nBpp == 16 || g_DD.nBpp == 24 || g_DD.nBpp == 32) {
    DDFade_UnPal(&BackBuffer, level, bRed, bGreen, bBlue, &FadeSD);
  }
  return FadeAngleStep(&angle, dStep, bIn);
}

// Whether the device can be reset now: it answers "not reset", or it is not lost at all. A
// request that finds the device working must still bring back the textures released above:
// waiting for "not reset" would leave them released for good.
bool DeviceResettable() {
  if (DDIsDeviceLostForced()) return false;
  const HRESULT hr = g_DD.lpDevice->TestCooperativeLevel();
  return hr == D3DERR_DEVICENOTRESET || hr == D3D_OK;
}

}  // namespace

// The end is drawn before it is reported. A fade-out with step 40 draws at 90, 50, 10 and 0, and
// the fourth call gives true and sets 90 again. The clamp makes the angle meet the end exactly;
// dStep must be positive or the fade does not finish.
bool FadeAngleStep(double* lpAngle, double dStep, bool bFadeIn) {
  double& a = *lpAngle;
  if (bFadeIn) {
    if (a >= 90) {
      a = 0;
      return true;
    }
    a += dStep;
    if (a > 90) a = 90;
    return false;
  }
  if (a <= 0) {
    a = 90;
    return true;
  }
  a -= dStep;
  if (a < 0) a = 0;
  return false;
}

// At 45 degrees the cover level is 180 and the mixing level 181; both are 0 at angle 0.
int FadeCoverLevel(double dAngle) { return static_cast<int>(255 * std::sin(dAngle * kDegree)); }
int FadeMixLevel(double dAngle) { return static_cast<int>(256 * std::sin(dAngle * kDegree)); }

void DDResetFades() {
  g_dOutD3D = g_dOutDD = 90;
  g_dInD3D = g_dInDD = 0;
}

bool DDFadeOut(PALETTEENTRY* lpOut, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue,
               double dStep, const PALETTEENTRY* lpSrc, bool bFinish) {
  return FadeStep(false, lpOut, nFirst, nLast, bRed, bGreen, bBlue, dStep, lpSrc, bFinish);
}

bool DDFadeIn(PALETTEENTRY* lpOut, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue,
              double dStep, const PALETTEENTRY* lpSrc, bool bFinish) {
  return FadeStep(true, lpOut, nFirst, nLast, bRed, bGreen, bBlue, dStep, lpSrc, bFinish);
}

int DDRestoreSurface() {
  TraceLog("Restore In");
  if (!lpDTCon) {
    TraceLog("DDではDDRestoreSurfaceは未対応");
    return 1;
  }
  if (!g_DD.lpDevice) return 0;
  // The open scene is ended before the resources it may use are released.
  DDEndScene();
  for (DDSURFACEDATA* sd : g_TextureList) {
    // System-memory surfaces survive a device reset. The others must be released first, since
    // Reset fails while default-pool resources exist.
    if (!sd->lpDT || sd->lpDT->nMemoryType == DTMEMORYTYPE_SYSTEM) continue;
    if (sd->lpDT->lpTexture) sd->lpDT->lpTexture->Release();
    if (sd->lpDT->lpSurface) sd->lpDT->lpSurface->Release();
    // Cleared so that a repeated call, after this one has given 0, does not release them twice.
    sd->lpDT->lpTexture = nullptr;
    sd->lpDT->lpSurface = nullptr;
  }
  DDReleaseBatchBuffers();
  for (Font* f : FontList) {
    if (f->lpFont) {
      HRESULT hr = f->lpFont->OnLostDevice();
      if (FAILED(hr)) TraceLog("lpFont->OnLostDevice hr = %d", (int)hr);
    }
    if (f->m_lpSprite) {
      HRESULT hr = f->m_lpSprite->OnLostDevice();
      if (FAILED(hr)) TraceLog("lpFont->OnLostDevice hr = %d", (int)hr);
    }
  }
  // The reference to the back buffer also blocks Reset, so it is dropped here and fetched anew
  // afterwards.
  if (BackBuffer.lpDT && BackBuffer.lpDT->lpSurface) {
    BackBuffer.lpDT->lpSurface->Release();
    BackBuffer.lpDT->lpSurface = nullptr;
  }
  if (!DeviceResettable()) {
    TraceLog("復旧失敗…リセット可能な状態ではありません…");
    return 0;
  }
  if (FAILED(g_DD.lpDevice->Reset(&lpDTCon->PresentParams))) return 0;
  // Reset puts the render states back to the Direct3D defaults, so the layer's own are set again.
  DDSetDefaultRenderStates();
  if (BackBuffer.lpDT) {
    g_DD.lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &BackBuffer.lpDT->lpSurface);
  }
  // Recreation in restore mode does not add to the list; walk a copy all the same.
  const std::vector<DDSURFACEDATA*> surfaces(g_TextureList.begin(), g_TextureList.end());
  for (DDSURFACEDATA* sd : surfaces) {
    if (!sd->lpDT || sd->lpDT->nMemoryType == DTMEMORYTYPE_SYSTEM) continue;
    bool ok;
    // Without a picture file just the size and kind can be recreated; bRestored records that the
    // former contents are gone.
    if (sd->szFileName[0] == '\0' || std::strcmp(sd->szFileName, "E") == 0) {
      ok = DDCreateSurface(sd, sd->nWidth, sd->nHeight, sd->lpDT->bColorKey, sd->nDDMemory,
                           sd->lpDT->nMemoryType, sd->lpAlias != nullptr, 1);
      if (ok) sd->bRestored = 1;
    } else {
      // The name is copied because the call below is given the surface that holds it.
      char file[sizeof sd->szFileName];
      std::memcpy(file, sd->szFileName, sizeof file);
      ok = DDCreateSurfaceFromFile(sd, file, sd->lpDT->bColorKey, g_DD.nBpp, sd->nDDMemory,
                                   sd->lpDT->nMemoryType, sd->lpAlias != nullptr, 0,
                                   sd->nMirrorW, sd->nMirrorH, 1) == 0;
    }
    // One failed surface does not stop the rest, and the result is still 1.
    if (!ok) TraceLog("Err");
  }
  for (Font* f : FontList) f->Restore();
  if (g_DD.nWindowMode == 0) ShowWindow(g_DD.hWnd, SW_SHOWNORMAL);
  TraceLog("Restore Out");
  return 1;
}

bool DDRestore() {
  if (lpDTCon) {
    TraceLog("D3DではDDRestoreは未対応");
    return true;
  }
  // The primary surface decides: while it is not lost, the other surfaces are not looked at.
  if (!lpDDCon || DDIsSurfaceLost(&PrimarySD) != DDERR_SURFACELOST) return true;
  if (PrimarySD.lpDD && PrimarySD.lpDD->lpSurface) PrimarySD.lpDD->lpSurface->Restore();
  if (DDHasSurface(&BackBuffer) && DDIsSurfaceLost(&BackBuffer) == DDERR_SURFACELOST) {
    BackBuffer.lpDD->lpSurface->Restore();
  }
  for (int i = 0; g_DD.lpSurfaceTable && i < g_DD.nBmpCount; ++i) {
    DDSURFACEDATA* sd = &g_DD.lpSurfaceTable[i];
    if (!DDHasSurface(sd) || DDIsSurfaceLost(sd) != DDERR_SURFACELOST) continue;
    // Restore gives back the memory but not the picture, so surfaces with nDDMemory 0 are then
    // reloaded from their file or marked.
    sd->lpDD->lpSurface->Restore();
    if (sd->nDDMemory != 0) continue;
    if (sd->szFileName[0] == '\0' || std::strcmp(sd->szFileName, "E") == 0) {
      sd->bRestored = 1;
    } else {
      // A picture that cannot be copied in again stays blank; the others are restored.
      (void)DDRestoreFileSurface(sd, g_DD.nBpp);
    }
  }
  if (g_DD.nBpp == 8 && g_DD.lpPalette) g_DD.lpPalette->SetEntries(0, 0, 256, ScreenPalette);
  for (Font* f : FontList) f->Restore();
  return true;
}
