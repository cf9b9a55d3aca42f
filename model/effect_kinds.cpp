// The character and screen effect kind tables.
#include "model/effect_kinds.h"

#include "model/string_util.h"

// Supplies the constant tables that give each character and screen effect kind its name, its speed
// note and the label, range and default of its parameters. Text and numbers live apart: for 破裂 the
// name and note are at position 0 of their tables, the descriptors in row 1 of theirs. Each filled
// descriptor is built through Set, which stores the three numbers as given, so a row itself must
// keep its default between its bounds. A kind's number is its place in the tables, so inserting or
// moving a kind means changing the name, note and parameter tables together.
void EFFECTPARAM::Set(const char* label, short min, short max, short def) {
  StrSet(strLabel, label);
  nMin = min;
  nMax = max;
  nDefault = def;
}

namespace {
// Parameters shared by several kinds.
const char kTime[] = "実行時間(1/10s)";
// The shared labels carry text only; the range belongs to the row that uses them. A start position
// ends at 999 for a character split but at 640 or 480 for a screen split.
const char kStartPos[] = "開始位置(dot)";
const char kEndPos[] = "終了位置(dot)";
const char kStartWidth[] = "開始幅(dot)";
const char kEndWidth[] = "終了幅(dot)";
const char kDivisions[] = "分割数";
const char kWaves[] = "波の数";
const char kWaveStep[] = "波の粗さ(dot)";
// Counts sixtieths of a second while the run time counts tenths: a run of 10 lasts 1 s, and a
// blink interval of 2 within it lasts 1/30 s.
const char kBlink[] = "点滅間隔(1/60s)";
const char kStartAngle[] = "開始角度";
const char kEndAngle[] = "終了角度";
const char kStartRadius[] = "開始半径(dot)";
const char kEndRadius[] = "終了半径(dot)";
const char kCircleStep[] = "円の粗さ(dot)";
const char kStartDist[] = "開始距離";
const char kEndDist[] = "終了距離";
const char kShiftX[] = "ズレX(dot)";
const char kShiftY[] = "ズレY(dot)";
const char kStartLevel[] = "開始強度";
const char kEndLevel[] = "終了強度";

// Joins adjacent string literals, so both arguments must be literals, not variables. Even with two
// empty arguments the result holds both headings and the line break, so such a note does not end
// its table.
#define ML_NOTE(with, without) "Direct3D有効時：" with "\nDirect3D無効時：" without
}  // namespace

// The closing empty string must stay the last of the 17 entries. Leaving it out still compiles,
// but the slot then holds a null pointer instead of an empty string.
const char* const g_strCharaEffectName[kCharaEffectKinds] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅", "回転A", "回転B",
    "回転（奥）", "円", "拡大", "レンズ", "色変化", "半透明", "モザイク", "ぼかし", ""};

// The numbers in the row comments are kind numbers, one more than the array position: 回転A, kind 7,
// is at position 6.
const char* const g_strCharaEffectNote[kCharaEffectKinds] = {
    ML_NOTE("", ""),                      // 1 破裂
    ML_NOTE("", ""),                      // 2 分割（横）
    ML_NOTE("", ""),                      // 3 分割（縦）
    ML_NOTE("", "やや遅い"),              // 4 波（横）
    ML_NOTE("", "やや遅い"),              // 5 波（縦）
    ML_NOTE("速い", "速い"),              // 6 点滅
    ML_NOTE("回転Aと回転Bは同じ", "巨大キャラには実行速度重視"),          // 7 回転A
    ML_NOTE("回転Aと回転Bは同じ", "やや遅い。巨大キャラには描画精度重視"),  // 8 回転B
    ML_NOTE("", ""),                      // 9 回転（奥）
    ML_NOTE("", "やや遅い"),              // 10 円
    ML_NOTE("", ""),                      // 11 拡大
    ML_NOTE("遅過ぎ", "遅い"),            // 12 レンズ
    ML_NOTE("", "画面が8bit色→精度悪い、16bit色以上→やや遅い"),  // 13 色変化
    ML_NOTE("", "画面が8bit色→精度悪い、16bit色以上→遅過ぎ"),    // 14 半透明
    ML_NOTE("", "画面が16bit色以上だと遅い"),                      // 15 モザイク
    ML_NOTE("やや遅い", "画面が16bit色以上でのみ有効。遅い"),      // 16 ぼかし
    ""};

// Screen kinds are numbered separately from character kinds: 点滅 is 8 here but 6 among the
// character effects, so a kind number means nothing without knowing its table.
const char* const g_strScrEffectName[kScrEffectKinds] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転", "円", "拡大", "レンズ", "モザイク", ""};

// Kept apart from the character notes because the same effect can differ in speed: 回転（9） is marked
// slow without Direct3D, 点滅 fast in both tables.
const char* const g_strScrEffectNote[kScrEffectKinds] = {
    ML_NOTE("", ""),                  // 1 移動
    ML_NOTE("", ""),                  // 2 振動（横）
    ML_NOTE("", ""),                  // 3 振動（縦）
    ML_NOTE("", ""),                  // 4 分割（横）
    ML_NOTE("", ""),                  // 5 分割（縦）
    ML_NOTE("やや遅い", "やや遅い"),  // 6 波（横）
    ML_NOTE("やや遅い", "やや遅い"),  // 7 波（縦）
    ML_NOTE("速い", "速い"),          // 8 点滅
    ML_NOTE("", "遅い"),              // 9 回転
    ML_NOTE("やや遅い", "やや遅い"),  // 10 円
    ML_NOTE("", "やや遅い"),          // 11 拡大
    ML_NOTE("遅過ぎ", "遅過ぎ"),      // 12 レンズ
    ML_NOTE("遅過ぎ", "画面が16bit色以上だと遅過ぎ"),  // 13 モザイク
    ""};

#undef ML_NOTE

// Columns a row leaves out become default descriptors with an empty label, so used parameters must
// fill a row from the left. Waves and the lens already use all five. The braces also reject at
// compile time a constant that does not fit a short. Start may exceed end: the circle's radius
// runs from 32 down to 0 by default. For 半透明 the default interval of 9999 is about 167 s, far
// beyond its default run of 1 s.
const EFFECTPARAM g_CharaEffectParam[kCharaEffectKinds][kEffectParamCount] = {
    {},                                                               // 0 no effect
    {{kTime, 1, 9999, 5}, {kStartPos, 0, 999, 0}, {kEndPos, 0, 999, 32}},  // 1 破裂
    {{kTime, 1, 9999, 5}, {kStartPos, 0, 999, 0}, {kEndPos, 0, 999, 32},
     {kDivisions, 2, 16, 4}},                                         // 2 分割（横）
    {{kTime, 1, 9999, 5}, {kStartPos, 0, 999, 0}, {kEndPos, 0, 999, 32},
     {kDivisions, 2, 16, 4}},                                         // 3 分割（縦）
    {{kTime, 1, 9999, 5}, {kStartWidth, 0, 999, 0}, {kEndWidth, 0, 999, 32},
     {kWaves, 2, 16, 2}, {kWaveStep, 1, 4, 2}},                       // 4 波（横）
    {{kTime, 1, 9999, 5}, {kStartWidth, 0, 999, 0}, {kEndWidth, 0, 999, 32},
     {kWaves, 2, 16, 2}, {kWaveStep, 1, 4, 2}},                       // 5 波（縦）
    {{kTime, 1, 9999, 10}, {kBlink, 1, 9999, 2}},                     // 6 点滅
    {{kTime, 1, 9999, 10}, {kStartAngle, 0, 9999, 0}, {kEndAngle, 0, 9999, 1440}},  // 7 回転A
    {{kTime, 1, 9999, 10}, {kStartAngle, 0, 9999, 0}, {kEndAngle, 0, 9999, 1440}},  // 8 回転B
    {{kTime, 1, 9999, 10}, {kStartPos, 0, 9999, 0}, {kEndPos, 0, 9999, 256}},  // 9 回転（奥）
    {{kTime, 1, 9999, 5}, {kStartRadius, 0, 32, 32}, {kEndRadius, 0, 32, 0},
     {kCircleStep, 1, 4, 2}},                                         // 10 円
    {{kTime, 1, 9999, 10}, {kStartWidth, 0, 320, 32}, {kEndWidth, 0, 320, 64}},  // 11 拡大
    {{kTime, 1, 9999, 10}, {kStartDist, 0, 100, 100}, {kEndDist, 0, 100, 5},
     {kShiftX, -16, 16, 0}, {kShiftY, -16, 16, 0}},                   // 12 レンズ
    {{kTime, 1, 9999, 10}, {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1},
     {"色", 16, 207, 16}},                                            // 13 色変化
    {{kTime, 1, 9999, 10}, {kBlink, 1, 9999, 9999}},                  // 14 半透明
    {{kTime, 1, 9999, 10}, {kStartLevel, 1, 16, 1}, {kEndLevel, 1, 16, 8}},  // 15 モザイク
    {{kTime, 1, 9999, 10}, {kStartLevel, 1, 4, 1}, {kEndLevel, 1, 4, 4}},    // 16 ぼかし
};

// Limits follow the direction, so paired rows are not interchangeable: 分割（横） allows positions to
// 640 with 240 divisions, 分割（縦） positions to 480 with 320. Movement takes negative coordinates as
// well, and by default goes from (0, 0) to (640, 0). The default enlargement doubles the width,
// 640 to 1280, as the character one does with 32 to 64.
const EFFECTPARAM g_ScrEffectParam[kScrEffectKinds][kEffectParamCount] = {
    {},  // 0 no effect
    {{kTime, 1, 9999, 10}, {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0},
     {"終了座標X(dot)", -640, 640, 640}, {"終了座標Y(dot)", -480, 480, 0}},  // 1 移動
    {{kTime, 1, 9999, 10}, {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}},  // 2 振動（横）
    {{kTime, 1, 9999, 10}, {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}},  // 3 振動（縦）
    {{kTime, 1, 9999, 10}, {kStartPos, 0, 640, 0}, {kEndPos, 0, 640, 640},
     {kDivisions, 2, 240, 15}},                                       // 4 分割（横）
    {{kTime, 1, 9999, 10}, {kStartPos, 0, 480, 0}, {kEndPos, 0, 480, 480},
     {kDivisions, 2, 320, 20}},                                       // 5 分割（縦）
    {{kTime, 1, 9999, 10}, {kStartWidth, 0, 640, 0}, {kEndWidth, 0, 640, 640},
     {kWaves, 2, 240, 4}, {kWaveStep, 1, 48, 8}},                     // 6 波（横）
    {{kTime, 1, 9999, 10}, {kStartWidth, 0, 480, 0}, {kEndWidth, 0, 480, 480},
     {kWaves, 2, 320, 4}, {kWaveStep, 1, 64, 10}},                    // 7 波（縦）
    {{kTime, 1, 9999, 10}, {kBlink, 1, 9999, 10}},                    // 8 点滅
    {{kTime, 1, 9999, 10}, {kStartAngle, 0, 9999, 0}, {kEndAngle, 0, 9999, 1440}},  // 9 回転
    {{kTime, 1, 9999, 10}, {kStartRadius, 0, 640, 640}, {kEndRadius, 0, 640, 0},
     {kCircleStep, 1, 48, 8}},                                        // 10 円
    {{kTime, 1, 9999, 10}, {kStartWidth, 0, 6400, 640}, {kEndWidth, 0, 6400, 1280}},  // 11 拡大
    {{kTime, 1, 9999, 10}, {kStartDist, 0, 1500, 1500}, {kEndDist, 0, 1500, 5},
     {kShiftX, -320, 320, 0}, {kShiftY, -240, 240, 0}},               // 12 レンズ
    {{kTime, 1, 9999, 10}, {kStartLevel, 1, 240, 1}, {kEndLevel, 1, 240, 60}},  // 13 モザイク
};
