// The drawing of the rankings: one genre's table with its title and hint (the world map, the
// challenge list and the display after a clear), and the places a play reached.
#pragma once

#include "game/data/records/rankings.h"
#include "game/graphics/dd_types.h"

// The stage's ranking record in force: the world map and the challenge list load it when a
// stage is chosen, stage play inserts into it and saves it.
extern cRankFile RankingFile;

// Table `genre` of `record` into `dst` with its top left at (x, y): the window (270 x 351 at
// x + 1, y + 1), the title with the genre's name, every used place (place, name, value), the
// genre-switch hint when the current play kind enables more than one genre, and the place
// marker at place `place` unless it is -1. Names and the title are drawn as letters, never as
// symbol pictures. A genre without a table draws through the checked access.
void DrawRankTable(const cRankFile& record, DDSURFACEDATA* dst, int x, int y, int genre,
                   int place);

// The places this play reached (`places`: per genre, -1 when none) as a window of the shown
// genres with their values at (x, y), and a place marker on the row of each reached genre.
// `oneStage`: in one-stage play the stage's own genre switches alone decide what is shown.
void DrawRankResults(DDSURFACEDATA* dst, int x, int y, const int* places, int oneStage);
