// Shared-pointer slots of commands receive fresh default records.
#include "model/create_shared.h"

#include <gtest/gtest.h>

#include "model/condition.h"
#include "model/move.h"
#include "model/shot.h"

TEST(CreateShared, FillsAndReplacesSlots) {
  boost::shared_ptr<cEdMove> move;
  ASSERT_EQ(CreateShared(move), 1);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->m_sSpeed, 10);  // a default move

  move->m_sSpeed = 77;
  boost::shared_ptr<cEdMove> other = move;  // someone still holding the old record
  ASSERT_EQ(CreateShared(move), 1);
  EXPECT_NE(move.get(), other.get());
  EXPECT_EQ(move->m_sSpeed, 10);
  EXPECT_EQ(other->m_sSpeed, 77);

  boost::shared_ptr<cEdShot> shot;
  ASSERT_EQ(CreateShared(shot), 1);
  EXPECT_EQ(shot->m_cGiant, 1);
  boost::shared_ptr<cCondList> cond;
  ASSERT_EQ(CreateShared(cond), 1);
  EXPECT_TRUE(cond->m_vCond.empty());
  EXPECT_EQ(cond->m_cUse, 0);
}
