// The stage clear's rules: the next stage by transition, the path rewrite, the world-map
// clamp, the autosave and start-position requests.
#include "script/stage_clear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The slots used here are 0 transition, 1 stage number, 2 map flag, 3 and 4 map position, 5 start
// flag, 6 to 8 start position and facing, 9 autosave and 10 clear tag. Unset slots are 0. Wrapping
// the array in a struct lets Make return it by value.
struct Params {
  int32_t p[kStageClearParamCount] = {};
};

Params Make(int mode, int number = 0) {
  Params r;
  r.p[0] = mode;
  r.p[1] = number;
  return r;
}

cStageClearContext Context() {
  cStageClearContext c;
  c.m_nStage = 4;
  c.m_nPlayerFacing = 1;
  c.m_bMapMode = true;
  c.m_nMapWidth = 10;
  c.m_nMapHeight = 8;
  return c;
}

TEST(StageClear, NextStageByTransition) {
  struct Case {
    const char* name;
    int mode, number;
    const char* text;
    bool ok;
    int32_t next;
    const char* file;
    const char* textAfter;
  };
  // A path is cut behind its dot, and one without a dot gets one added; the stage number is then
  // the current 4. An empty path makes the call return false, yet the number and the file are
  // still written.
  const Case cases[] = {
      {"next stage", kStageClearNext, 0, "", true, 5, "", ""},
      {"by number", kStageClearNumber, 12, "", true, 12, "", ""},
      {"by path", kStageClearPath, 0, "stage-2.stg4_001", true, 4, "stage-2.", "stage-2."},
      {"path rewritten before", kStageClearPath, 0, "stage-2.", true, 4, "stage-2.", "stage-2."},
      {"path without extension", kStageClearPath, 0, "world\\s1", true, 4, "world\\s1.",
       "world\\s1."},
      {"no path", kStageClearPath, 0, "", false, 4, "", ""},
      {"world clear", kStageClearWorld, 0, "", true, 0, "", ""},
      {"unknown keeps both", 7, 3, "", true, 77, "kept.", ""},
      {"negative keeps both", -1, 3, "", true, 77, "kept.", ""},
  };
  for (const Case& c : cases) {
    Params p = Make(c.mode, c.number);
    std::string text = c.text;
    // The 77 and "kept." are markers. Unknown transitions must leave both alone, while the known
    // ones without a path replace the file with an empty string.
    int32_t next = 77;
    std::string file = "kept.";
    cStageClearRequest request;
    EXPECT_EQ(ApplyStageClear(p.p, text, Context(), next, file, request), c.ok) << c.name;
    EXPECT_EQ(next, c.next) << c.name;
    EXPECT_EQ(file, c.file) << c.name;
    EXPECT_EQ(text, c.textAfter) << c.name;
  }
}

TEST(StageClear, RunningThePathRewriteAgainKeepsIt) {
  Params p = Make(kStageClearPath);
  std::string text = "stage-2.stg4_001";
  // The text is declared outside the loop, so the second and third runs read what the first one
  // cut. Because the dot is kept, cutting "stage-2." again gives the same text.
  for (int run = 0; run < 3; ++run) {
    int32_t next = 0;
    std::string file;
    cStageClearRequest request;
    ApplyStageClear(p.p, text, Context(), next, file, request);
    EXPECT_EQ(text, "stage-2.");
    EXPECT_EQ(file, "stage-2.");
  }
}

TEST(StageClear, WorldMapPositionIsKeptOnTheMap) {
  struct Case {
    const char* name;
    int32_t x, y;
    int32_t width, height;
    int32_t wantX, wantY;
  };
  const Case cases[] = {
      {"inside", 5, 7, 10, 8, 5, 7},
      {"beyond the last column and row", 15, 99, 10, 8, 9, 7},
      {"negative", -3, -1, 10, 8, 0, 0},
      {"huge", INT32_MAX, INT32_MIN, 10, 8, 9, 0},
      {"empty map", 3, 3, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Params p = Make(kStageClearNext);
    // This flag asks for the map move. Each axis is then limited to 0 up to size - 1, so column 15
    // of 10 becomes 9. On an empty map that upper limit would be -1, but the result is still 0.
    p.p[2] = 1;
    p.p[3] = c.x;
    p.p[4] = c.y;
    cStageClearContext context = Context();
    context.m_nMapWidth = c.width;
    context.m_nMapHeight = c.height;
    std::string text;
    int32_t next = 0;
    std::string file;
    cStageClearRequest request;
    ApplyStageClear(p.p, text, context, next, file, request);
    EXPECT_EQ(request.m_bMapMoved, 1) << c.name;
    EXPECT_EQ(request.m_nMapX, c.wantX) << c.name;
    EXPECT_EQ(request.m_nMapY, c.wantY) << c.name;
  }
}

TEST(StageClear, RequestsByPlayModeAndFlags) {
  struct Case {
    const char* name;
    bool mapMode, always;
    int32_t mapFlag, autosave;
    int32_t wantAutoSave, wantMapMoved, wantMapX;
  };
  // Sentinels -5 show what the clear left untouched.
  const Case cases[] = {
      {"autosave from the command", true, false, 0, 1, 1, -5, -5},
      {"no autosave", true, false, 0, 0, 0, -5, -5},
      {"the game data always saves", true, true, 0, 0, 1, -5, -5},
      {"map moved", true, false, 1, 0, 0, 1, 3},
      {"other play modes touch neither", false, true, 1, 1, -5, -5, -5},
  };
  for (const Case& c : cases) {
    Params p = Make(kStageClearNext);
    p.p[2] = c.mapFlag;
    p.p[3] = 3;
    p.p[9] = c.autosave;
    cStageClearContext context = Context();
    context.m_bMapMode = c.mapMode;
    context.m_bAlwaysAutoSave = c.always;
    cStageClearRequest request;
    // In map mode the autosave field is written either way, as 0 or 1, but the map fields are
    // written only when the map flag is set. A caller that reuses a request therefore has to reset
    // the map fields itself.
    request.m_bAutoSave = request.m_bMapMoved = request.m_nMapX = -5;
    std::string text;
    int32_t next = 0;
    std::string file;
    // Autosave is requested when either the command or the game data asks for it. Outside map mode
    // even both together change nothing.
    ApplyStageClear(p.p, text, context, next, file, request);
    EXPECT_EQ(request.m_bAutoSave, c.wantAutoSave) << c.name;
    EXPECT_EQ(request.m_bMapMoved, c.wantMapMoved) << c.name;
    EXPECT_EQ(request.m_nMapX, c.wantMapX) << c.name;
  }
}

TEST(StageClear, StartPositionAndClearTag) {
  struct Case {
    const char* name;
    int32_t set, x, y, facing, tag;
    int32_t wantSet, wantX, wantY, wantFacing, wantTag;
  };
  // The player faces right (1) in the context.
  const Case cases[] = {
      {"left", 1, 12, 3, 0, 0, 1, 12, 3, 0, 0},
      {"right", 1, 2, 30, 1, 1, 1, 2, 30, 1, 1},
      {"as at the clear", 1, 0, 0, 2, 9, 1, 0, 0, 1, 1},
      {"not forced", 0, 12, 3, 0, 0, 0, -5, -5, -5, 0},
  };
  for (const Case& c : cases) {
    Params p = Make(kStageClearNext);
    p.p[5] = c.set;
    p.p[6] = c.x;
    p.p[7] = c.y;
    // A facing of 2 takes the player's facing from the context, which is 1 here, instead of being
    // stored itself.
    p.p[8] = c.facing;
    // The tag is stored as a flag, so 9 comes out as 1.
    p.p[10] = c.tag;
    cStageClearRequest request;
    // Starting from 1 lets the last row show that the flag is cleared when no start is forced,
    // while position and facing keep their -5.
    request.m_bStartSet = 1;
    request.m_nStartX = request.m_nStartY = request.m_nStartFacing = -5;
    std::string text;
    int32_t next = 0;
    std::string file;
    ApplyStageClear(p.p, text, Context(), next, file, request);
    EXPECT_EQ(request.m_bStartSet, c.wantSet) << c.name;
    EXPECT_EQ(request.m_nStartX, c.wantX) << c.name;
    EXPECT_EQ(request.m_nStartY, c.wantY) << c.name;
    EXPECT_EQ(request.m_nStartFacing, c.wantFacing) << c.name;
    EXPECT_EQ(request.m_bClearTag, c.wantTag) << c.name;
  }
}

}  // namespace
