// The default project data written through the model, and the "System.ini" texts.
#include "tools/gen/project.h"

#include <cstdio>

#include "foundation/project_paths.h"
#include "model/database.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "tools/gen/audio.h"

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

}  // namespace

std::vector<std::string> DefaultDataList() {
  std::vector<std::string> list;
  for (int id : kDatabaseDefaults) list.push_back(HostPath("", id).substr(1));
  list.push_back(HostPath("", kPathDefaultGValInfo).substr(1));
  return list;
}

bool WriteDefaultData(const std::string& root, std::string* failed) {
  cDatabase db;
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
