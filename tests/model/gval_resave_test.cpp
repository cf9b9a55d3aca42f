// The resave tool's "gvalinfo" kind: the names file loads and saves through the model.
#include <gtest/gtest.h>

#include <string>

#include "model/gval_info.h"
#include "record_bytes.h"
#include "support/resave_kinds.h"

// Runs the "gvalinfo" kind of ResaveDataFile over names files that the tests write first, then
// compares the output with the input or with a computed size. A result of 0 means success; a
// failure gives another value and a message naming the file.
TEST(GValInfoResave, CurrentFileComesOutByteIdentical) {
  cVector<cEdVarInfo> list(kCommonVarCount);
  list[1].m_strName = "コイン";
  list[999].m_strName = "last";
  ASSERT_EQ(SaveCommonVarInfo(list, "gval_in.dat"), 1);
  std::string message;
  ASSERT_EQ(ResaveDataFile("gvalinfo", "gval_in.dat", "gval_out.dat", &message), 0) << message;
  EXPECT_EQ(message, "");
  EXPECT_EQ(ReadFileBytes("gval_out.dat"), ReadFileBytes("gval_in.dat"));
}

TEST(GValInfoResave, OlderShortFileComesOutPaddedAndCurrent) {
  cVector<cEdVarInfo> list(4);
  list[3].m_strName = "x";
  {
    // The scope has to end before the resave, or the output would be written as version 500 too.
    cDataVersionScope older(500);
    ASSERT_EQ(SaveCommonVarInfo(list, "gval_old.dat"), 1);
  }
  ASSERT_EQ(ResaveDataFile("gvalinfo", "gval_old.dat", "gval_new.dat", nullptr), 0);
  Bytes bytes = ReadFileBytes("gval_new.dat");
  // The name "x" costs its one character and its zero.
  ASSERT_EQ(bytes.size(), 8u + 12000u + 2u);  // 1000 bodies, one of them naming "x"
  EXPECT_EQ(U32At(bytes, 0), unsigned(kProgramVersion));
  EXPECT_EQ(U32At(bytes, 4), 1000u);
}

TEST(GValInfoResave, MissingFileFailsWithItsMessage) {
  std::string message;
  EXPECT_NE(ResaveDataFile("gvalinfo", "no_gval.dat", "gval_out2.dat", &message), 0);
  EXPECT_NE(message.find("no_gval.dat"), std::string::npos);
}
