// The kinds of data file the resave tool knows, one line each.
#include "resave_kinds.h"

#include <functional>

#include "foundation/msgbox_layer.h"
#include "game/data/records/progress.h"
#include "game/data/records/user_records.h"
#include "model/database.h"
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
    {"stage", ResaveRecord<cEdStage>},
    {"system", ResaveRecord<cEdSysData>},
    {"editconfig", ResaveRecord<cEdEditConfig>},
    {"prjoption", ResaveRecord<cEdPrjOption>},
    // The player's files: "Option.dat", "Free.dat", and the progress of a story slot or
    // of "Challenge.dat".
    {"option", ResaveRecord<cOption>},
    {"free", ResaveRecord<cFreeData>},
    {"progress", ResaveRecord<cProgress>},
};
}  // namespace

int ResaveDataFile(const std::string& kind, const char* in, const char* out,
                   std::string* message) {
  TakeRecordedMessageBoxes();
  int result = kUnknownKind;
  for (const Kind& k : kKinds) {
    if (kind == k.name) result = k.resave(in, out);
  }
  std::string text;
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes()) text += box.text + "\n";
  if (result == kUnknownKind) text = "unknown kind: " + kind + "\n";
  if (result == kSaveFailed) text += std::string("cannot write ") + out + "\n";
  if (message) *message = text;
  return result;
}
