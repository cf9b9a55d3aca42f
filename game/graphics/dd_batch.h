// Draw batches and the fill queue: Direct3D blits and fills collected and drawn in runs.
//
// Between DDBeginBatch and DDEndBatch the card-path blits of DDBlt are queued instead of
// drawn; DDEndBatch draws them in runs of alike sprites, one texture and one buffer pair per
// run. Between DDBeginFillQueue and DDFlushFillQueue the render-target fills of
// DDFillRectRGB are queued the same way. Under DirectDraw every call here does nothing.
#pragma once

#include <vector>

#include "game/graphics/dd_types.h"

// One queued blit (after alias resolution, back-buffer redirection and clipping).
struct DDSPRITE {
  int nNumber;  // position in submission order
  int nKey;     // order key
  DDSURFACEDATA* lpDst;
  DDSURFACEDATA* lpSrc;
  int x, y, w, h;
  int sx, sy, sw, sh;
  int nFlags;
  DWORD dwVertexColor;
  int nColorOp, nAlphaOp;
  int nSpare;  // always 0; part of the run comparison
  int bGroup;  // the key came from a cell group
};

// A draw-order group: sprites of the source (or of one cell of it) draw after ungrouped ones.
struct DDBATCHGROUP {
  DDSURFACEDATA* lpSrc;
  int bCell;
  int nCellX, nCellY;
  int nKey;  // 100000 x (position + 1)
};

// One queued fill.
struct DDFILLREC {
  DDSURFACEDATA* lpSD;
  int x, y, w, h;
  DWORD dwColor;
};

// Opens a batch (at most 100 are open; more are ignored). Direct3D only.
void DDBeginBatch(int bSort);
// Suspends or resumes queueing in the current batch; a suspended batch lets blits draw at once.
void DDSuspendBatch();
void DDResumeBatch();
// Registers a draw-order group in the current batch (only while it is active and sorting).
void DDAddBatchGroupCell(DDSURFACEDATA* lpSrc, int nCellX, int nCellY);
void DDAddBatchGroup(DDSURFACEDATA* lpSrc);
// Draws and closes the newest batch. Does nothing while the fatal flag is set (the batch
// stays open) or when no batch is open.
void DDEndBatch();

// Opens a batch for the life of the scope and draws it at the scope's end; with bOpen false,
// or when no batch could be opened (DirectDraw, or 100 already open), it does nothing.
class DDBatchScope {
 public:
  explicit DDBatchScope(int bSort = 0, bool bOpen = true);
  ~DDBatchScope();
  DDBatchScope(const DDBatchScope&) = delete;
  DDBatchScope& operator=(const DDBatchScope&) = delete;
  // Whether this scope opened a batch (its draw-order groups may then be registered).
  bool IsOpen() const { return m_bOpen; }

 private:
  bool m_bOpen = false;
};

// Switches the fill queue on (emptying it) / draws the queued fills and switches it off.
void DDBeginFillQueue();
void DDFlushFillQueue();

// Queueing points of DDBlt and DDFillRectRGB: true when the draw was queued (and must not be
// drawn now).
bool DDQueueBatchSprite(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
                        int sx, int sy, int sw, int sh, int nFlags);
bool DDQueueFill(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD dwColor);

// Frees the open batches, the fill queue and the shared buffers; called when the device goes.
void DDReleaseBatches();

// Frees only the shared buffers (they live in the device's default pool, which a device
// reset requires to be empty); they are made again by the next run.
void DDReleaseBatchBuffers();

// Number of open batches (for the callers' balance checks and tests).
int DDBatchDepth();

// Device draw calls that have drawn blits since start: one per blit drawn at once, one per
// part of a run of a batch. CardBlt counts its own through DDCountSpriteDraw.
int DDSpriteDrawCalls();
void DDCountSpriteDraw();

// The order in which the current batch would draw its sprites: their submission numbers,
// sorted as DDEndBatch sorts them. Empty without a batch.
std::vector<int> DDBatchDrawOrder();

// Most quads one buffer pair holds; longer runs are drawn in parts of this size so that the
// 16-bit indices do not overflow.
constexpr int kMaxQuadsPerDraw = 16384;
