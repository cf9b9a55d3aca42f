// Draw batches and the fill queue of the graphics layer.
#include "game/graphics/dd_batch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "foundation/fatal.h"
#include "foundation/report_log.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_quad.h"
#include "game/graphics/dd_surface.h"

namespace {

constexpr int kMaxBatches = 100;
// Distance between the key ranges of groups. Ungrouped keys count up from 0, the first group's
// from 100000 and the second's from 200000, so ungrouped sprites draw first and the groups follow
// in the order they were added. The ranges stay apart while a batch opens fewer than 100000 keys.
constexpr int kGroupKeyStep = 100000;

// Per source: the first ungrouped sprite and the cell-grouped sprites in submission order,
// so that the key of the first earlier sprite of a source is found without a scan.
struct SourceFirst {
  // Both members hold indices into DDBATCH::sprites (-1 for none), so they are valid only while
  // that vector keeps its submission order.
  int nFirstPlain = -1;
  std::vector<int> grouped;
};

// One open batch. Sprites gather here and reach the device only in DDEndBatch. nSequence is the
// next fresh key, spent only by a sprite that cannot share an earlier one's; groups and firsts are
// filled only when bSort is set.
struct DDBATCH {
  int bActive = 1;
  std::vector<DDSPRITE> sprites;
  int nSequence = 0;
  int bSort = 0;
  std::vector<DDBATCHGROUP> groups;
  std::unordered_map<DDSURFACEDATA*, SourceFirst> firsts;
};

// A stack, innermost batch last. Holding pointers keeps a DDBATCH* from Current valid when a
// nested batch makes the vector grow.
std::vector<std::unique_ptr<DDBATCH>> g_batches;
std::vector<DDFILLREC> g_fills;
bool g_bFillQueue = false;
int g_nSpriteDraws = 0;

// Buffers shared by every run: a dynamic vertex buffer grown to the longest run drawn so far
// and a fixed index buffer of kMaxQuadsPerDraw quads. They belong to the device in use. A
// run thus creates no buffers and goes to the device as one indexed draw, not one per quad.
IDirect3DVertexBuffer9* g_lpVB = nullptr;
int g_nVBQuads = 0;
IDirect3DIndexBuffer9* g_lpIB = nullptr;
IDirect3DDevice9* g_lpBufferDevice = nullptr;

DDBATCH* Current() { return g_batches.empty() ? nullptr : g_batches.back().get(); }

void ReleaseBuffers() {
  if (g_lpVB) g_lpVB->Release();
  if (g_lpIB) g_lpIB->Release();
  g_lpVB = nullptr;
  g_lpIB = nullptr;
  g_nVBQuads = 0;
  g_lpBufferDevice = nullptr;
}

// Makes sure both shared buffers exist on the current device and hold n quads.
bool EnsureBuffers(int n) {
  IDirect3DDevice9* d = g_DD.lpDevice;
  if (g_lpBufferDevice != d) ReleaseBuffers();
  g_lpBufferDevice = d;
  if (!g_lpIB) {
    if (FAILED(d->CreateIndexBuffer(kMaxQuadsPerDraw * 6 * sizeof(WORD), D3DUSAGE_WRITEONLY,
                                    D3DFMT_INDEX16, D3DPOOL_MANAGED, &g_lpIB, nullptr))) {
      LogReport("CreateIndexBuffer Err");
      g_lpIB = nullptr;
      return false;
    }
    void* p = nullptr;
    if (FAILED(g_lpIB->Lock(0, 0, &p, 0)) || !p) {
      // The mere presence of g_lpIB is taken to mean that it is filled, so a buffer that could not
      // be written must go; the next call creates it again.
      ReleaseBuffers();
      return false;
    }
    // Each quad's strip (0, 1, 2, 3) as the two triangles (0, 1, 2) and (2, 1, 3).
    WORD* idx = static_cast<WORD*>(p);
    for (int k = 0; k < kMaxQuadsPerDraw; ++k) {
      // Indices are 16 bits wide and the last one of a quad is 4 * k + 3, which limits
      // kMaxQuadsPerDraw to 16384. Quad 1 gives 4, 5, 6 and 6, 5, 7.
      const WORD b = static_cast<WORD>(4 * k);
      WORD q[6] = {b, WORD(b + 1), WORD(b + 2), WORD(b + 2), WORD(b + 1), WORD(b + 3)};
      std::memcpy(idx + 6 * k, q, sizeof q);
    }
    g_lpIB->Unlock();
  }
  if (g_nVBQuads < n) {
    if (g_lpVB) g_lpVB->Release();
    g_lpVB = nullptr;
    g_nVBQuads = 0;
    // The floor of 256 spares small runs repeated regrowth. Because of the cap, the buffer holds n
    // quads only for n up to kMaxQuadsPerDraw, which WalkRuns ensures by cutting longer runs.
    const int want = std::min(kMaxQuadsPerDraw, std::max(n, 256));
    if (FAILED(d->CreateVertexBuffer(want * 4 * sizeof(QuadVertex),
                                     D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kQuadFvf,
                                     D3DPOOL_DEFAULT, &g_lpVB, nullptr))) {
      LogReport("CreateVertexBuffer Err");
      g_lpVB = nullptr;
      return false;
    }
    g_nVBQuads = want;
  }
  return true;
}

// Compares everything a draw call takes from the first sprite of its run. A new per-sprite setting
// that changes device state must be added here, or the whole run is drawn with its first sprite's
// value.
bool SameRun(const DDSPRITE& a, const DDSPRITE& b) {
  return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.dwVertexColor == b.dwVertexColor &&
         a.nFlags == b.nFlags && a.nColorOp == b.nColorOp && a.nAlphaOp == b.nAlphaOp &&
         a.nSpare == b.nSpare;
}

// Draws sprites [first, first + n) of one run (n <= kMaxQuadsPerDraw). A run that cannot be
// written, or whose scene or target cannot be set, is skipped as a whole.
void DrawSpriteRun(const DDSPRITE* s, int n) {
  DDSURFACEDATA* src = s[0].lpSrc;
  DDSURFACEDATA* dst = s[0].lpDst;
  if (!src || !src->lpDT || !src->lpDT->lpTexture) return;
  if (!EnsureBuffers(n)) return;
  void* p = nullptr;
  // Discarding hands out fresh memory instead of waiting for draws that still read the old
  // contents, so all n quads must be written anew. Locking before any device state is touched lets
  // a failure leave that state as it was.
  if (FAILED(g_lpVB->Lock(0, n * 4 * sizeof(QuadVertex), &p, D3DLOCK_DISCARD)) || !p) return;
  QuadVertex* v = static_cast<QuadVertex*>(p);
  const float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
  for (int k = 0; k < n; ++k) {
    const DDSPRITE& q = s[k];
    // Source rectangles become fractions of the texture's size: sx 32 and sw 32 on a texture 256
    // wide give 0.125 to 0.25.
    PutQuad(v + 4 * k, q.x, q.y, q.w, q.h, q.sx / tw, q.sy / th, (q.sx + q.sw) / tw,
            (q.sy + q.sh) / th, q.dwVertexColor);
  }
  g_lpVB->Unlock();
  if (!DDBeginScene() || !DDSetRenderTarget(dst)) return;
  IDirect3DDevice9* d = g_DD.lpDevice;
  D3DCOLOR clear;
  if (s[0].nFlags == 0 && src->lpDT->bColorKey && DDKeyedCopyClearColour(dst, &clear)) {
    // All rectangles are cleared before the run's single draw, so no clear can wipe out a quad of
    // the same run. Right and bottom are exclusive: x 10 with width 32 clears 10 up to 41.
    for (int k = 0; k < n; ++k) {
      D3DRECT rc = {s[k].x, s[k].y, s[k].x + s[k].w, s[k].y + s[k].h};
      d->Clear(1, &rc, D3DCLEAR_TARGET, clear, 1.0f, 0);
    }
  }
  // Every stage setting used is written for each run, since DrawFillRun leaves its own operations
  // behind.
  d->SetTextureStageState(0, D3DTSS_COLOROP, s[0].nColorOp);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, s[0].nAlphaOp);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTexture(0, src->lpDT->lpTexture);
  d->SetStreamSource(0, g_lpVB, 0, sizeof(QuadVertex));
  d->SetIndices(g_lpIB);
  d->SetFVF(kQuadFvf);
  // One list of the run's quads: the same triangles in the same order as one strip per quad.
  d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4 * n, 0, 2 * n);
  // Counts draw calls, not sprites: a run of 50 sprites adds 1. Fill runs are not counted.
  ++g_nSpriteDraws;
  DDSetRenderTarget(lpDTCon->lpDefaultTarget);
}

void DrawFillRun(const DDFILLREC* f, int n) {
  if (!EnsureBuffers(n)) return;
  void* p = nullptr;
  if (FAILED(g_lpVB->Lock(0, n * 4 * sizeof(QuadVertex), &p, D3DLOCK_DISCARD)) || !p) return;
  QuadVertex* v = static_cast<QuadVertex*>(p);
  for (int k = 0; k < n; ++k) {
    PutQuad(v + 4 * k, f[k].x, f[k].y, f[k].w, f[k].h, 0.f, 0.f, 0.f, 0.f, f[k].dwColor);
  }
  g_lpVB->Unlock();
  if (!DDBeginScene() || !DDSetRenderTarget(f[0].lpSD)) return;
  IDirect3DDevice9* d = g_DD.lpDevice;
  // The colour comes from the vertices alone, so the texture bound below and the zero texture
  // coordinates do not affect it, and fills of different colours can share one draw.
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  d->SetTexture(0, WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr);
  d->SetStreamSource(0, g_lpVB, 0, sizeof(QuadVertex));
  d->SetIndices(g_lpIB);
  d->SetFVF(kQuadFvf);
  d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4 * n, 0, 2 * n);
  DDSetRenderTarget(lpDTCon->lpDefaultTarget);
}

// Walks runs of consecutive alike items and draws each in parts of at most kMaxQuadsPerDraw.
template <typename T, typename Same, typename Draw>
void WalkRuns(const std::vector<T>& items, Same same, Draw draw) {
  size_t i = 0;
  while (i < items.size()) {
    size_t j = i + 1;
    while (j < items.size() && same(items[i], items[j])) ++j;
    // With a limit of L, a run of 2L + 5 items is drawn as L, L and 5, in order.
    for (size_t k = i; k < j; k += kMaxQuadsPerDraw) {
      draw(&items[k], static_cast<int>(std::min<size_t>(kMaxQuadsPerDraw, j - k)));
    }
    i = j;
  }
}

void SortSprites(std::vector<DDSPRITE>* sprites) {
  // std::sort does not keep equal items in order, so the submission number breaks ties; sprites
  // sharing a key overlap as they were submitted.
  std::sort(sprites->begin(), sprites->end(), [](const DDSPRITE& a, const DDSPRITE& b) {
    return a.nKey != b.nKey ? a.nKey < b.nKey : a.nNumber < b.nNumber;
  });
}

void AddGroup(DDSURFACEDATA* lpSrc, int bCell, int nCellX, int nCellY) {
  DDBATCH* b = Current();
  if (!lpDTCon || !b || !b->bActive || !b->bSort || !lpSrc) return;
  DDResolveAlias(&lpSrc);
  for (const DDBATCHGROUP& g : b->groups) {
    if (g.lpSrc != lpSrc) continue;
    // A source has either one whole-source group or cell groups with distinct cells, whichever
    // kind came first. At most one group can therefore match a sprite, and only one group key is
    // ever added to it.
    if (!g.bCell || !bCell) return;
    if (g.nCellX == nCellX && g.nCellY == nCellY) return;
  }
  const int key = kGroupKeyStep * (static_cast<int>(b->groups.size()) + 1);
  b->groups.push_back({lpSrc, bCell, nCellX, nCellY, key});
}

}  // namespace

void DDBeginBatch(int bSort) {
  if (!lpDTCon || g_batches.size() >= static_cast<size_t>(kMaxBatches)) return;
  auto b = std::make_unique<DDBATCH>();
  b->bSort = bSort ? 1 : 0;
  g_batches.push_back(std::move(b));
}

// Affects only the innermost batch. Until it is resumed, DDQueueBatchSprite returns false and
// queues nothing, even if an outer batch is active.
void DDSuspendBatch() {
  if (DDBATCH* b = Current()) b->bActive = 0;
}

void DDResumeBatch() {
  if (DDBATCH* b = Current()) b->bActive = 1;
}

void DDAddBatchGroupCell(DDSURFACEDATA* lpSrc, int nCellX, int nCellY) {
  AddGroup(lpSrc, 1, nCellX, nCellY);
}

void DDAddBatchGroup(DDSURFACEDATA* lpSrc) { AddGroup(lpSrc, 0, 0, 0); }

bool DDQueueBatchSprite(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
                        int sx, int sy, int sw, int sh, int nFlags) {
  DDBATCH* b = Current();
  if (!lpDTCon || !b || !b->bActive) return false;
  DDSPRITE s;
  std::memset(&s, 0, sizeof s);
  // The number doubles as the sprite's index in the vector, which the lookups through firsts rely
  // on.
  s.nNumber = static_cast<int>(b->sprites.size());
  s.lpDst = lpDst;
  s.lpSrc = lpSrc;
  s.x = x, s.y = y, s.w = w, s.h = h;
  s.sx = sx, s.sy = sy, s.sw = sw, s.sh = sh;
  s.nFlags = nFlags;
  s.dwVertexColor = lpDTCon->dwVertexColor;
  s.nColorOp = lpDTCon->nColorOp;
  s.nAlphaOp = lpDTCon->nAlphaOp;
  bool keyed = false;
  SourceFirst* first = nullptr;
  // A sprite takes the key of the earliest sprite of its source that is plain or is grouped with
  // the same source origin. Sources submitted as A, B, A, B thus get keys 0, 1, 0, 1 and draw as
  // A, A, B, B: two runs instead of four, but with the second A now beneath the first B.
  if (b->bSort) {
    first = &b->firsts[lpSrc];
    int found = first->nFirstPlain;
    for (int g : first->grouped) {
      // Indices in grouped rise, so once one lies past the plain sprite, the plain one is the
      // earliest match. With plain 5 and grouped 2 and 9, only 2 is compared.
      if (found >= 0 && g > found) break;
      const DDSPRITE& e = b->sprites[g];
      if (e.sx == sx && e.sy == sy) {
        found = g;
        break;
      }
    }
    if (found >= 0) {
      s.nKey = b->sprites[found].nKey;
      keyed = true;
    }
  }
  if (!keyed) {
    s.nKey = b->nSequence++;
    for (const DDBATCHGROUP& g : b->groups) {
      if (g.lpSrc != lpSrc) continue;
      // Cells are matched against the sprite's source origin as passed, not against a cell number.
      if (g.bCell && g.nCellX == sx && g.nCellY == sy) {
        s.nKey += g.nKey;
        s.bGroup = 1;
      } else if (!g.bCell) {
        // bGroup stays 0 for a whole-source group, so this sprite is recorded as plain and later
        // sprites of the source inherit its key.
        s.nKey += g.nKey;
      }
    }
    if (first) {
      if (s.bGroup) {
        first->grouped.push_back(s.nNumber);
      } else if (first->nFirstPlain < 0) {
        first->nFirstPlain = s.nNumber;
      }
    }
  } else if (first && first->nFirstPlain < 0) {
    first->nFirstPlain = s.nNumber;
  }
  if (b->sprites.size() == b->sprites.capacity()) {
    b->sprites.reserve(b->sprites.size() + std::max<size_t>(b->sprites.size(), 1));
  }
  b->sprites.push_back(s);
  return true;
}

void DDEndBatch() {
  // After a fatal error nothing is drawn and the batch stays on the stack until DDReleaseBatches.
  if (g_bFatal) return;
  DDBATCH* b = Current();
  if (!b) return;
  if (lpDTCon && g_DD.lpDevice && !b->sprites.empty()) {
    // Sorting breaks the match between number and index, which is harmless only because the batch
    // is popped right after drawing.
    if (b->bSort) SortSprites(&b->sprites);
    WalkRuns(b->sprites, SameRun, DrawSpriteRun);
  }
  g_batches.pop_back();
}

DDBatchScope::DDBatchScope(int bSort, bool bOpen) {
  if (!bOpen) return;
  const int depth = DDBatchDepth();
  DDBeginBatch(bSort);
  // DDBeginBatch can decline silently, so the depth tells whether a batch was really opened;
  // otherwise the destructor would end the enclosing one.
  m_bOpen = DDBatchDepth() > depth;
}

DDBatchScope::~DDBatchScope() {
  if (m_bOpen) DDEndBatch();
}

void DDBeginFillQueue() {
  if (!lpDTCon) return;
  // There is one queue, not a stack: beginning again drops fills not yet flushed.
  g_fills.clear();
  g_bFillQueue = true;
}

bool DDQueueFill(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD dwColor) {
  if (!lpDTCon || !g_bFillQueue) return false;
  g_fills.push_back({lpSD, x, y, w, h, dwColor});
  return true;
}

void DDFlushFillQueue() {
  if (!lpDTCon) return;
  if (g_DD.lpDevice) {
    WalkRuns(
        g_fills, [](const DDFILLREC& a, const DDFILLREC& b) { return a.lpSD == b.lpSD; },
        DrawFillRun);
  }
  g_fills.clear();
  g_bFillQueue = false;
}

void DDReleaseBatches() {
  g_batches.clear();
  g_fills.clear();
  g_fills.shrink_to_fit();
  g_bFillQueue = false;
  ReleaseBuffers();
}

// Direct3D 9 cannot reset a device while default-pool resources such as the vertex buffer exist.
// Open batches keep their sprites, and EnsureBuffers rebuilds the buffers at the next draw.
void DDReleaseBatchBuffers() { ReleaseBuffers(); }

int DDBatchDepth() { return static_cast<int>(g_batches.size()); }

int DDSpriteDrawCalls() { return g_nSpriteDraws; }

void DDCountSpriteDraw() { ++g_nSpriteDraws; }

std::vector<int> DDBatchDrawOrder() {
  std::vector<int> order;
  DDBATCH* b = Current();
  if (!b) return order;
  // Sorts a copy, because the open batch may still take sprites and needs its submission order.
  std::vector<DDSPRITE> sprites = b->sprites;
  if (b->bSort) SortSprites(&sprites);
  for (const DDSPRITE& s : sprites) order.push_back(s.nNumber);
  return order;
}
