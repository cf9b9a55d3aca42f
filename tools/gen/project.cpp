// The default project data written through the model, and the "System.ini" texts.
#include "tools/gen/project.h"

#include <cstdio>

#include <boost/make_shared.hpp>

#include "foundation/project_paths.h"
#include "foundation/version.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/edit_config.h"
#include "model/command_kinds.h"
#include "model/flow.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "model/move.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "script/stage_clear.h"
#include "script/status_arith.h"
#include "tools/gen/art.h"
#include "tools/gen/audio.h"
#include "tools/gen/canvas.h"

namespace {

// A project path with "/" between folders, below root.
std::string HostPath(const std::string& root, int id) {
  std::string path = ProjectPaths[id];
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return root + "/" + path;
}

// The path a data file stores: relative to the program folder, with "\".
std::string StoredPath(const std::string& path) {
  std::string stored = path;
  for (char& c : stored) {
    if (c == '/') c = '\\';
  }
  return stored;
}

// The base name without folder and extension.
std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return path.substr(slash + 1, dot - slash - 1);
}

// The challenge's stages "c01-1" to "c03-1", which the System data lists.
constexpr int kChallengeStageCount = 3;

// The file name of stage `name`, numbered with this version.
std::string StageFileName(const std::string& name) {
  return name + "." + SystemExtensions[kExtStage] + "_" + std::to_string(kProgramVersion);
}

// A shipped stage as the programs name it once "default" is copied to "data".
std::string DataStagePath(const std::string& name) {
  return ProjectPaths[kPathStageFolder] + StageFileName(name);
}

// The file name (without extension) of challenge stage n, counted from 1, as the challenge
// builds it from its path prefix "data\\stg4\\c".
std::string ChallengeStageName(int n) {
  const std::string prefix = ProjectPaths[kPathStagePrefix];
  char number[16];
  std::snprintf(number, sizeof number, "%02d-1", n);
  return prefix.substr(prefix.find_last_of('\\') + 1) + number;
}

const int kDatabaseDefaults[cDatabase::kListCount] = {
    kPathDefaultAnimeSet, kPathDefaultAnime,       kPathDefaultBmpCharaExc, kPathDefaultSwordType,
    kPathDefaultEffect,   kPathDefaultCharaEffect, kPathDefaultScrEffect,   kPathDefaultPicture,
    kPathDefaultSound,    kPathDefaultBgm};

// The default databases, with the generated effects, sound effects and music as their
// entries.
void FillDatabase(cDatabase& db) {
  db.SetDefault();
  const std::vector<std::string>& sounds = SoundList();
  db.m_vSound.resize(1);
  for (const std::string& s : sounds) {
    if (Stem(s) == "free") continue;  // the editor's own preview sound
    cEdSound entry;
    entry.m_strName = Stem(s);
    entry.m_strPath = StoredPath(s);
    db.m_vSound.push_back(entry);
  }
  db.m_vEffect.resize(1);
  for (const EffectSpec& e : EffectList()) {
    cEdEffect entry;
    entry.m_strName = e.name;
    entry.m_strPath = StoredPath(e.path);
    entry.m_nWidth = e.cel;
    entry.m_nHeight = e.cel;
    entry.m_vFrame.clear();
    for (int cel = 0; cel < e.cels; ++cel) {
      cEdEffectFrame frame;
      frame.m_nCel = cel;
      frame.m_nTime = 1;
      entry.m_vFrame.push_back(frame);
    }
    db.m_vEffect.push_back(entry);
  }
  db.m_vBgm.resize(1);
  for (const std::string& m : MusicList()) {
    cEdBgm entry;
    entry.m_strName = Stem(m);
    entry.m_strPath = StoredPath(m);
    db.m_vBgm.push_back(entry);
  }
  cEdBgm ogg;
  ogg.m_strName = "Title (Ogg)";
  ogg.m_strPath = "bgm\\Title.ogg";
  db.m_vBgm.push_back(ogg);
  // The game loads every sword type's pictures and every dedicated bitmap after entry 0, so
  // each entry names a generated picture: sword type 0 swings from above to below in front
  // of its owner, a tenth of a second a position.
  const SwordSpec& sword = SwordArt();
  cEdSwordType& swordType = db.m_vSwordType[0];
  swordType.m_strName = sword.name;
  swordType.m_strLeftPath = StoredPath(sword.leftPath);
  swordType.m_strRightPath = StoredPath(sword.rightPath);
  swordType.m_vFrame.clear();
  const int lift[] = {-8, 0, 8};  // the raised blade a little higher, the lowered lower
  for (int cel = 0; cel < sword.cels; ++cel) {
    cEdSwordFrame frame;
    frame.m_nOffsetX = 6;  // the hilt in the owner's hand
    frame.m_nOffsetY = lift[cel % 3];
    frame.m_nSrcX = cel * sword.cel;
    frame.m_nWidth = sword.cel;
    frame.m_nHeight = sword.cel;
    frame.m_nTime = 1;
    swordType.m_vFrame.push_back(frame);
  }
  cEdBmpCharaExc& strip = db.m_vBmpCharaExc[1];
  strip.m_strName = CharaExcArt().name;
  strip.m_strPath = StoredPath(CharaExcArt().path);
}

// The number of the Bgm entry that plays `path` ("bgm\\..."), 0 (none) when no entry does.
int BgmNumber(const cDatabase& db, const char* path) {
  for (int i = 1; i < static_cast<int>(db.m_vBgm.size()); ++i) {
    if (db.m_vBgm[i].m_strPath == path) return i;
  }
  return 0;
}

// The system data of a new project: the generated system sounds in their slots and music
// for each scene (title, story, challenge, free, replay, options). `db` must be the
// program's database: the save drops music numbers it does not hold.
void FillSystemData(cEdSysData& system, const cDatabase& db) {
  const std::vector<std::string>& sounds = SystemSoundList();
  for (int i = 0; i < kSystemSoundCount; ++i) system.m_vstrSeFile[i] = StoredPath(sounds[i]);
  const char* music[kBgmSceneCount] = {"bgm\\Title.mid", "bgm\\World.mid", "bgm\\Stage.mid",
                                       "bgm\\Free.mid",  "bgm\\Free.mid",  "bgm\\Title.mid"};
  for (int i = 0; i < kBgmSceneCount; ++i) system.m_vnBgm[i] = BgmNumber(db, music[i]);
  // Space opens the pause menu (and ends a one-stage play), as the play screen's hint says.
  system.m_bSpacePause = 1;
  // Replays are recorded and F1 and F2 save the current and the previous play.
  system.m_bReplaySave = 1;
  system.m_bReplayManualSave = 1;
  // The challenge lists the stages the project ships.
  system.m_nWorldCount = kChallengeStageCount;
  // The story counts lives: three at a new game; the other modes keep unlimited lives.
  system.m_vnInitialLives[0] = 3;
  system.m_vbInfiniteLives[0] = 0;
}

// Chips of the world map, in the cells of the chip picture (graphic g at column g % 5, row
// g / 5): name, graphic, impassable.
struct ChipDef {
  const char* name;
  int graphic;
  int impassable;
};
const ChipDef kChips[] = {{"草原", 0, 0}, {"海", 1, 1}, {"道", 2, 0},   {"森", 3, 0},
                          {"山", 4, 1},   {"砂浜", 5, 0}, {"橋", 6, 0}, {"城", 7, 0}};
enum { kChipGrass, kChipSea, kChipRoad, kChipForest, kChipMountain, kChipSand, kChipBridge,
       kChipCastle };

// An island in the sea: sand around grass, mountains to the north-east, a forest to the
// south-west, and a road from the start cell east to the first world and on to the castle.
void FillWorldMap(cEdWorldMap& map) {
  map.m_Chips.clear();
  for (const ChipDef& d : kChips) {
    cEdWorldChip chip;
    chip.m_strName = d.name;
    chip.m_nGraphic = d.graphic;
    chip.m_nImpassable = d.impassable;
    map.m_Chips.push_back(chip);
  }
  for (int y = 0; y < map.m_nHeight; ++y) {
    for (int x = 0; x < map.m_nWidth; ++x) {
      const double dx = (x - 9.5) / 8.5, dy = (y - 7.0) / 6.0;
      const double d = dx * dx + dy * dy;
      int chip = d < 0.75 ? kChipGrass : (d < 1.0 ? kChipSand : kChipSea);
      if (chip == kChipGrass && x >= 12 && y <= 4 && (x + y) % 3 != 0) chip = kChipMountain;
      if (chip == kChipGrass && x <= 6 && y >= 9 && (x * 7 + y) % 4 != 0) chip = kChipForest;
      map.Cell(x, y) = chip;
    }
  }
  for (int x = 4; x <= 15; ++x) map.Cell(x, 7) = kChipRoad;
  map.Cell(16, 7) = kChipCastle;
  map.m_nStartX = 4;
  map.m_nStartY = 7;
  map.m_nBackColour = Ramp(kRampBlue, 3);
  cEdWorldEvent world;
  world.m_nX = 8;
  world.m_nY = 7;
  world.m_strName = "ワールド1";
  world.m_Pages.resize(1);
  cEdWorldEventEntry& page = world.m_Pages[0];
  page.m_nType = 0;
  page.m_nGraphic = 0;
  page.m_nWorldNumber = 1;
  page.m_strWorldName = "はじまりの丘";
  page.m_strStartStage = DataStagePath("Demo-1");
  // The second world stands further along the road; it appears once the first is cleared,
  // and until then the uncleared first world bars the way to it.
  cEdWorldEvent castle = world;
  castle.m_nX = 13;
  castle.m_strName = "ワールド2";
  cEdWorldEventEntry& castlePage = castle.m_Pages[0];
  castlePage.m_nGraphic = 1;
  castlePage.m_nWorldNumber = 2;
  castlePage.m_nRequiredWorld = 1;
  castlePage.m_strWorldName = "ランタンの城";
  castlePage.m_strStartStage = DataStagePath("Castle-1");
  map.m_Events.clear();
  map.m_Events.push_back(world);
  map.m_Events.push_back(castle);
  map.Validate();
}

// ---- stages -------------------------------------------------------------------------------

// Graphic numbers on the generated sheets (graphic 0 is an empty cell).
enum { kTileGrass = 1, kTileDirt = 3, kTileBrick = 4, kTileStone = 5, kTilePrize = 6,
       kTilePlank = 8, kTileBush = 19, kTileLamp = 20 };
enum { kCharaHero = 1, kCharaSlime = 2, kCharaBat = 3 };
enum { kItemCoin = 1, kItemHeart = 2, kItemStar = 7 };
// The score of a coin, and the common variable that counts the coins taken.
constexpr int kCoinScore = 10;
constexpr int kCoinVariable = 1;
// The status operation's parameter count.
constexpr int kStatusParamCount = 25;
// Keys of a key-input condition (index into its key states) and move directions.
enum { kKeyLeft = 1, kKeyRight = 2, kKeyZ = 11 };
enum { kMoveLeft = 2, kMoveRight = 3 };

// Block palette entries of the generated stages: name, graphic, block type (0 lets
// characters pass, 1 stops them).
struct BlockDef {
  const char* name;
  int graphic;
  int type;
};
const BlockDef kBlocks[] = {{"草地", kTileGrass, 1},      {"土", kTileDirt, 1},
                            {"レンガ", kTileBrick, 1},    {"石", kTileStone, 1},
                            {"？ブロック", kTilePrize, 1}, {"足場", kTilePlank, 1},
                            {"草むら", kTileBush, 0},     {"街灯", kTileLamp, 0}};
// Their entry numbers in the stage palette (entry 0 is never used).
enum { kPalGrass = 1, kPalDirt, kPalBrick, kPalStone, kPalPrize, kPalPlank, kPalBush,
       kPalLamp };

// A key-input condition: `key` held down, for any length of time.
cKeyCond KeyHeld(int key) {
  cKeyCond cond;
  cond.m_vKey[key] = 1;
  cond.m_sPressMin = 1;
  cond.m_sPressMax = 1;
  cond.m_cPressOpen = 1;
  return cond;
}

// While `key` is held: a straight move towards `direction`, a tenth of a second at a time,
// at 3 dots a frame without inertia (an inertial move's speed is an acceleration, which at
// this size would not overcome the character's braking).
cFlow WalkFlow(const char* memo, int key, int direction) {
  cFlow flow;
  flow.m_strMemo = memo;
  flow.m_cKeyRepeat = 1;
  flow.m_vKeyCond.push_back(KeyHeld(key));
  cFlowCmd cmd;
  cmd.m_cKind = 2;  // straight move
  cmd.m_sTime = 1;
  cmd.m_spMove = boost::make_shared<cEdMove>();
  cmd.m_spMove->m_cDirection = static_cast<int8_t>(direction);
  cmd.m_spMove->m_sSpeed = 30;  // tenths of a dot a frame
  cmd.m_spMove->m_cInertia = 0;
  flow.m_vCmd.push_back(cmd);
  return flow;
}

// Pressing Z jumps; holding it longer jumps higher (2 to 8 half blocks).
cFlow JumpFlow() {
  cFlow flow;
  flow.m_strMemo = "ジャンプ";
  cKeyCond press = KeyHeld(kKeyZ);
  press.m_cPressOpen = 0;  // one press, one jump
  flow.m_vKeyCond.push_back(press);
  cFlowCmd cmd;
  cmd.m_cKind = 10;  // jump
  cmd.m_vParam = {1, 0, 8, 0, 2};  // height set by the key; 8 half blocks at most, 2 at least
  flow.m_vCmd.push_back(cmd);
  return flow;
}

// An enemy's one flow: walking back and forth on the ground, turning at walls and edges.
cFlow PatrolFlow() {
  cFlow flow;
  flow.m_strMemo = "往復";
  cFlowCmd cmd;
  cmd.m_cKind = 3;  // ground turn-back move
  cmd.m_sTime = 10;
  cmd.m_spMove = boost::make_shared<cEdMove>();
  cmd.m_spMove->m_sSpeed = 10;
  flow.m_vCmd.push_back(cmd);
  return flow;
}

cEdBlock BlockEntry(const BlockDef& def) {
  cEdBlock block;
  block.m_strName = def.name;
  block.m_sGraphic = static_cast<int16_t>(def.graphic);
  block.m_cGraphicKind = 0;
  block.m_cBlockType = static_cast<int8_t>(def.type);
  return block;
}

cEdChara PlayerEntry() {
  cEdChara chara;
  chara.m_strName = "ランタン持ち";
  chara.m_sGraphic = kCharaHero;
  chara.m_cOperator = 0;
  chara.m_cForce = 0;  // a faction of its own: the enemies' bodies and shots hurt it
  chara.m_cFacingFixed = 0;  // turns to face the way it walks
  chara.m_nHp = 5;  // five hits, so that a newcomer gets past the enemies of a stage
  chara.m_vFlow = {WalkFlow("左へ歩く", kKeyLeft, kMoveLeft),
                   WalkFlow("右へ歩く", kKeyRight, kMoveRight), JumpFlow()};
  return chara;
}

cEdChara EnemyEntry(const char* name, int graphic) {
  cEdChara chara;
  chara.m_strName = name;
  chara.m_sGraphic = static_cast<int16_t>(graphic);
  chara.m_cOperator = 1;
  chara.m_nHp = 1;
  chara.m_nBodyPower = 1;
  chara.m_vFlow = {PatrolFlow()};
  return chara;
}

cEdItem ItemEntry(const char* name, int graphic) {
  cEdItem item;
  item.m_strName = name;
  item.m_sGraphic = static_cast<int16_t>(graphic);
  item.m_cGraphicKind = 2;
  return item;
}

// An item command "ステータスの操作" that adds `amount` to a status or a variable: the
// left-hand side's kind, its variable number or object and its status kind, as the
// command's parameters 0, 2, 3 and 4 store them.
cFlowCmd AddCmd(int leftKind, int number, int object, int status, int amount) {
  cFlowCmd cmd;
  cmd.m_cItemCmd = 1;
  cmd.m_cKind = static_cast<int8_t>(kCmdStatus - kItemKindOffset);
  cmd.m_vParam.assign(kStatusParamCount, 0);
  cmd.m_vParam[0] = leftKind;
  cmd.m_vParam[2] = number;
  cmd.m_vParam[3] = object;
  cmd.m_vParam[4] = status;
  cmd.m_vParam[6] = kStatusAdd;
  cmd.m_vParam[8] = amount;  // a constant (value source 0)
  return cmd;
}
// Left-hand kinds and the statuses the items change.
enum { kLeftStatus = 0, kLeftVariable = 1 };
enum { kObjSelf = 0, kObjSystem = 5, kStatusHp = 1, kSystemScore = 3 };

// A coin: 10 points of score and one more in the common variable "コイン".
cEdItem CoinEntry() {
  cEdItem coin = ItemEntry("コイン", kItemCoin);
  coin.m_vCmd = {AddCmd(kLeftStatus, 0, kObjSystem, kSystemScore, kCoinScore),
                 AddCmd(kLeftVariable, kCoinVariable, 0, 0, 1)};
  return coin;
}

// A heart: one HP back for its taker (no more than its maximum).
cEdItem HeartEntry() {
  cEdItem heart = ItemEntry("ハート", kItemHeart);
  heart.m_vCmd = {AddCmd(kLeftStatus, 0, kObjSelf, kStatusHp, 1)};
  return heart;
}

// The goal: taking it clears the world, and a replay saved by itself then counts as
// cleared.
cEdItem GoalEntry() {
  cEdItem goal = ItemEntry("ゴールの星", kItemStar);
  cFlowCmd clear;
  clear.m_cItemCmd = 1;
  clear.m_cKind = static_cast<int8_t>(kCmdStageClear - kItemKindOffset);
  clear.m_vParam.assign(kStageClearParamCount, 0);
  clear.m_vParam[0] = kStageClearWorld;
  clear.m_vParam[10] = 1;  // "_CLEAR_" in the name of the automatic replay
  goal.m_vCmd = {clear};
  return goal;
}

// The stage palette the generated stages share: the blocks above, the player and two
// enemies, a coin, a heart and the goal.
void FillStagePalette(cEdPalette& palette) {
  palette.m_vBlock.resize(1);
  for (const BlockDef& def : kBlocks) palette.m_vBlock.push_back(BlockEntry(def));
  palette.m_vChara.resize(1);
  palette.m_vChara.push_back(PlayerEntry());
  palette.m_vChara.push_back(EnemyEntry("スライム", kCharaSlime));
  palette.m_vChara.push_back(EnemyEntry("コウモリ", kCharaBat));
  palette.m_vItem.resize(1);
  palette.m_vItem.push_back(CoinEntry());
  palette.m_vItem.push_back(HeartEntry());
  palette.m_vItem.push_back(GoalEntry());
}
// Their entry numbers in the stage palette.
enum { kPalPlayer = 1, kPalSlime, kPalBat };
enum { kPalCoin = 1, kPalHeart, kPalGoal };

// The palette kind of each record class (blocks, characters, items).
int PaletteKind(const cEdBlock*) { return kPrjKindBlock; }
int PaletteKind(const cEdChara*) { return kPrjKindChara; }
int PaletteKind(const cEdItem*) { return kPrjKindItem; }

// Entry `entry` of palette list `list` as the stage editor's pen places it: linked to the
// entry with the project options' stage-to-placement link and inherited groups, so that
// an edit of the palette entry reaches the placed copies.
template <class R>
R PenRecord(const cEdVector<R>& list, int entry) {
  static const cEdPrjOption options;  // the options of a new project, as shipped
  R record = list[entry];
  const int kind = PaletteKind(&record);
  LinkToPaletteEntry(record, options.m_nStageToStageLink[kind], entry,
                     options.m_bbStageToStageInherit[kind]);
  return record;
}

// Places entry `entry` of palette list `list` into cell (x, y) of `grid`.
template <class R>
void Place(cEdStage& stage, cCellGrid<R>& grid, const cEdVector<R>& list, int entry, int x,
           int y) {
  grid[stage.CellIndex(x, y)] = PenRecord(list, entry);
}

// A row of palette block `entry` from x0 to x1 (inclusive) at row y.
void BlockRow(cEdStage& stage, int entry, int x0, int x1, int y) {
  for (int x = x0; x <= x1; ++x) {
    Place(stage, stage.m_vBlock, stage.m_Palette.m_vBlock, entry, x, y);
  }
}

// Cells given to Place: palette `entry` at (x, y).
struct Spot {
  int x, y, entry;
};
// A row given to BlockRow: palette block `entry` from x0 to x1 at row y.
struct Row {
  int entry, x0, x1, y;
};

// A stage of `width` x 15 blocks with the shared palette, grass on earth along the bottom
// two rows, the player standing on it at the left and the stage music of the Bgm list.
// Replays of its plays may be saved.
void GroundStage(cEdStage& stage, const char* name, int width, const cDatabase& db) {
  stage.SetDefault();
  stage.SetSize(width, 15, 0, 0);
  stage.m_strName = name;
  FillStagePalette(stage.m_Palette);
  BlockRow(stage, kPalGrass, 0, width - 1, 13);
  BlockRow(stage, kPalDirt, 0, width - 1, 14);
  stage.PlaceChara(stage.CellIndex(2, 12), PenRecord(stage.m_Palette.m_vChara, kPalPlayer));
  stage.m_nBgm = BgmNumber(db, "bgm\\Stage.mid");
  stage.m_nAllowReplay = 1;
  if (!stage.m_vBgLayer.empty()) {
    cEdBgLayer& back = stage.m_vBgLayer[0];
    back.m_nUseColor = 0;
    back.m_strImage = "bmp\\Back.bmp";
    back.m_dScrollX = 0.25;
    back.m_dScrollY = 0.0;
  }
}

// The demo, the first world's stage: platforms of planks and bricks over the ground, a
// prize block, steps of stone, two slimes and a bat, coins along the way, a heart on the
// top step and the goal at the end.
void FillDemoStage(cEdStage& stage, const cDatabase& db) {
  GroundStage(stage, "はじまりの丘", 60, db);
  BlockRow(stage, kPalPlank, 8, 11, 10);
  BlockRow(stage, kPalPlank, 15, 18, 8);
  BlockRow(stage, kPalBrick, 23, 28, 10);
  BlockRow(stage, kPalPrize, 25, 25, 6);
  for (int step = 0; step < 4; ++step) BlockRow(stage, kPalStone, 42 + step, 45, 12 - step);
  BlockRow(stage, kPalStone, 46, 48, 9);
  for (int x : {5, 33, 53}) BlockRow(stage, kPalBush, x, x, 12);
  for (int x : {14, 38}) BlockRow(stage, kPalLamp, x, x, 12);
  const cEdVector<cEdChara>& charas = stage.m_Palette.m_vChara;
  for (int x : {20, 36}) Place(stage, stage.m_vChara, charas, kPalSlime, x, 12);
  Place(stage, stage.m_vChara, charas, kPalBat, 30, 5);
  const Spot items[] = {{6, 12, kPalCoin},  {9, 9, kPalCoin},   {10, 9, kPalCoin},
                        {16, 7, kPalCoin},  {17, 7, kPalCoin},  {24, 9, kPalCoin},
                        {25, 9, kPalCoin},  {26, 9, kPalCoin},  {27, 9, kPalCoin},
                        {47, 8, kPalHeart}, {56, 12, kPalGoal}};
  for (const Spot& s : items) Place(stage, stage.m_vItem, stage.m_Palette.m_vItem, s.entry, s.x, s.y);
}

// The second world's stage: a walk to the castle, with coins on the ground and over a low
// wall of bricks, one slime, and the goal before the castle's gate.
void FillCastleStage(cEdStage& stage, const cDatabase& db) {
  GroundStage(stage, "ランタンの城", 40, db);
  BlockRow(stage, kPalBrick, 14, 15, 12);
  BlockRow(stage, kPalPlank, 22, 25, 10);
  for (int x : {4, 30}) BlockRow(stage, kPalLamp, x, x, 12);
  BlockRow(stage, kPalStone, 34, 39, 8);
  BlockRow(stage, kPalStone, 34, 34, 9);
  BlockRow(stage, kPalStone, 39, 39, 9);
  Place(stage, stage.m_vChara, stage.m_Palette.m_vChara, kPalSlime, 27, 12);
  const Spot items[] = {{5, 12, kPalCoin},  {6, 12, kPalCoin},  {7, 12, kPalCoin},
                        {14, 11, kPalCoin}, {15, 11, kPalCoin}, {23, 9, kPalCoin},
                        {24, 9, kPalCoin},  {36, 12, kPalGoal}};
  for (const Spot& s : items) Place(stage, stage.m_vItem, stage.m_Palette.m_vItem, s.entry, s.x, s.y);
}

// The challenge's stages: 40 blocks wide, built like the demo, each ending at the goal.
struct ChallengeLayout {
  const char* name;
  std::vector<Row> rows;
  std::vector<Spot> charas;
  std::vector<Spot> items;
};
const ChallengeLayout kChallengeLayouts[kChallengeStageCount] = {
    {"はじめの一歩",
     {{kPalPlank, 10, 13, 10}, {kPalBrick, 22, 25, 10}, {kPalBush, 6, 6, 12},
      {kPalBush, 28, 28, 12}, {kPalLamp, 16, 16, 12}, {kPalLamp, 33, 33, 12}},
     {{18, 12, kPalSlime}},
     {{11, 9, kPalCoin}, {12, 9, kPalCoin}, {23, 9, kPalCoin}, {24, 9, kPalCoin},
      {37, 12, kPalGoal}}},
    {"レンガの塔",
     {{kPalStone, 8, 11, 12}, {kPalStone, 9, 11, 11}, {kPalStone, 10, 11, 10},
      {kPalBrick, 16, 20, 9}, {kPalPrize, 18, 18, 5}, {kPalPlank, 28, 31, 10},
      {kPalBush, 34, 34, 12}},
     {{14, 12, kPalSlime}, {26, 12, kPalSlime}, {22, 5, kPalBat}},
     {{17, 8, kPalCoin}, {18, 8, kPalCoin}, {19, 8, kPalCoin}, {29, 9, kPalCoin},
      {30, 9, kPalCoin}, {37, 12, kPalGoal}}},
    {"星の丘",
     {{kPalPlank, 8, 11, 10}, {kPalStone, 24, 27, 12}, {kPalStone, 25, 27, 11},
      {kPalStone, 26, 27, 10}, {kPalStone, 27, 38, 9}, {kPalLamp, 5, 5, 12},
      {kPalBush, 20, 20, 12}},
     {{13, 12, kPalSlime}, {21, 12, kPalSlime}, {17, 6, kPalBat}, {33, 8, kPalSlime}},
     {{9, 9, kPalHeart}, {10, 9, kPalCoin}, {29, 8, kPalCoin}, {30, 8, kPalCoin},
      {37, 8, kPalGoal}}},
};

// Challenge stage n, counted from 1.
void FillChallengeStage(cEdStage& stage, int n, const cDatabase& db) {
  const ChallengeLayout& layout = kChallengeLayouts[n - 1];
  GroundStage(stage, layout.name, 40, db);
  for (const Row& r : layout.rows) BlockRow(stage, r.entry, r.x0, r.x1, r.y);
  for (const Spot& s : layout.charas)
    Place(stage, stage.m_vChara, stage.m_Palette.m_vChara, s.entry, s.x, s.y);
  for (const Spot& s : layout.items)
    Place(stage, stage.m_vItem, stage.m_Palette.m_vItem, s.entry, s.x, s.y);
}

// The stage files: the template stage of path table entry "default\stg4\Default.stg4_***",
// the stages that the world map's two worlds start and the challenge's stages, numbered
// with this version.
std::string StagePath(const std::string& root, const std::string& name) {
  return HostPath(root, kPathDefault) + "stg4/" + StageFileName(name);
}

}  // namespace

std::vector<std::string> DefaultDataList() {
  std::vector<std::string> list;
  for (int id : kDatabaseDefaults) list.push_back(HostPath("", id).substr(1));
  list.push_back(HostPath("", kPathDefaultGValInfo).substr(1));
  list.push_back(HostPath("", kPathDefaultWorldMap).substr(1));
  list.push_back(HostPath("", kPathDefaultSystem).substr(1));
  list.push_back(HostPath("", kPathDefaultCommonPalette).substr(1));
  list.push_back(HostPath("", kPathDefaultPrjOption).substr(1));
  list.push_back(StagePath("", "Default").substr(1));
  list.push_back(StagePath("", "Demo-1").substr(1));
  for (int n = 1; n <= kChallengeStageCount; ++n)
    list.push_back(StagePath("", ChallengeStageName(n)).substr(1));
  list.push_back(StagePath("", "Castle-1").substr(1));
  return list;
}

bool WriteDefaultData(const std::string& root, std::string* failed) {
  // The program's own database, so that the records saved below keep their references.
  cDatabase& db = Database;
  FillDatabase(db);
  auto fail = [failed](const std::string& path) {
    if (failed) *failed = path;
    return false;
  };
  // Through the editor's own save, which also gives the reserved effect entries kind 0.
  const std::string defaultFolder = root + "/default";
  if (!db.Save(0, defaultFolder.c_str())) return fail(defaultFolder + "/database");
  cVector<cEdVarInfo> names(kCommonVarCount);
  names[kCoinVariable].m_strName = "コイン";
  const std::string gval = HostPath(root, kPathDefaultGValInfo);
  if (!SaveCommonVarInfo(names, gval.c_str())) return fail(gval);
  cEdWorldMap map;
  FillWorldMap(map);
  const std::string world = HostPath(root, kPathDefaultWorldMap);
  if (!map.SaveFile(world.c_str())) return fail(world);
  cEdSysData system;
  FillSystemData(system, db);
  const std::string systemPath = HostPath(root, kPathDefaultSystem);
  if (!system.SaveFile(systemPath.c_str())) return fail(systemPath);
  cEdPalette common;
  const std::string commonPath = HostPath(root, kPathDefaultCommonPalette);
  if (!common.SaveFile(commonPath.c_str())) return fail(commonPath);
  cEdPrjOption option;
  const std::string optionPath = HostPath(root, kPathDefaultPrjOption);
  if (!option.SaveFile(optionPath.c_str())) return fail(optionPath);
  // Stages last: their save validates against the databases and project options above.
  cEdStage stage;
  cStagePaletteScope scope(stage);
  // The template of new stages is listed in free play with the others: it ends at a goal,
  // so that it can be played through as well.
  GroundStage(stage, "新しいステージ", 40, db);
  Place(stage, stage.m_vItem, stage.m_Palette.m_vItem, kPalGoal, 37, 12);
  const std::string templatePath = StagePath(root, "Default");
  if (!stage.SaveFile(templatePath.c_str())) return fail(templatePath);
  FillDemoStage(stage, db);
  const std::string demoPath = StagePath(root, "Demo-1");
  if (!stage.SaveFile(demoPath.c_str())) return fail(demoPath);
  FillCastleStage(stage, db);
  const std::string castlePath = StagePath(root, "Castle-1");
  if (!stage.SaveFile(castlePath.c_str())) return fail(castlePath);
  for (int n = 1; n <= kChallengeStageCount; ++n) {
    FillChallengeStage(stage, n, db);
    const std::string path = StagePath(root, ChallengeStageName(n));
    if (!stage.SaveFile(path.c_str())) return fail(path);
  }
  return true;
}

bool WriteEditConfig(const std::string& root, std::string* failed) {
  cEdEditConfig config;
  config.m_strLastStage = DataStagePath("Demo-1");
  const std::string path = HostPath(root, kPathEditConfig);
  if (config.SaveFile(path.c_str())) return true;
  if (failed) *failed = path;
  return false;
}

std::string SystemIniText(bool runHere) {
  struct Key {
    const char* name;
    const char* value;
  };
  // The key table's defaults; the run folder starts DirectDraw in a window.
  const Key keys[] = {{"Direct3D", runHere ? "0" : "2"}, {"WindowMode", runHere ? "1" : "0"},
                      {"Bpp", "0"},          {"VSync", "2"},
                      {"D3D_FontCache", "0"}, {"DD_FontCache", "1"},
                      {"DD_VideoStretch", "0"}, {"ShowFps", "1"},
                      {"FreeStage", ""},      {"English", "0"},
                      {"Midi_DirectMusic", "1"}};
  std::string text;
  for (const Key& k : keys) text += std::string(k.name) + "=" + k.value + "\r\n";
  text += "Exit\r\n";
  return text;
}
