// The screen-space textured quad that the graphics layer's Direct3D paths draw.
#pragma once

#include <windows.h>
#include <d3d9.h>

constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct QuadVertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 28, "a quad vertex is 28 bytes");

// The corners of the pixel rectangle (x, y, w, h) in strip order: top-left, bottom-left,
// top-right, bottom-right, each moved half a pixel so that texels land on pixel centres.
// (u0, v0) and (u1, v1) are the texture coordinates of the top-left and bottom-right.
inline void PutQuad(QuadVertex* q, int x, int y, int w, int h, float u0, float v0, float u1,
                    float v1, DWORD color) {
  const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
  q[0] = {l, t, 0.f, 1.f, color, u0, v0};
  q[1] = {l, b, 0.f, 1.f, color, u0, v1};
  q[2] = {r, t, 0.f, 1.f, color, u1, v0};
  q[3] = {r, b, 0.f, 1.f, color, u1, v1};
}

// Makes a surface's own 4-vertex buffer (write-only, managed pool) into *vb; the device's
// answer.
HRESULT CreateQuadBuffer(IDirect3DDevice9* device, IDirect3DVertexBuffer9** vb);

// Copies the four corners into the start of a surface's 4-vertex buffer. False when there
// is no buffer or it cannot be locked; the caller then draws nothing from it.
bool WriteQuadVertices(IDirect3DVertexBuffer9* vb, const QuadVertex (&q)[4]);
