// Positions of characters by frame of reference: relative to the character whose script
// runs, absolute (stage coordinates without the margin) and screen. The readers work on the
// characters' screen rectangles; the writers move a character through a one-off warp, so a
// position set by a script behaves exactly like a warp command. Game thread only.
#pragma once

#include <cstdint>

class cChara;

// Frames of reference ("相対座標", "絶対座標", "画面座標").
enum : int { kFrameRelative = 0, kFrameAbsolute = 1, kFrameScreen = 2 };
// Point options of a vertical position: centre, bottom point, bottom point while walking.
enum : int { kPointCentre = 0, kPointBottom = 1, kPointBottomWalking = 2 };
// The bottom point lies this many dots above the screen rectangle's last row.
constexpr int kBottomPointRise = 15;

// Whether the vertical position of a character is its bottom point.
bool UseBottomPoint(int option, int flying);

// The horizontal centre of `chara` in `frame` into *out; 1, or 0 without writing when the
// character is missing or the frame is relative and `runner` is missing.
int GetCenterX(int32_t* out, const cChara* chara, int frame, const cChara* runner);
// The vertical position with the point option (not used by the relative frame).
int GetCenterY(int32_t* out, const cChara* chara, int frame, int option, const cChara* runner);

// Moves `chara` so that its position in `frame` becomes `value` (limited to -16384 ..
// 16384). The warp's result (non-zero on success); 0 for a missing character.
int WarpToX(int value, cChara* chara, int frame);
int WarpToY(int value, cChara* chara, int frame, int option);
