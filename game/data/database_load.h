// The game player's database stage: the ten databases and the run-time tables built on them.
//
// Main thread, during start-up only, before the game thread and the workers start. The
// tables are read-only afterwards: the character engine plays AnimeSequences and
// EffectSequences and copies effect states out of EffectTemplatesA and EffectTemplatesB.
#pragma once

#include <string>

#include "foundation/anime_player.h"
#include "game/data/checked_access.h"
#include "game/data/effect_states.h"

// Reports a database file that could not be read, with the game player's texts: one for a
// file refused as newer than the program, one for every other failure. Appends the text to
// the report log and shows it in an error box titled "エラー".
void ReportGameLoadFailure(const char* path);

// The file a failure message names for database entry `entry` of list `list` (0..9, in
// cDatabase's order) whose picture is `path`: the path itself, or, for an entry that names no
// file, the database file and the entry number, so that the message says where to look.
std::string DatabaseEntryFileName(int list, int entry, const std::string& path);

// The database stage of start-up: reads the ten database files into Database (reporting the
// first that fails with ReportGameLoadFailure), then fills the spare effect lists and builds
// the four tables, in that order. False when a file failed: nothing is built then, and the
// lists read before that file stay as read.
[[nodiscard]] bool LoadGameDatabase();

// Makes the spare character-effect and screen-effect lists of Database exact copies of the
// character-effect and screen-effect lists (entries assigned one by one onto default
// character-effect records).
void FillSpareEffectLists();

// One sequence per animation entry of Database, same index: the frames' cells, display
// times x 6 frames and hold flags (1 from the first frame with its command flag set; entry
// 0 holds every frame for 0 frames), then a terminator: {-2, 0, 1} (restart) for entry 0,
// {-4, 0, 0} (end) for the others.
void BuildAnimeSeqTable(cVector<cAnimeSeq>& table);
// The same over the effect list: no hold flags but for entry 0, whose frames last 0 frames.
void BuildEffectSeqTable(cVector<cAnimeSeq>& table);
// One state per character-effect entry in each set: the plain set prepared in the stored
// direction, the kind-1 set in reverse (from the spare list, whose entries it may change).
void BuildCharaEffectStates(cVector<cCharaEffect>& plain, cVector<cCharaEffect>& kind1);
// The same over the screen-effect list.
void BuildScrEffectStates(cVector<cScrEffect>& plain, cVector<cScrEffect>& kind1);
