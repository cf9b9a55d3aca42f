// The game player's program-wide objects: threads, menu cursor, surface and bitmap tables,
// fonts, sounds, music, the project records loaded for play and the run-time tables.
//
// All are constructed before the entry point, in the order of this header, and destroyed
// after it returns in the reverse order. Start-up fills them; none is reconstructed during
// the run. The databases (Database) and the common palette (CommonPalette) are the model's
// own program-wide objects and are used from there.
#pragma once

#include <string>

#include "foundation/anime_player.h"
#include "foundation/bgm_manager.h"
#include "foundation/containers.h"
#include "foundation/menu_cursor.h"
#include "foundation/win32/app.h"
#include "foundation/win32/thread.h"
#include "game/data/checked_access.h"
#include "game/data/effect_states.h"
#include "game/data/records/progress.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/dd_types.h"
#include "game/graphics/ds_sound.h"
#include "model/chara.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "model/world_map.h"

// Sizes of the fixed tables.
constexpr int kBitmapCount = 72;
constexpr int kFontCount = 3;

// Window registry handed to every dialog of the game player.
extern cApp App;

// Worker threads: the frame loop, the modal in-game sub-loops, the ranking display and the
// stage file loader. Each starts with no thread.
extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;
extern cThread thStageLoad;

// The cursor stack shared by every menu scene; one zeroed level at start.
extern cMenuCursor MenuCursor;

// Surface lists with the definitions they were made from, in pairs: stage bitmaps, swords
// and effects of the stage, the menu scenes' bitmaps, the picture command's pictures and the
// text pictures. Empty at start.
extern cVector<DDSURFACEDATA> StageBmpSurfaces;
extern cVector<DDBMPDATA> StageBmpDefs;
extern cVector<DDSURFACEDATA> SwordSurfaces;
extern cVector<DDBMPDATA> SwordDefs;
extern cVector<DDSURFACEDATA> EffectSurfaces;
extern cVector<DDBMPDATA> EffectDefs;
extern cVector<DDSURFACEDATA> SceneSurfaces;
extern cVector<DDBMPDATA> SceneDefs;
extern cList<DDSURFACEDATA> PictureSurfaces;
extern cList<DDSURFACEDATA> TextPictureSurfaces;
extern cList<DDBMPDATA> TextPictureDefs;

// The fixed surfaces, created from BitmapTable by index (zero records until then); the
// fonts (element 0 also draws the frames-per-second figure) and their digit surfaces.
extern DDSURFACEDATA SurfaceTable[kBitmapCount];
extern Font Fonts[kFontCount];
extern DDSURFACEDATA FontSurfaces[kFontCount];

// The built-in definitions: the 72 fixed bitmaps, the three fonts (face name and the eleven
// settings handed to font creation; start-up replaces the face name and a cache mode of 2)
// and the three digit surfaces (no file, colour key on).
extern DDBMPDATA BitmapTable[kBitmapCount];
extern FONTDATA FontTable[kFontCount];
extern DDBMPDATA FontSurfaceDefs[kFontCount];

// Sound-effect players (the system sounds, then the database sounds) and the definitions
// start-up makes them from. Empty at start.
extern cVector<DSSOUNDDATA> SoundPlayers;
extern cVector<DSSOUNDINFO> SoundDefs;

// Background music; not initialised until start-up.
extern cBgmManager BgmManager;

// "data\System.dat"; the defaults of the record, registered for the program's version,
// until start-up loads it.
extern cEdSysData SystemData;

// Run-time tables built by the database stage (database_load.h): one sequence per
// animation and per effect entry; the prepared character-effect and screen-effect states,
// element [0] the plain set, [1] the set started with kind 1 (reversed).
extern cGameVector<cAnimeSeq> AnimeSequences;
extern cGameVector<cAnimeSeq> EffectSequences;
extern cGameVector<cCharaEffect> EffectTemplatesA[2];
extern cGameVector<cScrEffect> EffectTemplatesB[2];

// The stage being played, and the stage as last read from a stage file (its settings,
// layers and variable names, without the placed records and the stage palette). Both hold
// the game's stage defaults until a stage file fills them: the settings' defaults, no cells
// and no variable names (the game never sizes them to a new stage's).
extern cEdStage PlayStage;
extern cEdStage LoadedStage;
// The player character's record taken from the loaded stage. (The play state that stage
// set-up builds from it is game/stage/play_objects.h.)
extern cEdChara PlayerCharaData;
// "data\WorldMap.dat"; a new world map until start-up loads it.
extern cEdWorldMap WorldMap;
// The stage file named on the command line, played at once; empty when none.
extern std::string StageFileArg;

// ---- game progress and save slots -----------------------------------------------------
// The game progress in force, its copy at the start of the current stage and at the start
// of the one before; each reset with the System data's number of challenge stages. Their
// loads and saves normalise against WorldMap and SystemData.
extern cProgress Progress;
extern cProgress ProgressAtStart;
extern cProgress ProgressAtPrevStart;
// One header per story save slot (99), unused until the slots are scanned.
extern cGameVector<cSlotHeader> SaveHeaders;
// ---- end of game progress and save slots ------------------------------------------------

// The entry of SurfaceTable whose image the entry `index` shares, or -1 when it has its
// own (or `index` is not an entry).
int SharedImageSource(int index);

// Points every sharing entry of SurfaceTable at the entry whose image it shares. Start-up
// calls it once, before any surface of the table is created.
void LinkSharedSurfaces();
