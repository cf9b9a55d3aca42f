// Shot firing, the formations and their placements.
#include "game/engine/formation.h"

#include <cmath>

#include "foundation/fatal.h"
#include "foundation/report_log.h"
#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/stage/play_objects.h"
#include "game/stage/spawn.h"
#include "game/stage/stage_play.h"

namespace {

// Turns a shot record into shots, blocks, characters or items laid out in a formation. FireShot,
// once per clone, and the summon functions fill a cFire with the user's rectangle and the camera,
// and a cShotParam with size, direction and offsets. RunFormation then picks a formation, which
// places the first object and calls SpawnFromFormation repeatedly, changing the position or
// velocity in the same cShotParam between calls. Screen rectangles are relative to the camera, so
// the camera position is added to get stage coordinates.
constexpr double kPi = 3.14159265358979323846;
constexpr double K = 0.7071067811865476;  // the square root of one half
constexpr int kDirCodeCount = 12;
// Degrees by direction code, in the convention of SetVelocityAt: left 0, up 90, right 180, down
// 270, with the diagonals halfway between.
const int kDirAngle[kDirCodeCount] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};

// Many formulas truncate their terms separately, so regrouping them can move an object by a pixel:
// 10.6 and 5.6 give 10 + 5 = 15 apart, but 16 when summed first.
int I(double v) { return SafeTrunc(v); }
double Rad(double deg) { return deg * kPi / 180.0; }

// What one formation run works with.
struct cFire {
  cShotList* shots;  // null for summons
  cChara& user;
  int kind;  // 11 shot, 13 block, 14 character, 15 item
  cEdShot& rec;
  const cEdBlock* block = nullptr;
  const cEdChara* chara = nullptr;
  const cEdItem* item = nullptr;
  // The user's screen rectangle and the camera.
  double L = 0, T = 0, R = 0, B = 0, SX = 0, SY = 0;
  // Sizes count both edge pixels: a rectangle from 100 to 131 is 32 wide.
  int UW = 0, UH = 0;
  // Set by RunFormation, so they are still 0 while the callers fill in the rest.
  int N = 0, Igap = 0;
};

// Angle 0 points left and angles grow clockwise on the screen, where y runs downwards. At speed 2,
// angle 90 gives (0, -2), which is up, and 180 gives (2, 0), which is right.
void SetVelocityAt(cShotParam& p, double angle) {
  p.m_dVX = -std::cos(Rad(angle)) * p.m_dSpeed;
  p.m_dVY = -std::sin(Rad(angle)) * p.m_dSpeed;
}

bool Aiming(const cFire& f) { return f.rec.m_cAim != 0; }

// Creates one object at the current position of `p`. A kind whose palette entry or play state is
// missing creates nothing, and the formation loop simply goes on. Only shots receive the whole of
// `p`; summons take just the position.
void SpawnFromFormation(cFire& f, cShotParam& p) {
  switch (f.kind) {
    case kCmdKindShot: {
      if (!f.shots || !LiveStagePlay) return;
      SpawnShot(*f.shots, LiveStagePlay->m_nShotCounter++, f.user, kCmdKindShot, f.rec, p);
      return;
    }
    case 13:
      if (f.block) SummonBlock(p.m_nX, p.m_nY, f.rec, *f.block);
      return;
    case 14: {
      if (!f.chara || !LiveStagePlay) return;
      const int facing = f.rec.m_cFaceAway ? !f.user.m_nDir : f.user.m_nDir;
      // The summoned side comes from the character's own record (0), from the user (1), or from
      // the shot record (other values).
      const int force = f.rec.m_cSummonForce == 0   ? f.chara->m_cForce
                        : f.rec.m_cSummonForce == 1 ? f.user.m_nAttr3
                                                    : f.rec.m_cForce;
      SummonCharacter(Charas, p.m_nX, p.m_nY, force, facing, f.rec, *f.chara,
                      LiveStagePlay->m_nCharaCounter, &f.user);
      return;
    }
    case 15:
      if (f.item && LiveStagePlay)
        SummonItem(Items, p.m_nX, p.m_nY, f.rec, *f.item, LiveStagePlay->m_nItemCounter);
      return;
    default:
      return;
  }
}

// ---- placements ---------------------------------------------------------------------------

void PlaceRowA(cFire& f, cShotParam& p, int n) {
  const double L = f.L, T = f.T, R = f.R, B = f.B, SX = f.SX, SY = f.SY;
  const int W = p.m_nW, H = p.m_nH, UW = f.UW, UH = f.UH, gap = f.Igap;
  const double v = p.m_dSpeed;
  // Top-left corners for a single object on a diagonal: the user's centre, moved out by K times
  // the two half sizes, then back by half the object's size.
  const double XL = I(UW / 2 + I(SX) + L - K * (UW / 2 + W / 2 - 1) - W / 2);
  const double XR = I(UW / 2 + I(SX) + L + K * (R - L - UW / 2 + W / 2 + 1) - W / 2);
  const double YT = I(I(SY) + T + UH / 2 - K * (UH / 2 + H / 2) - H / 2);
  const double YB = I(I(SY) + T + UH / 2 + K * (B - T - UH / 2 + H / 2 + 1) - H / 2);
  // Half the length of a diagonal row, used to move the first object back from the middle. With
  // size 16, gap 16 and three objects it is K * 2 * 16 = 22.6, and one step is 22.
  const double ax = K * (n - 1) * (gap / 2 + W / 2), ay = K * (n - 1) * (H / 2 + gap / 2);
  const int ddx = I(K * (gap + W)), ddy = I(K * (gap + H));
  switch (p.m_nDirCode) {
    case kDirRight:
    case kDirLeft:
    // A code that matches no case is placed and fired like left.
    default: {
      const bool right = p.m_nDirCode == kDirRight;
      p.m_nX = right ? I(SX + R + 1) : I(L + SX + 1 - W);
      // Centres the column on the user. For a user 32 high at T 100, camera 0, three objects of 16
      // and gap 16: 16 + 100 - 16 - 24 = 76, so the tops are 76, 108 and 140, around the middle at
      // 116.
      p.m_nY = I(SY) + UH / 2 + I(T) - (((n - 1) * gap) >> 1) - ((n * H) >> 1);
      p.m_nStepX = 0;
      p.m_nStepY = gap + H;
      p.m_dVX = right ? v : -v;
      p.m_dVY = 0;
      break;
    }
    case kDirUp:
    case kDirDown: {
      const bool down = p.m_nDirCode == kDirDown;
      p.m_nX = I(SX) + UW / 2 + I(L) - (((n - 1) * gap) >> 1) - ((n * W) >> 1);
      p.m_nY = down ? I(SY) + I(B) + 1 : I(SY) + I(T) - H;
      p.m_nStepX = gap + W;
      p.m_nStepY = 0;
      p.m_dVX = 0;
      p.m_dVY = down ? v : -v;
      break;
    }
    case kDirUpLeft:
      // On each diagonal the two steps form a line perpendicular to the flight: an up-left row
      // runs from its lower left end to its upper right end.
      p.m_nX = I(XL - ax); p.m_nY = I(YT + ay); p.m_nStepX = ddx; p.m_nStepY = -ddy;
      p.m_dVX = -K * v; p.m_dVY = -K * v;
      break;
    case kDirDownLeft:
      p.m_nX = I(XL - ax); p.m_nY = I(YB - ay); p.m_nStepX = ddx; p.m_nStepY = ddy;
      p.m_dVX = -K * v; p.m_dVY = K * v;
      break;
    case kDirUpRight:
      p.m_nX = I(XR - ax); p.m_nY = I(YT - ay); p.m_nStepX = ddx; p.m_nStepY = ddy;
      p.m_dVX = K * v; p.m_dVY = -K * v;
      break;
    case kDirDownRight:
      p.m_nX = I(XR - ax); p.m_nY = I(YB + ay); p.m_nStepX = ddx; p.m_nStepY = -ddy;
      p.m_dVX = K * v; p.m_dVY = K * v;
      break;
  }
}

// Must be applied exactly once per placement. PlaceRowA, PlaceColumnB and PlaceRotated leave the
// offsets out, while PlaceCentre, PlaceSpread, PlaceLightning and the two angled placements
// already include them.
void AddOffsets(cShotParam& p) {
  p.m_nX += p.m_nOffX;
  p.m_nY += p.m_nOffY;
}

// Stacks the objects upwards beside the user, the first one's bottom row level with the user's.
// With B 131, height 16, gap 0 and camera 0 the tops are 116, 100, 84 and so on.
void PlaceColumnB(cFire& f, cShotParam& p) {
  PlaceRowA(f, p, 1);  // the velocities of the row
  const int W = p.m_nW, H = p.m_nH;
  p.m_nY = I(f.SY) + I(f.B) - H + 1;
  p.m_nStepX = 0;
  p.m_nStepY = -f.Igap - H;
  const int left = I(f.L + f.SX + 1 - W), right = I(f.SX + f.R + 1);
  switch (p.m_nDirCode) {
    case kDirRight: case kDirUpRight: case kDirDownRight: p.m_nX = right; break;
    // A vertical shot has no side of its own, so its column stands on the side the user faces.
    case kDirUp: case kDirDown: p.m_nX = f.user.m_nDir ? right : left; break;
    default: p.m_nX = left; break;
  }
}

void PlaceCentre(cFire& f, cShotParam& p) {
  p.m_nX = I(f.L + f.UW / 2 + f.SX - p.m_nW / 2) + p.m_nOffX;
  p.m_nY = I(f.T + f.UH / 2 + f.SY - p.m_nH / 2) + p.m_nOffY;
}

// Puts the object beside the user in direction `a`, which follows the same convention as the
// velocity. For a user of 32 by 32 and an object of 16 by 16, both `t` and `r` are K * 24, and the
// turn by 225 degrees makes the centres lie 24 pixels apart: angle 0 gives (-24, 0), straight to
// the left.
void PlaceRotated(cFire& f, cShotParam& p, double a) {
  const int W = p.m_nW, H = p.m_nH;
  const double t = K * (W / 2 + (f.R - f.L) - f.UW / 2 + 1);
  const double r = K * ((f.B - f.T) - f.UH / 2 + H / 2 + 1);
  const double b = Rad(a + 225);
  p.m_nX = I(f.L + f.UW / 2 + f.SX + r * std::sin(b) + t * std::cos(b) - W / 2);
  p.m_nY = I(f.T + f.UH / 2 + f.SY + t * std::sin(b) - r * std::cos(b) - H / 2);
}

// The angle in whole degrees, before the record's own angle is added. When aiming, AimAngle may
// also replace p.m_dSpeed, so this has to run before SetVelocityAt.
double BaseAngle(cFire& f, cShotParam& p, double x, double y) {
  return Aiming(f) ? I(AimAngle(x, y, f.user, f.rec, p)) : DirAngle(p.m_nDirCode);
}

// Without m_cPosByAngle the row stays where the direction code puts it and only the velocity
// turns. With it, the whole row is swung round the user to face the firing angle.
void PlaceRowAAngled(cFire& f, cShotParam& p) {
  const int W = p.m_nW, H = p.m_nH, n = f.N, gap = f.Igap;
  if (!f.rec.m_cPosByAngle) {
    PlaceRowA(f, p, n);
    AddOffsets(p);
    const double c = BaseAngle(f, p, p.m_nX + W / 2, p.m_nY + H / 2);
    SetVelocityAt(p, c + p.m_nAngle);
    return;
  }
  // This first aim is taken from the user's centre, because the object's own position depends on
  // the angle.
  double c = Aiming(f) ? I(AimAngle(I(f.SX) + f.UW / 2 + p.m_nOffX + f.L,
                                    I(f.SY) + f.UH / 2 + p.m_nOffY + f.T, f.user, f.rec, p)) +
                             p.m_nAngle
                       : p.m_nAngle + DirAngle(p.m_nDirCode);
  PlaceRotated(f, p, c);
  // Aimed again from the position just found, so that the velocity points from the object itself
  // to the target.
  if (Aiming(f))
    c = I(AimAngle(p.m_nOffX + W / 2 + p.m_nX, p.m_nOffY + H / 2 + p.m_nY, f.user, f.rec, p)) +
        p.m_nAngle;
  // The row runs along (s, -k), perpendicular to the velocity (-k, -s), and starts half its length
  // back. At angle 90 with width 16, gap 16 and three objects, x moves back 32 and then steps by
  // 32. The two branches build the same line from opposite ends.
  const double s = std::sin(Rad(c)), k = std::cos(Rad(c)), h = gap / 2;
  if ((s >= 0) == (k >= 0)) {
    p.m_nX = I(p.m_nX - s * (h + W / 2) * (n - 1));
    p.m_nStepX = I(s * (gap + W));
    p.m_nY = I(p.m_nY + k * (h + H / 2) * (n - 1));
    p.m_nStepY = I(k * (-gap - H));
  } else {
    p.m_nX = I(p.m_nX + s * (h + W / 2) * (n - 1));
    p.m_nStepX = I(s * (-gap - W));
    p.m_nY = I(p.m_nY - k * (h + H / 2) * (n - 1));
    p.m_nStepY = I(k * (gap + H));
  }
  AddOffsets(p);
  p.m_dVX = -k * p.m_dSpeed;
  p.m_dVY = -s * p.m_dSpeed;
}

void PlaceSpread(cFire& f, cShotParam& p) {
  // With a row of one the gap drops out of the position, which matters because a spread uses form
  // parameter 0 as an angle.
  PlaceRowA(f, p, 1);
  if (p.m_nDirCode == kDirLeft) p.m_nX = I(f.SX) + I(f.L) - p.m_nW + 1;
  if (p.m_nDirCode == kDirRight) p.m_nX = I(f.SX) + I(f.R) + 1;
  // The shots of a fan all leave from one point.
  p.m_nStepX = p.m_nStepY = 0;
  AddOffsets(p);
}

// Only the starting point is chosen here; FormSpread works out the velocities afterwards, aiming
// anew from the point found.
void PlaceSpreadAngled(cFire& f, cShotParam& p) {
  if (!f.rec.m_cPosByAngle) {
    PlaceSpread(f, p);
    return;
  }
  const double a = Aiming(f) ? I(AimAngle(I(f.SX) + f.UW / 2 + p.m_nOffX + f.L,
                                          I(f.SY) + f.UH / 2 + p.m_nOffY + f.T, f.user, f.rec, p))
                             : DirAngle(p.m_nDirCode);
  PlaceRotated(f, p, a + p.m_nAngle);
  AddOffsets(p);
}

// The origin of 落雷 and 包囲: the target, the first player or the user; null when none.
cChara* Origin(cFire& f) {
  // With 0 the origin is the target slot that the record aims at, which may be empty; lightning
  // and surround then fire nothing.
  switch (f.rec.m_cSubject) {
    case 0: {
      cChara* t = GameAt(f.user.m_vTarget, f.rec.m_cAimTarget);
      return t;
    }
    case 1: return Players.empty() ? nullptr : &Players[0];
    default: return &f.user;
  }
}

// Starts the shots at the screen edge they enter from, on a line through the centre of `o` along
// the direction. The ordinary step leads along that line, the row step across it to the parallel
// rows.
void PlaceLightning(cFire& f, cShotParam& p, cChara& o, int rows) {
  o.UpdateScreenPos();
  const double OL = o.m_nScrLeft, OT = o.m_nScrTop;
  const int OW = o.m_nScrRight - o.m_nScrLeft + 1, OH = o.m_nScrBottom - o.m_nScrTop + 1;
  const double SX = f.SX, SY = f.SY, v = p.m_dSpeed;
  const int W = p.m_nW, H = p.m_nH, gap = f.Igap;
  // With this setting on, the steps leave out the gap: width 16 and gap 16 step by 16 instead of
  // 32.
  const bool old = SystemData.m_bCompat554Thunder != 0;
  const int c = f.rec.m_sFormParam[2] * 16;
  // Moves the first row back so that the rows are centred on the origin. With c 48, three rows
  // start at -48; four rows have e 48 and half 24, so they start at -72 and run -72, -24, 24, 72.
  // The diagonals use the same sum as `fo`.
  const int e = ((rows - 1) / 2) * c;
  const int fo = rows % 2 ? e : e + c / 2;
  const int half = rows % 2 ? 0 : c / 2;
  switch (p.m_nDirCode) {
    case kDirRight:
    case kDirLeft:
    default: {
      const bool right = p.m_nDirCode == kDirRight;
      p.m_nX = right ? I(SX) : I(SX + kScreenW - W);
      p.m_nY = I(SY) + OH / 2 + I(OT) - H / 2;
      p.m_nStepX = right ? (old ? W : W + gap) : (old ? -W : -W - gap);
      p.m_nStepY = 0;
      p.m_dVX = right ? v : -v;
      p.m_dVY = 0;
      if (rows >= 2) {
        p.m_nRowStepX = 0;
        p.m_nRowStepY = c;
        p.m_nY -= e + half;
      }
      break;
    }
    case kDirUp:
    case kDirDown: {
      const bool down = p.m_nDirCode == kDirDown;
      p.m_nX = I(SX) + OW / 2 + I(OL) - W / 2;
      p.m_nY = down ? I(SY) : I(SY + kScreenH - H);
      p.m_nStepX = 0;
      p.m_nStepY = down ? (old ? H : H + gap) : (old ? -H : -H - gap);
      p.m_dVX = 0;
      p.m_dVY = down ? v : -v;
      if (rows >= 2) {
        p.m_nRowStepX = c;
        p.m_nRowStepY = 0;
        p.m_nX -= e + half;
      }
      break;
    }
    case kDirUpLeft:
    case kDirDownLeft:
    case kDirUpRight:
    case kDirDownRight: {
      const int code = p.m_nDirCode;
      const bool toLeft = code == kDirUpLeft || code == kDirDownLeft;
      const bool toUp = code == kDirUpLeft || code == kDirUpRight;
      // Distances from the origin's centre back to the side edge (h) and to the top or bottom edge
      // (g) the shots come from. At 45 degrees the nearer edge is met first, so it gives the
      // start. Flying down-right at a centre of (100, 200), h is 100 and g 200: the start is on
      // the left edge at height 100.
      const double h = toLeft ? kScreenW - OL - OW / 2 : OL + OW / 2;
      const double g = toUp ? kScreenH - OH / 2 - OT : OH / 2 + OT;
      if (h < g) {
        p.m_nX = toLeft ? I(SX + kScreenW - W) : I(SX);
        p.m_nY = toUp ? I(SY + OT + OH / 2 + h - H) : I(SY + OT + OH / 2 - h);
      } else {
        p.m_nX = toLeft ? I(SX + OL + OW / 2 + g - W) : I(SX + h - g);
        p.m_nY = toUp ? I(SY + kScreenH - H) : I(SY);
      }
      const double sx = toLeft ? -1 : 1, sy = toUp ? -1 : 1;
      p.m_nStepX = old ? I(sx * K * W) : I(K * sx * (W + gap));
      p.m_nStepY = old ? I(sy * K * H) : I(K * sy * (H + gap));
      p.m_dVX = sx * K * v;
      p.m_dVY = sy * K * v;
      if (rows >= 2) {
        // Rows must step across the flight, so for up-left and down-right each next row lies to
        // the right and higher; for the other two diagonals it lies to the right and lower.
        const bool rising = code == kDirUpLeft || code == kDirDownRight;  // 8 and 11
        p.m_nRowStepX = I(c * K);
        p.m_nRowStepY = rising ? I(-c * K) : I(c * K);
        p.m_nX -= I(K * fo);
        p.m_nY += rising ? I(K * fo) : -I(K * fo);
      }
      break;
    }
  }
  AddOffsets(p);
}

// ---- formations -------------------------------------------------------------------------

void FormStraight(cFire& f, cShotParam& p, bool columnB) {
  // With no angle and no aim, the velocity that PlaceRowA set from the direction code is kept.
  const bool angled = p.m_nAngle != 0 || Aiming(f);
  if (columnB) {
    PlaceColumnB(f, p);
    AddOffsets(p);
    // The aim is taken from the centre of the first object, after its offsets.
    if (angled) SetVelocityAt(p, BaseAngle(f, p, p.m_nX + p.m_nW / 2, p.m_nY + p.m_nH / 2) + p.m_nAngle);
  } else if (angled) {
    PlaceRowAAngled(f, p);
  } else {
    PlaceRowA(f, p, f.N);
    AddOffsets(p);
  }
  // Only the position changes between objects; the velocity is computed once for the first, so the
  // shots fly parallel.
  for (int k = 0; k < f.N; ++k) {
    SpawnFromFormation(f, p);
    p.m_nX += p.m_nStepX;
    p.m_nY += p.m_nStepY;
  }
}

void FormSpread(cFire& f, cShotParam& p) {
  if (p.m_nAngle != 0 || Aiming(f))
    PlaceSpreadAngled(f, p);
  else
    PlaceSpread(f, p);
  const double c = BaseAngle(f, p, p.m_nX + p.m_nW / 2, p.m_nY + p.m_nH / 2);
  // Form parameter 0 is here the angle in degrees between neighbouring shots, not a gap.
  const double step = f.rec.m_sFormParam[0];
  // Steps from the middle of the fan to its first shot. Three shots give 1, hence -1, 0, 1 steps;
  // four give 1.5, hence -1.5, -0.5, 0.5, 1.5.
  const double half = f.N % 2 ? f.N / 2 : f.N / 2 - 0.5;
  double h = c + p.m_nAngle - step * half;
  for (int k = 0; k < f.N; ++k) {
    SetVelocityAt(p, h);
    SpawnFromFormation(f, p);
    h += step;
  }
}

void FormLightning(cFire& f, cShotParam& p) {
  cChara* o = Origin(f);
  if (!o) return;
  const int rows = f.rec.m_sFormParam[1];
  PlaceLightning(f, p, *o, rows);
  // The extra angle turns the velocity only; start positions and steps stay on the line of the
  // direction code. The record's aim flag is not consulted for lightning.
  if (p.m_nAngle != 0) SetVelocityAt(p, DirAngle(p.m_nDirCode) + p.m_nAngle);
  for (int k = 0; k < f.N; ++k) {
    // Rows advance a copy, so `p` still stands at the first row when it moves one step along the
    // line. A count of 2 with 3 rows spawns 6 objects.
    cShotParam row = p;
    for (int m = 0; m < rows; ++m) {
      SpawnFromFormation(f, row);
      row.m_nX += row.m_nRowStepX;
      row.m_nY += row.m_nRowStepY;
    }
    p.m_nX += p.m_nStepX;
    p.m_nY += p.m_nStepY;
  }
}

// The angle between the shots of a burst or ring: a real division, so that every count
// spreads its shots evenly round the full circle.
double RingStep(int n) { return n > 0 ? 360.0 / n : 0; }

// Fires from the user's centre outwards round the circle, beginning at the direction code's angle
// plus the record's: 8 shots are 45 degrees apart.
void FormExplosion(cFire& f, cShotParam& p) {
  PlaceCentre(f, p);
  double e = DirAngle(p.m_nDirCode) + p.m_nAngle;
  for (int k = 0; k < f.N; ++k) {
    SetVelocityAt(p, e);
    SpawnFromFormation(f, p);
    e += RingStep(f.N);
  }
}

void FormSurround(cFire& f, cShotParam& p) {
  cChara* o = Origin(f);
  if (!o) return;
  PlaceCentre(f, p);
  o->UpdateScreenPos();
  const int ow = o->m_nScrRight - o->m_nScrLeft + 1, oh = o->m_nScrBottom - o->m_nScrTop + 1;
  const int cx = I(o->m_nScrLeft + ow / 2 + f.SX - p.m_nW / 2 + p.m_nOffX);
  const int cy = I(o->m_nScrTop + oh / 2 + f.SY - p.m_nH / 2 + p.m_nOffY);
  // Form parameter 0 is the ring's radius in units of 16 pixels; 5 gives 80.
  const double r = f.rec.m_sFormParam[0] * 16;
  double u = DirAngle(p.m_nDirCode) + p.m_nAngle;
  for (int k = 0; k < f.N; ++k) {
    // The position uses plus cosine and sine while SetVelocityAt uses minus, so the shots fly
    // inwards. At angle 0 the object stands to the right of the centre and moves left.
    p.m_nX = I(r * std::cos(Rad(u)) + 0.5) + cx;
    p.m_nY = I(r * std::sin(Rad(u)) + 0.5) + cy;
    SetVelocityAt(p, u);
    SpawnFromFormation(f, p);
    u += RingStep(f.N);
  }
}

void RunFormation(cFire& f, cShotParam& p) {
  f.N = f.rec.m_cCount;
  // Read as a gap in units of 16 pixels by the straight formations and lightning; spread and
  // surround read the same parameter again with their own meaning.
  f.Igap = f.rec.m_sFormParam[0] * 16;
  switch (f.rec.m_cFormation) {
    case 0: FormStraight(f, p, false); return;
    case 1: FormStraight(f, p, true); return;
    case 2: FormSpread(f, p); return;
    case 3: FormLightning(f, p); return;
    case 4: FormExplosion(f, p); return;
    case 5: FormSurround(f, p); return;
    default: {
      // Reported once per run of the program, so that a repeating shot does not fill the log.
      static bool reported = false;
      if (!reported) {
        reported = true;
        LogReport("shot formation %d unknown: nothing fired", f.rec.m_cFormation);
      }
      return;
    }
  }
}

void TakeUserRect(cFire& f) {
  // The rectangle is read only after this refresh; the sizes and the camera position must come
  // from the same moment for the placements to meet the user's edges.
  f.user.UpdateScreenPos();
  const cStageCamera& cam = StageCamera();
  f.L = f.user.m_nScrLeft;
  f.T = f.user.m_nScrTop;
  f.R = f.user.m_nScrRight;
  f.B = f.user.m_nScrBottom;
  f.UW = f.user.m_nScrRight - f.user.m_nScrLeft + 1;
  f.UH = f.user.m_nScrBottom - f.user.m_nScrTop + 1;
  f.SX = cam.x.m_dPos;
  f.SY = cam.y.m_dPos;
}

// Every selector other than 1 means the common palette.
const cEdPalette& SummonPalette(const cEdShot& rec) {
  return rec.m_cSummonPalette == 1 ? PlayStage.m_Palette : CommonPalette;
}

// Null when the index lies outside the list, in which case the callers summon nothing.
template <class R>
const R* PaletteEntry(const cEdShot& rec) {
  const auto& list = SummonPalette(rec).List<R>();
  const int index = rec.m_sSummonIndex;
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return &list[index];
}

// The common end of the three summon functions: fills in the parameters and runs the formation
// once, with no clones. The record's angle, speed and range are not used, though its aim still
// affects where an angled formation places things.
void Summon(cChara& user, cEdShot& rec, int kind, int size, cFire& f) {
  cShotParam p;
  p.m_nDirCode = ShotDirCode(user, rec.m_cDirection);
  TakeUserRect(f);
  p.m_nClone = 0;
  // Summons take only the position from `p`, so this speed just gives the shared placement code a
  // number to work with.
  p.m_dSpeed = 1.0;
  p.m_nAngle = 0;
  p.m_nDistance = 0;
  p.m_nW = p.m_nH = size;
  p.m_nOffX = ShotOffsetX(rec, 0, user.m_nDir);
  p.m_nOffY = ShotOffsetY(rec, 0, user.m_nDir);
  (void)kind;
  RunFormation(f, p);
}

}  // namespace

// Values 0 and 1 are ahead and behind, 4 and 5 a quarter turn clockwise and anticlockwise from the
// facing: value 4 is down when facing right and up when facing left. Values 2, 3 and 6 to 11
// ignore the facing.
int ShotDirCode(const cChara& user, int value) {
  const bool right = user.m_nDir == 1;
  switch (value) {
    case 0: return right ? kDirRight : kDirLeft;
    case 1: return right ? kDirLeft : kDirRight;
    case 2: return kDirLeft;
    case 3: return kDirRight;
    case 4: return right ? kDirDown : kDirUp;
    case 5: return right ? kDirUp : kDirDown;
    case 6: return kDirUp;
    case 7: return kDirDown;
    case 8: return kDirUpLeft;
    case 9: return kDirDownLeft;
    case 10: return kDirUpRight;
    case 11: return kDirDownRight;
    case 12: {
      // The direction comes from the input index kept in the running flow, so a call outside a
      // flow step uses index 0.
      const cRunFlow* flow = EvalContext().m_lpFlow;
      return InputDirToCode(flow ? flow->m_nInputIndex : 0, 0, user.m_nDir);
    }
    default: return right ? kDirRight : kDirLeft;
  }
}

// An unknown code gets angle 0, which fires to the left, and is logged only the first time.
int DirAngle(int code) {
  if (code >= 0 && code < kDirCodeCount) return kDirAngle[code];
  static bool reported = false;
  if (!reported) {
    reported = true;
    LogReport("shot direction code %d unknown: angle 0", code);
  }
  return 0;
}

int ShotOffsetX(const cEdShot& r, int clone, int facing) {
  // The mirror turns round the whole sum, clone part included: offset 10 with 4 per clone gives 18
  // for clone 2, or -18 when mirrored.
  const int v = r.m_sOffsetX + clone * r.m_sOffsetXClone;
  return facing == 1 && r.m_cMirrorX ? -v : v;
}

int ShotOffsetY(const cEdShot& r, int clone, int facing) {
  const int v = r.m_sOffsetY + clone * r.m_sOffsetYClone;
  // The vertical mirror also depends on the horizontal facing: it applies only when the user faces
  // right.
  return facing == 1 && r.m_cMirrorY ? -v : v;
}

// Angle from stage point (x, y) to the record's target, in the convention of SetVelocityAt. In the
// interception case it also changes p.m_dSpeed, so callers must set the velocity afterwards.
double AimAngle(double x, double y, cChara& user, const cEdShot& rec, cShotParam& p) {
  cChara* t = GameAt(user.m_vTarget, rec.m_cAimTarget);
  // Without a target the shot goes straight ahead.
  if (!t) return user.m_nDir == 1 ? 180 : 0;
  t->UpdateScreenPos();
  const cStageCamera& cam = StageCamera();
  // Either axis is enough: it must have an automatic speed and not yet have reached its limit.
  const bool scrolling = (cam.x.m_dAutoSpeed != 0 && !cam.x.m_bAtLimit) ||
                         (cam.y.m_dAutoSpeed != 0 && !cam.y.m_bAtLimit);
  if (scrolling && !rec.m_cScrollSync && t->m_bScrollCarried) {
    // A target carried by the scroll is intercepted: the velocity of a shot of this record
    // that does not follow the scroll.
    cEdShot plain = rec;
    plain.m_cScrollSync = 0;
    // A temporary shot that is set up here only to use its aiming calculation; it is not put into
    // the shot list.
    cShot probe;
    probe.Setup(0, user, kCmdKindShot, plain, p);
    const double d = ShotTimeScale();
    const double c = rec.m_sSpeed + rec.m_sSpeedClone * probe.m_sParam;
    const int tw = t->m_nScrRight - t->m_nScrLeft + 1, th = t->m_nScrBottom - t->m_nScrTop + 1;
    double vx = 0, vy = 0;
    int dirCode = 0;
    // The start point is converted to screen coordinates, because the target's rectangle is
    // relative to the camera. The speed is in tenths and divided by the time scale, which is
    // multiplied back in below.
    probe.CalcAimVelocity(vx, vy, dirCode, t, x - I(cam.x.m_dPos), y - I(cam.y.m_dPos),
                          t->m_nScrLeft + tw / 2, t->m_nScrTop + th / 2, c * 0.1 / d, 0, 1, 0);
    probe.Unlink();
    // The length of the intercepting velocity becomes the speed, as SetVelocityAt rebuilds the
    // vector from angle and speed: (3, 4) at scale 1 gives 5.
    p.m_dSpeed = std::sqrt(vx * vx + vy * vy) * d;
    return std::atan2(vy, vx) * 57.29577951308232 + 180;
  }
  const int tw = t->m_nScrRight - t->m_nScrLeft + 1, th = t->m_nScrBottom - t->m_nScrTop + 1;
  const double dx = I(cam.x.m_dPos) + tw / 2 + t->m_nScrLeft - x;
  const double dy = I(cam.y.m_dPos) + th / 2 + t->m_nScrTop - y;
  // atan2 measures from the right, so 180 is added to measure from the left. The 0.5 turns the
  // truncation done by the callers here into rounding: a target level to the right gives 180.5,
  // cut to 180.
  return std::atan2(dy, dx) * 57.29577951308232 + 180 + 0.5;
}

// Runs the record's formation once for the shot itself and once for each clone, so m_cClones 2
// means three runs. Each run starts with a fresh cShotParam, so a speed changed by aiming does not
// reach the next clone.
void FireShot(cShotList& shots, cChara& user, cEdShot& rec) {
  const int scale = rec.m_cGiant > 0 ? rec.m_cGiant : 1;
  const int size = 16 * scale;
  const int code = ShotDirCode(user, rec.m_cDirection);
  if (user.m_nAttr1 == 1) user.UpdateScreenPos();
  // The computer-operated targets the shots aim at or move towards are seen where they are
  // now (once when both slots name the same target).
  const auto refresh = [&user](int slot) {
    cChara* t = GameAt(user.m_vTarget, slot);
    if (t && t->m_nAttr1 == 1) t->UpdateScreenPos();
  };
  if (rec.m_cAimTarget != rec.m_cMoveTarget) refresh(rec.m_cAimTarget);
  refresh(rec.m_cMoveTarget);
  const bool reversed = rec.m_cAngleReverse && user.m_nDir == 1;
  const auto angleOf = [&](int base) {
    // Mirrors the angle for a user facing right. An angle of 30 climbs when fired left; added to
    // 180 it would dip, while 330 gives 510, the same as 150, which climbs to the right.
    int a = reversed ? 360 - base : base;
    // Drawn once per clone, so all shots of one formation share the same deviation.
    if (rec.m_sSpread != 0) a += RandomRange(-rec.m_sSpread, rec.m_sSpread);
    return a;
  };
  int angle = angleOf(rec.m_sAngle);
  // Record speeds are in tenths: 30 with 5 per clone gives 3.0, 3.5, 4.0.
  double v = rec.m_sSpeed * 0.1;
  for (int i = 0; i <= rec.m_cClones; ++i) {
    cFire f{&shots, user, kCmdKindShot, rec};
    TakeUserRect(f);
    cShotParam p;
    p.m_nClone = i;
    p.m_dSpeed = v;
    p.m_nAngle = angle;
    p.m_nDistance = rec.m_sRange + i * rec.m_sRangeClone;
    p.m_nLifetime = rec.m_sLife + i * rec.m_sLifeClone;
    p.m_nW = p.m_nH = size;
    p.m_nDirCode = code;
    p.m_nOffX = ShotOffsetX(rec, i, user.m_nDir);
    p.m_nOffY = ShotOffsetY(rec, i, user.m_nDir);
    RunFormation(f, p);
    v += rec.m_sSpeedClone * 0.1;
    // Worked out from the record's angle each time, so one clone's random deviation is not carried
    // into the next.
    angle = angleOf(rec.m_sAngle + (i + 1) * rec.m_sAngleClone);
  }
}

void SummonBlockBy(cChara& user, cEdShot& rec) {
  const cEdBlock* block = PaletteEntry<cEdBlock>(rec);
  if (!block) return;
  // Each toggle summon starts with an empty list of toggled cells: fired again, it switches
  // a block it placed off again.
  if (rec.m_cSummonType == kSummonToggle && LiveStagePlay) LiveStagePlay->m_vSummonedCells.clear();
  cFire f{nullptr, user, 13, rec};
  f.block = block;
  Summon(user, rec, 13, 32, f);
}

namespace {
// The side in pixels of a summoned character or item: its size in blocks (0 taken as 1).
int SummonSide(int8_t giant) { return (giant > 0 ? giant : 1) * 32; }
}  // namespace

void SummonCharaBy(cChara& user, cEdShot& rec) {
  const cEdChara* chara = PaletteEntry<cEdChara>(rec);
  // Only characters whose m_cOperator is 1 can be summoned; for others the command does nothing.
  if (!chara || chara->m_cOperator != 1) return;
  cFire f{nullptr, user, 14, rec};
  f.chara = chara;
  Summon(user, rec, 14, SummonSide(chara->m_cGiant), f);
}

void SummonItemBy(cChara& user, cEdShot& rec) {
  const cEdItem* item = PaletteEntry<cEdItem>(rec);
  if (!item) return;
  // No shot list is needed, since only the shot kind uses it.
  cFire f{nullptr, user, 15, rec};
  f.item = item;
  Summon(user, rec, 15, SummonSide(item->m_cGiant), f);
}
