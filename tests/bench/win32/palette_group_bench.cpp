// A 512 x 512 stage with a quarter of its cells holding characters (grouped, linked to the
// stage palette): times one group-window scan of the character grid, one palette insert with
// the refresh that follows it (inheritance re-applied, stage and common palette validated
// with their second pass), and one palette click (the pen picked with its default link).
// Prints milliseconds; never fails on time.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "editor/stage/group_wnd.h"
#include "editor/stage/palette_edit.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

double Ms(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

int main() {
  if (EdStage.SetSize(512, 512, 0, 0) != 1) {
    std::printf("stage not made\n");
    return 1;
  }
  cStagePaletteScope scope(EdStage);
  for (int i = 0; i < 20; ++i) {
    cEdChara c;
    c.m_sGraphic = 1;
    c.m_cOperator = 1;
    EdStage.m_Palette.m_vChara.push_back(c);
  }
  int placed = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      if ((x + y) % 4 != 0) continue;
      cEdChara c = EdStage.m_Palette.m_vChara[1 + placed % 19];
      c.m_cHasGroup = 1;
      c.m_sGroupNo = int16_t(placed % 60);
      c.m_cLinkKind = kLinkStage;
      c.m_sLinkIndex = int16_t(1 + placed % 19);
      c.m_bbInherit.assign(kCharaInheritCount, 0);
      EdStage.m_vChara[EdStage.CellIndex(x, y)] = c;
      ++placed;
    }
  }

  int8_t used[kGroupCount];
  const int rounds = 5;
  auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) FindUsedGroups(EdStage, used);
  const double scan = Ms(t) / rounds;
  int usedCount = 0;
  for (int8_t u : used) usedCount += u;

  t = std::chrono::steady_clock::now();
  InsertNewPaletteEntry(1, 1, 5);
  RefreshAfterPaletteEdit(1);
  const double insert = Ms(t);

  StageDoc.m_nSelectedPalette = 1;
  StageDoc.m_nSelectedEntry = 7;
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) PickPalettePen(1, 1);
  const double click = Ms(t) / 100;

  std::printf("placed characters: %d, groups used: %d\n", placed, usedCount);
  std::printf("group window scan: %.2f ms\n", scan);
  std::printf("palette insert with refresh and validation: %.2f ms\n", insert);
  std::printf("palette click (pen pick): %.4f ms\n", click);
  return 0;
}
