// The modal sub-loop's rules and the runner seam.
#include "game/stage/modal_loop.h"

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/items.h"

namespace {

constexpr int kSoundCursor = 0;
constexpr int kSoundDecide = 1;
constexpr int kSoundMessageAdvance = 12;

ModalLoopRunner Runner = nullptr;

}  // namespace

void SetModalLoopRunner(ModalLoopRunner runner) { Runner = runner; }

void RunModalLoop(cStagePlay& play) {
  if (Runner && !play.m_bShutDown) Runner(play);
}

// A pace of 0 or less falls back to 60, so ReplayAutoProgressFrames in Advance gets a positive
// rate.
cModalLoop::cModalLoop(cStagePlay& play, cInput& input, int framesPerSecond)
    : m_Play(play), m_Input(input), m_nFps(framesPerSecond > 0 ? framesPerSecond : 60) {}

// Begin hands this to PreselectChoice as its test. A missing character or item, or an index
// outside its variable list, counts as no match instead of being read.
bool cModalLoop::ChoiceHolds(const cChoiceEntry& e) const {
  switch (e.kind) {
    case kChoiceTargetCommon: {
      const auto& v = Progress.m_vnCommonVars;
      return e.index >= 0 && e.index < static_cast<int>(v.size()) && v[e.index] == e.value;
    }
    case kChoiceTargetStage: {
      const auto& v = m_Play.m_vStageVars;
      return e.index >= 0 && e.index < static_cast<int>(v.size()) && v[e.index] == e.value;
    }
    case kChoiceTargetChara: {
      const cChara* c = m_Play.m_lpCurrentChara;
      return c && e.index >= 0 && e.index < static_cast<int>(c->m_vCharaVar.size()) &&
             c->m_vCharaVar[e.index] == e.value;
    }
    case kChoiceTargetItem: {
      // Values 1 and 2 of the item whose commands show the message.
      const int32_t* v = RunningItemValues();
      // The index counts from 1 here, so index 2 compares v[1]; the other targets count from 0.
      return v && (e.index == 1 || e.index == 2) && v[e.index - 1] == e.value;
    }
    default:
      return false;
  }
}

void cModalLoop::Begin() {
  cModalWait& w = m_Play.m_Modal;
  w.autoFrames = 0;
  // The held state has to be read before ClearButtons below wipes it, and SaveTo has to copy the
  // input before the clears, because End restores that copy.
  w.heldAtOpen = (m_Input.m_wButtons & 1) ? 1 : 0;
  m_Input.SaveTo(m_Saved);
  m_Input.ClearHistory();
  m_Input.ResetKeyLogs();
  m_Input.ClearDirection();
  m_Input.ClearButtons();
  const int count = static_cast<int>(w.choices.size());
  if (count == 0) return;
  MenuCursor.Reset();
  int row = 0;
  if (m_Play.m_bReplayPlayback) {
    const int at = m_Play.m_nChoiceRead;
    // Past the end of the log the row stays 0 and the read position does not move.
    if (at >= 0 && at < static_cast<int>(m_Play.m_vChoiceLog.size())) {
      row = m_Play.m_vChoiceLog[at];
      m_Play.m_nChoiceRead = at + 1;
    }
  } else {
    row = PreselectChoice(w.choices, [this](const cChoiceEntry& e) { return ChoiceHolds(e); });
  }
  // A recorded or preselected row may not fit this list, so it is clamped before the cursor and
  // the wait take it.
  row = ClampChoice(row, count);
  MenuCursor.m_lpTop->nRow = row;
  w.chosen = row;
}

void cModalLoop::Steer() {
  cModalWait& w = m_Play.m_Modal;
  // Taken before FilterEdges changes the buttons; Advance passes both this raw state and the
  // filtered one to StepModalWait.
  m_nDown = m_Input.m_wButtons & 1;
  m_Input.RecordHistory();
  m_Input.FilterEdges(0);
  const int count = static_cast<int>(w.choices.size());
  // In replay playback the recorded choice stands: the viewer's keys moving the cursor would
  // make the play differ from the recording.
  if (count > 0 && w.delay < 1 && !m_Play.m_bReplayPlayback) {
    m_Input.ApplyRepeat();
    const int edge = m_Input.m_wDirection;
    MenuCursor.MoveGrid(edge, 0, 0, 0, 16, 0, count);
    w.chosen = ClampChoice(MenuCursor.m_lpTop->nRow, count);
    if (edge & (kEdgeUp | kEdgeDown)) m_Play.m_Services.PlaySystemSound(kSoundCursor);
  }
}

int cModalLoop::Advance() {
  cModalWait& w = m_Play.m_Modal;
  // Outside replay playback the limit passed on is -1.
  const int autoLimit = m_Play.m_bReplayPlayback
                            ? ReplayAutoProgressFrames(m_Play.m_nReplayAutoProgress, m_nFps)
                            : -1;
  return StepModalWait(w, m_Input.m_wButtons & 1, m_nDown, autoLimit);
}

void cModalLoop::End(int how) {
  // After any other end the saved input is dropped and player 1 goes on with the live one.
  if (how != kModalEndKey) return;
  const cModalWait& w = m_Play.m_Modal;
  m_Play.m_bHeldSuppress = 1;
  m_Play.m_Services.PlaySystemSound(
      w.kind == kModalMessage && w.choices.empty() ? kSoundMessageAdvance : kSoundDecide);
  m_Input.RestoreFrom(m_Saved);
}

void SetGameWait(cStagePlay& play, int frames) {
  cModalWait& w = play.m_Modal;
  w.kind = kModalGameWait;
  w.delay = 0;
  w.keyWait = 0;
  w.frames = frames;
  // With no choices Begin returns before it touches MenuCursor, and Steer leaves the cursor alone.
  w.choices.clear();
  w.chosen = 0;
}
