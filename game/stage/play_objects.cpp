// The play state's lists, defined in their construction order.
//
// They are constructed apart from game/data/game_globals.cpp: their constructors make empty
// lists and read no other object, and the characters' destruction unlinks only characters of
// these lists (kept in one file, so in the same order as before) and the stage's shots.
#include "game/stage/play_objects.h"

cGameVector<cCharaPlayer> Players;
cGameVector<cBlockCell> BlockTable;
cList<cCharaCom> Charas;
cList<cItem> Items;
