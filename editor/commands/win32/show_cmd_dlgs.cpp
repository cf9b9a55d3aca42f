// The effect, character effect, screen effect, picture, screen colour and background dialogs.
#include "editor/commands/win32/show_cmd_dlgs.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

#include "editor/commands/db_item_texts.h"
#include "editor/commands/show_cmd_rules.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/move.h"

namespace {
// The position items the effect and picture dialogs share.
const cCmdParamEditBind kCoordX = {kIdShowX, 1207, 2, 0, 16383};
// Each row gives the edit's id, its up-down partner, the parameter index and the range. Both
// tables can share the row because their commands keep the coordinates, offsets and scale at the
// same indices.
const cCmdParamEditBind kCoordY = {kIdShowY, 1211, 3, 0, 16383};
const cCmdParamEditBind kOffsetX = {kIdShowOffsetX, 1045, 4, -999, 999};
const cCmdParamEditBind kOffsetY = {kIdShowOffsetY, 1049, 5, -999, 999};
const cCmdParamEditBind kScale = {kIdShowScale, 1209, 7, 1, 1000};

// Parameter 0, the database entry, is not in this table: its texts come from the loaded database,
// so the constructor binds it through BindParamCombo. Parameter 8, the pause box, is the one
// OnCommand turns into the parallel flag after OK.
cCmdDlgTable EffectTable() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdShowPosition, 1, EffectPosNames}, {kIdShowUnit, 9, MoveTargetUnitNames}};
  t.paramEdits = {kCoordX, kCoordY, kOffsetX, kOffsetY, kScale};
  t.paramChecks = {{kIdShowFront, 6}, {kIdShowPause, 8}};
  return t;
}

// Parameters 1 to 7 match the effect command, but the layouts part after that: 8 is the time kind
// here, the pause box moves to 10 and the unit to 15. Code shared with the effect dialog must
// therefore not assume those indices.
cCmdDlgTable PictureTable() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdShowPosition, 1, EffectPosNames},
                   {kIdShowUnit, 15, MoveTargetUnitNames},
                   {kIdPicTimeKind, 8, PictureShowNames}};
  t.paramEdits = {{kIdPicId, 1462, 13, 0, 999}, kCoordX, kCoordY, kOffsetX, kOffsetY, kScale,
                  {kIdPicTime, 1114, 9, 1, 9999}};
  t.paramChecks = {{kIdPicHasId, 12},  {kIdPicFollow, 11},  {kIdShowFront, 6},
                   {kIdPicInstant, 14}, {kIdShowPause, 10}};
  return t;
}

// Serves both the character effect and the screen effect, which differ only in the database combo
// box that the constructor adds for parameter 0.
cCmdDlgTable CharaEffectTable() {
  cCmdDlgTable t;
  t.paramCombos = {{1178, 1, EffectRunNames}};
  t.paramChecks = {{1168, 2}};
  return t;
}

// Covers parameters 4 to 7 only; 0 to 3 are the colour parts and the strength, which the
// constructor binds to sliders.
cCmdDlgTable ScreenColorTable() {
  cCmdDlgTable t;
  t.paramEdits = {{1113, 1114, 5, 0, 999}, {kIdColorFlashCount, 1209, 7, 1, 99}};
  t.paramChecks = {{kIdColorRestore, 4}, {kIdColorFlash, 6}};
  return t;
}

cCmdDlgTable BgTable() {
  cCmdDlgTable t;
  t.paramEdits = {{1259, 1260, 0, 1, 8}};
  t.paramCombos = {{1261, 1, BgShowNames}};
  return t;
}

// A command with a shorter parameter list is left as it is rather than grown: with 8 parameters,
// index 9 is ignored. Only the upper bound is tested, so n must not be negative.
void SetParam(cFlowCmd* cmd, int n, int value) {
  if (n < int(cmd->m_vParam.size())) cmd->m_vParam.At(n) = value;
}

// The defaults every new command of these dialogs gets: no time, the flow goes on at once.
void SetNewDefaults(cFlowCmd* cmd, std::initializer_list<std::pair<int, int>> params) {
  cmd->m_sTime = 0;
  cmd->m_cParallel = 1;
  for (const auto& p : params) SetParam(cmd, p.first, p.second);
}

// After OK: a command that pauses the game does not run in parallel.
void ParallelFromPause(cFlowCmd* cmd, int pauseParam) {
  // A pause value of 0 gives parallel 1, and any other value gives 0. If the command has no such
  // parameter, the flag keeps what it had.
  if (cmd && pauseParam < int(cmd->m_vParam.size())) {
    cmd->m_cParallel = cmd->m_vParam.At(pauseParam) == 0 ? 1 : 0;
  }
}
}  // namespace

const cCmdDlgTable* ShowCmdDlgTable(int dialogId) {
  // The tables are built on the first call and live until the program ends, so the returned
  // pointers stay valid and all dialogs of a kind share one table.
  static const cCmdDlgTable effect = EffectTable(), picture = PictureTable(),
                            charaEffect = CharaEffectTable(), color = ScreenColorTable(),
                            bg = BgTable();
  switch (dialogId) {
    case kDlgEffect: return &effect;
    case kDlgPicture: return &picture;
    case kDlgCharaEffect:
    case kDlgScrEffect: return &charaEffect;
    case kDlgScreenColor: return &color;
    case kDlgBackground: return &bg;
    default: return nullptr;
  }
}

void BindParamCombo(cCmdDlg& dlg, int id, int param, const cVector<std::string>* texts,
                    int base) {
  // A dialog without a command gets no combo box at all, while a missing parameter still gets one,
  // bound to null.
  if (!dlg.m_pCmd) return;
  int32_t* value = param < int(dlg.m_pCmd->m_vParam.size()) ? &dlg.m_pCmd->m_vParam.At(param)
                                                             : nullptr;
  // Each call appends one entry, after those Bind made from the table. The value address points
  // into m_vParam, so the command's parameter list must not be resized while the binding is in
  // use.
  dlg.m_vParamCombo.resize(dlg.m_vParamCombo.size() + 1);
  dlg.m_vParamCombo.At(int(dlg.m_vParamCombo.size()) - 1).param.Set(id, value, texts, base);
}

cCmdEffectDlg::cCmdEffectDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                             cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  // Defaults go in before anything is bound. The scale needs one because its edit accepts 1 to
  // 1000, so a parameter left at 0 would lie outside the range.
  if (m_Info.m_bNew) SetNewDefaults(m_pCmd, {{0, 1}, {6, 1}, {7, 100}});
  Bind(*ShowCmdDlgTable(kDlgEffect));
  // The erase text takes position 0 and the combo base is 0, so 0 erases and the default of 1 is
  // the first database entry.
  MakeDbItemTexts(m_vDbTexts, Database.m_vEffect, "エフェクトの消去", 0, 3, 0);
  BindParamCombo(*this, kIdEffect, 0, &m_vDbTexts, 0);
}

void cCmdEffectDlg::OnCommand(WPARAM wp, LPARAM lp) {
  // The base handler runs first because the next test reads the result it leaves. An OK that did
  // not go through leaves the parallel flag alone.
  cCmdDlg::OnCommand(wp, lp);
  if (LOWORD(wp) == 1000 && m_nResult == IDOK) ParallelFromPause(m_pCmd, 8);
}

void cCmdEffectDlg::OnCtrlChanged() { ApplyEffects(EffectRules(Reader())); }

cCmdCharaEffectDlg::cCmdCharaEffectDlg(int resId, cDlg* parent, int mode,
                                       const cCmdEditInfo* info, cApp* app, cCtrl* place,
                                       int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) SetNewDefaults(m_pCmd, {{0, 1}});
  Bind(*ShowCmdDlgTable(kDlgCharaEffect));
  // The resource id picks the database here and the combo box id below; both must follow the same
  // test, or the texts would go to a control that this dialog does not have.
  if (resId == kDlgScrEffect) {
    MakeDbItemTexts(m_vDbTexts, Database.m_vScrEffect, "なし", 0, 3, 0);
  } else {
    MakeDbItemTexts(m_vDbTexts, Database.m_vCharaEffect, "なし", 0, 3, 0);
  }
  BindParamCombo(*this, resId == kDlgScrEffect ? 1235 : 1264, 0, &m_vDbTexts, 0);
}

cCmdPictureDlg::cCmdPictureDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                               cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) {
    // Parameters 11 to 14 are set to 0 outright: no follow, no ID, ID 0 and not instant. Those not
    // listed, such as the position and the time kind, keep what the new command already holds.
    SetNewDefaults(m_pCmd, {{0, 1}, {6, 1}, {7, 100}, {9, 10}, {11, 0}, {12, 0}, {13, 0},
                            {14, 0}});
  }
  Bind(*ShowCmdDlgTable(kDlgPicture));
  MakeDbItemTexts(m_vDbTexts, Database.m_vPicture, "ピクチャーの消去(ID非設定なら全消去)", 0,
                  3, 0);
  BindParamCombo(*this, kIdPicture, 0, &m_vDbTexts, 0);
}

void cCmdPictureDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnCommand(wp, lp);
  // The pause box is parameter 10 here; index 8, used by the effect dialog, would read the time
  // kind instead.
  if (LOWORD(wp) == 1000 && m_nResult == IDOK) ParallelFromPause(m_pCmd, 10);
}

void cCmdPictureDlg::OnCtrlChanged() { ApplyEffects(PictureRules(Reader())); }

cCmdScreenColorDlg::cCmdScreenColorDlg(int resId, cDlg* parent, int mode,
                                       const cCmdEditInfo* info, cApp* app, cCtrl* place,
                                       int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  // Only the strength is written, so the colour of a new command is whatever its first three
  // parameters already hold.
  if (m_Info.m_bNew) SetNewDefaults(m_pCmd, {{3, 50}});
  Bind(*ShowCmdDlgTable(kDlgScreenColor));
  static_assert(std::is_same<int32_t, int>::value, "the sliders bind the 32-bit parameters");
  struct SliderBind { int id, edit, param, max, page; };
  // Each row holds the slider, its companion edit, the parameter, the maximum and the page step.
  // The strength is a percentage, so it ends at 100 where the colours go to 255.
  const SliderBind sliders[] = {{kIdColorR, 1242, 0, 255, 30},
                                {kIdColorG, 1243, 1, 255, 30},
                                {kIdColorB, 1244, 2, 255, 30},
                                {kIdColorStrength, 1250, 3, 100, 10}};
  // The vector gets its full size before any entry is set up. The order of the rows matters too:
  // OnPaint takes entries 0, 1 and 2 as red, green and blue.
  m_vSlider.resize(4);
  for (int i = 0; i < 4; ++i) {
    const SliderBind& s = sliders[i];
    int* value = s.param < int(m_pCmd->m_vParam.size()) ? &m_pCmd->m_vParam.At(s.param) : nullptr;
    m_vSlider.At(i).param.Set(s.id, value, 0, s.max, s.page, 1, s.edit);
  }
  m_vPicture.resize(1);
  // The 32 by 32 size must agree with the block OnPaint copies.
  m_vPicture.At(0).param.Set(kIdColorSwatch, 32, 32, 124, 62);
}

void cCmdScreenColorDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnInitDialog(wp, lp);
  // Has to follow the base handler, since OnPaint draws nothing while m_bInit is unset.
  OnPaint();
}

// The sliders and the swatch live in this class's own vectors, outside the lists of the base
// table, so they are attached here and looked up through FindExtra.
void cCmdScreenColorDlg::AttachExtraCtrls() {
  AttachCtrls(m_vSlider);
  AttachCtrls(m_vPicture);
}

cCtrl* cCmdScreenColorDlg::FindExtra(int id) {
  for (int i = 0; i < int(m_vSlider.size()); ++i) {
    // The id is cut to 16 bits to match the stored control id. Null means that the id belongs to
    // neither the sliders nor the swatch.
    if (m_vSlider.At(i).ctrl.m_wId == uint16_t(id)) return &m_vSlider.At(i).ctrl;
  }
  if (!m_vPicture.empty() && m_vPicture.At(0).ctrl.m_wId == uint16_t(id)) {
    return &m_vPicture.At(0).ctrl;
  }
  return nullptr;
}

void cCmdScreenColorDlg::OnCtrlChanged() { ApplyEffects(ScreenColorRules(Reader())); }

void cCmdScreenColorDlg::OnPaint() {
  // Without a command the constructor returns early and both vectors stay empty, so the sizes are
  // tested before entries 0 to 2 are read.
  if (!m_bInit || m_vPicture.empty() || m_vSlider.size() < 3) return;
  cCtrlPicture& swatch = m_vPicture.At(0).ctrl;
  if (!swatch.ItemDC() || !swatch.m_Surface.DC()) return;
  // The strength is not part of the swatch: it shows the colour itself.
  const COLORREF colour = RGB(m_vSlider.At(0).ctrl.GetPos(), m_vSlider.At(1).ctrl.GetPos(),
                              m_vSlider.At(2).ctrl.GetPos());
  // The colour is painted on the off-screen surface first and then copied to the control in one
  // step.
  swatch.m_Surface.Fill(colour);
  BitBlt(swatch.ItemDC(), 0, 0, 32, 32, swatch.m_Surface.DC(), 0, 0, SRCCOPY);
}

cCmdBgDlg::cCmdBgDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                     cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  // Parameter 0 is the layer, whose edit runs from 1 to 8, so a new command needs a value of at
  // least 1.
  if (m_Info.m_bNew) SetNewDefaults(m_pCmd, {{0, 1}});
  Bind(*ShowCmdDlgTable(kDlgBackground));
}
