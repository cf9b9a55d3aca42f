// Spawning: placed characters and items into the stage's lists at set-up, and the summons
// of characters, items and blocks during play, with the unsticking of summoned characters
// and the crush marks of summoned blocks. Game thread only; the live play state's camera
// and lists are used.
#pragma once

#include "foundation/containers.h"
#include "game/stage/chara_kinds.h"
#include "model/shot.h"

// Block summon actions of a summon record.
enum : int { kSummonPlace = 0, kSummonErase = 1, kSummonToggle = 2 };

// Pixel position of the centre of stage cell (column, row).
double CellPixelX(int column);
double CellPixelY(int row);

// Clone count + 1 copies of the record at the cell, each shifted by its spawn offsets;
// copies outside the coordinate space are dropped. `counter` advances per stored copy.
void SpawnCharacter(cList<cCharaCom>& list, int column, int row, int& counter,
                    const cEdChara& record, const cItem* carried);
// One item at the cell shifted by its initial offset; dropped outside the space.
void SpawnItem(cList<cItem>& list, int column, int row, int& counter, const cEdItem& record);

// Copies of `record` at pixel (x, y) with the given faction and facing. A copy caught in a
// map block is moved up, left, then up and left by one pixel; one still caught is removed.
// Stored copies get the summon's life time and attack settings, the first player as their
// first target and `summoner` (may be null) as their summoner, and join their faction's list.
void SummonCharacter(cList<cCharaCom>& list, double x, double y, int faction, int facing,
                     const cEdShot& data, const cEdChara& record, int& counter,
                     cChara* summoner);
void SummonItem(cList<cItem>& list, double x, double y, const cEdShot& data,
                const cEdItem& record, int& counter);
// Places, erases or toggles the block at the cell of (x, y). 1 when a failure option
// refused the block (the old cell is back), else 0. A toggle leaves the cells in the play's
// list of toggled cells alone and adds the cell it changed; the summon command empties the
// list before each summon.
int SummonBlock(double x, double y, const cEdShot& data, const cEdBlock& block);
// Marks the players and active characters that the new block at `cell` catches (crush
// marker 2). 1 as soon as one is caught whose failure option is set.
int MarkBlockSummonVictims(int cell, int column, int row, const cEdShot& data);
