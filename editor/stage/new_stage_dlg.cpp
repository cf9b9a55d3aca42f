// The new-stage dialog.
#include "editor/stage/new_stage_dlg.h"

#include <memory>
#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/progress_dlg.h"
#include "editor/controls/win32/ctrl_find.h"
#include "editor/stage/bg_layer_dlg.h"
#include "editor/stage/stage_files.h"
#include "editor/stage/stage_setting_rules.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/platform.h"
#include "foundation/project_paths.h"
#include "model/edit_config.h"
#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

// The palette choices as the combo box takes them.
const std::string* PaletteChoiceTexts() {
  // One slot more than there are choices, so the array handed out ends in an empty string.
  static std::string texts[kStagePaletteChoiceCount + 1];
  // The first text doubles as the filled mark: the table is copied on the first call and later
  // calls get the same static array.
  if (texts[0].empty()) {
    for (int i = 0; i < kStagePaletteChoiceCount; ++i) texts[i] = StagePaletteChoiceTable[i];
  }
  return texts;
}

}  // namespace

// The edits and the combo box are bound by address to fields of g_EditConfig, the same fields
// Create reads. The windows themselves are attached later, in OnInitDialog.
cNewStageDlg::cNewStageDlg(cDlg* parent, cApp* app)
    : cDlg(kDlgNewStage, parent, kWndDialog, app) {
  m_vEdit.resize(2);
  m_vEdit.At(0).param.Set(kNewTemplate, &g_EditConfig.m_strTemplateStage, MAX_PATH, 0);
  m_vEdit.At(1).param.Set(kNewPaletteFilePath, &g_EditConfig.m_strStagePaletteFile, MAX_PATH, 0);
  m_vCombo.resize(1);
  m_vCombo.At(0).param.Set(kNewPaletteChoice, &g_EditConfig.m_nStagePaletteChoice,
                           PaletteChoiceTexts(), 0);
  m_vButton.resize(2);
  m_vButton.At(0).param.Set(kNewTemplateBrowse);
  m_vButton.At(1).param.Set(kNewPaletteBrowse);
}

cNewStageDlg::~cNewStageDlg() { CloseAndUnregister(); }

void cNewStageDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vButton);
  UpdateCtrls();
  UpdateEnables();
  // Set last: until then OnCommand does not call UpdateEnables, so notifications sent while the
  // controls are attached and filled have no effect on the states.
  m_bInit = 1;
}

// Takes the choice from the combo box itself, not from g_EditConfig, so it follows a choice that
// has not been confirmed yet.
void cNewStageDlg::UpdateEnables() {
  auto* combo = FindCtrl(m_vCombo, kNewPaletteChoice);
  if (!combo) return;
  const int choice = combo->GetCurValue();
  // A value outside 0 to 3 leaves both controls in the state they had.
  if (choice < 0 || choice > 3) return;
  EnableCtrl(m_vEdit, kNewPaletteFilePath, choice == kNewPaletteFile);
  EnableCtrl(m_vButton, kNewPaletteBrowse, choice == kNewPaletteFile);
}

int cNewStageDlg::Create() {
  // Must come first: config refers to g_EditConfig, and all the checks below read the settings
  // from there, not from the controls.
  UpdateData();
  const cEdEditConfig& config = g_EditConfig;
  ShowProgressMessage(this, m_pApp, "ステージを作成しています...", "ステージの新規作成", this, 1,
                      1);
  // The palette path matters only for the file choice, so a stale path left in the edit does not
  // stop the other choices.
  if (config.m_nStagePaletteChoice == kNewPaletteFile &&
      !plat::PathExists(config.m_strStagePaletteFile.c_str())) {
    CloseProgressMessage();
    ErrorBoxFor(m_hWnd, "ステージパレットファイル %s が見つかりません！",
                config.m_strStagePaletteFile.c_str());
    return 0;
  }
  StageDoc.ClearUndo();
  // Made aside: a template or palette file that cannot be read leaves the open stage as it is.
  auto made = std::unique_ptr<cEdStage>(new (std::nothrow) cEdStage(kStageBare));
  if (!made) {
    CloseProgressMessage();
    FatalOutOfMemory();
    return 0;
  }
  // Only *made is filled here. Each failure closes the progress message before its error box,
  // returns with EdStage untouched, and made frees the unfinished stage.
  switch (BuildNewStage(*made, config.m_strTemplateStage, config.m_nStagePaletteChoice,
                        config.m_strStagePaletteFile)) {
    case NewStageResult::kTemplateMissing:
      CloseProgressMessage();
      ErrorBoxFor(m_hWnd, "ステージファイル %s が見つかりません！",
                  config.m_strTemplateStage.c_str());
      return 0;
    case NewStageResult::kPaletteUnreadable:
      CloseProgressMessage();
      ErrorBoxFor(m_hWnd, "ステージパレットファイル %s の読み込みに失敗しました！",
                  config.m_strStagePaletteFile.c_str());
      return 0;
    case NewStageResult::kMade:
      break;
  }
  // The wheel direction outlives the change of stage: it is read before the move overwrites
  // EdStage and put back afterwards.
  const int32_t wheel = EdStage.m_nWheelDir;
  EdStage = std::move(*made);
  EdStage.m_nWheelDir = wheel;
  EdStage.Validate();
  StageDoc.m_bStageOpen = 1;
  // The path of the stage that was open before must not stay with the new one.
  StageDoc.m_strPath.clear();
  // Best effort: the editor's own settings, written again at its next change or shut-down.
  (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
  CloseProgressMessage();
  return 1;
}

void cNewStageDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  switch (id) {
    case kNewOk:
      // The result of Create becomes the dialog's result, so a refused or failed creation also
      // closes the dialog, with 0.
      Close(Create());
      return;
    case kNewCancel:
      Close(0);
      return;
    case kNewTemplateBrowse:
    case kNewPaletteBrowse: {
      // Only a real click opens the file chooser; other notifications of the two buttons go on to
      // UpdateEnables.
      if (code != BN_CLICKED) break;
      const bool stage = id == kNewTemplateBrowse;
      const std::string filter = stage ? DialogFilter("StageFile ( *.stg4_* )", "*.stg4_???")
                                       : DialogFilter("PaletteFile ( *.plt4 )", "*.plt4");
      std::string path;
      if (ChooseRelativeFile(m_hWnd, stage ? "data\\stg4\\" : "data\\plt4\\",
                             stage ? "ステージの選択" : "ステージパレットの選択", filter.c_str(),
                             nullptr, &path)) {
        // Reached only when a file was chosen, so cancelling the chooser leaves the edit's text
        // alone.
        if (auto* edit = FindCtrl(m_vEdit, stage ? kNewTemplate : kNewPaletteFilePath)) {
          edit->SetText(path);
        }
      }
      break;
    }
    default:
      break;
  }
  // Runs after each command that did not close the dialog, so a new combo choice switches the
  // palette file controls at once.
  if (m_bInit) UpdateEnables();
}

LRESULT cNewStageDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  // Closing the window counts as cancelling: the same result 0 as kNewCancel.
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  if (msg == WM_DESTROY) return 1;
  return handled;
}

int RunNewStageDialog(cDlg* parent, cApp* app) {
  auto* dlg = new (std::nothrow) cNewStageDlg(parent, app);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  const int result = dlg->DoModal(kRunDisableAll);
  delete dlg;
  // Any result other than 1 is reported as no new stage.
  return result == 1 ? 1 : 0;
}
