// Pages "7" to "10" of the system settings sheet.
#include "editor/system/sys_compat_pages.h"

#include <iterator>

#include "editor/base/win32/editor_globals.h"
#include "model/system_data.h"

namespace {

// Switches 1 to 50 in number order over the four pages; item numbers repeat between pages
// "8", "9" and "10", each page having its own dialog.
const SysCompatBox kPage7[] = {
    {1358, 1},  {1359, 2},  {1364, 3},  {1365, 4},  {1366, 5},  {1367, 6},
    {1368, 7},  {1369, 8},  {1370, 9},  {1371, 10}, {1372, 11}, {1373, 12},
    {1374, 13}, {1375, 14}, {1376, 15}, {1377, 16}, {1378, 17}};
const SysCompatBox kPage8[] = {
    {1485, 18}, {1486, 19}, {1487, 20}, {1488, 21}, {1489, 22}, {1490, 23}, {1491, 24}, {1492, 25},
    {1493, 26}, {1494, 27}, {1495, 28}, {1496, 29}, {1497, 30}, {1498, 31}, {1499, 32}};
const SysCompatBox kPage9[] = {
    {1495, 33}, {1496, 34}, {1497, 35}, {1498, 36}, {1499, 37}, {1500, 38}, {1501, 39}, {1502, 40},
    {1503, 41}, {1504, 42}, {1505, 43}, {1506, 44}, {1507, 45}, {1508, 46}, {1509, 47}};
const SysCompatBox kPage10[] = {{1501, 48}, {1502, 49}, {1503, 50}};

}  // namespace

// Each known page gets its table together with its length, so callers never need the array sizes.
// Between them the tables cover 17 + 15 + 15 + 3 = 50 switches. `count` is written on every path
// and must not be null.
const SysCompatBox* SysCompatBoxes(int number, int* count) {
  switch (number) {
    case 7: *count = int(std::size(kPage7)); return kPage7;
    case 8: *count = int(std::size(kPage8)); return kPage8;
    case 9: *count = int(std::size(kPage9)); return kPage9;
    case 10: *count = int(std::size(kPage10)); return kPage10;
    default: *count = 0; return nullptr;
  }
}

cSysCompatPage::cSysCompatPage(int number, cDlg* parent, cApp* app)
    : cSysPage(number, parent, app) {
  int count = 0;
  const SysCompatBox* boxes = SysCompatBoxes(number, &count);
  // Sized once before binding, so no element moves afterwards. On page 8, element 0 ties item 1485
  // to switch 18. An unknown number gives a count of 0, and the null table is never read.
  m_vCheck.resize(count);
  for (int i = 0; i < count; ++i) {
    m_vCheck.At(i).param.Set(boxes[i].id, &g_SysData.CompatSwitch(boxes[i].sw));
  }
}

cSysCompatPage::~cSysCompatPage() { CloseAndUnregister(); }

// Does not call the base version: this class's `m_vCheck` hides the base vector of the same name,
// and only this one is filled.
void cSysCompatPage::AttachPageCtrls() { AttachCtrls(m_vCheck); }
