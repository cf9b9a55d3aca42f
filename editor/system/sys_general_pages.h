// Pages "1" (general settings with the font sample, dialog 248) and "2" (the play modes,
// lives and rankings, dialog 277) of the system settings sheet.
#pragma once

#include <string>

#include "editor/system/sys_data_sheet.h"
#include "foundation/win32/ctrl_base.h"

// The text the font sample draws, and its height in pixels.
extern const char kSysFontSampleText[];
constexpr int kSysFontSampleHeight = 16;

class cSysGeneralDlg : public cSysPage {
 public:
  cSysGeneralDlg(cDlg* parent, cApp* app);
  void UpdateEnables() override;
  void AttachPageCtrls() override;
  // Draws the sample of the font chosen in the font combo box (not yet applied).
  void OnPaint() override;

  cCtrlItem<cCtrlPicture> m_Sample;

 private:
  cVector<std::string> m_vFontTexts, m_vReplayNameTexts, m_vDrawTypeTexts;
};

class cSysModeDlg : public cSysPage {
 public:
  cSysModeDlg(cDlg* parent, cApp* app);
  void UpdateEnables() override;
};
