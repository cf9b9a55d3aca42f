// The one-page property sheet that measures the dialog-unit scale.
#include "editor/app/sheet_measure.h"

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/fatal.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/prop_sheet.h"

namespace {

// Finds out how large a property sheet's client area comes out on this system and turns that into
// two scale factors. MeasureSheetScale opens a sheet holding one page, reads its client rectangle
// and then sends it WM_CLOSE. The stage window's slot refers to the sheet object, so a repeated
// call first deletes what the slot still holds. If the sheet gets no window, both factors keep
// their initial 1.0.
class cSheetMeasurePage : public cDlg {
 public:
  explicit cSheetMeasurePage(cApp* app)
      : cDlg(kSheetMeasureResId, nullptr, kWndSheetPage, app, static_cast<cCtrl*>(nullptr), 0) {
    m_Picture.param.Set(1006, 0, 0, -1, -1);
  }

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    LRESULT r = BaseProc(wnd, msg, wp, lp);
    bool handled = true;
    switch (msg) {
      case WM_CLOSE:
        Close(0);
        break;
      case WM_NOTIFY:
        if (reinterpret_cast<NMHDR*>(lp)->code == PSN_SETACTIVE) Refresh(0);
        break;
      case WM_DESTROY:
      case WM_INITDIALOG:
        break;
      default:
        // Messages not listed above count as handled only if BaseProc returned something other
        // than 0.
        handled = r != 0;
        break;
    }
    if (!handled) return 0;
    if (m_bInit) OnPaint();
    return r;
  }

  void OnCommand(WPARAM wp, LPARAM lp) override {
    cDlg::OnCommand(wp, lp);
    NotifySheetOfChange(m_hSheet, wp, lp);
  }

  void OnPaint() override {}

  void OnInitDialog(WPARAM wp, LPARAM lp) override {
    cDlg::OnInitDialog(wp, lp);
    // The picture is attached before UpdateCtrls, and m_bInit is set last, so WindowProc does not
    // call OnPaint on a half-prepared page.
    m_Picture.ctrl.Attach(this, &m_Picture.param);
    UpdateCtrls();
    m_bInit = 1;
  }
};

class cSheetMeasure : public cPropSheet {
 public:
  cSheetMeasure(cDlg* parent, cApp* app) : cPropSheet(1, parent, app) { m_pRegKey = this; }
  ~cSheetMeasure() override {
    // The sheet is destroyed before its page object is deleted, since the page's window still
    // relies on that object.
    Destroy();
    delete m_pPage;
    m_pPage = nullptr;
  }

  // Creates the page and the sheet; false when the sheet has no window.
  bool Open() {
    m_pPage = new (std::nothrow) cSheetMeasurePage(m_pApp);
    if (!m_pPage) {
      FatalOutOfMemory();
      return false;
    }
    // The page must be in the list before Create is called.
    m_Pages.push_back(m_pPage);
    Create();
    return m_hSheet != nullptr;
  }

  cSheetMeasurePage* m_pPage = nullptr;
};

}  // namespace

double SheetScaleFactor(double reference, int measured) {
  // A measured width of 786 against the reference 393 gives 0.5; the test also prevents a division
  // by zero.
  return measured > 0 ? reference / measured : 1.0;
}

void MeasureSheetScale(cStageWnd* stage, double* rateX, double* rateY) {
  *rateX = 1.0;
  *rateY = 1.0;
  if (!stage) return;
  delete stage->m_pMeasureSheet;
  // Cleared at once, so the slot does not keep a dangling pointer if the allocation below fails.
  stage->m_pMeasureSheet = nullptr;
  auto* sheet = new (std::nothrow) cSheetMeasure(stage, &g_App);
  if (!sheet) {
    FatalOutOfMemory();
    return;
  }
  stage->m_pMeasureSheet = sheet;
  g_App.AddSheet(sheet, &stage->m_pMeasureSheet);
  if (!sheet->Open()) return;
  RECT rc{};
  GetClientRect(sheet->m_hSheet, &rc);
  *rateX = SheetScaleFactor(kSheetReferenceWidth, rc.right - rc.left);
  *rateY = SheetScaleFactor(kSheetReferenceHeight, rc.bottom - rc.top);
  // Sent only after the rectangle has been read, because the handle is of no use once the window
  // is gone.
  SendMessageA(sheet->m_hSheet, WM_CLOSE, 0, 0);
}
