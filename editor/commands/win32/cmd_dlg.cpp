// The command dialog base.
#include "editor/commands/win32/cmd_dlg.h"

#include "editor/base/win32/editor_globals.h"
#include "editor/commands/db_item_texts.h"
#include "editor/commands/win32/db_combo.h"
#include "editor/controls/win32/ctrl_find.h"
#include "model/create_shared.h"
#include "model/database_global.h"
#include "model/command_kinds.h"

namespace {
// Turns a binding table into live controls that edit one command, and supplies the shared
// behaviour of the command dialogs. The constructor copies the edit info and sizes the parameter
// vector; the derived constructor then calls Bind, which only prepares control parameters with
// pointers into the command. OnInitDialog attaches the controls to the window, and from then on
// OnCommand stores on OK and calls OnCtrlChanged after edits. This pointer names the newest open
// dialog, and each dialog remembers the one before it.
cCmdDlg* g_pCurrentCmdDlg = nullptr;

// Returns the first element whose 16-bit id matches, or null. Each list holds one control type, so
// callers may cast the result back to that type, and a null stays null through the cast.
template <class V>
cCtrl* FindIn(V& items, int id) {
  for (int i = 0; i < int(items.size()); ++i) {
    if (items.At(i).ctrl.m_wId == uint16_t(id)) return &items.At(i).ctrl;
  }
  return nullptr;
}
}  // namespace

bool cCmdDlgTable::UsesMove() const {
  for (const auto& b : edits) if (b.move) return true;
  for (const auto& b : checks) if (b.move) return true;
  // Rows for doubles and combos can point only into the move record, so having one is enough;
  // edits and checks count only when they name a move member.
  return !doubles.empty() || !combos.empty();
}

cCmdDlg::cCmdDlg(int resId, cDlg* parent, int kind, const cCmdEditInfo* info, cApp* app,
                 cCtrl* place, int centre)
    : cDlg(resId, parent, kind, app, place, centre) {
  if (info) m_Info = *info;
  m_pCmd = m_Info.m_lpCmd;
  SetLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Done here because derived constructors write their defaults next and take element addresses in
  // Bind. A stored vector of another length is brought to the length of its kind.
  if (m_pCmd) m_pCmd->m_vParam.resize(size_t(CmdParamCount(m_pCmd->m_cItemCmd, m_pCmd->m_cKind)));
  // A dialog opened from another one takes over as current, and its destructor hands the place
  // back.
  m_pPrevCurrent = g_pCurrentCmdDlg;
  g_pCurrentCmdDlg = this;
}

cCmdDlg::~cCmdDlg() {
  // Closing happens in the destructor body, while the control lists of this class still exist.
  CloseAndUnregister();
  if (g_pCurrentCmdDlg == this) g_pCurrentCmdDlg = m_pPrevCurrent;
}

cCmdDlg* cCmdDlg::Current() { return g_pCurrentCmdDlg; }

void cCmdDlg::Bind(const cCmdDlgTable& table) {
  if (!m_pCmd) return;
  // Must come before the pointer is fetched below. An existing record is kept, and a table without
  // move rows leaves the command without one.
  if (table.UsesMove() && !m_pCmd->m_spMove) CreateShared(m_pCmd->m_spMove);
  cEdMove* move = m_pCmd->m_spMove.get();
  // A field of the command or of the move record; null when the move record is missing.
  auto field = [&](auto cmdMember, auto moveMember) {
    using T = std::remove_reference_t<decltype(m_pCmd->*cmdMember)>;
    if (cmdMember) return &(m_pCmd->*cmdMember);
    return move && moveMember ? &(move->*moveMember) : static_cast<T*>(nullptr);
  };
  m_vEdit.resize(table.edits.size());
  for (size_t i = 0; i < table.edits.size(); ++i) {
    const cCmdEditBind& b = table.edits[i];
    m_vEdit.At(int(i)).param.Set(b.id, field(b.cmd, b.move), int16_t(b.min), int16_t(b.max),
                                 b.spin, int16_t(1));
  }
  m_vDouble.resize(table.doubles.size());
  for (size_t i = 0; i < table.doubles.size(); ++i) {
    const cCmdDoubleBind& b = table.doubles[i];
    m_vDouble.At(int(i)).param.Set(b.id, move ? &(move->*b.move) : nullptr, b.min, b.max,
                                   b.spin, b.step);
  }
  m_vCheck.resize(table.checks.size());
  for (size_t i = 0; i < table.checks.size(); ++i) {
    const cCmdCheckBind& b = table.checks[i];
    m_vCheck.At(int(i)).param.Set(b.id, field(b.cmd, b.move));
  }
  // Every word table's texts live here; the vector is sized once so that they never move.
  m_vComboTexts.assign(table.combos.size() + table.paramCombos.size(), cVector<std::string>());
  m_vCombo.resize(table.combos.size());
  for (size_t i = 0; i < table.combos.size(); ++i) {
    const cCmdComboBind& b = table.combos[i];
    // Copying stops at the first empty word, so a word table must end with one; a null table gives
    // an empty list.
    for (int w = 0; b.words && b.words[w][0]; ++w) m_vComboTexts[i].push_back(b.words[w]);
    m_vCombo.At(int(i)).param.Set(b.id, move ? &(move->*b.move) : nullptr, &m_vComboTexts[i],
                                  0);
  }
  m_vCombo16.clear();
  // An id of 0 means the dialog has no animation list, and likewise for the sound list below.
  if (table.animeCombo) {
    MakeDbItemTexts(m_vAnimeTexts, Database.m_vAnime, "なし（変更しない）", 0, 2, 0);
    m_vCombo16.resize(1);
    m_vCombo16.At(0).param.Set(table.animeCombo, &m_pCmd->m_sAnime, &m_vAnimeTexts, 0);
  }
  if (table.soundCombo) {
    MakeDbItemTexts(m_vSoundTexts, Database.m_vSound, "なし", 0, 2, 0);
    // The sound list takes the next free place: index 1 after an animation list, index 0 without
    // one.
    m_vCombo16.resize(m_vCombo16.size() + 1);
    m_vCombo16.At(int(m_vCombo16.size()) - 1)
        .param.Set(table.soundCombo, &m_pCmd->m_sSe, &m_vSoundTexts, 0);
    // Remembered so that OnCommand can play the sound when the selection changes.
    m_nSoundCombo = table.soundCombo;
  }
  // The parameter vector has its kind's length from here on, so element pointers stay valid.
  const int params = int(m_pCmd->m_vParam.size());
  // An index beyond the vector gives null: with one parameter, param(0) is an address and param(1)
  // is null.
  auto param = [&](int n) { return n < params ? &m_pCmd->m_vParam.At(n) : nullptr; };
  m_vParamEdit.resize(table.paramEdits.size());
  for (size_t i = 0; i < table.paramEdits.size(); ++i) {
    const cCmdParamEditBind& b = table.paramEdits[i];
    m_vParamEdit.At(int(i)).param.Set(b.id, param(b.param), b.min, b.max, b.spin, 1);
  }
  m_vParamCheck.resize(table.paramChecks.size());
  for (size_t i = 0; i < table.paramChecks.size(); ++i) {
    m_vParamCheck.At(int(i)).param.Set(table.paramChecks[i].id, param(table.paramChecks[i].param));
  }
  m_vParamCombo.resize(table.paramCombos.size());
  for (size_t i = 0; i < table.paramCombos.size(); ++i) {
    const cCmdParamComboBind& b = table.paramCombos[i];
    // Texts of the move combos come first, so with two of them the first parameter combo uses slot
    // 2. Both loops must keep to this layout.
    cVector<std::string>& words = m_vComboTexts[table.combos.size() + i];
    for (int w = 0; b.words && b.words[w][0]; ++w) words.push_back(b.words[w]);
    m_vParamCombo.At(int(i)).param.Set(b.id, param(b.param), &words, 0);
  }
  m_vText.resize(table.texts.size());
  for (size_t i = 0; i < table.texts.size(); ++i) {
    const cCmdTextBind& b = table.texts[i];
    cCtrlEdit::Param& p = m_vText.At(int(i)).param;
    // Text rows share the command's single string, so two of them in one table would edit the same
    // text.
    p.Set(b.id, &m_pCmd->m_strText, 0, 1);
    p.maxLength = 0;
    p.perLine = b.perLine;
    p.maxLines = b.maxLines;
  }
  m_vButton.resize(table.buttons.size());
  for (size_t i = 0; i < table.buttons.size(); ++i) m_vButton.At(int(i)).param.Set(table.buttons[i]);
  m_vStatic.resize(table.statics.size());
  for (size_t i = 0; i < table.statics.size(); ++i) m_vStatic.At(int(i)).param.Set(table.statics[i]);
}

void cCmdDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vDouble);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vCombo16);
  AttachCtrls(m_vStatic);
  AttachCtrls(m_vParamEdit);
  AttachCtrls(m_vParamCheck);
  AttachCtrls(m_vParamCombo);
  AttachCtrls(m_vText);
  AttachCtrls(m_vButton);
  // Extra controls of a derived dialog are attached before values are filled in, so UpdateCtrls
  // and OnCtrlChanged find them in place.
  AttachExtraCtrls();
  UpdateCtrls();
  OnCtrlChanged();
  // Set last: OnCommand calls OnCtrlChanged only once this is on, so notifications raised while
  // the controls are being filled do not run the rules on half-filled values.
  m_bInit = 1;
}

void cCmdDlg::OnCommand(WPARAM wp, LPARAM lp) {
  // A derived dialog can stop a command here, before the base class or the buttons see it.
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case 1000:
      // The command is stored before closing, and only if AcceptOk agrees; a refusal leaves the
      // dialog open with the entries as typed.
      if (AcceptOk()) {
        UpdateData();
        Close(IDOK);
      }
      break;
    case 1001:
    case IDCANCEL:  // Escape, as the dialog manager hands it on
      Close(0);
      break;
    default:
      if (m_nSoundCombo && LOWORD(wp) == m_nSoundCombo && HIWORD(wp) == CBN_SELCHANGE) {
        PlayDbSound(m_hWnd, m_vCombo16, m_nSoundCombo);
      }
      break;
  }
  // Comes after the normal handling, so the rules read the controls in their new state.
  if (m_bInit && GetChangedCtrlId(wp)) OnCtrlChanged();
}

LRESULT cCmdDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    // A preview started from the dialog ends with it.
    g_BgmManager.Stop();
    Close(0);
  }
  // Painting follows each handled message, which lets a derived dialog draw over what the message
  // has just redrawn.
  if (msg == WM_CLOSE || handled) {
    OnPaint();
    return 1;
  }
  return 0;
}

// The first list with the id wins, and FindExtra is asked last, so an extra control cannot replace
// a bound one with the same id.
cCtrl* cCmdDlg::FindBound(int id) {
  if (cCtrl* c = FindIn(m_vEdit, id)) return c;
  if (cCtrl* c = FindIn(m_vDouble, id)) return c;
  if (cCtrl* c = FindIn(m_vCheck, id)) return c;
  if (cCtrl* c = FindIn(m_vCombo, id)) return c;
  if (cCtrl* c = FindIn(m_vCombo16, id)) return c;
  if (cCtrl* c = FindIn(m_vParamEdit, id)) return c;
  if (cCtrl* c = FindIn(m_vParamCheck, id)) return c;
  if (cCtrl* c = FindIn(m_vParamCombo, id)) return c;
  if (cCtrl* c = FindIn(m_vText, id)) return c;
  if (cCtrl* c = FindIn(m_vButton, id)) return c;
  if (cCtrl* c = FindIn(m_vStatic, id)) return c;
  return FindExtra(id);
}

// Reads the controls and not the command, so rules see input that is not stored yet. Numbers are
// clamped to the box's range: 250 typed into a 0 to 200 box reads as 200. Doubles, texts and
// buttons have no value here and are reported as missing, with 0 returned.
int cCmdDlg::CtrlValue(int id) {
  if (auto* e = static_cast<cCtrlEditVal<int16_t>*>(FindIn(m_vEdit, id))) {
    return ClampValue(e->ParseText(), e->m_Min, e->m_Max);
  }
  if (auto* c = static_cast<cCtrlCombo<int8_t>*>(FindIn(m_vCombo, id))) return c->GetCurValue();
  if (auto* c = static_cast<cCtrlCombo<int16_t>*>(FindIn(m_vCombo16, id))) return c->GetCurValue();
  if (cCtrl* c = FindIn(m_vCheck, id)) return c->GetCheck();
  if (auto* e = static_cast<cCtrlEditVal<int32_t>*>(FindIn(m_vParamEdit, id))) {
    return ClampValue(e->ParseText(), e->m_Min, e->m_Max);
  }
  if (auto* c = static_cast<cCtrlCombo<int32_t>*>(FindIn(m_vParamCombo, id))) {
    return c->GetCurValue();
  }
  if (cCtrl* c = FindIn(m_vParamCheck, id)) return c->GetCheck();
  ReportMissingCtrl(unsigned(id));
  return 0;
}

void cCmdDlg::SetItemValue(int id, int value) {
  cCtrl* c = FindBound(id);
  if (!c) {
    ReportMissingCtrl(unsigned(id));
    return;
  }
  // Before the window exists there is nothing to set, and the call ends without a report.
  if (!c->m_hWnd) return;
  switch (c->m_nKind) {
    case kCtrlCheck:
      SendMessageA(c->m_hWnd, BM_SETCHECK, WPARAM(value), 0);
      break;
    case kCtrlCombo:
      // The control's kind does not tell the width of its value, so the list that holds the id
      // decides which cast and setter are right.
      if (auto* p = static_cast<cCtrlCombo<int32_t>*>(FindIn(m_vParamCombo, id))) {
        p->SetCurValue(value);
      } else if (auto* c8 = static_cast<cCtrlCombo<int8_t>*>(FindIn(m_vCombo, id))) {
        c8->SetCurValue(int8_t(value));
      } else if (auto* c16 = static_cast<cCtrlCombo<int16_t>*>(FindIn(m_vCombo16, id))) {
        c16->SetCurValue(int16_t(value));
      }
      break;
    default:
      // Other kinds that end up here, such as a text box or a button, are left unchanged.
      if (auto* e = static_cast<cCtrlEditVal<int32_t>*>(FindIn(m_vParamEdit, id))) {
        e->SetValue(value);
      } else if (auto* e16 = static_cast<cCtrlEditVal<int16_t>*>(FindIn(m_vEdit, id))) {
        e16->SetValue(int16_t(value));
      }
      break;
  }
}

void cCmdDlg::ApplyEffects(const CmdCtrlEffects& fx) {
  for (const auto& v : fx.values) SetItemValue(v.first, v.second);
  // Flags are applied in list order, so a later entry for the same id overrides an earlier one.
  for (const auto& e : fx.enable) EnableItem(e.first, e.second);
}

CmdCtrlReader cCmdDlg::Reader() {
  // Captures this, so the reader must not outlive the dialog. Each call reads the control afresh.
  return [this](int id) { return CtrlValue(id); };
}

void cCmdDlg::EnableItem(int id, bool enable) {
  if (cCtrl* c = FindBound(id)) {
    c->Enable(enable);
  } else {
    ReportMissingCtrl(unsigned(id));
  }
}

void cCmdDlg::ShowItem(int id, bool show) {
  if (cCtrl* c = FindBound(id)) {
    c->Show(show);
  } else {
    ReportMissingCtrl(unsigned(id));
  }
}

void cCmdDlg::UncheckItem(int id) {
  cCtrl* c = FindIn(m_vCheck, id);
  // Looks through the two check box lists alone; the id of another kind of control is reported as
  // missing.
  if (!c) c = FindIn(m_vParamCheck, id);
  if (c) {
    // Setting the state by message raises no click notification, so OnCtrlChanged does not follow
    // from this; a caller that needs the rules applied has to run them.
    if (c->m_hWnd) SendMessageA(c->m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
  } else {
    ReportMissingCtrl(unsigned(id));
  }
}

void cCmdDlg::SetItemText(int id, const std::string& text) {
  if (cCtrl* c = FindBound(id)) {
    c->SetTextStr(text);
  } else {
    ReportMissingCtrl(unsigned(id));
  }
}
