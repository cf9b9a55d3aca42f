// Headless stage play for tests and benchmarks.
#include "game/stage/stage_harness.h"

#include <cstring>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"

// Builds small stages in code, loads them into the game's global stage state and plays them
// without a screen, giving one hash per scripted frame. Load copies the stage into the globals
// before set-up reads them, and Run then drives a step function such as PlayFrameStep or
// MotionStep over that state. The object lists, block grid and stage records are globals shared by
// all harnesses, so Load must come before Run.
void cNullStageServices::RequestMusic(int number, int) {
  m_vMusicRequests.push_back(number);
  m_nLastMusic = number;
}

cEdStage MakeTestStage(int w, int h) {
  cEdStage s(kStageBare);
  s.m_vBlock.clear();
  s.m_vChara.clear();
  s.m_vItem.clear();
  s.m_nWidth = w;
  s.m_nHeight = h;
  s.m_nDotWidth = w * kBlockDots;
  s.m_nDotHeight = h * kBlockDots;
  s.m_nPitch = ComputePitch(w, &s.m_nPitchShift);
  s.m_nBgm = 0;
  s.DeriveHitLevel();
  // The player has to be entry 0, because Load takes PlayerCharaData from there; tests append
  // other characters after it.
  s.m_vChara.push_back(MakePlacedChara(0, 0, 0));
  return s;
}

cEdChara MakePlacedChara(int column, int row, int oper) {
  cEdChara c;
  c.m_sGraphic = 1;
  c.m_cOperator = static_cast<int8_t>(oper);
  c.m_cFaceRight = 0;
  c.m_cForce = static_cast<int8_t>(oper == 0 ? 0 : 1);
  c.m_cClones = 0;
  c.m_cFlight = 0;
  c.m_cGiant = 1;
  c.m_cActsAsBlock = 0;
  c.m_sOffsetX = c.m_sOffsetXClone = c.m_sOffsetY = c.m_sOffsetYClone = 0;
  c.m_nHeldItem = -1;
  c.m_sCellX = static_cast<int16_t>(column);
  c.m_sCellY = static_cast<int16_t>(row);
  return c;
}

cEdBlock MakePlacedBlock(int column, int row, int type) {
  cEdBlock b;
  b.m_sGraphic = 1;
  b.m_cBlockType = static_cast<int8_t>(type);
  b.m_cFreeForce = -1;
  b.m_cNoSummon = 0;
  b.m_sCellX = static_cast<int16_t>(column);
  b.m_sCellY = static_cast<int16_t>(row);
  return b;
}

cEdItem MakePlacedItem(int column, int row) {
  cEdItem it;
  it.m_sGraphic = 1;
  it.m_cGiant = 1;
  it.m_sOffsetX = it.m_sOffsetY = 0;
  it.m_sCellX = static_cast<int16_t>(column);
  it.m_sCellY = static_cast<int16_t>(row);
  return it;
}

// The clock starts at a fixed 1000 and NewSeed reads the time, so each harness sets up with the
// same seed and runs can be repeated.
cStageHarness::cStageHarness()
    : m_Clock(1000),
      m_Play(m_Services),
      m_SavedPlay(PlayStage),
      m_SavedLoaded(LoadedStage),
      m_SavedPlayer(PlayerCharaData),
      m_SavedProgress(Progress) {}

// The lists are emptied, while the four records copied by the constructor are written back.
// Harnesses that overlap must end in reverse order of construction, or an older copy is
// overwritten by a newer one.
cStageHarness::~cStageHarness() {
  Players.clear();
  Charas.clear();
  Items.clear();
  BlockTable.clear();
  PlayStage = m_SavedPlay;
  LoadedStage = m_SavedLoaded;
  PlayerCharaData = m_SavedPlayer;
  Progress = m_SavedProgress;
}

void cStageHarness::Load(const cEdStage& stage, int newMusic) {
  PlayStage = stage;
  LoadedStage = stage;
  PlayerCharaData = stage.m_vChara.Get(0);
  m_Play.SetupStage(0, newMusic);
}

cVector<uint64_t> cStageHarness::Run(const cVector<cStageInput>& script,
                                     const FrameStep& step) {
  cVector<uint64_t> hashes;
  // Whole milliseconds only: a rate of 60 advances the clock by 1000 / 60 = 16 a frame. A rate of
  // zero or below falls back to 60, which also avoids dividing by zero.
  const int rate = PlayStage.m_nFrameRate > 0 ? PlayStage.m_nFrameRate : 60;
  for (const cStageInput& in : script) {
    m_Clock.Advance(1000 / rate);
    step(m_Play, in);
    ++m_Play.m_nPlayFrame;
    hashes.push_back(StateHash());
  }
  return hashes;
}

namespace {
// FNV-1a over the bytes of each value.
struct cHasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the raw bytes of the value, so pass plain scalars: padding or pointers in a struct
  // would make equal states hash differently.
  template <class T>
  void operator()(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Object(const cObject& o) {
    (*this)(o.m_nId), (*this)(o.m_nRemain), (*this)(o.m_nDir), (*this)(o.m_nAttr3);
    (*this)(o.m_dX), (*this)(o.m_dY), (*this)(o.m_dRight), (*this)(o.m_dBottom);
    (*this)(o.m_dSpeedX), (*this)(o.m_dSpeedY), (*this)(o.m_nW), (*this)(o.m_nH);
    (*this)(o.m_bFlying), (*this)(o.m_nScrLeft), (*this)(o.m_nScrTop);
  }
};
}  // namespace

// Values are fed in a fixed order and the lists in their own order, so reordering objects changes
// the result. State not listed here, such as hit points, goes unnoticed.
uint64_t cStageHarness::StateHash() const {
  cHasher hash;
  const cStagePlay& p = m_Play;
  hash(p.m_Cam.x.m_dPos), hash(p.m_Cam.y.m_dPos), hash(p.m_Cam.x.m_bAtLimit);
  hash(p.m_Cam.y.m_bAtLimit), hash(p.m_nPlayFrame), hash(p.m_nTimer);
  hash(p.m_nCharaCounter), hash(p.m_nItemCounter), hash(p.m_nSeed);
  for (const cCharaPlayer& c : Players) hash.Object(c), hash(c.m_nCrush);
  for (const cCharaCom& c : Charas) hash.Object(c), hash(c.m_nCrush);
  for (const cItem& it : Items) hash.Object(it);
  // Walks the whole grid with its margins: a 512 x 512 stage has 1024 x 532 cells, hashed every
  // frame.
  for (const cBlockCell& cell : BlockTable) {
    hash(cell.m_Block.m_sGraphic), hash(cell.m_Block.m_cBlockType), hash(cell.m_cLatch);
  }
  return hash.h;
}

void PlayFrameStep(cStagePlay& play, const cStageInput& input) {
  if (!Inputs.empty()) {
    cInput& in = Inputs[0];
    in.m_wDirection = static_cast<uint16_t>(input.dir);
    in.m_wButtons = static_cast<uint16_t>(input.buttons);
    // Filtering comes first so that the history and key logs are taken from the filtered input.
    FilterPlayerInput(play, in);
    in.RecordHistory();
    in.UpdateKeyLogs();
  }
  // The harness plays on through every frame: a clear or a death shows in the state it
  // hashes, and the tests that need the frame's outcome run their own step.
  (void)RunPlayFrame(play);
}

void MotionStep(cStagePlay& play, const cStageInput& input) {
  play.m_Cam.x.Step();
  play.m_Cam.y.Step();
  const double walk = PlayStage.m_dSpeedStep / 2;
  for (int s = 0; s < PlayStage.m_nSubSteps; ++s) {
    for (cCharaPlayer& p : Players) {
      // Left wins when both bits are set, and no direction bit stops the player at once.
      p.m_dSpeedX = (input.dir & 1) ? -walk : (input.dir & 2) ? walk : 0;
      p.ApplyGravity();
      p.MoveBySpeedX(2);
      p.OnMovedX();
      p.MoveBySpeedY(2);
      p.OnMovedY();
    }
    for (cCharaCom& c : Charas) {
      c.ApplyGravity();
      c.MoveBySpeedY(2);
      c.OnMovedY();
    }
  }
  // Done once after the last sub-step, as StateHash reads the screen positions.
  for (cCharaPlayer& p : Players) p.UpdateScreenPos();
  for (cCharaCom& c : Charas) c.UpdateScreenPos();
}
