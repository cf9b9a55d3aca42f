// Prints what one full redraw of the stage editor's view costs under Wine: a 640 x 480 view
// with a block, a character and an item placed in every visible cell, drawn from masked
// 8-bit sheets as the editor loads them.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/stage/stage_wnd.h"
#include "model/database_global.h"
#include "model/stage.h"
#include "model/stage_doc.h"

int main() {
  InitCommonControls();
  SetDlgScrollIds(1008, 1009);
  const struct { int id, width, height; } sheets[] = {
      {kBmpBlock, 64, 480}, {kBmpCharacter, 640, 480}, {kBmpItemMini, 64, 240}, {kBmpMark, 128, 480}};
  for (const auto& s : sheets) {
    if (!g_EditorDibs[s.id].Create(s.width, s.height, 8, true)) return 1;
  }
  EdStage.SetDefault();
  EdStage.SetSize(100, 100, 0, 0);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const int i = EdStage.CellIndex(x, y);
      cEdBlock& b = EdStage.m_vBlock[i];
      b.m_sGraphic = int16_t(1 + (x + y) % 29);
      b.m_cGraphicKind = 0;
      b.m_cMark = 1;
      b.m_sMarkNo = 3;
      cEdChara& c = EdStage.m_vChara[i];
      c.m_sGraphic = int16_t(1 + x % 14);
      c.m_cGraphicKind = 1;
      c.m_sAnimeSet = 0;
      c.m_cOperator = 1;
      cEdItem& it = EdStage.m_vItem[i];
      it.m_sGraphic = int16_t(1 + y % 14);
      it.m_cGraphicKind = 2;
    }
  }
  Database.m_vAnimeSet.resize(1);
  StageDoc.Reset();
  StageDoc.m_bStageOpen = 1;
  StageDoc.m_strPath = "data\\stg4\\Bench.stg4_987";

  cStageWnd* wnd = new cStageWnd(nullptr, &g_App);
  wnd->CreateModeless(0, true);
  if (!wnd->m_hWnd) return 1;
  using clock = std::chrono::steady_clock;
  int redraws = 0;
  double seconds = 0;
  const auto start = clock::now();
  do {
    wnd->OnPaint();
    GdiFlush();
    ++redraws;
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < 1.0);
  std::printf("stage view: %.2f ms per full redraw of a %d x %d view (21 x 16 cells, 3 layers)\n",
              1000.0 * seconds / redraws, wnd->m_rcView.w, wnd->m_rcView.h);
  delete wnd;
  return 0;
}
