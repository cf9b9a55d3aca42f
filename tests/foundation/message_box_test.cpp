// Error and message boxes: captions, formatting, the long-text cut and the full-screen route.
#include "foundation/message_box.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The route, the debug switch and the answer script live outside the fixture, so TearDown puts
// them back before another test can meet them.
class MessageBoxTest : public testing::Test {
 protected:
  void SetUp() override { MessageBoxTestMode(); }
  void TearDown() override {
    SetFullScreenBoxRoute(nullptr);
    SetDebugErrorBoxes(false);
    MessageBoxTestMode();
  }
};

TEST_F(MessageBoxTest, ErrorBoxesCarryErrorCaptionAndOkButton) {
  EXPECT_EQ(ErrorBoxText("読み込みに失敗しました"), kIdOk);
  EXPECT_EQ(ErrorBox("stage %03d: %s", 7, "表示"), kIdOk);
  // The doubled percent sign comes out single, which shows that this call formats its text too.
  EXPECT_EQ(ErrorBoxFor(nullptr, "%d%%", 50), kIdOk);
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "読み込みに失敗しました");
  EXPECT_EQ(boxes[1].text, "stage 007: 表示");
  EXPECT_EQ(boxes[2].text, "50%");
  for (const RecordedMessageBox& box : boxes) {
    EXPECT_EQ(box.caption, "エラー");
    EXPECT_EQ(box.type, static_cast<unsigned>(kMbOk));
  }
}

TEST_F(MessageBoxTest, ShowMessagePassesTypeAndReturnsTheAnswer) {
  // Scripted answers are handed out in order: No to the first box, Cancel to the second.
  MessageBoxTestMode({kIdNo, kIdCancel});
  EXPECT_EQ(ShowMessage(nullptr, "保存しますか？", "確認", kMbYesNoCancel), kIdNo);
  EXPECT_EQ(ShowMessageActive("x", "y", kMbOkCancel | kMbIconWarning), kIdCancel);
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "確認");
  EXPECT_EQ(boxes[0].type, static_cast<unsigned>(kMbYesNoCancel));
  EXPECT_EQ(boxes[1].type, static_cast<unsigned>(kMbOkCancel | kMbIconWarning));
}

TEST_F(MessageBoxTest, LongTextsAreCutToTheBufferWithoutSplittingACharacter) {
  // Lengths are in bytes, with at most 1023 kept. 1021 letters and one two-byte character fit
  // exactly; with 1022 letters the character would be split, so it is dropped whole and 1022 bytes
  // remain.
  struct Case {
    const char* name;
    std::string arg;
    size_t expected;
  } cases[] = {
      {"fits exactly", std::string(1021, 'a') + "表", 1023},
      {"double-byte character across the end", std::string(1022, 'a') + "表", 1022},
      {"single-byte text", std::string(3000, 'b'), 1023},
      {"only double-byte characters", [] {
         std::string s;
         // 600 characters make 1200 bytes; the cut keeps 511 whole ones, 1022 bytes, because byte
         // 1023 would be half of the next.
         for (int i = 0; i < 600; ++i) s += "ソ";
         return s;
       }(), 1022},
  };
  for (const Case& c : cases) {
    ErrorBox("%s", c.arg.c_str());
    std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text.size(), c.expected) << c.name;
    // The result must be a plain prefix, with no mark added where the text was cut.
    EXPECT_EQ(boxes[0].text, c.arg.substr(0, c.expected)) << c.name;
  }
}

TEST_F(MessageBoxTest, DebugErrorBoxShowsNothingWhileSwitchedOff) {
  // The 0 tells the caller that no box was shown; a shown one answers kIdOk.
  EXPECT_EQ(DebugErrorBox("bad index %d", 3), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  SetDebugErrorBoxes(true);
  EXPECT_EQ(DebugErrorBox("bad index %d", 3), kIdOk);
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "bad index 3");
  EXPECT_EQ(boxes[0].caption, "エラー");
}

TEST_F(MessageBoxTest, ConfirmQuitIsTrueOnlyForYes) {
  struct { bool english; int answer; bool quit; const char* text; const char* caption; } cases[] = {
      {false, kIdYes, true, "終了しますか？\n", "終了確認"},
      {false, kIdNo, false, "終了しますか？\n", "終了確認"},
      {true, kIdYes, true, "Would you like to quit?\n", "End confirmation"},
      {true, kIdNo, false, "Would you like to quit?\n", "End confirmation"},
  };
  for (const auto& c : cases) {
    // Each case scripts its own single answer, so none is left over for the next.
    MessageBoxTestMode({c.answer});
    EXPECT_EQ(ConfirmQuit(nullptr, c.english), c.quit) << c.text;
    std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].type, static_cast<unsigned>(kMbYesNo));
  }
}

// Holds copies of the strings, so the checks don't depend on the caller's buffers outliving the
// call.
struct RoutedBox {
  std::string text, caption;
  unsigned type = 0;
  int calls = 0;
};
RoutedBox g_routed;

int FakeFullScreenBox(const char* text, const char* caption, unsigned type) {
  g_routed.text = text;
  g_routed.caption = caption;
  g_routed.type = type;
  ++g_routed.calls;
  // An OK box cannot give this answer itself, so seeing it at the caller proves that the route's
  // result is passed through.
  return kIdRetry;
}

TEST_F(MessageBoxTest, FullScreenRouteTakesTheBoxWhileInstalled) {
  g_routed = RoutedBox();
  SetFullScreenBoxRoute(&FakeFullScreenBox);
  EXPECT_EQ(ErrorBox("device lost %d", 2), kIdRetry);
  EXPECT_EQ(g_routed.calls, 1);
  EXPECT_EQ(g_routed.text, "device lost 2");
  EXPECT_EQ(g_routed.caption, "エラー");
  EXPECT_EQ(g_routed.type, static_cast<unsigned>(kMbOk));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  SetFullScreenBoxRoute(nullptr);
  // Retry is also the default answer of this box, so the return value alone cannot tell the two
  // ways apart; the unchanged call count and the recorded box do.
  EXPECT_EQ(ShowMessage(nullptr, "a", "b", kMbRetryCancel), kIdRetry);
  EXPECT_EQ(g_routed.calls, 1);
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 1u);
}

}  // namespace
