// The fixed word lists of the system data's indexed settings.
#include "model/system_vocab.h"

#include <gtest/gtest.h>

#include <string>

#include "model/edit_config.h"

namespace {

// The entries before the first empty one, as a combo box fill takes them.
int EntriesBeforeEmpty(const char* const* table) {
  int n = 0;
  while (table[n][0] != '\0') ++n;
  return n;
}

struct TableCase {
  const char* name;
  const char* const* table;
  int count;
  const char* first;
  const char* last;
};

const TableCase kTables[] = {
    {"drawing types", CharaDrawTypeTable, kCharaDrawTypeCount, "速度重視", "互換性重視"},
    {"replay names", ReplayNameKindTable, kReplayNameKindCount,
     "[年]_[月日]_[時分秒]_[ステージファイル名]_[バリエーションの変数番号]_[バリエーションの値]_"
     "[ステージクリアしたか]",
     "[年]_[月日]_[時分秒]_[ステージ名]_[バリエーションの変数番号]_[バリエーションの値]_"
     "[ステージクリアしたか]"},
    {"colour modes", BmpFormatTable, kBmpFormatCount, "256色(8bit) カラーパレットあり",
     "1677万色(24bit) カラーパレットなし"},
    {"Direct3D depths", D3DBpp0DepthTable, kD3DBpp0DepthCount, "32bit(1677万色)",
     "16bit(32768色)"},
    {"DirectDraw depths", DDBpp0DepthTable, kDDBpp0DepthCount, "32bit(1677万色)",
     "8bit(256色)"},
    {"fonts", FontNameTable, kFontNameCount, "System", "Sydnie"},
    {"palette choices", StagePaletteChoiceTable, kStagePaletteChoiceCount,
     "上記ステージのパレットをそのまま使用", "ステージパレットファイルからコピー"},
};

}  // namespace

// A combo box fill stops at the closing empty entry: it must come right after the last
// entry, and no entry before it may be empty.
TEST(SystemVocab, EveryTableEndsWithOneEmptyEntryAfterItsLast) {
  for (const TableCase& c : kTables) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EntriesBeforeEmpty(c.table), c.count);
    EXPECT_STREQ(c.table[0], c.first);
    EXPECT_STREQ(c.table[c.count - 1], c.last);
    EXPECT_STREQ(c.table[c.count], "");
  }
}

TEST(SystemVocab, FontTableHolds122NamesWithTheDefaultAt60) {
  EXPECT_EQ(EntriesBeforeEmpty(FontNameTable), 122);
  EXPECT_STREQ(FontNameTable[kDefaultFontIndex], "ＭＳ Ｐゴシック");
  EXPECT_STREQ(FontNameTable[59], "ＭＳ ゴシック");
  EXPECT_STREQ(FontNameTable[100], "メイリオ");
  EXPECT_STREQ(FontNameTable[121], "Sydnie");
  // Half-width katakana are single bytes in code page 932.
  EXPECT_EQ(std::string(FontNameTable[86]), "HG\xba\xde\xbc\xaf\xb8" "E");
}

TEST(SystemVocab, DirectDrawOffersAnEightBitDepthDirect3DDoesNot) {
  EXPECT_EQ(EntriesBeforeEmpty(D3DBpp0DepthTable) + 1, EntriesBeforeEmpty(DDBpp0DepthTable));
  for (int i = 0; i < kD3DBpp0DepthCount; ++i) EXPECT_STREQ(D3DBpp0DepthTable[i], DDBpp0DepthTable[i]);
}

TEST(SystemVocab, EntryOutsideTheTableIsEmpty) {
  EXPECT_STREQ(WordTableEntry(FontNameTable, kFontNameCount, 60), "ＭＳ Ｐゴシック");
  for (int bad : {-1, kFontNameCount, 1 << 30}) {
    EXPECT_STREQ(WordTableEntry(FontNameTable, kFontNameCount, bad), "") << bad;
  }
}
