// Commands read from files of older versions: kinds, parameters, moves and shots come back in
// today's layout. Every fixture is written by the program's own writer set back to the old
// version.
#include "model/command_upgrade.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "model/database_global.h"
#include "model/flow.h"
#include "model/record_bytes.h"

namespace {

// A command as an older program stored it (its parameter list as that program kept it).
struct cStored {
  // item selects the numbering, 0 for flow commands and 1 for item commands. kind is the number
  // the command had in the stored version, which may differ from today's.
  int item, kind;
  std::vector<int32_t> params;
};

// Writes the command at `version` (with the records `prepare` gives it) and reads it back.
cFlowCmd WriteAndRead(const cStored& s, int version, void (*prepare)(cFlowCmd&) = nullptr) {
  cFlowCmd cmd;
  cmd.m_cItemCmd = static_cast<int8_t>(s.item);
  cmd.m_cKind = static_cast<int8_t>(s.kind);
  // Attaches move or shot records before the copy below is made, so that they are written with the
  // body.
  if (prepare) prepare(cmd);
  // Save validates the list to today's length of the kind: write the body with the fields
  // of the stored kind but the parameter list the old program held.
  cDataFile* fp = nullptr;
  {
    // The writer uses the older version until this block ends. The read comes after it, so the
    // loader runs under the current version and has to take the old one from the file.
    cDataVersionScope older(version);
    fp = OpenWriteFile("older_cmd.dat");
    EXPECT_NE(fp, nullptr);
    // The ASSERT macros need a function returning void. This one returns a command, so a failure
    // is recorded with EXPECT and a default command goes back to the caller.
    if (!fp) return cFlowCmd();
    cFlowCmd bare = cmd;
    bare.m_vParam.clear();
    // Kind 0 has no parameters, so Save leaves the list alone and writes count 0 last.
    const int8_t kind = bare.m_cKind, item = bare.m_cItemCmd;
    bare.m_cKind = 0;
    bare.m_cItemCmd = 0;
    EXPECT_TRUE(bare.Save(fp));
    // The file must be closed before its bytes are read back, or buffered data could be missing.
    EXPECT_EQ(CloseFile(fp), 1);
    Bytes file = ReadFileBytes("older_cmd.dat");
    // The fields section starts after the version word and the field count.
    file[8] = static_cast<unsigned char>(item);
    file[9] = static_cast<unsigned char>(kind);
    // Cuts off the count 0 that ends the body, so that the real count and its parameters can take
    // its place.
    file.resize(file.size() - 4);
    auto put = [&file](uint32_t v) {
      // Appends the lowest byte first. A parameter of -1 becomes four bytes of 0xFF.
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(s.params.size()));
    for (int32_t p : s.params) put(static_cast<uint32_t>(p));
    FILE* out = std::fopen("older_cmd.dat", "wb");
    EXPECT_NE(out, nullptr);
    if (!out) return cFlowCmd();
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
  }
  // Loading runs the upgrade and then validation, so the result has today's kind number and list
  // length.
  cFlowCmd back;
  EXPECT_TRUE(LoadRecordFile(back, "older_cmd.dat"));
  // All cases share this file name. Removing the file keeps a later case whose write failed from
  // reading the data of an earlier one.
  std::remove("older_cmd.dat");
  return back;
}

std::vector<int32_t> Params(const cFlowCmd& c) {
  return std::vector<int32_t>(c.m_vParam.begin(), c.m_vParam.end());
}

// n zeros with the given entries set.
std::vector<int32_t> With(size_t n, std::initializer_list<std::pair<size_t, int32_t>> set) {
  std::vector<int32_t> v(n, 0);
  // The index is not checked, so it must be below n. With(11, {{0, 2}, {10, 1}}) gives 2, nine
  // zeros and 1.
  for (const auto& e : set) v[e.first] = e.second;
  return v;
}

// Databases large enough that no parameter of the cases is a reference out of range.
class cLargeDatabase {
 public:
  cLargeDatabase() {
    for (int i = 0; i < cDatabase::kListCount; ++i) Resize(i, 200);
  }
  // Database is global, so the enlarged lists would reach other tests. The destructor also runs
  // when a test leaves early, and it restores the defaults, not the contents held before.
  ~cLargeDatabase() { Database.SetDefault(); }

 private:
  static void Resize(int list, size_t n) {
    switch (list) {
      case 0: Database.m_vAnimeSet.resize(n); break;
      case 1: Database.m_vAnime.resize(n); break;
      case 2: Database.m_vBmpCharaExc.resize(n); break;
      case 3: Database.m_vSwordType.resize(n); break;
      case 4: Database.m_vEffect.resize(n); break;
      case 5: Database.m_vCharaEffect.resize(n); break;
      case 6: Database.m_vScrEffect.resize(n); break;
      case 7: Database.m_vPicture.resize(n); break;
      case 8: Database.m_vSound.resize(n); break;
      // List numbers above 8 end here, so a list added to cDatabase needs a case of its own to be
      // enlarged.
      default: Database.m_vBgm.resize(n); break;
    }
  }
};

}  // namespace

// Each row is written at its version, read back and compared after all rules and validation have
// run. An old row may therefore pass through several rules. Stage clear of 144 stores 2, 5, 6, 7:
// choice 2 becomes 3, the list grows from 4 to 11 entries, and entry 10 is set to 1. The row of
// 987 with the same command keeps its 2 and has 0 in entry 10, which shows that both changes come
// from the upgrade and not from validation.
TEST(CommandUpgrade, ParameterAndKindRules) {
  // Must live until the loop has finished, since validation checks references against these lists.
  cLargeDatabase large;
  struct Case {
    const char* name;
    // Many rules have rows on both sides of their limit, such as 943 and 944 for entry 10 of stage
    // clear, 766 and 767 for the turn, or 970 and 971 for erase and warp. The lower version is the
    // last one the rule applies to.
    int version;
    // The kind and list as the old program numbered them. A command that names another kind in its
    // parameters is affected twice: arrange of 733 moves from 37 to 38, and the kind 30 in its
    // first entry becomes 31.
    cStored stored;
    // Files up to 733 number the later kinds one lower. Flow kind 23 stays while 25 becomes 26;
    // item kind 8 stays while 9 becomes 10. The move also applies past the end of the table, so
    // 100 becomes 101, but a negative kind is left as it is.
    int kindAfter;
    // The whole list after padding or cutting. A kind outside its table has no parameters, so its
    // list comes back empty. The status rows show how rules add up: in 983 entries 5 and 15 go up
    // by one, so 3 becomes 4; in 984 only a 0 there becomes 1; from 985 on a 0 stays.
    std::vector<int32_t> after;
  } cases[] = {
      {"stage clear of 144 grows to 11 with p10 1", 144, {0, 17, {2, 5, 6, 7}}, 17,
       {3, 5, 6, 7, 0, 0, 0, 0, 0, 0, 1}},
      {"item stage clear of 144", 144, {1, 2, {2, 5, 6, 7}}, 2,
       {3, 5, 6, 7, 0, 0, 0, 0, 0, 0, 1}},
      {"stage clear of 944 keeps p10", 944, {0, 17, With(11, {{0, 2}})}, 17, With(11, {{0, 2}})},
      {"stage clear of 943 gets p10 1", 943, {0, 17, With(11, {{0, 2}})}, 17,
       With(11, {{0, 2}, {10, 1}})},
      {"music of 165 loops and moves to 36", 165, {0, 35, {4}}, 36, {4, 1}},
      {"screen effect 30 of 733 becomes 31", 733, {0, 30, {1, 2, 3}}, 31, {1, 2, 3}},
      {"status 2 of 733 stays 23", 733, {0, 23, {1, 2, 3, 4, 5, 6}}, 23, {1, 2, 3, 4, 5, 0}},
      {"arrange of 733 names kinds one higher", 733, {0, 37, {30, 4, 0, 0, 0}}, 38,
       {31, 4, 0, 0, 0}},
      {"arrange of 725 arranges kind 11", 725, {0, 37, {}}, 38, {11, 0, 0, 0, 0}},
      {"arrange of 726 limits in turn", 726, {0, 37, {11, 14, 0, 0, 0}}, 38, {11, 22, 0, 0, 0}},
      {"arrange of 726 small choice", 726, {0, 37, {11, 2, 0, 0, 0}}, 38, {11, 5, 0, 0, 0}},
      {"item arrange of 733", 733, {1, 22, {30, 4, 0, 0, 0}}, 23, {31, 4, 0, 0, 0}},
      {"item get of 733 moves to 10", 733, {1, 9, {1, 2}}, 10, {1, 2}},
      {"item status 2 of 733 stays 8", 733, {1, 8, {1, 2, 3, 4, 5, 6}}, 8, {1, 2, 3, 4, 5, 0}},
      {"arrange of 898 on kind 22", 898, {0, 38, {22, 0, 0, 0, 0}}, 38, {22, 2, 0, 0, 0}},
      {"arrange of 897 on kind 32", 897, {0, 38, {32, 0, 0, 0, 0}}, 38, {32, 1, 0, 0, 0}},
      {"arrange of 898 on kind 11", 898, {0, 38, {11, 14, 0, 0, 0}}, 38, {11, 15, 0, 0, 0}},
      {"arrange of 898 on kind 13", 898, {0, 38, {13, -1, 0, 0, 0}}, 38, {13, -1, 0, 0, 0}},
      {"target setting of 188", 188, {0, 21, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
       21, {0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 13, 0, 0}},
      {"chara effect of 194 opens slot 1", 194, {0, 29, {1, 2}}, 30, {1, 0, 2}},
      {"picture of 193", 193, {0, 31, {1, 2, 3, 4, 5, 6, 7}}, 32,
       {1, 2, 3, 4, 5, 6, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"graphic of 218 capped at 119", 218, {0, 25, {3, 119}}, 26, {3, 119, 0}},
      {"graphic of 218 moves up", 218, {0, 25, {3, 5}}, 26, {3, 6, 0}},
      {"graphic of 219 kept", 219, {0, 25, {3, 5}}, 26, {3, 5, 0}},
      {"message of 545", 545, {0, 19, std::vector<int32_t>(21, 5)}, 19,
       {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 1, 0, 1, 0, 5, 0, 0}},
      {"message of 545 shown with p0 7", 545, {0, 19, With(21, {{0, 7}})}, 19,
       With(21, {{0, 7}, {10, 1}, {14, 1}, {16, 1}})},
      {"message of 890 choice 8", 890, {0, 19, With(21, {{0, 8}, {10, 1}, {19, 4}, {20, 4}})}, 19,
       With(21, {{0, 9}, {10, 1}})},
      {"stage clear of 721 inserts choice 2", 721, {0, 17, With(11, {{0, 2}, {10, 1}})}, 17,
       With(11, {{0, 3}, {10, 1}})},
      {"turn of 766", 766, {0, 9, {4}}, 9, {10}},
      {"turn of 766 low choice", 766, {0, 9, {3}}, 9, {3}},
      {"turn of 767", 767, {0, 9, {4}}, 9, {4}},
      {"status 2 of 766", 766, {0, 23, {2, 9, 9, 9, 9, 9}}, 23, {5, 9, 9, 9, 9, 0}},
      {"status 2 of 209", 209, {0, 23, {0, 6}}, 23, {0, 7, 0, 0, 0, 0}},
      {"anime of 878", 878, {0, 28, {3, 7}}, 28, {3, 0}},
      {"anime of 879", 879, {0, 28, {3, 7}}, 28, {3, 7}},
      {"effect of 890", 890, {0, 29, {1, 4, 2, 3, 4, 5, 6, 7, 8, 9}}, 29,
       {1, 5, 2, 3, 4, 5, 1, 6, 7, 8}},
      {"effect of 964", 964, {0, 29, {1, 4, 2, 3, 4, 5, 6, 7, 8, 9}}, 29,
       {1, 4, 2, 3, 4, 5, 1, 6, 7, 8}},
      {"picture of 890", 890, {0, 32, With(16, {{1, 4}, {14, 3}})}, 32, With(16, {{1, 5}, {14, 3}})},
      {"erase of 970", 970, {0, 24, {1, 2, 3, 4}}, 24, {1, 2, 3, 0}},
      {"erase of 971", 971, {0, 24, {1, 2, 3, 4}}, 24, {1, 2, 3, 4}},
      {"warp of 970", 970, {0, 20, {5}}, 20, {0}},
      {"warp of 971", 971, {0, 20, {5}}, 20, {5}},
      {"block summon of 982", 982, {0, 13, {5}}, 13, {0}},
      {"block summon of 983", 983, {0, 13, {5}}, 13, {5}},
      {"chara summon of 202", 202, {0, 14, {3}}, 14, {0}},
      {"flow operation of 202", 202, {0, 16, {1, 2, 3}}, 16, {1, 2, 3, 0, 0}},
      {"flow operation of 759", 759, {0, 16, {1, 2, 3, 4, 5}}, 16, {1, 2, 3, 0, 0}},
      {"flow operation of 970", 970, {0, 16, {1, 2, 3, 4, 5}}, 16, {1, 2, 3, 4, 0}},
      {"item flow change of 970", 970, {1, 1, {1, 3}}, 1, {1, 3}},
      {"item flow change of 202", 202, {1, 1, {1, 2, 3}}, 1, {1, 2}},
      {"status of 972", 972, {0, 22, With(25, {{6, 7}})}, 22,
       With(25, {{5, 1}, {7, 7}, {15, 1}})},
      {"status of 167", 167, {0, 22, With(14, {{4, 10}, {6, 2}, {13, 12}})}, 22,
       With(25, {{4, 14}, {5, 1}, {7, 2}, {14, 16}, {15, 1}, {22, 2}})},
      {"status of 766 owners", 766, {0, 22, With(25, {{3, 2}, {6, 2}, {12, 3}})},
       22, With(25, {{3, 5}, {5, 1}, {7, 2}, {13, 6}, {15, 1}, {22, 2}})},
      {"status of 983", 983, {0, 22, With(25, {{0, 2}, {5, 3}, {7, 4}, {15, 6}})}, 22,
       With(25, {{0, 2}, {5, 4}, {7, 4}, {15, 7}})},
      {"status of 984", 984, {0, 22, With(25, {{0, 2}, {5, 3}, {7, 4}, {15, 6}})}, 22,
       With(25, {{0, 2}, {5, 3}, {7, 4}, {15, 6}})},
      {"status of 984 with zeros", 984, {0, 22, With(25, {{0, 2}, {7, 4}})}, 22,
       With(25, {{0, 2}, {5, 1}, {7, 4}, {15, 1}})},
      {"status of 985", 985, {0, 22, With(25, {{0, 2}, {7, 4}})}, 22,
       With(25, {{0, 2}, {7, 4}})},
      {"status of 986 is current", 986, {0, 22, With(25, {{6, 7}})}, 22, With(25, {{6, 7}})},
      {"current file runs no rule", 987, {0, 22, With(25, {{6, 7}})}, 22, With(25, {{6, 7}})},
      {"current stage clear only validated", 987, {0, 17, {2, 5}}, 17, With(11, {{0, 2}, {1, 5}})},
      {"kind outside the table", 733, {0, 100, {1, 2}}, 101, {}},
      {"negative kind", 500, {0, -7, {1, 2}}, -7, {}},
      {"item kind outside the table", 733, {1, 60, {1}}, 61, {}},
  };
  for (const Case& c : cases) {
    cFlowCmd back = WriteAndRead(c.stored, c.version);
    // EXPECT lets the remaining rows run after a failure, and the name tells which one failed.
    EXPECT_EQ(back.m_cKind, c.kindAfter) << c.name;
    EXPECT_EQ(back.m_cItemCmd, c.stored.item) << c.name;
    EXPECT_EQ(Params(back), c.after) << c.name;
  }
}

TEST(CommandUpgrade, ArrangeOf725HasFiveParametersBeforeValidation) {
  cFlowCmd cmd;
  cmd.m_cKind = 37;
  // Calls the upgrade without a file and without validation. The row of 725 above cannot show who
  // supplied the five entries, as validation would pad the list too; here they must come from the
  // rule itself.
  UpgradeFlowCmd(cmd, 725);
  EXPECT_EQ(cmd.m_cKind, 38);
  EXPECT_EQ(Params(cmd), std::vector<int32_t>({11, 0, 0, 0, 0}));

  // The item flow change: five entries after the 971 rule, then two.
  cFlowCmd change;
  change.m_cItemCmd = 1;
  change.m_cKind = 1;
  change.m_vParam = {1, 2, 3, 4, 5, 6, 7};
  UpgradeFlowCmd(change, 971);
  EXPECT_EQ(Params(change), std::vector<int32_t>({1, 2}));
}

TEST(CommandUpgrade, FlowOperationGetsUnusedConditionsBefore764) {
  cFlowCmd op = WriteAndRead({0, 16, {1, 2, 3, 4, 5}}, 763);
  // Stops here if there is no condition record, since the next lines go through the pointer.
  ASSERT_TRUE(op.m_spCond);
  EXPECT_EQ(op.m_spCond->m_cUse, 0);
  EXPECT_TRUE(op.m_spCond->m_vCond.empty());
  // The item flow change shares kind 16's rows only from 971 on.
  cFlowCmd change = WriteAndRead({1, 1, {1, 2}}, 763);
  EXPECT_FALSE(change.m_spCond);
  // Another kind of the same version gets no record, so the rule depends on the kind as well as on
  // the version.
  cFlowCmd wait = WriteAndRead({0, 1, {}}, 763);
  EXPECT_FALSE(wait.m_spCond);
}

// Covers rules that change the attached move or shot record instead of the parameter list. Each
// row sets members to values the rule would change, and the row for the next version often stores
// the same values to show that they then stay.
TEST(CommandUpgrade, MoveAndShotRules) {
  struct Case {
    const char* name;
    int version, item, kind;
    // Plain function pointers, so the lambdas below cannot capture anything and must work on the
    // command they are given.
    void (*prepare)(cFlowCmd&);
    bool (*check)(const cFlowCmd&);
  } cases[] = {
      {"charge of 513 resets its angles", 513, 0, 5,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         c.m_spMove->m_sAngle = 100;
         c.m_spMove->m_sAngleClone = 50;
         // Stored as 0 because the rule sets it to 1; storing 1 would pass even without the rule.
         c.m_spMove->m_cAngleReverse = 0;
       },
       [](const cFlowCmd& c) {
         return c.m_spMove->m_sAngle == 0 && c.m_spMove->m_sAngleClone == 0 &&
                c.m_spMove->m_cAngleReverse == 1;
       }},
      {"charge of 514 keeps its angles", 514, 0, 5,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         c.m_spMove->m_sAngle = 100;
         c.m_spMove->m_sAngleClone = 50;
         c.m_spMove->m_cAngleReverse = 0;
       },
       [](const cFlowCmd& c) {
         return c.m_spMove->m_sAngle == 100 && c.m_spMove->m_sAngleClone == 50 &&
                c.m_spMove->m_cAngleReverse == 0;
       }},
      {"warp of 891 places an enlarged character", 891, 0, 20,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         // Up to 891 the position becomes 2, for the flow warp and for the item warp alike. The
         // parameter list was stored empty, and validation brings it to one entry.
         c.m_spMove->m_cGiantPos = 0;
       },
       [](const cFlowCmd& c) { return c.m_spMove->m_cGiantPos == 2 && c.m_vParam.size() == 1; }},
      {"item warp of 891", 891, 1, 5,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         c.m_spMove->m_cGiantPos = 0;
       },
       [](const cFlowCmd& c) { return c.m_spMove->m_cGiantPos == 2 && c.m_vParam.size() == 1; }},
      {"warp of 892 keeps its position", 892, 0, 20,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         c.m_spMove->m_cGiantPos = 1;
       },
       [](const cFlowCmd& c) { return c.m_spMove->m_cGiantPos == 1; }},
      {"warp of 766 moves its type and targets", 766, 0, 20,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         // Two rules meet here. Up to 766 a set type of 2 becomes 5, and up to 881 both target
         // switches are turned on. The row of 881 below keeps its type 2 and gets only the
         // switches.
         c.m_spMove->m_cSetType = 2;
         c.m_spMove->m_cTargetXOn = 0;
         c.m_spMove->m_cTargetYOn = 0;
       },
       [](const cFlowCmd& c) {
         return c.m_spMove->m_cSetType == 5 && c.m_spMove->m_cTargetXOn == 1 &&
                c.m_spMove->m_cTargetYOn == 1;
       }},
      {"warp of 766 from itself", 766, 0, 20,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         // Type 1 lies below the choices that move, so it stays.
         c.m_spMove->m_cSetType = 1;
       },
       [](const cFlowCmd& c) { return c.m_spMove->m_cSetType == 1; }},
      {"item warp of 881 targets", 881, 1, 5,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         c.m_spMove->m_cSetType = 2;
         c.m_spMove->m_cTargetXOn = 0;
       },
       [](const cFlowCmd& c) {
         return c.m_spMove->m_cSetType == 2 && c.m_spMove->m_cTargetXOn == 1;
       }},
      {"warp of 882 keeps its targets", 882, 0, 20,
       [](cFlowCmd& c) {
         CreateShared(c.m_spMove);
         c.m_spMove->m_cTargetXOn = 0;
       },
       [](const cFlowCmd& c) { return c.m_spMove->m_cTargetXOn == 0; }},
      {"shot of 219 graphic up", 219, 0, 11,
       [](cFlowCmd& c) {
         CreateShared(c.m_spShot);
         // The shot record moves up by one until 219, one version later than the graphic command
         // in the table above, where 219 is already kept.
         c.m_spShot->m_sGraphic = 7;
       },
       [](const cFlowCmd& c) { return c.m_spShot->m_sGraphic == 8; }},
      {"shot of 219 graphic capped", 219, 0, 11,
       [](cFlowCmd& c) {
         CreateShared(c.m_spShot);
         // Like the other graphic numbers, 119 is the limit and is not raised.
         c.m_spShot->m_sGraphic = 119;
       },
       [](const cFlowCmd& c) { return c.m_spShot->m_sGraphic == 119; }},
      {"shot of 220 kept", 220, 0, 11,
       [](cFlowCmd& c) {
         CreateShared(c.m_spShot);
         c.m_spShot->m_sGraphic = 7;
       },
       [](const cFlowCmd& c) { return c.m_spShot->m_sGraphic == 7; }},
      {"sword of 219 is no shot", 219, 0, 12,
       [](cFlowCmd& c) {
         CreateShared(c.m_spShot);
         // Kind 12 carries a shot record here too, but the rule goes by the command kind, so the 7
         // stays.
         c.m_spShot->m_sGraphic = 7;
       },
       [](const cFlowCmd& c) { return c.m_spShot->m_sGraphic == 7; }},
  };
  for (const Case& c : cases) {
    cFlowCmd back = WriteAndRead({c.item, c.kind, {}}, c.version, c.prepare);
    // The checks go through one of these pointers, so the test stops if neither record came back.
    ASSERT_TRUE(back.m_spMove || back.m_spShot) << c.name;
    EXPECT_TRUE(c.check(back)) << c.name;
  }
}
