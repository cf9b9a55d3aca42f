// The game player's two small dialogs: the ranking name (resource 102) and the start-up
// question of the drawing mode (resource 103) with its record "user_data\Boot.dat".
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "game/data/records/user_records.h"

class cApp;

enum : int {
  kRankingNameDlgId = 102,
  kBootDlgId = 103,
  // Items of dialog 102.
  kRankingNameOk = 1000,
  kRankingNameCancel = 1001,
  kRankingNameEdit = 1003,
  kRankingNameLabel = 1007,
  // Items of dialog 103.
  kBootStart = 1000,
  kBootCancel = 1001,
  kBootDirect3D = 1002,
  kBootDirectDraw = 1003,
  kBootNoDialog = 1004,
  kBootNote = 1005,
  kBootGroup = 1006,
};

// A radio button bound to an int: checked while the int holds the button's value; reading
// back stores the value when the button is checked and leaves the int alone otherwise.
class cCtrlRadio : public cCtrl {
 public:
  struct Param {
    uint32_t id;
    int* value;
    int on;
    void Set(int item, int* v, int onValue) {
      id = uint16_t(item);
      value = v;
      on = onValue;
    }
  };
  cCtrlRadio() { m_nKind = kCtrlButton; }
  void Attach(cDlg* dlg, const Param* p);
  void UpdateCtrl() override;
  void UpdateData() override;

  int* m_pValue = nullptr;
  int m_nOn = 1;
};

// A check box bound to an int (its check state).
class cCtrlCheckBox : public cCtrl {
 public:
  struct Param {
    uint32_t id;
    int* value;
    void Set(int item, int* v) {
      id = uint16_t(item);
      value = v;
    }
  };
  cCtrlCheckBox() { m_nKind = kCtrlCheck; }
  void Attach(cDlg* dlg, const Param* p);
  void UpdateCtrl() override;
  void UpdateData() override;

  int* m_pValue = nullptr;
};

// A static text kept so that its text can be replaced.
class cCtrlLabel : public cCtrl {
 public:
  struct Param {
    uint32_t id;
    void Set(int item) { id = uint16_t(item); }
  };
  void Attach(cDlg* dlg, const Param* p) { cCtrl::Attach(dlg, int(p->id)); }
};

// Dialog 102: the edit, at most three characters, bound to `*name`. Placed centred on the
// game window (windowed) or the 640 x 480 screen; the mouse pointer goes 20 pixels below its
// centre.
class cRankingNameDlg : public cDlg {
 public:
  cRankingNameDlg(HWND parent, cApp* app, std::string* name);
  ~cRankingNameDlg() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
};

// Dialog 103, over `*boot`: Start reads the choice back, saves "user_data\Boot.dat" and ends
// with IDOK; Cancel ends with 0 and saves nothing.
class cBootDlg : public cDlg {
 public:
  cBootDlg(HWND parent, cApp* app, cBootData* boot);
  ~cBootDlg() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  cBootData* m_pBoot;
  cVector<cCtrlItem<cCtrlRadio>> m_vRadio;
  cVector<cCtrlItem<cCtrlCheckBox>> m_vCheck;
  cVector<cCtrlItem<cCtrlLabel>> m_vLabel;
};

// The record of "user_data\Boot.dat" for the whole run.
extern cBootData BootData;
// The name a result is registered under after a stage clear (the ranking registration
// enters it into the rankings).
extern std::string StageRankingName;

// Runs dialog 102 over the main window: the options' ranking name while the options entry is
// the chosen title command, else StageRankingName. IDOK when OK was pressed.
int RunRankingNameDialog();
// The start-up question: loads "Boot.dat" into BootData and, unless it says not to ask,
// runs dialog 103 over `parent`. 1 to go on, 0 when the player cancelled the start.
int AskDrawingMode(HWND parent);
