// The database pages' window-free rules beyond the frame.
#include "editor/database/db_entry_rules.h"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "model/anime.h"
#include "model/db_entries.h"

// The three numbers after the list id are the hidden entries, the maximum and the minimum. Here 0,
// 999, 1 lists the sets from entry 0 and keeps at least one.
const DbPageSpec kAnimeSetDbPageSpec = {212, 1159, 0, 999, 1, 0, 0,
                                        nullptr, nullptr, nullptr, nullptr};
// With 1, 999, 2 entry 0 exists but is not listed, and the minimum of 2 leaves one visible row.
// The count offered by "データ数" is the list size less the hidden entry, so 2 entries show as 1.
const DbPageSpec kAnimeDbPageSpec = {226, 1160, 1, 999, 2, 0, 0,
                                     nullptr, nullptr, nullptr, nullptr};
// The filter needs a double NUL at its end: the written \0 is the first and the literal's own
// terminator the second.
const DbPageSpec kCharaBmpDbPageSpec = {
    141, 1054, 1, 999, 2, kDbPathEdit, kDbChooseButton, "bmp\\chara_sp\\", "専用bmpの選択",
    "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"};
// The name follows the left-facing bitmap; both choosers share the folder and filter.
const DbPageSpec kSwordTypeDbPageSpec = {
    222, 1207, 0, 128, 1, 1208, 1209, "bmp\\sword\\", "ビットマップの選択",
    "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"};
const DbPageSpec kEffectDbPageSpec = {
    211, 1158, 1, 999, 2, kDbPathEdit, kDbChooseButton, "bmp\\effect\\", "ビットマップの選択",
    "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"};
const DbPageSpec kCharaEffectDbPageSpec = {210, 1157, 1, 999, 2, 0, 0,
                                           nullptr, nullptr, nullptr, nullptr};
const DbPageSpec kScrEffectDbPageSpec = {235, 1224, 1, 999, 2, 0, 0,
                                         nullptr, nullptr, nullptr, nullptr};
const DbPageSpec kSoundDbPageSpec = {
    199, 1057, 1, 9999, 2, kDbPathEdit, kDbChooseButton, "wave", "効果音の選択",
    "WaveFile ( *.wav )\0*.wav\0", "wav"};
const DbPageSpec kBgmDbPageSpec = {
    220, 1198, 1, 999, 2, kDbPathEdit, kDbChooseButton, "bgm\\", "BGMの選択",
    "BgmFile ( *.mid;*.ogg )\0*.mid;*.ogg\0", "mid;ogg"};

namespace {
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is limited to 255 bytes plus the terminator; vsnprintf cuts a longer row, such as one
// with a very long name, instead of writing past the buffer.
std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The combo items from a name table (both tables already end with "").
template <int N>
std::array<std::string, N> KindTexts(const char* const* names) {
  // N must not exceed the length of the name table. The closing "" is among the N texts and ends
  // the combo's items.
  std::array<std::string, N> texts;
  for (int i = 0; i < N; ++i) texts[i] = names[i];
  return texts;
}
const std::array<std::string, kCharaEffectKinds> g_CharaEffectTexts =
    KindTexts<kCharaEffectKinds>(g_strCharaEffectName);
const std::array<std::string, kScrEffectKinds> g_ScrEffectTexts =
    KindTexts<kScrEffectKinds>(g_strScrEffectName);
}  // namespace

// The table keeps a pointer into g_CharaEffectTexts, which stays valid because that array has
// static storage and a fixed size.
const EffectKindTable kCharaEffectTable = {g_strCharaEffectNote, g_CharaEffectParam,
                                           kCharaEffectKinds, g_CharaEffectTexts.data()};
const EffectKindTable kScrEffectTable = {g_strScrEffectNote, g_ScrEffectParam, kScrEffectKinds,
                                         g_ScrEffectTexts.data()};

std::string AnimeFrameRowText(const cEdAnimeFrame& frame) {
  return Format(frame.m_bCommand ? "実行 %d-%d" : "%d-%d", frame.m_nCel, frame.m_nTime);
}

std::string AnimeSlotRowText(const cEdAnime& slot) {
  // The size is cast because %d reads an int, while size() returns a wider unsigned type on 64-bit
  // targets.
  return Format("%s ×%d", slot.m_strName.c_str(), int(slot.m_vFrame.size()));
}

std::string EffectFrameRowText(const cEdEffectFrame& frame) {
  return Format("%d-%d", frame.m_nCel, frame.m_nTime);
}

std::string SwordFrameRowText(const cEdSwordFrame& frame) {
  const int d = frame.m_nDirection;
  // A direction outside 0 to 3 gives an empty name instead of reading past the table; the row
  // still shows the offsets, size and time.
  const char* direction = d >= 0 && d < 4 ? g_strSwordDirection[d] : "";
  return Format("%s(%d,%d) 横%d 縦%d 時間%d", direction, frame.m_nOffsetX, frame.m_nOffsetY,
                frame.m_nWidth, frame.m_nHeight, frame.m_nTime);
}

cAnimeSeq PreviewSequence(const cEdAnime& anime) {
  cAnimeSeq seq;
  seq.reserve(anime.m_vFrame.size() + 1);
  for (const cEdAnimeFrame& f : anime.m_vFrame) {
    cAnimeFrame e;
    e.cell = f.m_nCel;
    // One unit of display time is 6 frames, a tenth of a second at 60 frames a second: a time of 5
    // becomes 30 frames, or half a second.
    e.duration = f.m_nTime * 6;
    seq.push_back(e);
  }
  // The restart entry makes the preview loop. It is added even for an animation without frames, so
  // the sequence is never empty.
  cAnimeFrame restart;
  restart.cell = kAnimeRestart;
  seq.push_back(restart);
  return seq;
}

const std::string kSampleKindTexts[6] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};

// The dedicated bitmap limit is the last index of the list, so 50 entries allow numbers up to 49.
// Kinds without a case of their own, including -1 for no selection, get the last rule, with the
// start frame disabled.
SampleCtrlRule SampleCtrlsForKind(int kind, int charaBmpEntries) {
  if (kind == kSampleKindChara) return {true, 19, 119, true};
  if (kind == kSampleKindBmp) return {true, 239, charaBmpEntries - 1, false};
  return {false, 19, 119, true};
}

// The text gives the area, the square of the stored value: position 0 is value 2 and "×4",
// position 8 is value 10 and "×100".
const std::string kGiantSizeTexts[10] = {"×4",  "×9",  "×16", "×25", "×36",
                                         "×49", "×64", "×81", "×100", ""};

const std::string kSwordDirectionTexts[5] = {"前", "後", "上", "下", ""};

EffectKindView ViewEffectKind(const EffectKindTable& table, int kind) {
  // Value initialisation leaves an unknown kind with empty texts, unused parameters and zero
  // ranges.
  EffectKindView v{};
  const bool known = kind >= 1 && kind < table.kinds;
  // Notes start at kind 1 and are read at kind - 1, while params has a row for kind 0 and is read
  // at kind itself. With kinds = 3, kinds 1 and 2 are known and use notes 0 and 1 but rows 1 and
  // 2.
  if (known) v.note = table.notes[kind - 1];
  for (int i = 0; i < kEffectParamCount; ++i) {
    if (!known) continue;
    const EFFECTPARAM& p = table.params[kind][i];
    v.label[i] = p.strLabel;
    // An empty label marks a parameter that the kind does not use; its range and default are
    // copied all the same.
    v.used[i] = !p.strLabel.empty();
    v.min[i] = p.nMin;
    v.max[i] = p.nMax;
    v.def[i] = p.nDefault;
  }
  return v;
}
