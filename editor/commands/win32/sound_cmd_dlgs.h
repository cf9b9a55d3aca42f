// The sound effect, music, code, arrange and loop command dialogs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "editor/commands/win32/cmd_dlg.h"

// Dialog resources of these commands.
enum : int {
  kDlgSound = 228, kDlgBgm = 229, kDlgCode = 252, kDlgArrange = 279, kDlgLoop = 280,
};

// The binding table of one of the dialogs above (combo boxes over databases and variable
// lists are bound apart), by dialog resource; null for another id.
const cCmdDlgTable* SoundCmdDlgTable(int dialogId);

// Every new command of the dialogs below runs at once (time 0) and in parallel.
// New command: Sound entry 1; choosing an entry plays it.
class cCmdSoundDlg : public cCmdDlg {
 public:
  cCmdSoundDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
               cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  cVector<std::string> m_vDbTexts;
};

// New command: Bgm entry 1. "再生" plays the chosen entry in music slot 0, looped; the music
// stops when the dialog ends.
class cCmdBgmDlg : public cCmdDlg {
 public:
  cCmdBgmDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
             cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  // Plays Bgm entry `value` for preview: false without a sound for the stop item or a value
  // beyond the database, false after the error box when the music cannot be played.
  bool Preview(int value);
  cVector<std::string> m_vDbTexts;
};

// One line of the expression language in the command's text, checked on OK: a faulty line
// keeps the dialog open and stores nothing. The variable lists are a reference and choose
// the variable to rename; a common name is written to "data\GValInfo.dat" at once.
class cCmdCodeDlg : public cCmdDlg {
 public:
  cCmdCodeDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
              cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  bool AcceptOk() override;
  void RenameChosen(int type);  // 0 common, 1 stage

  int16_t m_sCommonVar = 1;
  int16_t m_sStageVar = 1;
  cVector<std::string> m_vVarTexts[2];  // common, stage
};

// Which setting of which following command kind changes by which variable. New command:
// target kind 2 (straight move), variable 1.
class cCmdArrangeDlg : public cCmdDlg {
 public:
  cCmdArrangeDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                 cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  // The target kind's parameter names into 1470: from the combo box once initialised, from
  // the command before.
  void UpdateParamList();
  // Renames the common or stage variable chosen in 1472 (no file is written).
  void RenameChosen();

  cVector<std::string> m_vKindTexts;
  cVector<std::string> m_vParamTexts;
  cVector<std::string> m_vVarTexts[4];  // common, stage, character, flow variables
};

// New command: repeats the one following command twice.
class cCmdLoopDlg : public cCmdDlg {
 public:
  cCmdLoopDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
              cCtrl* place, int centre);
};
