// The game progress record: its saved content with the upgrades of older files, the reset of
// a new game, the consistency pass, and the operations between stages.
#include "game/data/records/progress.h"

#include <algorithm>
#include <cstdio>

#include "foundation/project_paths.h"
#include "model/system_data.h"
#include "model/world_map.h"

namespace {
// Versions of the progress file's changes.
constexpr int kStockFlagsVersion = 501;      // the stock-flag vector is stored
constexpr int kCommonVarsResizedVersion = 754;  // 1000 common variables before
constexpr int kWorldZeroOpenVersion = 804;   // world flag 0 was not always set before
constexpr int kBackupVersion = 915;          // the common-variable backup is stored
constexpr int kResultVariationVersion = 759;  // stage results carry their variation

// The number of genres of a ranking and of facings on the map.
constexpr int kRankingGenreCount = 5;
constexpr int kFacingCount = 4;

// Both pointers are borrowed and shared by all progress records, scratch ones included, so the two
// objects must outlive later loads and saves. Load and Save normalise only while both are set.
const cEdWorldMap* g_pContextMap = nullptr;
const cEdSysData* g_pContextSystem = nullptr;

// A vector of signed 32-bit values: int32 count, then the values. The count is checked
// against the bytes left before anything is allocated; a negative one fails the load.
bool LoadInts(cVector<int32_t>& v, cDataFile* fp) {
  int32_t count = 0;
  if (!fp->ReadInt32(&count)) return false;
  // The sign is tested first because the cast would turn -1 into a huge unsigned count. The
  // elements take four bytes each, so a count of 1001 needs 4004 more bytes in the file.
  if (count < 0 || !fp->CanHold(static_cast<uint64_t>(count), 4)) {
    fp->Fail();
    return false;
  }
  v.assign(static_cast<size_t>(count), 0);
  // A count of 0 is a complete, valid list and needs no further read.
  return count == 0 || fp->Read(v.data(), 4 * static_cast<size_t>(count));
}

// Writes the layout that LoadInts reads, so the two must change together.
bool SaveInts(const cVector<int32_t>& v, cDataFile* fp) {
  return fp->WriteInt32(static_cast<int32_t>(v.size())) &&
         (v.empty() || fp->Write(v.data(), 4 * v.size()));
}

// Whether flag `i` of a byte-flag list of the System data is set; a list too short for
// the item counts as not set.
bool FlagSet(const cVector<unsigned char>& flags, int i) {
  return i >= 0 && i < static_cast<int>(flags.size()) && flags[i] != 0;
}

// Copies the character fields of stock item `item` (0..10 and 13..21, not 4) between two
// character records. Other items are not fields of the character and copy nothing.
void CopyCharaItem(int item, const cEdChara& from, cEdChara& to) {
  // StoreStock copies from the player into the stock and ApplyStock copies back, so a field added
  // to a case here travels both ways. Item 4 is left to those two methods, because its values
  // reach StoreStock as separate arguments. Items 0 and 10 move several fields that belong
  // together.
  switch (item) {
    case 0:
      to.m_cGraphicKind = from.m_cGraphicKind;
      to.m_sGraphic = from.m_sGraphic;
      to.m_sGraphicOffset = from.m_sGraphicOffset;
      break;
    case 1: to.m_sAnimeSet = from.m_sAnimeSet; break;
    case 2: to.m_cZ = from.m_cZ; break;
    case 3: to.m_cTransparent = from.m_cTransparent; break;
    case 5: to.m_cFacingFixed = from.m_cFacingFixed; break;
    case 6: to.m_cFlight = from.m_cFlight; break;
    case 7: to.m_cInvincible = from.m_cInvincible; break;
    case 8: to.m_cGiant = from.m_cGiant; break;
    case 9: to.m_cScrollSync = from.m_cScrollSync; break;
    case 10:
      to.m_cViewShape = from.m_cViewShape;
      to.m_cViewRange = from.m_cViewRange;
      break;
    case 13: to.m_nHp = from.m_nHp; break;
    case 14: to.m_nSp = from.m_nSp; break;
    case 15: to.m_cBodyHitRange = from.m_cBodyHitRange; break;
    case 16: to.m_nBodyPower = from.m_nBodyPower; break;
    case 17: to.m_cBodyImpact = from.m_cBodyImpact; break;
    case 18: to.m_nDefence = from.m_nDefence; break;
    case 19: to.m_cImpactResist = from.m_cImpactResist; break;
    case 20: to.m_sInertiaStop = from.m_sInertiaStop; break;
    case 21: to.m_vFlow = from.m_vFlow; break;
    default: break;
  }
}

// A value out of range takes the fallback, not the nearest bound: 7 with a count of 5 and fallback
// 0 gives 0, not 4.
int ClampIndex(int value, int count, int fallback) {
  return value >= 0 && value < count ? value : fallback;
}
}  // namespace

// ---- elements -----------------------------------------------------------------------------

cStockRecord::cStockRecord() { RegisterFields(g_nDataVersion); }

// The five values have the same layout in every version, so the argument is ignored.
void cStockRecord::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_nHp, 1);
  RegisterInt(&m_nSp, 1);
  RegisterInt(&m_nTime, 1);
  RegisterInt(&m_nLives, 1);
  RegisterInt(&m_nMusic, 1);
}

// The character record follows the five values in the file and is read only when they were read.
// Save writes in the same order.
bool cStockRecord::Load(cDataFile* fp) { return cSerialRecord::Load(fp) && m_Chara.Load(fp); }

bool cStockRecord::Save(cDataFile* fp) { return cSerialRecord::Save(fp) && m_Chara.Save(fp); }

cStageResult::cStageResult() { RegisterFields(g_nDataVersion); }

// The registration order depends on the version. For 758 the list is score, path; for 759 it is
// the three variation values, score, path, key. The new values stand in front, so the condition
// cannot be moved to the end.
void cStageResult::RegisterFields(int version) {
  ResetRegistry();
  if (version > 758) {  // the variation came after 758
    RegisterInt(&m_bVariation, 1);
    RegisterInt(&m_nVariationVar, 1);
    RegisterInt(&m_nVariationValue, 1);
  }
  RegisterInt(&m_nBestScore, 1);
  RegisterString(&m_strStagePath, 1);
  if (version > 758) RegisterString(&m_strStageKey, 1);
}

bool cStageResult::Load(cDataFile* fp) {
  const bool ok = cSerialRecord::Load(fp);
  // Results are looked up by key alone, so an old result without a key would not be found again. A
  // stage without variation has a key equal to its path, which is why the path can stand in for
  // it.
  if (g_nReadVersion < kResultVariationVersion) {
    m_strStageKey = m_strStagePath;
    m_bVariation = 0;
  }
  return ok;
}

cStageState::cStageState() { RegisterFields(g_nDataVersion); }

void cStageState::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_nState, 1);
  RegisterInt(&m_nScore, 1);
}

cSlotHeader::cSlotHeader() { RegisterFields(g_nDataVersion); }

// Only the used flag is registered. The damaged flag and the time stamp are filled by
// ScanStorySlots and SaveProgressToSlot.
void cSlotHeader::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_bUsed, 1);
}

// ---- the progress record ------------------------------------------------------------------

cProgress::cProgress() {
  RegisterFields(g_nDataVersion);
  Reset(0);
}

// Later fields were inserted in the middle of the sequence, so each condition has to stay at its
// place. A version 180 layout, for example, has m_nValue24 (166) and m_bAutoSave (169) but not the
// HP and SP left (182). A new field needs its own version condition here and, if its starting
// value is not the reset one, an upgrade line in Load.
void cProgress::RegisterFields(int v) {
  ResetRegistry();
  RegisterInt(&m_bStockUsed, 1);
  RegisterInt(&m_nMapX, 1);
  RegisterInt(&m_nMapY, 1);
  RegisterInt(&m_nGameClear, 1);
  RegisterInt(&m_nRound, 1);
  if (v >= 915) RegisterInt(&m_bInStage, 1);
  // The record has its variation from 758 on, one version before the stage results get theirs.
  if (v >= 758) {
    RegisterInt(&m_bVariation, 1);
    RegisterInt(&m_nVariationVar, 1);
    RegisterInt(&m_nVariationValue, 1);
  }
  RegisterInt(&m_nWorld, 1);
  RegisterInt(&m_nStage, 1);
  RegisterInt(&m_nStartLives, 1);
  RegisterInt(&m_nLives, 1);
  RegisterInt(&m_nValue14, 1);
  RegisterInt(&m_nScore, 1);
  RegisterInt(&m_nTotalScore, 1);
  RegisterInt(&m_nTimeLeft, 1);
  RegisterInt(&m_nClearTime, 1);
  if (v >= 182) {
    RegisterInt(&m_nHpLeft, 1);
    RegisterInt(&m_nSpLeft, 1);
  }
  RegisterInt(&m_bCourse, 1);
  if (v >= 915) RegisterInt(&m_nNextStage, 1);
  RegisterInt(&m_nValue23, 1);
  if (v >= 166) RegisterInt(&m_nValue24, 1);
  if (v >= 194) RegisterInt(&m_nMapFacing, 1);
  if (v >= 190) RegisterInt(&m_bBackToMap, 1);
  if (v >= 191) {
    RegisterInt(&m_nPrevMapX, 1);
    RegisterInt(&m_nPrevMapY, 1);
  }
  RegisterInt(&m_nOpenStages, 1);
  if (v >= 915) {
    RegisterInt(&m_nLivesBackup, 1);
    RegisterInt(&m_nScoreBackup, 1);
  }
  RegisterInt(&m_nSaveSlot, 1);
  if (v >= 169) RegisterInt(&m_bAutoSave, 1);
  RegisterInt(&m_bRankingPanel, 1);
  RegisterInt(&m_nRankingGenre, 1);
  if (v >= 678) {
    RegisterInt(&m_bStartForced, 1);
    RegisterInt(&m_nStartCol, 1);
    RegisterInt(&m_nStartRow, 1);
  }
  if (v >= 679) RegisterInt(&m_nStartFacing, 1);
  if (v >= 944) RegisterInt(&m_nValue40, 1);
  RegisterString(&m_strStagePath, 1);
  if (v >= 724) RegisterString(&m_strStageKey, 1);
  if (v >= 915) RegisterString(&m_strNextStage, 1);
  RegisterString(&m_strPlayerName, 1);
}

void cProgress::Reset(int stageCount) {
  // Clearing comes first, so that the starting values set below it are the ones that stand.
  Clear();
  m_vnStockFlags.assign(kStockItemCount, 0);
  // There is a single stock record after a reset, so index 0 is the one in range until a file
  // brings more.
  m_vStock.assign(1, cStockRecord());
  m_vnWorldFlags.assign(kWorldFlagCount, 0);
  m_vnWorldFlags[0] = 1;
  m_vnCommonVars.assign(kProgressCommonVars, 0);
  m_vnCommonBackup.clear();
  m_vResults.clear();
  // A negative count is taken as 0, since the cast to an unsigned size would make it enormous.
  m_vStates.assign(static_cast<size_t>(std::max(stageCount, 0)), cStageState());
  m_nOpenStages = 1;
  m_nSaveSlot = -1;
  m_strPlayerName = "aaa";
  m_Time = cSaveTime{};
}

bool cProgress::Load(cDataFile* fp) {
  // Values that an older file does not hold keep their new-game state, and nothing of the record's
  // earlier content survives, even when the load fails later.
  Reset(0);
  const int v = g_nReadVersion;
  // The time stamp is one raw block of 16 bytes, eight 16-bit values, between the registered
  // fields and the lists.
  if (!cSerialRecord::Load(fp) || !fp->Read(&m_Time, sizeof m_Time)) return false;
  // The lists carry no names, only their order, which must match Save. In a file before 501 the
  // stock records come next, and reading flags here would take their data for a flag count.
  if (v >= kStockFlagsVersion && !LoadInts(m_vnStockFlags, fp)) return false;
  if (!LoadList(m_vStock, fp) || !LoadList(m_vResults, fp) || !LoadList(m_vStates, fp) ||
      !LoadInts(m_vnWorldFlags, fp) || !LoadInts(m_vnCommonVars, fp))
    return false;
  if (v >= kBackupVersion && !LoadInts(m_vnCommonBackup, fp)) return false;

  // This missing value becomes 1, unlike the ones below, which become 0.
  if (v < 166) m_nValue24 = 1;
  if (v < 169) m_bAutoSave = 0;  // automatic saving came in 169
  if (v < 182) m_nHpLeft = m_nSpLeft = 0;  // HP and SP left came in 182
  if (v < 190) m_bBackToMap = 0;
  if (v < 191) m_nPrevMapX = m_nPrevMapY = 0;
  if (v < 194) m_nMapFacing = 0;
  // Before 501 the stock kept every item.
  if (v < kStockFlagsVersion) m_vnStockFlags.assign(kStockItemCount, 1);
  // Before 754 there were 1000 common variables and no backup.
  if (v < kCommonVarsResizedVersion) {
    // The values read are kept and a shorter list is filled up with zeros. The backup was not in
    // such a file, so it gets a zeroed list of the same length.
    m_vnCommonVars.resize(kOldProgressCommonVars, 0);
    m_vnCommonBackup.assign(kOldProgressCommonVars, 0);
  }
  // Since 804 world 0 always counts as cleared.
  if (v < kWorldZeroOpenVersion) {
    // The file may give an empty list, and element 0 has to exist before it is set.
    if (m_vnWorldFlags.empty()) m_vnWorldFlags.push_back(0);
    m_vnWorldFlags[0] = 1;
  }

  // Indexes the file gives are kept inside their ranges at both ends.
  m_nRankingGenre = ClampIndex(m_nRankingGenre, kRankingGenreCount, 0);
  m_nMapFacing = ClampIndex(m_nMapFacing, kFacingCount, 0);
  // Slots 0 to 98 are kept; 99 or -5 becomes -1, no slot.
  m_nSaveSlot = ClampIndex(m_nSaveSlot, kSaveSlotCount, -1);
  // Only the lower bound is known here. The upper one is the number of challenge stages, which
  // Normalize applies when the context is set.
  m_nOpenStages = std::max(m_nOpenStages, 0);
  if (g_pContextMap && g_pContextSystem) Normalize(*g_pContextMap, *g_pContextSystem);
  return !fp->Failed();
}

bool cProgress::Save(cDataFile* fp) {
  // Saving can change the record in memory: a position off the map is moved and surplus stage
  // states are dropped.
  if (g_pContextMap && g_pContextSystem) Normalize(*g_pContextMap, *g_pContextSystem);
  // The order is the one Load reads. No version conditions are needed, as the current layout holds
  // every list.
  if (!cSerialRecord::Save(fp) || !fp->Write(&m_Time, sizeof m_Time) ||
      !SaveInts(m_vnStockFlags, fp))
    return false;
  if (!SaveList(m_vStock, fp) || !SaveList(m_vResults, fp) || !SaveList(m_vStates, fp))
    return false;
  return SaveInts(m_vnWorldFlags, fp) && SaveInts(m_vnCommonVars, fp) &&
         SaveInts(m_vnCommonBackup, fp);
}

void cProgress::SetContext(const cEdWorldMap* map, const cEdSysData* system) {
  g_pContextMap = map;
  g_pContextSystem = system;
}

const cEdWorldMap* cProgress::ContextMap() { return g_pContextMap; }

const cEdSysData* cProgress::ContextSystem() { return g_pContextSystem; }

void cProgress::Normalize(const cEdWorldMap& map, const cEdSysData& system) {
  // Each axis is checked on its own. On a map 20 wide, x = 20 is already outside and goes to the
  // start column, while a valid y stays as it is.
  if (m_nMapX < 0 || m_nMapX >= map.m_nWidth) m_nMapX = map.m_nStartX;
  if (m_nMapY < 0 || m_nMapY >= map.m_nHeight) m_nMapY = map.m_nStartY;
  const int count = std::max(system.m_nWorldCount, 0);
  // States already there keep their place. A longer list gets fresh states at its end, a shorter
  // one loses its last ones for good.
  m_vStates.resize(static_cast<size_t>(count), cStageState());
  // This follows the resize so that the open count never exceeds the states: 7 open of 5 becomes
  // 5, and a negative count becomes 0.
  m_nOpenStages = std::min(std::max(m_nOpenStages, 0), count);
}

void cProgress::ApplyLifeRule(int mode, const cEdSysData& system) {
  // 999999 serves as the mark for unlimited lives. A file saved while they were on would keep them
  // after the setting was turned off, so the second branch replaces the mark. Any other number of
  // lives is left alone.
  if (system.m_vbInfiniteLives.At(mode)) {
    m_nStartLives = m_nLives = kInfiniteLives;
  } else if (m_nLives == kInfiniteLives) {
    m_nLives = system.m_vnInitialLives.At(mode);
  }
}

int cProgress::LoadProgressFile(const char* path, int mode, const cEdSysData& system) {
  // Load resets its record before reading, so loading straight into this one would lose the
  // running game when the file is bad.
  cProgress scratch;
  if (!scratch.LoadFile(path)) return 0;
  *this = scratch;
  // The rule works on this record's life counts, so it has to follow the copy.
  ApplyLifeRule(mode, system);
  return 1;
}

int cProgress::LoadStorySlot(int slot, const cEdSysData& system) {
  std::string path;
  MakeSlotFileName(path, slot);
  return LoadProgressFile(path.c_str(), kModeStory, system);
}

int cProgress::LoadChallenge(const cEdSysData& system) {
  return LoadProgressFile(ProjectPaths[kPathChallengeData], kModeChallenge, system);
}

int SaveProgressToSlot(cProgress& progress, int slot, const cSaveTime& now,
                       const cEdWorldMap& map, cSlotHeader& header) {
  // The total and the stamp are set before writing because both are part of the file. They stay
  // changed in `progress` even when the write fails.
  progress.RecomputeTotal(map);
  progress.m_Time = now;
  std::string path;
  MakeSlotFileName(path, slot);
  if (!progress.SaveFile(path.c_str())) return 0;
  // The header is touched only after the write succeeded, so it keeps describing the file that is
  // really in the slot.
  header.m_bUsed = 1;
  header.m_bDamaged = 0;
  header.m_Time = progress.m_Time;
  return 1;
}

void ScanStorySlots(cVector<cSlotHeader>& headers) {
  std::string path;
  for (int i = 0; i < static_cast<int>(headers.size()); ++i) {
    cSlotHeader& header = headers[i];
    MakeSlotFileName(path, i);
    cDataFile* fp = OpenReadFile(path.c_str());
    // A file that does not open as a save is there all the same: it shows as damaged, not as
    // a free slot, and the load that chooses it names it. It is looked for as the load opens
    // it, by the same name.
    bool present = fp != nullptr;
    if (!present) {
      if (std::FILE* any = std::fopen(path.c_str(), "rb")) {
        present = true;
        std::fclose(any);
      }
    }
    header.m_bUsed = present ? 1 : 0;
    // A present file counts as damaged until it has been read to its end. A missing file gives
    // used 0, damaged 0; an unreadable one 1 and 1; a good one 1 and 0.
    header.m_bDamaged = header.m_bUsed;
    header.m_Time = cSaveTime{};
    if (fp) {
      // The whole record is read although only its stamp is wanted, since a file cut short in its
      // last lists would otherwise pass as good.
      cProgress scratch;
      if (scratch.Load(fp) && !fp->Failed()) {
        header.m_bDamaged = 0;
        header.m_Time = scratch.m_Time;
      }
    }
    // A file opened for reading closes with 1, a null one with 0: nothing to tell either way.
    (void)CloseFile(fp);
  }
}

// ---- operations between stages ------------------------------------------------------------

void cProgress::UpdateStageResult(const std::string& path, const std::string& key,
                                  int variation, int variationVar, int variationValue,
                                  int score) {
  for (cStageResult& r : m_vResults) {
    // The key includes the variation, so one stage file can have a separate result for each of its
    // variations.
    if (r.m_strStageKey != key) continue;
    if (score > r.m_nBestScore) {
      // Only the gain is added, since the old best is already in the total. With a best of 500 and
      // a total of 1200, a score of 650 makes the total 1350; a score of 400 changes nothing.
      m_nTotalScore += score - r.m_nBestScore;
      r.m_nBestScore = score;
    }
    return;
  }
  cStageResult r;
  r.m_strStagePath = path;
  r.m_strStageKey = key;
  r.m_bVariation = variation;
  r.m_nVariationVar = variationVar;
  r.m_nVariationValue = variationValue;
  r.m_nBestScore = score;
  m_vResults.push_back(r);
  // A first result has no earlier share in the total, so the whole score counts.
  m_nTotalScore += score;
}

int cProgress::GetBestScore(const std::string& key) const {
  for (const cStageResult& r : m_vResults)
    if (r.m_strStageKey == key) return r.m_nBestScore;
  // The same 0 comes back for a stage whose best score is 0, so it does not tell whether the stage
  // was played.
  return 0;
}

void cProgress::RecomputeTotal(const cEdWorldMap& map) {
  int total = 0;
  for (const cStageResult& r : m_vResults) {
    // Results of stages no longer on the map are left out of the sum but stay in the list, so they
    // count again if the stage returns. UpdateStageResult makes no such check, so the running
    // total can differ until this pass.
    if (map.IsWorldStageSeries(r.m_strStagePath, r.m_bVariation, r.m_nVariationVar,
                          r.m_nVariationValue))
      total += r.m_nBestScore;
  }
  m_nTotalScore = total;
}

void cProgress::StoreStock(int index, const cEdChara& chara, int hp, int sp, int effect,
                           int effectExec, int effectLoop, int timeLeft, int lives,
                           int music, const cEdSysData& system) {
  if (m_vStock.empty()) return;
  cStockRecord& stock = m_vStock.At(index);
  // A loaded flag list can be shorter than 25, and the loop below writes to every index up to 24.
  if (m_vnStockFlags.size() < kStockItemCount) m_vnStockFlags.resize(kStockItemCount, 0);
  m_bStockUsed = 1;
  for (int item = 0; item < kStockItemCount; ++item) {
    // An item that is not a target is skipped whole: its earlier stored value and its flag both
    // stay.
    if (!FlagSet(system.m_vbStock, item)) continue;
    switch (item) {
      case 4:
        // The effect comes from the arguments, not from `chara`, and is narrowed to the sizes of
        // the character fields.
        stock.m_Chara.m_sInitEffect = static_cast<int16_t>(effect);
        stock.m_Chara.m_cInitEffectExec = static_cast<int8_t>(effectExec);
        stock.m_Chara.m_cInitEffectLoop = static_cast<int8_t>(effectLoop);
        break;
      case kStockHp: stock.m_nHp = hp; break;
      case kStockSp: stock.m_nSp = sp; break;
      case kStockTime: stock.m_nTime = timeLeft; break;
      case kStockLives: stock.m_nLives = lives; break;
      case kStockMusic: stock.m_nMusic = music; break;
      default: CopyCharaItem(item, chara, stock.m_Chara); break;
    }
    // The flag marks the value as really stored. Without it ApplyStock and GetStockHpSp would pass
    // the item over.
    m_vnStockFlags[item] = 1;
  }
}

void cProgress::ApplyStock(int index, cEdChara& chara, int* timeLeft, int* music,
                           const cEdSysData& system) {
  if (!m_bStockUsed || m_vStock.empty()) return;
  const cStockRecord& stock = m_vStock.At(index);
  for (int item = 0; item < kStockItemCount; ++item) {
    if (!FlagSet(system.m_vbStock, item)) continue;
    // The list's length is checked before the flag is read, since a file may give a short one. An
    // item must be a target now and also have been stored: one stored earlier but since removed
    // from the targets is not applied.
    if (item >= static_cast<int>(m_vnStockFlags.size()) || !m_vnStockFlags[item]) continue;
    switch (item) {
      case 0:
        CopyCharaItem(0, stock.m_Chara, chara);
        if (chara.m_sGraphic == 0) chara.m_sGraphic = 1;  // never the empty graphic
        break;
      case 4:
        chara.m_sInitEffect = stock.m_Chara.m_sInitEffect;
        chara.m_cInitEffectExec = stock.m_Chara.m_cInitEffectExec;
        chara.m_cInitEffectLoop = stock.m_Chara.m_cInitEffectLoop;
        break;
      case kStockHp:
      case kStockSp: break;  // GetStockHpSp, once the character is set up
      case kStockTime: if (timeLeft) *timeLeft = stock.m_nTime; break;
      case kStockLives: m_nLives = stock.m_nLives; break;
      case kStockMusic: if (music) *music = stock.m_nMusic; break;
      default: CopyCharaItem(item, stock.m_Chara, chara); break;
    }
  }
}

void cProgress::GetStockHpSp(int index, int* hp, int* sp, const cEdSysData& system) const {
  if (!m_bStockUsed || m_vStock.empty()) return;
  const cStockRecord& stock = m_vStock.At(index);
  // The same two conditions as in ApplyStock, which leaves HP and SP to this method; a change to
  // one belongs in the other.
  auto held = [&](int item) {
    return FlagSet(system.m_vbStock, item) &&
           item < static_cast<int>(m_vnStockFlags.size()) && m_vnStockFlags[item] != 0;
  };
  if (hp && held(kStockHp)) *hp = stock.m_nHp;
  if (sp && held(kStockSp)) *sp = stock.m_nSp;
}

void cProgress::ForgetStockAfterDeath(const cEdSysData& system) {
  // Only the flags are cleared. The values remain in the stock records but are ignored until
  // StoreStock sets the flag again.
  for (int item = 0; item < static_cast<int>(m_vnStockFlags.size()); ++item)
    if (FlagSet(system.m_vbStockReset, item)) m_vnStockFlags[item] = 0;
}

void cProgress::BackupAtStageStart() {
  // This is a full copy, so changes made during the stage do not reach it. It must run before
  // RestoreBackup can bring back this stage's starting values.
  m_vnCommonBackup = m_vnCommonVars;
  m_nLivesBackup = m_nLives;
  m_nScoreBackup = m_nScore;
}

void cProgress::RestoreBackup(int full, int mode, int testPlay, const cEdSysData& system) {
  if (full) {
    m_vnCommonVars = m_vnCommonBackup;
    m_nLives = m_nLivesBackup;
    m_nScore = m_nScoreBackup;
    return;
  }
  // The default of 1 covers modes without a switch. Test play is asked first and so overrides the
  // mode's own switch.
  int restoreVars = 1;
  if (testPlay) {
    restoreVars = system.m_bTestRestoreVars;
  } else if (mode == kModeStory) {
    restoreVars = system.m_bStoryRestoreVarsOnMap;
  } else if (mode == kModeChallenge) {
    restoreVars = system.m_bChallengeRestoreVars;
  } else if (mode == kModeFree) {
    restoreVars = system.m_bFreeRestoreVars;
  }
  if (restoreVars) m_vnCommonVars = m_vnCommonBackup;
  // The lives are deliberately not restored on this path. Starting with 3 lives and 1000 points
  // and now at 2 lives and 1400, a partial restore gives 2 and 1000, a full one 3 and 1000.
  m_nScore = m_nScoreBackup;
}

void cProgress::BeginNextRound(const cEdWorldMap& map) {
  ++m_nRound;
  // The list keeps its length while all flags go to 0, and world 0 is then opened again. Score,
  // lives, stock and stage results carry over into the new round.
  std::fill(m_vnWorldFlags.begin(), m_vnWorldFlags.end(), 0);
  if (m_vnWorldFlags.empty()) m_vnWorldFlags.push_back(0);
  m_vnWorldFlags[0] = 1;
  m_nMapX = map.m_nStartX;
  m_nMapY = map.m_nStartY;
}

// ---- names and numbers ----------------------------------------------------------------------

void FormatNumber(std::string& out, int value, int width, int zeroPad, int plusSign) {
  // The magnitude as unsigned, so that the lowest int has one too.
  const uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  std::string digits = std::to_string(magnitude);
  const int d = static_cast<int>(digits.size());
  // The width is a minimum: a longer number is never cut, and the subtraction below cannot go
  // negative.
  if (width <= 0 || width < d) width = d;
  digits.insert(0, static_cast<size_t>(width - d), '0');
  if (!zeroPad) {
    // The loop stops before the last digit so that zero stays visible: 0 at width 3 becomes two
    // blanks and "0".
    for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
  }
  out.clear();
  if (value < 0) {
    // The sign is added after padding and is not counted in the width. For -7 at width 3 the
    // digits become "007", or two blanks and "7", and the result has four characters, with the
    // sign ahead of the padding.
    out = "-";
  } else if (plusSign) {
    out = "+";
  }
  out += digits;
}

void MakeSlotFileName(std::string& out, int slot) {
  std::string number;
  // Slots count from 0 but file names from 1: slot 0 gives "01" and slot 98 gives "99".
  FormatNumber(number, slot + 1, 2, 1, 0);
  out = std::string(ProjectPaths[kPathStoryPrefix]) + number + ".dat";
}

void AddVariationSuffix(std::string& text, int variation, int variationVar,
                        int variationValue) {
  if (!variation) return;
  // Stage paths end in a dot, to which the extension is joined, so the suffix has to go in front
  // of it. "Stage." with variable 7 and value 3 becomes "Stage_c007_3."; the value is not padded.
  const bool dot = !text.empty() && text.back() == '.';
  if (dot) text.pop_back();
  std::string number;
  FormatNumber(number, variationVar, 3, 1, 0);
  text += "_c" + number + "_" + std::to_string(variationValue);
  if (dot) text += '.';
}

void SetStageFile(cProgress& progress, const std::string& file, int variation,
                  int variationVar, int variationValue) {
  int course = 0;
  MakeStagePath(progress.m_strStagePath, file, &course);
  progress.m_bCourse = course;
  progress.m_bVariation = variation;
  progress.m_nVariationVar = variationVar;
  progress.m_nVariationValue = variationValue;
  // The key starts as a copy of the finished path, so this must follow MakeStagePath. Without a
  // variation the two stay equal; with one, only the key gets the suffix and the path still names
  // the file.
  progress.m_strStageKey = progress.m_strStagePath;
  AddVariationSuffix(progress.m_strStageKey, variation, variationVar, variationValue);
}
