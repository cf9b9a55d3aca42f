// The ranking-name dialog and the start-up question of the drawing mode.
#include "game/app/game_dialogs.h"

#include <new>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"

cBootData BootData;
std::string StageRankingName;

namespace {

// The framework's report and fatal stop for a control item the dialog lacks.
void ReportMissingItem(uint32_t id) {
  ErrorBox("コントロールID 【%u】 が見つかりません！", static_cast<unsigned>(id));
  FatalStop();
}

void CheckItem(const cCtrl& ctrl, uint32_t id) {
  if (!ctrl.m_hWnd) ReportMissingItem(id);
}

}  // namespace

// ---- Controls --------------------------------------------------------------------------

void cCtrlRadio::Attach(cDlg* dlg, const Param* p) {
  cCtrl::Attach(dlg, int(p->id));
  m_pValue = p->value;
  m_nOn = p->on;
}

void cCtrlRadio::UpdateCtrl() {
  if (m_pValue && m_hWnd) SendMessageA(m_hWnd, BM_SETCHECK, *m_pValue == m_nOn ? 1 : 0, 0);
}

void cCtrlRadio::UpdateData() {
  if (m_pDlg && m_pDlg->m_bUpdating) return;
  if (m_pValue && m_hWnd && SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED) {
    *m_pValue = m_nOn;
  }
}

void cCtrlCheckBox::Attach(cDlg* dlg, const Param* p) {
  cCtrl::Attach(dlg, int(p->id));
  m_pValue = p->value;
}

void cCtrlCheckBox::UpdateCtrl() {
  if (m_pValue && m_hWnd) SendMessageA(m_hWnd, BM_SETCHECK, *m_pValue ? 1 : 0, 0);
}

void cCtrlCheckBox::UpdateData() {
  if (m_pDlg && m_pDlg->m_bUpdating) return;
  if (m_pValue && m_hWnd) *m_pValue = SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// ---- Dialog 102 ------------------------------------------------------------------------

namespace {

// Top-left of dialog 102: its pixel size taken as 175 x 97, centred on the game window when
// it runs in a window, else on the 640 x 480 screen.
POINT RankingNamePlace(HWND parent) {
  const int w = static_cast<int>(100 * 1.75), h = static_cast<int>(65 * 1.5);
  RECT rc = {0, 0, 640, 480};
  if (g_bWindowed && parent) GetWindowRect(parent, &rc);
  return {(rc.left + rc.right) / 2 - w / 2, (rc.top + rc.bottom) / 2 - h / 2};
}

}  // namespace

cRankingNameDlg::cRankingNameDlg(HWND parent, cApp* app, std::string* name)
    : cDlg(kRankingNameDlgId, nullptr, kWndDialog, app, RankingNamePlace(parent).x,
           RankingNamePlace(parent).y) {
  m_hParent = parent;
  m_vEdit.resize(1);
  m_vEdit.At(0).param.Set(kRankingNameEdit, name, 3, 1);
  const POINT at = RankingNamePlace(parent);
  SetCursorPos(at.x + static_cast<int>(100 * 1.75) / 2, at.y + static_cast<int>(65 * 1.5) / 2 + 20);
}

cRankingNameDlg::~cRankingNameDlg() { CloseAndUnregister(); }

void cRankingNameDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEdit);
  CheckItem(m_vEdit.At(0).ctrl, kRankingNameEdit);
  UpdateCtrls();
  HWND edit = GetDlgItem(m_hWnd, kRankingNameEdit);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  if (SystemIni.English) SetDlgItemTextA(m_hWnd, kRankingNameLabel, "     Name");
  m_bInit = 1;
}

void cRankingNameDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case kRankingNameOk:
      UpdateData();
      Close(IDOK);
      break;
    case kRankingNameCancel:
      Close(0);
      break;
    default:
      break;
  }
}

LRESULT cRankingNameDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT handled = BaseProc(wnd, msg, wp, lp);
  // The focus and selection set in the initialisation stay.
  if (msg == WM_INITDIALOG) return FALSE;
  return handled;
}

int RunRankingNameDialog() {
  std::string* name = SceneManager.m_nGameMode == kTitleOption ? &OptionData.m_strRankingName
                                                               : &StageRankingName;
  cRankingNameDlg* dlg = new (std::nothrow) cRankingNameDlg(MainWnd.m_hWnd, &App, name);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  const int result = dlg->DoModal(0);
  delete dlg;
  return result == IDOK ? IDOK : 0;
}

// ---- Dialog 103 ------------------------------------------------------------------------

namespace {

// Top-left of dialog 103: the main window's position plus (133, 104).
POINT BootPlace(HWND parent) {
  RECT rc = {0, 0, 0, 0};
  if (parent) GetWindowRect(parent, &rc);
  return {rc.left + 320 - 187, rc.top + 240 - 136};
}

struct EnglishText {
  int id;
  const char* text;
};
const EnglishText kBootEnglish[] = {
    {kBootGroup, "Drawing mode"},
    {kBootStart, "Start"},
    {kBootCancel, "Cancel"},
    {kBootNote, "Configure the detail settings at \"System.ini\"."},
    {kBootNoDialog, "Do not ask this dialog again"},
};

}  // namespace

cBootDlg::cBootDlg(HWND parent, cApp* app, cBootData* boot)
    : cDlg(kBootDlgId, nullptr, kWndDialog, app, BootPlace(parent).x, BootPlace(parent).y),
      m_pBoot(boot) {
  m_hParent = parent;
  const POINT at = BootPlace(parent);
  SetCursorPos(static_cast<int>(at.x + 181.9), static_cast<int>(at.y + 198.9));
  m_vRadio.resize(2);
  m_vRadio.At(0).param.Set(kBootDirect3D, &boot->m_nDrawMode, 1);
  m_vRadio.At(1).param.Set(kBootDirectDraw, &boot->m_nDrawMode, 0);
  m_vCheck.resize(1);
  m_vCheck.At(0).param.Set(kBootNoDialog, &boot->m_bNoDialog);
  m_vLabel.resize(1);
  m_vLabel.At(0).param.Set(kBootNote);
}

cBootDlg::~cBootDlg() { CloseAndUnregister(); }

void cBootDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  SetWindowTextA(m_hWnd, SystemData.m_strGameTitle.c_str());
  AttachCtrls(m_vRadio);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vLabel);
  for (auto& item : m_vRadio) CheckItem(item.ctrl, item.param.id);
  for (auto& item : m_vCheck) CheckItem(item.ctrl, item.param.id);
  for (auto& item : m_vLabel) CheckItem(item.ctrl, item.param.id);
  UpdateCtrls();
  if (SystemIni.English) {
    for (const EnglishText& e : kBootEnglish) {
      HWND item = GetDlgItem(m_hWnd, e.id);
      if (!item) {
        ReportMissingItem(static_cast<uint32_t>(e.id));
        return;
      }
      SetWindowTextA(item, e.text);
    }
  }
  m_bInit = 1;
}

void cBootDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case kBootStart:
      UpdateData();
      (void)m_pBoot->SaveFile(kBootFile);  // when it cannot be written, the question comes again
      Close(IDOK);
      break;
    case kBootCancel:
      Close(0);
      break;
    default:
      break;
  }
}

LRESULT cBootDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  return BaseProc(wnd, msg, wp, lp);
}

int AskDrawingMode(HWND parent) {
  // A missing or unreadable file leaves the defaults.
  BootData.m_nDrawMode = 1;
  BootData.m_bNoDialog = 0;
  (void)BootData.LoadFile(kBootFile);
  if (BootData.m_bNoDialog != 0) return 1;
  cBootDlg* dlg = new (std::nothrow) cBootDlg(parent, &App, &BootData);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  const int result = dlg->DoModal(0);
  delete dlg;
  return result == IDOK ? 1 : 0;
}
