// The vanish, get item, graphic change, animation set change and animation dialogs.
#include "editor/commands/win32/appearance_dlgs.h"

#include "editor/commands/win32/combo_refill.h"

#include "editor/base/win32/cell_draw.h"
#include "editor/base/win32/graphic_picker.h"
#include "editor/commands/appearance_rules.h"
#include "editor/commands/db_item_texts.h"
#include "editor/commands/item_flow_edit.h"
#include "editor/commands/win32/combo_refill.h"
#include "editor/controls/win32/ctrl_find.h"
#include "editor/datadoc/chara_doc.h"
#include "model/chara.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/numbered_names.h"
#include "model/palette.h"

namespace {
// Builds the dialogs for five commands that share one construction order. The base constructor
// sizes the parameter vector, NewDefaults fills a new command, Bind connects the fixed controls,
// and AddCombo then adds lists whose texts are made at run time. After that the get item and
// graphic dialogs react to changes through OnCtrlChanged, refilling a list or moving number
// ranges. The graphic dialog also owns a picture control outside the tables and redraws it from
// the current control values.
const char* const kGraphicKindNames[6] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};

cCmdDlgTable MakeVanishTable() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdVanishTarget, 0, EraseTargetNames}, {kIdVanishRange, 2, EraseRangeNames}};
  t.paramEdits = {{kIdVanishFaction, 1262, 1, 0, 7}};
  t.paramChecks = {{kIdVanishStore, 3}};
  return t;
}

cCmdDlgTable MakeGetItemTable(bool commonOnly) {
  cCmdDlgTable t;
  // The names offered depend on commonOnly, but both variants store the choice in parameter 0. The
  // item list is missing here because its texts change with the palette.
  t.paramCombos = {{kIdGetItemPalette, 0, commonOnly ? PaletteNamesCommon : PaletteNames}};
  t.statics = {kIdGetItemNote};
  return t;
}

cCmdDlgTable MakeGraphicTable() {
  cCmdDlgTable t;
  t.paramCombos = {{kIdGraphicKind, 0, kGraphicKindNames}};
  // These ranges are starting values; OnCtrlChanged replaces them with those of the chosen graphic
  // kind.
  t.paramEdits = {{kIdGraphicNumber, 1037, 1, 1, 999}, {kIdGraphicOffset, 1039, 2, -999, 999}};
  t.buttons = {kIdGraphicList};
  return t;
}

// Empty on purpose of binding: the dialog's one list comes from the database and is added by
// AddCombo after Bind.
cCmdDlgTable MakeAnimeSetTable() { return cCmdDlgTable(); }

cCmdDlgTable MakeAnimeTable() {
  cCmdDlgTable t;
  t.paramChecks = {{kIdAnimeEnd, 1}};
  return t;
}

void SetParam(cFlowCmd* cmd, int n, int value) {
  // An index past the end is skipped without a report, so the vector must already have its full
  // length when defaults are written.
  if (n < int(cmd->m_vParam.size())) cmd->m_vParam.At(n) = value;
}

// New commands of these kinds run in parallel from time 0.
void NewDefaults(cFlowCmd* cmd, std::initializer_list<std::pair<int, int>> params) {
  cmd->m_sTime = 0;
  cmd->m_cParallel = 1;
  // Each pair is a parameter index and its value, so {1, 1} sets parameter 1 to 1.
  for (const auto& p : params) SetParam(cmd, p.first, p.second);
}

// Binds one more 32-bit combo box to parameter n of the command.
void AddCombo(cVector<cCtrlItem<cCtrlCombo<int32_t>>>& combos, cFlowCmd* cmd, int id, int n,
              const cVector<std::string>* texts, int base) {
  // Call this after Bind: Bind resizes the same list to its table's row count and would drop a
  // combo box added before it.
  combos.resize(combos.size() + 1);
  // A parameter the command does not have gives a null value pointer instead of a reference past
  // the end.
  int32_t* value = n < int(cmd->m_vParam.size()) ? &cmd->m_vParam.At(n) : nullptr;
  combos.At(int(combos.size()) - 1).param.Set(id, value, texts, base);
}
}  // namespace

const cCmdDlgTable& VanishDlgTable() {
  static const cCmdDlgTable table = MakeVanishTable();
  return table;
}
const cCmdDlgTable& GetItemDlgTable() {
  static const cCmdDlgTable full = MakeGetItemTable(false);
  static const cCmdDlgTable common = MakeGetItemTable(true);
  // Both tables are built once, but the choice between them is made on each call, so it follows
  // the palette being edited at that moment.
  return EditingCommonPalette() ? common : full;
}
const cCmdDlgTable& GraphicDlgTable() {
  static const cCmdDlgTable table = MakeGraphicTable();
  return table;
}
const cCmdDlgTable& AnimeSetDlgTable() {
  static const cCmdDlgTable table = MakeAnimeSetTable();
  return table;
}
const cCmdDlgTable& AnimeDlgTable() {
  static const cCmdDlgTable table = MakeAnimeTable();
  return table;
}

// ---- vanish ----

cCmdVanishDlg::cCmdVanishDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                             cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  // Without a command there is nothing to bind, and the lines below would dereference null.
  if (!m_pCmd) return;
  if (m_Info.m_bNew) NewDefaults(m_pCmd, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  Bind(VanishDlgTable());
}

void cCmdVanishDlg::OnCtrlChanged() { ApplyEffects(VanishRules(Reader())); }

// ---- get item ----

cCmdGetItemDlg::cCmdGetItemDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                               cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) NewDefaults(m_pCmd, {{0, 0}, {1, 1}});
  Bind(GetItemDlgTable());
  // A stored palette of 1 selects the stage palette; another value, or a missing parameter, falls
  // back to the common one. The list must be built for the same palette that m_nShownPalette
  // records, or OnCtrlChanged would skip a needed refill.
  m_nShownPalette = m_pCmd->m_vParam.size() > 0 && m_pCmd->m_vParam.At(0) == 1 ? 1 : 0;
  BuildItemTexts(m_nShownPalette);
  AddCombo(m_vParamCombo, m_pCmd, kIdGetItemEntry, 1, &m_vItemTexts, 1);
}

void cCmdGetItemDlg::BuildItemTexts(int palette) {
  // Rewrites the vector whose address the combo box was given, so m_vItemTexts has to live as long
  // as the dialog. After a later call the box itself still needs RefillKeepingValue.
  BuildNumberedNames(m_vItemTexts, palette == 1 ? StagePalette().m_vItem : CommonPalette.m_vItem);
}

void cCmdGetItemDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnInitDialog(wp, lp);
  // The note concerns flows: the character's own, or those an item's flow change adds.
  ShowItem(kIdGetItemNote, CharaDoc.m_bSheetOpen || EditedItemFlows != nullptr);
}

void cCmdGetItemDlg::OnCtrlChanged() {
  const int palette = CtrlValue(kIdGetItemPalette);
  // Only a change of palette refills the list, so that a stored entry the list does not
  // hold stays as it is until the user chooses one.
  if ((palette != 0 && palette != 1) || palette == m_nShownPalette) return;
  // With 0 shown, choosing 1 records 1 and refills from the stage palette; the next change of
  // another control finds 1 equal to 1 and returns early.
  m_nShownPalette = palette;
  BuildItemTexts(palette);
  RefillKeepingValue(FindCtrl(m_vParamCombo, unsigned(kIdGetItemEntry)), &m_vItemTexts, 1);
}

// ---- graphic ----

cCmdGraphicDlg::cCmdGraphicDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                               cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) NewDefaults(m_pCmd, {{0, 1}, {1, 1}, {2, 0}});
  Bind(GraphicDlgTable());
  // The preview is not part of the binding table, so it has its own one-element list, attached by
  // AttachExtraCtrls and looked up by FindExtra.
  m_vPicture.resize(1);
  m_vPicture.At(0).param.Set(kIdGraphicPreview, 32, 32, 155, 12);
}

// The base calls this during initialisation, after the table's controls are attached and before
// the first OnCtrlChanged.
void cCmdGraphicDlg::AttachExtraCtrls() { AttachCtrls(m_vPicture); }

cCtrl* cCmdGraphicDlg::FindExtra(int id) {
  // Compares 16-bit ids as the base search does. FindBound asks here last, after its own lists.
  if (m_vPicture.size() > 0 && m_vPicture.At(0).ctrl.m_wId == uint16_t(id)) {
    return &m_vPicture.At(0).ctrl;
  }
  return nullptr;
}

void cCmdGraphicDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cCmdDlg::OnCommand(wp, lp);
  if (!m_bInit || LOWORD(wp) != kIdGraphicList || HIWORD(wp) != BN_CLICKED) return;
  // The picker works on a 16-bit copy, which goes back into the number box only when it reports a
  // choice; a cancelled picker leaves the box as it was.
  int16_t number = int16_t(CtrlValue(kIdGraphicNumber));
  if (PickGraphicByKind(&number, CtrlValue(kIdGraphicKind), this, FindBound(kIdGraphicList))) {
    SetItemValue(kIdGraphicNumber, number);
    DrawPreview();
  }
}

void cCmdGraphicDlg::OnCtrlChanged() {
  // The size of the database's m_vBmpCharaExc is passed along, so the limits are asked for again
  // at each change instead of being stored.
  const GraphicKindLimits lim =
      GraphicLimitsOf(CtrlValue(kIdGraphicKind), int(Database.m_vBmpCharaExc.size()));
  auto* number = FindCtrl(m_vParamEdit, unsigned(kIdGraphicNumber));
  auto* offset = FindCtrl(m_vParamEdit, unsigned(kIdGraphicOffset));
  // Each new range also holds the value shown within it.
  auto reshow = [](cCtrlEditVal<int32_t>* e) {
    const int32_t v = e->ParseText();
    e->m_sShown.clear();
    e->SetValue(v);
  };
  if (number) {
    number->SetMinMax(lim.numberMin, lim.numberMax);
    reshow(number);
  }
  if (offset) {
    // When the kind has no offset, the box is disabled but keeps its last range and value.
    if (lim.offsetOn) {
      offset->SetMinMax(lim.offsetMin, lim.offsetMax);
      reshow(offset);
    }
    offset->Enable(lim.offsetOn);
  }
  EnableItem(kIdGraphicList, lim.listOn);
  // During the first call, from OnInitDialog, m_bInit is not yet set and this draws nothing;
  // OnPaint brings up the picture later.
  DrawPreview();
}

// WindowProc calls this after each message it handled, which puts the preview back when the window
// has been redrawn.
void cCmdGraphicDlg::OnPaint() {
  if (m_bInit) DrawPreview();
}

void cCmdGraphicDlg::DrawPreview() {
  if (!m_bInit || m_vPicture.size() == 0) return;
  cCtrlPicture& picture = m_vPicture.At(0).ctrl;
  // Both device contexts are needed: the surface to compose on and the control's own to copy to.
  if (!picture.ItemDC() || !picture.m_Surface.DC()) return;
  picture.m_Surface.Fill(RGB(0, 0, 0));
  // A temporary character record carries the control values to the drawing routine, so the preview
  // follows choices not yet stored in the command. The mirror, mark and transparency fields are
  // zeroed to show the plain graphic.
  cEdChara shown;
  shown.m_cMark = 0;
  shown.m_cMirrorX = 0;
  shown.m_cMirrorY = 0;
  shown.m_cTransparent = 0;
  shown.m_cGraphicKind = int8_t(CtrlValue(kIdGraphicKind));
  shown.m_sGraphic = int16_t(CtrlValue(kIdGraphicNumber));
  shown.m_sGraphicOffset = int16_t(CtrlValue(kIdGraphicOffset));
  DrawCharaPreview(picture.m_Surface, 0, 0, shown, false);
  // The picture is composed on the surface first and copied in one step, so the black fill is not
  // seen on its own.
  BitBlt(picture.ItemDC(), 0, 0, 32, 32, picture.m_Surface.DC(), 0, 0, SRCCOPY);
}

// ---- animation set and animation ----

cCmdAnimeSetDlg::cCmdAnimeSetDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                                 cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) NewDefaults(m_pCmd, {{0, 0}});
  Bind(AnimeSetDlgTable());
  // Entry 0 on, shown with its number counted from 1.
  MakeDbItemTexts(m_vTexts, Database.m_vAnimeSet, nullptr, 0, 3, 1);
  // Base 0 goes with a list that starts at entry 0; parameter 0 holds the entry, and the number
  // shown is one higher.
  AddCombo(m_vParamCombo, m_pCmd, kIdAnimeSetEntry, 0, &m_vTexts, 0);
}

cCmdAnimeDlg::cCmdAnimeDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                           cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, mode, info, app, place, centre) {
  if (!m_pCmd) return;
  if (m_Info.m_bNew) NewDefaults(m_pCmd, {{0, 1}, {1, 0}});
  Bind(AnimeDlgTable());
  // This list starts at entry 1 and the combo base below is 1 too, unlike the animation set's 0
  // and 0. Change the two together, or the rows shown and the stored numbers drift apart.
  MakeDbItemTexts(m_vTexts, Database.m_vAnime, nullptr, 1, 3, 0);
  AddCombo(m_vParamCombo, m_pCmd, kIdAnimeEntry, 0, &m_vTexts, 1);
}
