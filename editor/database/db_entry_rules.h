// Window-free rules of the database pages beyond the shared frame: the page table rows, the
// row texts of the frame lists, the preview sequence of an animation, the sample controls'
// ranges, and the view of an effect kind (labels, ranges, defaults, note).
#pragma once

#include <string>

#include "editor/database/db_page_rules.h"
#include "foundation/anime_player.h"
#include "model/effect_kinds.h"

class cEdAnime;
class cEdAnimeFrame;
class cEdEffectFrame;
class cEdSwordFrame;

extern const DbPageSpec kAnimeSetDbPageSpec;
extern const DbPageSpec kAnimeDbPageSpec;
extern const DbPageSpec kCharaBmpDbPageSpec;
extern const DbPageSpec kSwordTypeDbPageSpec;
extern const DbPageSpec kEffectDbPageSpec;
extern const DbPageSpec kCharaEffectDbPageSpec;
extern const DbPageSpec kScrEffectDbPageSpec;
extern const DbPageSpec kSoundDbPageSpec;
extern const DbPageSpec kBgmDbPageSpec;

// Frame lists of the pattern, effect and sword dialogs: 1 to 99 frames.
constexpr int kDbFrameListMax = 99;
// The frame lists' keys and popup menu.
constexpr int kDbFrameAccelId = 108;
constexpr int kDbFrameMenuId = 115;

// "実行 %d-%d" for a frame that runs a command, else "%d-%d" (cell, display time).
std::string AnimeFrameRowText(const cEdAnimeFrame& frame);
// "%s ×%d": a motion slot's name and number of frames.
std::string AnimeSlotRowText(const cEdAnime& slot);
// "%d-%d": cell, display time.
std::string EffectFrameRowText(const cEdEffectFrame& frame);
// "%s(%d,%d) 横%d 縦%d 時間%d": direction name, offsets, size, display time.
std::string SwordFrameRowText(const cEdSwordFrame& frame);

// The preview sequence of an animation: one entry per frame (cell, display time x 6 frames
// at 60 a second), then the restart code.
cAnimeSeq PreviewSequence(const cEdAnime& anime);

// Sample graphic kinds of the animation pages ("ブロック" .. "専用bmp"), ended by "".
extern const std::string kSampleKindTexts[6];
enum : int { kSampleKindBlock = 0, kSampleKindChara = 1, kSampleKindBmp = 4 };

// The sample controls for a sample kind: the start frame's state and range, the number's
// range and whether the graphic picker can be used. `charaBmpEntries`: the size of the
// dedicated bitmap list (entry 0 included).
struct SampleCtrlRule {
  bool startEnabled;
  int startMax;
  int numberMax;
  bool pickerEnabled;
};
SampleCtrlRule SampleCtrlsForKind(int kind, int charaBmpEntries);

// Giant sizes of the dedicated bitmap page ("×4" .. "×100"; value = position + 2), ended by "".
extern const std::string kGiantSizeTexts[10];
constexpr int kGiantSizeBase = 2;

// Sword attack directions as combo items, ended by "".
extern const std::string kSwordDirectionTexts[5];

// One of the two effect kind tables.
struct EffectKindTable {
  const char* const* notes;  // kind k's note at k - 1, ended by ""
  const EFFECTPARAM (*params)[kEffectParamCount];
  int kinds;                 // kind 0 included
  const std::string* texts;  // the kind combo's items: the names in kind order, ended by ""
};
extern const EffectKindTable kCharaEffectTable;
extern const EffectKindTable kScrEffectTable;

// What the page shows for one kind: the note, each parameter's label, whether it is used,
// its range and default. A kind outside the table uses no parameter and has no note.
struct EffectKindView {
  std::string note;
  std::string label[kEffectParamCount];
  bool used[kEffectParamCount];
  int min[kEffectParamCount];
  int max[kEffectParamCount];
  int def[kEffectParamCount];
};
EffectKindView ViewEffectKind(const EffectKindTable& table, int kind);
// The colour-change kind of the character effects, which shows a colour sample.
constexpr int kCharaEffectColourKind = 13;
