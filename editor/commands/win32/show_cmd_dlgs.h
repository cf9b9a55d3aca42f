// The command dialogs that show something on the screen: effect, character effect, screen
// effect, picture, screen colour and background.
#pragma once

#include <windows.h>

#include <string>

#include "editor/commands/win32/cmd_dlg.h"
#include "editor/controls/win32/ctrl_simple.h"

// Dialog resources of these commands.
enum : int {
  kDlgEffect = 234, kDlgCharaEffect = 213, kDlgScrEffect = 231, kDlgPicture = 233,
  kDlgScreenColor = 238, kDlgBackground = 240,
};

// The binding table of one of the dialogs above (their database combo boxes are bound apart),
// by dialog resource; null for another id.
const cCmdDlgTable* ShowCmdDlgTable(int dialogId);

// Binds a combo box to parameter `param` of the dialog's command with texts the dialog owns;
// before the dialog is created. Shared by the dialogs whose combo boxes list a database or
// a variable list.
void BindParamCombo(cCmdDlg& dlg, int id, int param, const cVector<std::string>* texts,
                    int base);

// Every new command of the dialogs below runs at once (time 0) and in parallel.
// New command: the first Effect entry in front of the characters at 100 %. OK makes the
// command parallel exactly when it does not pause.
class cCmdEffectDlg : public cCmdDlg {
 public:
  cCmdEffectDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  cVector<std::string> m_vDbTexts;
};

// Character effect (213) and screen effect (231): one form over two databases. New command:
// the first entry.
class cCmdCharaEffectDlg : public cCmdDlg {
 public:
  cCmdCharaEffectDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                     cCtrl* place, int centre);
  cVector<std::string> m_vDbTexts;
};
class cCmdScrEffectDlg : public cCmdCharaEffectDlg {
 public:
  using cCmdCharaEffectDlg::cCmdCharaEffectDlg;
};

// New command: the first Picture entry in front of the characters at 100 %, until the
// advance key, time 10. OK makes the command parallel exactly when it does not pause.
class cCmdPictureDlg : public cCmdDlg {
 public:
  cCmdPictureDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                 cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  cVector<std::string> m_vDbTexts;
};

// Red, green, blue and strength on sliders with a swatch of the colour. New command:
// black at strength 50.
class cCmdScreenColorDlg : public cCmdDlg {
 public:
  cCmdScreenColorDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                     cCtrl* place, int centre);
  // Shows the swatch of the command's colour at once.
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void AttachExtraCtrls() override;
  cCtrl* FindExtra(int id) override;
  void OnCtrlChanged() override;
  // Fills the swatch with the colour the three colour sliders show.
  void OnPaint() override;

  cVector<cCtrlItem<cCtrlSlider>> m_vSlider;
  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
};

// New command: shows background layer 1.
class cCmdBgDlg : public cCmdDlg {
 public:
  cCmdBgDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
            cCtrl* place, int centre);
};
