// The vanish, get item, graphic change, animation set change and animation dialogs.
#pragma once

#include <windows.h>

#include <string>

#include "editor/commands/win32/cmd_dlg.h"
#include "foundation/win32/ctrl_base.h"

constexpr int kDlgVanish = 281;
constexpr int kDlgGetItem = 268;
constexpr int kDlgGraphic = 232;
constexpr int kDlgAnimeSet = 230;
constexpr int kDlgAnime = 227;

// The binding tables (the palette and database lists are bound apart).
const cCmdDlgTable& VanishDlgTable();
const cCmdDlgTable& GetItemDlgTable();
const cCmdDlgTable& GraphicDlgTable();
const cCmdDlgTable& AnimeSetDlgTable();
const cCmdDlgTable& AnimeDlgTable();

// Every new command of these dialogs: time 0, parallel.
class cCmdVanishDlg : public cCmdDlg {
 public:
  cCmdVanishDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                cCtrl* place, int centre);
  void OnCtrlChanged() override;
};

// The palette list offers the common palette alone while the common palette's data is edited.
// The item list follows the palette chosen; an entry no longer in the list is kept as stored.
class cCmdGetItemDlg : public cCmdDlg {
 public:
  cCmdGetItemDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                 cCtrl* place, int centre);
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;

 private:
  void BuildItemTexts(int palette);
  cVector<std::string> m_vItemTexts;
  int m_nShownPalette = -1;  // the palette whose items the list shows
};

// The number and offset ranges follow the graphic kind; the list button opens the graphic
// picker; a 32 x 32 preview shows the graphic as chosen.
class cCmdGraphicDlg : public cCmdDlg {
 public:
  cCmdGraphicDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                 cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  void AttachExtraCtrls() override;
  cCtrl* FindExtra(int id) override;
  void OnPaint() override;
  // Draws the graphic the controls show into the preview; nothing before initialisation or
  // without a drawing surface.
  void DrawPreview();

  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
};

class cCmdAnimeSetDlg : public cCmdDlg {
 public:
  cCmdAnimeSetDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                  cCtrl* place, int centre);

 private:
  cVector<std::string> m_vTexts;
};

class cCmdAnimeDlg : public cCmdDlg {
 public:
  cCmdAnimeDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
               cCtrl* place, int centre);

 private:
  cVector<std::string> m_vTexts;
};
