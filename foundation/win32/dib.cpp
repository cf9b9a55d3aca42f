// cDib surfaces: creation, release and loading from BMP files.
#include "foundation/win32/dib.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/bmp_file.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"

namespace {

// The information header and a colour table of 256 entries.
struct DibHeader {
  // Must stay first, with the colours right behind it: the struct is handed to GDI as a
  // BITMAPINFO, whose colour table follows the header.
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

void FillHeader(DibHeader* h, int width, int height, int bitCount) {
  std::memset(h, 0, sizeof *h);
  h->header.biSize = sizeof(BITMAPINFOHEADER);
  h->header.biWidth = width;
  h->header.biHeight = -height;  // rows top-down
  h->header.biPlanes = 1;
  h->header.biBitCount = static_cast<WORD>(bitCount);
  h->header.biCompression = BI_RGB;
  // The other depths hold their colours in the pixels, so their table stays zero and biClrUsed 0.
  if (bitCount != 8) return;
  h->header.biClrUsed = 256;
  const BmpColour* palette = ProgramPalette();
  for (int i = 0; i < 256; ++i) {
    h->colours[i].rgbBlue = palette[i].blue;
    h->colours[i].rgbGreen = palette[i].green;
    h->colours[i].rgbRed = palette[i].red;
    h->colours[i].rgbReserved = palette[i].reserved;
  }
  // Entry 0 stays black for masked drawing, entry 255 white for the mask's clear pixels.
  h->colours[0].rgbBlue = h->colours[0].rgbGreen = h->colours[0].rgbRed = 0;
  h->colours[255].rgbBlue = h->colours[255].rgbGreen = h->colours[255].rgbRed = 255;
}

// A DIB section selected into a new memory DC compatible with the screen.
bool MakeSection(const DibHeader& h, HDC* dc, HBITMAP* bitmap, HGDIOBJ* old, uint8_t** bits) {
  void* pixels = nullptr;
  HBITMAP made = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&h),
                                  DIB_RGB_COLORS, &pixels, nullptr, 0);
  // The outputs are written only once both the bitmap and the device context exist. A failure
  // deletes what was made and leaves the caller's values as they were.
  if (!made || !pixels) {
    if (made) DeleteObject(made);
    return false;
  }
  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) {
    DeleteObject(made);
    return false;
  }
  *old = SelectObject(memory, made);
  *dc = memory;
  *bitmap = made;
  *bits = static_cast<uint8_t*>(pixels);
  return true;
}

void FreeSection(HDC* dc, HBITMAP* bitmap, HGDIOBJ* old, uint8_t** bits) {
  // MakeSection fills all four values or none, so a null device context means there is nothing to
  // free, and a repeated call does nothing.
  if (!*dc) return;
  // GDI does not delete a bitmap properly while it is selected into a device context, so the
  // earlier one goes back first.
  SelectObject(*dc, *old);
  DeleteObject(*bitmap);
  DeleteDC(*dc);
  *dc = nullptr;
  *bitmap = nullptr;
  *old = nullptr;
  *bits = nullptr;
}

}  // namespace

cDib::cDib() { Clear(); }

// Overwrites the members without freeing anything, so the handles must already be released or
// handed to another object.
void cDib::Clear() {
  m_hDC = nullptr;
  m_hBitmap = nullptr;
  m_hOldBitmap = nullptr;
  std::memset(&m_Bitmap, 0, sizeof m_Bitmap);
  m_pBits = nullptr;
  m_nWidth = 0;
  m_nHeight = 0;
  m_nCellWidth = 0;
  m_nCellHeight = 0;
  m_hFont = nullptr;
  m_hMaskDC = nullptr;
  m_hMaskBitmap = nullptr;
  m_hOldMaskBitmap = nullptr;
  m_pMaskBits = nullptr;
  m_hPen = nullptr;
  m_hOldPen = nullptr;
}

cDib::~cDib() {
  // The pen goes first, since putting the old one back needs the device context that Release
  // deletes.
  ReleasePen();
  Release();
  if (m_hFont) DeleteObject(m_hFont);
}

cDib::cDib(cDib&& other) noexcept {
  // The members start out undefined, and the assignment releases whatever they hold, so they must
  // be null before it runs.
  Clear();
  *this = std::move(other);
}

cDib& cDib::operator=(cDib&& other) noexcept {
  // Moving an object onto itself would otherwise free its handles and then take them over.
  if (this == &other) return *this;
  ReleasePen();
  Release();
  if (m_hFont) DeleteObject(m_hFont);
  // Every member is a handle, pointer or plain value: take them all, then empty the source.
  m_hDC = other.m_hDC;
  m_hBitmap = other.m_hBitmap;
  m_hOldBitmap = other.m_hOldBitmap;
  m_Bitmap = other.m_Bitmap;
  m_pBits = other.m_pBits;
  m_nWidth = other.m_nWidth;
  m_nHeight = other.m_nHeight;
  m_nCellWidth = other.m_nCellWidth;
  m_nCellHeight = other.m_nCellHeight;
  m_hFont = other.m_hFont;
  m_hMaskDC = other.m_hMaskDC;
  m_hMaskBitmap = other.m_hMaskBitmap;
  m_hOldMaskBitmap = other.m_hOldMaskBitmap;
  m_pMaskBits = other.m_pMaskBits;
  m_hPen = other.m_hPen;
  m_hOldPen = other.m_hOldPen;
  // Without this both objects would own the same handles and delete them twice.
  other.Clear();
  return *this;
}

// The size and m_Bitmap keep their values here; Create resets them itself.
void cDib::Release() {
  FreeSection(&m_hDC, &m_hBitmap, &m_hOldBitmap, &m_pBits);
  FreeSection(&m_hMaskDC, &m_hMaskBitmap, &m_hOldMaskBitmap, &m_pMaskBits);
}

bool cDib::Create(int width, int height, int bitCount, bool withMask) {
  // A pen selected into the old DC goes with it; the font is selected only while drawing.
  ReleasePen();
  Release();
  m_nWidth = 0;
  m_nHeight = 0;
  m_nCellWidth = 0;
  m_nCellHeight = 0;
  std::memset(&m_Bitmap, 0, sizeof m_Bitmap);
  // These checks come after the release, so a refused size or depth also costs the surface its old
  // contents.
  if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide) return false;
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;

  DibHeader header;
  FillHeader(&header, width, height, bitCount);
  if (!MakeSection(header, &m_hDC, &m_hBitmap, &m_hOldBitmap, &m_pBits)) return false;
  // The same header gives the mask the image's size, depth and row layout, which lets View
  // describe both. If the mask fails, the finished image is freed too.
  if (withMask && !MakeSection(header, &m_hMaskDC, &m_hMaskBitmap, &m_hOldMaskBitmap,
                               &m_pMaskBits)) {
    Release();
    return false;
  }
  // White: index 255 at 8 bits, all bits set at the other depths.
  std::memset(m_pBits, 0xFF, static_cast<size_t>(DibStride(width, bitCount)) * height);
  // Set only after both sections exist, so a failed Create leaves the size at 0 by 0.
  m_nWidth = width;
  m_nHeight = height;
  GetObjectA(m_hBitmap, sizeof m_Bitmap, &m_Bitmap);
  return true;
}

DibPixels cDib::View(uint8_t* bits) const {
  DibPixels view;
  if (!bits) return view;
  view.bits = bits;
  view.width = m_nWidth;
  view.height = m_nHeight;
  // Taken from the image's description for the mask as well. A 24-bit surface gives 24 / 8 = 3
  // bytes.
  view.bytesPerPixel = m_Bitmap.bmBitsPixel / 8;
  view.stride = DibStride(m_nWidth, m_Bitmap.bmBitsPixel);
  return view;
}

DibPixels cDib::ImagePixels() const { return View(m_pBits); }
DibPixels cDib::MaskPixels() const { return View(m_pMaskBits); }

bool cDib::LoadBmp(const DibLoadRecord& record) {
  // A path filling the whole buffer is cut at its last byte rather than read past it.
  char path[sizeof record.path];
  std::memcpy(path, record.path, sizeof path);
  path[sizeof path - 1] = '\0';
  const bool withMask = record.withMask != 0;

  if (path[0] == '\0') return false;
  // This branch returns before the mirror, mask and key steps, so a blank surface stays white with
  // cell sizes of 0.
  if (std::strcmp(path, "E") == 0) {
    if (!Create(record.blankWidth, record.blankHeight, record.bitCount, withMask)) {
      ErrorBox("%s が読み込めません！", path);
      return false;
    }
    return true;
  }

  BmpImage image;
  const BmpError error = LoadBmpImage(path, &image);
  if (error == BmpError::kOutOfMemory) {
    FatalOutOfMemory();
    return false;
  }
  if (error != BmpError::kNone) {
    TraceLog("LoadBmp %s: %s", path, BmpErrorText(error));
    ErrorBox("%s が読み込めません！", path);
    return false;
  }
  const int bits = image.info.bitCount;
  // Files of 16 bits are turned away although Create accepts that depth. Up to this point the
  // surface is untouched, so a file that fails earlier leaves the old picture in place.
  if (bits != 8 && bits != 24 && bits != 32) {
    ErrorBox("%s の読み込みに失敗しました！\n対応していない色数です。", path);
    return false;
  }

  const BmpLoadPlan plan = PlanBmpLoad(image.info, record.divisor, record.widthMultiple,
                                       record.heightMultiple, record.cellWidth,
                                       record.cellHeight);
  if (!Create(plan.surfaceWidth, plan.surfaceHeight, bits, withMask)) {
    // Only an 8-bit picture without down-scaling reports this failure in a box; for the others the
    // caller gets just the false result.
    if (bits == 8 && plan.divisor == 1) ErrorBox("%s が読み込めません！", path);
    return false;
  }
  // GDI may hold back drawing calls in a batch; they must be finished before the pixels are
  // written directly.
  GdiFlush();
  const DibPixels pixels = ImagePixels();
  CopyBmpPixels(image, plan, pixels);
  // Stored only now, because Create sets both cell sizes to 0.
  m_nCellWidth = plan.cellWidth;
  m_nCellHeight = plan.cellHeight;
  MirrorCells(pixels, m_nCellWidth, m_nCellHeight);
  // Built after mirroring so that the mask matches the final cells, and before ClearKeyPixels
  // works on the image it is made from.
  if (withMask) BuildMask(pixels, MaskPixels());
  ClearKeyPixels(pixels);
  return true;
}
