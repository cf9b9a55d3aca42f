// Transparent colour, palette loading and palette index maps of the graphics layer.
#include "game/graphics/dd_palette.h"

#include <cstring>
#include <new>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_surface.h"

namespace {

// The colour table of an 8-bit bitmap file; false for other depths or an unreadable file.
bool ReadColourTable(const char* lpFile, RGBQUAD (&table)[256], int* lpCount) {
  // LR_CREATEDIBSECTION keeps the file's own depth and colour table; a bitmap converted to the
  // display format would fail the 8-bit test below.
  HBITMAP bmp = static_cast<HBITMAP>(
      LoadImageA(nullptr, lpFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bmp) return false;
  BITMAP bm;
  std::memset(&bm, 0, sizeof bm);
  GetObjectA(bmp, sizeof bm, &bm);
  bool ok = false;
  if (bm.bmBitsPixel == 8) {
    // GetDIBColorTable reads from the bitmap selected into a device context, hence the temporary
    // one.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Cleared first so that entries beyond the returned count are black rather than undefined.
    std::memset(table, 0, sizeof table);
    *lpCount = static_cast<int>(GetDIBColorTable(dc, 0, 256, table));
    // The bitmap must be out of the context before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    ok = true;
  }
  DeleteObject(bmp);
  return ok;
}

// The coordinates must lie inside the locked surface, as nothing is checked here. Rows are found
// by the pitch in bytes; three-byte pixels are put together lowest byte first, so 10 20 30 in hex
// reads as 0x302010.
uint32_t PixelAt(const DDLockScope& l, int x, int y) {
  const BYTE* row = l.m_lpBits + static_cast<size_t>(y) * l.m_nPitch;
  switch (l.m_nBytesPerPixel) {
    case 1:
      return row[x];
    case 2:
      return reinterpret_cast<const WORD*>(row)[x];
    case 3:
      return row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
    default:
      return reinterpret_cast<const DWORD*>(row)[x];
  }
}

// A temporary system-memory copy of a bitmap at the screen depth, without colour key.
bool LoadTemporary(DDSURFACEDATA* tmp, const char* lpFile) {
  // Cleared before anything can fail, because callers pass the surface to DDFreeSurfaceData even
  // when loading did not succeed.
  std::memset(tmp, 0, sizeof *tmp);
  return DDCreateSurfaceFromFile(tmp, lpFile, 0, g_DD.nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0,
                                 0) == 0;
}

}  // namespace

D3DCOLOR DDLoadColorKey(int nBpp) {
  if (!lpDTCon) return 0;
  const RGBTRIPLE& c = nBpp == 16 ? lpDTCon->rgbTransmit16 : lpDTCon->rgbTransmit;
  // The key is made opaque: red 255, green 0 and blue 255 give 0xFFFF00FF.
  return 0xFF000000u | (DWORD(c.rgbtRed) << 16) | (DWORD(c.rgbtGreen) << 8) | c.rgbtBlue;
}

// The fields are widened to 8 bits and must then match an entry exactly; there is no nearest
// colour. Of equal entries the first wins, and -1 means none matched.
int PaletteIndexOf16(const PixelFormat& f, uint32_t pixel, const PALETTEENTRY* lpPalette) {
  const uint32_t r = ExpandField(FieldR(f, pixel), f.dwMaskR);
  const uint32_t g = ExpandField(FieldG(f, pixel), f.dwMaskG);
  const uint32_t b = ExpandField(FieldB(f, pixel), f.dwMaskB);
  for (int i = 0; i < 256; ++i) {
    if (lpPalette[i].peRed == r && lpPalette[i].peGreen == g && lpPalette[i].peBlue == b) {
      return i;
    }
  }
  return -1;
}

bool DDSetTransmit(const char* lpFile) {
  DDSURFACEDATA tmp;
  if (!LoadTemporary(&tmp, lpFile)) {
    TraceLog("%s 作成失敗！", lpFile);
    DDFreeSurfaceData(&tmp);
    return false;
  }
  {
    // The inner block ends the lock's lifetime before the temporary surface is freed.
    DDLockScope lock;
    if (!lock.Lock(&tmp)) {
      TraceLog("Lock 失敗！");
      DDFreeSurfaceData(&tmp);
      return false;
    }
    // The top left pixel of the picture names the transparent colour.
    const uint32_t pixel = PixelAt(lock, 0, 0);
    if (lpDTCon && g_DD.nBpp == 16) {
      g_DD.dwTransColor = pixel & 0xFFFF;
      RGBQUAD table[256];
      int count = 0;
      if (ReadColourTable(lpFile, table, &count) && count > 0) {
        // An indexed bitmap gives the 16-bit key from table entry 0 in full 8-bit precision. For
        // other bitmaps the former key stays. The braces follow the RGBTRIPLE order of blue,
        // green, red.
        lpDTCon->rgbTransmit16 = {table[0].rgbBlue, table[0].rgbGreen, table[0].rgbRed};
      }
      // These are raw fields of the 16-bit format, not 8-bit values; the overload called here
      // expects them so at this depth under Direct3D.
      DDSetTransmit(static_cast<BYTE>(FieldR(g_SurfaceFormat, pixel)),
                    static_cast<BYTE>(FieldG(g_SurfaceFormat, pixel)),
                    static_cast<BYTE>(FieldB(g_SurfaceFormat, pixel)));
      TraceLog("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
    } else if (lpDTCon) {
      DDSetTransmit(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
                    static_cast<BYTE>(pixel));
    } else if (lpDDCon) {
      const int bits = lock.m_nBpp;
      // The mask keeps just the bits of the pixel depth. At 32 bits the shift would be undefined,
      // so the pixel is taken whole.
      g_DD.dwTransColor = bits >= 32 ? pixel : pixel & ((1u << bits) - 1);
      if (bits == 32) {
        lpDDCon->rgbTransmit = {BYTE(pixel), BYTE(pixel >> 8), BYTE(pixel >> 16)};
      }
    }
  }
  DDFreeSurfaceData(&tmp);
  return true;
}

void DDSetTransmit16(BYTE cbRed, BYTE cbGreen, BYTE cbBlue) {
  const RGBTRIPLE key{cbBlue, cbGreen, cbRed};
  if (lpDTCon) lpDTCon->rgbTransmit16 = key;
  if (lpDDCon) lpDDCon->rgbTransmit16 = key;
}

// Black when DirectDraw is not active, even if Direct3D holds a 16-bit key.
RGBTRIPLE DDCopyKey16() { return lpDDCon ? lpDDCon->rgbTransmit16 : RGBTRIPLE{}; }

DWORD DDKeyColour() {
  if (lpDTCon) return lpDTCon->dwTransmit;
  return lpDDCon ? g_DD.dwTransColor : 0;
}

void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue) {
  if (lpDTCon) {
    lpDTCon->rgbTransmit = {cbBlue, cbGreen, cbRed};
    TraceLog("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,"
             "lpDTCon->rgbTransmit.rgbtBlue = %d",
             cbRed, cbGreen, cbBlue);
    if (g_DD.nBpp == 16 || g_DD.nBpp == 32) {
      lpDTCon->dwTransmit = 0;
      lpDTCon->wTransmit_16 = 0;
      // At 32 bits these values go into the clear colour unchanged; at 16 bits they are widened
      // first.
      DWORD r = cbRed, g = cbGreen, b = cbBlue;
      if (g_DD.nBpp == 16) {
        // At 16 bits the values are fields of the texture format: the opaque clear colour
        // is that texel's colour on the screen.
        r = ExpandField(r & g_SurfaceFormat.dwMaskR, g_SurfaceFormat.dwMaskR);
        g = ExpandField(g & g_SurfaceFormat.dwMaskG, g_SurfaceFormat.dwMaskG);
        b = ExpandField(b & g_SurfaceFormat.dwMaskB, g_SurfaceFormat.dwMaskB);
        // The alpha bit is set as well, which gives the key colour as an opaque texel.
        lpDTCon->wTransmitA16 = static_cast<WORD>(
            PackMasked(g_SurfaceFormat, cbRed, cbGreen, cbBlue) | (1u << g_SurfaceFormat.nShiftA));
      } else {
        lpDTCon->wTransmitA16 = 0;
        g_DD.dwTransColor = 0;
      }
      lpDTCon->dwTransmitARGB = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    return;
  }
  if (!lpDDCon) return;
  const PixelFormat& f = g_SurfaceFormat;
  if (g_DD.nBpp == 32) {
    // The shifts come from the screen format, so the key matches pixels whatever order the
    // channels have.
    g_DD.dwTransColor = (DWORD(cbRed) << f.nShiftR) | (DWORD(cbGreen) << f.nShiftG) |
                        (DWORD(cbBlue) << f.nShiftB);
    lpDDCon->rgbTransmit = {cbBlue, cbGreen, cbRed};
  } else if (g_DD.nBpp == 16) {
    g_DD.dwTransColor = PackScaled(f, cbRed, cbGreen, cbBlue);
    TraceLog("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
    // The box comes up just while tracing is on; it compares the colour asked for with what is
    // left of it after packing to 16 bits.
    if (TraceLogEnabled()) {
      const DWORD p = g_DD.dwTransColor;
      ErrorBox("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", (int)p, cbRed, cbGreen, cbBlue,
               (int)ExpandField(FieldR(f, p), f.dwMaskR), (int)ExpandField(FieldG(f, p), f.dwMaskG),
               (int)ExpandField(FieldB(f, p), f.dwMaskB));
    }
  }
}

// Reads 256 colours from a block of 16 x 16 pixels that starts at row 8 of the picture. Entries
// whose pixel is missing or, under Direct3D, fully transparent keep their old value, so the caller
// should fill the palette beforehand. The result is 1 even when the lock fails.
int DDSetPalette_UnPal(PALETTEENTRY* lpPalette, DDSURFACEDATA* lpSD) {
  if (!lpDTCon && !lpDDCon) return 1;
  DDLockScope lock;
  if (!lock.Lock(lpSD)) {
    if (lpDTCon) TraceLog("DDSetPalette_UnPal Lock Err");
    return 1;
  }
  const DDSURFACEDATA* sd = lock.m_lpSD;
  const PixelFormat& f = g_SurfaceFormat;
  for (int n = 0; n < 256; ++n) {
    // Entry 35 is at column 3, row 10.
    const int x = n % 16, y = 8 + n / 16;
    if (x >= sd->nWidth || y >= sd->nHeight) continue;  // a picture too small to hold it
    const uint32_t p = PixelAt(lock, x, y);
    PALETTEENTRY& e = lpPalette[n];
    if (lpDTCon && lock.m_nBpp == 16) {
      if (((p >> f.nShiftA) & f.dwMaskA) == 0) continue;
      e.peRed = static_cast<BYTE>(ExpandField(FieldR(f, p), f.dwMaskR));
      e.peGreen = static_cast<BYTE>(ExpandField(FieldG(f, p), f.dwMaskG));
      e.peBlue = static_cast<BYTE>(ExpandField(FieldB(f, p), f.dwMaskB));
    } else if (lpDTCon && lock.m_nBpp == 32) {
      if ((p >> 24) == 0) continue;
      e = {BYTE(p >> 16), BYTE(p >> 8), BYTE(p), BYTE(p >> 24)};
    } else if (lpDDCon && lock.m_nBpp == 16) {
      // DirectDraw keeps the raw fields instead of widening them, because DDPalToRGB16 packs
      // palette entries back without scaling.
      e.peRed = static_cast<BYTE>(FieldR(f, p));
      e.peGreen = static_cast<BYTE>(FieldG(f, p));
      e.peBlue = static_cast<BYTE>(FieldB(f, p));
    } else if (lpDDCon && lock.m_nBpp == 32) {
      // The pixel's top byte ends up in peFlags.
      e = {BYTE(p >> 16), BYTE(p >> 8), BYTE(p), BYTE(p >> 24)};
    }
  }
  return 1;
}

WORD DDPalToRGB16(const PALETTEENTRY& entry) {
  if (lpDTCon) {
    TraceLog("DDPalToRGB16はDirect3Dでは未対応");
    return 0;
  }
  // The entry must hold raw 16-bit fields, as DDSetPalette_UnPal stores them under DirectDraw;
  // 8-bit colours would lose their high bits to the masks.
  return static_cast<WORD>(PackMasked(g_SurfaceFormat, entry.peRed, entry.peGreen, entry.peBlue));
}

bool DDLoadPaletteFromFile(PALETTEENTRY* lpPalette, const char* lpFile) {
  HBITMAP bmp = static_cast<HBITMAP>(
      LoadImageA(nullptr, lpFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  // This first load is just a test: an unreadable file gives false before the palette is touched.
  if (!bmp) return false;
  DeleteObject(bmp);
  RGBQUAD table[256];
  int count = 0;
  const bool indexed = ReadColourTable(lpFile, table, &count);
  if (indexed && (lpDTCon || (lpDDCon && g_DD.nBpp == 8))) {
    for (int i = 0; i < count && i < 256; ++i) {
      BYTE flags = 0xFF;
      // The first ten and last ten entries get different flags from the 236 between them.
      if (!lpDTCon) flags = (i <= 9 || i >= 246) ? 2 : 1;
      lpPalette[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, flags};
    }
  }
  if (lpDDCon && g_DD.nBpp == 8 && g_DD.lpPalette) {
    g_DD.lpPalette->SetEntries(0, 0, 256, lpPalette);
  }
  // At these depths colours read from the pixels replace those from the table. If the temporary
  // copy cannot be made, the palette stays as it is and the result is still true.
  if (g_DD.nBpp == 16 || g_DD.nBpp == 24 || g_DD.nBpp == 32) {
    DDSURFACEDATA tmp;
    if (LoadTemporary(&tmp, lpFile)) DDSetPalette_UnPal(lpPalette, &tmp);
    DDFreeSurfaceData(&tmp);
  }
  return true;
}

// Gives the surface a map with one palette index per pixel, replacing and freeing any earlier one.
// The surface owns the new map. The map depends on PaletteTable as it is now, so it must be built
// again after a palette change.
bool DDBuildPaletteIndexMap(DDSURFACEDATA* lpSD) {
  if (!lpSD) return false;
  DDEnsureSurfaceParts(lpSD);
  DDLockScope lock;
  if (!lock.Lock(lpSD)) {
    FatalOutOfMemory();
    return false;
  }
  BYTE** slot = lpDTCon ? &lpSD->lpDT->lpIndexMap : &lpSD->lpDD->lpIndexMap;
  // The old map goes before the new one is allocated, and the slot is cleared so that a failed
  // allocation leaves no dangling pointer.
  delete[] *slot;
  *slot = nullptr;
  // Map rows are as wide as the surface's pitch in pixels, not its width: with a pitch of 128,
  // pixel (5, 2) is at 261. Readers must use the same step.
  const int h = lock.m_lpSD->nHeight, w = lock.m_lpSD->nWidth, pitch = lock.m_nPitchPixels;
  BYTE* map = new (std::nothrow) BYTE[static_cast<size_t>(h) * pitch];
  if (!map) {
    FatalOutOfMemory();
    return false;
  }
  // Pixels that match no entry get 0.
  std::memset(map, 0, static_cast<size_t>(h) * pitch);
  const PixelFormat& f = g_SurfaceFormat;
  const bool keyed = lpDTCon && lock.m_lpSD->lpDT->bColorKey;
  WORD pal16[256];
  if (lpDDCon && lock.m_nBpp == 16) {
    // The palette is packed once here, so the search below compares whole pixels instead of
    // converting 256 entries for each one.
    for (int i = 0; i < 256; ++i) pal16[i] = DDPalToRGB16(PaletteTable[i]);
  }
  uint32_t lastPixel = 0;
  // -2 means that no pixel has been seen yet; -1 is a real result, no match, and is reused like
  // the others.
  int lastIndex = -2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w && x < pitch; ++x) {
      const uint32_t p = PixelAt(lock, x, y);
      int index;
      // Neighbouring pixels often share a colour, and each repeat saves a search through 256
      // entries.
      if (p == lastPixel && lastIndex != -2) {
        index = lastIndex;
      } else if (lock.m_nBpp == 16 && lpDTCon) {
        // On a keyed surface a zero pixel is transparent and takes index 0 without a search, which
        // might find black at another entry.
        index = (keyed && p == 0) ? 0 : PaletteIndexOf16(f, p, PaletteTable);
      } else if (lock.m_nBpp == 16) {
        index = -1;
        for (int i = 0; i < 256 && index < 0; ++i) {
          if (pal16[i] == p) index = i;
        }
      } else {
        // The top byte is ignored, so pixels that differ in alpha alone get the same index.
        const BYTE r = BYTE(p >> 16), g = BYTE(p >> 8), b = BYTE(p);
        index = -1;
        for (int i = 0; i < 256 && index < 0; ++i) {
          const PALETTEENTRY& e = PaletteTable[i];
          if (e.peRed == r && e.peGreen == g && e.peBlue == b) index = i;
        }
      }
      lastPixel = p;
      lastIndex = index;
      // Index 0 therefore stands both for entry 0 and for a colour the palette does not have.
      if (index >= 0) map[static_cast<size_t>(y) * pitch + x] = static_cast<BYTE>(index);
    }
  }
  *slot = map;
  return true;
}
