// The game player's program-wide objects, defined in their construction order.
//
// Some live beside the code that owns them: MainWnd (game/app/game_wnd.cpp), Replay and
// PrevReplay (game/app/replay_game.cpp), OptionData, FreeData and ReplayData
// (game/data/user_data.cpp), RankingFile (game/app/rank_draw.cpp) and the play state's
// Players, BlockTable, Charas and Items (game/stage/play_objects.cpp). C++ leaves the order
// between files open, so they are not constructed in the place the list of objects gives
// them. That cannot show: their constructors only register their own fields (for the data
// version, a constant set before any constructor runs) and set their defaults, or make empty
// lists, and no constructor here reads them.
#include "game/data/game_globals.h"

#include <cstring>

#include "game/data/input.h"

namespace {
// Settings of one bitmap definition row; anything not named is 0 (video memory, no colour
// key, own image, required, no mirroring).
struct BitmapRow {
  const char* file;
  int colourKey;
  int systemMemory;
  int textureMemory;
  int sharesImage;
  int optional;
  int mirrorWidth;
  int width;
  int height;
};

// Composes a definition from its row, the way every fixed definition is made.
DDBMPDATA MakeDefinition(const BitmapRow& r) {
  DDBMPDATA d;
  std::memset(&d, 0, sizeof d);
  std::strncpy(d.szFileName, r.file, sizeof d.szFileName - 1);
  d.bColorKey = r.colourKey;
  d.nDDMemory = r.systemMemory;
  d.nDTMemoryType = r.textureMemory;
  d.bNoTexture = r.sharesImage;
  d.bTolerant = r.optional;
  d.nMirrorW = r.mirrorWidth;
  d.nWidth = r.width;
  d.nHeight = r.height;
  return d;
}

const char* const kCharacterSheets[8] = {
    "bmp\\Character1.bmp", "bmp\\Character2.bmp", "bmp\\Character3.bmp",
    "bmp\\Character4.bmp", "bmp\\Character5.bmp", "bmp\\Character6.bmp",
    "bmp\\Character7.bmp", "bmp\\Character8.bmp"};
const char* const kBackgroundPlaceholders[8] = {
    "背景その1.bmp", "背景その2.bmp", "背景その3.bmp", "背景その4.bmp",
    "背景その5.bmp", "背景その6.bmp", "背景その7.bmp", "背景その8.bmp"};

// Character sheets: rows 4..19 in video memory with their mirrored twins, rows 22..37 their
// system-memory copies. Sheet 1 is required, the other seven optional.
void FillCharacterRows(DDBMPDATA* t) {
  for (int n = 0; n < 8; ++n) {
    const char* f = kCharacterSheets[n];
    const int opt = n > 0 ? 1 : 0;
    t[4 + 2 * n] = MakeDefinition({f, 1, 0, 0, 0, opt, 0, 0, 0});
    t[5 + 2 * n] = MakeDefinition({f, 1, 0, 0, 1, opt, 32, 0, 0});
    t[22 + 2 * n] = MakeDefinition({f, 1, 1, 0, 1, opt, 0, 0, 0});
    t[23 + 2 * n] = MakeDefinition({f, 1, 1, 0, 1, opt, 32, 0, 0});
  }
}

void FillBitmapTable(DDBMPDATA* t) {
  t[0] = MakeDefinition({"bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0});
  t[1] = MakeDefinition({"bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[2] = MakeDefinition({"bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[3] = MakeDefinition({"bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
  FillCharacterRows(t);
  t[20] = MakeDefinition({"bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[21] = MakeDefinition({"bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16, 0, 0});
  t[38] = MakeDefinition({"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
  t[39] = MakeDefinition({"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16, 0, 0});
  t[40] = MakeDefinition({"bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[41] = MakeDefinition({"bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
  t[42] = MakeDefinition({"bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[43] = MakeDefinition({"bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[44] = MakeDefinition({"bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
  t[45] = MakeDefinition({"bmp\\Loading.bmp", 1, 0, 0, 0, 1, 0, 0, 0});
  t[46] = MakeDefinition({"bmp\\Window.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[47] = MakeDefinition({"bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[48] = MakeDefinition({"bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0});
  t[49] = MakeDefinition({"bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0, 0, 0});
  t[50] = MakeDefinition({"bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[51] = MakeDefinition({"bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[52] = MakeDefinition({"bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[53] = MakeDefinition({"bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
  t[54] = MakeDefinition({"bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0});
  t[55] = MakeDefinition({"bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0, 0, 0});
  // Stand-ins until the stage's background files are put here.
  for (int n = 0; n < 8; ++n)
    t[56 + n] = MakeDefinition({kBackgroundPlaceholders[n], 1, 0, 0, 0, 1, 0, 0, 0});
  // Blank surfaces ("E") of the given sizes.
  t[64] = MakeDefinition({"E", 1, 1, 0, 0, 0, 0, 256, 960});
  t[65] = MakeDefinition({"E", 1, 1, 0, 0, 0, 0, 256, 960});
  t[66] = MakeDefinition({"E", 1, 1, 0, 0, 0, 0, 640, 480});
  t[67] = MakeDefinition({"E", 0, 1, 0, 0, 0, 0, 640, 480});
  t[68] = MakeDefinition({"E", 1, 0, 0, 0, 0, 0, 640, 480});
  t[69] = MakeDefinition({"E", 1, 1, 0, 1, 0, 0, 640, 480});
  t[70] = MakeDefinition({"E", 1, 0, 2, 0, 0, 0, 1024, 1024});
  t[71] = MakeDefinition({"E", 1, 1, 1, 0, 0, 0, 1024, 1024});
}

// Face, then character width, character height, cell width, line height, colour, shadow,
// window picture entry, frame width, frame colour, icon entry, cache mode.
FONTDATA MakeFont(int height, int cell, int line, int cacheMode) {
  FONTDATA f;
  std::memset(&f, 0, sizeof f);
  std::strncpy(f.szFaceName, "ＭＳ ゴシック", sizeof f.szFaceName - 1);
  f.nCharWidth = 0;
  f.nCharHeight = height;
  f.nCellWidth = cell;
  f.nLineHeight = line;
  f.nColor = 241;
  f.bShadow = 1;
  f.nWindowSD = 46;
  f.nFrameWidth = 1;
  f.nFrameColor = 240;
  f.nIconSD = 51;
  f.nFastMode = cacheMode;
  return f;
}

void FillFontTables(FONTDATA* fonts, DDBMPDATA* surfaces) {
  fonts[0] = MakeFont(10, 10, 10, 2);
  fonts[1] = MakeFont(16, 16, 16, 2);
  fonts[2] = MakeFont(30, 32, 32, 0);
  for (int i = 0; i < kFontCount; ++i) surfaces[i] = MakeDefinition({"", 1, 0, 0, 0, 0, 0, 0, 0});
}

// Fills the definition tables right after they are defined, before anything later in this
// file is constructed.
struct cDefinitionTablesInit {
  cDefinitionTablesInit(DDBMPDATA* bitmaps, FONTDATA* fonts, DDBMPDATA* fontSurfaces) {
    FillBitmapTable(bitmaps);
    FillFontTables(fonts, fontSurfaces);
  }
};
}  // namespace

cApp App;

cThread thGame;
cThread thPause;
cThread thRanking;
cThread thStageLoad;

cMenuCursor MenuCursor;

cGameVector<cInput> Inputs(1);
KEYCONFIGDATA KeyConfig = {};

cVector<DDSURFACEDATA> StageBmpSurfaces;
cVector<DDBMPDATA> StageBmpDefs;
cVector<DDSURFACEDATA> SwordSurfaces;
cVector<DDBMPDATA> SwordDefs;
cVector<DDSURFACEDATA> EffectSurfaces;
cVector<DDBMPDATA> EffectDefs;
cVector<DDSURFACEDATA> SceneSurfaces;
cVector<DDBMPDATA> SceneDefs;
cList<DDSURFACEDATA> PictureSurfaces;
cList<DDSURFACEDATA> TextPictureSurfaces;
cList<DDBMPDATA> TextPictureDefs;

DDSURFACEDATA SurfaceTable[kBitmapCount] = {};
Font Fonts[kFontCount];
DDSURFACEDATA FontSurfaces[kFontCount] = {};

DDBMPDATA BitmapTable[kBitmapCount] = {};
FONTDATA FontTable[kFontCount] = {};
DDBMPDATA FontSurfaceDefs[kFontCount] = {};
static cDefinitionTablesInit DefinitionTablesInit(BitmapTable, FontTable, FontSurfaceDefs);

cVector<DSSOUNDDATA> SoundPlayers;
cVector<DSSOUNDINFO> SoundDefs;

cBgmManager BgmManager;

cEdSysData SystemData;

cGameVector<cAnimeSeq> AnimeSequences;
cGameVector<cAnimeSeq> EffectSequences;
cGameVector<cCharaEffect> EffectTemplatesA[2];
cGameVector<cScrEffect> EffectTemplatesB[2];

cEdStage PlayStage(kStageBare);
cEdStage LoadedStage(kStageBare);
cEdChara PlayerCharaData;
cEdWorldMap WorldMap;
std::string StageFileArg;

// ---- game progress and save slots -----------------------------------------------------
namespace {
// Gives the progress records their context and the challenge stages of the System data
// as it stands, right after they are constructed.
struct cProgressInit {
  cProgressInit() {
    cProgress::SetContext(&WorldMap, &SystemData);
    for (cProgress* p : {&Progress, &ProgressAtStart, &ProgressAtPrevStart})
      p->Reset(SystemData.m_nWorldCount);
  }
};
}  // namespace

cProgress Progress;
cProgress ProgressAtStart;
cProgress ProgressAtPrevStart;
static cProgressInit ProgressInit;
cGameVector<cSlotHeader> SaveHeaders(kSaveSlotCount);
// ---- end of game progress and save slots ------------------------------------------------

int SharedImageSource(int index) {
  if (index == 3) return 2;
  if (index >= 5 && index <= 19 && index % 2 == 1) return index - 1;  // mirrored sheets
  if (index == 21) return 20;
  if (index >= 22 && index <= 37) return 4 + 2 * ((index - 22) / 2);  // system-memory sheets
  if (index == 38 || index == 39) return 20;
  if (index == 41) return 40;
  if (index == 44) return 43;
  if (index == 69) return 68;
  return -1;
}

void LinkSharedSurfaces() {
  for (int i = 0; i < kBitmapCount; ++i) {
    const int source = SharedImageSource(i);
    if (source >= 0) SurfaceTable[i].lpAlias = &SurfaceTable[source];
  }
}
