// The system settings sheet: a modeless property sheet of ten pages over the project's one
// system record; OK and Apply write "data\System.dat".
#pragma once

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "foundation/win32/prop_sheet.h"

class cStageHost;
struct SysEnableRule;

constexpr int kSysPageCount = 10;
// Dialog resources of the pages, in sheet order (captions "1" to "10").
extern const int kSysPageDlgIds[kSysPageCount];

// The common behaviour of every page: controls bound straight to the system record, the
// enabling rules after each change, PSM_CHANGED after every change by the user; pages "1",
// "2" and "7" to "10" also apply the sheet and run the stage editor's settings step when they go.
// The pages' own controls and rules are added by their classes.
//
// Only a page that was shown writes its fields: controls are attached when the page's
// window is first initialised, and Store does nothing before that. A page therefore binds
// its controls' records in its constructor (or AttachPageCtrls) and attaches them in
// AttachPageCtrls only; whatever else it keeps (a copy edited by a sub-dialog) goes into
// the record from StorePage, which runs only for a shown page.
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
  // Attaches the page's own controls to their items; the base attaches the shared control
  // vectors below, in their order.
  virtual void AttachPageCtrls();
  // The page's own buttons.
  virtual void OnPageButton(int /*id*/) {}
  // What a shown page keeps beside its bound controls, into the record (see Store).
  virtual void StorePage() {}

  // The page's controls into the record, when the page has been shown; nothing otherwise.
  void Store();

  // Whether this page applies the sheet and runs the settings step on closing.
  bool HasSheetDuties() const;

  // The bound control of the item (null when the page has none): its check state or combo
  // value, and the rules of a table applied to the page's controls.
  cCtrl* FindBound(int id) const;
  int BoundValue(int id) const;
  void ApplyEnableRules(const SysEnableRule* rules, int count);

  int m_nNumber;

 protected:
  // Control vectors that pages fill in their constructors; AttachPageCtrls attaches them.
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEditVal;
  cVector<cCtrlItem<cCtrlEditVal<unsigned char>>> m_vEditValByte;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int>>> m_vCheck;
  cVector<cCtrlItem<cCtrlCheck<unsigned char>>> m_vCheckByte;
  cVector<cCtrlItem<cCtrlCombo<int>>> m_vCombo;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;

 private:
  bool m_bShown = false;
};

// The pages' classes: pages "1" and "2" in editor/system/sys_general_pages.h, "3" in
// sys_sound_page.h, "4" and "5" in sys_menu_pages.h, "6" in sys_ini_page.h, "7" to "10" in
// sys_compat_pages.h.

class cSysDataSheet : public cPropSheet {
 public:
  // `stage`: the stage editor window that opened it (its parent), told when it closes.
  // Registers with the application object; `slot` (the opener's pointer to the sheet) is
  // the owner slot that the application clears when the sheet closes.
  cSysDataSheet(int mode, cDlg* parent, cStageHost* stage, cPropSheet** slot, cApp* app);
  // Destroys the sheet window (the closing pages run the settings step), then deletes the
  // pages.
  ~cSysDataSheet() override;

  // Builds the ten pages and shows the sheet captioned "システムの設定".
  void Create();
  // Every created page's controls into the record, then "data\System.dat" written. False
  // when the write failed: the failure has been reported and the record keeps the values.
  bool Apply();

  cSysPage* Page(int index) const { return m_pPage[index]; }

  cStageHost* m_pStage;  // cleared when the stage editor window goes first
  cSysPage* m_pPage[kSysPageCount] = {};
};

