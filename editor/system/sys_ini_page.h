// Page "6" of the system settings sheet (dialog 272): the key names of "System.ini" with
// their defaults, the real colour depths of a full screen at "Bpp" 0, and FreeStage to the
// title.
#pragma once

#include <string>

#include "editor/system/sys_data_sheet.h"
#include "model/system_data.h"

class cSysIniDlg : public cSysPage {
 public:
  // Each key row binds to the key stored at its own index when that key has the row's kind
  // (as the record holds it now); any other row is shown disabled and left as stored.
  cSysIniDlg(cDlg* parent, cApp* app);
  void AttachPageCtrls() override;

  bool RowBound(int row) const { return m_bRowBound[row]; }

 private:
  bool m_bRowBound[kIniKeyCount] = {};
  cVector<std::string> m_vD3DTexts, m_vDDTexts;
};
