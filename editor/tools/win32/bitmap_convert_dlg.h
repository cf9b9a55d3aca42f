// The bitmap conversion tool (dialog 188, "ビットマップ変換ツール"): collects 256-colour
// bitmaps by the file chooser or by dropping files and folders on its list, and converts
// them to the project's palette into a folder or over themselves.
#pragma once

#include <string>
#include <vector>

#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "editor/tools/bitmap_convert.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"

constexpr int kDlgBitmapConvert = 188;
enum : int {
  kBmpConvClose = 1000, kBmpConvRun = 1007, kBmpConvAdd = 1008, kBmpConvClear = 1009,
  kBmpConvPicture = 1075, kBmpConvList = 1328, kBmpConvTransparent = 1329,
  kBmpConvLineIn = 1339, kBmpConvLineOut = 1341, kBmpConvSame = 1331, kBmpConvFolder = 1332,
  kBmpConvBrowse = 1333, kBmpConvUseTransparent = 1334, kBmpConvReplaceLine = 1338,
  kBmpConvTransparentSpin = 1330, kBmpConvLineInSpin = 1340, kBmpConvLineOutSpin = 1342,
};

class cBmpConvertDlg : public cDlg {
 public:
  cBmpConvertDlg(cDlg* parent, cApp* app);
  ~cBmpConvertDlg() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  // Adds dropped paths (as the system gives them): folders add their own "*.bmp" files,
  // files whose extension is exactly "bmp" add themselves; paths not expressible relative
  // to the current folder are skipped. Each path is listed once.
  void AddDroppedPaths(const std::vector<std::string>& paths);
  // Converts every listed file; see the command "変換！！".
  void RunConversion();

  cVector<std::string> m_vFiles;

 private:
  void UpdateEnables();
  void ChooseFiles();
  void ChooseOutputFolder();

  cCtrlItem<cCtrlList<std::string>> m_List;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vValue;
  cVector<cCtrlItem<cCtrlEdit>> m_vText;
  cVector<cCtrlItem<cCtrlCheck<int>>> m_vCheck;
  int m_bBusy = 0;
};

// The tool's options: one set for the editor run, shown again by every opening.
BmpConvertOptions& BitmapConvertOptions();

// Runs the tool modally with the editor's other windows disabled.
int RunBitmapConvertTool(cDlg* parent, cApp* app);
