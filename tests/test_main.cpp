// Test entry point shared by every test program: no modal message box may block a run.
#include <gtest/gtest.h>

#include "foundation/msgbox_layer.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  MessageBoxTestMode();
  return RUN_ALL_TESTS();
}
