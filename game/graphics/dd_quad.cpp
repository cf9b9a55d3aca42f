// Writing the screen-space quad into a surface's vertex buffer.
#include "game/graphics/dd_quad.h"

#include <cstring>

bool WriteQuadVertices(IDirect3DVertexBuffer9* vb, const QuadVertex (&q)[4]) {
  if (!vb) return false;
  void* p = nullptr;
  if (FAILED(vb->Lock(0, sizeof q, &p, 0)) || !p) return false;
  std::memcpy(p, q, sizeof q);
  vb->Unlock();
  return true;
}
