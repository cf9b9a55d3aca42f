// Flows, commands and key conditions: layouts, round trips, deep copies, equality,
// validation, timing renumbering of older files and the handling of damaged files.
#include "model/flow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "model/database_global.h"
#include "model/record_bytes.h"

namespace {

// Builds flows, commands and key conditions in memory, sends them through a save and a load at the
// current or an older data version, and compares members, bytes or the outcome of validation. The
// damage tests put a version word in front of a saved body, patch its counts and write the result
// with the function below. Validation looks up references in the global Database, so tests that
// depend on list sizes create a cSizedDatabase first and keep it alive through the save and the
// load. Saving validates the record in memory as well, so a test that needs the original must copy
// it beforehand.
void WriteFileBytes(const char* path, const Bytes& bytes) {
  FILE* fp = std::fopen(path, "wb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
  std::fclose(fp);
}

// Writes the value low byte first, as the files store it: 20 becomes 14 00 00 00 in hex. The four
// bytes must already exist, so callers resize the buffer first.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The program's databases with `n` entries in each list (sword type t with t + 1 frames of
// `frameTime` each) for the life of a test; the default lists come back afterwards.
class cSizedDatabase {
 public:
  // The lists get different lengths on purpose of telling them apart: with others = 3 there are 3
  // animation sets, 4 dedicated bitmaps, 5 sword types and so on up to 11 music entries, so a
  // check against the wrong list gives a wrong result.
  cSizedDatabase(int anime, int sound, int others, int frameTime = 30) {
    Database.m_vAnime.resize(anime);
    Database.m_vSound.resize(sound);
    Database.m_vAnimeSet.resize(others);
    Database.m_vBmpCharaExc.resize(others + 1);
    Database.m_vSwordType.resize(others + 2);
    Database.m_vEffect.resize(others + 3);
    Database.m_vCharaEffect.resize(others + 4);
    Database.m_vScrEffect.resize(others + 5);
    Database.m_vPicture.resize(others + 6);
    Database.m_vBgm.resize(others + 8);
    // Comes after the sword types are resized, since it walks that list.
    SetFrameTimes(frameTime);
  }
  // Also runs when an assertion leaves the test early. As Database is global, two of these objects
  // must not overlap: the first to end would reset the lists under the other.
  ~cSizedDatabase() { Database.SetDefault(); }
  // The total time of type t is (t + 1) * frameTime, so type 2 with frames of 30 lasts 90.
  void SetFrameTimes(int frameTime) {
    for (size_t t = 0; t < Database.m_vSwordType.size(); ++t) {
      Database.m_vSwordType[static_cast<int>(t)].m_vFrame.resize(t + 1);
      for (cEdSwordFrame& f : Database.m_vSwordType[static_cast<int>(t)].m_vFrame) {
        f.m_nTime = frameTime;
      }
    }
  }
};

// The range test relies on the move kinds having consecutive numbers; warp lies apart and is added
// by hand.
bool IsMoveKind(int flowKind) {
  return (flowKind >= kCmdMoveStraight && flowKind <= kCmdMoveAvoidScreen) ||
         flowKind == kCmdWarp;
}
// The range also takes in the sword and the summon kinds, which keep their data in the same shot
// record.
bool IsShotKind(int flowKind) { return flowKind >= kCmdShot && flowKind <= kCmdSummonItem; }

// A command of `kind` with every member away from its default and the records its kind uses.
cFlowCmd CommandOf(int itemCmd, int kind) {
  cFlowCmd c;
  c.m_cItemCmd = static_cast<int8_t>(itemCmd);
  c.m_cKind = static_cast<int8_t>(kind);
  // Neighbouring parameters differ by 7, so swapped or shifted ones show up: kind 19 starts with
  // 16, 23, 30.
  for (int i = 0; i < CmdParamCount(itemCmd, kind); ++i) c.m_vParam.push_back(i * 7 - 3 + kind);
  c.m_strText = "テキスト" + std::to_string(kind);
  // A sword's time is that of its sword type: 30 for type 0 of the sized databases below.
  c.m_sTime = static_cast<int16_t>(kind == kCmdSword && !itemCmd ? 30 : 10 + kind);
  // Negative for all kinds but 0, to show that the sign survives the file.
  c.m_sTimeClone = static_cast<int16_t>(-kind);
  c.m_cParallel = static_cast<int8_t>(kind & 1);
  // The sound stays within 0 to 2 and the animation within 0 to 1, so both hold in small databases
  // too.
  c.m_sSe = static_cast<int16_t>(kind % 3);
  c.m_cSeOnScreen = static_cast<int8_t>(kind % 2);
  c.m_sAnime = static_cast<int16_t>(kind % 2);
  // Item commands have their own numbering; FlowKindOf maps it to flow kinds so that one test of
  // the move kinds serves both.
  const int flowKind = FlowKindOf(itemCmd, kind);
  if (IsMoveKind(flowKind) && CreateShared(c.m_spMove)) {
    c.m_spMove->m_sSpeed = static_cast<int16_t>(kind * 3);
    c.m_spMove->m_cGiantPos = 2;
  }
  // Shot and condition records are made for flow commands only, whereas an item command can still
  // own a move.
  if (!itemCmd && IsShotKind(flowKind) && CreateShared(c.m_spShot)) {
    c.m_spShot->m_cCount = static_cast<int8_t>(kind);
    c.m_spShot->m_sGraphic = 40;
  }
  if (!itemCmd && flowKind == kCmdFlowOp && CreateShared(c.m_spCond)) {
    c.m_spCond->m_cUse = 1;
    c.m_spCond->m_cJudgeType = 1;
    cCond cond;
    cond.StartNew(kCondCommonVar);
    c.m_spCond->m_vCond.push_back(cond);
  }
  return c;
}

cKeyCond KeyCond(int pressed, int released) {
  cKeyCond k;
  // A new key condition already has 19 keys, so both arguments must lie within 0 to 18. Given the
  // same index twice, the released state would win.
  k.m_vKey[pressed] = 1;
  k.m_vKey[released] = 2;
  k.m_cFrontBack = 1;
  k.m_sPressMin = 3;
  k.m_sPressMax = 999;
  k.m_cPressOpen = 1;
  k.m_cKeyType = 2;
  return k;
}

// A flow whose commands are one of each flow kind; with `items` it ends with one command of
// each item kind, the item flow change carrying two sub-flows.
cFlow FullFlow(bool items) {
  cFlow f;
  f.m_strMemo = "メモ\r\n二行目";
  f.m_cId = 26;
  f.m_cGroup = 3;
  f.m_cTestOnly = 1;
  cCond cond;
  cond.StartNew(kCondDistance);
  f.m_vCond.push_back(cond);
  f.m_cCondType = 1;
  f.m_cCondLatch = 1;
  f.m_cTiming = 26;
  f.m_cTimingTarget = 1;
  f.m_cTimingTargetNo = 3;
  f.m_cKeyEase = 15;
  f.m_cKeyRepeat = 1;
  f.m_vKeyCond.push_back(KeyCond(2, 11));
  f.m_vKeyCond.push_back(KeyCond(9, 18));
  // Commands are added in order of kind, so a kind is also its index; other tests rely on this
  // when they write m_vCmd[kCmdWait].
  for (int k = 0; k < kFlowKindCount; ++k) f.m_vCmd.push_back(CommandOf(0, k));
  if (items) {
    // Item kind k ends up at index kFlowKindCount + k.
    for (int k = 0; k < kItemKindCount; ++k) {
      cFlowCmd c = CommandOf(1, k);
      if (k == kItemCmdFlowChange) {
        // Passing false ends the recursion, because only a flow with item commands carries
        // sub-flows.
        c.m_vSubFlow.push_back(FullFlow(false));
        cFlow plain;
        plain.m_vCmd.push_back(CommandOf(0, kCmdWait));
        c.m_vSubFlow.push_back(plain);
      }
      f.m_vCmd.push_back(c);
    }
  }
  return f;
}

// A flow whose only command carries `levels` nested levels of sub-flows.
cFlow Nested(int levels) {
  // Nested(0) is an empty flow. Nested(2) has a command holding a flow, whose command holds an
  // empty flow.
  cFlow f;
  if (levels > 0) {
    cFlowCmd c = CommandOf(1, kItemCmdFlowChange);
    c.m_vSubFlow.push_back(Nested(levels - 1));
    f.m_vCmd.push_back(c);
  }
  return f;
}

}  // namespace

// ---- defaults and layouts ----------------------------------------------------------------

TEST(Flow, DefaultsOfNewRecords) {
  cFlowCmd c;
  EXPECT_EQ(c.m_cSeOnScreen, 1);
  EXPECT_EQ(c.m_cKind, 0);
  // The three record slots start empty and are filled only for kinds that use them.
  EXPECT_FALSE(c.m_spMove || c.m_spShot || c.m_spCond);
  EXPECT_TRUE(c.m_vParam.empty() && c.m_vSubFlow.empty());
  EXPECT_EQ(c.FieldCount(), 8);
  EXPECT_EQ(c.StringCount(), 1);

  cFlow f;
  EXPECT_EQ(f.m_cKeyEase, 3);
  EXPECT_EQ(f.m_cTiming, 0);
  EXPECT_EQ(f.FieldCount(), 10);
  EXPECT_EQ(f.StringCount(), 1);

  cKeyCond k;
  EXPECT_EQ(k.m_vKey, cVector<int8_t>(19, 0));
  EXPECT_EQ(k.FieldCount(), 5);
  EXPECT_EQ(k.StringCount(), 0);
}

TEST(Flow, SetDefaultKeepsTheListsAndFillsTheKeys) {
  cFlowCmd c = CommandOf(0, kCmdFlowOp);
  c.m_vSubFlow.push_back(cFlow());
  c.SetDefault();
  EXPECT_EQ(c.m_cKind, 0);
  EXPECT_EQ(c.m_cSeOnScreen, 1);
  EXPECT_FALSE(c.m_spCond);
  // The five parameters belong to the former kind: SetDefault resets the plain members and drops
  // the records but leaves both lists alone.
  EXPECT_EQ(c.m_vParam.size(), 5u);
  EXPECT_EQ(c.m_vSubFlow.size(), 1u);

  cFlow f = FullFlow(false);
  f.SetDefault();
  EXPECT_EQ(f.m_cKeyEase, 3);
  EXPECT_EQ(f.m_cId, 0);
  EXPECT_TRUE(f.m_strMemo.empty());
  EXPECT_EQ(f.m_vCmd.size(), static_cast<size_t>(kFlowKindCount));

  cKeyCond k = KeyCond(1, 2);
  // Cut to three keys first, to show that SetDefault brings the list back to 19 by adding zeros
  // and keeps the states already there.
  k.m_vKey.resize(3);
  k.SetDefault();
  ASSERT_EQ(k.m_vKey.size(), 19u);
  EXPECT_EQ(k.m_vKey[1], 1);
  EXPECT_EQ(k.m_vKey[2], 2);
  EXPECT_EQ(k.m_vKey[18], 0);
  EXPECT_EQ(k.m_sPressMax, 0);
}

TEST(Flow, BodiesOfEmptyRecords) {
  cKeyCond k = KeyCond(0, 18);
  Bytes kb = SavedBody(k);
  // Four bytes of field count, 7 of fields (three single bytes and two 16-bit values), 4 of string
  // count and 4 of key count put the keys at offset 19, and 19 + 19 = 38.
  ASSERT_EQ(kb.size(), 38u);  // 5 fields, no strings, 19 keys
  EXPECT_EQ(U32At(kb, 0), 5u);
  EXPECT_EQ(U32At(kb, 11), 0u);
  EXPECT_EQ(U32At(kb, 15), 19u);
  EXPECT_EQ(kb[19], 1);
  EXPECT_EQ(kb[37], 2);

  cFlowCmd c;
  Bytes cb = SavedBody(c);
  // The field count and 12 bytes of fields bring the string count to offset 16 and the text's
  // length word to 20. Five zero words follow from 24: the three slots and the two list counts.
  ASSERT_EQ(cb.size(), 44u);  // 8 fields, one string, three empty slots, two empty lists
  EXPECT_EQ(U32At(cb, 0), 8u);
  EXPECT_EQ(U32At(cb, 16), 1u);
  EXPECT_EQ(U32At(cb, 20), 1u);  // the empty text
  for (size_t at = 24; at < 44; at += 4) EXPECT_EQ(U32At(cb, at), 0u) << at;

  cFlow f;
  Bytes fb = SavedBody(f);
  // 4 + 10 for the fields, 4 + 4 for the memo and 3 * 4 for the list counts.
  ASSERT_EQ(fb.size(), 34u);  // 10 fields, the memo, three empty lists
  EXPECT_EQ(U32At(fb, 0), 10u);
  EXPECT_EQ(fb[12], 3);  // the key ease comes after the timing target and its number
}

TEST(Flow, OlderFlowLayoutsLackTheLaterMembers) {
  // Version 675 takes 4 + 8 + 4 + 12 = 28 bytes. The memo adds 9, a length word and five
  // characters with the terminator, and each later timing field adds one byte, ending at 39.
  struct Case {
    int version;
    size_t bodySize;
    const char* memo;
    int timingTarget, timingTargetNo;
  } cases[] = {
      {675, 28, "", 0, 0},  // 8 fields, no memo
      {676, 37, "memo", 0, 0},
      {761, 37, "memo", 0, 0},
      {762, 38, "memo", 1, 0},
      {766, 38, "memo", 1, 0},
      {767, 39, "memo", 1, 2},
  };
  for (const Case& c : cases) {
    cFlow f;
    f.m_strMemo = "memo";
    f.m_cTimingTarget = 1;
    f.m_cTimingTargetNo = 2;
    f.m_cKeyEase = 7;
    {
      // Lives in a block of its own so that the older version applies to this size check only.
      cDataVersionScope older(c.version);
      EXPECT_EQ(SavedBody(f).size(), c.bodySize) << c.version;
    }
    cFlow back;
    ASSERT_TRUE(WriteOldReadNew(f, c.version, back)) << c.version;
    EXPECT_EQ(back.m_strMemo, c.memo) << c.version;
    EXPECT_EQ(back.m_cTimingTarget, c.timingTarget) << c.version;
    EXPECT_EQ(back.m_cTimingTargetNo, c.timingTargetNo) << c.version;
    // The key ease is stored after the two timing target fields, so reading it correctly shows
    // that their absence in older files is allowed for.
    EXPECT_EQ(back.m_cKeyEase, 7) << c.version;
  }
}

// ---- round trips, copies, equality --------------------------------------------------------

TEST(Flow, RoundTripOfEveryCommandKindKeepsEveryMemberAndBytes) {
  // Fifty entries per list keep the references of FullFlow in range; one that fell outside would
  // be replaced during the save and the comparison with the earlier copy would fail.
  cSizedDatabase db(50, 50, 50);
  cFlow f = FullFlow(true);
  // Copied before the save, which validates f itself and might change it.
  const cFlow before = f;
  ASSERT_TRUE(SaveRecordFile(f, "flow.dat"));
  Bytes first = ReadFileBytes("flow.dat");
  cFlow back;
  ASSERT_TRUE(LoadRecordFile(back, "flow.dat"));
  EXPECT_TRUE(f == before);  // nothing needed normalising
  EXPECT_TRUE(back == f);
  ASSERT_EQ(back.m_vCmd.size(), static_cast<size_t>(kFlowKindCount + kItemKindCount));
  const cFlowCmd& change = back.m_vCmd[kFlowKindCount + kItemCmdFlowChange];
  ASSERT_EQ(change.m_vSubFlow.size(), 2u);
  EXPECT_EQ(change.m_vSubFlow[0].m_vCmd.size(), static_cast<size_t>(kFlowKindCount));
  EXPECT_EQ(back.m_vCmd[kCmdMessage].m_strText, "テキスト19");
  ASSERT_TRUE(back.m_vCmd[kCmdFlowOp].m_spCond);
  EXPECT_EQ(back.m_vCmd[kCmdFlowOp].m_spCond->m_vCond.size(), 1u);
  // The file of the loaded flow must match byte for byte, which covers anything the equality
  // operator might pass over.
  ASSERT_TRUE(SaveRecordFile(back, "flow2.dat"));
  EXPECT_EQ(ReadFileBytes("flow2.dat"), first);
}

TEST(Flow, ListsOfFlowsAndCommandsRoundTrip) {
  cSizedDatabase db(50, 50, 50);
  cVector<cFlow> flows;
  flows.push_back(FullFlow(false));
  flows.push_back(cFlow());
  cVector<cFlowCmd> itemCmds;
  for (int k = 0; k < kItemKindCount; ++k) itemCmds.push_back(CommandOf(1, k));
  itemCmds[kItemCmdFlowChange].m_vSubFlow.push_back(FullFlow(false));

  cDataFile* fp = OpenWriteFile("lists.dat");
  ASSERT_NE(fp, nullptr);
  EXPECT_TRUE(cSerialRecord::SaveList(flows, fp));
  // Both lists share one file, so the second loads correctly only if the first reads exactly the
  // bytes it wrote. The check for zero bytes left covers the second one's end.
  EXPECT_TRUE(cSerialRecord::SaveList(itemCmds, fp));
  ASSERT_EQ(CloseFile(fp), 1);

  cVector<cFlow> flowsBack;
  cVector<cFlowCmd> cmdsBack;
  fp = OpenReadFile("lists.dat");
  ASSERT_NE(fp, nullptr);
  EXPECT_TRUE(cSerialRecord::LoadList(flowsBack, fp));
  EXPECT_TRUE(cSerialRecord::LoadList(cmdsBack, fp));
  EXPECT_EQ(fp->BytesLeft(), 0u);
  EXPECT_EQ(CloseFile(fp), 1);
  EXPECT_TRUE(flowsBack == flows);
  EXPECT_TRUE(cmdsBack == itemCmds);
}

TEST(Flow, CopiesOwnTheirRecords) {
  cFlowCmd move = CommandOf(0, kCmdMoveCharge);
  cFlowCmd copy(move);
  ASSERT_TRUE(copy == move);
  // Equal contents in different objects: a copy that shared the pointer would let an edit of one
  // command change the other.
  ASSERT_NE(copy.m_spMove.get(), move.m_spMove.get());
  copy.m_spMove->m_sSpeed = 77;
  EXPECT_EQ(move.m_spMove->m_sSpeed, kCmdMoveCharge * 3);
  EXPECT_FALSE(copy == move);

  cFlowCmd shot = CommandOf(0, kCmdShot);
  cFlowCmd assigned = CommandOf(0, kCmdMoveStraight);  // holds a move the source lacks
  // The target's move must go, since the source has none; the shot must be a new object.
  assigned = shot;
  EXPECT_FALSE(assigned.m_spMove);
  ASSERT_TRUE(assigned.m_spShot);
  EXPECT_NE(assigned.m_spShot.get(), shot.m_spShot.get());
  assigned.m_spShot->m_cCount = 99;
  EXPECT_EQ(shot.m_spShot->m_cCount, kCmdShot);

  cFlowCmd op = CommandOf(0, kCmdFlowOp);
  cFlowCmd opCopy = op;
  opCopy.m_spCond->m_vCond.clear();
  EXPECT_EQ(op.m_spCond->m_vCond.size(), 1u);

  // A flow copy reaches down into its sub-flows' commands.
  cFlow f = FullFlow(true);
  cFlow fc = f;
  ASSERT_TRUE(fc == f);
  cFlowCmd& change = fc.m_vCmd[kFlowKindCount + kItemCmdFlowChange];
  // Changes a record three levels down in the copy: flow, sub-flow, command. The original must
  // still hold its kind * 3.
  change.m_vSubFlow[0].m_vCmd[kCmdMoveHoming].m_spMove->m_sSpeed = -1;
  EXPECT_EQ(f.m_vCmd[kFlowKindCount + kItemCmdFlowChange]
                .m_vSubFlow[0]
                .m_vCmd[kCmdMoveHoming]
                .m_spMove->m_sSpeed,
            kCmdMoveHoming * 3);
  EXPECT_FALSE(fc == f);

  cFlowCmd self = CommandOf(0, kCmdWarp);
  cFlowCmd& alias = self;
  // Self-assignment must not release the record before it has been copied.
  self = alias;
  ASSERT_TRUE(self.m_spMove);
  EXPECT_EQ(self.m_spMove->m_sSpeed, kCmdWarp * 3);
}

TEST(Flow, EqualityLooksAtEveryPart) {
  // This kind has a condition record and five parameters, which the changes below need, while its
  // shot and move slots are empty.
  const cFlowCmd base = CommandOf(0, kCmdFlowOp);
  struct Case {
    const char* name;
    void (*change)(cFlowCmd&);
  } cases[] = {
      {"empty shot slot against a default shot", [](cFlowCmd& c) { CreateShared(c.m_spShot); }},
      {"move slot filled", [](cFlowCmd& c) { CreateShared(c.m_spMove); }},
      {"condition slot emptied", [](cFlowCmd& c) { c.m_spCond.reset(); }},
      {"condition differs", [](cFlowCmd& c) { c.m_spCond->m_vCond[0].m_nValue = 5; }},
      {"parameter differs", [](cFlowCmd& c) { c.m_vParam[4] += 1; }},
      {"parameter list longer", [](cFlowCmd& c) { c.m_vParam.push_back(0); }},
      {"sub-flow added", [](cFlowCmd& c) { c.m_vSubFlow.push_back(cFlow()); }},
      {"text differs", [](cFlowCmd& c) { c.m_strText += "x"; }},
      {"sound flag differs", [](cFlowCmd& c) { c.m_cSeOnScreen ^= 1; }},
  };
  for (const Case& c : cases) {
    cFlowCmd other = base;
    ASSERT_TRUE(other == base);
    c.change(other);
    EXPECT_FALSE(other == base) << c.name;
    EXPECT_FALSE(other == base) << c.name;
  }

  cFlowCmd a, b;
  CreateShared(a.m_spShot);
  // An empty slot and a slot with a default record count as different, although neither holds any
  // set value.
  EXPECT_FALSE(a == b);  // one empty and one default shot
  CreateShared(b.m_spShot);
  EXPECT_TRUE(a == b);

  const cFlow flow = FullFlow(false);
  cFlow g = flow;
  // Key 18 of the second condition was set to 2 by FullFlow, so 0 is a real change at the very end
  // of the list.
  g.m_vKeyCond[1].m_vKey[18] = 0;
  EXPECT_FALSE(g == flow);
  g = flow;
  g.m_vCond[0].m_nValue += 1;
  EXPECT_FALSE(g == flow);
  g = flow;
  g.m_vCmd[kCmdWait].m_sTime += 1;
  EXPECT_FALSE(g == flow);
  g = flow;
  g.m_strMemo.clear();
  EXPECT_FALSE(g == flow);
}

TEST(Flow, DropTestPlayFlowsKeepsTheOthersInOrder) {
  cVector<cFlow> flows(3);
  // The flagged flow sits in the middle, so the result shows both the removal and the order of its
  // neighbours.
  flows[0].m_cId = 1;
  flows[1].m_cId = 2;
  flows[1].m_cTestOnly = 1;
  flows[2].m_cId = 3;
  DropTestPlayFlows(flows);
  ASSERT_EQ(flows.size(), 2u);
  EXPECT_EQ(flows[0].m_cId, 1);
  EXPECT_EQ(flows[1].m_cId, 3);
}

TEST(Flow, LoadsDropTestPlaySubFlowsOnlyWhenAsked) {
  cFlowCmd c = CommandOf(1, kItemCmdFlowChange);
  c.m_vSubFlow.resize(3);
  c.m_vSubFlow[1].m_cTestOnly = 1;
  c.m_vSubFlow[2].m_cId = 5;
  ASSERT_TRUE(SaveRecordFile(c, "sub.dat"));
  cFlowCmd kept, dropped;
  ASSERT_TRUE(LoadRecordFile(kept, "sub.dat"));
  EXPECT_EQ(kept.m_vSubFlow.size(), 3u);
  SetDropTestPlaySubFlows(1);
  bool ok = LoadRecordFile(dropped, "sub.dat");
  // The switch is global and is turned off before any assertion can leave the test; otherwise
  // later loads would drop sub-flows too.
  SetDropTestPlaySubFlows(0);
  ASSERT_TRUE(ok);
  ASSERT_EQ(dropped.m_vSubFlow.size(), 2u);
  EXPECT_EQ(dropped.m_vSubFlow[1].m_cId, 5);
}

// ---- validation ---------------------------------------------------------------------------

TEST(Flow, ParameterListsGetTheirKindsLength) {
  // A list too long is cut at the end and one too short is filled with zeros: a jump with 3 stored
  // values becomes 1, 2, 3, 0, 0 and one with 7 keeps 1 to 5. Kinds outside the tables, such as
  // 100 or -3, end up with no parameters.
  struct Case {
    int item, kind;
    size_t stored, validated;
  } cases[] = {
      {0, kCmdJump, 3, 5},  {0, kCmdJump, 7, 5},           {0, kCmdArrange, 0, 5},
      {0, kCmdWait, 4, 0},  {1, kItemCmdFlowChange, 9, 2}, {1, 23, 1, 5},
      {0, 100, 3, 0},       {0, -3, 3, 0},                  {1, 25, 2, 0},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd;
    cmd.m_cItemCmd = static_cast<int8_t>(c.item);
    cmd.m_cKind = static_cast<int8_t>(c.kind);
    for (size_t i = 0; i < c.stored; ++i) cmd.m_vParam.push_back(static_cast<int32_t>(i + 1));
    cmd.Validate();
    ASSERT_EQ(cmd.m_vParam.size(), c.validated) << c.item << "/" << c.kind;
    for (size_t i = 0; i < c.validated; ++i) {
      EXPECT_EQ(cmd.m_vParam[i], i < c.stored ? static_cast<int32_t>(i + 1) : 0) << i;
    }
  }
}

TEST(Flow, StoredParameterCountsAreKeptOrCut) {
  // The saved list of a kind with 5 parameters, cut to 3 or grown to 7 in the file itself.
  for (uint32_t stored : {3u, 7u}) {
    cFlowCmd cmd;
    cmd.m_cKind = kCmdJump;
    Bytes body = SavedBody(cmd);  // ends with count 5 and five zeros
    ASSERT_EQ(U32At(body, body.size() - 24), 5u);
    // Takes off the parameter count and its five values, 4 + 5 * 4 = 24 bytes, so that a list of
    // another length can be put in their place.
    body.resize(body.size() - 24);
    // A file is the version as a little-endian 32-bit word followed by the record's body.
    Bytes file = {static_cast<unsigned char>(kProgramVersion & 0xFF),
                  static_cast<unsigned char>(kProgramVersion >> 8), 0, 0};
    file.insert(file.end(), body.begin(), body.end());
    size_t at = file.size();
    file.resize(at + 4 + 4 * stored);
    PutU32(file, at, stored);
    for (uint32_t i = 0; i < stored; ++i) PutU32(file, at + 4 + 4 * i, 100 + i);
    WriteFileBytes("stored.dat", file);
    cFlowCmd back;
    ASSERT_TRUE(LoadRecordFile(back, "stored.dat"));
    ASSERT_EQ(back.m_vParam.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
      // With 3 stored the list becomes 100, 101, 102, 0, 0; with 7 it becomes 100 to 104.
      EXPECT_EQ(back.m_vParam[i], i < stored ? static_cast<int32_t>(100 + i) : 0) << stored;
    }
  }
}

TEST(Flow, DatabaseReferencesFallBack) {
  // 4 animations, 11 sounds, 3 animation sets, 4 dedicated bitmaps, 6 effects, 7 character
  // effects, 8 screen effects, 9 pictures, 11 music entries.
  cSizedDatabase sized(4, 11, 3);
  // An index equal to the list's length is the first one refused. Animation sets fall back to 0
  // and the other lists to 1. For the graphic command the second parameter is checked only while
  // the first is 4, so 50 stays next to a 3.
  struct Case {
    const char* name;
    int kind;
    int32_t p0, p1;
    int32_t p0After, p1After;
  } cases[] = {
      {"anime set in range", kCmdAnimeSet, 2, 0, 2, 0},
      {"anime set out", kCmdAnimeSet, 3, 0, 0, 0},
      {"anime out", kCmdAnime, 4, 9, 1, 9},
      {"anime negative", kCmdAnime, -1, 0, 1, 0},
      {"effect out", kCmdEffect, 6, 0, 1, 0},
      {"effect in", kCmdEffect, 5, 0, 5, 0},
      {"chara effect out", kCmdCharaEffect, 7, 0, 1, 0},
      {"screen effect out", kCmdScrEffect, 8, 0, 1, 0},
      {"picture out", kCmdPicture, 9, 0, 1, 0},
      {"picture in", kCmdPicture, 8, 0, 8, 0},
      {"sound out", kCmdSound, 11, 0, 1, 0},
      {"music out", kCmdBgm, 11, 0, 1, 0},
      {"music in", kCmdBgm, 10, 0, 10, 0},
      {"dedicated bitmap out", kCmdGraphic, 4, 4, 4, 1},
      {"dedicated bitmap in", kCmdGraphic, 4, 3, 4, 3},
      {"other graphic kept", kCmdGraphic, 3, 50, 3, 50},
      {"jump has no reference", kCmdJump, 500, 500, 500, 500},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd = CommandOf(0, c.kind);
    cmd.m_vParam[0] = c.p0;
    if (cmd.m_vParam.size() > 1) cmd.m_vParam[1] = c.p1;
    cmd.Validate();
    EXPECT_EQ(cmd.m_vParam[0], c.p0After) << c.name;
    if (cmd.m_vParam.size() > 1) {
      EXPECT_EQ(cmd.m_vParam[1], c.p1After) << c.name;
    }
  }
  // The same references of an item command, in its own numbering.
  cFlowCmd item = CommandOf(1, kCmdBgm - kItemKindOffset);
  // There are 11 music entries, so 40 is out of range and falls back to 1 as in the flow command.
  item.m_vParam[0] = 40;
  item.Validate();
  EXPECT_EQ(item.m_vParam[0], 1);
}

TEST(Flow, SoundAndAnimationOutOfRangeLoadAsNone) {
  cFlowCmd cmd;
  cmd.m_sSe = -1;
  cmd.m_sAnime = 4;
  {
    // The block ends before the small database is set up, because this object's destructor resets
    // the shared lists and would undo the new sizes.
    cSizedDatabase large(50, 50, 50);  // the file is written where the references hold
    ASSERT_TRUE(SaveRecordFile(cmd, "refs.dat"));
  }
  cSizedDatabase sized(4, 11, 3);
  cFlowCmd back;
  ASSERT_TRUE(LoadRecordFile(back, "refs.dat"));
  EXPECT_EQ(back.m_sSe, 0);
  EXPECT_EQ(back.m_sAnime, 0);
  // The last valid indexes of 11 sounds and 4 animations, which validation must leave alone.
  back.m_sSe = 10;
  back.m_sAnime = 3;
  back.Validate();
  EXPECT_EQ(back.m_sSe, 10);
  EXPECT_EQ(back.m_sAnime, 3);
}

TEST(Flow, SwordTimeIsItsFramesTime) {
  cSizedDatabase sized(2, 2, 4);  // 6 sword types; type t has t + 1 frames
  // The time is the sum over the type's frames: type 5 has six frames of 2000, and 12000 is cut to
  // 9999. Type 3 with four frames of -5 gives -20, so there is no lower limit at zero.
  struct Case {
    int type, frameTime;
    int typeAfter, time;
  } cases[] = {
      {2, 30, 2, 90},
      {5, 2000, 5, 9999},   // capped
      {6, 30, 0, 30},       // out of range: type 0
      {-1, 30, 0, 30},
      {3, -5, 3, -20},
  };
  for (const Case& c : cases) {
    // Sets the frames anew for each case, as the time is worked out from the database at
    // validation.
    sized.SetFrameTimes(c.frameTime);
    cFlowCmd cmd = CommandOf(0, kCmdSword);
    cmd.m_spShot->m_cMoveType = static_cast<int8_t>(c.type);
    cmd.Validate();
    EXPECT_EQ(cmd.m_spShot->m_cMoveType, c.typeAfter) << c.type;
    EXPECT_EQ(cmd.m_sTime, c.time) << c.type;
  }
  // Capped after each addition, so a later negative frame counts from 9999.
  cVector<cEdSwordFrame>& frames = Database.m_vSwordType[2].m_vFrame;
  // The running sum goes 20000, cut to 9999, then 9998 and 9997. A cap applied once at the end
  // would give 9999 instead.
  frames[0].m_nTime = 20000;
  frames[1].m_nTime = -1;
  frames[2].m_nTime = -1;
  cFlowCmd cmd = CommandOf(0, kCmdSword);
  cmd.m_spShot->m_cMoveType = 2;
  ASSERT_TRUE(SaveRecordFile(cmd, "sword.dat"));
  EXPECT_EQ(cmd.m_sTime, 9997);  // saving validates the record in memory too
  cFlowCmd back;
  ASSERT_TRUE(LoadRecordFile(back, "sword.dat"));
  EXPECT_EQ(back.m_sTime, 9997);
}

TEST(Flow, PaletteReferencesFallBack) {
  // Each pair is the common and the stage palette's count, for blocks, characters and items in
  // that order.
  const cPaletteCounts pal = {{10, 20}, {30, 40}, {50, 60}};
  // A shot's item uses selector 0 for none, 1 for common and 2 for stage, and a bad index clears
  // both values. Summons and item gifts use 0 for common and 1 for stage, keep the selector and
  // fall back to index 1. A selector of 2 there matches neither palette, so its index is left as
  // it is.
  struct Case {
    const char* name;
    int item, kind;
    int sel, index;
    int selAfter, indexAfter;
  } cases[] = {
      {"shot item common out", 0, kCmdShot, 1, 50, 0, 0},
      {"shot item stage in", 0, kCmdShot, 2, 59, 2, 59},
      {"sword item stage out", 0, kCmdSword, 2, 60, 0, 0},
      {"sword item negative", 0, kCmdSword, 1, -1, 0, 0},
      {"shot without item", 0, kCmdShot, 0, 500, 0, 500},
      {"block summon common out", 0, kCmdSummonBlock, 0, 10, 0, 1},
      {"block summon stage in", 0, kCmdSummonBlock, 1, 19, 1, 19},
      {"chara summon stage out", 0, kCmdSummonChara, 1, 40, 1, 1},
      {"item summon common out", 0, kCmdSummonItem, 0, 50, 0, 1},
      {"item summon bad palette", 0, kCmdSummonItem, 2, 500, 2, 500},
      {"get item common out", 0, kCmdGetItem, 0, 50, 0, 1},
      {"get item stage in", 0, kCmdGetItem, 1, 59, 1, 59},
      {"item get item stage out", 1, kCmdGetItem - kItemKindOffset, 1, 60, 1, 1},
      {"get item other palette", 0, kCmdGetItem, 2, 900, 2, 900},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd = CommandOf(c.item, c.kind);
    int sel = 0, index = 0;
    // This kind keeps palette and index in its first two parameters, in flow and item commands
    // alike; the others keep them in the shot record.
    if (FlowKindOf(c.item, c.kind) == kCmdGetItem) {
      cmd.m_vParam[0] = c.sel;
      cmd.m_vParam[1] = c.index;
      cmd.ValidatePaletteRefs(pal);
      sel = cmd.m_vParam[0];
      index = cmd.m_vParam[1];
    } else if (c.kind == kCmdShot || c.kind == kCmdSword) {
      cmd.m_spShot->m_cItemPalette = static_cast<int8_t>(c.sel);
      cmd.m_spShot->m_sItemIndex = static_cast<int16_t>(c.index);
      cmd.ValidatePaletteRefs(pal);
      sel = cmd.m_spShot->m_cItemPalette;
      index = cmd.m_spShot->m_sItemIndex;
    } else {
      cmd.m_spShot->m_cSummonPalette = static_cast<int8_t>(c.sel);
      cmd.m_spShot->m_sSummonIndex = static_cast<int16_t>(c.index);
      cmd.ValidatePaletteRefs(pal);
      sel = cmd.m_spShot->m_cSummonPalette;
      index = cmd.m_spShot->m_sSummonIndex;
    }
    EXPECT_EQ(sel, c.selAfter) << c.name;
    EXPECT_EQ(index, c.indexAfter) << c.name;
  }

  // The pass reaches the commands of sub-flows.
  cFlowCmd change = CommandOf(1, kItemCmdFlowChange);
  change.m_vSubFlow.push_back(cFlow());
  change.m_vSubFlow[0].m_vCmd.push_back(CommandOf(0, kCmdGetItem));
  // The stage palette has 60 items, so 70 is out of range and must become 1.
  change.m_vSubFlow[0].m_vCmd[0].m_vParam = {1, 70};
  cFlow top;
  top.m_vCmd.push_back(change);
  top.ValidatePaletteRefs(pal);
  EXPECT_EQ(top.m_vCmd[0].m_vSubFlow[0].m_vCmd[0].m_vParam[1], 1);
}

// ---- older files ---------------------------------------------------------------------------

TEST(Flow, TimingsOfOlderFilesAreRenumbered) {
  // The pairs around 132, 163, 762 and 900 show where the numbering changes: timing 5 becomes 9
  // from version 163 but 7 from 164, and 3 becomes 5 from 899 but stays 3 from 900. The group is
  // cleared in the cases before 163 unless the timing is 0, and kept in those from 163 on.
  struct Case {
    int version, timing, group;
    int timingAfter, groupAfter;
  } cases[] = {
      {131, 11, 3, 16, 0}, {131, 10, 3, 14, 0}, {131, 0, 3, 0, 3},  {132, 11, 3, 15, 0},
      {162, 1, 4, 1, 0},   {163, 5, 4, 9, 4},   {164, 5, 4, 7, 4},  {761, 18, 0, 25, 0},
      {762, 18, 0, 20, 0}, {899, 3, 0, 5, 0},   {899, 20, 0, 24, 0}, {899, 1, 0, 1, 0},
      {899, 2, 0, 3, 0},   {900, 3, 0, 3, 0},   {986, 20, 2, 20, 2}, {987, 26, 2, 26, 2},
  };
  for (const Case& c : cases) {
    cFlow f;
    f.m_cTiming = static_cast<int8_t>(c.timing);
    f.m_cGroup = static_cast<int8_t>(c.group);
    cFlow back;
    ASSERT_TRUE(WriteOldReadNew(f, c.version, back)) << c.version;
    EXPECT_EQ(back.m_cTiming, c.timingAfter) << c.version << " timing " << c.timing;
    EXPECT_EQ(back.m_cGroup, c.groupAfter) << c.version << " timing " << c.timing;
  }
}

TEST(Flow, ConditionSlotIsStoredFrom764) {
  cFlowCmd c = CommandOf(0, kCmdWait);
  CreateShared(c.m_spCond);
  c.m_spCond->m_cUse = 1;
  cFlowCmd at763, at766;
  ASSERT_TRUE(WriteOldReadNew(c, 763, at763));
  // The slot was filled before saving, so its absence after loading means the 763 layout did not
  // store it.
  EXPECT_FALSE(at763.m_spCond);
  // Condition lists hold their conditions from 766 on; the slot itself from 764.
  ASSERT_TRUE(WriteOldReadNew(c, 766, at766));
  ASSERT_TRUE(at766.m_spCond);
  EXPECT_EQ(at766.m_spCond->m_cUse, 1);
}

// ---- damaged files ------------------------------------------------------------------------

TEST(Flow, CommandsLackingTheirRecordGetDefaultOnes) {
  // The commands are saved with all three slots empty. Loading creates the record the kind needs,
  // with default contents, so later code can follow the pointer; kinds that need none keep their
  // slots empty.
  struct Case {
    int item, kind;
    bool move, shot, cond;
  } cases[] = {
      {0, kCmdMoveStraight, true, false, false}, {0, kCmdMoveAvoidScreen, true, false, false},
      {0, kCmdWarp, true, false, false},         {1, kCmdWarp - kItemKindOffset, true, false, false},
      {0, kCmdShot, false, true, false},         {0, kCmdSword, false, true, false},
      {0, kCmdSummonItem, false, true, false},   {0, kCmdFlowOp, false, false, true},
      {1, kItemCmdFlowChange, false, false, false}, {0, kCmdMoveStop, false, false, false},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd;
    cmd.m_cItemCmd = static_cast<int8_t>(c.item);
    cmd.m_cKind = static_cast<int8_t>(c.kind);
    ASSERT_TRUE(SaveRecordFile(cmd, "bare.dat"));
    cFlowCmd back;
    ASSERT_TRUE(LoadRecordFile(back, "bare.dat")) << c.kind;
    EXPECT_EQ(static_cast<bool>(back.m_spMove), c.move) << c.item << "/" << c.kind;
    EXPECT_EQ(static_cast<bool>(back.m_spShot), c.shot) << c.item << "/" << c.kind;
    EXPECT_EQ(static_cast<bool>(back.m_spCond), c.cond) << c.item << "/" << c.kind;
    if (c.move) {
      EXPECT_TRUE(*back.m_spMove == cEdMove());
    }
    if (c.cond) {
      EXPECT_TRUE(*back.m_spCond == cCondList());
    }
  }
  // An older file's upgrade rules skip a command without its record instead of following it.
  cFlowCmd charge;
  charge.m_cKind = kCmdMoveCharge;
  cFlowCmd back;
  ASSERT_TRUE(WriteOldReadNew(charge, 513, back));
  ASSERT_TRUE(back.m_spMove);
  cFlowCmd shot;
  shot.m_cKind = kCmdShot;
  ASSERT_TRUE(WriteOldReadNew(shot, 219, back));
  ASSERT_TRUE(back.m_spShot);
}

TEST(Flow, SubFlowNestingIsCapped) {
  for (int levels : {1, 2, kMaxSubFlowDepth}) {
    cFlow f = Nested(levels);
    ASSERT_TRUE(SaveRecordFile(f, "nested.dat"));
    cFlow back;
    EXPECT_TRUE(LoadRecordFile(back, "nested.dat")) << levels;
    EXPECT_TRUE(back == f) << levels;
  }
  // Saving has no such limit, so the file is written in full and it is the load that refuses it.
  for (int levels : {kMaxSubFlowDepth + 1, 40}) {
    cFlow f = Nested(levels);
    ASSERT_TRUE(SaveRecordFile(f, "nested.dat"));
    cFlow back;
    EXPECT_FALSE(LoadRecordFile(back, "nested.dat")) << levels;
  }
  // The depth count starts again with the next load.
  cFlow f = Nested(kMaxSubFlowDepth);
  // Follows loads that failed deep inside the nesting; a depth left over from them would make this
  // one fail at the permitted limit.
  ASSERT_TRUE(SaveRecordFile(f, "nested.dat"));
  cFlow back;
  EXPECT_TRUE(LoadRecordFile(back, "nested.dat"));
}

TEST(Flow, CountsBeyondTheFileFailTheLoad) {
  cFlowCmd cmd;  // its body ends with the parameter count
  Bytes file = {static_cast<unsigned char>(kProgramVersion & 0xFF),
                static_cast<unsigned char>(kProgramVersion >> 8), 0, 0};
  Bytes body = SavedBody(cmd);
  file.insert(file.end(), body.begin(), body.end());
  // No bytes follow the count, so even 1 is too many. The larger values, at four bytes each, ask
  // for 1 GiB and for more than 32 bits can express, and the list must still be empty after the
  // refusal.
  for (uint32_t count : {1u, 0x10000000u, 0x7FFFFFFFu}) {
    PutU32(file, file.size() - 4, count);
    WriteFileBytes("count.dat", file);
    cFlowCmd back;
    EXPECT_FALSE(LoadRecordFile(back, "count.dat")) << count;
    EXPECT_TRUE(back.m_vParam.empty()) << count;
  }
  // A negative count is damage as well.
  for (uint32_t count : {0xFFFFFFFFu, 0x80000000u}) {
    PutU32(file, file.size() - 4, count);
    WriteFileBytes("count.dat", file);
    cFlowCmd back;
    EXPECT_FALSE(LoadRecordFile(back, "count.dat")) << count;
  }

  cKeyCond key;
  Bytes kfile = {static_cast<unsigned char>(kProgramVersion & 0xFF),
                 static_cast<unsigned char>(kProgramVersion >> 8), 0, 0};
  Bytes kbody = SavedBody(key);
  kfile.insert(kfile.end(), kbody.begin(), kbody.end());
  // 4 bytes of version plus the 15 bytes before the key count in the body give its place in the
  // file.
  PutU32(kfile, 4 + 15, 20);  // one key more than the file holds
  WriteFileBytes("keys.dat", kfile);
  cKeyCond kback;
  EXPECT_FALSE(LoadRecordFile(kback, "keys.dat"));
}

TEST(Flow, KeyListsKeepTheirStoredLength) {
  // A stored count of 0 gives the usual 19 keys, all zero, while 3 and 25 are kept as they are.
  // Code that indexes the keys therefore can't count on 19 after a load.
  struct Case {
    int32_t count;
    size_t keys;  // 0: the file is refused
  } cases[] = {{0, 19}, {-4, 0}, {3, 3}, {25, 25}};
  for (const Case& c : cases) {
    cKeyCond key = KeyCond(0, 1);
    Bytes file = {static_cast<unsigned char>(kProgramVersion & 0xFF),
                  static_cast<unsigned char>(kProgramVersion >> 8), 0, 0};
    Bytes body = SavedBody(key);
    // Four bytes of field count, 7 of fields and 4 of string count; the key count and the keys are
    // written anew below.
    body.resize(15);  // fields and strings only
    file.insert(file.end(), body.begin(), body.end());
    file.resize(file.size() + 4);
    PutU32(file, file.size() - 4, static_cast<uint32_t>(c.count));
    // Adds nothing for 0 and -4, so those files end right after the count.
    for (int32_t i = 0; i < c.count; ++i) file.push_back(2);
    WriteFileBytes("keys.dat", file);
    cKeyCond back;
    ASSERT_EQ(LoadRecordFile(back, "keys.dat"), c.keys != 0) << c.count;
    // A refused file leaves no key list worth checking.
    if (c.keys == 0) continue;
    ASSERT_EQ(back.m_vKey.size(), c.keys) << c.count;
    EXPECT_EQ(back.m_vKey[0], c.count > 0 ? 2 : 0) << c.count;
    EXPECT_EQ(back.m_vKey.back(), c.count > 0 ? 2 : 0) << c.count;
  }
}
