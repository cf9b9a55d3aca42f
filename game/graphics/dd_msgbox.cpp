// Message boxes over the game screen.
#include "game/graphics/dd_msgbox.h"

#include "foundation/msgbox_layer.h"
#include "foundation/report_log.h"
#include "game/graphics/dd_device.h"

// On, the cursor is shown whatever its count: a box may open inside a dialog's frame, and
// each of the two ends hides the cursor once more.
int DDSetDialogBoxMode(bool bOn) {
  if (g_DD.nWindowMode != 0) return 1;
  if (lpDTCon) {
    if (!g_DD.lpDevice) return 0;
    if (bOn) {
      DDEndScene();
      if (FAILED(g_DD.lpDevice->SetDialogBoxMode(TRUE))) {
        TraceLog("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
        return 0;
      }
      ShowCursorAlways();
      return 1;
    }
    HideCursor();
    return SUCCEEDED(g_DD.lpDevice->SetDialogBoxMode(FALSE)) ? 1 : 0;
  }
  if (lpDDCon) {
    if (bOn) {
      if (!g_DD.lpDirectDraw || FAILED(g_DD.lpDirectDraw->FlipToGDISurface())) return 0;
      ShowCursorAlways();
      return 1;
    }
    HideCursor();
    return 1;
  }
  return 1;
}

int DDMesBox(const char* lpText, const char* lpCaption, unsigned nType) {
  if (!lpText) lpText = "";
  if (!lpCaption) lpCaption = "";
  if (!DDSetDialogBoxMode(true)) {
    TraceLog("DDMesBox 失敗! %s, %s", lpText, lpCaption);
    return 0;
  }
  ShowMessageBox(g_DD.hWnd, lpText, lpCaption, nType);
  DDSetDialogBoxMode(false);
  return 1;
}

int DDFullScreenBox(const char* lpText, const char* lpCaption, unsigned nType) {
  return DDMesBox(lpText, lpCaption, nType) ? kIdOk : 0;
}
