// cChara, the run-time character of a stage: its own copy of its record with the flows and
// their run-time state, links to other characters (target slots, summoner) kept in both
// directions, hit and special points with their gauges, contact and squeeze marks, and the
// flow engine's entry points (triggers, one step of all flows). The kinds cCharaCom and
// cCharaPlayer (game/stage/chara_kinds.h) supply the movement and the flow step.
//
// Copies: a copy takes the outgoing links of its source (target slots, summoner) and
// registers itself with the characters it points at; characters that point at the source
// keep pointing at the source. A move takes the incoming links as well and re-points them,
// so characters held in a growing vector stay linked. Destruction unlinks both directions.
// Game thread only.
#pragma once

#include <cstdint>
#include <list>

#include "game/data/checked_access.h"
#include "game/data/effect_states.h"
#include "game/engine/flow_anime.h"
#include "game/stage/object.h"
#include "model/chara.h"
#include "script/run_flow.h"

class cDrawSource;
class cShot;
class cDrawTarget;
class cItem;

// The HP or SP gauge display of a character.
struct cGauge {
  int32_t m_nFrames = 0;     // frames left to show it; 120 after a change
  double m_dChange = 0;      // the change in gauge pixels
  double m_dPerFrame = 0;    // that change per frame
  int32_t m_nLength = 0;     // gauge length in pixels, 0 .. 50
};

// A hit box: in stage coordinates, then relative to the 32-pixel cell (left, top, width,
// height), twice.
struct cHitBox {
  double m_dLeft = 0, m_dTop = 0, m_dRight = 0, m_dBottom = 0;
  int32_t m_nRel[2][4] = {};
};

constexpr int kTargetSlotCount = 4;
constexpr int kLinkParent = 4;  // link kind of a summoner; 0 .. 3 are the target slots
constexpr int kCharaVarCount = 9;  // character variables 1 .. 8; element 0 unused
constexpr int kGaugeFrames = 120;
constexpr int kGaugePixels = 50;

class cChara : public cObject {
 public:
  struct cLink {
    cChara* other;
    int32_t kind;
    bool operator==(const cLink& o) const { return other == o.other && kind == o.kind; }
  };
  struct cImmunity {
    int32_t attacker;
    int32_t countdown;
  };

  cChara();
  cChara(const cChara& other);
  cChara(cChara&& other) noexcept;
  cChara& operator=(const cChara& other) = delete;
  cChara& operator=(cChara&& other) noexcept;
  ~cChara() override;

  virtual const cItem* GetExtra() const { return nullptr; }
  // Keeps the feet or the centre in place when the size level changes from `oldLevel` to
  // `newLevel` (the boxes are already scaled): with `flag` y moves by d x (hit-box y
  // offset) - d x (cell height), without it by -d x (hit-box height), d = new - old; the
  // old positioning switches choose the formula. Then OnMovedY.
  void AdjustPosForScale(int newLevel, int oldLevel, int flag) override;
  // Moves the character so that its picture's screen centre is at x (y): the screen
  // rectangle is taken as it is (callers that need it current update it first); then
  // OnMovedX (OnMovedY). SetCenter does x then y; the Stop forms then zero the speeds of
  // the move's state.
  void SetCenter(double x, double y);
  void SetCenterStop(double x, double y, cRunCmd& state);
  void SetCenterX(double x);
  void SetCenterXStop(double x, cRunCmd& state);
  void SetCenterY(double y);
  void SetCenterYStop(double y, cRunCmd& state);
  // Called after a move on that axis; the kinds clamp and move the camera there.
  virtual int OnMovedX() { return 0; }
  virtual int OnMovedY() { return 0; }
  virtual int MoveX() { return 0; }
  virtual int MoveY() { return 0; }
  // One step of all flows; 1 when the character died.
  virtual int RunFlows(bool deathOnly) { return 0; }
  // One step of a jump command (game/engine/movement.cpp, CmdJump); the kinds start and
  // shape the jump.
  virtual void UpdateJump(cRunCmd*) {}

  // ---- life cycle ----
  // Prepares a constructed character for play from `data` (null keeps the record's
  // defaults and leaves HP and SP at 0), placed at (x, y), with clone value `clone`: links,
  // groups, status, braking from the record's "止まりやすさ", the animation set (when the
  // animation-set list is not empty), no flow animations.
  void Setup(const cEdChara* data, double x, double y, int16_t clone);
  // Target slot 1 := the first player character, the summoner := parent; back-links added.
  void LinkDefaults(cChara* parent);
  // Removes every link of this character in both directions.
  void UnlinkAll();
  // Slot `slot` (0 .. 3) := chara (may be null), back-links kept.
  void SetTargetSlot(int slot, cChara* chara);
  cChara* TargetSlot(int slot) const;
  // On cell (column, row): x = the cell's stage x + picture offset + 0.5, y = the cell's
  // stage y + picture offset, scaled; then OnMovedX and OnMovedY.
  void PlaceAtCell(int column, int row);
  // On column `cell`: x = the cell's stage x + picture offset + 0.5, moved left by (size
  // level - 1) x half the box width for a giant character and kept inside the stage
  // (ClampX mode 2); then OnMovedX.
  void SetCellX(int cell);
  // On row `cell`: y = the cell's stage y + picture offset, then the giant size's shift
  // (AdjustPosForScale from level 1, `keepFeet` as its flag); then OnMovedY.
  void SetCellY(int cell, int keepFeet);
  // The hit box against characters from the data's box size and position setting.
  void SetHitBox(bool bottomAligned, int width, int height);
  // Unless forced, nothing when `set` is the record's animation set. Otherwise the record
  // takes the number and the animation table becomes one sequence per animation of that
  // set: {cel, time x 6, 1} per frame, then the restart {-2, 0, 1}; animation and frame 0.
  // A number outside the animation-set list reports through the checked access and uses
  // entry 0.
  void SetAnimeSet(int16_t set, bool forced);
  // Sets the sight kind from the record and the radius from `halfBlocks` (0..40).
  void SetSightRange(int halfBlocks);

  // ---- status values ----
  // Adds to the HP within 0 .. maximum; true when the character died. An invincible
  // character loses nothing unless `forced`.
  [[nodiscard]] bool AddHP(int amount, bool forced, bool showGauge);
  void ShowHPChange(int amount);
  // Adds to the SP within 0 .. maximum; true when the character has no SP.
  bool AddSP(int amount, bool showGauge);
  void ShowSPChange(int amount);

  // ---- death ----
  // The death flows run at once; the score gains the record's score (kept within 0 ..
  // 999999); a carried item goes to the first player character (SetItemTaker). When the
  // stage is ending, or taking the item ended it, 1 and nothing more; otherwise the
  // character is unlinked and marked dead, 0.
  [[nodiscard]] int Kill();

  // ---- contacts ----
  void ClearContacts();
  void SetSqueezeX1(const cObject* other);
  void SetSqueezeX2(const cObject* other);
  void SetSqueezeY1(const cObject* other);
  void SetSqueezeY2(const cObject* other);
  bool IsSqueezedX() const;
  bool IsSqueezedY() const;
  // A block below / above: the character stands on the block line or is pushed below it,
  // and the block timings are raised.
  void Land();
  void HeadBump();
  // Stops riding a block character (the y speed stops unless an impact moves it); with
  // `flag`, marks that the character left it.
  void LeaveRide(bool flag);
  void SavePosition();
  void RestorePosition();

  // ---- movement and physics (game/engine/movement.cpp) ----
  // Gravity for this step unless the character flies, rides a block character, was stopped
  // by a cancel-move command or is knocked upwards.
  void ApplyGravity();
  // The impact strength after the data's resistance (-20..20), then the knock-back speeds;
  // strength 0 does nothing. The applied strength goes to *applied (may be null).
  void ApplyImpact(int8_t strength, double srcSpeedX, double srcSpeedY, int* applied);
  // The y impact and its share of the speed end.
  void CancelImpactY();
  // One step of the impacts' linear decay towards 0.
  void DecayImpacts();
  // The y impact's change of this step into the y speed.
  void IntegrateImpactY();

  // ---- flows ----
  // Unrolls the loops of `flows`, then rebuilds the run flows from them (the character's own
  // flows; insert false) or inserts them into the flow vector before `position` (appends when
  // position is -1 or outside) with new run flows beside them.
  void AddFlows(cVector<cFlow>& flows, bool insert, int position);
  void RebindRunFlows();
  void RemoveFlow(int index);
  // Id 0: every flow; else the flows of that id. The index of the first removed flow, -1
  // when none matched (0 for id 0).
  int RemoveFlowsById(int8_t id);
  // The life cycle of one of this character's run flows from outside its own step (the
  // flow operation command acts on another character's flows too).
  void StartRunFlow(cRunFlow& flow);
  void EndRunFlow(cRunFlow& flow);
  void StopRunFlowForever(cRunFlow& flow);
  void Trigger(int8_t kind) { TriggerEx(kind, nullptr, 0); }
  // Starts every flow of timing `kind` whose rules pass; `other` is the character that
  // caused the event, `idFilter` (1 ..) limits the flows to that flow id.
  void TriggerEx(int8_t kind, cChara* other, int8_t idFilter);
  void ResetFlowMarks();
  // Starts the scheduled animations of running, unpaused flows that are due at the flow's
  // frame counter (game/engine/flow_anime.h), newest at the front.
  void StartScheduledAnimations();
  void RemoveFlowAnimes(int serial) { ::RemoveFlowAnimes(m_lstAnime, serial); }
  void RemoveAnimes(int anime) { RemoveAnimesByNumber(m_lstAnime, anime); }
  void PauseFlowAnimes(int serial);
  void ResumeFlowAnimes(int serial) { ::ResumeFlowAnimes(m_lstAnime, serial); }
  int RunCommand(cRunCmd* state);
  // The body of the kinds' RunFlows: the start of the step, every running flow one step, the
  // end-of-step bookkeeping. `stopOnKilled` for the computer kind. 1 when the character died.
  [[nodiscard]] int StepFlows(bool deathOnly, bool stopOnKilled);
  // The frame speeds at the start of a step, to which the movement commands add: the
  // automatic scroll's speeds (0 on an axis stopped at its limit) for a character that moves
  // with the scroll, else 0; the y speed only for a flying character (a walking one keeps
  // the gravity it gathered).
  void StartFrameSpeeds();
  int StepsPerFrame() const;

  // ---- drawing (game/draw/chara_draw.cpp) ----
  // Draws the character for this frame at the screen rectangle the caller placed (or at its
  // screen lock): its cel from the right sheet and facing, its display effect, its mark.
  // With `noStep` nothing advances (a paused or repeated frame).
  void Draw(cDrawTarget& target, int noStep);
  // A dead character through its death effect; 1 when it may be removed.
  int DrawDying(cDrawTarget& target, int noStep);
  // Runs the display effect without drawing; 1 when it ended (its number is then 0).
  int StepEffectOnly(int noStep);
  // Steps the own and the flow animations; the cel to show.
  int StepAnimation(int noStep);
  // The graphic offset plus the animation set's state offsets; sets or clears the tint.
  int GetCelOffset(cDrawSource* source) const;
  void DrawHpGauge(cDrawTarget& target);
  void DrawSpGauge(cDrawTarget& target);
  // One gauge (which: 0 HP, 1 SP); counts its display time down.
  void DrawGauge(cDrawTarget& target, cGauge& gauge, int which);

  // ---- links ----
  cVector<cChara*> m_vTarget;
  cChara* m_lpParent = nullptr;
  cVector<cLink> m_vLinkedBy;
  int32_t m_bSummonAttack = 0;
  int8_t m_cSummonAttackFlow = 0;

  // ---- shots that point at this character (game/engine/shot.h) ----
  struct cShotLink {
    cShot* shot;
    int32_t role;  // kShotLinkTarget or kShotLinkOwner
    bool operator==(const cShotLink& o) const { return shot == o.shot && role == o.role; }
  };
  cVector<cShotLink> m_vLinkedShot;
  // The link is entered once.
  void AddShotLink(cShot* shot, int role);
  void RemoveShotLink(cShot* shot, int role);
  // Clears this character from every shot that points at it.
  void UnlinkShots();
  // A move: the shots that point at `from` point here instead.
  void TakeShotLinks(cChara& from);

  // ---- damage (game/engine/damage.cpp) ----
  void SetBlowImmunity();
  void SetHitImmunity(int attacker);
  void StepImmunity();
  bool IsImmune() const;
  bool IsImmuneTo(int attacker) const;
  // Damage, hit effect and impact of a body hit by `attacker`; 1 when the HP reached 0.
  [[nodiscard]] int TakeCharaHit(cChara& attacker, int& damage, int& impact);
  void TriggerCharaHit(cChara& attacker, int damage, int impact);
  // The same for a shot or sword.
  [[nodiscard]] int TakeShotHit(cShot& shot, int& damage, int& impact);
  void TriggerShotHit(cShot& shot, int damage, int impact);

  // ---- data and flows ----
  cEdChara m_Data;
  int32_t m_nFlowSerial = 0;
  cGameVector<cRunFlow> m_vRunFlow;
  cGameVector<int8_t> m_vGroupRunning;
  cGameVector<int8_t> m_vGroupEnded;
  cGameVector<int8_t> m_vGroupStarted;
  int32_t m_bGroupEnded = 0;
  int32_t m_bFlowDelete = 0;
  double m_dPlacedX = 0, m_dPlacedY = 0;  // relative move targets are measured from here
  int32_t m_bMoveAnime = 0;
  int32_t m_nMoveAnime = 0;
  int32_t m_nMoveAnimePriority = 0;

  // ---- movement and block contact ----
  double m_dImpactX = 0, m_dImpactY = 0;
  int32_t m_bImpacted = 0;
  double m_dPrevImpactY = 0;
  int32_t m_bNoGravity = 0;
  int32_t m_nLastSideBlock = -1;
  int32_t m_bInAir = 0;
  int32_t m_bJumpCut = 0;
  int32_t m_bJumping = 0;
  // The first jump-blocking state: set by a head bump; no jump starts while it is set. The
  // kinds clear it when the jump has finished (and the player's also when the jump key is let
  // go or a frame passes without a jump command).
  int32_t m_bHeadBump = 0;
  // The second jump-blocking state: set to 8 x the sub-steps per frame when the player is
  // made flying, counted down once per update (per sub-step). Under the oldest computer-jump
  // rule (7.47) it holds back a computer character's jump as well.
  int32_t m_nJumpBlockSteps = 0;
  // The running jump command has started its jump (or, for a computer character, given up).
  // A jump command that begins clears it.
  int32_t m_bJumpStarted = 0;
  // Sub-steps since the floor collision last found ground under the feet; 0 after a
  // landing, also on a block character.
  int32_t m_nAirSteps = 0;
  const cEdBlock* m_lpGroundBlock = nullptr;
  const cEdBlock* m_lpLandBlock = nullptr;
  const cEdBlock* m_lpPrevLandBlock = nullptr;
  int32_t m_nResizeCountdown = 0;
  int32_t m_bScreenLockX = 0, m_bScreenLockY = 0;
  int32_t m_nScreenLockX = 0, m_nScreenLockY = 0;

  // ---- movement state of the movement code and block collision (game/engine/movement.cpp,
  // game/stage/collision.cpp) ----
  int32_t m_bNotAccel[2] = {};      // x, y: no inertia acceleration this step
  int32_t m_bFalling = 0;
  int32_t m_nStandCell = -1;        // BlockTable index under the feet, -1 none
  int32_t m_nPrevStandCell = -1;
  int32_t m_nBlockAction = 0;       // running block action: 3 speed change, 4 left, 5 right
  double m_dBlockActionAmount = 0;
  int32_t m_nBlockActionTimer = 0;  // sub-steps
  // Jumping is forbidden: set while the player stands on a block whose action forbids it,
  // cleared when it stands on a block with another action. The player's held jump key then
  // counts as released.
  int32_t m_bJumpHoldBlocked = 0;
  int32_t m_nJumpLength = 0;        // steps of a jump started by a jump block
  int32_t m_nItemCooldown = 0;      // sub-steps before an item block gives again
  int32_t m_nItemCell = -1;         // the previous standing cell the item block last saw
  cVector<int32_t> m_vTouchedItems;  // ids of the items taken that are still touched

  // ---- death ----
  int32_t m_bDead = 0;
  int32_t m_nDeathFrames = 0;
  int32_t m_nCrush = 0;  // 2: a summoned block caught the character; the next pass crushes it

  // ---- squeeze and riding ----
  int32_t m_bSqueezeX1 = 0, m_bSqueezeX2 = 0, m_bSqueezeY1 = 0, m_bSqueezeY2 = 0;
  double m_dSqueezeX1 = 0, m_dSqueezeX2 = 0, m_dSqueezeY1 = 0, m_dSqueezeY2 = 0;
  // Stepped off or was pushed by a block character: a ground-turning move turns back.
  int32_t m_bLeftBlockChara = 0;
  int32_t m_lpRideChara = 0;
  int32_t m_nRideCharaId = 0;
  double m_RideWork[4] = {};
  double m_SavedPos[4] = {};

  // ---- status ----
  int32_t m_nHP = 0;
  cGauge m_HPGauge;
  int32_t m_nSP = 0;
  cGauge m_SPGauge;
  cGameVector<int32_t> m_vCharaVar;
  int32_t m_nImmunity = 0;
  std::list<cImmunity> m_lstImmunity;
  cFlowAnimeList m_lstAnime;  // flow animations, newest first
  int32_t m_bKilled = 0;  // removed by a command: it leaves without a defeat
  int32_t m_nScale = 1;  // the record's enlargement
  // Sight: kind 0 none, 1 and 3 a circle or square about the character, 2 and 4 in front of
  // it; radius in dots (16 per half block); the forward shift of kinds 2 and 4.
  int8_t m_cSight = 0;
  int32_t m_nSightRadius = 0;
  int32_t m_nSightOffset = 0;
  int32_t m_nScale16 = 0;
  cHitBox m_BodyHitBox;
  cHitBox m_ShotHitBox;

  // ---- display ----
  cCharaEffect m_CharaEffect;  // index 0: no display effect

 private:
  void InitRunFlow(cRunFlow& run, cFlow& flow, bool insert);
  void CopyMembers(const cChara& other);
  // A source that linked to itself: the links are this character's own.
  void ReplaceSelf(const cChara* from);
  // Registers this character with the characters its slots and summoner point at.
  void LinkOutgoing();
  // Points the characters that hold `from` at this character instead.
  void RepointIncoming(cChara* from);
  static void RemoveLink(cChara* at, cChara* other, int kind);
  static void AddLink(cChara* at, cChara* other, int kind);
};

// The taking of an item by a character (the stage-play scene installs it): the take
// result, 0, or 1 the stage is cleared, 2 the taker is gone. Until one is installed no item
// is taken and the result is 0; null restores that default.
using ItemTaker = int (*)(cItem& item, cChara& taker);
void SetItemTaker(ItemTaker taker);
[[nodiscard]] int TakeItem(cItem& item, cChara& taker);

// The character whose object id is `id`: the player characters first, then the stage's
// characters, each in order; null when none.
cChara* FindCharaBySerial(int id);
