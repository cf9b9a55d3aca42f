// The key condition dialog.
#include "editor/chara/win32/key_cond_dlg.h"

#include <algorithm>
#include <new>

#include "editor/datadoc/cond_text.h"
#include "model/command_kinds.h"

// Edits one key-input condition through controls bound straight to its fields. The constructor
// binds them, then OnInitDialog attaches the controls, shows the values and sets the enabling.
// From then on a changed control leads through OnCommand to UpdateEnabling, which keeps the upper
// press time from falling below the lower one. Command 1000 runs UpdateData and closes with 1,
// while 1001 and WM_CLOSE close with 0.
const int kKeyCondComboIds[kKeyCount] = {
    1089, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1107,
    1090, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106,
};

namespace {
cKeyCondDlg* g_pCurrentKeyCondDlg = nullptr;
enum : int { kLowerEdit = 1038, kLowerSpin = 1039, kUpperEdit = 1109, kUpperSpin = 1110,
             kFrontBackCheck = 1108, kOpenEndCheck = 1111, kJudgeCombo = 1112 };
constexpr int16_t kLongestPress = 999;
}  // namespace

cKeyCondDlg::cKeyCondDlg(int resId, cDlg* parent, const KEYCONDEDITPARAM* param, cApp* app,
                         cCtrlListBase*, int)
    : cDlg(resId, parent, kWndDialog, app) {
  if (param) m_Param = *param;
  SetLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  m_vStates = WordTexts(KeyStateNames);
  m_vJudge = WordTexts(KeyJudgeNames);
  if (cKeyCond* k = m_Param.lpKeyCond) {
    // A condition from a damaged file may hold fewer key states; it gets all of them.
    if (int(k->m_vKey.size()) < kKeyCount) k->m_vKey.resize(kKeyCount, 0);
    // One slot per key state, plus a last one for the judge combo. The key vector must have its
    // full size by now, because the combos take the addresses of its elements and a later resize
    // could move them.
    m_vCombo.resize(kKeyCount + 1);
    for (int i = 0; i < kKeyCount; ++i) {
      m_vCombo.At(i).param.Set(kKeyCondComboIds[i], &k->m_vKey.At(i), &m_vStates, 0);
    }
    m_vCombo.At(kKeyCount).param.Set(kJudgeCombo, &k->m_cKeyType, &m_vJudge, 0);
    m_vEdit.resize(2);
    m_vEdit.At(0).param.Set(kLowerEdit, &k->m_sPressMin, int16_t(1), kLongestPress, kLowerSpin,
                            int16_t(1));
    m_vEdit.At(1).param.Set(kUpperEdit, &k->m_sPressMax, int16_t(1), kLongestPress, kUpperSpin,
                            int16_t(1));
    m_vCheck.resize(2);
    m_vCheck.At(0).param.Set(kFrontBackCheck, &k->m_cFrontBack);
    m_vCheck.At(1).param.Set(kOpenEndCheck, &k->m_cPressOpen);
  }
  // Remembers the dialog that was current before, so that the destructor can make it current
  // again.
  m_pPrevCurrent = g_pCurrentKeyCondDlg;
  g_pCurrentKeyCondDlg = this;
}

cKeyCondDlg::~cKeyCondDlg() {
  CloseAndUnregister();
  if (g_pCurrentKeyCondDlg == this) g_pCurrentKeyCondDlg = m_pPrevCurrent;
}

cKeyCondDlg* cKeyCondDlg::Current() { return g_pCurrentKeyCondDlg; }

cDlg* cKeyCondDlg::Make(int dlgId, cDlg* parent, void* request, cApp* app,
                        cCtrlListBase* owner, int ownerFlag) {
  return new (std::nothrow) cKeyCondDlg(dlgId, parent, static_cast<KEYCONDEDITPARAM*>(request),
                                        app, owner, ownerFlag);
}

void cKeyCondDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCheck);
  UpdateCtrls();
  UpdateEnabling();
  // Set last: while it is 0, OnCommand does not call UpdateEnabling.
  m_bInit = 1;
}

void cKeyCondDlg::UpdateEnabling() {
  // Without a condition the constructor binds no edits, and At(0) and At(1) would have nothing to
  // return.
  if (m_vEdit.size() < 2) return;
  cCtrlEditVal<int16_t>& lower = m_vEdit.At(0).ctrl;
  cCtrlEditVal<int16_t>& upper = m_vEdit.At(1).ctrl;
  // The lower time as shown, read without storing it.
  const int16_t shownLower =
      std::min(std::max(lower.ParseText(), lower.m_Min), lower.m_Max);
  upper.SetMinMax(shownLower, kLongestPress);
  const int16_t shownUpper = upper.ParseText();
  const int16_t held = std::min(std::max(shownUpper, shownLower), kLongestPress);
  // With 30 shown as the lower time and 20 as the upper, held becomes 30 and replaces the 20. An
  // empty upper box is filled in as well.
  if (held != shownUpper || upper.m_bEmpty) {
    upper.m_sShown.clear();
    upper.SetValue(held);
  }
  const BOOL timed = m_vCheck.At(1).ctrl.GetCheck() == BST_CHECKED ? FALSE : TRUE;
  lower.Enable(timed);
  upper.Enable(timed);
}

void cKeyCondDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case 1000:
      UpdateData();
      Close(1);
      return;
    case 1001:
      Close(0);
      return;
    default:
      break;
  }
  if (m_bInit && GetChangedCtrlId(wp)) UpdateEnabling();
}

LRESULT cKeyCondDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The base handles every message first; for WM_CLOSE its result is then dropped and 1 returned.
  const LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}
