// cFlowAnime, an animation attached to a character by a flow command's schedule or by the
// run-animation command, and the operations on a character's list of them. Each one plays
// its own copy of its sequence, so lengthening a frame for one command never changes the
// shared animation table. Game thread only.
#pragma once

#include <cstdint>
#include <list>

#include "foundation/anime_player.h"
#include "foundation/containers.h"

struct cAnimeSchedule;

struct cFlowAnime {
  cAnimePlayer m_Player;        // its own sequence table (one sequence)
  int32_t m_nAnime = 0;         // animation number
  int32_t m_bInChoice = 0;      // 1 for a flow command's animation
  int32_t m_nCountdown = 0;     // frames of the schedule entry's length, counted down
  int32_t m_nCountdownBias = 0;  // the command's time x 6, frames
  int32_t m_nFlowSerial = -1;   // serial of the run flow that attached it
  int32_t m_bPaused = 0;
};

using cFlowAnimeList = std::list<cFlowAnime>;

// Entry `anime` of `table` copied, with its first frame marked as hold point (the command
// frame) lengthened by `extra` frames (at most to INT32_MAX); no marked frame, or extra 0 or
// less, leaves the copy as it is. A bad number reports through the checked access and copies
// entry 0.
cAnimeSeq LoopLengthenedCopy(const cVector<cAnimeSeq>& table, int anime, int extra);

// The flow animation of a due schedule entry of the run flow with serial `serial`: a copy of
// the entry's animation, its hold frame lengthened by (command time - 1) when the command
// lasts more than one frame and the entry loops, started at frame 0 and advanced by the
// entry's skip; countdown = the entry's length, bias = its command time.
cFlowAnime MakeScheduledAnime(const cAnimeSchedule& entry, const cVector<cAnimeSeq>& table,
                              int serial);

// Every flow animation of flow `serial` removed, paused or resumed; every one of animation
// `anime` removed. With `dropFinished` (the old pause of the flow operation), a paused
// animation whose countdown and bias are used up is removed instead.
void RemoveFlowAnimes(cFlowAnimeList& list, int serial);
void RemoveAnimesByNumber(cFlowAnimeList& list, int anime);
void PauseFlowAnimes(cFlowAnimeList& list, int serial, bool dropFinished);
void ResumeFlowAnimes(cFlowAnimeList& list, int serial);
