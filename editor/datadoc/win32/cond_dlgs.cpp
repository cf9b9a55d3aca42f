// The condition-kind chooser and the condition editors.
#include "editor/datadoc/win32/cond_dlgs.h"

#include <algorithm>
#include <new>

#include "editor/base/win32/var_rename.h"
#include "editor/controls/win32/ctrl_find.h"
#include "editor/datadoc/cond_text.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "model/command_kinds.h"
#include "model/gval_info.h"
#include "model/numbered_names.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "script/word_tables.h"

namespace {
// Lets the user choose a condition's kind and edit the record in a dialog made for that kind. The
// chooser writes the kind into the record, runs the matching editor modally and closes with that
// editor's result. Editor constructors bind controls to the record's fields; cCondDlg then
// attaches them when the window opens, calls SetUp and OnCtrlChanged for controls that depend on
// others, and stores the values on OK. The two pointers name the current editor and chooser, and a
// dialog puts its predecessor back when it is destroyed.
cCondDlg* g_pCurrentCondDlg = nullptr;
cCondKindDlg* g_pCurrentKindDlg = nullptr;

// The left status the status editor saw last, for the whole run (-1: none yet).
int g_nRememberedLeftStatus = -1;

// Searches a control list by id and returns a pointer into that list, or null when the id is not
// there. Resizing the list afterwards would leave the pointer dangling.
template <class V>
auto* FindIn(V& items, int id) {
  // decltype does not evaluate At(0), so an empty list is allowed.
  decltype(&items.At(0).ctrl) found = nullptr;
  for (int i = 0; i < int(items.size()); ++i) {
    // The loop does not stop at a match: if two entries had the same id, the last would be
    // returned.
    if (items.At(i).ctrl.m_wId == uint16_t(id)) found = &items.At(i).ctrl;
  }
  return found;
}

// Shows the edit's value again held within its range.
template <class T>
void ClampShown(cCtrlEditVal<T>* e) {
  if (!e || !e->m_hWnd) return;
  // Works on the text now in the edit, not on the value in the record.
  T v = e->ParseText();
  // With a range of 0 to 100, a typed 250 becomes 100 and -5 becomes 0.
  v = std::min(std::max(v, e->m_Min), e->m_Max);
  e->m_sShown.clear();
  e->SetValue(v);
}

cVector<std::string> SubjectTexts(bool withSystem) {
  cVector<std::string> v;
  const bool chara = CondCharaContext();
  // The system is entry 5, after the five character subjects, so leaving it out just shortens the
  // list.
  for (int i = 0; i < (withSystem ? 6 : 5); ++i) v.push_back(CondSubjectName(i, chara));
  return v;
}
}  // namespace

// ---- cCondDlg --------------------------------------------------------------------------

cCondDlg::cCondDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app)
    : cDlg(resId, parent, kWndDialog, app) {
  // The request is copied, but lpCond still points at the caller's record, which is what the
  // editor changes.
  if (param) m_Param = *param;
  m_pCond = m_Param.lpCond;
  SetLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Must happen in this base constructor: the derived constructors run next and choose their lists
  // from the record's fields. The kind passed on is the one the chooser has just written.
  if (m_pCond && m_Param.bNew) m_pCond->StartNew(m_pCond->m_cKind);
  m_pPrevCurrent = g_pCurrentCondDlg;
  g_pCurrentCondDlg = this;
}

cCondDlg::~cCondDlg() {
  CloseAndUnregister();
  // Restores the predecessor only while this dialog is still the current one, so a newer dialog's
  // entry is not overwritten.
  if (g_pCurrentCondDlg == this) g_pCurrentCondDlg = m_pPrevCurrent;
}

cCondDlg* cCondDlg::Current() { return g_pCurrentCondDlg; }

cVector<std::string> cCondDlg::Texts(const char* const* words) { return WordTexts(words); }

void cCondDlg::BuildVarNames(cVector<std::string>& out, int type) {
  // Every type other than 0 gives the open stage's variables.
  if (type == 0) BuildNumberedNames(out, g_CommonVarInfo);
  else BuildNumberedNames(out, EdStage.m_vVarInfo);
}

bool cCondDlg::RenameVar(int type, int n, cCtrl* anchor) {
  // The callers decide when the common names are written.
  return RenameVarByInput(this, m_pApp, type, n, anchor, 0);
}

cCtrlCombo<int8_t>* cCondDlg::Combo8(int id) { return FindIn(m_vCombo8, id); }
cCtrlCombo<int16_t>* cCondDlg::Combo16(int id) { return FindIn(m_vCombo16, id); }
cCtrlEditVal<int>* cCondDlg::EditInt(int id) { return FindIn(m_vEditInt, id); }

void cCondDlg::EnableItem(int id, bool enable) {
  // The lists are searched in this order and the first hit is used, so an id should occur in only
  // one of them. An id found nowhere is reported and nothing is switched.
  cCtrl* c = Combo8(id);
  if (!c) c = Combo16(id);
  if (!c) c = EditInt(id);
  if (!c) c = FindIn(m_vEditShort, id);
  if (!c) c = FindIn(m_vCheck, id);
  if (!c) c = FindIn(m_vButton, id);
  if (c) c->Enable(enable ? TRUE : FALSE);
  else ReportMissingCtrl(unsigned(id));
}

void cCondDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vCombo8);
  AttachCtrls(m_vCombo16);
  AttachCtrls(m_vEditInt);
  AttachCtrls(m_vEditShort);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vButton);
  // Comes after the controls are attached and before SetUp, whose overrides read the current
  // values back from the controls.
  UpdateCtrls();
  SetUp();
  OnCtrlChanged();
  // Set last, so that change messages sent while the controls are being filled do not reach
  // OnCtrlChanged through OnCommand.
  m_bInit = 1;
}

void cCondDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp);
  // The editor's own buttons come first; a true result ends the handling even when the button's
  // action failed or was cancelled.
  if (OnOwnButton(id)) return;
  if (id == IDOK || id == 1000) {
    // The values are taken from the controls before the dialog closes. Ids 1000 and IDOK both
    // store; 1001 closes with 0 and skips this step.
    UpdateData();
    Close(1);
    return;
  }
  if (id == 1001) {
    Close(0);
    return;
  }
  if (m_bInit && GetChangedCtrlId(wp)) OnCtrlChanged();
}

LRESULT cCondDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT handled = BaseProc(wnd, msg, wp, lp);
  // Closing the window counts as cancelling: result 0 and no UpdateData.
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}

// ---- variable conditions ----------------------------------------------------------------

cCondVarDlg::cCondVarDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app)
    : cCondDlg(resId, parent, param, app), m_nType(resId == kDlgCondStageVar ? 1 : 0) {
  // Without a record there are no fields to bind, so the control lists stay empty.
  if (!m_pCond) return;
  BuildVarNames(m_vNames, m_nType);
  m_vCompare = Texts(CompareWords);
  m_vCombo16.resize(1);
  // The last argument is the value of the list's first row. With base 1, row 0 stores variable 1
  // and row 2 stores variable 3.
  m_vCombo16.At(0).param.Set(m_nType ? 1049 : 1045, &m_pCond->m_sVar, &m_vNames, 1);
  m_vEditInt.resize(1);
  m_vEditInt.At(0).param.Set(1046, &m_pCond->m_nValue, -999999, 999999, 1047, 1);
  m_vCombo8.resize(1);
  m_vCombo8.At(0).param.Set(1048, &m_pCond->m_cCompare, &m_vCompare, 0);
  m_vButton.resize(1);
  m_vButton.At(0).param.Set(1050);
}

bool cCondVarDlg::OnOwnButton(int id) {
  if (id != 1050) return false;
  auto* combo = Combo16(m_nType ? 1049 : 1045);
  if (!combo) return true;
  const int n = combo->GetCurValue();
  // No rename took place, so the list and the file stay as they are; the button still counts as
  // handled.
  if (!RenameVar(m_nType, n, combo)) return true;
  BuildVarNames(m_vNames, m_nType);
  // The names were rebuilt in the same vector, so the combo has to be given it again to show the
  // new name.
  combo->SetItemVector(&m_vNames);
  // The common names are the project's and are written at once; the stage's are saved with
  // the stage.
  const char* path = ProjectPaths[kPathGValInfo];
  // A failed save shows the message but does not undo the rename in memory.
  if (m_nType == 0 && !SaveCommonVarInfo(g_CommonVarInfo, path))
    ErrorBoxFor(m_hWnd, "%s の保存に失敗しました！", path);
  return true;
}

// ---- character variable condition ------------------------------------------------------

cCondCharaVarDlg::cCondCharaVarDlg(int resId, cDlg* parent, const CONDEDITPARAM* param,
                                   cApp* app)
    : cCondDlg(resId, parent, param, app) {
  if (!m_pCond) return;
  // These names come from a fixed table, which is why this editor has no rename button.
  m_vNames = Texts(CharaVarNames);
  m_vCompare = Texts(CompareWords);
  m_vCombo16.resize(1);
  m_vCombo16.At(0).param.Set(1429, &m_pCond->m_sVar, &m_vNames, 1);
  m_vEditInt.resize(1);
  m_vEditInt.At(0).param.Set(1046, &m_pCond->m_nValue, -999999, 999999, 1047, 1);
  m_vCombo8.resize(1);
  m_vCombo8.At(0).param.Set(1048, &m_pCond->m_cCompare, &m_vCompare, 0);
}

// ---- status condition ------------------------------------------------------------------

namespace {
// Operand kinds of the left (m_cOpt1) and right (m_cRightKind) side.
constexpr int kLeftStatus = 0, kLeftVar = 1, kLeftFlowVar = 2;
// The numbers differ between the sides: a status is 0 on the left but 2 on the right, and a
// variable is 1 or 3. Code that serves both sides must compare with the constant of its side.
constexpr int kRightConst = 0, kRightRandom = 1, kRightStatus = 2, kRightVar = 3, kRightFlowVar = 4;
}  // namespace

cCondStatusDlg::cCondStatusDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app)
    : cCondDlg(resId, parent, param, app) {
  if (!m_pCond) return;
  cCond& c = *m_pCond;
  // Read once at construction: the kind lists do not change while the dialog is open.
  const bool flow = CondFlowContext();
  m_vLeftKinds = Texts(flow ? StatusLeftKinds : StatusLeftKinds2);
  m_vRightKinds = Texts(flow ? StatusRightKinds : StatusRightKinds2);
  m_vSubjects = SubjectTexts(true);
  for (int i = 0; i < kCharaStatusCount; ++i) m_vCharaStatus.push_back(CharaStatusTable[i].name);
  for (int i = 0; i < kSystemStatusCount; ++i) m_vSysStatus.push_back(SystemStatusTable[i].name);
  m_vVarTypes = Texts(VarScopeNames);
  m_vFlowVars = Texts(FlowVarNames);
  m_vCompare = Texts(CompareWords);
  m_vCoord = Texts(CoordTypeNames);
  m_vGiant = Texts(GiantPosNames);
  m_vCharaVars = Texts(CharaVarNames);
  // Each side has its own common and stage list, so the combo of one side never shares a vector
  // with the other's.
  for (int side = 0; side < 2; ++side) {
    BuildVarNames(m_vNames[side][0], 0);
    BuildVarNames(m_vNames[side][1], 1);
  }
  // The status combo needs the list that fits the record's subject from the start, because the
  // same stored number names different rows in the two lists.
  auto statusOf = [&](int subject) {
    return subject == kSystemOwner ? &m_vSysStatus : &m_vCharaStatus;
  };
  // The variable field has two readings. With a status operand whose status is 0 it numbers a
  // character variable; otherwise it numbers a common or stage variable by the type.
  auto varsOf = [&](int side, bool statusKind, int status, int type) {
    if (statusKind && status == 0) return &m_vCharaVars;
    return &m_vNames[side][type == 1 ? 1 : 0];
  };
  // One row binds one combo: control id, record field, list of texts, and the value of the first
  // row. Flow variables are numbered from 1, hence their base.
  struct B8 { int id; int8_t* v; cVector<std::string>* t; int base; };
  const B8 b8[] = {
      {11175, &c.m_cOpt1, &m_vLeftKinds, 0},
      {1400, &c.m_cSubject, &m_vSubjects, 0},
      {1401, &c.m_cItem, statusOf(c.m_cSubject), 0},
      {11176, &c.m_cVarType, &m_vVarTypes, 0},
      {11182, &c.m_cFlowVar, &m_vFlowVars, 1},
      {1407, &c.m_cCompare, &m_vCompare, 0},
      {11177, &c.m_cRightKind, &m_vRightKinds, 0},
      {11178, &c.m_cRightSubject, &m_vSubjects, 0},
      {1176, &c.m_cRightItem, statusOf(c.m_cRightSubject), 0},
      {11179, &c.m_cRightVarType, &m_vVarTypes, 0},
      {11181, &c.m_cRightFlowVar, &m_vFlowVars, 1},
      {1498, &c.m_cLeftCoord, &m_vCoord, 0},
      {1499, &c.m_cRightCoord, &m_vCoord, 0},
      {1500, &c.m_cLeftGiantPos, &m_vGiant, 0},
      {1501, &c.m_cRightGiantPos, &m_vGiant, 0},
  };
  m_vCombo8.resize(sizeof b8 / sizeof b8[0]);
  for (int i = 0; i < int(m_vCombo8.size()); ++i) {
    m_vCombo8.At(i).param.Set(b8[i].id, b8[i].v, b8[i].t, b8[i].base);
  }
  m_vCombo16.resize(2);
  m_vCombo16.At(0).param.Set(1402, &c.m_sVar, varsOf(0, c.m_cOpt1 == kLeftStatus, c.m_cItem, c.m_cVarType), 1);
  m_vCombo16.At(1).param.Set(1051, &c.m_sRightVar,
                             varsOf(1, c.m_cRightKind == kRightStatus, c.m_cRightItem, c.m_cRightVarType), 1);
  m_vEditInt.resize(3);
  m_vEditInt.At(0).param.Set(1403, &c.m_nValue, -999999, 999999, 1404, 1);
  // Id 1048 is the lower end of the random range here; in the other condition editors it is the
  // comparison combo.
  m_vEditInt.At(1).param.Set(1048, &c.m_nRandMin, -999999, 999999, 1053, 1);
  m_vEditInt.At(2).param.Set(1054, &c.m_nRandMax, -999999, 999999, 1055, 1);
  m_vCheck.resize(1);
  m_vCheck.At(0).param.Set(1175, &c.m_cPercent);
  m_vButton.resize(2);
  m_vButton.At(0).param.Set(1405);
  m_vButton.At(1).param.Set(1052);
}

// After this the next change merely records its status and does not clamp the edits.
void cCondStatusDlg::ForgetRememberedStatus() { g_nRememberedLeftStatus = -1; }

void cCondStatusDlg::SetUp() {
  StatusStep(true);
  StatusStep(false);
}

void cCondStatusDlg::VarStep(bool left) {
  // Here and in StatusStep the looked-up controls are used without a null check, so every id named
  // must stay in the lists filled by the constructor.
  const int kind = Combo8(left ? 11175 : 11177)->GetCurValue();
  const bool statusKind = kind == (left ? kLeftStatus : kRightStatus);
  const bool varKind = kind == (left ? kLeftVar : kRightVar);
  const int subject = Combo8(left ? 1400 : 11178)->GetCurValue();
  const int status = Combo8(left ? 1401 : 1176)->GetCurValue();
  const int type = Combo8(left ? 11176 : 11179)->GetCurValue();
  auto* combo = Combo16(left ? 1402 : 1051);
  const int button = left ? 1405 : 1052;
  const cVector<std::string>* want = nullptr;
  // Status 0 of a character subject is a character variable. Those names are fixed, so the rename
  // button is off.
  if (statusKind && subject != kSystemOwner && status == 0) {
    want = &m_vCharaVars;
    EnableItem(button, false);
  } else if (varKind) {
    want = &m_vNames[left ? 0 : 1][type == 1 ? 1 : 0];
    EnableItem(button, true);
  } else {
    EnableItem(button, false);
  }
  // With no list wanted, the operand takes no variable: the combo is disabled and keeps its old
  // list.
  combo->Enable(want ? TRUE : FALSE);
  // Compares the vector's address, not its contents. A list rebuilt in place looks unchanged here,
  // so OnOwnButton has to set it again itself.
  if (want && combo->m_pItems != want) combo->SetItemVector(want);
}

void cCondStatusDlg::StatusStep(bool left) {
  const int kind = Combo8(left ? 11175 : 11177)->GetCurValue();
  const int subject = Combo8(left ? 1400 : 11178)->GetCurValue();
  auto* statusCombo = Combo8(left ? 1401 : 1176);
  const cVector<std::string>* list = subject == kSystemOwner ? &m_vSysStatus : &m_vCharaStatus;
  // Must come before the status is read below, so that the row is taken from the list that belongs
  // to the subject.
  if (statusCombo->m_pItems != list) statusCombo->SetItemVector(list);
  const int status = statusCombo->GetCurValue();
  const int coordId = left ? 1498 : 1499, giantId = left ? 1500 : 1501;
  bool coord = false, giant = false;
  if (kind == (left ? kLeftStatus : kRightStatus) && subject != kSystemOwner) {
    // Statuses 6 and 7 have a coordinate type. The giant position applies to status 7 alone, and
    // there only with coordinate type 1 or 2: status 7 with type 0 enables the first combo and not
    // the second.
    if (status == 6 || status == 7) coord = true;
    if (status == 7) {
      const int type = Combo8(coordId)->GetCurValue();
      giant = type == 1 || type == 2;
    }
  }
  EnableItem(coordId, coord);
  EnableItem(giantId, giant);
  // Last of the steps shared by both sides, since it reads the status combo that may just have
  // been given another list.
  VarStep(left);
  if (!left) return;
  // The comparand follows the left status's row (also for the system statuses).
  const cStatusDesc& row = CharaStatusAt(status);
  const int rightKind = Combo8(11177)->GetCurValue();
  // Only the edits of the chosen right kind get the status's range; the others keep the range they
  // had.
  if (rightKind == kRightConst) {
    EditInt(1403)->SetMinMax(row.operandMin, row.operandMax);
  } else if (rightKind == kRightRandom) {
    EditInt(1048)->SetMinMax(row.operandMin, row.operandMax);
    EditInt(1054)->SetMinMax(row.operandMin, row.operandMax);
  }
  cCtrlCheck<int8_t>* percent = FindIn(m_vCheck, 1175);
  if (row.percentInCond) {
    percent->Enable(TRUE);
  } else {
    percent->Enable(FALSE);
    // Clearing the check as well as disabling it keeps a percent flag from being stored with a
    // status that has none.
    percent->SetCheck(0);
  }
  // Skipped while the dialog opens, so opening a record does not clamp its values here.
  if (m_bInit) {
    // The remembered status outlives the dialog. If it is 3 and the left status is now 5, the
    // three edits are clamped to their present ranges and 5 is remembered; a further change that
    // leaves the status at 5 clamps nothing.
    if (g_nRememberedLeftStatus != -1 && g_nRememberedLeftStatus != status) {
      for (int id : {1403, 1048, 1054}) ClampShown(EditInt(id));
    }
    g_nRememberedLeftStatus = status;
  }
}

// Enables the controls of the chosen kind on each side. The variable combos, rename buttons,
// coordinate types and giant positions also depend on the status, so StatusStep settles them
// afterwards.
void cCondStatusDlg::OnCtrlChanged() {
  const int left = Combo8(11175)->GetCurValue();
  EnableItem(1400, left == kLeftStatus);
  EnableItem(1401, left == kLeftStatus);
  EnableItem(11176, left == kLeftVar);
  EnableItem(11182, left == kLeftFlowVar);
  const int right = Combo8(11177)->GetCurValue();
  EnableItem(1403, right == kRightConst);
  EnableItem(1048, right == kRightRandom);
  EnableItem(1054, right == kRightRandom);
  EnableItem(11178, right == kRightStatus);
  EnableItem(1176, right == kRightStatus);
  EnableItem(11179, right == kRightVar);
  EnableItem(11181, right == kRightFlowVar);
  StatusStep(true);
  StatusStep(false);
}

bool cCondStatusDlg::OnOwnButton(int id) {
  if (id != 1405 && id != 1052) return false;
  const bool left = id == 1405;
  auto* combo = Combo16(left ? 1402 : 1051);
  const int type = Combo8(left ? 11176 : 11179)->GetCurValue();
  // Variable 0 means that none is chosen, so there is nothing to rename.
  if (combo->GetCurValue() == 0) {
    MessageBeep(MB_OK);
    return true;
  }
  if (type != 0 && type != 1) return true;
  if (!RenameVar(type, combo->GetCurValue(), combo)) return true;
  // Both sides list the same variables; the names are saved with their list later.
  for (int side = 0; side < 2; ++side) BuildVarNames(m_vNames[side][type], type);
  // Just the pressed side's combo is given its list again, although both sides' vectors were
  // rebuilt.
  combo->SetItemVector(&m_vNames[left ? 0 : 1][type]);
  return true;
}

// ---- status condition 2 -----------------------------------------------------------------

cCondStatus2Dlg::cCondStatus2Dlg(int resId, cDlg* parent, const CONDEDITPARAM* param,
                                 cApp* app)
    : cCondDlg(resId, parent, param, app) {
  if (!m_pCond) return;
  cCond& c = *m_pCond;
  m_vSubjects = SubjectTexts(true);
  // "消滅" (state 0) is not offered for a character.
  for (int i = 1; i < kCharaStateCount; ++i) m_vCharaStates.push_back(CharaStateTable[i].name);
  for (int i = 0; i < kScrollStateCount; ++i) m_vSysStates.push_back(ScrollStateAt(i).name);
  m_vCompare = Texts(CompareWords);
  // The subject decides both the list and its base. The system list begins with state 0; the
  // character list leaves state 0 out, so its row 0 stands for state 1.
  const bool system = c.m_cSubject == kSystemOwner;
  m_vCombo8.resize(3);
  m_vCombo8.At(0).param.Set(11174, &c.m_cSubject, &m_vSubjects, 0);
  m_vCombo8.At(1).param.Set(1173, &c.m_cItem, system ? &m_vSysStates : &m_vCharaStates,
                            system ? 0 : 1);
  m_vCombo8.At(2).param.Set(1048, &c.m_cCompare, &m_vCompare, 0);
  const cStateDesc& state = system ? ScrollStateAt(c.m_cItem) : CharaStateAt(c.m_cItem);
  m_vValues = Texts(state.choices);
  m_vCombo16.resize(1);
  // The base is the state's lowest value: if that is 1, the first text stores 1.
  m_vCombo16.At(0).param.Set(1397, &c.m_sVar, &m_vValues, state.firstValue);
}

// Rebuilds the value list for the state now shown. It reads the controls, not the record, because
// the record keeps its old state until OK.
void cCondStatus2Dlg::StateStep() {
  const int subject = Combo8(11174)->GetCurValue();
  const int item = Combo8(1173)->GetCurValue();
  const cStateDesc& state = subject == kSystemOwner ? ScrollStateAt(item) : CharaStateAt(item);
  m_vValues = Texts(state.choices);
  // The base moves without touching the record: Cancel must leave it as it was.
  auto* values = Combo16(1397);
  values->m_nBase = state.firstValue;
  values->SetItemVector(&m_vValues);
}

void cCondStatus2Dlg::SetUp() {
  const int subject = Combo8(11174)->GetCurValue();
  // A subject outside the list leaves the lists as the constructor set them.
  if (subject >= 0 && subject <= kSystemOwner) StateStep();
  m_nPrevSubject = subject;
}

void cCondStatus2Dlg::OnCommand(WPARAM wp, LPARAM lp) {
  cCondDlg::OnCommand(wp, lp);
  // The base handler may already have closed the dialog, so the window is checked before any
  // control is read.
  if (!m_bInit || !m_hWnd) return;
  const int id = LOWORD(wp);
  if (HIWORD(wp) != CBN_SELCHANGE) return;
  if (id == 1173) {
    StateStep();
  } else if (id == 11174) {
    const int subject = Combo8(11174)->GetCurValue();
    const bool wasSystem = m_nPrevSubject == kSystemOwner;
    const bool isSystem = subject == kSystemOwner;
    // The state list changes only on a switch between the system and a character. Going from
    // subject 1 to subject 2 keeps the chosen state and value.
    if (wasSystem != isSystem) {
      auto* states = Combo8(1173);
      // Base, list and value are set in this order because the base decides which row a value
      // selects. StateStep follows, since it reads the new state from this combo.
      states->m_nBase = isSystem ? 0 : 1;
      states->SetItemVector(isSystem ? &m_vSysStates : &m_vCharaStates);
      states->SetCurValue(int8_t(isSystem ? 0 : 1));
      StateStep();
      const cStateDesc& state = isSystem ? ScrollStateAt(0) : CharaStateAt(1);
      // The old value belonged to another state, so the new state's lowest value is selected.
      Combo16(1397)->SetCurValue(int16_t(state.firstValue));
    }
    // Remembered for the next change: once the combo has moved, its earlier subject cannot be read
    // from it.
    m_nPrevSubject = subject;
  }
}

// ---- status condition 3 -----------------------------------------------------------------

cCondStatus3Dlg::cCondStatus3Dlg(int resId, cDlg* parent, const CONDEDITPARAM* param,
                                 cApp* app)
    : cCondDlg(resId, parent, param, app) {
  if (!m_pCond) return;
  // The facts of this kind concern characters, so the system is not offered as a subject.
  m_vSubjects = SubjectTexts(false);
  m_vFacts = Texts(CharaCondNames);
  m_vOutcome = Texts(OutcomeWords);
  m_vCombo8.resize(3);
  m_vCombo8.At(0).param.Set(11174, &m_pCond->m_cSubject, &m_vSubjects, 0);
  m_vCombo8.At(1).param.Set(1173, &m_pCond->m_cItem, &m_vFacts, 0);
  m_vCombo8.At(2).param.Set(1048, &m_pCond->m_cCompare, &m_vOutcome, 0);
}

// ---- distance condition ----------------------------------------------------------------

cCondDistanceDlg::cCondDistanceDlg(int resId, cDlg* parent, const CONDEDITPARAM* param,
                                   cApp* app)
    : cCondDlg(resId, parent, param, app) {
  if (!m_pCond) return;
  // This kind reuses fields that have another meaning in a status condition: m_cDirection holds
  // the shape, m_cOpt1 the display and m_cItem the colour, while m_cRightKind and m_cRightSubject
  // are check boxes.
  cCond& c = *m_pCond;
  m_vTargets = Texts(g_strCondDistanceTarget);
  m_vShapes = Texts(g_strCondDistanceShape);
  m_vRange = Texts(g_strCondDistanceRange);
  m_vDisplay = Texts(g_strCondRangeDisplay);
  m_vColours = Texts(CondRangeColourNames);
  m_vCombo8.resize(5);
  m_vCombo8.At(0).param.Set(1464, &c.m_cSubject, &m_vTargets, 0);
  m_vCombo8.At(1).param.Set(1049, &c.m_cDirection, &m_vShapes, 0);
  m_vCombo8.At(2).param.Set(1048, &c.m_cCompare, &m_vRange, 0);
  m_vCombo8.At(3).param.Set(1475, &c.m_cOpt1, &m_vDisplay, 0);
  m_vCombo8.At(4).param.Set(1476, &c.m_cItem, &m_vColours, 0);
  m_vEditInt.resize(1);
  m_vEditInt.At(0).param.Set(1183, &c.m_nValue, 0, 40, 1184, 1);
  m_vEditShort.resize(1);
  // The limits are cast to int16_t to match the type of the bound field.
  m_vEditShort.At(0).param.Set(1185, &c.m_sRightVar, int16_t(-15), int16_t(15), 1186, int16_t(1));
  m_vCheck.resize(2);
  m_vCheck.At(0).param.Set(1474, &c.m_cRightKind);
  m_vCheck.At(1).param.Set(1477, &c.m_cRightSubject);
}

void cCondDistanceDlg::OnCtrlChanged() {
  const bool shown = Combo8(1475)->GetCurValue() != 0;
  // Colour and the two check boxes matter only when a display is chosen; entry 0 switches them
  // off.
  for (int id : {1476, 1474, 1477}) EnableItem(id, shown);
}

// ---- the chooser -----------------------------------------------------------------------

cCondKindDlg::cCondKindDlg(int resId, cDlg* parent, const CONDEDITPARAM* param, cApp* app,
                           cCtrlListBase* owner, int)
    : cDlg(resId, parent, kWndDialog, app), m_pOwner(owner) {
  if (param) m_Param = *param;
  SetLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  m_vButton.resize(kCondKindCount - 1);
  // Kind 0 has no button, so kind k sits at index k - 1 while its id is still kCondKindButton0 +
  // k: kind 1 is at index 0.
  for (int k = 1; k < kCondKindCount; ++k) m_vButton.At(k - 1).param.Set(kCondKindButton0 + k);
  m_pPrevCurrent = g_pCurrentKindDlg;
  g_pCurrentKindDlg = this;
}

cCondKindDlg::~cCondKindDlg() {
  CloseAndUnregister();
  // OpenEditor normally leaves this null; the delete covers a chooser destroyed while its editor
  // still exists.
  delete m_pEditor;
  if (g_pCurrentKindDlg == this) g_pCurrentKindDlg = m_pPrevCurrent;
}

cCondKindDlg* cCondKindDlg::Current() { return g_pCurrentKindDlg; }

// Creates the chooser for a list through a general signature. The untyped request must point to a
// CONDEDITPARAM, and the result is null when memory runs out.
cDlg* cCondKindDlg::Make(int dlgId, cDlg* parent, void* request, cApp* app,
                         cCtrlListBase* owner, int ownerFlag) {
  return new (std::nothrow) cCondKindDlg(dlgId, parent, static_cast<CONDEDITPARAM*>(request),
                                         app, owner, ownerFlag);
}

void cCondKindDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vButton);
  for (int k = 1; k < kCondKindCount; ++k) m_vButton.At(k - 1).ctrl.SetText(CondKindName(k));
  // Distance is offered when the request allows it or the character layer is being edited; both
  // must fail before the button is disabled.
  if (!m_Param.bAllowDistance && StageDoc.m_nLayer != kLayerChara) {
    m_vButton.At(kCondDistance - 1).ctrl.Enable(FALSE);
  }
  UpdateCtrls();
  // An existing condition goes straight to its kind's editor. Kind 0 (or a damaged kind) has
  // no button: the chooser shows its buttons.
  if (!m_Param.bNew && m_Param.lpCond) {
    const int kind = m_Param.lpCond->m_cKind;
    if (kind >= 1 && kind < kCondKindCount) {
      // SendMessage returns only after the command has been handled, so the editor runs and the
      // chooser is closed inside this call, as if the button had been pressed.
      SendMessageA(m_hWnd, WM_COMMAND, WPARAM(kCondKindButton0 + kind), 0);
    }
  }
  m_bInit = 1;
}

int cCondKindDlg::OpenEditor(int kind) {
  // The chooser owns at most one editor, so a previous one is deleted before another is made.
  delete m_pEditor;
  m_pEditor = nullptr;
  const CONDEDITPARAM* p = &m_Param;
  switch (kind) {
    case kCondCommonVar: m_pEditor = new (std::nothrow) cCondVarDlg(kDlgCondCommonVar, this, p, m_pApp); break;
    case kCondStageVar: m_pEditor = new (std::nothrow) cCondVarDlg(kDlgCondStageVar, this, p, m_pApp); break;
    case kCondCharaVar: m_pEditor = new (std::nothrow) cCondCharaVarDlg(kDlgCondCharaVar, this, p, m_pApp); break;
    case kCondStatus: m_pEditor = new (std::nothrow) cCondStatusDlg(kDlgCondStatus, this, p, m_pApp); break;
    case kCondStatus2: m_pEditor = new (std::nothrow) cCondStatus2Dlg(kDlgCondStatus2, this, p, m_pApp); break;
    case kCondStatus3: m_pEditor = new (std::nothrow) cCondStatus3Dlg(kDlgCondStatus3, this, p, m_pApp); break;
    case kCondDistance: m_pEditor = new (std::nothrow) cCondDistanceDlg(kDlgCondDistance, this, p, m_pApp); break;
    // A kind without an editor gives 0, the same result as a cancelled edit.
    default: return 0;
  }
  if (!m_pEditor) {
    FatalOutOfMemory();
    return 0;
  }
  // Blocks until the editor closes; the result is 1 after OK and 0 after a cancel.
  const int result = m_pEditor->DoModal(0);
  delete m_pEditor;
  m_pEditor = nullptr;
  return result;
}

void cCondKindDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int kind = int(LOWORD(wp)) - kCondKindButton0;
  // Ignores commands that are not kind buttons, and does nothing when there is no record to edit.
  if (kind < 1 || kind >= kCondKindCount || !m_Param.lpCond) return;
  // Written before the editor is made, because the editor's constructor passes this kind to
  // StartNew for a new condition.
  m_Param.lpCond->m_cKind = int8_t(kind);
  // The argument is evaluated first, so the chooser stays open behind the editor and then closes
  // with its result.
  Close(OpenEditor(kind));
}

LRESULT cCondKindDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) Close(0);
  // The owning list is redrawn after a close and after any other message the base handled, so its
  // row shows the record's present text.
  if (msg == WM_CLOSE || handled) {
    if (m_pOwner) {
      m_pOwner->Refresh();
    } else {
      DebugErrorBox("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
    }
    return 1;
  }
  return 0;
}
