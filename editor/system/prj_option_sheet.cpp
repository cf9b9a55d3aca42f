// The project options window and its two pages.
#include "editor/system/prj_option_sheet.h"

#include <prsht.h>

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/stage_host.h"
#include "editor/block/win32/block_sheet.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/controls/win32/ctrl_find.h"
#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/item_doc.h"
#include "editor/item/win32/item_sheet.h"
#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "foundation/report_log.h"
#include "foundation/win32/app.h"
#include "foundation/win32/file_dialogs.h"
#include "model/prj_option.h"

// Edits the project options record in a property sheet with a general and an inheritance page. The
// page constructors bind controls to fields of PrjOption(), and OnInitDialog then attaches and
// fills them. Applying from either page runs the sheet's Apply, which collects both pages, updates
// the palettes and writes the file. The general page also opens data windows on the default
// records and deletes those still in their slots when it goes.
const int InheritCheckIds[kInheritCheckCount + 1] = {
    // block: stage, common-to-stage, stage-to-stage
    1257, 1258, 1259, 1260, 1261, 1262, 1263, 1264, 1265, 11301, 1366,
    1307, 1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315, 1328, 1367,
    1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 11300, 1365,
    // character: stage, common-to-stage, stage-to-stage
    1268, 1269, 1270, 1271, 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282,
    1283, 1284, 1285, 1286, 1287, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297,
    1298, 1299, 1301, 1303, 1369, 1371, 1375,
    1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344,
    1345, 1346, 1347, 1348, 1349, 1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323, 1324, 1325,
    1326, 1327, 1329, 1370, 1373, 1374, 1376,
    1197, 1198, 1199, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211,
    1212, 1213, 1214, 1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1225, 1226,
    1227, 1228, 1300, 1302, 1368, 1372, 1377,
    // item: stage, common-to-stage, stage-to-stage
    1229, 1243, 1244, 1245, 1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1363,
    1350, 1351, 1352, 1353, 1354, 1355, 1356, 1357, 1358, 1359, 1360, 1361, 1364,
    1242, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1362,
    -1};

// Rows are block, character and item; columns are stage, common-to-stage and stage-to-stage, the
// same order as the groups of the check box table.
const int kInheritComboIds[3][3] = {{1255, 1304, 1256}, {1266, 1305, 1267}, {1230, 1306, 1254}};

namespace {

constexpr int kGamePathBytes = 259;
constexpr int kBackupIntervalMax = 999;

const std::string kOldStagePolicyTexts[] = {
    "旧バージョンのステージファイルを「old_ver」フォルダへ移動",
    "旧バージョンのステージファイルをそのまま残す", "旧バージョンのステージファイルを削除", ""};
const std::string kStageLinkTexts[] = {"継承しない", "コモンパレット", ""};
const std::string kStageToStageLinkTexts[] = {"継承しない", "ステージパレット", ""};

// The values of the "ステージ→配置" combo boxes: no link or the stage palette.
const cVector<int32_t>& StageToStageLinkValues() {
  // Entry k is the value stored for row k of the combo box. Static, because the combo parameters
  // keep a pointer to it.
  static const cVector<int32_t> values = {kLinkNone, kLinkStage};
  return values;
}

cPrjOptionSheet* SheetOf(cDlg* page) { return static_cast<cPrjOptionSheet*>(page->m_pSheet); }

// PSN_APPLY of either page: the sheet's apply; a failed write keeps the sheet open.
LRESULT ApplyFromPage(cDlg* page, HWND wnd) {
  cPrjOptionSheet* sheet = SheetOf(page);
  // Without a sheet there is nothing to write, and the notice is accepted.
  const bool written = !sheet || sheet->Apply();
  // A dialog procedure hands a notification's result back through DWLP_MSGRESULT; the TRUE
  // returned below only says that the message was handled.
  SetWindowLongPtrA(wnd, DWLP_MSGRESULT,
                    written ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
  return TRUE;
}

}  // namespace

// ---- General page ------------------------------------------------------------------------

cPrjOptionGeneralPage::cPrjOptionGeneralPage(cDlg* parent, cApp* app)
    : cDlg(kDlgPrjOptionGeneral, parent, kWndSheetPage, app) {
  // The parameters below take addresses of this record's fields, so the record must stay in place
  // while the page exists.
  cEdPrjOption& o = PrjOption();
  for (int id : {kPrjDefBlockButton, kPrjDefCharaButton, kPrjDefItemButton, kPrjBrowse}) {
    m_vButton.emplace_back().param.Set(id);
  }
  m_vCheck.emplace_back().param.Set(kPrjAutoDetect, &o.m_nAutoDetectGame);
  m_vCheck.emplace_back().param.Set(kPrjBackupAtStart, &o.m_nBackupAtStart);
  m_vEdit.emplace_back().param.Set(kPrjGamePath, &o.m_strGamePath, kGamePathBytes, 0);
  m_vCombo.emplace_back().param.Set(kPrjOldStagePolicy, &o.m_nOldStagePolicy,
                                    kOldStagePolicyTexts, 0);
  m_vEditVal.emplace_back().param.Set(kPrjBackupInterval, &o.m_nBackupInterval, 0,
                                      kBackupIntervalMax, kPrjBackupSpin, 1);
}

cPrjOptionGeneralPage::~cPrjOptionGeneralPage() {
  // The data windows this page opened go with it (unless another opener replaced them).
  cPropSheet** slots[3] = {&g_pBlockSheetSlot, &g_pCharaSheetSlot, &g_pItemSheetSlot};
  // k is the kind number of OpenDefaultRecord (0 block, 1 character, 2 item), and the slots above
  // follow the same order.
  for (int k = 0; k < 3; ++k) {
    // The stored pointer is only compared with the slot, not followed, until the two match. The
    // slot is emptied before the delete, so code that runs during the destruction finds no window
    // there.
    if (m_pDataWnd[k] && *slots[k] == m_pDataWnd[k]) {
      *slots[k] = nullptr;
      delete m_pDataWnd[k];
    }
    m_pDataWnd[k] = nullptr;
  }
  CloseAndUnregister();
}

void cPrjOptionGeneralPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vButton);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vEditVal);
  UpdateCtrls();
  UpdateEnabling();
  // Set last: filling the controls can send change notices, and OnCommand must not run
  // UpdateEnabling for them before everything is attached.
  m_bInit = 1;
}

// The game path can be edited only while auto-detection is off, the backup interval only while
// backup at start is on. Both are judged by the check boxes as they stand on screen, not by the
// bound fields.
void cPrjOptionGeneralPage::UpdateEnabling() {
  if (m_Ctrls.empty()) return;
  const auto* autoDetect = FindCtrl(m_vCheck, kPrjAutoDetect);
  const auto* backup = FindCtrl(m_vCheck, kPrjBackupAtStart);
  if (!autoDetect || !backup) return;
  EnableCtrl(m_vEdit, kPrjGamePath, autoDetect->GetCheck() != BST_CHECKED);
  EnableCtrl(m_vEditVal, kPrjBackupInterval, backup->GetCheck() == BST_CHECKED);
}

bool cPrjOptionGeneralPage::ChooseGameProgram() {
  char buffer[MAX_PATH] = "";
  // The filter is a description and a pattern separated by a zero; its last \0 and the literal's
  // own terminator form the double zero that ends such a list.
  if (!FileDialog(m_hWnd, buffer, int(sizeof buffer), ".\\", "ゲームプログラムの選択",
                  "ExeFile ( *.exe )\0*.exe\0", "exe", 0, nullptr)) {
    return true;
  }
  std::string path = buffer;
  if (!MakeRelativePathStr(path, 0)) return false;
  // A path put in from code reaches the record at once, whatever the sheet's result.
  cCtrlEdit* edit = FindCtrl(m_vEdit, kPrjGamePath);
  if (!edit) return true;
  edit->SetText(path);
  edit->UpdateData();
  return true;
}

// Points the kind's data document at the default record inside PrjOption() and then opens the
// window, which is given no record itself, so the source has to be set first. `kind` must be 0 to
// 2, as it also indexes m_pDataWnd.
void cPrjOptionGeneralPage::OpenDefaultRecord(int kind) {
  cEdPrjOption& o = PrjOption();
  cPropSheet* opened = nullptr;
  switch (kind) {
    case 0:
      SetBlockSource(kSrcDefault, &o.m_DefBlock, -1, 0);
      opened = OpenBlockDataWindow(this, m_pApp);
      break;
    case 1:
      SetCharaSource(kSrcDefault, &o.m_DefChara, -1, 0);
      opened = OpenCharaDataWindow(this, m_pApp);
      break;
    default:
      ItemDoc.SetSource(kSrcDefault, &o.m_DefItem, -1, 0);
      opened = OpenItemDataWindow(this, m_pApp);
      break;
  }
  m_pDataWnd[kind] = opened;
}

void cPrjOptionGeneralPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp);
  // For a button, code 0 is BN_CLICKED; only that opens the program chooser.
  const int code = HIWORD(wp);
  switch (id) {
    case kPrjBrowse:
      // A choice that cannot be made relative ends the command without a change notice; a
      // cancelled chooser ends it as any other click does.
      if (code == 0 && !ChooseGameProgram()) return;
      break;
    case kPrjDefBlockButton:
      OpenDefaultRecord(0);
      break;
    case kPrjDefCharaButton:
      OpenDefaultRecord(1);
      break;
    case kPrjDefItemButton:
      OpenDefaultRecord(2);
      break;
    default:
      break;
  }
  if (m_bInit && GetChangedCtrlId(wp)) UpdateEnabling();
  NotifySheetOfChange(m_hSheet, wp, lp);
}

LRESULT cPrjOptionGeneralPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY: {
      cPrjOptionSheet* sheet = SheetOf(this);
      // Only this page reports the closing, so the stage window hears of it once although the
      // sheet has two pages. It is told whether or not the options were applied.
      if (sheet && sheet->m_pStage) sheet->m_pStage->OnSettingsChanged();
      return 1;
    }
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lp)->code == PSN_APPLY) return ApplyFromPage(this, wnd);
      break;
    default:
      break;
  }
  return handled;
}

// ---- Inheritance page --------------------------------------------------------------------

cPrjOptionInheritPage::cPrjOptionInheritPage(cDlg* parent, cApp* app)
    : cDlg(kDlgPrjOptionInherit, parent, kWndSheetPage, app) {
  cEdPrjOption& o = PrjOption();
  // Box k shows byte k of the nine vectors taken end to end.
  int k = 0;
  for (int kind = 0; kind < kPrjKindCount; ++kind) {
    cVector<int8_t>* vectors[3] = {&o.m_bbStageInherit[kind], &o.m_bbCommonInherit[kind],
                                   &o.m_bbStageToStageInherit[kind]};
    for (cVector<int8_t>* v : vectors) {
      const int length = PrjInheritLength(kind);
      // k advances for each expected row, even where a stored vector is shorter and no box is
      // bound, so later groups keep their places in the table. With 11 rows per block vector, the
      // block boxes take indices 0 to 32 and the first character box is InheritCheckIds[33], which
      // is 1268.
      for (int row = 0; row < length; ++row, ++k) {
        if (row < int(v->size())) {
          // The box is bound to the address of this byte, so the vector must not be resized while
          // the page exists.
          m_vCheck.emplace_back().param.Set(InheritCheckIds[k], &v->At(row));
        }
      }
    }
  }
  // The lengths must add up to the table's count and end on its -1 entry. A changed
  // PrjInheritLength without matching ids in the table therefore stops the editor here, before any
  // combo box is added.
  if (k != kInheritCheckCount || InheritCheckIds[k] != -1) {
    ErrorBox("継承データの数が一致しません！(バグかデータファイルが破損しているかどちらか)");
    LogReportText("継承データの数が一致しません！");
    FatalStopDestroy();
    return;
  }
  for (int kind = 0; kind < kPrjKindCount; ++kind) {
    m_vCombo.emplace_back().param.Set(kInheritComboIds[kind][0], &o.m_nStageLink[kind],
                                      kStageLinkTexts, 0);
    m_vCombo.emplace_back().param.Set(kInheritComboIds[kind][1], &o.m_nCommonLink[kind],
                                      kStageLinkTexts, 0);
    auto& s2s = m_vCombo.emplace_back().param;
    s2s.Set(kInheritComboIds[kind][2], &o.m_nStageToStageLink[kind], kStageToStageLinkTexts, 0);
    // The second row of this box means the stage palette, not the common palette as in the other
    // two, so it needs its own list of values.
    s2s.values = &StageToStageLinkValues();
  }
}

cPrjOptionInheritPage::~cPrjOptionInheritPage() { CloseAndUnregister(); }

void cPrjOptionInheritPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vCombo);
  UpdateCtrls();
  m_bInit = 1;
}

void cPrjOptionInheritPage::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  NotifySheetOfChange(m_hSheet, wp, lp);
}

LRESULT cPrjOptionInheritPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == PSN_APPLY) {
    return ApplyFromPage(this, wnd);
  }
  return handled;
}

// ---- The sheet ---------------------------------------------------------------------------

cPrjOptionSheet::cPrjOptionSheet(int mode, cDlg* parent, cStageHost* stage,
                                   cPropSheet** slot, cApp* app)
    : cPropSheet(mode, parent, app), m_pStage(stage) {
  m_pRegKey = this;
  if (app) app->AddSheet(this, slot);
}

cPrjOptionSheet::~cPrjOptionSheet() {
  // Must come first: closing the window sends WM_DESTROY to the general page, whose handler still
  // uses the page object and this sheet's m_pStage.
  Destroy();
  delete m_pGeneral;
  m_pGeneral = nullptr;
  delete m_pInherit;
  m_pInherit = nullptr;
}

void cPrjOptionSheet::Create() {
  // The nothrow form gives null on failure, which is why both pointers are tested; the destructor
  // deletes whichever page was made.
  m_pGeneral = new (std::nothrow) cPrjOptionGeneralPage(m_pParent, m_pApp);
  m_pInherit = new (std::nothrow) cPrjOptionInheritPage(m_pParent, m_pApp);
  if (!m_pGeneral || !m_pInherit) {
    FatalOutOfMemory();
    return;
  }
  // The pages must be listed before the base class creates the sheet; their order here is the
  // order of the tabs.
  m_Pages.push_back(m_pGeneral);
  m_Pages.push_back(m_pInherit);
  cPropSheet::Create();
  if (m_hSheet) SetWindowTextA(m_hSheet, "プロジェクトオプション");
}

// Collects both pages, whichever one sent the notice. Windows sends PSN_APPLY to each page created
// so far, so one OK can lead here twice, and a repeated call must do no harm.
bool cPrjOptionSheet::Apply() {
  if (m_pGeneral) m_pGeneral->UpdateData();
  if (m_pInherit) m_pInherit->UpdateData();
  cEdPrjOption& option = PrjOption();
  // The palettes take the options before the file is written. After a failed write the record and
  // the palettes already hold the new values and only the file is behind; applying again retries
  // the write.
  ApplyToPalettes(option);
  const char* path = ProjectPaths[kPathPrjOption];
  if (option.SaveFile(path)) return true;
  ErrorBoxFor(m_hSheet, "%s の保存に失敗しました！", path);
  return false;
}

