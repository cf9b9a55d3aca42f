// The shot, sword and summon command dialogs.
#include "editor/commands/win32/shot_dlgs.h"

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/graphic_picker.h"
#include "editor/commands/db_item_texts.h"
#include "editor/commands/win32/db_combo.h"
#include "editor/controls/win32/data_binding.h"
#include "editor/datadoc/chara_doc.h"
#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "model/database_global.h"
#include "model/move.h"
#include "model/numbered_names.h"
#include "model/palette.h"
#include "model/stage.h"

namespace {
using C = cFlowCmd;
using S = cEdShot;

// Rows the dialogs share.
const cCmdEditBind kTime = {kIdShotTime, 1114, &C::m_sTime, nullptr, 1, 9999};
// Rows of type cCmd... edit the command and are bound by cCmdDlg::Bind; rows of type cShot... edit
// the shot record and are bound by BindShot.
const cCmdEditBind kTimeClone = {kIdShotTimeClone, 1116, &C::m_sTimeClone, nullptr, -500, 500};
const cCmdCheckBind kParallel = {kIdShotParallel, &C::m_cParallel, nullptr};
const cCmdCheckBind kSkipOffscreen = {1435, &C::m_cSeOnScreen, nullptr};
// The third number is not a range but the parameter row that ParamRowField turns into a field;
// rows 0 to 2 belong to the formation.
const std::vector<cShotParamEditBind> kFormationEdits = {
    {1041, 1051, 0}, {1042, 1052, 1}, {1043, 1056, 2}};
const cShotComboBind kFormation = {kIdShotFormation, &S::m_cFormation, ShotFormationNames, 0};
const cShotComboBind kSubject = {kIdShotSubject, &S::m_cSubject, ShotSubjectNames, 0};
const cShotComboBind kAimTarget = {kIdShotAimTarget, &S::m_cAimTarget, TargetNoNames, 0};
const cShotComboBind kDirection = {kIdShotDirection, &S::m_cDirection, MoveDirectionNames, 0};
// The last number is the value of the first entry. The giant size counts from 1, so its first name
// stores 1, while the lists around it store 0 for theirs.
const cShotComboBind kGiant = {1266, &S::m_cGiant, GiantSizeNames, 1};
const cShotComboBind kValidFlow = {kIdShotValidFlow, &S::m_cValidFlow, FlowIdNamesAll, 0};
const cShotEditBind kOffsetX = {1040, 1045, &S::m_sOffsetX, -640, 640};
const cShotEditBind kOffsetY = {1048, 1049, &S::m_sOffsetY, -640, 640};
const cShotCheckBind kMirrorX = {1053, &S::m_cMirrorX};
const cShotCheckBind kMirrorY = {1055, &S::m_cMirrorY};
const cShotCheckBind kSameForce = {kIdShotSameForce, &S::m_cSameForce};
const cShotCheckBind kTransparent = {1147, &S::m_cTransparent};
const cShotCheckBind kAttack = {kIdShotAttack, &S::m_cAttack};
// These fields are 8 bits wide and get their own edit type and vector, m_vEdit8. A limit in such a
// row must fit a signed char, which is why the count stops at 127.
const cShotEdit8Bind kForce = {kIdShotForce, 1262, &S::m_cForce, 0, 7};
const cShotEdit8Bind kZ = {kIdShotZ, 1257, &S::m_cZ, 0, 7};
const cShotEdit8Bind kImpact = {kIdShotImpact, 1068, &S::m_cImpact, -20, 20};

// The palette being edited changes only the names offered; the control and the field stay the
// same.
cShotComboBind ItemPaletteKind(bool commonSource) {
  return {kIdShotItemPalette, &S::m_cItemPalette,
          commonSource ? ShotItemPaletteNamesCommon : ShotItemPaletteNames, 0};
}

cShotDlgTable ShotTable(bool commonSource) {
  cShotDlgTable t;
  t.cmd.edits = {kTime, kTimeClone};
  t.cmd.checks = {kParallel, kSkipOffscreen};
  t.cmd.statics = {1151, 1152, 1153, 1154, 1155, 1156};
  t.cmd.buttons = {kIdShotGraphicList};
  t.cmd.animeCombo = kIdShotAnime;
  t.cmd.soundCombo = kIdShotSound;
  t.edits = {{kIdShotGraphic, 1037, &S::m_sGraphic, 1, 120},
             {1130, 1132, &S::m_sAngle, -7200, 7200},
             {1133, 1134, &S::m_sAngleClone, -7200, 7200},
             {11135, 11136, &S::m_sSpread, 0, 180},
             kOffsetX,
             {1046, 1047, &S::m_sOffsetXClone, -640, 640},
             kOffsetY,
             {1050, 1054, &S::m_sOffsetYClone, -640, 640},
             {1118, 1119, &S::m_sSpeed, -200, 200},
             {1120, 1121, &S::m_sSpeedClone, -200, 200},
             {kIdShotAccel, 1127, &S::m_sAccel, -200, 200},
             {kIdShotAccelClone, 1135, &S::m_sAccelClone, -200, 200},
             {kIdShotRange, 1123, &S::m_sRange, 0, 64},
             {kIdShotRangeClone, 11270, &S::m_sRangeClone, -40, 40},
             {kIdShotLife, 1395, &S::m_sLife, 1, 999},
             {kIdShotLifeClone, 11271, &S::m_sLifeClone, -99, 99}};
  // Rows 3 to 5 are the move type's parameters, added behind the three of the formation. All six
  // are bound with the wide range 0 to 999, and ApplyRows later sets the limits of the chosen
  // formation or move type.
  t.paramRows = kFormationEdits;
  t.paramRows.push_back({1044, 1057, 3});
  t.paramRows.push_back({1058, 1059, 4});
  t.paramRows.push_back({1060, 1061, 5});
  t.edits8 = {kZ,
              {kIdShotCount, 1071, &S::m_cCount, 1, 127},
              {1259, 1260, &S::m_cClones, 0, 20},
              kForce,
              {kIdShotVanishValue, 1125, &S::m_cVanishValue, 1, 9},
              kImpact};
  t.checks = {kTransparent,
              {kIdShotAim, &S::m_cAim},
              {1158, &S::m_cAngleReverse},
              {kIdShotPosByAngle, &S::m_cPosByAngle},
              kMirrorX,
              kMirrorY,
              kSameForce,
              {1064, &S::m_cScrollSync},
              {kIdShotAccelOn, &S::m_cAccelOn},
              {kIdShotRangeOn, &S::m_cRangeOn},
              {kIdShotNoVanish, &S::m_cNoVanishAtEnd},
              {kIdShotLifeOn, &S::m_cLifeOn},
              {kIdShotVanishByShot, &S::m_cVanishByShot},
              {1149, &S::m_cPierceBlock},
              {1150, &S::m_cPierceChara},
              {1159, &S::m_cPierceBlockChara},
              kAttack};
  t.combos = {kFormation,
              kSubject,
              kAimTarget,
              kDirection,
              kGiant,
              {kIdShotMoveType, &S::m_cMoveType, ShotMoveTypeNames, 0},
              {kIdShotMoveTarget, &S::m_cMoveTarget, TargetNoNames, 0},
              kValidFlow,
              ItemPaletteKind(commonSource)};
  return t;
}

// There is no random part for the time here, because UpdateExecTime fills in the time from the
// frames of the chosen sword type.
cShotDlgTable SwordTable(bool commonSource) {
  cShotDlgTable t;
  t.cmd.edits = {kTime};
  t.cmd.checks = {kParallel, kSkipOffscreen};
  t.cmd.animeCombo = kIdShotAnime;
  t.cmd.soundCombo = kIdShotSound;
  t.edits8 = {kForce, kImpact, kZ};
  t.checks = {kSameForce, kAttack, kTransparent};
  t.combos = {kGiant, kValidFlow, ItemPaletteKind(commonSource)};
  return t;
}

// One builder serves the three summon dialogs; the conditions below add rows only where the dialog
// in question has the controls.
cShotDlgTable SummonTable(eSummonDlg dlg, bool commonSource) {
  cShotDlgTable t;
  t.cmd.edits = {kTime, kTimeClone};
  t.cmd.checks = {kParallel, kSkipOffscreen};
  t.cmd.statics = {1151, 1152, 1153};
  t.cmd.animeCombo = kIdShotAnime;
  t.cmd.soundCombo = kIdShotSound;
  if (dlg != kSummonItem) t.cmd.paramChecks = {{kIdSummonReturn, 0}};
  t.edits = {kOffsetX, kOffsetY};
  t.paramRows = kFormationEdits;
  t.edits8 = {{kIdShotCount, 1071, &S::m_cCount, 1, 127}};
  t.checks = {kMirrorX, kMirrorY};
  t.combos = {{kIdSummonPalette, &S::m_cSummonPalette,
               commonSource ? SummonPaletteNamesCommon : SummonPaletteNames, 0},
              kFormation, kDirection, kSubject, kAimTarget};
  if (dlg != kSummonBlock) {
    // The existence time of a summoned character or item.
    t.checks.push_back({kIdSummonLifeOn, &S::m_cRangeOn});
    // The existence time is stored in m_cRangeOn and m_sRange, the fields that hold the range of a
    // shot. Here the value may run from 1 to 9999, there from 0 to 64.
    t.edits.push_back({kIdSummonLife, 1395, &S::m_sRange, 1, 9999});
  }
  if (dlg == kSummonChara) {
    t.combos.push_back({kIdSummonForceMode, &S::m_cSummonForce, SummonForceNames, 0});
    // The same field and range as kForce, but on the summon dialog's own control, so kForce cannot
    // be reused.
    t.edits8.push_back({kIdSummonForce, 1262, &S::m_cForce, 0, 7});
    t.checks.push_back({1382, &S::m_cFaceAway});
    t.checks.push_back(kAttack);
    t.combos.push_back(kValidFlow);
    t.checks.push_back({1381, &S::m_cNoScore});
  } else if (dlg == kSummonBlock) {
    t.combos.push_back({kIdSummonType, &S::m_cSummonType, SummonTypeNames, 0});
    t.checks.push_back({kIdSummonFailHero, &S::m_cFailOnHero});
    t.checks.push_back({kIdSummonFailEnemy, &S::m_cFailOnEnemy});
  }
  return t;
}

// Finds a control by its id with a linear search and returns null when the vector has none. The
// result points into the vector's storage, so it must not be kept across a resize. The At(0) in
// the return type is not evaluated, which makes an empty vector fine.
template <class V>
auto FindIn(V& items, int id) -> decltype(&items.At(0).ctrl) {
  for (int i = 0; i < int(items.size()); ++i) {
    if (items.At(i).ctrl.m_wId == uint16_t(id)) return &items.At(i).ctrl;
  }
  return nullptr;
}

// Rows 0 to 2 are the formation's parameters and rows 3 to 5 the move type's; row 4, for example,
// is m_sMoveParam[1]. The row is not checked, so the tables must stay within 0 to 5.
int16_t* ParamRowField(cEdShot& shot, int row) {
  return row < 3 ? &shot.m_sFormParam[row] : &shot.m_sMoveParam[row - 3];
}
}  // namespace

// Builds a fresh table at each call, since the names depend on commonSource. An unknown dialog id
// returns false and leaves *out untouched.
bool ShotDlgTable(int dialogId, bool commonSource, cShotDlgTable* out) {
  switch (dialogId) {
    case kDlgShot: *out = ShotTable(commonSource); return true;
    case kDlgSword: *out = SwordTable(commonSource); return true;
    case kDlgSummonChara: *out = SummonTable(kSummonChara, commonSource); return true;
    case kDlgSummonBlock: *out = SummonTable(kSummonBlock, commonSource); return true;
    case kDlgSummonItem: *out = SummonTable(kSummonItem, commonSource); return true;
    default: return false;
  }
}

// ---- the shared part ------------------------------------------------------------------------

cShotCmdDlgBase::cShotCmdDlgBase(int resId, cDlg* parent, int kind, const cCmdEditInfo* info,
                                 cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, kind, info, app, place, centre) {
  // Without a command m_pShot gets no record here; BindShot and the constructors of the derived
  // dialogs test it before they touch the shot.
  if (!m_pCmd) return;
  // A new command starts from a default record; an old one lacking its record gets one.
  if (m_Info.m_bNew || !m_pCmd->m_spShot) CreateShared(m_pCmd->m_spShot);
  // A borrowed pointer: the command owns the record, and the controls are bound to its fields.
  // Replacing m_spShot while the dialog is open would leave them pointing at the old record.
  m_pShot = m_pCmd->m_spShot.get();
}

// Binds the command rows through the base and then adds the shot rows behind whatever the base has
// put into the shared vectors. For this reason each block remembers the old size and sets up only
// its own new slots.
void cShotCmdDlgBase::BindShot(const cShotDlgTable& t) {
  Bind(t.cmd);
  if (!m_pShot) return;
  cEdShot& s = *m_pShot;
  const int firstEdit = int(m_vEdit.size());
  // Room for both kinds of rows is made in one step, and n runs on from the first loop into the
  // second. The shot dialog, for example, adds 16 plain edits and 6 parameter rows, 22 slots in
  // all.
  m_vEdit.resize(m_vEdit.size() + t.edits.size() + t.paramRows.size());
  int n = firstEdit;
  for (const cShotEditBind& b : t.edits) {
    m_vEdit.At(n++).param.Set(b.id, &(s.*b.field), int16_t(b.min), int16_t(b.max), b.spin,
                              int16_t(1));
  }
  for (const cShotParamEditBind& b : t.paramRows) {
    m_vEdit.At(n++).param.Set(b.id, ParamRowField(s, b.row), int16_t(0), int16_t(999), b.spin,
                              int16_t(1));
  }
  // m_vEdit8 belongs to this class and is not filled by Bind, so it is sized from scratch and
  // indexed from 0, unlike the vectors above and below.
  m_vEdit8.resize(t.edits8.size());
  for (size_t i = 0; i < t.edits8.size(); ++i) {
    const cShotEdit8Bind& b = t.edits8[i];
    m_vEdit8.At(int(i)).param.Set(b.id, reinterpret_cast<char*>(&(s.*b.field)), char(b.min),
                                  char(b.max), b.spin, char(1));
  }
  const int firstCheck = int(m_vCheck.size());
  m_vCheck.resize(m_vCheck.size() + t.checks.size());
  for (size_t i = 0; i < t.checks.size(); ++i) {
    m_vCheck.At(firstCheck + int(i)).param.Set(t.checks[i].id, &(s.*t.checks[i].field));
  }
  // The texts live here; the vector is sized once so that they never move.
  m_vShotTexts.assign(t.combos.size(), cVector<std::string>());
  const int firstCombo = int(m_vCombo.size());
  m_vCombo.resize(m_vCombo.size() + t.combos.size());
  for (size_t i = 0; i < t.combos.size(); ++i) {
    const cShotComboBind& b = t.combos[i];
    // The list of names ends at the first empty string, so a word array without one would be read
    // past its end.
    for (int w = 0; b.words[w][0]; ++w) m_vShotTexts[i].push_back(b.words[w]);
    // The combo box receives the address of the text list, which is why m_vShotTexts has its final
    // size before this loop starts.
    m_vCombo.At(firstCombo + int(i)).param.Set(b.id, &(s.*b.field), &m_vShotTexts[i], b.base);
  }
}

// Appends a combo box for a 16-bit field. Only pointers to the field and the texts are handed
// over, so callers pass members of the dialog or the record, not locals. The base is the value of
// the first entry.
void cShotCmdDlgBase::AddCombo16(int id, int16_t* field, cVector<std::string>* texts, int base) {
  m_vCombo16.resize(m_vCombo16.size() + 1);
  m_vCombo16.At(int(m_vCombo16.size()) - 1).param.Set(id, field, texts, base);
}

void cShotCmdDlgBase::AddEffectCombo() {
  MakeDbItemTexts(m_vEffectTexts, Database.m_vEffect, "なし", 0, 2, 0);
  if (m_pShot) AddCombo16(kIdShotEffect, &m_pShot->m_sEffect, &m_vEffectTexts, 0);
}

// Item palette 1 lists the common items and 2 those of the stage; with another value the list
// starts empty. m_nItemList records which list was loaded, so that RefreshItemList can tell when
// it has to change. Entries count from 1.
void cShotCmdDlgBase::AddItemCombo() {
  if (!m_pShot) return;
  if (m_pShot->m_cItemPalette == 1) BuildNumberedNames(m_vItemTexts, CommonPalette.m_vItem);
  if (m_pShot->m_cItemPalette == 2) BuildNumberedNames(m_vItemTexts, EdStage.m_Palette.m_vItem);
  m_nItemList = m_pShot->m_cItemPalette == 1 || m_pShot->m_cItemPalette == 2
                    ? m_pShot->m_cItemPalette
                    : 0;
  AddCombo16(kIdShotItem, &m_pShot->m_sItemIndex, &m_vItemTexts, 1);
}

// The template is defined here and not in the header, so it can only be used by the dialogs of
// this file.
template <class Records>
void cShotCmdDlgBase::SetEntryList(int comboId, cVector<std::string>& texts,
                                   const Records& records) {
  SetComboNumberedNames(m_vCombo16, comboId, texts, records);
}

// Runs on every control change but refills the combo box only when the palette choice calls for
// the other item list. A choice without a list keeps the old one: going from list 1 to none and
// back to 1 refills nothing, going from 1 to 2 does.
void cShotCmdDlgBase::RefreshItemList() {
  const int list = ItemListOfKind(Value(kIdShotItemPalette));
  if ((list != 1 && list != 2) || list == m_nItemList) return;
  m_nItemList = list;
  switch (list) {
    case 1:
      SetEntryList(kIdShotItem, m_vItemTexts, CommonPalette.m_vItem);
      break;
    case 2:
      SetEntryList(kIdShotItem, m_vItemTexts, EdStage.m_Palette.m_vItem);
      break;
    default:
      break;
  }
}

// The base does not know m_vEdit8, so this override attaches those edits and FindExtra makes them
// findable by id.
void cShotCmdDlgBase::AttachExtraCtrls() { AttachCtrls(m_vEdit8); }

cCtrl* cShotCmdDlgBase::FindExtra(int id) { return FindIn(m_vEdit8, id); }

// Reads a control of either kind. An 8-bit edit is parsed from its text and clamped, so an impact
// typed as 50 reads as 20, its maximum, even before the field is corrected.
int cShotCmdDlgBase::Value(int id) {
  if (auto* e = FindIn(m_vEdit8, id)) return ClampValue(e->ParseText(), e->m_Min, e->m_Max);
  return CtrlValue(id);
}

// The reader captures this dialog by pointer, so it must not be kept beyond the dialog's life; the
// callers here pass it straight to a rule function.
CmdCtrlReader cShotCmdDlgBase::ShotReader() {
  return [this](int id) { return Value(id); };
}

// The counterpart of Value. For an 8-bit edit the number is narrowed to a char, so a rule that
// sets one must stay within the limits of its row.
void cShotCmdDlgBase::SetValue(int id, int value) {
  if (auto* e = FindIn(m_vEdit8, id)) {
    e->SetValue(char(value));
  } else {
    SetItemValue(id, value);
  }
}

// Differs from the base's ApplyEffects in going through SetValue, which also reaches the 8-bit
// edits. Values are set before controls are enabled or disabled.
void cShotCmdDlgBase::Apply(const CmdCtrlEffects& fx) {
  for (const auto& v : fx.values) SetValue(v.first, v.second);
  for (const auto& e : fx.enable) EnableItem(e.first, e.second);
}

// Gives the three parameter rows of a formation or move type their label, limits, value and
// enabled state. The plan compares the current choice with the last one: when it asks for defaults
// each row takes its own, otherwise the number already typed is kept and clamped. A typed 500 in a
// row that allows up to 180, for instance, becomes 180.
void cShotCmdDlgBase::ApplyRows(const cShotPattern* table, int count, int comboId,
                                const ShotParamRowIds& ids, int& last) {
  const int value = CtrlValue(comboId);
  const ShotRowPlan plan = PlanShotRows(table, count, value, last);
  // A reference to the caller's member, so the next call knows what was chosen before. It is
  // updated even when the value has no row.
  last = value;
  // A value without a row (a damaged record) keeps the rows as they are.
  if (!plan.known) return;
  for (int k = 0; k < 3; ++k) {
    const ShotRowPlan::Row& row = plan.row[k];
    SetItemText(ids.label[k], row.label);
    auto* edit = FindIn(m_vEdit, ids.edit[k]);
    if (!edit) continue;
    // The new limits go in before the value, so the edit never gets a value judged by the limits
    // of the previous choice.
    edit->SetMinMax(int16_t(row.min), int16_t(row.max));
    const int shown = plan.setDefaults ? row.def : edit->ParseText();
    edit->SetValue(int16_t(ClampValue(shown, row.min, row.max)));
    edit->Enable(row.enabled);
  }
}

// ---- shot -----------------------------------------------------------------------------------

cCmdShotDlg::cCmdShotDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                         cApp* app, cCtrl* place, int centre)
    : cShotCmdDlgBase(resId, parent, mode, info, app, place, centre) {
  // These defaults are written into the record before the controls are bound to it. An existing
  // command skips them and keeps what it has stored.
  if (m_pShot && m_Info.m_bNew) {
    cEdShot& s = *m_pShot;
    s.m_sGraphic = 1;
    s.m_sSpeed = 20;
    s.m_nPower = 1;
    s.m_cPierceBlock = 1;
    s.m_cZ = 3;
    s.m_sEffect = 1;
    m_pCmd->m_sTime = 1;
    m_pCmd->m_sAnime = 1;
    m_pCmd->m_sSe = 1;
  }
  cShotDlgTable t;
  ShotDlgTable(kDlgShot, EditingCommonPalette(), &t);
  BindShot(t);
  if (!m_pShot) return;
  AddEffectCombo();
  AddItemCombo();
  // The power reaches 999999 either way, too much for the 16-bit edits, so it goes into
  // m_vParamEdit, whose fields are full ints.
  m_vParamEdit.resize(m_vParamEdit.size() + 1);
  m_vParamEdit.At(int(m_vParamEdit.size()) - 1)
      .param.Set(kIdShotPower, &m_pShot->m_nPower, -999999, 999999, 1066, 1);
  m_vPicture.resize(1);
  m_vPicture.At(0).param.Set(kIdShotPreview, 16, 16, 105, 68);
}

// The base version must still be called, or the 8-bit edits would stay unattached; the same holds
// for FindExtra below.
void cCmdShotDlg::AttachExtraCtrls() {
  cShotCmdDlgBase::AttachExtraCtrls();
  AttachCtrls(m_vPicture);
}

cCtrl* cCmdShotDlg::FindExtra(int id) {
  if (cCtrl* c = FindIn(m_vPicture, id)) return c;
  return cShotCmdDlgBase::FindExtra(id);
}

void cCmdShotDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnInitDialog(wp, lp);
  // The base marked the dialog initialised; the first applications only clamp.
  m_bInit = 0;
  // While m_bInit is 0, OnCommand ignores the notifications that setting these edits can raise, so
  // filling the rows does not start the same work again.
  ApplyFormation();
  ApplyMoveType();
  m_bInit = 1;
}

// The general rules come first and the rows last, so the row plan has the final say on whether a
// parameter edit is enabled. The formation and the move type each remember their own last choice,
// so changing one does not reset the rows of the other.
void cCmdShotDlg::ApplyFormation() {
  Apply(ShotFormationRules(ShotReader()));
  ApplyRows(ShotFormationTable, kShotFormationCount, kIdShotFormation, kFormationRows,
            m_nLastFormation);
}

void cCmdShotDlg::ApplyMoveType() {
  Apply(ShotMoveTypeRules(ShotReader()));
  ApplyRows(ShotMoveTypeTable, kShotMoveTypeCount, kIdShotMoveType, kMoveTypeRows,
            m_nLastMoveType);
}

void cCmdShotDlg::OnCtrlChanged() {
  Apply(ShotRules(ShotReader()));
  RefreshItemList();
}

void cCmdShotDlg::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  if (m_bInit && id == kIdShotGraphicList && HIWORD(wp) == BN_CLICKED) {
    // The picker works on a copy, and the control changes only when a graphic was really chosen.
    int16_t number = int16_t(Value(kIdShotGraphic));
    if (PickGraphicBySheet(&number, kPickSheetShots, this, FindBound(kIdShotGraphic))) {
      SetValue(kIdShotGraphic, number);
    }
  }
  cCmdDlg::OnCommand(wp, lp);
  // The base call may have closed the dialog, so its controls are touched only while the window
  // still exists. The rows come after the base call and therefore act on top of its rules.
  if (!m_bInit || !m_hWnd) return;
  if (id == kIdShotFormation) ApplyFormation();
  if (id == kIdShotMoveType) ApplyMoveType();
}

void cCmdShotDlg::OnPaint() { DrawShotPreview(); }

// Draws into the picture's off-screen surface and copies the result to the control in one step,
// which avoids flicker. If the sheet is not loaded, the preview stays black.
void cCmdShotDlg::DrawShotPreview() {
  if (!m_bInit || m_vPicture.empty()) return;
  cCtrlPicture& picture = m_vPicture.At(0).ctrl;
  if (!picture.ItemDC() || !picture.m_Surface.DC()) return;
  picture.m_Surface.Fill(RGB(0, 0, 0));
  const int n = Value(kIdShotGraphic);
  const cDib& sheet = g_EditorDibs[kBmpShot];
  // The sheet holds 30 graphics per column, 16 pixels apart, with the columns 32 pixels apart.
  // Graphic 65 therefore starts at x = 65 / 30 * 32 = 64 and y = 65 % 30 * 16 = 80; the integer
  // division must come before the multiplication.
  if (sheet.DC()) picture.m_Surface.Blt(0, 0, 16, 16, sheet, n / 30 * 32, n % 30 * 16, 0);
  BitBlt(picture.ItemDC(), 0, 0, 16, 16, picture.m_Surface.DC(), 0, 0, SRCCOPY);
}

// ---- sword ----------------------------------------------------------------------------------

cCmdSwordDlg::cCmdSwordDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                           cApp* app, cCtrl* place, int centre)
    : cShotCmdDlgBase(resId, parent, mode, info, app, place, centre) {
  // No execution time is set here, since OnInitDialog works it out from the sword type.
  if (m_pShot && m_Info.m_bNew) {
    cEdShot& s = *m_pShot;
    s.m_cPierceBlock = 1;
    s.m_cPierceChara = 1;
    s.m_cVanishByShot = 0;
    s.m_nPower = 10;
    s.m_cZ = 3;
    s.m_sEffect = 1;
    m_pCmd->m_sAnime = 1;
    m_pCmd->m_sSe = 1;
  }
  cShotDlgTable t;
  ShotDlgTable(kDlgSword, EditingCommonPalette(), &t);
  BindShot(t);
  if (!m_pShot) return;
  // The sword type lives in the move type's place.
  MakeDbItemTexts(m_vSwordTexts, Database.m_vSwordType, nullptr, 0, 2, 1);
  // Added after BindShot, which sizes and fills its own part of m_vCombo first. The names come
  // from the database and not from a fixed word list, so this combo box cannot be a row of the
  // table.
  m_vCombo.resize(m_vCombo.size() + 1);
  m_vCombo.At(int(m_vCombo.size()) - 1)
      .param.Set(kIdShotSwordType, &m_pShot->m_cMoveType, &m_vSwordTexts, 0);
  AddEffectCombo();
  AddItemCombo();
  m_vParamEdit.resize(m_vParamEdit.size() + 1);
  m_vParamEdit.At(int(m_vParamEdit.size()) - 1)
      .param.Set(kIdShotPower, &m_pShot->m_nPower, -999999, 999999, 1066, 1);
}

void cCmdSwordDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnInitDialog(wp, lp);
  // Done for existing commands as well, so the time shown follows the present frames of the sword
  // type even if they were edited after the command was made.
  UpdateExecTime();
}

void cCmdSwordDlg::OnCtrlChanged() {
  Apply(SwordRules(ShotReader()));
  RefreshItemList();
}

void cCmdSwordDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnCommand(wp, lp);
  if (m_bInit && m_hWnd && LOWORD(wp) == kIdShotSwordType) UpdateExecTime();
}

// Replaces the time in the control with the one SwordExecTime derives from the frames of the
// chosen type, overwriting a time typed by hand. It runs at opening and at each notification of
// the sword type combo box.
void cCmdSwordDlg::UpdateExecTime() {
  const int type = CtrlValue(kIdShotSwordType);
  // No item chosen (an empty database, a type past its end): there are no frames to add.
  if (type < 0 || type >= int(Database.m_vSwordType.size())) return;
  SetItemValue(kIdShotTime, SwordExecTime(Database.m_vSwordType[type].m_vFrame));
}

// ---- summons --------------------------------------------------------------------------------

cCmdSummonDlg::cCmdSummonDlg(eSummonDlg dlg, int resId, cDlg* parent, int mode,
                             const cCmdEditInfo* info, cApp* app, cCtrl* place, int centre)
    : cShotCmdDlgBase(resId, parent, mode, info, app, place, centre), m_eDlg(dlg) {
  if (m_pShot && m_Info.m_bNew) {
    cEdShot& s = *m_pShot;
    m_pCmd->m_sTime = 1;
    m_pCmd->m_sAnime = 1;
    m_pCmd->m_sSe = 1;
    s.m_sSummonIndex = 1;
    // Characters and items start with an existence time of 100, switched on. Blocks have no such
    // setting and get the two failure checks instead: a hero in the way does not stop the summon,
    // an enemy does.
    if (dlg != kSummonBlock) {
      s.m_cNoScore = 1;
      s.m_cRangeOn = 1;
      s.m_sRange = 100;
    }
    if (dlg == kSummonBlock) {
      s.m_cFailOnHero = 0;
      s.m_cFailOnEnemy = 1;
    }
    if (dlg != kSummonChara) s.m_cMirrorX = 1;
  }
  // Indexed by the dialog kind, so the order must match eSummonDlg: character, block, item.
  const int resources[] = {kDlgSummonChara, kDlgSummonBlock, kDlgSummonItem};
  cShotDlgTable t;
  ShotDlgTable(resources[dlg], EditingCommonPalette(), &t);
  BindShot(t);
  if (!m_pShot) return;
  // The numbering differs from the item palette of a shot: here 0 is common and 1 is the stage,
  // there 1 is common and 2 is the stage.
  const cEdPalette& palette = m_pShot->m_cSummonPalette == 1 ? EdStage.m_Palette : CommonPalette;
  switch (dlg) {
    case kSummonChara: BuildNumberedNames(m_vEntryTexts, palette.m_vChara); break;
    case kSummonBlock: BuildNumberedNames(m_vEntryTexts, palette.m_vBlock); break;
    case kSummonItem: BuildNumberedNames(m_vEntryTexts, palette.m_vItem); break;
  }
  AddCombo16(kIdSummonEntry, &m_pShot->m_sSummonIndex, &m_vEntryTexts, 1);
}

void cCmdSummonDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnInitDialog(wp, lp);
  // As in the shot dialog, the flag is lowered so that OnCommand does not apply the formation
  // again while its rows are being filled.
  m_bInit = 0;
  ApplyFormation();
  m_bInit = 1;
}

void cCmdSummonDlg::ApplyFormation() {
  Apply(SummonFormationRules(m_eDlg, ShotReader()));
  ApplyRows(ShotFormationTable, kShotFormationCount, kIdShotFormation, kFormationRows,
            m_nLastFormation);
}

// Unlike RefreshItemList this keeps no record of the loaded list and refills it at each call. A
// palette value other than 0 or 1, such as no selection, leaves the list as it is.
void cCmdSummonDlg::RefreshEntryList() {
  const int palette = Value(kIdSummonPalette);
  if (palette != 0 && palette != 1) return;
  const cEdPalette& p = palette == 1 ? EdStage.m_Palette : CommonPalette;
  switch (m_eDlg) {
    case kSummonChara: SetEntryList(kIdSummonEntry, m_vEntryTexts, p.m_vChara); break;
    case kSummonBlock: SetEntryList(kIdSummonEntry, m_vEntryTexts, p.m_vBlock); break;
    case kSummonItem: SetEntryList(kIdSummonEntry, m_vEntryTexts, p.m_vItem); break;
  }
}

void cCmdSummonDlg::OnCtrlChanged() {
  // The entries are refreshed first, so the rules read the controls with the list of the chosen
  // palette in place.
  RefreshEntryList();
  Apply(SummonRules(m_eDlg, ShotReader()));
}

void cCmdSummonDlg::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  if (id == kIdShotFormation) {
    // The formation's own rule, not the others'.
    cDlg::OnCommand(wp, lp);
    // The window is tested because the call above may have closed the dialog, and m_bInit keeps
    // out notifications raised while OnInitDialog fills the rows.
    if (m_bInit && m_hWnd) ApplyFormation();
    return;
  }
  cCmdDlg::OnCommand(wp, lp);
}
