// The kinds of data file the resave tool knows, one line each.
#include "resave_kinds.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/project_paths.h"
#include "foundation/report_log.h"
#include "game/data/records/progress.h"
#include "game/data/records/user_records.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/edit_config.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "model/world_map.h"

namespace {
enum { kOk = 0, kLoadFailed = 1, kSaveFailed = 2, kUnknownKind = 3 };

// Loads one list file of entry type T (starting from an empty list) and saves it again.
template <class T>
int ResaveList(const char* in, const char* out) {
  cVector<T> list;
  if (!LoadListFile(list, in)) {
    ReportLoadFailure(in);
    return kLoadFailed;
  }
  return SaveListFile(list, out) ? kOk : kSaveFailed;
}

// Loads the common variable names as the project load does (padded to 1000) and saves them.
int ResaveGValInfo(const char* in, const char* out) {
  cVector<cEdVarInfo> list;
  if (!LoadCommonVarInfo(list, in)) {
    ReportLoadFailure(in);
    return kLoadFailed;
  }
  return SaveCommonVarInfo(list, out) ? kOk : kSaveFailed;
}

// Loads one whole-file record of type T and saves it again.
template <class T>
int ResaveRecord(const char* in, const char* out) {
  T record;
  if (!record.LoadFile(in)) {
    ReportLoadFailure(in);
    return kLoadFailed;
  }
  return record.SaveFile(out) ? kOk : kSaveFailed;
}

// The folder that plays the part of "data\" for a file lying in a project (the file itself
// or its folder there, as "stg4\" holds the stages): the nearest of the two folders above
// the file that holds the project's databases. Empty when there is none.
std::string ProjectFolderOf(const char* in) {
  std::string folder(in);
  for (int up = 0; up < 2; ++up) {
    const size_t slash = folder.find_last_of("/\\");
    if (slash == std::string::npos) return std::string();
    folder.resize(slash);
    if (FILE* fp = std::fopen(cDatabase::PathIn(folder.c_str(), 0).c_str(), "rb")) {
      std::fclose(fp);
      return folder;
    }
  }
  return std::string();
}

// Loads one whole-file record of type T that refers to the databases and the common palette
// (a stage, the system data) and saves it again. Inside a project folder that project's
// databases and common palette are loaded first, as the editor does, so that its music
// numbers and palette links stay; the program's own are put back afterwards.
template <class T>
int ResaveProjectRecord(const char* in, const char* out) {
  const std::string folder = ProjectFolderOf(in);
  if (folder.empty()) return ResaveRecord<T>(in, out);
  const cDatabase database = Database;
  const cEdPalette common = CommonPalette;
  int result = kOk;
  const std::string commonPath = ProjectPathIn(folder.c_str(), kPathCommonPalette);
  if (!Database.Load(ReportLoadFailure, folder.c_str())) {
    result = kLoadFailed;
  } else if (!CommonPalette.LoadFile(commonPath.c_str())) {
    ReportLoadFailure(commonPath.c_str());
    result = kLoadFailed;
  } else {
    result = ResaveRecord<T>(in, out);
  }
  Database = database;
  CommonPalette = common;
  return result;
}

// Loads a common palette file into the program's common palette and saves it.
int ResaveCommonPalette(const char* in, const char* out) {
  if (!CommonPalette.LoadFile(in)) {
    ReportLoadFailure(in);
    return kLoadFailed;
  }
  return CommonPalette.SaveFile(out) ? kOk : kSaveFailed;
}

// Loads a stage palette file and saves it. Its links into the common palette are checked
// against "CommonPalette.cplt4" in the same folder when there is one, else against a default
// common palette of one entry per list (and then dropped).
int ResaveStagePalette(const char* in, const char* out) {
  std::string common(in);
  const size_t slash = common.find_last_of("/\\");
  common = (slash == std::string::npos ? std::string() : common.substr(0, slash + 1)) +
           "CommonPalette.cplt4";
  if (!CommonPalette.LoadFile(common.c_str())) CommonPalette.SetDefault();
  cEdPalette stage;
  SetStagePalette(&stage);
  int result = kOk;
  if (!LoadStagePaletteFile(stage, in, 0)) {
    ReportLoadFailure(in);
    result = kLoadFailed;
  } else if (!SaveStagePaletteFile(stage, out)) {
    result = kSaveFailed;
  }
  SetStagePalette(nullptr);
  return result;
}

struct Kind {
  const char* name;
  std::function<int(const char*, const char*)> resave;
};

const Kind kKinds[] = {
    {"AnimeSet.dat", ResaveList<cEdAnimeSet>},
    {"Anime.dat", ResaveList<cEdAnime>},
    {"Bmp_CharaExc.dat", ResaveList<cEdBmpCharaExc>},
    {"SwordType.dat", ResaveList<cEdSwordType>},
    {"Effect.dat", ResaveList<cEdEffect>},
    {"CharaEffect.dat", ResaveList<cEdCharaEffect>},
    {"ScrEffect.dat", ResaveList<cEdScrEffect>},
    {"Picture.dat", ResaveList<cEdPicture>},
    {"Sound.dat", ResaveList<cEdSound>},
    {"Bgm.dat", ResaveList<cEdBgm>},
    {"gvalinfo", ResaveGValInfo},
    {"worldmap", ResaveRecord<cEdWorldMap>},
    {"cplt4", ResaveCommonPalette},
    {"plt4", ResaveStagePalette},
    {"stage", ResaveProjectRecord<cEdStage>},
    {"system", ResaveProjectRecord<cEdSysData>},
    {"editconfig", ResaveRecord<cEdEditConfig>},
    {"prjoption", ResaveRecord<cEdPrjOption>},
    // The player's files: "Option.dat", "Free.dat", and the progress of a story slot or
    // of "Challenge.dat".
    {"option", ResaveRecord<cOption>},
    {"free", ResaveRecord<cFreeData>},
    {"progress", ResaveRecord<cProgress>},
};

// The report log's bytes from `offset` on; empty when it cannot be read.
std::string ReportSince(std::streamoff offset) {
  std::ifstream log(ReportLogPath(), std::ios::binary);
  if (!log || !log.seekg(offset)) return std::string();
  return std::string(std::istreambuf_iterator<char>(log), {});
}

// The report log's size now; 0 when there is none.
std::streamoff ReportSize() {
  std::ifstream log(ReportLogPath(), std::ios::binary | std::ios::ate);
  return log ? static_cast<std::streamoff>(log.tellg()) : 0;
}
}  // namespace

int ResaveDataFile(const std::string& kind, const char* in, const char* out,
                   std::string* message) {
  TakeRecordedMessageBoxes();
  // A fatal stop writes why to the report log: the caller's, or one beside OUT.
  std::string ownLog;
  if (!std::ifstream(ReportLogPath())) {
    ownLog = std::string(out) + ".report.txt";
    if (!ReportLogCreate(ownLog.c_str())) ownLog.clear();
  }
  const std::streamoff logStart = ReportSize();
  int result = kUnknownKind;
  for (const Kind& k : kKinds) {
    if (kind == k.name) result = k.resave(in, out);
  }
  std::string text;
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes()) text += box.text + "\n";
  if (g_bFatal) text += ReportSince(logStart);
  if (!ownLog.empty()) std::remove(ownLog.c_str());
  if (result == kUnknownKind) text = "unknown kind: " + kind + "\n";
  if (result == kSaveFailed) text += std::string("cannot write ") + out + "\n";
  if (message) *message = text;
  return result;
}
