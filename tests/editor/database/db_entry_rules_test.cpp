// The database pages' window-free rules: row texts, the preview sequence, the sample
// controls by kind and the effect kind views.
#include "editor/database/db_entry_rules.h"

#include <gtest/gtest.h>

#include "model/anime.h"
#include "model/db_entries.h"

namespace {

// Builds records in memory, passes them or table kinds to the rule functions and compares the
// results, so no window or loaded project is needed. Several expected values come from the
// records' defaults, such as the single frame of a new slot, so a changed model default shows up
// here too. The preview test also runs its sequence through cAnimePlayer, which ties the
// sequence's form to its playback.
TEST(DbEntryRules, FrameRowsReadAsTheListsShowThem) {
  cEdAnimeFrame plain, command;
  plain.m_nCel = 3;
  plain.m_nTime = 5;
  command = plain;
  command.m_bCommand = 1;
  EXPECT_EQ(AnimeFrameRowText(plain), "3-5");
  EXPECT_EQ(AnimeFrameRowText(command), "実行 3-5");

  cEdAnimeSet set;
  set.m_vSlot.At(2).m_vFrame.resize(3);
  // The function gets no index, so the name comes from the slot itself; the number is its frame
  // count, 1 by default and 3 after the resize above.
  EXPECT_EQ(AnimeSlotRowText(set.m_vSlot.At(0)), "立ち ×1");
  EXPECT_EQ(AnimeSlotRowText(set.m_vSlot.At(2)), "飛行 ×3");

  cEdEffectFrame effect;
  effect.m_nCel = 7;
  effect.m_nTime = 0;
  EXPECT_EQ(EffectFrameRowText(effect), "7-0");

  cEdSwordType sword;
  EXPECT_EQ(SwordFrameRowText(sword.m_vFrame.At(0)), "前(0,0) 横0 縦0 時間1");
  cEdSwordFrame f;
  f.m_nDirection = 3;
  f.m_nOffsetX = -12;
  f.m_nOffsetY = 40;
  f.m_nWidth = 32;
  f.m_nHeight = 16;
  f.m_nTime = 9;
  EXPECT_EQ(SwordFrameRowText(f), "下(-12,40) 横32 縦16 時間9");
  f.m_nDirection = 9;  // out of the table (damaged data): no name
  // Only the name drops out; the offsets, size and time are still printed.
  EXPECT_EQ(SwordFrameRowText(f), "(-12,40) 横32 縦16 時間9");
}

TEST(DbEntryRules, ThePreviewSequenceRunsSixFramesPerTenthAndRestarts) {
  cEdAnime anime;
  anime.m_vFrame.resize(2);
  anime.m_vFrame.At(0).m_nCel = 3;
  anime.m_vFrame.At(0).m_nTime = 5;
  anime.m_vFrame.At(1).m_nCel = 4;
  anime.m_vFrame.At(1).m_nTime = 5;
  const cAnimeSeq seq = PreviewSequence(anime);
  // Two frames give three steps, because a restart marker of duration 0 follows the last one.
  ASSERT_EQ(seq.size(), 3u);
  EXPECT_EQ(seq[0].cell, 3);
  // Times are in tenths of a second: 5 tenths at 6 frames each make 30.
  EXPECT_EQ(seq[0].duration, 30);
  EXPECT_EQ(seq[1].cell, 4);
  EXPECT_EQ(seq[1].duration, 30);
  EXPECT_EQ(seq[2].cell, kAnimeRestart);
  EXPECT_EQ(seq[2].duration, 0);

  // Played: 30 frames of each cell, in a loop.
  cAnimePlayer player;
  player.SetSequences(cVector<cAnimeSeq>(1, seq));
  std::vector<int> cells;
  // The first cell is read before any step, so 119 steps complete 120 samples, two full loops of
  // 60.
  cells.push_back(player.GetCell());
  for (int i = 0; i < 119; ++i) cells.push_back(player.Step());
  // Samples 0 to 29 show cell 3, 30 to 59 cell 4, and 60 shows cell 3 again: the restart marker
  // takes up no frame.
  for (int i = 0; i < 120; ++i) EXPECT_EQ(cells[i], (i / 30) % 2 ? 4 : 3) << "frame " << i;
}

TEST(DbEntryRules, TheSampleControlsFollowTheKind) {
  const struct {
    int kind;
    SampleCtrlRule rule;
  } cases[] = {
      {kSampleKindBlock, {false, 19, 119, true}},
      {kSampleKindChara, {true, 19, 119, true}},
      {2, {false, 19, 119, true}},
      {3, {false, 19, 119, true}},
      {kSampleKindBmp, {true, 239, 5, false}},
  };
  for (const auto& c : cases) {
    // The 6 is the number of dedicated bitmaps and limits only kSampleKindBmp, whose highest
    // number becomes 5.
    const SampleCtrlRule r = SampleCtrlsForKind(c.kind, 6);
    EXPECT_EQ(r.startEnabled, c.rule.startEnabled) << c.kind;
    EXPECT_EQ(r.startMax, c.rule.startMax) << c.kind;
    EXPECT_EQ(r.numberMax, c.rule.numberMax) << c.kind;
    EXPECT_EQ(r.pickerEnabled, c.rule.pickerEnabled) << c.kind;
  }
  EXPECT_EQ(kSampleKindTexts[4], "専用bmp");
  EXPECT_EQ(kGiantSizeTexts[0], "×4");
  EXPECT_EQ(kGiantSizeTexts[8], "×100");
  EXPECT_EQ(kGiantSizeTexts[9], "");
}

TEST(DbEntryRules, EffectKindViewsCarryLabelsRangesDefaultsAndNotes) {
  // Kinds count from 1 but the table's texts from 0, so kind 1 is texts[0].
  const EffectKindView burst = ViewEffectKind(kCharaEffectTable, 1);
  EXPECT_EQ(burst.label[0], "実行時間(1/10s)");
  EXPECT_TRUE(burst.used[2]);
  EXPECT_FALSE(burst.used[3]);
  EXPECT_EQ(burst.max[3], 0);
  EXPECT_EQ(burst.def[2], 32);
  const EffectKindView lens = ViewEffectKind(kCharaEffectTable, 12);
  EXPECT_EQ(lens.note, "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅い");
  EXPECT_EQ(lens.min[3], -16);
  const EffectKindView move = ViewEffectKind(kScrEffectTable, 1);
  for (bool used : move.used) EXPECT_TRUE(used);
  EXPECT_EQ(move.def[3], 640);
  const EffectKindView blink = ViewEffectKind(kScrEffectTable, 8);
  // Adds the flags as 0 or 1, so the test fixes how many parameters are used, not which.
  EXPECT_EQ(int(blink.used[0]) + blink.used[1] + blink.used[2] + blink.used[3] + blink.used[4], 2);
  // Kinds outside the tables (kind 0, damaged data) use nothing.
  for (int kind : {0, 14, -1}) {
    // The last screen effect, texts[12], is kind 13, so 14 is just past the end.
    const EffectKindView none = ViewEffectKind(kScrEffectTable, kind);
    EXPECT_TRUE(none.note.empty()) << kind;
    for (bool used : none.used) EXPECT_FALSE(used) << kind;
  }
  EXPECT_EQ(kCharaEffectTable.texts[0], "破裂");
  EXPECT_EQ(kCharaEffectTable.texts[15], "ぼかし");
  EXPECT_EQ(kCharaEffectTable.texts[16], "");
  EXPECT_EQ(kScrEffectTable.texts[12], "モザイク");
}

}  // namespace
