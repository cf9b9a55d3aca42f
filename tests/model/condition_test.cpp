// Conditions and condition lists: layout, round trips, upgrades of older files, equality.
#include "model/condition.h"

#include <gtest/gtest.h>

#include "record_bytes.h"
#include "support/word_table_check.h"

namespace {

// A condition with every member set to a distinct non-zero value.
cCond FullCondition() {
  // Starting from non-zero values matters to the tests that use this record: a member left out of
  // saving, comparing or clearing would show up as a difference instead of passing as a default
  // zero.
  cCond c;
  c.m_cKind = 4;
  c.m_nValue = -123456;
  c.m_nRandMin = -7;
  c.m_nRandMax = 99;
  c.m_cSubject = 3;
  c.m_cItem = 12;
  c.m_cOpt1 = 1;
  c.m_cVarType = 1;
  c.m_sVar = 998;
  c.m_cFlowVar = 2;
  c.m_cRightKind = 3;
  c.m_cRightSubject = 5;
  c.m_cRightItem = 4;
  c.m_cRightVarType = 1;
  c.m_sRightVar = -15;
  c.m_cRightFlowVar = 2;
  c.m_cCompare = 7;
  c.m_cPercent = 1;
  c.m_cLeftCoord = 2;
  c.m_cRightCoord = 1;
  c.m_cLeftGiantPos = 2;
  c.m_cRightGiantPos = 1;
  c.m_cDirection = 6;
  return c;
}

// Only the kind is set, so the other members keep what the cCond constructor gives them. The cast
// narrows to int8_t, so kind has to fit -128..127.
cCond Cond(int kind) {
  cCond c;
  c.m_cKind = static_cast<int8_t>(kind);
  return c;
}

}  // namespace

// The 42 bytes are a 4-byte field count, 34 bytes of fields and a 4-byte string count. The fields
// are three 32-bit members (12 bytes), two 16-bit members (4) and eighteen single bytes (18). A
// new member changes both the count and the size expected here.
TEST(Condition, CurrentBodyIs42BytesWith23Fields) {
  cCond c = FullCondition();
  Bytes body = SavedBody(c);
  ASSERT_EQ(body.size(), 42u);
  EXPECT_EQ(U32At(body, 0), 23u);   // fixed-size fields
  // Offset 38 is the 4-byte field count plus the 34 field bytes, so the string count directly
  // follows the last field.
  EXPECT_EQ(U32At(body, 38), 0u);   // no strings
  EXPECT_EQ(body[4], 4);            // the kind comes first
}

// Equality is checked in memory and on disk. Saving the loaded record a second time and comparing
// the two files also catches a member that operator== would overlook.
TEST(Condition, RoundTripKeepsEveryMemberAndBytes) {
  cCond c = FullCondition();
  ASSERT_TRUE(SaveRecordFile(c, "cond.dat"));
  cCond back;
  ASSERT_TRUE(LoadRecordFile(back, "cond.dat"));
  EXPECT_TRUE(back == c);
  EXPECT_EQ(back.m_cDirection, 6);
  // A negative 16-bit value has to come back with its sign, which a read as unsigned or at the
  // wrong width would lose.
  EXPECT_EQ(back.m_sRightVar, -15);
  ASSERT_TRUE(SaveRecordFile(back, "cond2.dat"));
  EXPECT_EQ(ReadFileBytes("cond.dat"), ReadFileBytes("cond2.dat"));
}

TEST(Condition, MembersCompareOneByOne) {
  cCond a = FullCondition();
  cCond b = a;
  EXPECT_TRUE(a == b);
  b.m_cDirection = 5;  // only the shape differs
  EXPECT_TRUE(a != b);
  // b is reset from a before the next change, so the second inequality can come only from
  // m_nRandMax (100 against 99).
  b = a;
  b.m_nRandMax += 1;
  EXPECT_FALSE(a == b);
  // Valid kinds run from 1 to 7. Kind 0 is the empty word at the start of the table, while 8 is
  // the first value past its end and -3 lies before it; both give an empty string, not a read
  // outside the table.
  EXPECT_STREQ(CondKindName(7), "距離条件");
  EXPECT_STREQ(CondKindName(0), "");
  EXPECT_STREQ(CondKindName(8), "");
  EXPECT_STREQ(CondKindName(-3), "");
}

// Each case is written in the layout of its version, read back by the current code and compared as
// a whole record. The expected side therefore lists every upgrade step that applies to that
// version, not only the one named in the text, and members the old layout did not store are
// expected at their defaults.
TEST(Condition, OlderFilesAreUpgraded) {
  struct Case {
    const char* what;
    int version;
    cCond stored;
    cCond expected;
  };
  // The generic second parameter lets each case pass its own lambda, so a row states just the
  // members that differ from a plain condition of that kind.
  auto make = [](int kind, auto set) {
    cCond c = Cond(kind);
    set(c);
    return c;
  };
  const Case cases[] = {
      {"old kind 5 is now the distance condition", 150,
       make(5, [](cCond& c) { c.m_nValue = 12; c.m_cCompare = 1; }),
       make(7, [](cCond& c) {
         // Two steps meet here: kind 5 becomes 7, and the new distance condition then gets 1 in
         // m_cRightKind and m_cRightSubject, as version 744 does below. Value and comparison are
         // carried over unchanged.
         c.m_nValue = 12; c.m_cCompare = 1; c.m_cRightKind = 1; c.m_cRightSubject = 1;
       })},
      {"state 2 negation flipped before 161", 160,
       make(6, [](cCond& c) { c.m_cItem = 2; c.m_cCompare = 0; }),
       make(6, [](cCond& c) { c.m_cItem = 2; c.m_cCompare = 1; })},
      {"other states keep their negation", 160,
       make(6, [](cCond& c) { c.m_cItem = 3; c.m_cCompare = 0; }),
       make(6, [](cCond& c) { c.m_cItem = 3; c.m_cCompare = 0; })},
      {"system of version 700 moves to target 5, its item untouched", 700,
       make(4, [](cCond& c) { c.m_cSubject = 2; c.m_cItem = 3; }),
       make(4, [](cCond& c) {
         // Subject 2 becomes 5 while item 3 stays, because the item shifts apply to status items
         // and not to those of the system. Both flow variables go from 0 to 1, as kind 4
         // conditions from before version 985 do not keep a 0.
         c.m_cSubject = 5; c.m_cItem = 3; c.m_cFlowVar = 1; c.m_cRightFlowVar = 1;
       })},
      {"status item 6 of version 800 is now Z", 800,
       make(4, [](cCond& c) { c.m_cItem = 6; c.m_cLeftCoord = 2; }),
       make(4, [](cCond& c) { c.m_cItem = 8; c.m_cFlowVar = 1; c.m_cRightFlowVar = 1; })},
      {"status items of version 167 pass every insertion", 167,
       make(4, [](cCond& c) {
         // The two sides differ on purpose: the left one has the default subject and a status
         // item, the right one has subject 2, whose items are not renumbered.
         c.m_cItem = 10; c.m_cRightKind = 2; c.m_cRightSubject = 2; c.m_cRightItem = 7;
       }),
       make(4, [](cCond& c) {
         // The left item passes four insertions, 10 to 14. The right item stays 7 because its
         // subject is the system, which itself moves from 2 to 5.
         c.m_cItem = 14; c.m_cRightKind = 2; c.m_cRightSubject = 5; c.m_cRightItem = 7;
         c.m_cFlowVar = 1; c.m_cRightFlowVar = 1;
       })},
      {"left flow variable counted from 0 before 984", 983,
       make(4, [](cCond& c) { c.m_cOpt1 = 2; c.m_cFlowVar = 0; c.m_cRightFlowVar = 1; }),
       make(4, [](cCond& c) { c.m_cOpt1 = 2; c.m_cFlowVar = 1; c.m_cRightFlowVar = 1; })},
      {"right flow variable counted from 0 before 984", 983,
       make(4, [](cCond& c) { c.m_cRightKind = 4; c.m_cRightFlowVar = 1; }),
       make(4, [](cCond& c) { c.m_cRightKind = 4; c.m_cRightFlowVar = 2; c.m_cFlowVar = 1; })},
      {"flow variable 0 of version 984 becomes 1", 984,
       make(4, [](cCond& c) { c.m_cOpt1 = 2; c.m_cFlowVar = 0; }),
       make(4, [](cCond& c) { c.m_cOpt1 = 2; c.m_cFlowVar = 1; c.m_cRightFlowVar = 1; })},
      {"version 985 keeps flow variable 0", 985,
       make(4, [](cCond& c) { c.m_cOpt1 = 2; c.m_cFlowVar = 0; }),
       make(4, [](cCond& c) { c.m_cOpt1 = 2; c.m_cFlowVar = 0; })},
      {"flag item inserted at 6 before 210", 209,
       make(5, [](cCond& c) { c.m_cSubject = 0; c.m_cItem = 6; }),
       make(5, [](cCond& c) { c.m_cSubject = 0; c.m_cItem = 7; })},
      {"system flag items stay, system moves to 5", 209,
       make(5, [](cCond& c) { c.m_cSubject = 2; c.m_cItem = 1; }),
       make(5, [](cCond& c) { c.m_cSubject = 5; c.m_cItem = 1; })},
      {"distance of version 744 gets display 0 and show flags", 744,
       make(7, [](cCond& c) { c.m_cSubject = 3; c.m_cOpt1 = 2; c.m_cItem = 4; }),
       make(7, [](cCond& c) {
         // m_cOpt1 drops from 2 to its default and both show flags are set to 1, whereas subject
         // and item are kept. The version 746 case that follows stores 0 in m_cRightKind and must
         // get that 0 back.
         c.m_cSubject = 3; c.m_cItem = 4; c.m_cRightKind = 1; c.m_cRightSubject = 1;
       })},
      {"distance of version 746 keeps its show flags", 746,
       make(7, [](cCond& c) { c.m_cOpt1 = 2; c.m_cRightKind = 0; c.m_cRightSubject = 1; }),
       make(7, [](cCond& c) { c.m_cOpt1 = 2; c.m_cRightKind = 0; c.m_cRightSubject = 1; })},
      {"layout before 110 keeps kind, value and comparison", 109,
       make(1, [](cCond& c) { c.m_nValue = 77; c.m_cCompare = 3; c.m_sVar = 9; c.m_cPercent = 1; }),
       make(1, [](cCond& c) { c.m_nValue = 77; c.m_cCompare = 3; c.m_cPercent = 1; })},
      {"percent flag absent before 43", 42,
       make(2, [](cCond& c) { c.m_nValue = -5; c.m_cPercent = 1; c.m_cDirection = 3; }),
       make(2, [](cCond& c) { c.m_nValue = -5; c.m_cDirection = 3; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cCond stored = c.stored;
    // A fresh record per case keeps the result of one upgrade from leaking into the next, since
    // members absent from an old layout are left at what the record held.
    cCond loaded;
    ASSERT_TRUE(WriteOldReadNew(stored, c.version, loaded));
    // The int casts in the message are needed because an int8_t would be streamed as a character.
    // EXPECT lets the remaining cases run after a mismatch, and the trace set above names the
    // case.
    EXPECT_TRUE(loaded == c.expected)
        << "kind " << int(loaded.m_cKind) << " subject " << int(loaded.m_cSubject) << " item "
        << int(loaded.m_cItem) << " compare " << int(loaded.m_cCompare) << " opt1 "
        << int(loaded.m_cOpt1) << " right " << int(loaded.m_cRightKind) << "/"
        << int(loaded.m_cRightSubject) << "/" << int(loaded.m_cRightItem) << " flow "
        << int(loaded.m_cFlowVar) << "/" << int(loaded.m_cRightFlowVar) << " var "
        << loaded.m_sVar;
  }
}

// Version 109 uses another field list, one that for example does not carry m_sVar. Loading such a
// file must not leave that list in the record, or the next save would write the old layout under
// the current version.
TEST(Condition, OlderLoadLeavesRegistryInCurrentLayout) {
  cCond stored = Cond(3);
  stored.m_nValue = 8;
  cCond loaded;
  ASSERT_TRUE(WriteOldReadNew(stored, 109, loaded));
  EXPECT_EQ(SavedBody(loaded).size(), 42u);  // saved again in the current layout
}

// 765 and 766 are the two sides of the boundary: the same list loses its two conditions when
// written at 765 and keeps them at 766, while the two settings survive at 765 too.
TEST(CondList, ConditionsOfVersion765AreNotRead) {
  cCondList list;
  list.m_cUse = 1;
  list.m_cJudgeType = 1;
  list.m_vCond.push_back(FullCondition());
  list.m_vCond.push_back(Cond(2));
  cCondList loaded;
  ASSERT_TRUE(WriteOldReadNew(list, 765, loaded));
  EXPECT_EQ(loaded.m_cUse, 1);
  EXPECT_EQ(loaded.m_cJudgeType, 1);
  EXPECT_TRUE(loaded.m_vCond.empty());
  // Saved again, the (empty) list is written after the settings.
  Bytes body = SavedBody(loaded);
  // The sum is the field count, two one-byte settings, the string count and the number of
  // conditions, 14 bytes together. That last number therefore starts at offset 4 + 2 + 4 = 10.
  ASSERT_EQ(body.size(), 4u + 2u + 4u + 4u);
  EXPECT_EQ(U32At(body, 10), 0u);

  cCondList from766;
  ASSERT_TRUE(WriteOldReadNew(list, 766, from766));
  // The size is asserted, not just expected, because the next line indexes the second element.
  ASSERT_EQ(from766.m_vCond.size(), 2u);
  EXPECT_EQ(from766.m_vCond[1].m_cKind, 2);
}

// The target list already holds a condition, so a load that appended would end with three instead
// of two. The second half changes one thing at a time, an element's member, the length and a
// setting, and restores the copy in between so that each inequality has a single cause.
TEST(CondList, RoundTripAndEquality) {
  cCondList list;
  list.m_cUse = 1;
  list.m_vCond.push_back(FullCondition());
  list.m_vCond.push_back(Cond(7));
  ASSERT_TRUE(SaveRecordFile(list, "condlist.dat"));
  cCondList back;
  back.m_vCond.push_back(Cond(1));  // replaced by what the file holds
  ASSERT_TRUE(LoadRecordFile(back, "condlist.dat"));
  EXPECT_TRUE(back == list);
  ASSERT_TRUE(SaveRecordFile(back, "condlist2.dat"));
  EXPECT_EQ(ReadFileBytes("condlist.dat"), ReadFileBytes("condlist2.dat"));

  cCondList copy = list;
  EXPECT_TRUE(copy == list);
  copy.m_vCond[1].m_cDirection = 2;
  EXPECT_FALSE(copy == list);
  copy = list;
  copy.m_vCond.pop_back();
  EXPECT_FALSE(copy == list);
  copy = list;
  copy.m_cJudgeType = 1;
  EXPECT_FALSE(copy == list);
}

// StartNew has to clear the old content and then set the first choices of the kind. Kind 7, for
// example, starts with both show flags at 1 and value 10, and kind 4 with variable and flow
// variable 1 on both sides.
TEST(Condition, NewConditionsStartWithTheirKindsFirstChoices) {
  struct Case {
    // The rows below are filled by position, so their numbers follow this member order: kind, var,
    // rightVar, item, flowVar, rightFlowVar, rightKind, rightSubject, value.
    int kind;
    int16_t var, rightVar;
    int8_t item, flowVar, rightFlowVar, rightKind, rightSubject;
    int32_t value;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 0, 0, 0, 0, 0},  {2, 1, 0, 0, 0, 0, 0, 0, 0}, {3, 1, 0, 0, 0, 0, 0, 0, 0},
      {4, 1, 1, 0, 1, 1, 0, 0, 0},  {5, 0, 0, 1, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0, 0, 0, 0},
      {7, 0, 0, 0, 0, 0, 1, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cCond cond = FullCondition();  // whatever it held before is gone
    cond.StartNew(c.kind);
    EXPECT_EQ(cond.m_cKind, c.kind);
    EXPECT_EQ(cond.m_sVar, c.var);
    EXPECT_EQ(cond.m_sRightVar, c.rightVar);
    EXPECT_EQ(cond.m_cItem, c.item);
    EXPECT_EQ(cond.m_cFlowVar, c.flowVar);
    EXPECT_EQ(cond.m_cRightFlowVar, c.rightFlowVar);
    EXPECT_EQ(cond.m_cRightKind, c.rightKind);
    EXPECT_EQ(cond.m_cRightSubject, c.rightSubject);
    EXPECT_EQ(cond.m_nValue, c.value);
    // These three members are not in the table because they must be 0 for every kind. They were 6,
    // 7 and 99 before the call.
    EXPECT_EQ(cond.m_cDirection, 0);
    EXPECT_EQ(cond.m_cCompare, 0);
    EXPECT_EQ(cond.m_nRandMax, 0);
  }
}

TEST(Condition, WordTables) {
  const WordTableCase cases[] = {
      ML_WORD_TABLE(g_strCondKindName, "", "距離条件"),
      ML_WORD_TABLE(g_strCondJudgeType, "全ての条件が真なら成立", "1つ以上の条件が真なら成立"),
      ML_WORD_TABLE(g_strCondDistanceTarget, "主人公", "ターゲット4"),
      ML_WORD_TABLE(g_strCondDistanceShape, "横", "円"),
      ML_WORD_TABLE(g_strCondDistanceRange, "以内", "外"),
      ML_WORD_TABLE(g_strCondRangeDisplay, "表示しない", "テストプレイ時のみ表示"),
  };
  // The counts pair with the rows above by position, so a table added to one array needs an entry
  // at the same place in the other. The 8 is the empty word plus kinds 1 to 7.
  const int counts[] = {8, 2, 5, 7, 2, 3};
  ExpectWordTables(cases, counts);
  // Kinds 1..7 in table order.
  EXPECT_STREQ(g_strCondKindName[1], "コモン変数条件");
  // The index is the stored kind number, so moving a word would relabel conditions in existing
  // files. Spot checks inside the table catch a swap that the first and last words do not show.
  EXPECT_STREQ(g_strCondKindName[4], "ステータス条件");
  EXPECT_STREQ(g_strCondKindName[6], "ステータス条件3");
  EXPECT_STREQ(g_strCondDistanceShape[4], "前Y");
}
