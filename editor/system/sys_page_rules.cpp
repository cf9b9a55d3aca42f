// The window-free rules and row tables of the system settings pages "1", "2", "3" and "6".
#include "editor/system/sys_page_rules.h"

namespace {

using S = cEdSysData;

// The last field is 0 throughout, so a box that gets disabled is not asked to clear and its check
// survives until the source is set again.
const SysEnableRule kGeneralRules[] = {
    {1327, 1357, 1, 0},  // the score per 1UP follows "1UP at stage clear"
    {1358, 1356, 1, 0},  // manual replay saving and
    {1456, 1356, 1, 0},  // the replay name composition follow replay saving
    {1329, 1361, 1, 0},  // the effect speed follows the invincibility effect
};

// Targets and sources repeat the ids of kSysModeRows: lives against infinite, then the five flags
// against ranking. An id changed in one table must change in the other.
const SysEnableRule kModeRules[] = {
    {1321, 1327, 0, 0}, {1330, 1328, 0, 0}, {1337, 1344, 0, 0},  // lives unless "∞"
    {1356, 1320, 1, 1}, {1358, 1320, 1, 1},  // shared lives: cleared when off
    {1326, 1325, 1, 0}, {1323, 1325, 1, 0}, {1324, 1325, 1, 0}, {1350, 1325, 1, 0},
    {1351, 1325, 1, 0}, {1332, 1335, 1, 0}, {1333, 1335, 1, 0}, {1334, 1335, 1, 0},
    {1352, 1335, 1, 0}, {1353, 1335, 1, 0}, {1339, 1342, 1, 0}, {1340, 1342, 1, 0},
    {1341, 1342, 1, 0}, {1354, 1342, 1, 0}, {1355, 1342, 1, 0},
};

// Control ids are unique only within a page: 1320 is m_bSpacePause here but m_bShareLives in
// kModeChecks. Use a check table only with the rules of the same page.
const SysCheckRow kGeneralChecks[] = {
    {1320, &S::m_bSpacePause},      {1318, &S::m_bHideObjectsOnPause},
    {1319, &S::m_bSymbolText},      {1350, &S::m_bTextShadow},
    {1349, &S::m_bEvenCharSpacing}, {1360, &S::m_bDeathEffectByCmd},
    {1357, &S::m_b1UpOnStageClear}, {1344, &S::m_bTestFlowsAlways},
    {1356, &S::m_bReplaySave},      {1358, &S::m_bReplayManualSave},
    {1359, &S::m_bOldFileDialog},   {1361, &S::m_bInvincibleEffect},
    {1362, &S::m_bColorAnime256},
};

const SysCheckRow kModeChecks[] = {
    {1320, &S::m_bShareLives},
    {1356, &S::m_bMapOnDeath},
    {1358, &S::m_bShowLivesOnMap},
    {1329, &S::m_bAllWorldsOpen},
    {1345, &S::m_bStoryShowHighScore},
    {1346, &S::m_bStoryShowTotalScore},
    {1347, &S::m_bChallengeShowHighScore},
    {1348, &S::m_bChallengeShowTotalScore},
    {1349, &S::m_bStoryRestoreVarsOnMap},
    {1357, &S::m_bChallengeRestoreVars},
    {1359, &S::m_bFreeRestoreVars},
    {1360, &S::m_bTestRestoreVars},
    {1361, &S::m_bStoryPauseRetry},
    {1362, &S::m_bChallengePauseRetry},
    {1363, &S::m_bStoryPauseToMap},
    {1364, &S::m_bNewGameChooseFile},
    {1365, &S::m_bAutoSaveEachStage},
};

// N is deduced from the array, so the reported count follows when rows are added or removed. A
// null count is allowed, and the returned pointer stays valid because the tables are static.
template <class T, int N>
const T* Table(const T (&table)[N], int* count) {
  if (count) *count = N;
  return table;
}

}  // namespace

// The flag ids stand in column order, not numeric order: the story row begins 1326, 1323, 1324.
// Sorting them would tie the boxes to other columns.
const SysModeRow kSysModeRows[kSysEditedModes] = {
    {1321, 1322, 1327, 1325, {1326, 1323, 1324, 1350, 1351}},
    {1330, 1331, 1328, 1335, {1332, 1333, 1334, 1352, 1353}},
    {1337, 1338, 1344, 1342, {1339, 1340, 1341, 1354, 1355}},
};

// The row index is also the index into the stock vectors of the system data, so rows must not be
// reordered. Reset ids are stock + 130 only up to 1348; 1408 pairs with 1479, so look them up
// rather than compute them.
const SysStockRow kSysStockRows[kStockCount] = {
    {1327, 1457}, {1328, 1458}, {1329, 1459}, {1330, 1460}, {1331, 1461}, {1332, 1462},
    {1333, 1463}, {1334, 1464}, {1335, 1465}, {1336, 1466}, {1337, 1467}, {1338, 1468},
    {1339, 1469}, {1340, 1470}, {1341, 1471}, {1342, 1472}, {1343, 1473}, {1344, 1474},
    {1345, 1475}, {1346, 1476}, {1347, 1477}, {1348, 1478}, {1408, 1479}, {1416, 1480},
    {1417, 1481},
};

// Ids run in threes until the last row, which jumps from 1402 to 1405, so an id cannot be computed
// from the row index.
const SysSeRow kSysSeRows[kSeCount] = {
    {1355, 1356, 1357}, {1358, 1359, 1360}, {1361, 1362, 1363}, {1364, 1365, 1366},
    {1367, 1368, 1369}, {1370, 1371, 1372}, {1373, 1374, 1375}, {1376, 1377, 1378},
    {1379, 1380, 1381}, {1382, 1383, 1384}, {1385, 1386, 1387}, {1388, 1389, 1390},
    {1391, 1392, 1393}, {1394, 1395, 1396}, {1397, 1398, 1399}, {1400, 1401, 1402},
    {1405, 1406, 1407},
};

// The play button's id follows the combo box's in some rows (1349, 1350) and precedes it in others
// (1352, 1351), so the column decides the role, not the numeric order.
const SysBgmRow kSysBgmRows[kBgmSceneCount] = {
    {1349, 1350, 1453}, {1352, 1351, 1454}, {1354, 1353, 1455},
    {1404, 1403, 1456}, {1418, 1419, 1482}, {1420, 1421, 1483},
};

// The row at index 8 is the text row: it has no spin, hence the 0, and its kind is 1.
// SysIniRowBinds compares this kind with that of the stored key.
const SysIniRow kSysIniRows[kIniKeyCount] = {
    {1418, 1423, 1424, 0}, {1419, 1426, 1427, 0}, {1420, 1428, 1429, 0},
    {1421, 1430, 1431, 0}, {1422, 1425, 1434, 0}, {1432, 1433, 1437, 0},
    {1435, 1436, 1440, 0}, {1438, 1439, 1443, 0}, {1441, 1442, 0, 1},
    {1444, 1445, 1446, 0}, {1447, 1448, 1449, 0},
};

namespace {

// The colour edits follow the 24-bit format; each reset box follows its stock box.
std::vector<SysEnableRule> MakeSoundRules() {
  // 1409 is a combo box, not a check box: value 0 disables the three colour edits, and any other
  // value enables them.
  std::vector<SysEnableRule> rules = {{1410, 1409, 1, 0}, {1412, 1409, 1, 0}, {1414, 1409, 1, 0}};
  for (const SysStockRow& row : kSysStockRows) rules.push_back({row.reset, row.stock, 1, 0});
  return rules;
}

}  // namespace

// Gives one state per rule, in rule order, without merging states for the same target. Nothing is
// applied here, so a clear requested by one rule is not visible to later rules through value().
std::vector<SysEnableState> EvaluateSysEnableRules(const SysEnableRule* rules, int count,
                                                   const std::function<int(int)>& value) {
  std::vector<SysEnableState> out;
  // A null table or a count of zero or less gives an empty result.
  for (int i = 0; rules && i < count; ++i) {
    const SysEnableRule& r = rules[i];
    const bool set = value(r.source) != 0;
    // For {1321, 1327, 0, 0}, a checked 1327 makes set true and, as whenSet is 0, enabled false.
    const bool enabled = r.whenSet ? set : !set;
    // Clearing needs both a disabled target and the flag: {1356, 1320, 1, 1} with 1320 off gives
    // {1356, false, true}, and with 1320 on {1356, true, false}.
    out.push_back({r.target, enabled, !enabled && r.clearWhenOff});
  }
  return out;
}

const SysEnableRule* SysGeneralRules(int* count) { return Table(kGeneralRules, count); }
const SysEnableRule* SysModeRules(int* count) { return Table(kModeRules, count); }
const SysEnableRule* SysSoundRules(int* count) {
  // Built on the first call and not changed afterwards, so the returned data pointer remains valid
  // for later callers.
  static const std::vector<SysEnableRule> rules = MakeSoundRules();
  if (count) *count = int(rules.size());
  return rules.data();
}

const SysCheckRow* SysGeneralChecks(int* count) { return Table(kGeneralChecks, count); }
const SysCheckRow* SysModeChecks(int* count) { return Table(kModeChecks, count); }

bool SysIniRowBinds(const cVector<cEdIniKey>& keys, int row) {
  // The key list can be shorter than the row table, so the index is checked against both before
  // either is read.
  if (row < 0 || row >= kIniKeyCount || row >= int(keys.size())) return false;
  return keys.At(row).m_nKind == kSysIniRows[row].kind;
}
