// The story save slots and the challenge file of the game progress in force (Progress),
// and the slot list drawing of the menus.
#pragma once

#include "game/data/game_globals.h"

// Saves Progress into story slot `slot` (from 0): its total recomputed, stamped with the
// local time, written whole so that the old file is replaced only on success. Then the
// slot's header in SaveHeaders is marked used with the stamp and the result is 1. On
// failure the old file and header stay, the buzzer sounds, the player is told which file
// could not be written (ReportSaveFailure) and the result is 0. Game thread.
[[nodiscard]] int SaveStorySlot(int slot);
// Loads story slot `slot` or "user_data\challenge\Challenge.dat" into Progress with the
// mode's life rule; 0 (Progress unchanged) when the file cannot be read whole. A story slot
// that cannot be read is told to the player with its file name (ReportGameLoadFailure).
[[nodiscard]] int LoadStorySlot(int slot);
[[nodiscard]] int LoadChallenge();

// The slot list: a window of 320 x rows x 16 pixels at (x, y) with one line per slot from
// `first` (those that exist): the slot number from 1 and the slot's time stamp (FormatSlotTime),
// lines of palette colour 240 between rows.
void DrawSlotList(DDSURFACEDATA* surface, int x, int y, cVector<cSlotHeader>& headers,
                  int first, int rows);
// "yyyy/mm/dd hh:mm" of a used header at (x, y), "読み込みに失敗" for a damaged one; nothing
// for an unused one.
void FormatSlotTime(DDSURFACEDATA* surface, int x, int y, const cSlotHeader& header);
