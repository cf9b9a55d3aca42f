// The command dialogs whose settings lie in the command's own fields and parameters: wait,
// disable move, direction change, jump, stage clear and game wait.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/commands/win32/cmd_dlg.h"

// Dialog resources of these commands.
enum : int {
  kDlgWait = 207, kDlgDisableMove = 273, kDlgDirection = 263, kDlgJump = 243,
  kDlgStageClear = 245, kDlgGameWait = 244,
};

// The binding table of one of the dialogs above, by dialog resource; null for another id.
const cCmdDlgTable* BasicCmdDlgTable(int dialogId);

// The file chooser the stage clear dialog opens (FileDialog's signature); tests replace it.
using StageFileChooser = int (*)(HWND owner, char* buffer, int size, const char* initialFolder,
                                 const char* title, const char* filter,
                                 const char* defaultExtension, int multiple,
                                 std::vector<std::string>* list);
void SetStageFileChooser(StageFileChooser chooser);  // null: the system's open dialog

// New command: execution time 1.
class cCmdWaitDlg : public cCmdDlg {
 public:
  cCmdWaitDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
              cCtrl* place, int centre);
};

// New command: a default move record and execution time 1.
class cCmdDisableMoveDlg : public cCmdDlg {
 public:
  cCmdDisableMoveDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                     cCtrl* place, int centre);
};

// New command: execution time 1, facing away from the last block hit.
class cCmdDirectionDlg : public cCmdDlg {
 public:
  cCmdDirectionDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                   cCtrl* place, int centre);
};

// New command: execution time 1 and parallel (neither is shown), highest jump 100 / 7,
// lowest 0 / 4. The speed thresholds and the lowest height are used only by the jump whose
// height follows the speed.
class cCmdJumpDlg : public cCmdDlg {
 public:
  cCmdJumpDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
              cCtrl* place, int centre);
  void OnCtrlChanged() override;
};

// New command: stage number 1, hero facing right, the replay marked as cleared. The
// chooser's file reaches the path box as a path relative to the current folder.
class cCmdStageClearDlg : public cCmdDlg {
 public:
  cCmdStageClearDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                    cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  // Opens the stage file chooser; true when a path went into the path box.
  bool BrowseStage();
};

// New command: waits 20 tenths of a second.
class cCmdGameWaitDlg : public cCmdDlg {
 public:
  cCmdGameWaitDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                  cCtrl* place, int centre);
};
