// Replay records, replay files, their names and the replay list's rules.
#include "game/data/records/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/file_util.h"
#include "foundation/platform.h"
#include "foundation/version.h"
#include "game/data/records/list_rows.h"
#include "game/data/records/progress.h"
#include "model/game_stage.h"
#include "model/stage.h"

namespace {

// Null until SetReplayReadOnlyMarker installs a function; WriteFile then leaves the finished
// file's attributes alone.
ReadOnlyMarker g_pfnReadOnly = nullptr;

// Reads a count and then the raw elements in one block. The data goes into a local list that is
// swapped in at the end, so a failed read leaves `out` as it was.
template <class T>
bool ReadValues(cVector<T>& out, cDataFile* fp) {
  int32_t count = 0;
  if (!fp->ReadInt32(&count)) return false;
  // The sign is tested first, because a negative count cast to uint64_t would become a huge one.
  // Both tests stand before the allocation, so a damaged count fails the file and never sizes the
  // list.
  if (count < 0 || !fp->CanHold(static_cast<uint64_t>(count), sizeof(T))) {
    fp->Fail();
    return false;
  }
  cVector<T> values(static_cast<size_t>(count));
  if (count > 0 && !fp->Read(values.data(), sizeof(T) * static_cast<size_t>(count)))
    return false;
  out.swap(values);
  return true;
}

// Counterpart of ReadValues: the two must keep the same layout, a 32-bit count followed by the
// elements as they lie in memory. An empty list is stored as its count alone.
template <class T>
bool WriteValues(const cVector<T>& values, cDataFile* fp) {
  if (!fp->WriteInt32(static_cast<int32_t>(values.size()))) return false;
  return values.empty() || fp->Write(values.data(), sizeof(T) * values.size());
}

// Adds one frame's word to a run list.
void AddRun(cVector<uint16_t>& values, cVector<int32_t>& runs, uint16_t word) {
  // Frames 5, 5, 7 become values {5, 7} with runs {2, 1}. A run that has reached INT32_MAX is not
  // raised further; the same word then starts a new entry, so two neighbouring values may be
  // equal.
  if (!values.empty() && values.back() == word && !runs.empty() && runs.back() < INT32_MAX) {
    ++runs.back();
    return;
  }
  values.push_back(word);
  runs.push_back(1);
}

// Delivers one frame of a run list; the position moves on when its run is used up.
void TakeRun(const cVector<uint16_t>& values, const cVector<int32_t>& runs, int32_t& pos,
             int32_t& counter, uint16_t& word) {
  word = values[pos];
  // The counter holds the frames already delivered from the current run. With runs {2, 1} the
  // first call leaves pos 0 and counter 1, the second moves to pos 1 with counter 0. A run of 0 or
  // less still delivers one frame. The caller must have checked that `pos` lies inside both lists.
  if (++counter >= runs[pos]) {
    counter = 0;
    ++pos;
  }
}

// The 4 bytes of `path` at `offset` equal the stage end marker.
bool MarkerAt(const char* path, uint64_t offset) {
  // Opens the file by itself, as ReadFile checks the marker only after its own reading is
  // finished. A file that cannot be opened, or that ends before four bytes are read, counts as
  // having no marker.
  std::FILE* f = plat::OpenFileForRead(path);
  if (!f) return false;
  unsigned char bytes[4] = {};
  const bool read = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
                    std::fread(bytes, 1, 4, f) == 4;
  std::fclose(f);
  // Puts the bytes together lowest first, whatever the machine's byte order. The top byte is
  // widened to unsigned before the shift, since shifting it as an int could reach the sign bit.
  const uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                         (static_cast<uint32_t>(bytes[3]) << 24);
  return read && value == kStageEndMarker;
}

}  // namespace

// Returned without the dot, which BuildReplayFileName puts in front.
std::string ReplayExtension() {
  char text[32];
  std::snprintf(text, sizeof text, "rpl4_%d", kProgramVersion);
  return text;
}

void SetReplayReadOnlyMarker(ReadOnlyMarker marker) { g_pfnReadOnly = marker; }

// ---- cReplay -----------------------------------------------------------------------------

cReplay::cReplay() { RegisterFields(g_nDataVersion); }

cReplay::cReplay(const cReplay& src) : cSerialRecord(src) { *this = src; }

// The members are copied by hand, so a new stored member must be added here too, or ReadFile would
// lose it when it assigns its scratch replay. The target keeps its own playback position.
cReplay& cReplay::operator=(const cReplay& src) {
  if (this == &src) return *this;
  cSerialRecord::operator=(src);
  m_vHeld = src.m_vHeld;
  m_vPressed = src.m_vPressed;
  m_vHeldRun = src.m_vHeldRun;
  m_vPressedRun = src.m_vPressedRun;
  m_vChoice = src.m_vChoice;
  m_nSeed = src.m_nSeed;
  m_bCleared = src.m_bCleared;
  m_nFileVersion = src.m_nFileVersion;
  return *this;
}

void cReplay::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_nSeed, 1);
  if (version >= kReplayClearedVersion) RegisterInt(&m_bCleared, 1);
}

bool cReplay::Load(cDataFile* fp) {
  // The version of the file being read decides the layout here, while Save goes by g_nDataVersion.
  const int version = g_nReadVersion;
  if (!cSerialRecord::Load(fp)) return false;
  cVector<uint16_t> held, pressed;
  cVector<int32_t> heldRun, pressedRun, choice;
  if (!ReadValues(held, fp) || !ReadValues(pressed, fp)) return false;
  // The choices lie between the values and the runs, so this read must keep its place. For an
  // older file the local list stays empty, and the swap below then empties m_vChoice.
  if (version >= kReplayChoicesVersion && !ReadValues(choice, fp)) return false;
  if (!ReadValues(heldRun, fp) || !ReadValues(pressedRun, fp)) return false;
  // Every value needs its run: playback reads them side by side.
  if (heldRun.size() != held.size() || pressedRun.size() != pressed.size()) {
    fp->Fail();
    return false;
  }
  // The lists are replaced together and only after every read and the pairing check have
  // succeeded. The registered fields were already loaded by the base class at that point.
  m_vHeld.swap(held);
  m_vPressed.swap(pressed);
  m_vHeldRun.swap(heldRun);
  m_vPressedRun.swap(pressedRun);
  m_vChoice.swap(choice);
  ResetPlayback();
  return true;
}

bool cReplay::Save(cDataFile* fp) {
  // A writer set to an older version writes that version's layout (test fixtures).
  return cSerialRecord::Save(fp) && WriteValues(m_vHeld, fp) && WriteValues(m_vPressed, fp) &&
         (g_nDataVersion < kReplayChoicesVersion || WriteValues(m_vChoice, fp)) &&
         WriteValues(m_vHeldRun, fp) && WriteValues(m_vPressedRun, fp);
}

void cReplay::Empty() {
  Clear();
  m_vHeld.clear();
  m_vPressed.clear();
  m_vHeldRun.clear();
  m_vPressedRun.clear();
  m_vChoice.clear();
  ResetPlayback();
  m_nFileVersion = 0;
}

// Must run whenever the lists are replaced or playback starts again, as the positions index into
// them.
void cReplay::ResetPlayback() {
  m_nHeldPos = m_nPressedPos = 0;
  m_nHeldCount = m_nPressedCount = 0;
}

// Each call adds one frame to both lists, so their runs add up to the same number of frames even
// though the lists may differ in length.
void cReplay::RecordFrame(uint16_t direction, uint16_t buttons) {
  AddRun(m_vHeld, m_vHeldRun, direction);
  AddRun(m_vPressed, m_vPressedRun, buttons);
}

int cReplay::PlayFrame(uint16_t& direction, uint16_t& buttons) {
  const int32_t heldCount = static_cast<int32_t>(std::min(m_vHeld.size(), m_vHeldRun.size()));
  const int32_t pressedCount =
      static_cast<int32_t>(std::min(m_vPressed.size(), m_vPressedRun.size()));
  // Both lists are checked before either is advanced, so direction and buttons stay on the same
  // frame and the caller's words are untouched at the end.
  if (m_nHeldPos < 0 || m_nHeldPos >= heldCount || m_nPressedPos < 0 ||
      m_nPressedPos >= pressedCount)
    return 1;
  TakeRun(m_vHeld, m_vHeldRun, m_nHeldPos, m_nHeldCount, direction);
  TakeRun(m_vPressed, m_vPressedRun, m_nPressedPos, m_nPressedCount, buttons);
  return 0;
}

int cReplay::WriteFile(const char* path, cEdStage& settings, cEdStage& placed,
                       cProgress& progress) {
  cDataFile* fp = OpenWriteFile(path);
  if (!fp) return 0;
  // The order stage, record, progress is the one ReadFile expects. The chain stops at the first
  // section that fails.
  const bool ok = WriteReplayStage(settings, placed, fp) && Save(fp) &&
                  (g_nDataVersion < kReplayProgressVersion || progress.Save(fp));
  // The result below depends on CloseFile alone, so a failed section has to be passed on to the
  // file before it is closed.
  if (!ok) fp->Fail();
  if (CloseFile(fp) != 1) return 0;
  if (g_pfnReadOnly) g_pfnReadOnly(path);
  return 1;
}

int cReplay::ReadFile(const char* path, cEdStage& stage, cEdStage& settings,
                      cProgress& progress) {
  cDataFile* fp = OpenReadFile(path);
  if (!fp) return 0;
  const int version = g_nReadVersion;
  cEdStage whole(kStageBare);
  cReplay replay;
  cProgress snapshot = progress;
  const uint64_t before = fp->BytesLeft();
  uint64_t stageBytes = 0;
  const bool ok = ReadThenClose(fp, [&] {
    if (!ReadGameStage(whole, fp)) return false;
    // Bytes used by the stage sections, not counting the 4-byte version word. This number is also
    // the file offset of their last four bytes: sections of 1000 bytes fill offsets 4 to 1003, so
    // the marker starts at 1000.
    stageBytes = before - fp->BytesLeft();
    if (!replay.Load(fp)) return false;
    return version < kReplayProgressVersion || snapshot.Load(fp);
  });
  if (!ok) return 0;
  // The stage's end marker ends the stage sections (offset past the version word).
  if (version >= kStageMarkerVersion && (stageBytes < 4 || !MarkerAt(path, stageBytes)))
    return 0;
  // The settings copy goes without palettes and placements, as a loaded stage's does.
  cEdStage bare = whole;
  bare.m_Palette.m_vBlock.clear();
  bare.m_Palette.m_vChara.clear();
  bare.m_Palette.m_vItem.clear();
  bare.m_vBlock.clear();
  bare.m_vChara.clear();
  bare.m_vItem.clear();
  // Both stages keep the load path the caller's objects already had, so each must be copied before
  // the moves below overwrite those objects.
  bare.m_strLoadPath = settings.m_strLoadPath;
  whole.m_strLoadPath = stage.m_strLoadPath;
  stage = std::move(whole);
  settings = std::move(bare);
  *this = replay;
  // The assignment leaves the playback position alone, so one left from an earlier replay would
  // otherwise point into the new lists.
  ResetPlayback();
  // Has to follow the assignment, which copies the scratch replay's version of 0.
  m_nFileVersion = version;
  if (version >= kReplayProgressVersion) progress = snapshot;
  return 1;
}

bool UsesOldInputDirRule(int flag, int playedVersion) {
  // Versions 1 to 777 use the old rule whatever the flag says. With 778 and 779 the flag is
  // ignored the other way; 0 and versions from 780 on follow the flag.
  if (playedVersion > 0 && playedVersion <= 777) return true;
  return flag && playedVersion != 778 && playedVersion != 779;
}

bool KeepsDistanceTargetRect(int playedVersion) {
  return playedVersion > 0 && playedVersion <= 781;
}

// ---- file names ----------------------------------------------------------------------------

std::string SanitizeReplayBaseName(const std::string& name, size_t maxBytes) {
  static const char kUnsafe[] = "\\/:*?\"<>|";
  std::string out;
  out.reserve(std::min(name.size(), maxBytes));
  for (size_t i = 0; i < name.size();) {
    // Tested before the single byte, so that the second half of a pair is never replaced. At the
    // last byte the test can still read the string's terminating 0.
    if (IsDbcsPair(name.c_str() + i)) {
      out.append(name, i, 2);
      i += 2;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // Each unsafe byte is replaced by exactly one, so "a:b" becomes "a_b" and the length does not
    // change before the cut.
    out += (c < 0x20 || c == 0x7F || std::strchr(kUnsafe, c)) ? '_' : static_cast<char>(c);
    ++i;
  }
  CutToBytes(out, maxBytes);
  return out;
}

std::string ReplayBaseName(int composition, const std::string& stageName,
                           const std::string& stageFile) {
  if (composition == 1) return stageName;
  std::string base = stageFile;
  StripPathStr(base);
  RemoveExtensionStr(base);
  return base;
}

int BuildReplayFileName(std::string& out, const cReplayNameParts& parts,
                        const std::string& folder,
                        const std::function<bool(const std::string&)>& exists) {
  out.clear();
  char stamp[64];
  // The zero padding gives the stamp a fixed width for four-digit years, so names sort by time:
  // 7:08:09 becomes "070809".
  std::snprintf(stamp, sizeof stamp, "%04d_%02d%02d_%02d%02d%02d_", parts.year, parts.month,
                parts.day, parts.hour, parts.minute, parts.second);
  std::string suffix;
  AddVariationSuffix(suffix, parts.variation, parts.variationVar, parts.variationValue);
  if (parts.cleared) suffix += "_CLEAR_";
  std::string head = folder;
  if (!head.empty()) AddFinalSeparator(head);
  head += kReplayFolder;
  head += stamp;
  const std::string tail = suffix;
  const std::string extension = "." + ReplayExtension();
  // Room for the numbered form " (999)" and the end of the text.
  const size_t fixed = head.size() + tail.size() + extension.size() + 6;
  // Must come before the subtraction below, which is unsigned and would wrap to a huge limit. With
  // `fixed` at 80 the base may take 179 bytes, giving a longest path of 259; at 259 the base is
  // cut to nothing.
  if (fixed >= kReplayPathLimit) return 0;
  const std::string base = SanitizeReplayBaseName(parts.base, kReplayPathLimit - 1 - fixed);
  const std::string stem = head + base + tail;
  out = stem + extension;
  // Without an `exists` function the plain name is returned unchecked. Numbering starts at 2
  // because the plain name counts as the first. If " (999)" is taken as well, that name stays in
  // `out` and the result is still 1, so 1 does not prove the name is free.
  if (exists && exists(out)) {
    for (int n = 2; n <= 999; ++n) {
      char number[16];
      std::snprintf(number, sizeof number, " (%d)", n);
      out = stem + number + extension;
      if (!exists(out)) break;
    }
  }
  return 1;
}

// ---- automatic save ------------------------------------------------------------------------

const char kReplayNoSpaceText[] =
    "リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。";
const char kReplayNamesTakenText[] =
    "リプレイファイルの保存に失敗しました...同じ名前のリプレイファイルが多すぎます。";

int ShouldAutoSaveReplay(const cAutoSaveCheck& c) {
  if (c.playingReplay || !c.replaySwitch || c.openingPlay || c.editorTestPlay ||
      c.alreadySaved)
    return 0;
  // An ini value of 2 overrides only the stage's refusal; the conditions above and the option
  // below still apply.
  if (!c.stageAllowsSave && c.iniReplayOn != 2) return 0;
  if (c.autoSaveOption == 0 || (c.autoSaveOption == 1 && !c.cleared)) return 0;
  return 1;
}

int ReplayFreeSpaceAllows(bool known, uint64_t bytes) {
  // The cap lies above the needed amount, so it does not alter the answer.
  const uint64_t seen = known ? std::min<uint64_t>(bytes, 2147483647u) : 0;
  return seen >= kReplayFreeSpaceNeeded ? 1 : 0;
}

// ---- replay list ---------------------------------------------------------------------------

void SortReplayList(std::vector<cReplayListEntry>& list, int order, NameCompare compare) {
  auto byTime = [](const cReplayListEntry& a, const cReplayListEntry& b) {
    return a.date != b.date ? a.date < b.date : a.time < b.time;
  };
  auto byName = [compare](const cReplayListEntry& a, const cReplayListEntry& b) {
    return compare ? compare(a.name.c_str(), b.name.c_str()) < 0 : a.name < b.name;
  };
  switch (order) {
    case 0: std::sort(list.begin(), list.end(), byTime); break;
    case 1:
      // Descending order swaps the arguments instead of negating the result: equal entries must
      // compare false both ways, as std::sort requires. Entries that compare equal may end up in
      // any order.
      std::sort(list.begin(), list.end(),
                [&](const cReplayListEntry& a, const cReplayListEntry& b) { return byTime(b, a); });
      break;
    case 2: std::sort(list.begin(), list.end(), byName); break;
    case 3:
      std::sort(list.begin(), list.end(),
                [&](const cReplayListEntry& a, const cReplayListEntry& b) { return byName(b, a); });
      break;
    default: break;
  }
}

bool IsClearedReplayName(const std::string& path) {
  std::string stem = path;
  RemoveExtensionStr(stem);
  static const std::string kClear = "_CLEAR_";
  // The length test comes first, since the unsigned subtraction would wrap for a shorter name.
  return stem.size() >= kClear.size() &&
         stem.compare(stem.size() - kClear.size(), kClear.size(), kClear) == 0;
}

int RememberedReplayRow(int position, const std::string& name,
                        const std::vector<cReplayListEntry>& list) {
  return RememberedRow(position, name, static_cast<int>(list.size()),
                       [&list](int row) -> const std::string& {
                         return list[static_cast<size_t>(row)].name;
                       });
}

int ReplayListStep(int manual, int step, int playbackOrder) {
  if (manual) return step;
  // A step of 0 makes NextExistingReplay return -1, so playing the same replay again is up to the
  // caller.
  return playbackOrder == 0 || playbackOrder == 1 ? 1 : 0;
}

int NextExistingReplay(int& position, int step, const std::vector<cReplayListEntry>& list,
                       const std::function<bool(const std::string&)>& exists) {
  const int size = static_cast<int>(list.size());
  // Unlike in BuildReplayFileName, `exists` is called without a test and must be set, or
  // std::function throws.
  if (size == 0 || step == 0) return -1;
  for (int tries = 0; tries < size; ++tries) {
    // A position read from a file may lie anywhere: bring it inside before stepping.
    if (position < -1 || position > size) position = 0;
    // In a list of 3, position 2 with step 1 goes to 3 and wraps to 0, while position 0 with step
    // -1 wraps to 2. A position of -1 is let through so that step 1 lands on the first entry.
    // `position` moves even when no file is found.
    position += step;
    if (position >= size) position = 0;
    if (position < 0) position = size - 1;
    if (exists(list[static_cast<size_t>(position)].path)) return position;
  }
  return -1;
}
