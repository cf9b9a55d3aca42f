// Pages "7" to "10" of the system settings sheet: one check box per compatibility switch.
#pragma once

#include "editor/controls/win32/ctrl_simple.h"
#include "editor/system/sys_data_sheet.h"
#include "foundation/containers.h"

// One check box of a page: its item and the switch number (1 to 50) it sets.
struct SysCompatBox {
  int id;
  int sw;
};

// The family of the four pages; they differ in their dialog and their table of boxes.
class cSysCompatPage : public cSysPage {
 public:
  // Binds the check boxes of page `number` in table order.
  cSysCompatPage(int number, cDlg* parent, cApp* app);
  ~cSysCompatPage() override;

  void AttachPageCtrls() override;

  cVector<cCtrlItem<cCtrlCheck<int>>> m_vCheck;
};

// The check boxes of page `number` (7 to 10); null with 0 for another number.
const SysCompatBox* SysCompatBoxes(int number, int* count);

class cSysCompat7Dlg : public cSysCompatPage {
 public:
  cSysCompat7Dlg(cDlg* p, cApp* a) : cSysCompatPage(7, p, a) {}
};
class cSysCompat8Dlg : public cSysCompatPage {
 public:
  cSysCompat8Dlg(cDlg* p, cApp* a) : cSysCompatPage(8, p, a) {}
};
class cSysCompat9Dlg : public cSysCompatPage {
 public:
  cSysCompat9Dlg(cDlg* p, cApp* a) : cSysCompatPage(9, p, a) {}
};
class cSysCompat10Dlg : public cSysCompatPage {
 public:
  cSysCompat10Dlg(cDlg* p, cApp* a) : cSysCompatPage(10, p, a) {}
};
