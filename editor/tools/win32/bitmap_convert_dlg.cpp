// The bitmap conversion tool's dialog.
#include "editor/tools/win32/bitmap_convert_dlg.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "foundation/dib_pixels.h"
#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/win32/file_dialogs.h"

namespace {

// A multiple selection returns its names through one buffer, so it is far larger than a single
// path needs.
constexpr int kChooserBufferBytes = 260000;

void PathRowText(std::string* text, int, std::string* entry) { *text = *entry; }

}  // namespace

// The one options object outlives each dialog. The constructor binds the controls to its fields,
// and RunConversion reads the same object.
BmpConvertOptions& BitmapConvertOptions() {
  static BmpConvertOptions options;
  return options;
}

// Only records what each control is bound to; the windows do not exist until OnInitDialog attaches
// them. The list works on m_vFiles, which RunConversion walks later.
cBmpConvertDlg::cBmpConvertDlg(cDlg* parent, cApp* app)
    : cDlg(kDlgBitmapConvert, parent, kWndDialog, app) {
  BmpConvertOptions& o = BitmapConvertOptions();
  m_List.param.Set(kBmpConvList, nullptr, &m_vFiles, nullptr, 0, &PathRowText, 0, 0, 1000, 0,
                   1, 0);
  // Sized once before the items are set, so that no item moves after it has been bound.
  m_vValue.resize(3);
  m_vValue.At(0).param.Set(kBmpConvTransparent, &o.transparent, 0, 255,
                           kBmpConvTransparentSpin, 1);
  m_vValue.At(1).param.Set(kBmpConvLineIn, &o.lineIn, 0, 255, kBmpConvLineInSpin, 1);
  m_vValue.At(2).param.Set(kBmpConvLineOut, &o.lineOut, 0, 255, kBmpConvLineOutSpin, 1);
  m_vText.resize(1);
  m_vText.At(0).param.Set(kBmpConvFolder, &o.folder, 260, 0);
  m_vCheck.resize(3);
  m_vCheck.At(0).param.Set(kBmpConvUseTransparent, &o.useTransparent);
  m_vCheck.At(1).param.Set(kBmpConvReplaceLine, &o.replaceLine);
  m_vCheck.At(2).param.Set(kBmpConvSame, &o.sameAsInput);
}

// Called from this destructor's body because the list and control members still exist here; they
// are destroyed after it ends.
cBmpConvertDlg::~cBmpConvertDlg() { CloseAndUnregister(); }

void cBmpConvertDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  ShowWindow(GetDlgItem(m_hWnd, kBmpConvPicture), SW_HIDE);
  AttachCtrl(this, m_List);
  AttachCtrls(m_vValue);
  AttachCtrls(m_vText);
  AttachCtrls(m_vCheck);
  // Files dropped on the list (or elsewhere on the tool) arrive at the dialog.
  DragAcceptFiles(m_hWnd, TRUE);
  // UpdateCtrls has to come first, because UpdateEnables reads the check marks from the screen and
  // not from the options.
  UpdateCtrls();
  UpdateEnables();
  // Set last: until then OnCommand does not store control values, so notifications sent while the
  // controls are being filled cannot overwrite the options with unfinished input.
  m_bInit = 1;
}

void cBmpConvertDlg::UpdateEnables() {
  auto checked = [this](int id) {
    return SendMessageA(GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  const bool transparent = checked(kBmpConvUseTransparent);
  const bool line = checked(kBmpConvReplaceLine);
  // Each pair is an item and whether it is enabled. The folder edit works the other way round from
  // the rest: it is disabled while its check box is set.
  const int items[][2] = {
      {kBmpConvTransparent, transparent}, {kBmpConvTransparentSpin, transparent},
      {kBmpConvLineIn, line},             {kBmpConvLineInSpin, line},
      {kBmpConvLineOut, line},            {kBmpConvLineOutSpin, line},
      {kBmpConvFolder, !checked(kBmpConvSame)},
  };
  for (const auto& item : items) EnableWindow(GetDlgItem(m_hWnd, item[0]), item[1]);
}

void cBmpConvertDlg::AddDroppedPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> found;
  // The loop takes a copy because the conversion to a relative path rewrites the string in place.
  for (std::string path : paths) {
    // A dropped path that cannot be made relative is skipped, whereas ChooseFiles keeps such a
    // path.
    if (!MakeRelativePathStr(path, 0)) continue;
    if (PathIsDirectoryA(path.c_str())) {
      // A dropped folder stands for the bitmaps listed in it, gathered in the same vector as the
      // single files so that the list is extended once.
      ListFiles(found, path.c_str(), "bmp");
    } else if (IsDroppedBitmapName(path.c_str())) {
      found.push_back(path);
    }
  }
  m_List.ctrl.AddItems(found, 1);
}

void cBmpConvertDlg::ChooseFiles() {
  // Allocated on the heap, as a buffer of this size would take up much of a thread's stack.
  std::vector<char> buffer(kChooserBufferBytes);
  std::vector<std::string> chosen;
  if (!FileDialog(m_hWnd, buffer.data(), int(buffer.size()), "bmp\\", "bmpの選択",
                  "BitmapFile ( *.bmp )\0*.bmp\0", "bmp", 1, &chosen)) {
    return;
  }
  // A path on another drive stays absolute.
  for (std::string& path : chosen) MakeRelativePathStr(path, 0);
  m_List.ctrl.AddItems(chosen, 1);
}

void cBmpConvertDlg::ChooseOutputFolder() {
  char folder[MAX_PATH] = {};
  if (!ChooseFolder(m_hWnd, folder, "bmp\\convert\\", "出力先のパス指定")) return;
  std::string path = folder;
  // A folder that cannot be expressed as a relative path is ignored, and the edit keeps its
  // earlier text.
  if (!MakeRelativePathStr(path, 0)) return;
  m_vText.At(0).ctrl.SetText(path);
}

void cBmpConvertDlg::RunConversion() {
  // Error boxes run their own message loop, so another run command could arrive during a
  // conversion. Each exit below must reset the flag, or the tool would ignore later runs.
  if (m_bBusy) return;
  m_bBusy = 1;
  const BmpConvertOptions& options = BitmapConvertOptions();
  if (m_vFiles.empty()) {
    m_bBusy = 0;
    return;
  }
  // Without "入力と同じ" an output folder is needed: the files would otherwise go to the
  // root of the drive.
  std::vector<std::string> outputs;
  // All output paths are worked out before the first conversion, so a missing folder stops the run
  // with no file written. Entry k of outputs belongs to entry k of m_vFiles.
  for (const std::string& input : m_vFiles) {
    std::string output;
    if (!BmpConvertOutputPath(options, input, &output)) {
      ErrorBoxFor(m_hWnd, "出力先のパスを指定してください！");
      m_bBusy = 0;
      return;
    }
    outputs.push_back(output);
  }
  SetWaitCursor();
  for (size_t k = 0; k < m_vFiles.size(); ++k) {
    const char* input = m_vFiles[k].c_str();
    // The first palette is the one pixels are matched against; the second supplies entries 10 to
    // 15 and 208 to 239 of the written table. A failure is reported for its file and the loop goes
    // on with the next.
    switch (ConvertBitmapFile(outputs[k].c_str(), input, g_ConvertPalette, ProgramPalette(),
                              options)) {
      case BmpConvertResult::kOk:
        break;
      case BmpConvertResult::kCannotLoad:
        ErrorBoxFor(m_hWnd, "%s のロードに失敗！", input);
        break;
      case BmpConvertResult::kNot256:
        ErrorBoxFor(m_hWnd, "%s は256色ではありません！", input);
        break;
      case BmpConvertResult::kCannotWrite:
        ErrorBoxFor(m_hWnd, "%s のオープンに失敗！", outputs[k].c_str());
        break;
    }
  }
  SetArrowCursor();
  ShowMessage(m_hWnd, "変換完了", "変換完了！", MB_OK);
  m_bBusy = 0;
}

void cBmpConvertDlg::OnCommand(WPARAM wp, LPARAM lp) {
  // When this refuses the command, neither the base class nor the cases below see it.
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  switch (id) {
    case kBmpConvClose:
      Close(1);
      // Returns instead of breaking out, so the data update and list refresh at the end do not run
      // for a dialog that is closing.
      return;
    case kBmpConvRun:
      // Code 0 is BN_CLICKED; other notifications from the button do not start a run.
      if (code == 0) RunConversion();
      break;
    case kBmpConvAdd:
      if (code == 0) ChooseFiles();
      break;
    case kBmpConvClear:
      m_List.ctrl.Clear();
      break;
    case kBmpConvBrowse:
      if (code == 0) ChooseOutputFolder();
      break;
    default:
      break;
  }
  // A change is stored in the shared options as soon as it is reported, so a run uses the values
  // on screen without a separate apply step. The enabled states follow, since the change may have
  // been to a check box.
  if (m_bInit && GetChangedCtrlId(wp)) {
    UpdateData();
    UpdateEnables();
  }
  if (m_bInit) m_List.ctrl.Refresh();
}

LRESULT cBmpConvertDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The base procedure sees each message first, but its result is used only in the default case,
  // reduced there to 1 or 0.
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_CLOSE:
      Close(0);
      return 1;
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wp);
      std::vector<std::string> paths;
      // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
      const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        char path[MAX_PATH] = {};
        if (DragQueryFileA(drop, i, path, MAX_PATH) < MAX_PATH) paths.push_back(path);
      }
      // The names are already copied into strings, so the drop handle can be released before the
      // paths are processed.
      DragFinish(drop);
      AddDroppedPaths(paths);
      return 1;
    }
    case WM_DESTROY:
      return 1;
    default:
      return handled ? 1 : 0;
  }
}

int RunBitmapConvertTool(cDlg* parent, cApp* app) {
  // The nothrow form returns null when memory runs out, which makes the test below meaningful;
  // plain new would throw instead.
  auto* dlg = new (std::nothrow) cBmpConvertDlg(parent, app);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  // The modal call returns once the dialog has ended, so the object can be deleted straight after
  // it. The result is kept first because the dialog is gone by the return.
  const int result = dlg->DoModal(kRunDisableAll);
  delete dlg;
  return result;
}
