// Page "3" of the system settings sheet (dialog 249): the stock targets with their reset
// boxes, the wave files of the system sound effects, the music of six screens and the
// bitmap format.
#pragma once

#include <string>

#include "editor/system/sys_data_sheet.h"
#include "model/system_data.h"

class cSysSoundDlg : public cSysPage {
 public:
  cSysSoundDlg(cDlg* parent, cApp* app);
  void UpdateEnables() override;
  void OnPageButton(int id) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;

  // The music combo boxes' texts from the music database: "なし", then "%03d name".
  void MakeBgmItems();
  // Plays the row's chosen music in slot 0, looped and forced; nothing for "なし" or an
  // entry past the database. False when nothing played.
  bool PlayBgm(int row);
  // The wave file chooser of the row; the chosen path, relative to the project folder, goes
  // into the row's edit.
  void BrowseSe(int row);
  // Plays the row's edit text (applied or not) with the editor's wave player.
  bool PlaySe(int row);

  cVector<std::string> m_vBgmTexts;

 private:
  cVector<std::string> m_vBmpFormatTexts;
  int m_nClickCode = 0;  // notification code of the command being handled
};
