// Rules of the stage settings sheet and the new-stage dialog that need no window: the size a
// resize applies, the hidden widths of the scroll limits, the memory figures of a size
// change, the background layers' row texts and preview colour, and the making of a new stage
// from a template and a palette choice. No Windows header; tested natively.
#pragma once

#include <cstdint>
#include <string>

class cEdBgLayer;
class cEdStage;

// The smallest size a stage is resized to by the settings sheet.
constexpr int kStageSheetMinWidth = 20;
constexpr int kStageSheetMinHeight = 15;
// Background layers a stage holds at most.
constexpr int kMaxBgLayers = 8;
// Colour numbers a plain-colour background layer may use.
constexpr int kBgColourMin = 16;
constexpr int kBgColourMax = 207;

struct StageSize {
  int width;
  int height;
};
// A width below 20 becomes 20, a height below 15 becomes 15.
StageSize RaiseToSheetMinimum(int width, int height);

// Blocks hidden beyond each scroll limit of a w x h stage, from the limits typed now: the
// left limit is held to w - 20, the right to w - 1, the top to h - 15, the bottom to h - 1;
// then left, w - right - 1, top and h - bottom - 1.
struct HiddenWidths {
  int left, right, top, bottom;
};
HiddenWidths ScrollHiddenWidths(int w, int h, int left, int right, int top, int bottom);
// "隠れる幅 %d(bl)".
std::string HiddenWidthText(int blocks);

// The memory figures of a size change, in bytes, worked in 64 bits: `need` is two snapshots
// of the new size, `limit` one snapshot of the current size plus the free memory, and
// `possible` the undo steps that the rest holds ((limit - need) / snapshot), never below 0.
struct ResizeMemory {
  uint64_t need;
  uint64_t limit;
  int64_t possible;
};
ResizeMemory EstimateResizeMemory(int newWidth, int newHeight, int curWidth, int curHeight,
                                  uint64_t freeBytes);
// "%9u KB\r\n%9u KB\r\n" with need and limit in kilobytes.
std::string ResizeMemoryText(const ResizeMemory& m);
// "※元に戻せる回数 %d → %d" with the undo count and the possible steps when these are fewer;
// "" otherwise.
std::string UndoShortfallText(int undoCount, int64_t possible);
// Whether a resize from cur to new may go ahead: a stage that grows in either direction needs
// two snapshots of the new size in free memory; one that does not grow needs nothing.
bool ResizeFitsMemory(int curWidth, int curHeight, int newWidth, int newHeight,
                      uint64_t freeBytes);

// The row of a background layer in the layer list (after its number): "○" when it is shown
// from the start, else "‐", then " 色番号%d" for a plain-colour layer, else " %s" with its
// bitmap file.
std::string BgLayerRowText(const cEdBgLayer& layer);
// The colour a typed colour number previews: held to 16..207.
int BgPreviewColour(int typed);

// The new stage's stage palette: the template's, emptied, a linked copy of the common
// palette, or read from a stage palette file.
enum : int {
  kNewPaletteKeep = 0,
  kNewPaletteEmpty = 1,
  kNewPaletteCommon = 2,
  kNewPaletteFile = 3,
};
enum class NewStageResult {
  kMade,
  kTemplateMissing,     // no numbered copy of the template could be read
  kPaletteUnreadable,   // choice 3: the stage palette file cannot be read
};
// Builds a new stage into `out` (which the caller assigns to its open stage only when the
// result is kMade): the newest numbered copy of `templatePath` ("stg4" with "_NNN", highest
// NNN first), or with an empty path the defaults of an empty stage; then the palette
// `choice` (0 to 3; others keep the template's); then the stage is validated. Choice 2
// copies the common palette, resets entry 0 and links every further entry to the common
// entry of its number as the project's default link kind and flags say.
NewStageResult BuildNewStage(cEdStage& out, const std::string& templatePath, int choice,
                             const std::string& paletteFile);

// The default of a hit range appended to its row label: " (%d,%d,%s)" with the short name
// of the position ("中" 0, "下" 1), or " (%d,%d)" for a row without a position (-1).
std::string HitRangeDefaultText(int width, int height, int position);
