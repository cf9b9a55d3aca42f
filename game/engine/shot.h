// cShot, the run-time object of a shot (command "ショット") and of a sword ("ソード"): its
// set-up from the fire parameters, one logic step of flight with the movement types, the
// sword's placement beside its owner cel by cel, the block test, and the stage's shot list
// with its per-force lists.
//
// Units: L logic steps per displayed frame (PlayStage's sub-steps), D the same as a double.
// Speeds given per frame are divided by D, times in tenths of a second become time x L x 6
// steps, distances in half blocks are x 16 pixels. Game thread only.
#pragma once

#include <cstdint>
#include <list>

#include "foundation/containers.h"
#include "game/data/checked_access.h"
#include "game/stage/object.h"
#include "model/shot.h"

class cChara;
class cDrawTarget;

constexpr int kCmdKindShot = 11;
constexpr int kCmdKindSword = 12;
// Roles of a character's links to shots.
enum : int { kShotLinkTarget = 0, kShotLinkOwner = 1 };

// The fire parameters of one shot (filled by the formations, read by cShot::Setup).
struct cShotParam {
  int32_t m_nClone = 0;
  double m_dSpeed = 0;        // pixels per frame
  int32_t m_nAngle = 0;       // degrees
  int32_t m_nDistance = 0;    // half blocks
  int32_t m_nLifetime = 0;    // tenths of a second
  double m_dVX = 0, m_dVY = 0;  // pixels per frame
  int32_t m_nX = 0, m_nY = 0;   // top-left corner, stage pixels
  int32_t m_nStepX = 0, m_nStepY = 0;
  int32_t m_nRowStepX = 0, m_nRowStepY = 0;
  int32_t m_nW = 16, m_nH = 16;
  int32_t m_nOffX = 0, m_nOffY = 0;
  int32_t m_nDirCode = 0;
  // Sword: the first cel's hit size.
  int32_t m_nHitW = 0, m_nHitH = 0;
};

class cShot : public cObject {
 public:
  cShot();
  // A shot about to be set up from `record`: its record starts as a copy, which costs far
  // less than a blank record's construction.
  explicit cShot(const cEdShot& record);
  // A shot lives in its list: the characters link to its address.
  cShot(const cShot&) = delete;
  cShot& operator=(const cShot&) = delete;
  ~cShot() override;

  // Prepares the shot (kind 11) or sword (kind 12) of `owner` from its record and the fire
  // parameters. A zero enlargement in `record` is set to 1 there.
  void Setup(int id, cChara& owner, int kind, cEdShot& record, const cShotParam& p);
  // One logic step of movement; true means remove.
  bool Move();
  void StepX();
  void StepY();
  // True when the shot touches a block that stops its force.
  bool HitsBlock() const;
  // The sword's placement beside its owner; true means remove.
  bool FollowOwner();
  void SetAccelVector(double& ax, double& ay, double vx, double vy) const;
  void ClampX();
  void OnScaleChanged(int scale) override;
  void AdjustPosForScale(int newScale, int oldScale, int flag) override;
  void UpdateRectX() override;
  void UpdateRectY() override;
  // Clears the target and owner pointers and their links in those characters.
  void Unlink();
  // The screen rectangle from the position and the camera.
  void UpdateScreenRect();
  // Draws the shot's cel or the sword's current cel (game/draw/shot_draw.cpp); a transparent
  // shot draws nothing. With `paused` the shot's animation does not advance.
  void Draw(cDrawTarget& target, int paused);
  // The hit list holds `c`.
  bool HasHit(const cChara* c) const;

  int32_t m_nOwnerId = 0;
  int32_t m_bIsShot = 1;
  int32_t m_nFlightSteps = 0;
  int32_t m_nLifeSteps = 0;
  int32_t m_nStepCount = 0;
  int32_t m_nSwordCel = 0;
  double m_dAccel = 0;
  double m_dAimSpeed = 0;
  double m_dVX = 0, m_dVY = 0;
  double m_dAccelX = 0, m_dAccelY = 0;  // step acceleration
  int32_t m_bAccel = 0;
  int32_t m_nTurnStep = 0;
  int32_t m_nHomingEnd = 0;
  int32_t m_bMoveDone = 0;
  double m_dWavePhase = 0;
  double m_dWaveCos = 0, m_dWaveSin = 0;
  int32_t m_bMovesY = 1;
  double m_dHitL = 0, m_dHitT = 0, m_dHitR = 0, m_dHitB = 0;
  int32_t m_HitBox[4] = {};
  int32_t m_BaseHitBox[4] = {};
  int32_t m_nScale = 1;
  std::list<cChara*> m_lstHit;
  cEdShot m_Data;
  cChara* m_lpTarget = nullptr;
  cChara* m_lpOwner = nullptr;
  // Where the target's and the owner's lists hold this shot's link; -1 where none does.
  // A copy starts unlinked.
  int32_t m_nLinkPos[2] = {-1, -1};
  // The animation already holds the shots' patterns (a shot set up again in a spare's place).
  int32_t m_bPatterned = 0;
  // Its place in the shot list, while m_bListed (set when it enters the list, cleared when it
  // leaves), so that it leaves without a search. A copy is not listed.
  std::list<cShot>::iterator m_itSelf;
  int32_t m_bListed = 0;
  int32_t m_bRemove = 0;
  int32_t m_bAttack = 0;
  int8_t m_cAttackFlow = 0;
};

// Logic steps per frame of the played stage, as an int (at least 1) and as the time scale.
int ShotSteps();
double ShotTimeScale();

// The stage's shots and, by force, pointers to them.
struct cShotList {
  cShotList() : m_vForce(8) {}
  std::list<cShot> m_lst;
  cGameVector<cVector<cShot*>> m_vForce;
  // Shots that ended, unlinked: new shots are set up in their places, which spares a barrage
  // of shots the freeing and allocating of each one's memory. Emptied with the list.
  std::list<cShot> m_lstSpare;
  void Clear();
};
// The shot list of the live stage.
cShotList& StageShots();

// Sets up a new shot in place at the end of the list (in a spare's place when there is one),
// enters it in its force's list and links it; the new element.
cShot& SpawnShot(cShotList& list, int id, cChara& owner, int kind, cEdShot& record,
                 const cShotParam& p);
// Links of a new shot: a target for movement types 3 and 6, the owner always.
void LinkNewShot(cShot& shot);
// Removes a shot from its force list and the list (unlinked, it becomes a spare); the
// following element.
std::list<cShot>::iterator RemoveShot(cShotList& list, std::list<cShot>::iterator it);
// The same for a shot of the list known by its address; nothing for a shot not in a list.
void RemoveShot(cShotList& list, cShot& shot);
// Stage play's per-step order for every shot: move, gravity of a falling shot, the y and
// x step, the vanish area (first step of a frame, shots only; a shot that was on the screen
// at the start of the step, as MarkActiveObjects found it, is spared), the block test.
void StepShots(cShotList& list, bool firstStepOfFrame);

// ---- movement types --------------------------------------------------------------------
using ShotMoveRoutine = void (*)(cShot& shot);
// The routine of a movement type; a type outside 0..9 flies straight (reported once).
ShotMoveRoutine ShotMoveRoutineAt(int type);
