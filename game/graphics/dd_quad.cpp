// A surface's quad vertex buffer: making it and writing the quad into it.
#include "game/graphics/dd_quad.h"

#include <cstring>

HRESULT CreateQuadBuffer(IDirect3DDevice9* device, IDirect3DVertexBuffer9** vb) {
  return device->CreateVertexBuffer(4 * sizeof(QuadVertex), D3DUSAGE_WRITEONLY, kQuadFvf,
                                    D3DPOOL_MANAGED, vb, nullptr);
}

bool WriteQuadVertices(IDirect3DVertexBuffer9* vb, const QuadVertex (&q)[4]) {
  if (!vb) return false;
  void* p = nullptr;
  if (FAILED(vb->Lock(0, sizeof q, &p, 0)) || !p) return false;
  std::memcpy(p, q, sizeof q);
  vb->Unlock();
  return true;
}
