// Message texts: the expansion of `#` codes into values and choice marks, and the pure
// placement rules of a shown text (screen clamp, the opening window of a message).
//
// Texts are code page 932; layout positions count 16 pixels per character (a lead byte with
// its trail byte is one character) and 16 pixels per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One choice mark ("#R") of a message: its place in the text's layout, its value and what
// preselects it.
enum : int {
  kChoiceTargetNone = 0,
  kChoiceTargetDefault = 1,  // "D": the cursor starts here
  kChoiceTargetCommon = 2,   // common variable `index` equals the value
  kChoiceTargetStage = 3,    // stage variable `index` equals the value
  kChoiceTargetChara = 4,    // variable `index` of the current character equals the value
  kChoiceTargetItem = 5,     // value `index` (1 or 2) of the current item equals the value
};
struct cChoiceEntry {
  int32_t x = 0, y = 0;  // pixels in the text's layout
  int32_t value = 0;
  int32_t kind = kChoiceTargetNone;
  int32_t index = 0;
};
using cChoiceList = std::vector<cChoiceEntry>;

// A vector of values as the codes read it: element i for index i (element 0 is never read).
struct cValueSpan {
  const int32_t* data = nullptr;  // null: there is no such vector (no current character)
  int size = 0;
};

// Where value codes read from: `C` common variables, `S` stage variables, `V` the current
// character's variables, `F` values 1 and 2 of the item whose commands run.
struct cTextSources {
  cValueSpan common;
  cValueSpan stage;
  cValueSpan chara;
  const int32_t* item = nullptr;  // the item's two values, null without a current item
};

// Replaces the codes of `text` in place. Value codes (allowValues) become their values;
// choice codes (allowChoices) become one space each and, when `choices` is given (it is
// emptied first), an entry each. While `refreshing`, and whenever there is no current
// character or item, `V` and `F` codes become "?". A code whose index names no element stays
// in the text unchanged.
void ExpandText(std::string& text, int allowValues, int allowChoices, cChoiceList* choices,
                int refreshing, const cTextSources& sources);

// The text of a value code: |v| in at least `minDigits` digits (leading zeros become spaces
// except the last digit unless `zeros`), with "-" for a negative value and "+" for a value
// of 0 or more when `plus`.
std::string FormatCodeValue(int64_t v, int minDigits, bool plus, bool zeros);

// Keeps a w x h text inside the screen: left edge at least 0, else its right edge within
// 638 (x = 640 - w); top at least 20 (below the status window), else its bottom within 478.
void ClampTextPos(int& x, int& y, int w, int h);

// The frame of a message window `open` frames into its 20-frame opening, grown from the
// text's centre: scale open x 0.05.
struct cTextRect {
  int x = 0, y = 0, w = 0, h = 0;
};
cTextRect OpeningWindowRect(int x, int y, int w, int h, double open);
constexpr int kWindowOpenFrames = 20;

// Whether a new picture surface goes to system memory: less than 20 percent of the video
// memory is free, or the total is unknown (0).
bool VideoMemoryLow(int freeMB, int totalMB);
