// The game player's report additions: display lines, DirectX lines and driver probes.
#include "game/graphics/game_report.h"

#include <algorithm>
#include <cstdio>

#include "graphics_fixture.h"

namespace {

// Prefix test over a whole list: rfind with start position 0 can match only at index 0, so text
// later in a line does not count. An empty list gives false.
bool StartsWithAny(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

}  // namespace

// The report goes through the log file and is read back with LogLines. The first two lines are the
// same on both back ends; after them a line that belongs to one back end must be absent on the
// other.
TEST_P(GraphicsTest, DisplayReportWritesTheLinesOfItsBackEnd) {
  ASSERT_EQ(1, ReportLogCreate(kLogPath));
  ASSERT_EQ(1, DisplayReport(1));
  auto lines = LogLines();
  // Stops the test before lines[0] and lines[1] are indexed in a shorter log.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("Mode : Window", lines[0]);
  EXPECT_EQ("Bpp : 32", lines[1]);
  if (UseD3D()) {
    // No DirectDraw object: no video-memory lines; the DirectX lines this machine answers.
    EXPECT_FALSE(StartsWithAny(lines, "VRAM"));
    EXPECT_TRUE(StartsWithAny(lines, "TextureMem : "));
    EXPECT_TRUE(StartsWithAny(lines, "---デバイス0"));
    EXPECT_TRUE(StartsWithAny(lines, "Description : "));
    EXPECT_TRUE(StartsWithAny(lines, "TextureMaxSize : ("));
    // The format lines must follow each other in exactly this order: the search finds the AU line,
    // then the iterator moves on one line per label. Each line starts with the label's "-SU" part
    // and holds its "-TE" part further on.
    const char* labels[] = {"AU", "DE", "DM", "DO", "DY", "NP", "PO", "RT", "RE", "SO", "WR"};
    auto first = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.rfind("AU-SU", 0) == 0; });
    ASSERT_NE(first, lines.end());
    for (const char* label : labels) {
      ASSERT_NE(first, lines.end()) << label;
      const std::string su = std::string(label) + "-SU", te = std::string(label) + "-TE";
      EXPECT_EQ(0u, first->find(su)) << *first;
      EXPECT_NE(std::string::npos, first->find(te)) << *first;
      ++first;
    }
    // The render-target usage of the display format is supported here.
    const std::string rt = *std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("RT-SU", 0) == 0;
    });
    EXPECT_NE(std::string::npos, rt.find("RT-TE○ ")) << rt;
  } else {
    EXPECT_TRUE(StartsWithAny(lines, "VRAM Total : "));
    EXPECT_TRUE(StartsWithAny(lines, "VRAM Free : "));
    EXPECT_FALSE(StartsWithAny(lines, "TextureMem"));
    EXPECT_FALSE(StartsWithAny(lines, "---"));
  }
  // Starting at -1 makes the zeros expected under Direct3D prove that DDGetVidMem wrote both
  // values.
  int freeMB = -1, totalMB = -1;
  DDGetVidMem(&freeMB, &totalMB);
  if (UseD3D()) {
    EXPECT_EQ(0, freeMB);
    EXPECT_EQ(0, totalMB);
  } else {
    EXPECT_GE(totalMB, freeMB);
    EXPECT_GT(totalMB, 0);
  }
}

// Plain TEST without the graphics fixture: it checks the return values when the log or the device
// is absent.
TEST(GameReport, DirectXLinesNeedDirect3DAndALog) {
  // A log named but gone (another test may have left a log open before this one).
  ASSERT_EQ(1, ReportLogCreate("display_report_gone.txt"));
  // remove returns 0 on success, so the next check runs only once the named log is really gone.
  ASSERT_EQ(0, std::remove("display_report_gone.txt"));
  EXPECT_EQ(0, DisplayReport(1));  // no log
  EXPECT_EQ(0, DxDiagReport(stdout, 1));  // no Direct3D
  EXPECT_EQ(9, GetDriverDdiVersion());    // this system is Windows 6.0 or later
}

// E_FAIL is none of the three codes before it and still gets a mark of its own, so the four
// results stay distinguishable in a report line.
TEST(GameReport, FormatMarksNameEachCheckResult) {
  EXPECT_STREQ("○ ", DeviceFormatMark(D3D_OK));
  EXPECT_STREQ("× ", DeviceFormatMark(D3DERR_NOTAVAILABLE));
  EXPECT_STREQ("？ ", DeviceFormatMark(D3DERR_INVALIDCALL));
  EXPECT_STREQ("－ ", DeviceFormatMark(E_FAIL));
}

// g_bFatal is global, so it is cleared before the call to make the check meaningful and again at
// the end so that later tests do not see it set.
TEST(GameReport, TraceLogFatalStopsTheGivenWindow) {
  g_bFatal = 0;
  HWND w = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, w);
  TraceLogFatal(w, "bad index %d", 5);
  EXPECT_EQ(1, g_bFatal);
  MSG msg;
  // With WM_CLOSE as both ends of the filter, only that message can satisfy the check. The window
  // must still exist here, so it is destroyed afterwards.
  EXPECT_TRUE(PeekMessageA(&msg, w, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  DestroyWindow(w);
  g_bFatal = 0;
}
