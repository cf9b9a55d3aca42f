// The character group window.
#include "editor/stage/group_wnd.h"

#include <cstdio>

#include "editor/base/win32/editor_globals.h"
#include "editor/stage/palette_wnd.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/project_paths.h"
#include "model/edit_config.h"

int GroupButtonId(int g) {
  if (g == 0) return 1453;
  return g <= 40 ? 1412 + g : 1413 + g;
}

void FindUsedGroups(const cEdStage& stage, int8_t* used) {
  for (int g = 0; g < kGroupCount; ++g) used[g] = 0;
  // Only the stored cells can hold a character.
  stage.m_vChara.ForEachStored([used](int, const cEdChara& c) {
    if (c.m_sGraphic != 0 && c.m_cHasGroup && c.m_sGroupNo >= 0 && c.m_sGroupNo < kGroupCount) {
      used[c.m_sGroupNo] = 1;
    }
  });
}

cGroupWnd::cGroupWnd(cStageWnd* stage, cApp* app)
    : cDlg(kGroupDlgId, stage, kWndDialog, app), m_pStage(stage) {
  SetLayout(0, 0, 0, 0, 640, 480, 0, 0, 0, 0, 0);
  const cEdWndPos& pos = g_EditConfig.m_WndPos[cEdEditConfig::kWndGroup];
  if (pos.m_bValid) {
    m_ptFixed = {pos.m_nX, pos.m_nY};
  } else {
    RECT sr{};
    if (stage && stage->m_hWnd) GetWindowRect(stage->m_hWnd, &sr);
    m_ptFixed = {sr.left + 8, sr.top - 80};
  }
  m_vCheck.resize(kGroupCount);
  for (int g = 0; g < kGroupCount; ++g) m_vCheck.At(g).param.Set(GroupButtonId(g), &m_bbUsed[g]);
}

cGroupWnd::~cGroupWnd() { CloseAndUnregister(); }

void cGroupWnd::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vCheck);
  AddAccelerator(m_hWnd, kStageAccelId);
  for (int g = 0; g < kGroupCount; ++g) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", g);
    SetDlgItemTextA(m_hWnd, GroupButtonId(g), text);
  }
  UpdateCtrls();
  m_bInit = 1;
}

void cGroupWnd::OnPaint() {
  if (!m_bInit) return;
  FindUsedGroups(EdStage, m_bbUsed);
  UpdateCtrls();
}

void cGroupWnd::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  // The buttons are no switches: a click is not taken into the flags.
  ForwardStageAccelerator(m_pStage, wp, lp);
}

LRESULT cGroupWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY: {
      cEdWndPos& pos = g_EditConfig.m_WndPos[cEdEditConfig::kWndGroup];
      pos.m_nX = m_ptPos.x;
      pos.m_nY = m_ptPos.y;
      pos.m_nWidth = m_rcView.w;
      pos.m_nHeight = m_rcView.h;
      pos.m_bValid = 1;
      // Best effort: the window places are written again by the next window that closes.
      (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
      return handled;
    }
    case WM_CLOSE:
      // The "表示" menu switch hides the window; the user cannot close it.
      return 1;
    default:
      return handled;
  }
}
