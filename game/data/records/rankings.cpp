// The ranking tables and their files.
#include "game/data/records/rankings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/file_util.h"
#include "foundation/project_paths.h"
#include "game/data/records/progress.h"
#include "model/system_data.h"

namespace {
// Files up to this version held fewer genres: HP and SP left came after it.
constexpr int kFiveGenreVersion = 180;

const int kModeFolders[] = {kPathStoryFolder, kPathChallengeFolder, kPathFreeFolder};

// The ranking bodies have had one shape since their first version, and are read by it: a
// body of another shape fails the file, so a damaged file gives five empty tables (the
// shared reader would make the checked-access stop for a count above the registry).
bool ReadCount(cDataFile* fp, uint32_t expected) {
  uint32_t n = 0;
  if (!fp->ReadUInt32(&n)) return false;
  if (n == expected) return true;
  fp->Fail();
  return false;
}

// One stored string: its length + 1, then (unless 1) the text up to its first 0 byte.
bool ReadText(cDataFile* fp, std::string* out) {
  uint32_t length = 0;
  if (!fp->ReadUInt32(&length)) return false;
  if (length <= 1) {
    out->clear();
    return true;
  }
  if (length > fp->BytesLeft()) {
    fp->Fail();
    return false;
  }
  std::string text(length, '\0');
  if (!fp->Read(&text[0], length)) return false;
  text.resize(std::strlen(text.c_str()));
  *out = std::move(text);
  return true;
}

int WrapGenre(int genre) {
  if (genre < 0) return kRankGenreCount - 1;
  if (genre >= kRankGenreCount) return 0;
  return genre;
}
}  // namespace

// ---- entries and tables --------------------------------------------------------------------

cRankEntry::cRankEntry() { RegisterFields(g_nDataVersion); }

void cRankEntry::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_bUsed, 1);
  RegisterString(&m_strName, 1);
  RegisterInt(&m_nValue, 1);
}

bool cRankEntry::Load(cDataFile* fp) {
  int32_t used = 0, value = 0;
  std::string name;
  if (!ReadCount(fp, 2) || !fp->ReadInt32(&used) || !fp->ReadInt32(&value) ||
      !ReadCount(fp, 1) || !ReadText(fp, &name))
    return false;
  m_bUsed = used;
  m_nValue = value;
  m_strName = std::move(name);
  if (g_bStripCR) RemoveCR();
  return true;
}

cRankTable::cRankTable() {
  RegisterFields(g_nDataVersion);
  Reset();
}

void cRankTable::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_bLargerBetter, 1);
}

bool cRankTable::Load(cDataFile* fp) {
  return ReadCount(fp, 1) && fp->ReadInt32(&m_bLargerBetter) && ReadCount(fp, 0) &&
         LoadList(m_vEntries, fp);
}

bool cRankTable::Save(cDataFile* fp) {
  return cSerialRecord::Save(fp) && SaveList(m_vEntries, fp);
}

int cRankTable::FindPlace(int value) const {
  for (int i = 0; i < static_cast<int>(m_vEntries.size()); ++i) {
    const cRankEntry& e = m_vEntries[i];
    if (!e.m_bUsed) return i;
    if (m_bLargerBetter ? value > e.m_nValue : value < e.m_nValue) return i;
  }
  return -1;
}

void cRankTable::Insert(const std::string& name, int value) {
  cRankEntry entry;
  entry.m_bUsed = 1;
  entry.m_strName = name;
  entry.m_nValue = value;
  m_vEntries.InsertAt(FindPlace(value), entry);
  m_vEntries.pop_back();
}

void cRankTable::Reset() {
  m_bLargerBetter = 0;
  m_vEntries.resize(kRankPlaces);
}

// ---- the file ----------------------------------------------------------------------------

int RankGenreLargerBetter(int genre) { return genre == kRankGenreClearTime ? 0 : 1; }

cRankFile::cRankFile() {
  RegisterFields(g_nDataVersion);
  Reset();
}

void cRankFile::RegisterFields(int) { ResetRegistry(); }

bool cRankFile::Load(cDataFile* fp) {
  if (!ReadCount(fp, 0) || !ReadCount(fp, 0) || !LoadList(m_vTables, fp)) return false;
  // Every genre is looked up by its index: a short list gets the missing genres' new tables,
  // so that a damaged file cannot stop the program at the checked table list.
  for (int i = static_cast<int>(m_vTables.size()); i < kRankGenreCount; ++i) {
    m_vTables.push_back(cRankTable());
    m_vTables.back().m_bLargerBetter = RankGenreLargerBetter(i);
  }
  // Up to 180 a file held three genres: exactly five tables, the HP and SP tables ranking
  // larger values first.
  if (g_nReadVersion <= kFiveGenreVersion) {
    m_vTables.resize(kRankGenreCount);
    m_vTables[3].m_bLargerBetter = 1;
    m_vTables[4].m_bLargerBetter = 1;
  }
  return true;
}

bool cRankFile::Save(cDataFile* fp) {
  return cSerialRecord::Save(fp) && SaveList(m_vTables, fp);
}

void cRankFile::Reset() {
  m_vTables.assign(kRankGenreCount, cRankTable());
  for (int i = 0; i < kRankGenreCount; ++i)
    m_vTables[i].m_bLargerBetter = RankGenreLargerBetter(i);
}

std::string MakeRankingFileName(int mode, const std::string& stagePath, int variation,
                                int variationVar, int variationValue) {
  if (mode < 0 || mode >= static_cast<int>(std::size(kModeFolders))) return std::string();
  std::string name = stagePath;
  StripPathStr(name);
  if (mode == kModeStory) AddVariationSuffix(name, variation, variationVar, variationValue);
  return std::string(ProjectPaths[kModeFolders[mode]]) + name + "rkg";
}

int LoadRankFile(cRankFile& record, int mode, const std::string& stagePath, int variation,
                 int variationVar, int variationValue) {
  const std::string path =
      MakeRankingFileName(mode, stagePath, variation, variationVar, variationValue);
  // Read into a scratch record: a damaged file leaves nothing half read behind.
  cRankFile scratch;
  if (path.empty() || !scratch.LoadFile(path.c_str())) {
    record.Reset();
    return 0;
  }
  record = scratch;
  return 1;
}

int SaveRankFile(cRankFile& record, int mode, const std::string& stagePath, int variation,
                 int variationVar, int variationValue) {
  const std::string path =
      MakeRankingFileName(mode, stagePath, variation, variationVar, variationValue);
  if (path.empty()) return 0;
  return record.SaveFile(path.c_str());
}

// ---- texts and genres ----------------------------------------------------------------------

std::string FormatClearTime(int hundredths) {
  std::string minutes, seconds, rest;
  FormatNumber(minutes, hundredths / 6000, 2, 1, 0);
  FormatNumber(seconds, (hundredths / 100) % 60, 2, 1, 0);
  FormatNumber(rest, hundredths % 100, 2, 1, 0);
  return minutes + ":" + seconds + "." + rest;
}

bool RankGenreEnabled(const cEdSysData& system, int mode, int genre) {
  const cEdFlagSet& set = system.m_vRanking.At(mode);
  return genre >= 0 && genre < static_cast<int>(set.m_vbFlags.size()) &&
         set.m_vbFlags[genre] != 0;
}

void StepEnabledChoice(const cEdSysData& system, int mode, int steps, int* genre) {
  bool any = false;
  for (int g = 0; g < kRankGenreCount; ++g) any = any || RankGenreEnabled(system, mode, g);
  if (!any) return;
  // A stored genre outside the five wraps as a step would: below 0 to 4, above 4 to 0.
  int g = WrapGenre(*genre);
  if (steps == 0) {
    while (!RankGenreEnabled(system, mode, g)) g = WrapGenre(g + 1);
  }
  const int dir = steps > 0 ? 1 : -1;
  const long long count = steps < 0 ? -static_cast<long long>(steps) : steps;
  for (long long n = 0; n < count; ++n) {
    do {
      g = WrapGenre(g + dir);
    } while (!RankGenreEnabled(system, mode, g));
  }
  *genre = g;
}
