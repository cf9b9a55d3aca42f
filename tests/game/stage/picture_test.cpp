// Pictures on the play screen: size by scale, time-out, placement by position kind with
// and without following the screen, pauses, and the list's passes.
#include "game/stage/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_globals.h"
#include "game/draw/recording_target.h"
#include "game/stage/stage_camera.h"

namespace {

// Each test fills a cPictureSpec, passes it to Init with the image size, and compares the text of
// the first blit that Draw records with an expected line. The camera is an argument of each Draw
// call, so a test scrolls by passing another one. What lasts between drawings, such as elapsed
// frames and the anchoring to the stage, lives in the cPicture, so tests of time or scrolling must
// reuse one object. The last test runs whole lists through DrawPictures and ClearPictures.
cStageCamera Camera(double x, double y) {
  cStageCamera cam;
  cam.x.m_dPos = x;
  cam.y.m_dPos = y;
  // Ten blocks of 32 pixels put stage cell 0 at pixel 320, which the expected stage positions
  // below include.
  cam.x.m_nMargin = cam.y.m_nMargin = 10;
  return cam;
}

// The first blit of one drawing, "" when nothing was drawn.
std::string DrawOnce(cPicture& p, DDSURFACEDATA* s, const cStageCamera& cam, int paused = 0,
                     int* ended = nullptr) {
  // A new target for each call keeps earlier blits out of the line returned.
  cRecordingTarget t;
  const int r = p.Draw(t, s, paused, cam);
  // A nonzero result from Draw means that the picture has ended.
  if (ended) *ended = r;
  return t.ops.empty() ? "" : t.Lines()[0];
}

TEST(Picture, SizeByScale) {
  DDSURFACEDATA s = {};
  s.nWidth = 100, s.nHeight = 61;
  struct Case {
    int scale;
    std::string want;
  };
  // Scaled sizes round half up, while the halves used for centring round down: at 150 %, 61 rows
  // give 91.5, so 92, and the top is 240 - 46 = 194; at 50 %, 30.5 gives 31 and the top is 240 -
  // 15 = 225.
  const Case cases[] = {
      {150, "blt ? (245,194 150x92) <- (0,0 100x61) f0"},
      {100, "blt ? (270,210 100x61) <- (0,0 100x61) f0"},
      {50, "blt ? (295,225 50x31) <- (0,0 100x61) f0"},
  };
  for (const Case& c : cases) {
    cPictureSpec spec;
    spec.scale = c.scale;
    spec.followsScreen = 1;
    spec.durationKind = kPicUntilKey;
    cPicture p;
    p.Init(spec, s.nWidth, s.nHeight);
    EXPECT_EQ(p.m_bStretched, c.scale != 100);
    EXPECT_EQ(DrawOnce(p, &s, Camera(0, 0)), c.want) << c.scale;
  }
}

TEST(Picture, TimeOutAndPauses) {
  DDSURFACEDATA s = {};
  s.nWidth = s.nHeight = 8;
  struct Case {
    const char* name;
    int frames, countsPaused, paused;
    // -1 stands for a picture that has not ended when the loop gives up.
    int draws;  // drawings before the one that ends it
  };
  const Case cases[] = {
      {"time 5", 30, 0, 0, 30},
      {"one frame", 1, 0, 0, 1},
      {"paused holds", 30, 0, 1, -1},
      {"counts while paused", 30, 1, 1, 30},
  };
  for (const Case& c : cases) {
    cPictureSpec spec;
    spec.frames = c.frames;
    spec.countsPaused = c.countsPaused;
    spec.followsScreen = 1;
    cPicture p;
    p.Init(spec, 8, 8);
    int draws = 0, ended = 0;
    // The bound must stay above the longest expected run of 30, since the held picture would
    // otherwise loop forever.
    while (draws < 200) {
      const std::string line = DrawOnce(p, &s, Camera(0, 0), c.paused, &ended);
      if (ended) {
        // The drawing that reports the end leaves no blit, so 30 frames mean 30 visible drawings
        // and an end on the 31st.
        EXPECT_EQ(line, "") << c.name;
        break;
      }
      // A paused picture is still drawn, even while its time is held.
      EXPECT_NE(line, "") << c.name;
      ++draws;
    }
    EXPECT_EQ(ended ? draws : -1, c.draws) << c.name;
  }
}

TEST(Picture, PlacementByPositionKind) {
  DDSURFACEDATA s = {};
  s.nWidth = 40, s.nHeight = 20;
  struct Case {
    const char* name;
    int kind, unit, x, y, follows;
    int wantX, wantY;  // with the camera at (400.3, 100.6), offset (3, -2)
  };
  // The camera's fractions show where truncation happens: 800 + 3 - 400.3 = 402.7 gives 402,
  // whereas cutting the camera to 400 first would give 403. Centring in blocks adds half a block,
  // 16, and takes off half the picture, 20 by 10.
  const Case cases[] = {
      {"screen centre", 0, 0, 9, 9, 1, 300 + 3, 230 - 2},
      {"screen top left in blocks", 3, 0, 2, 1, 1, 64 + 3, 32 - 2},
      {"screen top left in pixels", 3, 1, 50, 60, 1, 53, 58},
      {"screen centre in blocks", 4, 0, 2, 1, 1, 64 - 20 + 16 + 3, 32 - 10 + 16 - 2},
      {"screen centre in pixels", 4, 1, 50, 60, 1, 50 - 20 + 3, 60 - 10 - 2},
      // Stage kinds count from the margin of 10 blocks and truncate after the camera.
      {"stage top left in blocks", 5, 0, 15, 5, 0, 402, 377},    // 800 + 3 - 400.3
      {"stage top left in pixels", 5, 1, 500, 50, 0, 422, 267},  // 320 + 3 + 500 - 400.3
      {"stage centre in blocks", 6, 0, 15, 5, 0, 398, 383},
      {"stage centre in pixels", 6, 1, 500, 50, 0, 402, 257},
      // The character kinds are placed by the show-picture command, which the play frame's
      // picture tests run (tests/game/draw/play_frame_picture_test.cpp).
  };
  for (const Case& c : cases) {
    cPictureSpec spec;
    spec.posKind = c.kind;
    spec.unit = c.unit;
    spec.x = c.x, spec.y = c.y;
    spec.offX = 3, spec.offY = -2;
    spec.followsScreen = c.follows;
    spec.durationKind = kPicUntilKey;
    cPicture p;
    p.Init(spec, 40, 20);
    char want[96];
    std::snprintf(want, sizeof want, "blt ? (%d,%d 40x20) <- (0,0 40x20) f0", c.wantX, c.wantY);
    EXPECT_EQ(DrawOnce(p, &s, Camera(400.3, 100.6)), want) << c.name;
  }
}

TEST(Picture, FollowingTheScreenOrTheStage) {
  DDSURFACEDATA s = {};
  s.nWidth = s.nHeight = 16;
  struct Case {
    const char* name;
    int kind, follows;
    std::string first, scrolled;
  };
  // Scrolling by 32 moves a held picture from 100 to 68. The stage kind starts at 320 + 200 - 100
  // = 420.
  const Case cases[] = {
      {"on the screen, held on the stage", 3, 0, "blt ? (100,50 16x16) <- (0,0 16x16) f0",
       "blt ? (68,50 16x16) <- (0,0 16x16) f0"},
      {"on the screen, following it", 3, 1, "blt ? (100,50 16x16) <- (0,0 16x16) f0",
       "blt ? (100,50 16x16) <- (0,0 16x16) f0"},
      {"on the stage", 5, 0, "blt ? (420,370 16x16) <- (0,0 16x16) f0",
       "blt ? (388,370 16x16) <- (0,0 16x16) f0"},
      {"on the stage, following the screen", 5, 1, "blt ? (420,370 16x16) <- (0,0 16x16) f0",
       "blt ? (420,370 16x16) <- (0,0 16x16) f0"},
  };
  for (const Case& c : cases) {
    cPictureSpec spec;
    spec.posKind = c.kind;
    spec.unit = 1;
    spec.x = c.kind == 3 ? 100 : 200;
    spec.y = c.kind == 3 ? 50 : 150;
    spec.followsScreen = c.follows;
    spec.durationKind = kPicUntilStageEnd;
    cPicture p;
    p.Init(spec, 16, 16);
    EXPECT_EQ(DrawOnce(p, &s, Camera(100, 100)), c.first) << c.name;
    // The second drawing must use the same picture, because the first one fixes where it is held:
    // Init gets no camera.
    EXPECT_EQ(DrawOnce(p, &s, Camera(132, 100)), c.scrolled) << c.name;
  }
}

TEST(Picture, ListPassesRemoveEndedPictures) {
  cPictureList list;
  for (int front : {0, 1, 0}) {
    cShownPicture e;
    cPictureSpec spec;
    spec.front = front;
    // The one-frame pictures surround the longer one, so removal is tested at both ends of the
    // list.
    spec.frames = front ? 5 : 1;
    spec.followsScreen = 1;
    e.pic.Init(spec, 0, 0);
    list.push_back(e);
  }
  cRecordingTarget t;
  DrawPictures(list, 0, t, 0, Camera(0, 0));
  // The first pass uses up their single frame; this one ends and removes them.
  DrawPictures(list, 0, t, 0, Camera(0, 0));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().pic.m_bFront, 1);
  // The remaining picture still has time left, so clearing does not depend on time-out.
  ClearPictures(list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
