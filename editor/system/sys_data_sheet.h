// The system settings sheet: a modeless property sheet of ten pages over the project's one
// system record; OK and Apply write "data\System.dat".
#pragma once

#include "foundation/win32/dlg.h"
#include "foundation/win32/prop_sheet.h"

class cStageWnd;

constexpr int kSysPageCount = 10;
// Dialog resources of the pages, in sheet order (captions "1" to "10").
extern const int kSysPageDlgIds[kSysPageCount];

// The common behaviour of every page: controls bound straight to the system record, the
// enabling rules after each change, PSM_CHANGED after every command; pages "1", "2" and
// "7" to "10" also apply the sheet and run the stage editor's settings step when they go.
// The pages' own controls and rules are added by their classes.
class cSysPage : public cDlg {
 public:
  // `number`: the page's caption number, 1 to 10.
  cSysPage(int number, cDlg* parent, cApp* app);
  ~cSysPage() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnPaint() override {}
  void OnSetActive() { UpdateEnables(); }
  // The page's enabling rules, read from its controls; none on a page without controls.
  virtual void UpdateEnables() {}
  // Attaches the page's own controls to their items (none on the frame).
  virtual void AttachPageCtrls() {}
  // The page's own buttons.
  virtual void OnPageButton(int /*id*/) {}

  // Whether this page applies the sheet and runs the settings step on closing.
  bool HasSheetDuties() const;

  int m_nNumber;
};

class cSysGeneralDlg : public cSysPage { public: cSysGeneralDlg(cDlg* p, cApp* a) : cSysPage(1, p, a) {} };
class cSysModeDlg : public cSysPage { public: cSysModeDlg(cDlg* p, cApp* a) : cSysPage(2, p, a) {} };
class cSysSoundDlg : public cSysPage { public: cSysSoundDlg(cDlg* p, cApp* a) : cSysPage(3, p, a) {} };
// Pages "4" and "5": editor/system/sys_menu_pages.h; pages "7" to "10":
// editor/system/sys_compat_pages.h.
class cSysIniDlg : public cSysPage { public: cSysIniDlg(cDlg* p, cApp* a) : cSysPage(6, p, a) {} };

class cSysDataSheet : public cPropSheet {
 public:
  // Registers with the application object; the stage editor window's sheet pointer is the
  // owner slot that the application clears when the sheet closes.
  cSysDataSheet(int mode, cStageWnd* parent, cApp* app);
  // Destroys the sheet window (the closing pages run the settings step), then deletes the
  // pages.
  ~cSysDataSheet() override;

  // Builds the ten pages and shows the sheet captioned "システムの設定".
  void Create();
  // Every created page's controls into the record, then "data\System.dat" written. False
  // when the write failed: the failure has been reported and the record keeps the values.
  bool Apply();

  cSysPage* Page(int index) const { return m_pPage[index]; }

  cStageWnd* m_pStage;  // cleared when the stage editor window goes first
  cSysPage* m_pPage[kSysPageCount] = {};
};

// Menu command of the stage editor window: hides and disables every window, drops a sheet
// still held and opens a new one.
void OpenSysDataSheet(cStageWnd* stage);
