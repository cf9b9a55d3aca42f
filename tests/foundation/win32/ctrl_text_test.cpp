// Control texts: set, read with its length limit, and appended notes.
#include "foundation/win32/ctrl_base.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CtrlTextTest : public testing::Test {
 protected:
  void SetUp() override {
    // A STATIC window made as a popup needs no parent, so its handle goes straight into m_hWnd
    // without a dialog or Attach.
    ctrl_.m_hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(ctrl_.m_hWnd, nullptr);
  }
  void TearDown() override { DestroyWindow(ctrl_.m_hWnd); }
  std::string Text() const {
    std::string s;
    ctrl_.GetText(s);
    return s;
  }
  cCtrl ctrl_;
};

TEST_F(CtrlTextTest, SetGetAndAppend) {
  ctrl_.SetText("幅");
  EXPECT_EQ(Text(), "幅");
  ctrl_.AppendText(" (32,48,表)");
  EXPECT_EQ(Text(), "幅 (32,48,表)");
  ctrl_.AppendText("!");
  EXPECT_EQ(Text(), "幅 (32,48,表)!");
  ctrl_.SetTextStr(std::string("ソ"));
  EXPECT_EQ(Text(), "ソ");
  ctrl_.SetText(nullptr);
  EXPECT_EQ(Text(), "");
}

TEST_F(CtrlTextTest, LongTextsReadAtMost1023AndAppendWhole) {
  ctrl_.SetTextStr(std::string(1500, 'a'));
  EXPECT_EQ(Text(), std::string(1023, 'a'));
  // Had the append been built from GetText, the window would end up with 1023 letters and the z.
  // The read below goes straight to the window, with room for all 1501 characters and the
  // terminator.
  ctrl_.AppendText("z");
  char buf[2048] = "";
  GetWindowTextA(ctrl_.m_hWnd, buf, sizeof buf);
  EXPECT_EQ(std::string(buf), std::string(1500, 'a') + "z");
}

}  // namespace
