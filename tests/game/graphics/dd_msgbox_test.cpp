// Message boxes over the game screen, in a window (full screen cannot be entered here).
#include "game/graphics/dd_msgbox.h"

#include "foundation/message_box.h"
#include "foundation/msgbox_layer.h"
#include "graphics_fixture.h"

TEST_P(GraphicsTest, InAWindowTheBoxIsAPlainBoxOwnedByTheGameWindow) {
  TakeRecordedMessageBoxes();
  EXPECT_EQ(1, DDSetDialogBoxMode(true));
  EXPECT_EQ(1, DDSetDialogBoxMode(false));
  EXPECT_EQ(1, DDMesBox("本文", "題名", kMbOk));
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("本文", boxes[0].text);
  EXPECT_EQ("題名", boxes[0].caption);
  EXPECT_EQ(kMbOk, boxes[0].type);
  // The route gives OK once the box was shown.
  EXPECT_EQ(kIdOk, DDFullScreenBox("a", "b", kMbOk));
  EXPECT_EQ(1u, TakeRecordedMessageBoxes().size());
}

TEST_P(GraphicsTest, AWindowedLayerLeavesTheBoxRouteAlone) {
  TakeRecordedMessageBoxes();
  ASSERT_EQ(1, g_DD.nWindowMode);
  // Through the plain road the answer is the scripted one, not the route's fixed OK.
  MessageBoxTestMode({kIdNo});
  EXPECT_EQ(kIdNo, ShowMessage(nullptr, "q", "c", kMbYesNo));
  MessageBoxTestMode();
  TakeRecordedMessageBoxes();
}
