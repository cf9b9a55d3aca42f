// The stage settings sheet's and new-stage dialog's rules: sizes, hidden widths, memory
// figures in 64 bits, layer rows and preview colours, and the new stage's template and
// palette choices.
#include "editor/stage/stage_setting_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/file_fixture.h"

namespace {

// Each dimension is raised on its own: 19 x 10 becomes 20 x 15, while 1 x 512 changes only its
// width. A size already at 20 x 15 or above passes through, and zero and negative input end at the
// minimum as well.
TEST(StageSettingRules, SizesBelowTheMinimumAreRaised) {
  const struct { int w, h, ew, eh; } cases[] = {
      {19, 10, 20, 15}, {20, 15, 20, 15}, {512, 16, 512, 16}, {1, 512, 20, 512}, {0, -3, 20, 15},
  };
  for (const auto& c : cases) {
    const StageSize s = RaiseToSheetMinimum(c.w, c.h);
    EXPECT_EQ(s.width, c.ew) << c.w << " x " << c.h;
    EXPECT_EQ(s.height, c.eh) << c.w << " x " << c.h;
  }
}

// Columns are typed width and height, then the left, right, top and bottom limits. Left and top
// hide as many blocks as the limit says, but at least 20 x 15 must remain: top 500 on 30 rows
// gives 30 - 15 = 15. Right and bottom hide what lies past the limit: right 50 on 100 columns
// gives 99 - 50 = 49, and bottom 20 on 30 rows gives 29 - 20 = 9.
TEST(StageSettingRules, HiddenWidthsHoldTheLimitsToTheTypedSize) {
  const struct { int w, h, l, r, t, b; HiddenWidths e; } cases[] = {
      {100, 30, 500, 99, 0, 29, {80, 0, 0, 0}},      // left 500 on 100 blocks reads 80
      {100, 30, 10, 500, 500, 500, {10, 0, 15, 0}},  // right and bottom at the last block
      {100, 30, 0, 50, 3, 20, {0, 49, 3, 9}},
      {20, 15, 0, 19, 0, 14, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const HiddenWidths h = ScrollHiddenWidths(c.w, c.h, c.l, c.r, c.t, c.b);
    EXPECT_EQ(h.left, c.e.left) << c.l;
    EXPECT_EQ(h.right, c.e.right) << c.r;
    EXPECT_EQ(h.top, c.e.top) << c.t;
    EXPECT_EQ(h.bottom, c.e.bottom) << c.b;
  }
  EXPECT_EQ(HiddenWidthText(80), "隠れる幅 80(bl)");
}

TEST(StageSettingRules, MemoryFiguresAreWorkedIn64BitsAndPossibleStepsNeverGoNegative) {
  const uint64_t s = cStageDoc::SnapshotBytes(100, 30);
  const uint64_t c = cStageDoc::SnapshotBytes(20, 15);
  // The expected step count below relies on the current stage's snapshot being the smaller one.
  ASSERT_GT(s, c);

  // The new size comes first and the current one second, the reverse of ResizeFitsMemory. The need
  // is two snapshots of the new size; the limit is the free memory plus the current stage's
  // snapshot, which counts as available. Here (c + 10s - 2s) / s rounds down to 8, because c is
  // less than s.
  ResizeMemory m = EstimateResizeMemory(100, 30, 20, 15, 10 * s);
  EXPECT_EQ(m.need, 2 * s);
  EXPECT_EQ(m.limit, c + 10 * s);
  EXPECT_EQ(m.possible, int64_t((c + 10 * s - 2 * s) / s));

  // Less free memory than two snapshots: a 32-bit difference would wrap to a huge count.
  m = EstimateResizeMemory(100, 30, 20, 15, 0);
  EXPECT_EQ(m.possible, 0);
  // The note gives the wanted undo count and then the possible one. It appears only when the
  // possible count is the lower, so 3 of 3 and 3 of 9 below give no text.
  EXPECT_EQ(UndoShortfallText(1, m.possible), "※元に戻せる回数 1 → 0");

  // More than 4 GB: the limit keeps every byte.
  const uint64_t big = 5ull << 30;
  m = EstimateResizeMemory(512, 512, 512, 512, big);
  // The free memory alone, 5 x 2^30 bytes, is already past UINT_MAX, so a sum cut to 32 bits could
  // not pass both this check and the exact one after it.
  EXPECT_GT(m.limit, uint64_t(UINT_MAX));
  EXPECT_EQ(m.limit, cStageDoc::SnapshotBytes(512, 512) + big);

  char expected[96];
  std::snprintf(expected, sizeof expected, "%9u KB\r\n%9u KB\r\n", 3u, 7u);
  // Bytes are divided down to whole kilobytes: 3 * 1024 + 5 is printed as 3, right-aligned in nine
  // places, with the need on the first line and the limit on the second.
  EXPECT_EQ(ResizeMemoryText({3 * 1024 + 5, 7 * 1024, 0}), expected);
  EXPECT_EQ(UndoShortfallText(3, 3), "");
  EXPECT_EQ(UndoShortfallText(3, 9), "");
  EXPECT_EQ(UndoShortfallText(9, 2), "※元に戻せる回数 9 → 2");
}

// Columns are the current size, the new size and the free bytes. Growth in either dimension needs
// two snapshots of the new size, and exactly 2 * s is enough. Only the free bytes count here: the
// current stage's own snapshot is not added, as it is in the estimate's limit, so one byte less
// already fails.
TEST(StageSettingRules, OnlyAGrowingResizeAsksForMemory) {
  const uint64_t s = cStageDoc::SnapshotBytes(100, 30);
  const struct { int cw, ch, nw, nh; uint64_t free; bool fits; } cases[] = {
      {20, 15, 100, 30, 2 * s, true},
      {20, 15, 100, 30, 2 * s - 1, false},
      {100, 15, 100, 30, 2 * s - 1, false},  // taller only
      {100, 30, 20, 15, 0, true},            // shrinking never asks
      {100, 30, 100, 30, 0, true},
      {100, 30, 20, 60, 0, false},           // narrower but taller still grows
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResizeFitsMemory(c.cw, c.ch, c.nw, c.nh, c.free), c.fits)
        << c.cw << "x" << c.ch << " -> " << c.nw << "x" << c.nh;
  }
}

TEST(StageSettingRules, LayerRowsAndPreviewColours) {
  cEdBgLayer colour;
  colour.m_nShown = 1;
  colour.m_nUseColor = 1;
  colour.m_nColor = 20;
  cEdBgLayer picture;
  picture.m_nShown = 0;
  picture.m_nUseColor = 0;
  picture.m_strImage = "bmp\\back\\Sky.bmp";
  // A row begins with the shown or hidden mark. After it comes the colour number when m_nUseColor
  // is set, otherwise the image path.
  EXPECT_EQ(BgLayerRowText(colour), "○ 色番号20");
  EXPECT_EQ(BgLayerRowText(picture), "‐ bmp\\back\\Sky.bmp");
  // Compares the literal's bytes, so the test fails if this source is compiled with another
  // execution character set or if a similar-looking dash replaces the character.
  EXPECT_EQ(std::string("‐"), std::string("\x81\x5D")) << "the hyphen is 0x815D in code page 932";

  const struct { int typed, shown; } cases[] = {
      {300, 207}, {207, 207}, {100, 100}, {16, 16}, {5, 16}, {-40, 16},
  };
  // Preview colours are held to 16 to 207, both ends included.
  for (const auto& c : cases) EXPECT_EQ(BgPreviewColour(c.typed), c.shown) << c.typed;
}

// ---- new stages --------------------------------------------------------------------------

class NewStageTest : public ::testing::Test {
 protected:
  // CommonPalette is global and BuildNewStage can read it, so each test starts from the default
  // palette rather than from what an earlier one left.
  void SetUp() override { CommonPalette.SetDefault(); }
  void TearDown() override {
    CommonPalette.SetDefault();
    PrjPaletteOptions = cPrjPaletteOptions();
    // The files are written to the current directory. A numbered copy left behind could be picked
    // as the newest template by a later test. Removing a name that this test did not create merely
    // fails, and the result is ignored.
    for (const char* f : {"Base.stg4_985", "Base.stg4_987", "Base.stg4_100", "Pal.plt4",
                          "Broken.plt4"}) {
      std::remove(f);
    }
  }
  // ASSERT_EQ needs a void function and leaves only this helper, so the calling test goes on after
  // a failure here. The pushed block lands at index 1, behind the entry a new stage already has.
  static void SaveNamedStage(const char* path, const char* name, int width) {
    cEdStage stage;
    stage.m_strName = name;
    ASSERT_EQ(stage.SetSize(width, 15, 0, 0), 1);
    cEdBlock b;
    b.m_strName = "template block";
    b.m_sGraphic = 3;
    stage.m_Palette.m_vBlock.push_back(b);
    ASSERT_EQ(stage.SaveFile(path), 1);
  }
};

TEST_F(NewStageTest, AnEmptyTemplateWithChoiceOneGivesTheDefaults) {
  // The target starts with a name and a size of its own, so the comparison fails if BuildNewStage
  // leaves old contents in place.
  cEdStage made;
  made.m_strName = "left over";
  ASSERT_EQ(made.SetSize(100, 40, 0, 0), 1);
  ASSERT_EQ(BuildNewStage(made, "", kNewPaletteEmpty, ""), NewStageResult::kMade);

  // The reference takes SetDefault and then Validate, and the whole record must match it. The
  // single checks that follow pin actual values, which a changed default would otherwise alter on
  // both sides alike.
  cEdStage expected;
  expected.SetDefault();
  expected.Validate();
  EXPECT_TRUE(IsSameRecord(made, expected));
  EXPECT_EQ(made.m_nWidth, 20);
  EXPECT_EQ(made.m_nHeight, 15);
  EXPECT_EQ(made.m_strName, "");
  EXPECT_EQ(made.m_Palette.m_vBlock.size(), expected.m_Palette.m_vBlock.size());
  EXPECT_EQ(made.m_vVarInfo.size(), size_t(kStageVarCount));

  // The new empty stage's settings.
  const struct { const char* name; double value, expected; } settings[] = {
      {"time limit on", double(made.m_nTimeLimitOn), 0},
      {"time limit", double(made.m_nTimeLimit), 200},
      {"warning start", double(made.m_nWarnTime), 20},
      {"gravity", made.m_dGravity, 0.4},
      {"frame rate", double(made.m_nFrameRate), 60},
      {"hit level", double(made.m_nHitLevel), 10},
      {"shot precision", double(made.m_nShotPrecision), 0},
      {"Z used", double(made.m_nUseZ), 1},
      {"no damage off screen", double(made.m_nNoDamageOffScreen), 1},
      {"status window", double(made.m_nShowStatus), 1},
      {"no wait after clear", double(made.m_nNoWaitAfterClear), 0},
      {"STAGE X", double(made.m_nShowStageX), 0},
      {"READY", double(made.m_nShowReady), 1},
      {"CLEAR", double(made.m_nShowClear), 1},
      {"GAMEOVER", double(made.m_nShowGameOver), 1},
      {"hero any damage", double(made.m_nPlInvAny), 0},
      {"hero same character", double(made.m_nPlInvSame), 30},
      {"enemy any damage", double(made.m_nEnInvAny), 0},
      {"enemy same character", double(made.m_nEnInvSame), 30},
      {"undo count", double(made.m_nUndoCount), 1},
      {"layers", double(made.m_vBgLayer.size()), 1},
      {"layer plain colour", double(made.m_vBgLayer[0].m_nUseColor), 1},
      {"enemy shot vanish margin", double(made.m_VanishArea[kVanishEnemyShot].m_nDistance[2]), 10},
      {"hero shot vanish on", double(made.m_VanishArea[kVanishPlayerShot].m_nOn[3]), 1},
      {"enemy vanish off", double(made.m_VanishArea[kVanishEnemy].m_nOn[0]), 0},
      {"hero walking block width", double(made.m_nPlBlockWalkW), 16},
      {"hero walking block height", double(made.m_nPlBlockWalkH), 24},
      {"hero shot range", double(made.m_nPlShotW * 100 + made.m_nPlShotH), 1208},
      {"enemy shot range", double(made.m_nEnShotW * 100 + made.m_nEnShotH), 3030},
      {"enemy walking chara width", double(made.m_nEnCharaWalkW), 12},
      {"item range", double(made.m_nItemCharaW), 28},
  };
  // Both parts of a shot range are packed into one number as width * 100 + height, so 1208 means
  // 12 by 8 and 3030 means 30 by 30.
  for (const auto& s : settings) EXPECT_EQ(s.value, s.expected) << s.name;
  for (int32_t v : made.m_vRankItem) EXPECT_EQ(v, 1);
  // The loop above passes on an empty list; this size check rules that out.
  EXPECT_EQ(made.m_vRankItem.size(), size_t(kStageRankItemCount));
}

TEST_F(NewStageTest, TheNewestNumberedCopyOfTheTemplateIsRead) {
  // The newest copy is saved neither first nor last and is not the one asked for, so only a choice
  // by the number in the suffix finds 987.
  SaveNamedStage("Base.stg4_985", "older", 30);
  SaveNamedStage("Base.stg4_987", "newest", 40);
  SaveNamedStage("Base.stg4_100", "oldest", 50);
  cEdStage made;
  ASSERT_EQ(BuildNewStage(made, "Base.stg4_985", kNewPaletteKeep, ""), NewStageResult::kMade);
  EXPECT_EQ(made.m_strName, "newest");
  EXPECT_EQ(made.m_nWidth, 40);
  // Choice 0 keeps the template's stage palette.
  ASSERT_EQ(made.m_Palette.m_vBlock.size(), 2u);
  EXPECT_EQ(made.m_Palette.m_vBlock[1].m_strName, "template block");

  cEdStage missing;
  missing.m_strName = "untouched";
  // A missing template is reported before the target stage is touched, so the caller keeps what it
  // had.
  EXPECT_EQ(BuildNewStage(missing, "Nothing.stg4_987", kNewPaletteEmpty, ""),
            NewStageResult::kTemplateMissing);
  EXPECT_EQ(missing.m_strName, "untouched");
}

TEST_F(NewStageTest, ChoiceTwoLinksEveryEntryToTheCommonEntryOfItsNumber) {
  // These project options and the common palette are globals that the fixture's TearDown puts
  // back.
  PrjPaletteOptions.defaultLinkKind[0] = kLinkCommon;
  PrjPaletteOptions.defaultInherit[0].At(0) = 1;
  CommonPalette.m_vBlock.resize(5);
  for (int i = 1; i < 5; ++i) {
    CommonPalette.m_vBlock[i].m_strName = "common " + std::to_string(i);
    CommonPalette.m_vBlock[i].m_sGraphic = int16_t(10 + i);
  }
  // Entry 0 gets a name to prove that it is left out: in the new stage it must still equal a
  // default block, and linking starts at entry 1.
  CommonPalette.m_vBlock[0].m_strName = "not the default";
  cEdStage made;
  ASSERT_EQ(BuildNewStage(made, "", kNewPaletteCommon, ""), NewStageResult::kMade);
  ASSERT_EQ(made.m_Palette.m_vBlock.size(), 5u);
  EXPECT_EQ(made.m_Palette.m_vBlock[0], cEdBlock());
  for (int i = 1; i < 5; ++i) {
    const cEdBlock& b = made.m_Palette.m_vBlock[i];
    EXPECT_EQ(b.m_cLinkKind, kLinkCommon) << i;
    EXPECT_EQ(b.m_sLinkIndex, i) << i;
    EXPECT_EQ(b.m_strName, "common " + std::to_string(i)) << i;
  }
}

TEST_F(NewStageTest, ChoiceThreeReadsThePaletteFileOrReportsItUnreadable) {
  cEdStage source;
  cEdBlock b;
  b.m_strName = "from file";
  b.m_sGraphic = 4;
  // Two default entries come first, so the named block is saved at index 2 and must return at that
  // same index.
  source.m_Palette.m_vBlock.resize(2);
  source.m_Palette.m_vBlock.push_back(b);
  ASSERT_EQ(source.SavePalettes("Pal.plt4"), 1);
  cEdStage made;
  ASSERT_EQ(BuildNewStage(made, "", kNewPaletteFile, "Pal.plt4"), NewStageResult::kMade);
  ASSERT_EQ(made.m_Palette.m_vBlock.size(), 3u);
  EXPECT_EQ(made.m_Palette.m_vBlock[2].m_strName, "from file");

  // The explicit length of 6 keeps the zero bytes; without it the string would end at the first of
  // them.
  ASSERT_TRUE(WriteTestFile("Broken.plt4", std::string("\xdb\x03\x00\x00\xff\xff", 6)));
  cEdStage broken;
  EXPECT_EQ(BuildNewStage(broken, "", kNewPaletteFile, "Broken.plt4"),
            NewStageResult::kPaletteUnreadable);
  // A file that does not exist gives the same result as one that cannot be parsed.
  EXPECT_EQ(BuildNewStage(broken, "", kNewPaletteFile, "NoSuch.plt4"),
            NewStageResult::kPaletteUnreadable);
}

}  // namespace
