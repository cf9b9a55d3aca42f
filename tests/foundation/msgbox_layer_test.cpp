// Message boxes in test mode are recorded and answered from the script.
#include "foundation/msgbox_layer.h"

#include <gtest/gtest.h>

TEST(MessageBoxLayer, RecordsTextAndAnswersFromScriptThenDefaults) {
  // One answer is scripted, so only the first box uses it; the later ones answer with their
  // default button.
  MessageBoxTestMode({kIdNo});
  EXPECT_EQ(ShowMessageBox(nullptr, "続けますか？", "確認", kMbYesNo), kIdNo);
  EXPECT_EQ(ShowMessageBox(nullptr, "a", "b", kMbYesNo), kIdYes);            // default button 1
  EXPECT_EQ(ShowMessageBox(nullptr, "a", "b", kMbYesNo | kMbDefButton2), kIdNo);
  // Null text is accepted and recorded as an empty string.
  EXPECT_EQ(ShowMessageBox(nullptr, nullptr, nullptr, kMbOk), kIdOk);
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "続けますか？");
  EXPECT_EQ(boxes[0].caption, "確認");
  EXPECT_EQ(boxes[0].type, static_cast<unsigned>(kMbYesNo));
  EXPECT_EQ(boxes[3].text, "");
  // Taking the records also empties the list, so a second take finds nothing.
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  MessageBoxTestMode();
}
