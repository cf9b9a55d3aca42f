// The background-layer dialog.
#include "editor/stage/bg_layer_dlg.h"

#include "editor/controls/win32/ctrl_find.h"
#include "editor/stage/stage_files.h"
#include "editor/stage/stage_setting_rules.h"
#include "foundation/dib_pixels.h"
#include "foundation/file_util.h"
#include "foundation/win32/file_dialogs.h"

namespace {

// Lets the user edit one background layer of a list, and picks files for dialogs through a chooser
// that can be replaced. The dialog's constructor ties each control to a field of the layer,
// OnInitDialog attaches the controls to their windows, and m_bInit then lets commands refresh the
// enabling and the preview. OK takes the controls into the fields with UpdateData before closing.
// Browse is the exception, as it writes the image name straight away.
SettingFileChooser g_pChooser = nullptr;

}  // namespace

void SetSettingFileChooser(SettingFileChooser chooser) { g_pChooser = chooser; }

bool ChooseRelativeFile(HWND owner, const char* folder, const char* title, const char* filter,
                        const char* defaultExtension, std::string* relative) {
  char chosen[MAX_PATH] = "";
  const SettingFileChooser choose = g_pChooser ? g_pChooser : &FileDialog;
  // A zero result from the chooser ends here, so `*relative` keeps its old value. The same holds
  // below when the path cannot be made relative, and callers cannot tell the two apart.
  if (!choose(owner, chosen, MAX_PATH, folder, title, filter, defaultExtension, 0, nullptr)) {
    return false;
  }
  std::string path = chosen;
  if (!MakeRelativePathStr(path, 1)) return false;
  *relative = path;
  return true;
}

cBgLayerDlg::cBgLayerDlg(int resId, cDlg* parent, int kind, cApp* app,
                         cCtrlList<cEdBgLayer>* list, int /*passList*/)
    : cDlg(resId, parent, kind, app) {
  if (list && list->m_pWork) {
    // With no list, or an index outside the working vector, m_pLayer stays null and the controls
    // bind to m_Spare, so edits reach no layer. Otherwise they bind to the vector's own entry, not
    // a copy, and it must stay in place while the dialog is open.
    const int i = list->GetCurDataIndex();
    if (i >= 0 && i < int(list->m_pWork->size())) m_pLayer = &list->m_pWork->At(i);
  }
  cEdBgLayer& l = m_pLayer ? *m_pLayer : m_Spare;
  m_vEditInt.resize(1);
  m_vEditInt.At(0).param.Set(kBgColour, &l.m_nColor, kBgColourMin, kBgColourMax, kBgColourSpin,
                             1);
  m_vEditInt.At(0).param.clampOnLeave = 1;  // a minimum of two digits: typed "2" is not raised
  // Each limit is used with both signs: kBgScrollX accepts -640.0 to 640.0 and kBgScrollY -480.0
  // to 480.0.
  const struct { int id; double* value; double limit; int spin; } decimals[] = {
      {kBgScrollX, &l.m_dScrollX, 640.0, kBgScrollXSpin},
      {kBgScrollY, &l.m_dScrollY, 480.0, kBgScrollYSpin},
      {kBgAutoSpeedX, &l.m_dAutoSpeedX, 640.0, kBgAutoSpeedXSpin},
      {kBgAutoSpeedY, &l.m_dAutoSpeedY, 480.0, kBgAutoSpeedYSpin},
  };
  m_vEditDouble.resize(4);
  for (int i = 0; i < 4; ++i) {
    m_vEditDouble.At(i).param.Set(decimals[i].id, decimals[i].value, -decimals[i].limit,
                                  decimals[i].limit, decimals[i].spin, 0.01);
  }
  m_vEdit.resize(1);
  // A buffer of 260 characters; no length limit of its own.
  m_vEdit.At(0).param.Set(kBgFile, &l.m_strImage, MAX_PATH - 1, 0);
  const struct { int id; int32_t* value; } checks[] = {
      {kBgShown, &l.m_nShown}, {kBgUseColour, &l.m_nUseColor}, {kBgFront, &l.m_nFront},
      {kBgAutoX, &l.m_nAutoScrollX}, {kBgAutoY, &l.m_nAutoScrollY},
  };
  m_vCheck.resize(5);
  for (int i = 0; i < 5; ++i) m_vCheck.At(i).param.Set(checks[i].id, checks[i].value);
  m_vButton.resize(1);
  m_vButton.At(0).param.Set(kBgBrowse);
  m_Preview.param.Set(kBgPreview, 32, 32, -1, -1);
}

cBgLayerDlg::~cBgLayerDlg() { CloseAndUnregister(); }

void cBgLayerDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEditInt);
  AttachCtrls(m_vEditDouble);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vButton);
  m_Preview.ctrl.Attach(this, &m_Preview.param);
  // The order matters: UpdateEnables reads the check states that UpdateCtrls puts into the
  // controls, and OnPaint returns at once unless m_bInit is set.
  UpdateCtrls();
  UpdateEnables();
  m_bInit = 1;
  OnPaint();
}

void cBgLayerDlg::UpdateEnables() {
  auto checked = [&](int id) {
    auto* c = FindCtrl(m_vCheck, id);
    return c && c->GetCheck() == BST_CHECKED;
  };
  const bool colour = checked(kBgUseColour);
  EnableCtrl(m_vEditInt, kBgColour, colour);
  EnableCtrl(m_vEdit, kBgFile, !colour);
  EnableCtrl(m_vButton, kBgBrowse, !colour);
  EnableCtrl(m_vEditDouble, kBgScrollX, !colour);
  EnableCtrl(m_vEditDouble, kBgScrollY, !colour);
  EnableCtrl(m_vCheck, kBgAutoX, !colour);
  EnableCtrl(m_vCheck, kBgAutoY, !colour);
  // A speed field needs both conditions. With kBgUseColour clear, kBgAutoX ticked and kBgAutoY
  // clear, only the X speed is enabled; ticking kBgUseColour disables both, whatever the automatic
  // checks say.
  EnableCtrl(m_vEditDouble, kBgAutoSpeedX, !colour && checked(kBgAutoX));
  EnableCtrl(m_vEditDouble, kBgAutoSpeedY, !colour && checked(kBgAutoY));
}

void cBgLayerDlg::OnPaint() {
  if (!m_bInit) return;  // the controls are attached at initialisation
  auto* edit = FindCtrl(m_vEditInt, kBgColour);
  if (!edit || !edit->m_hWnd) return;
  // Reads the text in the control, not m_nColor, so the preview follows typing before OK stores
  // the number.
  m_nPreviewColour = BgPreviewColour(edit->ParseText());
  const BmpColour c = ProgramPalette()[m_nPreviewColour];
  cDib& surface = m_Preview.ctrl.m_Surface;
  surface.Fill(RGB(c.red, c.green, c.blue));
  if (m_Preview.ctrl.ItemDC() && surface.DC()) {
    BitBlt(m_Preview.ctrl.ItemDC(), 0, 0, 32, 32, surface.DC(), 0, 0, SRCCOPY);
  }
}

void cBgLayerDlg::Browse() {
  std::string path;
  const std::string filter = DialogFilter("BitmapFile ( *.bmp )", "*.bmp");
  if (!ChooseRelativeFile(m_hWnd, "bmp\\back\\", "ビットマップの選択", filter.c_str(), "bmp",
                          &path)) {
    return;
  }
  // The chosen name is the layer's at once, even when the dialog is cancelled afterwards.
  if (m_pLayer) m_pLayer->m_strImage = path;
  // The control must show the new name too, or UpdateData on OK would put the old text back over
  // it.
  if (auto* edit = FindCtrl(m_vEdit, kBgFile)) edit->SetText(path);
}

void cBgLayerDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp);
  switch (id) {
    case kBgOk:
      UpdateData();
      Close(IDOK);
      return;
    case kBgCancel:
      Close(0);
      return;
    case kBgBrowse:
      if (HIWORD(wp) == BN_CLICKED) Browse();
      break;
    default:
      break;
  }
  if (m_bInit && GetChangedCtrlId(wp)) UpdateEnables();
  // Repaints after any command that gets this far, which is how a newly typed colour number
  // reaches the preview.
  if (m_bInit) OnPaint();
}

LRESULT cBgLayerDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  // Closing the window gives the same result as Cancel: 0, without UpdateData.
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}
