// The background-layer dialog (136, "背景"): edits one layer of the stage settings' layer
// list, run modally from the basic settings page.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "model/stage.h"

constexpr int kDlgBgLayer = 136;
enum : int {
  kBgShown = 1182, kBgFile = 1253, kBgBrowse = 1254, kBgUseColour = 1250, kBgColour = 1251,
  kBgColourSpin = 1252, kBgPreview = 1255, kBgFront = 1181, kBgScrollX = 1256,
  kBgScrollXSpin = 1257, kBgScrollY = 1259, kBgScrollYSpin = 1260, kBgAutoX = 1258,
  kBgAutoSpeedX = 1262, kBgAutoSpeedXSpin = 1263, kBgAutoY = 1261, kBgAutoSpeedY = 1264,
  kBgAutoSpeedYSpin = 1265, kBgOk = 1000, kBgCancel = 1001,
};

// The file chooser of the stage settings' and new-stage dialogs' "参照" buttons, with the
// signature of FileDialog (foundation/win32/file_dialogs.h); tests install their own (null:
// FileDialog).
using SettingFileChooser = int (*)(HWND owner, char* buffer, int size, const char* folder,
                                   const char* title, const char* filter,
                                   const char* defaultExtension, int multiple,
                                   std::vector<std::string>* list);
void SetSettingFileChooser(SettingFileChooser chooser);
// Asks through the installed chooser for a file in `folder`; on a choice that can be made
// relative to the current folder, `*relative` receives that path and the result is true.
bool ChooseRelativeFile(HWND owner, const char* folder, const char* title, const char* filter,
                        const char* defaultExtension, std::string* relative);

// The list of background layers; counts its refusals (the beep of an insert past eight
// layers, a delete with nothing to delete) so that they can be seen.
class cBgLayerList : public cCtrlList<cEdBgLayer> {
 public:
  void LbBeep() override {
    ++m_nBeeps;
    cCtrlList<cEdBgLayer>::LbBeep();
  }
  int m_nBeeps = 0;
};

class cBgLayerDlg : public cDlg {
 public:
  // The list's sub-dialog form: edits the list's current layer (its working vector's entry).
  cBgLayerDlg(int resId, cDlg* parent, int kind, cApp* app, cCtrlList<cEdBgLayer>* list,
              int passList);
  ~cBgLayerDlg() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  // Fills the preview with the palette colour of the number typed now (held to 16..207).
  void OnPaint() override;

  // The enabling rules of the plain-colour and automatic-scroll checks, from the controls.
  void UpdateEnables();

  cEdBgLayer* m_pLayer = nullptr;  // the edited layer; null when the list had none current
  int m_nPreviewColour = 0;        // the colour number the preview shows
  cCtrlItem<cCtrlPicture> m_Preview;

 private:
  void Browse();

  cEdBgLayer m_Spare;  // bound instead of a layer when there is none
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEditInt;
  cVector<cCtrlItem<cCtrlEditVal<double>>> m_vEditDouble;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int32_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
};
