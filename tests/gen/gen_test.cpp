// The generated program folder: every file loads through the programs' own loaders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/bmp_file.h"
#include "foundation/file_util.h"
#include "foundation/ogg_decoder.h"
#include "foundation/project_paths.h"
#include "foundation/smf.h"
#include "foundation/wave_file.h"
#include "model/command_kinds.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/db_entries.h"
#include "model/edit_config.h"
#include "model/game_stage.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_file.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "script/stage_clear.h"
#include "tools/gen/art.h"
#include "tools/gen/audio.h"
#include "tools/gen/canvas.h"
#include "tools/gen/project.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* fp = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(fp)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(fp);
  }
  return bytes;
}

// Writes a whole folder once per root.
std::string Generated(const std::string& root) {
  for (const char* f :
       {"default/database", "default/stg4", "bmp/plt", "e_bmp", "e_data", "wave", "bgm"}) {
    std::filesystem::create_directories(root + "/" + f);
  }
  std::string failed;
  EXPECT_TRUE(WriteDefaultData(root, &failed)) << failed;
  EXPECT_TRUE(WriteEditConfig(root, &failed)) << failed;
  EXPECT_TRUE(WritePictures(root, &failed)) << failed;
  EXPECT_TRUE(WriteSounds(root, &failed)) << failed;
  EXPECT_TRUE(WriteMusic(root, &failed)) << failed;
  return root;
}

const std::string& Folder() {
  static const std::string root = Generated("gen_a");
  return root;
}

// Pixels other than the colour key inside (x, y, w, h), y counted from the top.
int Drawn(const BmpImage& image, int x, int y, int w, int h) {
  int count = 0;
  for (int j = 0; j < h; ++j) {
    const uint8_t* row = image.Row(image.info.height - 1 - (y + j));
    for (int i = 0; i < w; ++i) count += row[x + i] != 0;
  }
  return count;
}

BmpImage Picture(const std::string& name) {
  BmpImage image;
  EXPECT_EQ(LoadBmpImage((Folder() + "/" + name).c_str(), &image), BmpError::kNone) << name;
  return image;
}

}  // namespace

TEST(Generated, DatabasesLoadWithTheSoundsAndMusic) {
  const std::string root = Folder();
  const std::vector<std::string> files = DefaultDataList();
  ASSERT_EQ(files.size(), 21u);
  cDatabase db;
  EXPECT_EQ(LoadListFile(db.m_vAnimeSet, (root + "/" + files[0]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vAnime, (root + "/" + files[1]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vBmpCharaExc, (root + "/" + files[2]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vSwordType, (root + "/" + files[3]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vEffect, (root + "/" + files[4]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vCharaEffect, (root + "/" + files[5]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vScrEffect, (root + "/" + files[6]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vPicture, (root + "/" + files[7]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vSound, (root + "/" + files[8]).c_str()), 1);
  EXPECT_EQ(LoadListFile(db.m_vBgm, (root + "/" + files[9]).c_str()), 1);
  EXPECT_EQ(files[8], "default/database/Sound.dat");
  EXPECT_EQ(db.m_vAnime.size(), 2u);
  // The reserved "no effect" entries are stored as the editor's save stores them.
  EXPECT_EQ(db.m_vCharaEffect.At(0).m_nKind, 0);
  EXPECT_EQ(db.m_vScrEffect.At(0).m_nKind, 0);
  // Entry 0 is "none"; every other sound and music entry names a generated file.
  ASSERT_EQ(db.m_vSound.size(), SoundList().size());  // all but the editor's own sound
  for (size_t i = 1; i < db.m_vSound.size(); ++i) {
    std::string path = db.m_vSound[static_cast<int>(i)].m_strPath;
    for (char& c : path) c = c == '\\' ? '/' : c;
    EXPECT_TRUE(std::filesystem::exists(root + "/" + path)) << path;
  }
  ASSERT_EQ(db.m_vBgm.size(), MusicList().size() + 2);
  EXPECT_EQ(db.m_vBgm[static_cast<int>(db.m_vBgm.size()) - 1].m_strPath, "bgm\\Title.ogg");
  cVector<cEdVarInfo> names;
  EXPECT_EQ(LoadCommonVarInfo(names, (root + "/" + files[10]).c_str()), 1);
  EXPECT_EQ(names.size(), size_t(kCommonVarCount));
}

TEST(Generated, SystemPaletteAndProjectOptionsLoad) {
  const std::vector<std::string> files = DefaultDataList();
  EXPECT_EQ(files[12], "default/System.dat");
  EXPECT_EQ(files[13], "default/CommonPalette.cplt4");
  EXPECT_EQ(files[14], "default/PrjOption.dat");
  cEdSysData system;
  EXPECT_EQ(system.LoadFile((Folder() + "/" + files[12]).c_str()), 1);
  // Space pauses, as the play screen's hint says; replays are recorded and F1 and F2 save
  // them.
  EXPECT_EQ(system.m_bSpacePause, 1);
  EXPECT_EQ(system.m_bReplaySave, 1);
  EXPECT_EQ(system.m_bReplayManualSave, 1);
  cEdPalette common;
  EXPECT_EQ(common.LoadFile((Folder() + "/" + files[13]).c_str()), 1);
  cEdPrjOption option;
  option.m_nBackupInterval = 5;
  ASSERT_EQ(option.LoadFile((Folder() + "/" + files[14]).c_str()), 1);
  EXPECT_EQ(option.m_nBackupInterval, 0);
  EXPECT_EQ(option.m_DefBlock.m_sGraphic, 1);
}

// A stored path ("wave\\x.wav") as a path below the generated folder.
std::string Below(const std::string& root, std::string stored) {
  for (char& c : stored) c = c == '\\' ? '/' : c;
  return root + "/" + stored;
}

// Each effect entry after "none" names a generated strip that holds every cel its frames
// show, at (cel x width, 0), drawn.
TEST(Generated, EffectEntriesShowDrawnCels) {
  cVector<cEdEffect> effects;
  ASSERT_EQ(LoadListFile(effects, (Folder() + "/default/database/Effect.dat").c_str()), 1);
  ASSERT_GE(effects.size(), 2u);
  for (size_t i = 1; i < effects.size(); ++i) {
    const cEdEffect& e = effects[static_cast<int>(i)];
    const BmpImage strip = Picture(Below("", e.m_strPath).substr(1));
    ASSERT_GE(strip.info.height, e.m_nHeight) << e.m_strPath;
    ASSERT_FALSE(e.m_vFrame.empty()) << e.m_strPath;
    for (const cEdEffectFrame& f : e.m_vFrame) {
      ASSERT_LE((f.m_nCel + 1) * e.m_nWidth, strip.info.width) << e.m_strPath << " " << f.m_nCel;
      EXPECT_GT(Drawn(strip, f.m_nCel * e.m_nWidth, 0, e.m_nWidth, e.m_nHeight), 20)
          << e.m_strPath << " " << f.m_nCel;
    }
  }
}

TEST(Generated, SystemDataPlaysTheGeneratedSoundsAndMusic) {
  const std::string root = Folder();
  // The system data's music numbers are bounded by the program's Bgm list: load it first.
  ASSERT_EQ(LoadListFile(Database.m_vBgm, (root + "/default/database/Bgm.dat").c_str()), 1);
  cEdSysData system;
  ASSERT_EQ(system.LoadFile((root + "/default/System.dat").c_str()), 1);
  ASSERT_EQ(system.m_vstrSeFile.size(), size_t(kSeCount));
  std::set<std::string> distinct;
  for (int i = 0; i < kSeCount; ++i) {
    const std::string& stored = system.m_vstrSeFile[i];
    EXPECT_EQ(stored.rfind("wave\\", 0), 0u) << i << " " << stored;
    const std::vector<uint8_t> bytes = FileBytes(Below(root, stored));
    WaveImage wave;
    EXPECT_EQ(ParseWave(bytes.data(), bytes.size(), &wave), kWaveOk) << i << " " << stored;
    distinct.insert(stored);
  }
  EXPECT_EQ(distinct.size(), size_t(kSeCount));  // each event sounds different
  EXPECT_EQ(system.m_vstrSeFile[0], "wave\\select.wav");   // cursor move
  EXPECT_EQ(system.m_vstrSeFile[14], "wave\\clear.wav");   // stage clear
  ASSERT_EQ(system.m_vnBgm.size(), size_t(kBgmSceneCount));
  for (int scene = 0; scene < kBgmSceneCount; ++scene) {
    const int n = system.m_vnBgm[scene];
    ASSERT_GT(n, 0) << scene;
    ASSERT_LT(n, static_cast<int>(Database.m_vBgm.size())) << scene;
    std::vector<uint8_t> image;
    EXPECT_TRUE(LoadSmfImage(Below(root, Database.m_vBgm[n].m_strPath), &image)) << scene;
  }
  EXPECT_EQ(Database.m_vBgm[system.m_vnBgm[0]].m_strPath, "bgm\\Title.mid");
}

TEST(Generated, WorldMapLoadsWithAWayFromTheStartToTheFirstWorld) {
  const std::string path = Folder() + "/" + DefaultDataList()[11];
  EXPECT_EQ(DefaultDataList()[11], "default/WorldMap.dat");
  cEdWorldMap map;
  ASSERT_EQ(map.LoadFile(path.c_str()), 1);
  ASSERT_FALSE(map.m_Chips.empty());
  const BmpImage chips = Picture("bmp/WorldMapChip.bmp");
  for (const cEdWorldChip& chip : map.m_Chips) {
    const int g = chip.m_nGraphic;
    ASSERT_GE(g, 0);
    ASSERT_LT(g, 75);
    EXPECT_EQ(Drawn(chips, (g % 5) * 32, (g / 5) * 32, 32, 32), 32 * 32) << chip.m_strName;
  }
  const BmpImage events = Picture("bmp/WorldEvent.bmp");
  for (const cEdWorldEvent& e : map.m_Events) {
    for (const cEdWorldEventEntry& page : e.m_Pages) {
      ASSERT_LT(page.m_nGraphic, events.info.height / 32);
      for (int cleared = 0; cleared < 2; ++cleared) {
        EXPECT_GT(Drawn(events, cleared * 32, page.m_nGraphic * 32, 32, 32), 200) << e.m_strName;
      }
    }
  }
  // Two worlds: the second appears once the first is cleared, and both bar the road until
  // they are cleared.
  ASSERT_EQ(map.m_Events.size(), 2u);
  const cEdWorldEvent& world = map.m_Events[0];
  ASSERT_EQ(world.m_Pages.size(), 1u);
  EXPECT_EQ(world.m_Pages[0].m_nWorldNumber, 1);
  EXPECT_EQ(world.m_Pages[0].m_nRequiredWorld, 0);
  const cEdWorldEvent& second = map.m_Events[1];
  ASSERT_EQ(second.m_Pages.size(), 1u);
  EXPECT_EQ(second.m_Pages[0].m_nWorldNumber, 2);
  EXPECT_EQ(second.m_Pages[0].m_nRequiredWorld, 1);
  for (const cEdWorldEvent* e : {&world, &second}) {
    EXPECT_EQ(e->m_Pages[0].m_nPassableUncleared, 0) << e->m_strName;
  }
  EXPECT_EQ(second.m_nY, world.m_nY);
  EXPECT_GT(second.m_nX, world.m_nX);
  // Walk the passable cells from the start: the world's cell is among them.
  std::vector<int> seen(static_cast<size_t>(map.m_nWidth * map.m_nHeight), 0);
  std::vector<std::pair<int, int>> todo = {{map.m_nStartX, map.m_nStartY}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= map.m_nWidth || y >= map.m_nHeight) continue;
    int& mark = seen[static_cast<size_t>(y * map.m_nWidth + x)];
    if (mark || map.m_Chips[map.Cell(x, y)].m_nImpassable) continue;
    mark = 1;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  EXPECT_EQ(seen[static_cast<size_t>(world.m_nY * map.m_nWidth + world.m_nX)], 1);
  EXPECT_EQ(seen[static_cast<size_t>(second.m_nY * map.m_nWidth + second.m_nX)], 1);
}

// Every picture the two programs load by name, with the size their drawing needs: cells
// addressed past a smaller picture would be cut off, and whole-screen pictures must cover
// the 640 x 480 screen. Sizes marked "chosen" are not fixed by how the programs draw them.
struct PictureCase {
  const char* path;
  int width, height;
};
const PictureCase kPictures[] = {
    {"bmp/plt/Palette.bmp", 16, 24},     // the swatch is read from row 8 on
    {"bmp/plt/Palette2.bmp", 16, 24},    // laid out like Palette.bmp
    {"bmp/Debug.bmp", 128, 160},         // 8 x 16 cells, 16 to a row, rows 0 to 9
    {"bmp/Block.bmp", 256, 480},         // 8 columns of 15 blocks
    {"bmp/Character1.bmp", 640, 480},    // 20 cels of 15 characters
    {"bmp/Character2.bmp", 640, 480}, {"bmp/Character3.bmp", 640, 480},
    {"bmp/Character4.bmp", 640, 480}, {"bmp/Character5.bmp", 640, 480},
    {"bmp/Character6.bmp", 640, 480}, {"bmp/Character7.bmp", 640, 480},
    {"bmp/Character8.bmp", 640, 480},
    {"bmp/Shot.bmp", 128, 480},          // 4 column pairs of 16 x 16 cels, 30 rows
    {"bmp/Item.bmp", 512, 480},          // 8 column pairs of 32 x 32 cels, 15 rows
    {"bmp/Item_Mini.bmp", 256, 240},     // the item sheet at half size
    {"bmp/Mark.bmp", 256, 480},          // 15 marks a column, 8 columns
    {"bmp/Loading.bmp", 640, 480},       // copied over the whole screen
    {"bmp/Window.bmp", 640, 480},        // windows up to the whole screen show its corner
    {"bmp/StatusWindow.bmp", 640, 20},
    {"bmp/Title.bmp", 640, 480},
    {"bmp/GameMode.bmp", 192, 224},      // 7 commands of 32 rows; width chosen
    {"bmp/Accessory.bmp", 128, 224},     // gauges from row 208; size chosen
    {"bmp/Symbol.bmp", 416, 16},         // 26 letter pictures of the 16-pixel font
    {"bmp/Word.bmp", 320, 192},          // words, then two rows of ten 32 x 32 digits
    {"bmp/WorldMapChip.bmp", 160, 480},  // 75 chips, 5 to a row
    {"bmp/WorldEvent.bmp", 64, 512},     // two columns; 16 graphics chosen
    {"bmp/WorldBack.bmp", 640, 480},
    {"bmp/Back.bmp", 640, 480},
    {"bmp/effect/Explosion.bmp", 192, 32},  // effects: strips of cels; sizes chosen
    {"bmp/effect/Sparkle.bmp", 128, 32},
    {"bmp/effect/Smoke.bmp", 128, 32},
    {"bmp/sword/Sword_L.bmp", 96, 32},     // three positions of a swing; size chosen
    {"bmp/sword/Sword_R.bmp", 96, 32},
    {"bmp/chara_sp/Knight.bmp", 512, 32},  // 16 cels a row, as wide as the old sheets
    {"e_bmp/ToolBar_Palette.bmp", 48, 15},  // 16 x 15 images: 3, 2, 5, 2 and 2
    {"e_bmp/ToolBar_TestPlay.bmp", 32, 15},
    {"e_bmp/ToolBar_Pen.bmp", 80, 15},
    {"e_bmp/ToolBar_PltEdit.bmp", 32, 15},
    {"e_bmp/ToolBar_WorldPalette.bmp", 32, 15},
};

// The template stage and the demo, read by the stage loader; what they place is drawn on
// the generated sheets, and they save back byte for byte.
TEST(Generated, StagesLoadWithFloorPlayerEnemyAndItem) {
  const std::vector<std::string> files = DefaultDataList();
  EXPECT_EQ(files[15], "default/stg4/Default.stg4_987");
  EXPECT_EQ(files[16], "default/stg4/Demo-1.stg4_987");
  const BmpImage blocks = Picture("bmp/Block.bmp"), items = Picture("bmp/Item.bmp");
  struct Case {
    const std::string& file;
    int width, enemies, items, platforms;  // at least so many enemies, items, platforms
  };
  EXPECT_EQ(files[17], "default/stg4/c01-1.stg4_987");
  EXPECT_EQ(files[20], "default/stg4/Castle-1.stg4_987");
  const Case cases[] = {{files[15], 40, 0, 0, 0}, {files[16], 60, 2, 5, 3},
                        {files[17], 40, 1, 5, 2}, {files[18], 40, 3, 6, 3},
                        {files[19], 40, 4, 5, 2}, {files[20], 40, 1, 5, 2}};
  for (const Case& c : cases) {
    const std::string path = Folder() + "/" + c.file;
    EXPECT_EQ(IsStageFileDamaged(path.c_str()), 0) << c.file;
    {  // the game player's reader, and its refusal of a stage without a player
      cEdStage game;
      cStagePaletteScope scope(game);
      ASSERT_EQ(ReadGameStageFile(game, path.c_str()), 1) << c.file;
      EXPECT_GE(FindPlayerCharacter(game), 0) << c.file;
    }
    // The editor's loader, asked for the newest numbered copy as for the default stage.
    cEdStage stage;
    cStagePaletteScope scope(stage);
    const std::string numbered = path.substr(0, path.size() - 4);  // without "_987"
    ASSERT_TRUE(PrepareStageLoad(stage, numbered.c_str(), 1)) << numbered;
    RunStageLoad(stage);
    ASSERT_EQ(stage.m_nLoadResult, 1) << c.file;
    EXPECT_EQ(stage.m_nWidth, c.width) << c.file;
    EXPECT_EQ(stage.m_nHeight, 15) << c.file;
    EXPECT_EQ(stage.m_nAllowReplay, 1) << c.file;  // F1 and F2 may save its plays
    int px = -1, py = -1;
    ASSERT_TRUE(stage.FindPlayer(&px, &py)) << c.file;
    ASSERT_LT(py + 1, stage.m_nHeight);
    const cEdBlock& floor = stage.m_vBlock[stage.CellIndex(px, py + 1)];
    EXPECT_NE(floor.m_sGraphic, 0) << c.file;  // the player stands on ground that holds it
    EXPECT_EQ(floor.m_cBlockType, 1) << c.file;
    int enemies = 0, placedItems = 0, platforms = 0;
    for (int y = 0; y < stage.m_nHeight; ++y) {
      for (int x = 0; x < stage.m_nWidth; ++x) {
        const cEdBlock& b = stage.m_vBlock[stage.CellIndex(x, y)];
        if (b.m_sGraphic) {
          EXPECT_GT(Drawn(blocks, (b.m_sGraphic / 15) * 32, (b.m_sGraphic % 15) * 32, 32, 32), 100)
              << c.file << " block " << b.m_sGraphic;
          // A platform: a stopping block with free space above it, off the ground rows.
          if (y < 13 && b.m_cBlockType == 1 && y > 0 &&
              stage.m_vBlock[stage.CellIndex(x, y - 1)].m_sGraphic == 0) {
            ++platforms;
          }
        }
        const cEdChara& ch = stage.m_vChara[stage.CellIndex(x, y)];
        if (ch.m_sGraphic) {
          const int n = ch.m_sGraphic;
          const BmpImage sheet = Picture("bmp/Character" + std::to_string(n / 15 + 1) + ".bmp");
          EXPECT_GT(Drawn(sheet, 0, (n % 15) * 32, 32, 32), 80) << c.file << " chara " << n;
          if (ch.m_cOperator == 1) {
            ++enemies;
            EXPECT_FALSE(ch.m_vFlow.empty()) << c.file;  // enemies move about
            // and fight the player: combat is between factions
            EXPECT_NE(ch.m_cForce, stage.m_vChara[stage.CellIndex(px, py)].m_cForce) << c.file;
          }
        }
        const cEdItem& it = stage.m_vItem[stage.CellIndex(x, y)];
        if (it.m_sGraphic) {
          ++placedItems;
          EXPECT_EQ(it.m_cGraphicKind, 2) << c.file;
          EXPECT_GT(Drawn(items, (it.m_sGraphic / 15) * 64, (it.m_sGraphic % 15) * 32, 32, 32), 60)
              << c.file << " item " << it.m_sGraphic;
        }
      }
    }
    EXPECT_GE(enemies, c.enemies) << c.file;
    EXPECT_GE(placedItems, c.items) << c.file;
    EXPECT_GE(platforms, c.platforms) << c.file;
    const cEdChara& player = stage.m_vChara[stage.CellIndex(px, py)];
    EXPECT_GE(player.m_vFlow.size(), 3u) << c.file;  // walking both ways and jumping
    // Saved again, the stage is the same file.
    const std::string again = "stage_again.stg4_987";
    ASSERT_EQ(stage.SaveFile(again.c_str()), 1);
    EXPECT_EQ(FileBytes(again), FileBytes(path)) << c.file;
  }
  // The world map's first world starts the demo once "default" is copied to "data", the
  // second the castle.
  cEdWorldMap map;
  ASSERT_EQ(map.LoadFile((Folder() + "/" + files[11]).c_str()), 1);
  ASSERT_EQ(map.m_Events.size(), 2u);
  EXPECT_EQ(map.m_Events[0].m_Pages[0].m_strStartStage, "data\\stg4\\Demo-1.stg4_987");
  EXPECT_EQ(map.m_Events[1].m_Pages[0].m_strStartStage, "data\\stg4\\Castle-1.stg4_987");
}

// The number of goals of `stage`: items whose commands clear the world.
int CountGoals(const cEdStage& stage) {
  int goals = 0;
  stage.m_vItem.ForEachStored([&](int, const cEdItem& item) {
    for (const cFlowCmd& cmd : item.m_vCmd) {
      if (cmd.m_cItemCmd && FlowKindOf(1, cmd.m_cKind) == kCmdStageClear &&
          cmd.m_vParam.size() == size_t(kStageClearParamCount) &&
          cmd.m_vParam[0] == kStageClearWorld) {
        ++goals;
      }
    }
  });
  return goals;
}

// Each world's stage ends at one placed goal, and its coins and heart carry the commands
// that add to the score and heal.
TEST(Generated, StoryStagesEndAtAGoalAndTheirItemsWork) {
  cEdWorldMap map;
  ASSERT_EQ(map.LoadFile((Folder() + "/default/WorldMap.dat").c_str()), 1);
  for (const cEdWorldEvent& world : map.m_Events) {
    const std::string start = world.m_Pages[0].m_strStartStage;
    const std::string path = Below(Folder(), "default" + start.substr(4));
    cEdStage stage;
    cStagePaletteScope scope(stage);
    ASSERT_EQ(ReadGameStageFile(stage, path.c_str()), 1) << path;
    EXPECT_EQ(CountGoals(stage), 1) << path;
    int coins = 0;
    stage.m_vItem.ForEachStored([&](int, const cEdItem& item) {
      if (item.m_strName != "コイン") return;
      ++coins;
      EXPECT_EQ(item.m_vCmd.size(), 2u) << path;
      for (const cFlowCmd& cmd : item.m_vCmd) {
        EXPECT_EQ(FlowKindOf(1, cmd.m_cKind), kCmdStatus) << path;
        EXPECT_GT(cmd.m_vParam.At(8), 0) << path;  // something is added
      }
    });
    EXPECT_GE(coins, 5) << path;
  }
}

// Free play lists every stage of the stage folder, the template of new stages among them:
// each ends at one goal, so that every stage listed can be played through.
TEST(Generated, EveryShippedStageEndsAtAGoal) {
  int stages = 0;
  for (const std::string& file : DefaultDataList()) {
    if (file.rfind("default/stg4/", 0) != 0) continue;
    ++stages;
    const std::string path = Folder() + "/" + file;
    cEdStage stage;
    cStagePaletteScope scope(stage);
    ASSERT_EQ(ReadGameStageFile(stage, path.c_str()), 1) << file;
    EXPECT_EQ(CountGoals(stage), 1) << file;
  }
  EXPECT_EQ(stages, 6);
}

// The placed objects of the shipped stages are linked to their stage palette entries as
// the stage editor's pen places them, so that an edit of an entry reaches them.
TEST(Generated, PlacedObjectsFollowTheirPaletteEntries) {
  const std::string path = Folder() + "/" + DefaultDataList()[16];
  cEdStage stage;
  cStagePaletteScope scope(stage);
  ASSERT_EQ(ReadGameStageFile(stage, path.c_str()), 1);
  cEdChara& slime = stage.m_Palette.m_vChara[2];
  ASSERT_EQ(slime.m_strName, "スライム");
  slime.m_nHp = 7;
  slime.m_strName = "大スライム";
  cEdItem& coin = stage.m_Palette.m_vItem[1];
  ASSERT_EQ(coin.m_strName, "コイン");
  coin.m_sGraphic = 5;
  stage.ReapplyPlacedCharaInheritance();
  stage.ReapplyPlacedItemInheritance();
  int slimes = 0, coins = 0;
  stage.m_vChara.ForEachStored([&](int, const cEdChara& c) {
    if (c.m_cLinkKind != kLinkStage || c.m_sLinkIndex != 2) return;
    ++slimes;
    EXPECT_EQ(c.m_nHp, 7);
    EXPECT_EQ(c.m_strName, "大スライム");
  });
  stage.m_vItem.ForEachStored([&](int, const cEdItem& i) {
    if (i.m_cLinkKind != kLinkStage || i.m_sLinkIndex != 1) return;
    ++coins;
    EXPECT_EQ(i.m_sGraphic, 5);
  });
  EXPECT_EQ(slimes, 2);
  EXPECT_GE(coins, 5);
}

// The challenge lists the System data's number of stages, every one selectable, and finds
// stage n as the game names it ("data\\stg4\\c" with n in two digits and "-1"): each is
// shipped, playable, and ends at a goal whose stage clear ends the world.
TEST(Generated, ChallengeListsOnlyStagesItShipsEachWithAGoal) {
  const std::string root = Folder();
  cEdSysData system;
  ASSERT_EQ(system.LoadFile((root + "/default/System.dat").c_str()), 1);
  ASSERT_GE(system.m_nWorldCount, 1);
  EXPECT_EQ(system.m_bAllWorldsOpen, 1);
  const std::string prefix = ProjectPaths[kPathStagePrefix];
  ASSERT_EQ(prefix.rfind("data\\", 0), 0u);
  for (int n = 1; n <= system.m_nWorldCount; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%02d-1.%s", prefix.c_str(), n, "stg4");
    // As found once "default" is copied to "data".
    const std::string listed = Below(root, "default" + std::string(name).substr(4));
    std::string found;
    ASSERT_EQ(FindNumberedFileStr(found, listed.c_str(), "stg4"), 1) << name;
    cEdStage stage;
    cStagePaletteScope scope(stage);
    ASSERT_EQ(ReadGameStageFile(stage, found.c_str()), 1) << found;
    EXPECT_GE(FindPlayerCharacter(stage), 0) << found;
    int goals = 0;
    for (int i = 0; i < static_cast<int>(stage.m_vItem.size()); ++i) {
      for (const cFlowCmd& cmd : stage.m_vItem[i].m_vCmd) {
        if (cmd.m_cItemCmd && FlowKindOf(1, cmd.m_cKind) == kCmdStageClear &&
            cmd.m_vParam.size() == size_t(kStageClearParamCount) &&
            cmd.m_vParam[0] == kStageClearWorld) {
          ++goals;
        }
      }
    }
    EXPECT_EQ(goals, 1) << found;
  }
}

// Every file the databases name is shipped, also those the game loads for each stage
// without a stage asking: the sword types' pictures and the dedicated character bitmaps
// after entry 0. A sword's positions show drawn cels of both pictures, the right one the
// left one mirrored in place.
TEST(Generated, DatabasePicturesAreShippedWithTheCelsTheyShow) {
  const std::string root = Folder();
  cVector<cEdSwordType> swords;
  ASSERT_EQ(LoadListFile(swords, (root + "/default/database/SwordType.dat").c_str()), 1);
  ASSERT_FALSE(swords.empty());
  for (const cEdSwordType& sword : swords) {
    const BmpImage left = Picture(Below("", sword.m_strLeftPath).substr(1));
    const BmpImage right = Picture(Below("", sword.m_strRightPath).substr(1));
    ASSERT_FALSE(sword.m_vFrame.empty()) << sword.m_strName;
    for (const cEdSwordFrame& f : sword.m_vFrame) {
      ASSERT_GT(f.m_nWidth, 0);
      ASSERT_GT(f.m_nHeight, 0);
      ASSERT_LE(f.m_nSrcX + f.m_nWidth, left.info.width);
      ASSERT_LE(f.m_nSrcY + f.m_nHeight, left.info.height);
      ASSERT_EQ(right.info.width, left.info.width);
      const int drawn = Drawn(left, f.m_nSrcX, f.m_nSrcY, f.m_nWidth, f.m_nHeight);
      EXPECT_GT(drawn, 60) << sword.m_strName << " " << f.m_nSrcX;
      EXPECT_EQ(Drawn(right, f.m_nSrcX, f.m_nSrcY, f.m_nWidth, f.m_nHeight), drawn);
      // The hilt is at the owner's side: the right edge of a cel drawn for facing left.
      EXPECT_GT(Drawn(left, f.m_nSrcX + f.m_nWidth - 4, f.m_nSrcY, 4, f.m_nHeight), 4);
      int differ = 0;
      for (int y = f.m_nSrcY; y < f.m_nSrcY + f.m_nHeight; ++y) {
        const uint8_t* l = left.Row(left.info.height - 1 - y);
        const uint8_t* r = right.Row(right.info.height - 1 - y);
        for (int x = 0; x < f.m_nWidth; ++x)
          differ += l[f.m_nSrcX + x] != r[f.m_nSrcX + f.m_nWidth - 1 - x];
      }
      EXPECT_EQ(differ, 0) << "the right cel is the left one mirrored";
    }
  }
  cVector<cEdBmpCharaExc> strips;
  ASSERT_EQ(LoadListFile(strips, (root + "/default/database/Bmp_CharaExc.dat").c_str()), 1);
  ASSERT_GE(strips.size(), 2u);
  for (int i = 1; i < static_cast<int>(strips.size()); ++i) {
    ASSERT_FALSE(strips[i].m_strPath.empty()) << i;
    const BmpImage strip = Picture(Below("", strips[i].m_strPath).substr(1));
    ASSERT_EQ(strip.info.width % 32, 0);
    for (int cel = 0; cel < strip.info.width / 32; ++cel) {
      EXPECT_GT(Drawn(strip, cel * 32, 0, 32, 32), 80) << strips[i].m_strPath << " " << cel;
    }
  }
}

// The editor's configuration names the demo stage as the one open last, so that its
// start-up opens it once "default" is copied to "data"; everything else keeps its default.
TEST(Generated, EditorConfigurationNamesTheDemoStage) {
  cEdEditConfig config;
  ASSERT_EQ(config.LoadFile((Folder() + "/e_data/EditConfig.dat").c_str()), 1);
  EXPECT_EQ(config.m_strLastStage, "data\\stg4\\Demo-1.stg4_987");
  EXPECT_TRUE(std::filesystem::exists(Folder() + "/" + DefaultDataList()[16]));
  EXPECT_EQ(DefaultDataList()[16], "default/stg4/Demo-1.stg4_987");
  cEdEditConfig fresh;
  fresh.m_strLastStage = config.m_strLastStage;
  EXPECT_EQ(config.m_strTemplateStage, fresh.m_strTemplateStage);
  EXPECT_EQ(config.m_nStagePaletteChoice, fresh.m_nStagePaletteChoice);
  for (int w = 0; w < cEdEditConfig::kWndCount; ++w) {
    EXPECT_EQ(config.m_WndPos[w].m_bValid, 0) << w;  // windows open where they choose
    EXPECT_EQ(config.m_WndPos[w].m_bShow, 1) << w;
  }
}

TEST(Generated, PicturesLoadWithTheSizesTheProgramsDrawFrom) {
  const std::string root = Folder();
  for (const PictureCase& c : kPictures) {
    BmpImage image;
    ASSERT_EQ(LoadBmpImage((root + "/" + c.path).c_str(), &image), BmpError::kNone) << c.path;
    EXPECT_EQ(image.info.width, c.width) << c.path;
    EXPECT_EQ(image.info.height, c.height) << c.path;
    EXPECT_EQ(image.info.bitCount, 8) << c.path;
    EXPECT_EQ(image.info.colourCount, 256) << c.path;
  }
}

TEST(Generated, PaletteHoldsTheKeysAndABlackBackground) {
  const std::string root = Folder();
  // The palette picture: index i at column i % 16, row 8 + i / 16 under rows of the key
  // colour; key black, mask magenta.
  BmpColour table[256];
  ASSERT_TRUE(ReadBmpColourTable(table, (root + "/bmp/plt/Palette.bmp").c_str()));
  EXPECT_EQ(table[0].red + table[0].green + table[0].blue, 0);
  EXPECT_EQ(table[15].red, 255);
  EXPECT_EQ(table[15].green, 0);
  EXPECT_EQ(table[15].blue, 255);
  // Colour 16 fills empty screens and the sight mask: black to the eye, yet not the key
  // colour even at 5 bits a channel.
  EXPECT_LT(table[16].red + table[16].green + table[16].blue, 48);
  EXPECT_NE((table[16].red >> 3) | (table[16].green >> 3) | (table[16].blue >> 3), 0);
  BmpImage palette;
  ASSERT_EQ(LoadBmpImage((root + "/bmp/plt/Palette.bmp").c_str(), &palette), BmpError::kNone);
  // Rows are stored bottom-up: picture row y is stored row 23 - y.
  for (int i : {0, 15, 16, 207, 255}) EXPECT_EQ(palette.Row(23 - (8 + i / 16))[i % 16], i);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(palette.Row(23 - y)[y * 2], 0) << y;
  // Each ramp runs from dark to light.
  const std::vector<uint32_t>& colours = GamePalette();
  for (int r = 0; r < kRampCount; ++r) {
    auto brightness = [&](int s) {
      const uint32_t c = colours[static_cast<size_t>(Ramp(r, s))];
      return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
    };
    for (int s = 1; s < 16; ++s) EXPECT_GT(brightness(s), brightness(s - 1)) << r << " " << s;
  }
}

TEST(Generated, SheetCellsHoldArtWhereTheGameLooks) {
  const BmpImage blocks = Picture("bmp/Block.bmp"), items = Picture("bmp/Item.bmp");
  const BmpImage mini = Picture("bmp/Item_Mini.bmp"), shots = Picture("bmp/Shot.bmp");
  const BmpImage title = Picture("bmp/Title.bmp"), debug = Picture("bmp/Debug.bmp");
  ASSERT_EQ(blocks.info.height, 480);
  // Graphic 0 is an empty cell on every sheet: its cell stays transparent and the art
  // starts at graphic 1.
  EXPECT_EQ(Drawn(blocks, 0, 0, 32, 32), 0);
  for (int n = 1; n <= 20; ++n) EXPECT_GT(Drawn(blocks, (n / 15) * 32, (n % 15) * 32, 32, 32), 100) << n;
  EXPECT_EQ(Drawn(blocks, 7 * 32, 14 * 32, 32, 32), 0);  // unused cells stay transparent
  for (int sheet = 1; sheet <= 8; ++sheet) {
    const BmpImage chara = Picture("bmp/Character" + std::to_string(sheet) + ".bmp");
    ASSERT_EQ(chara.info.width, 640);
    if (sheet == 1) {
      EXPECT_EQ(Drawn(chara, 0, 0, 640, 32), 0);
    }
    for (int row = 1; row <= 6; ++row) {
      for (int cel = 0; cel < 20; ++cel) {
        EXPECT_GT(Drawn(chara, cel * 32, row * 32, 32, 32), 80) << sheet << " " << row << " " << cel;
      }
    }
  }
  ASSERT_EQ(items.info.width, 512);
  ASSERT_EQ(mini.info.width, 256);
  EXPECT_EQ(Drawn(items, 0, 0, 64, 32), 0);
  EXPECT_EQ(Drawn(mini, 0, 0, 32, 16), 0);
  for (int n = 1; n <= 12; ++n) {
    for (int cel = 0; cel < 2; ++cel) {
      EXPECT_GT(Drawn(items, (n / 15) * 64 + cel * 32, (n % 15) * 32, 32, 32), 60) << n;
      EXPECT_GT(Drawn(mini, (n / 15) * 32 + cel * 16, (n % 15) * 16, 16, 16), 15) << n;
    }
  }
  ASSERT_EQ(shots.info.height, 480);
  EXPECT_EQ(Drawn(shots, 0, 0, 32, 16), 0);
  for (int g = 1; g <= 6; ++g) {
    for (int f = 0; f < 2; ++f) EXPECT_GT(Drawn(shots, (f + (g / 30) * 2) * 16, (g % 30) * 16, 16, 16), 10) << g;
  }
  EXPECT_EQ(Drawn(title, 0, 0, 640, 480), 640 * 480);  // no colour key on the title
  // Debug font: 'A' (0x41) in column 1 of row 4, ' ' (0x20) empty, row 0 kept empty.
  ASSERT_EQ(debug.info.height, 160);
  EXPECT_GT(Drawn(debug, 8, 64, 8, 16), 10);
  EXPECT_EQ(Drawn(debug, 0, 32, 8, 16), 0);
  EXPECT_EQ(Drawn(debug, 0, 0, 128, 32), 0);
  // The signs of the frame statistics and other debug texts: character c sits in column
  // c mod 16 of row c >> 4, as the bitmap text reads it.
  for (char c : std::string("()%=,")) {
    EXPECT_GT(Drawn(debug, (c % 16) * 8, (c >> 4) * 16, 8, 16), 2) << c;
  }
}

// The game draws its title menu over the title picture from (192, 240): seven rows of 32
// pixels, at most 226 pixels wide; the save-slot list of a new game or a continued one is a
// window of 320 x 160 at (160, 160) with a one-pixel frame around it. Under both the picture
// holds only scenery (the sky, its stars and the two hills): the game's name and the hero
// with the lantern stand elsewhere.
TEST(Generated, TitleMenuAreaHoldsOnlyScenery) {
  const BmpImage title = Picture("bmp/Title.bmp");
  ASSERT_EQ(title.info.width, 640);
  std::set<int> scenery = {kWhite, Ramp(kRampYellow, 14), Ramp(kRampTeal, 3),
                           Ramp(kRampGreen, 3)};
  for (int s = 1; s <= 8; ++s) scenery.insert(Ramp(kRampBlue, s));
  auto figure = [&](int x0, int y0, int w, int h) {
    int count = 0;
    for (int y = y0; y < y0 + h; ++y) {
      const uint8_t* row = title.Row(title.info.height - 1 - y);
      for (int x = x0; x < x0 + w; ++x) count += scenery.count(row[x]) == 0;
    }
    return count;
  };
  EXPECT_EQ(figure(192, 240, 226, 226), 0);
  EXPECT_EQ(figure(159, 159, 322, 162), 0) << "the save-slot list covers part of the name";
  EXPECT_GT(figure(0, 0, 640, 159), 1000) << "the name is on the picture";
  EXPECT_GT(figure(0, 260, 640, 220), 1000) << "the hero is on the picture";
}

TEST(Generated, MenuAndStatusPicturesHoldTheirCells) {
  struct Cell {
    const char* what;
    int x, y, w, h, least;
  };
  const Cell accessory[] = {
      {"hand cursor", 0, 0, 32, 32, 100},  {"arrow cursor", 64, 0, 16, 16, 30},
      {"row marker", 80, 0, 16, 16, 30},   {"cleared mark", 96, 0, 32, 32, 200},
      {"scroll thumb", 64, 16, 16, 16, 200}, {"scroll track", 80, 16, 16, 16, 200},
      {"world score", 0, 32, 16, 16, 40},  {"score", 16, 32, 16, 16, 40},
      {"HP", 32, 32, 16, 16, 40},          {"SP", 48, 32, 16, 16, 30},
      {"lives", 64, 32, 16, 16, 60},       {"life mark", 0, 48, 16, 16, 60},
      {"marker down", 0, 64, 64, 32, 300}, {"marker up", 64, 64, 64, 32, 300},
      {"marker left", 64, 96, 64, 32, 300}, {"marker right", 0, 96, 64, 32, 300},
      {"HP bar", 0, 128, 50, 16, 400},     {"SP bar", 64, 128, 50, 16, 400},
      {"HP fill", 0, 144, 50, 16, 300},    {"SP fill", 64, 144, 50, 16, 300},
      {"HP warning", 0, 160, 50, 16, 300}, {"SP warning", 64, 160, 50, 16, 300},
      {"gauges", 0, 208, 128, 10, 1280},
  };
  const BmpImage acc = Picture("bmp/Accessory.bmp");
  ASSERT_EQ(acc.info.height, 224);
  for (const Cell& c : accessory) EXPECT_GE(Drawn(acc, c.x, c.y, c.w, c.h), c.least) << c.what;
  // The filled bars sit inside the empty bar's rim, so that the rim stays around them.
  EXPECT_EQ(Drawn(acc, 0, 144, 50, 3), 0);
  const Cell word[] = {
      {"STAGE", 0, 0, 128, 32, 300},  {"READY", 160, 0, 80, 32, 300},
      {"REPLAY", 0, 32, 128, 32, 300}, {"CLEAR", 0, 64, 128, 32, 300},
      {"GAMEOVER", 0, 96, 144, 32, 400},
  };
  const BmpImage words = Picture("bmp/Word.bmp");
  ASSERT_EQ(words.info.width, 320);
  for (const Cell& c : word) EXPECT_GE(Drawn(words, c.x, c.y, c.w, c.h), c.least) << c.what;
  auto cell = [&words](int x, int y) {
    std::vector<uint8_t> pixels;
    for (int j = 0; j < 32; ++j) {
      const uint8_t* row = words.Row(words.info.height - 1 - (y + j)) + x;
      pixels.insert(pixels.end(), row, row + 32);
    }
    return pixels;
  };
  for (int row : {128, 160}) {
    std::set<std::vector<uint8_t>> digits;
    for (int d = 0; d < 10; ++d) {
      EXPECT_GT(Drawn(words, d * 32, row, 32, 32), 150) << row << " " << d;
      digits.insert(cell(d * 32, row));
    }
    EXPECT_EQ(digits.size(), 10u) << row;  // ten different digits
  }
  // The window picture and the status strip are filled everywhere: a key pixel would let
  // the play screen show through a text window.
  const BmpImage window = Picture("bmp/Window.bmp"), status = Picture("bmp/StatusWindow.bmp");
  EXPECT_EQ(Drawn(window, 0, 0, 640, 480), 640 * 480);
  EXPECT_EQ(Drawn(status, 0, 0, 640, 20), 640 * 20);
  const BmpImage loading = Picture("bmp/Loading.bmp");
  EXPECT_EQ(Drawn(loading, 0, 0, 640, 480), 640 * 480);
  const BmpImage mode = Picture("bmp/GameMode.bmp");
  for (int c = 0; c < 7; ++c) EXPECT_GT(Drawn(mode, 0, 32 * c, mode.info.width, 32), 100) << c;
}

TEST(Generated, SoundsAreShortPcmWaves) {
  const std::string root = Folder();
  ASSERT_FALSE(SoundList().empty());
  EXPECT_EQ(SoundList()[0], "wave/free.wav");
  for (const std::string& name : SoundList()) {
    const std::vector<uint8_t> bytes = FileBytes(root + "/" + name);
    WaveImage wave;
    ASSERT_EQ(ParseWave(bytes.data(), bytes.size(), &wave), kWaveOk) << name;
    EXPECT_EQ(wave.format.wFormatTag, 1);
    EXPECT_EQ(wave.format.nChannels, 1);
    EXPECT_EQ(wave.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(wave.format.wBitsPerSample, 16);
    EXPECT_EQ(wave.dataOffset + wave.dataSize, bytes.size()) << name;
    EXPECT_GT(wave.dataSize, 1000u) << name;
    EXPECT_LT(wave.dataSize, 2u * 22050u) << name;  // under a second
  }
}

TEST(Generated, MusicConvertsThroughTheMidiReader) {
  const std::string root = Folder();
  for (const std::string& name : {std::string("bgm/Title.mid"), std::string("bgm/Free.mid")}) {
    bool listed = false;
    for (const std::string& m : MusicList()) listed |= m == name;
    EXPECT_TRUE(listed) << name;
  }
  for (const std::string& name : MusicList()) {
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadSmfImage(root + "/" + name, &image)) << name;
    ASSERT_GT(image.size(), kSmfEventsOffset + 100) << name;
    // Note ons of both channels are in the converted stream.
    int on[2] = {0, 0};
    for (size_t i = kSmfEventsOffset; i + 2 < image.size(); ++i) {
      if (image[i] == 0x90 && image[i + 2] > 0) ++on[0];
      if (image[i] == 0x91 && image[i + 2] > 0) ++on[1];
    }
    EXPECT_GT(on[0], 8) << name;
    EXPECT_GT(on[1], 8) << name;
  }
}

TEST(Generated, TitleTuneIsAudible) {
  const std::vector<int16_t> samples = TitleTuneSamples();
  ASSERT_GT(samples.size(), 22050u * 5);
  double energy = 0;
  for (int16_t s : samples) energy += std::abs(static_cast<double>(s));
  EXPECT_GT(energy / samples.size(), 1000.0);
}

// The title music as shipped: the generator's tune encoded by the build's Ogg encoder
// (tests/CMakeLists.txt makes "shipped" the way tools/dist makes the program folder).
TEST(Generated, ShippedOggTitleMusicDecodesToTheTune) {
  cOggDecoder decoder;
  ASSERT_TRUE(decoder.Open("shipped/bgm/Title.ogg"));
  EXPECT_EQ(decoder.Channels(), 1);
  EXPECT_EQ(decoder.SampleRate(), 22050);
  std::vector<int16_t> pcm;
  int16_t block[4096];
  while (int frames = decoder.Read(block, 4096)) pcm.insert(pcm.end(), block, block + frames);
  const std::vector<int16_t> tune = TitleTuneSamples();
  ASSERT_FALSE(pcm.empty());
  EXPECT_NEAR(static_cast<double>(pcm.size()), static_cast<double>(tune.size()), 2048.0);
  // Lossy coding keeps the loudness of each second of the tune.
  auto rms = [](const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
  };
  for (size_t second = 0; second + 1 < tune.size() / 22050; ++second) {
    const double want = rms(tune, second * 22050, 22050);
    EXPECT_NEAR(rms(pcm, second * 22050, 22050), want, want * 0.25 + 50) << second;
  }
}

TEST(Generated, OutputDoesNotDependOnTheRun) {
  const std::string a = Folder();
  const std::string b = Generated("gen_b");
  std::vector<std::string> all = DefaultDataList();
  all.push_back("e_data/EditConfig.dat");
  for (const PictureSpec& p : PictureList()) all.push_back(p.path);
  for (const std::string& s : SoundList()) all.push_back(s);
  for (const std::string& m : MusicList()) all.push_back(m);
  for (const std::string& f : all) {
    const std::vector<uint8_t> first = FileBytes(a + "/" + f);
    EXPECT_FALSE(first.empty()) << f;
    EXPECT_EQ(first, FileBytes(b + "/" + f)) << f;
  }
}

TEST(Generated, SystemIniHoldsTheKeyTable) {
  struct Case {
    bool runHere;
    const char* expected;
  };
  const Case cases[] = {
      {false,
       "Direct3D=2\r\nWindowMode=0\r\nBpp=0\r\nVSync=2\r\nD3D_FontCache=0\r\nDD_FontCache=1\r\n"
       "DD_VideoStretch=0\r\nShowFps=1\r\nFreeStage=\r\nEnglish=0\r\nMidi_DirectMusic=1\r\n"
       "Exit\r\n"},
      {true,
       "Direct3D=0\r\nWindowMode=1\r\nBpp=0\r\nVSync=2\r\nD3D_FontCache=0\r\nDD_FontCache=1\r\n"
       "DD_VideoStretch=0\r\nShowFps=1\r\nFreeStage=\r\nEnglish=0\r\nMidi_DirectMusic=1\r\n"
       "Exit\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemIniText(c.runHere), c.expected) << c.runHere;
}
