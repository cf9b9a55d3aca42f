// Fixed word lists that label the indexed settings of the system data record.
//
// Each table is an array of code page 932 texts ending with one empty entry; a record stores
// the position of the chosen entry. The tables are constant data, so both programs may read
// them from any thread and before main (no construction order to worry about).
#pragma once

// Character drawing types (0 speed first, 1 compatibility first).
extern const char* const CharaDrawTypeTable[];
constexpr int kCharaDrawTypeCount = 2;

// Compositions of the file names of saved replays (0 stage file name, 1 stage name).
extern const char* const ReplayNameKindTable[];
constexpr int kReplayNameKindCount = 2;

// Bitmap colour modes (0 256 colours with a palette, 1 16.7 million colours without).
extern const char* const BmpFormatTable[];
constexpr int kBmpFormatCount = 2;

// Full-screen colour depth under Direct3D when "Bpp" leaves it open (no 8-bit entry).
extern const char* const D3DBpp0DepthTable[];
constexpr int kD3DBpp0DepthCount = 2;

// Full-screen colour depth under DirectDraw when "Bpp" leaves it open.
extern const char* const DDBpp0DepthTable[];
constexpr int kDDBpp0DepthCount = 3;

// Face names of the text font; index 60 ("ＭＳ Ｐゴシック") is the default.
extern const char* const FontNameTable[];
constexpr int kFontNameCount = 122;
constexpr int kDefaultFontIndex = 60;

// The entry at index, or "" when the index is outside the table (a stored index from a
// damaged file never reads beyond the array).
const char* WordTableEntry(const char* const* table, int count, int index);
