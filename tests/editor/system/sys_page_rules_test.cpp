// The window-free rules of the system settings pages: enabling rules, the row tables and
// which "System.ini" rows bind.
#include "editor/system/sys_page_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The evaluated state of `target` with the given control values (others 0).
SysEnableState StateOf(const SysEnableRule* rules, int count, const std::map<int, int>& values,
                       int target) {
  // Looks values up through a callback. An id missing from `values` reads as 0, like an unticked
  // box or a combo on its first row, so a case names only the controls that are not 0.
  const auto states = EvaluateSysEnableRules(rules, count, [&](int id) {
    const auto it = values.find(id);
    return it == values.end() ? 0 : it->second;
  });
  for (const SysEnableState& s : states) {
    if (s.target == target) return s;
  }
  // ADD_FAILURE records the failure and lets the function go on. The fallback state below equals
  // that of a plainly disabled control, so this message is what tells a missing rule from a
  // disabled target.
  ADD_FAILURE() << "no rule for " << target;
  return {target, false, false};
}

// Every case must name its page, because item numbers repeat between pages: 1356 is a controlling
// box on kGeneral and a controlled one on kMode.
enum Page { kGeneral, kMode, kSound };
const SysEnableRule* Rules(Page page, int* count) {
  switch (page) {
    case kGeneral: return SysGeneralRules(count);
    case kMode: return SysModeRules(count);
    default: return SysSoundRules(count);
  }
}

TEST(SysPageRules, EnablingFollowsTheControlsAsTheyStand) {
  // `values` describes the controls that decide and `target` the one decided on. Several cases set
  // a control belonging to another row to show that it has no influence: the story SP column stays
  // off although 1335, the challenge mode's ranking box, is ticked.
  const struct {
    const char* name;
    Page page;
    std::map<int, int> values;
    int target;
    bool enabled, clear;
  } cases[] = {
      {"1UP score without 1UP at clear", kGeneral, {}, 1327, false, false},
      {"1UP score with 1UP at clear", kGeneral, {{1357, 1}}, 1327, true, false},
      {"manual replay save without saving", kGeneral, {}, 1358, false, false},
      {"manual replay save with saving", kGeneral, {{1356, 1}}, 1358, true, false},
      {"replay names with saving", kGeneral, {{1356, 1}}, 1456, true, false},
      {"replay names without saving", kGeneral, {{1357, 1}}, 1456, false, false},
      {"effect speed with the effect", kGeneral, {{1361, 1}}, 1329, true, false},
      {"effect speed without it", kGeneral, {}, 1329, false, false},
      {"story lives with infinite", kMode, {{1327, 1}}, 1321, false, false},
      {"story lives finite", kMode, {}, 1321, true, false},
      {"challenge lives with infinite", kMode, {{1328, 1}}, 1330, false, false},
      {"free lives with infinite", kMode, {{1344, 1}}, 1337, false, false},
      {"map on death, lives not shared", kMode, {}, 1356, false, true},
      {"lives on map, lives not shared", kMode, {}, 1358, false, true},
      {"map on death, lives shared", kMode, {{1320, 1}}, 1356, true, false},
      {"lives on map, lives shared", kMode, {{1320, 1}}, 1358, true, false},
      {"story score column, ranking on", kMode, {{1325, 1}}, 1326, true, false},
      {"story SP column, ranking off", kMode, {{1335, 1}}, 1351, false, false},
      {"challenge HP column, ranking on", kMode, {{1335, 1}}, 1352, true, false},
      {"free time column, ranking off", kMode, {{1325, 1}}, 1340, false, false},
      {"free SP column, ranking on", kMode, {{1342, 1}}, 1355, true, false},
      {"red at 256 colours", kSound, {}, 1410, false, false},
      {"blue at 24 bits", kSound, {{1409, 1}}, 1414, true, false},
      {"first reset box, stock on", kSound, {{1327, 1}}, 1457, true, false},
      {"last reset box, stock off", kSound, {{1327, 1}}, 1481, false, false},
      {"last reset box, stock on", kSound, {{1417, 1}}, 1481, true, false},
  };
  for (const auto& c : cases) {
    int count = 0;
    const SysEnableRule* rules = Rules(c.page, &count);
    const SysEnableState s = StateOf(rules, count, c.values, c.target);
    EXPECT_EQ(s.enabled, c.enabled) << c.name;
    // `clear` is separate from `enabled`: a disabled control normally keeps its value, and only
    // the two map boxes of kMode also ask to be unticked.
    EXPECT_EQ(s.clear, c.clear) << c.name;
  }
}

TEST(SysPageRules, EveryResetBoxAndFlagBoxHasOneRule) {
  int count = 0;
  const SysEnableRule* sound = SysSoundRules(&count);
  // A multiset, since a plain set would swallow a second rule for the same target and the count of
  // 1 below could not fail.
  std::multiset<int> targets;
  for (int i = 0; i < count; ++i) targets.insert(sound[i].target);
  for (const SysStockRow& row : kSysStockRows) EXPECT_EQ(targets.count(row.reset), 1u) << row.reset;
  // The total catches what the loop cannot see, a rule added or lost outside the reset boxes,
  // where three are expected.
  EXPECT_EQ(count, kStockCount + 3);

  const SysEnableRule* mode = SysModeRules(&count);
  // Starts again from empty, so that the counts below come from the mode rules alone.
  targets.clear();
  for (int i = 0; i < count; ++i) targets.insert(mode[i].target);
  for (const SysModeRow& row : kSysModeRows) {
    for (int id : row.flags) EXPECT_EQ(targets.count(id), 1u) << id;
  }
}

// Controls are found by item number: within one page no number may serve two controls.
TEST(SysPageRules, ItemNumbersAreUniqueWithinEachPage) {
  std::vector<int> page2, page3, page6;
  int count = 0;
  const SysCheckRow* checks = SysModeChecks(&count);
  for (int i = 0; i < count; ++i) page2.push_back(checks[i].id);
  // 1336, the world count edit, and 1343 stand in neither row table, so they are added by hand.
  page2.push_back(1336);
  page2.push_back(1343);
  for (const SysModeRow& r : kSysModeRows) {
    for (int id : {r.lives, r.livesSpin, r.infinite, r.ranking}) page2.push_back(id);
    for (int id : r.flags) page2.push_back(id);
  }
  for (const SysStockRow& r : kSysStockRows) page3.insert(page3.end(), {r.stock, r.reset});
  for (const SysSeRow& r : kSysSeRows) page3.insert(page3.end(), {r.edit, r.browse, r.play});
  for (const SysBgmRow& r : kSysBgmRows) page3.insert(page3.end(), {r.combo, r.play, r.loop});
  // These seven belong to no row: the bitmap format combo 1409 and the controls of the three
  // colour values up to 1415.
  for (int id = 1409; id <= 1415; ++id) page3.push_back(id);
  for (const SysIniRow& r : kSysIniRows) {
    page6.insert(page6.end(), {r.name, r.value});
    // A row without a spin holds 0 there. Adding that 0 would count a control that does not exist
    // and spoil the expected size.
    if (r.spin) page6.push_back(r.spin);
  }
  page6.insert(page6.end(), {1466, 1467, 1497});
  // The sizes are sums over the tables. On page 2 that is 17 check boxes, the 2 added by hand, and
  // 3 modes with 4 controls and 5 flags each, 46 in all. Page 6 has 22 name and value boxes but 10
  // spins, as one of its 11 rows has none.
  const struct { const char* name; const std::vector<int>* ids; size_t size; } pages[] = {
      {"page 2", &page2, 17u + 2 + 3 * 9}, {"page 3", &page3, 50u + 51 + 18 + 7},
      {"page 6", &page6, 22u + 10 + 3}};
  for (const auto& p : pages) {
    const std::set<int> unique(p.ids->begin(), p.ids->end());
    // A number used twice makes the set smaller than the list. The size check after it notices a
    // table that lost or gained a row, which uniqueness alone would let pass.
    EXPECT_EQ(unique.size(), p.ids->size()) << p.name;
    EXPECT_EQ(p.ids->size(), p.size) << p.name;
  }
}

TEST(SysPageRules, CheckTablesBindDistinctFields) {
  for (bool general : {true, false}) {
    int count = 0;
    const SysCheckRow* rows = general ? SysGeneralChecks(&count) : SysModeChecks(&count);
    EXPECT_EQ(count, general ? 13 : 17);
    cEdSysData record;
    std::set<const int*> fields;
    // Each member pointer is applied to the same record, so two rows bound to one field give the
    // same address and the set ends up smaller than `count`.
    for (int i = 0; i < count; ++i) fields.insert(&(record.*rows[i].field));
    EXPECT_EQ(int(fields.size()), count);
  }
}

TEST(SysPageRules, IniRowsBindOnlyKeysOfTheirOwnKind) {
  cEdSysData record;
  for (int row = 0; row < kIniKeyCount; ++row) {
    EXPECT_TRUE(SysIniRowBinds(record.m_vIniKey, row)) << row;
  }
  cVector<cEdIniKey> keys = record.m_vIniKey;
  keys.At(2).m_nKind = 1;  // "Bpp" stored as a text key
  keys.At(8).m_nKind = 0;  // "FreeStage" stored as a numeric key
  // Rows 7 and 10 show that a key of the wrong kind unbinds its own row and no other. Rows -1 and
  // 11 lie just outside the 11 rows and must be refused without a lookup failing.
  const struct { int row; bool binds; } cases[] = {
      {0, true}, {2, false}, {7, true}, {8, false}, {10, true}, {-1, false}, {11, false}};
  for (const auto& c : cases) EXPECT_EQ(SysIniRowBinds(keys, c.row), c.binds) << c.row;

  // Fewer keys than rows: the missing rows bind to nothing.
  cVector<cEdIniKey> few = record.m_vIniKey;
  // Five keys have the indices 0 to 4, so row 4 is the last that can bind and row 5 the first that
  // cannot.
  few.resize(5);
  EXPECT_TRUE(SysIniRowBinds(few, 4));
  EXPECT_FALSE(SysIniRowBinds(few, 5));
  // More keys than rows: the rows still bind by their own index.
  cVector<cEdIniKey> many = record.m_vIniKey;
  many.resize(14);
  EXPECT_TRUE(SysIniRowBinds(many, 10));
}

TEST(SysPageRules, OnlyRealMusicEntriesPlay) {
  // Entry 0 stands for no music, so the playable values run from 1 to count - 1. With 5 entries 4
  // plays and 5 does not; with a single entry nothing does.
  const struct { int value, count; bool plays; } cases[] = {
      {0, 5, false}, {1, 5, true}, {4, 5, true}, {5, 5, false}, {-1, 5, false}, {1, 1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(SysBgmPlayable(c.value, c.count), c.plays) << c.value << " of " << c.count;
  }
}

}  // namespace
