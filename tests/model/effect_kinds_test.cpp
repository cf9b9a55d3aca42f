// The effect kind tables: shape, descriptors and the notes the editors show.
#include "model/effect_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Runs the same shape checks over the character and screen effect tables by way of one row of
// pointers per table, then checks chosen entries and EFFECTPARAM::Set. Names and notes are indexed
// by kind - 1 and end with an empty string, while parameters are indexed by kind itself and have
// an unused row 0. Mixing up the two bases would pair a kind with its neighbour's text.
struct Table {
  const char* what;
  const char* const* names;
  const char* const* notes;
  const EFFECTPARAM (*params)[kEffectParamCount];
  int kinds;  // rows, kind 0 included
};
const Table kTables[] = {
    {"chara", g_strCharaEffectName, g_strCharaEffectNote, g_CharaEffectParam, kCharaEffectKinds},
    {"screen", g_strScrEffectName, g_strScrEffectNote, g_ScrEffectParam, kScrEffectKinds},
};
}  // namespace

TEST(EffectKinds, TablesAreWellFormed) {
  const std::string withD3D = "Direct3D有効時：";
  const std::string withoutD3D = "\nDirect3D無効時：";
  for (const Table& t : kTables) {
    SCOPED_TRACE(t.what);
    for (int k = 1; k < t.kinds; ++k) {
      SCOPED_TRACE(k);
      EXPECT_STRNE(t.names[k - 1], "");
      std::string note = t.notes[k - 1];
      // Compares only the prefix; a note shorter than the prefix also gives a nonzero result and
      // fails.
      EXPECT_EQ(note.compare(0, withD3D.size(), withD3D), 0);
      EXPECT_NE(note.find(withoutD3D), std::string::npos);
      EXPECT_FALSE(t.params[k][0].strLabel.empty());  // every kind has a running time
    }
    // With kinds counting row 0, the real names fill indexes 0 to kinds - 2, and the end mark sits
    // at kinds - 1.
    EXPECT_STREQ(t.names[t.kinds - 1], "");  // end marks
    EXPECT_STREQ(t.notes[t.kinds - 1], "");
    for (int k = 0; k < t.kinds; ++k) {
      for (int j = 0; j < kEffectParamCount; ++j) {
        // Packs both indexes into one number: kind 12, parameter 3 is reported as 123.
        SCOPED_TRACE(k * 10 + j);
        const EFFECTPARAM& p = t.params[k][j];
        if (p.strLabel.empty()) {
          EXPECT_EQ(p.nMin, 0);
          EXPECT_EQ(p.nMax, 0);
          EXPECT_EQ(p.nDefault, 0);
        } else {
          // An unused slot must be all zero, and a used one must have its default within its own
          // limits.
          EXPECT_LE(p.nMin, p.nDefault);
          EXPECT_LE(p.nDefault, p.nMax);
        }
        if (k == 0) {
          EXPECT_TRUE(p.strLabel.empty());
        }
      }
    }
  }
}

TEST(EffectKinds, NotesAndDescriptorsOfSelectedKinds) {
  // Kind 7 names the speed for giant characters; kind 16 has a note of its own.
  EXPECT_NE(std::string(g_strCharaEffectNote[7 - 1]).find("巨大キャラには実行速度重視"),
            std::string::npos);
  EXPECT_STREQ(g_strCharaEffectNote[16 - 1],
               "Direct3D有効時：やや遅い\nDirect3D無効時：画面が16bit色以上でのみ有効。遅い");
  EXPECT_STREQ(g_strCharaEffectName[13 - 1], "色変化");
  const EFFECTPARAM& colour = g_CharaEffectParam[13][3];
  EXPECT_EQ(colour.strLabel, "色");
  EXPECT_EQ(colour.nMin, 16);
  EXPECT_EQ(colour.nMax, 207);
  const EFFECTPARAM& lensX = g_ScrEffectParam[12][3];
  EXPECT_EQ(lensX.strLabel, "ズレX(dot)");
  EXPECT_EQ(lensX.nMin, -320);
  EXPECT_EQ(lensX.nMax, 320);
  EXPECT_EQ(g_ScrEffectParam[11][2].nMax, 6400);  // beyond a byte: the fields are 16-bit
  EXPECT_STREQ(g_strScrEffectName[13 - 1], "モザイク");
}

TEST(EffectKinds, SetTakesNullAsEmptyLabel) {
  // Starts with a label and nonzero numbers, so the empty label can only come from Set.
  EFFECTPARAM p("x", 1, 2, 3);
  p.Set(nullptr, 0, 0, 0);
  EXPECT_TRUE(p.strLabel.empty());
  p.Set("波の数", 2, 16, 2);
  EXPECT_EQ(p.strLabel, "波の数");
  EXPECT_EQ(p.nMax, 16);
}
