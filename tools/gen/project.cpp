// The default project data written through the model, and the "System.ini" texts.
#include "tools/gen/project.h"

#include <cstdio>

#include "foundation/project_paths.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/system_data.h"
#include "model/world_map.h"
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

const int kDatabaseDefaults[cDatabase::kListCount] = {
    kPathDefaultAnimeSet, kPathDefaultAnime,       kPathDefaultBmpCharaExc, kPathDefaultSwordType,
    kPathDefaultEffect,   kPathDefaultCharaEffect, kPathDefaultScrEffect,   kPathDefaultPicture,
    kPathDefaultSound,    kPathDefaultBgm};

// The default databases, with the generated sound effects and music as their entries.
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
  page.m_strStartStage = "data\\stg4\\Demo-1.stg4_987";
  map.m_Events.clear();
  map.m_Events.push_back(world);
  map.Validate();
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
  for (int i = 0; i < cDatabase::kListCount; ++i) {
    const std::string path = HostPath(root, kDatabaseDefaults[i]);
    int ok = 0;
    switch (i) {
      case 0: ok = SaveListFile(db.m_vAnimeSet, path.c_str()); break;
      case 1: ok = SaveListFile(db.m_vAnime, path.c_str()); break;
      case 2: ok = SaveListFile(db.m_vBmpCharaExc, path.c_str()); break;
      case 3: ok = SaveListFile(db.m_vSwordType, path.c_str()); break;
      case 4: ok = SaveListFile(db.m_vEffect, path.c_str()); break;
      case 5: ok = SaveListFile(db.m_vCharaEffect, path.c_str()); break;
      case 6: ok = SaveListFile(db.m_vScrEffect, path.c_str()); break;
      case 7: ok = SaveListFile(db.m_vPicture, path.c_str()); break;
      case 8: ok = SaveListFile(db.m_vSound, path.c_str()); break;
      case 9: ok = SaveListFile(db.m_vBgm, path.c_str()); break;
    }
    if (!ok) return fail(path);
  }
  cVector<cEdVarInfo> names(kCommonVarCount);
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
  return true;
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
