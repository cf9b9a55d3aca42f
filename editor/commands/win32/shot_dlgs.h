// The dialogs over a command's shot record: the shot, the sword and the three summons.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/commands/shot_rules.h"
#include "editor/commands/win32/cmd_dlg.h"
#include "foundation/win32/ctrl_base.h"
#include "model/shot.h"

// Dialog resources.
enum : int {
  kDlgShot = 209, kDlgSword = 224, kDlgSummonChara = 256, kDlgSummonItem = 257,
  kDlgSummonBlock = 258,
};

// Controls bound to fields of the shot record.
struct cShotEditBind {  // 16-bit value edit with its up-down partner, step 1
  int id, spin;
  int16_t cEdShot::*field;
  int min, max;
};
struct cShotEdit8Bind {  // 8-bit value edit with its up-down partner, step 1
  int id, spin;
  int8_t cEdShot::*field;
  int min, max;
};
struct cShotCheckBind {
  int id;
  int8_t cEdShot::*field;
};
struct cShotComboBind {  // option texts from a word table; the value is position + base
  int id;
  int8_t cEdShot::*field;
  const char* const* words;
  int base;
};
struct cShotParamEditBind {  // one of the three formation or move-type parameters
  int id, spin;
  int row;  // 0..2 formation parameters 1..3, 3..5 move parameters 1..3
};

// The controls of one of these dialogs: the command's own fields through the base table,
// the shot record's through the rest. Database and palette lists are bound by the dialogs.
struct cShotDlgTable {
  cCmdDlgTable cmd;
  std::vector<cShotEditBind> edits;
  std::vector<cShotParamEditBind> paramRows;  // 0..999 until a formation or move type applies
  std::vector<cShotEdit8Bind> edits8;
  std::vector<cShotCheckBind> checks;
  std::vector<cShotComboBind> combos;
};

// The binding table of a dialog (by resource); `commonSource`: the edited character belongs
// to the common palette, so no stage palette is offered. Null for another id.
bool ShotDlgTable(int dialogId, bool commonSource, cShotDlgTable* out);

// The part the five dialogs share: binding of the shot record, its 8-bit value edits, and
// the formation and move-type rows. A command without a shot record gets a default one.
class cShotCmdDlgBase : public cCmdDlg {
 public:
  cShotCmdDlgBase(int resId, cDlg* parent, int kind, const cCmdEditInfo* info, cApp* app,
                  cCtrl* place, int centre);
  void AttachExtraCtrls() override;
  cCtrl* FindExtra(int id) override;

  // A control's value as the rules read it (the 8-bit value edits included).
  int Value(int id);
  CmdCtrlReader ShotReader();
  void SetValue(int id, int value);
  void Apply(const CmdCtrlEffects& fx);
  // Applies the row of `table` the combo box `comboId` chooses to three parameter rows;
  // `last` is the row applied before (kNoPatternApplied at opening).
  void ApplyRows(const cShotPattern* table, int count, int comboId, const ShotParamRowIds& ids,
                 int& last);
  // Gives combo box `comboId` (bound to a 16-bit field, base 1) the numbered names of one
  // palette list.
  template <class Records>
  void SetEntryList(int comboId, cVector<std::string>& texts, const Records& records);

  cEdShot* m_pShot = nullptr;
  cVector<cCtrlItem<cCtrlEditVal<char>>> m_vEdit8;
  std::vector<cVector<std::string>> m_vShotTexts;  // sized once, before binding
  cVector<std::string> m_vEffectTexts;
  cVector<std::string> m_vItemTexts;

 protected:
  // Binds the table; then the dialog adds its database and palette combo boxes.
  void BindShot(const cShotDlgTable& table);
  // Binds a 16-bit combo box to `field` with `texts` (base `base`).
  void AddCombo16(int id, int16_t* field, cVector<std::string>* texts, int base);
  // The effect combo box 1230 with the Effect database ("なし" first).
  void AddEffectCombo();
  // The obtained item's combo box 12640 from the palette the stored kind names.
  void AddItemCombo();
  // Rebuilds the item list when the kind combo box 1270 shows another palette (kinds 1 and
  // 2) than the list holds; the same palette leaves the list, and a stored item that has no
  // entry in it, as they are.
  void RefreshItemList();

 private:
  int m_nItemList = 0;  // the palette the item list was built from: 1 common, 2 stage, 0 none
};

// The shot command (dialog 209).
class cCmdShotDlg : public cShotCmdDlgBase {
 public:
  cCmdShotDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
              cCtrl* place, int centre);
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  void OnPaint() override;
  void AttachExtraCtrls() override;
  cCtrl* FindExtra(int id) override;
  void ApplyFormation();
  void ApplyMoveType();
  // The 16 x 16 cell of the graphic the edit shows, from the shot sheet.
  void DrawShotPreview();

  int m_nLastFormation = kNoPatternApplied;
  int m_nLastMoveType = kNoPatternApplied;
  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
};

// The sword command (dialog 224): the execution time follows the sword type's frames.
class cCmdSwordDlg : public cShotCmdDlgBase {
 public:
  cCmdSwordDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
               cCtrl* place, int centre);
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  // Shows the chosen type's time; a choice without an item leaves the shown time.
  void UpdateExecTime();

  cVector<std::string> m_vSwordTexts;
};

// The character, block and item summons (dialogs 256, 258, 257).
class cCmdSummonDlg : public cShotCmdDlgBase {
 public:
  cCmdSummonDlg(eSummonDlg dlg, int resId, cDlg* parent, int mode, const cCmdEditInfo* info,
                cApp* app, cCtrl* place, int centre);
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  void ApplyFormation();
  // Rebuilds the entry list from the palette combo box 1379 shows.
  void RefreshEntryList();

  eSummonDlg m_eDlg;
  int m_nLastFormation = kNoPatternApplied;
  cVector<std::string> m_vEntryTexts;
};

#define ML_SUMMON_DLG(name, kind)                                                        \
  class name : public cCmdSummonDlg {                                                   \
   public:                                                                              \
    name(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,       \
         cCtrl* place, int centre)                                                       \
        : cCmdSummonDlg(kind, resId, parent, mode, info, app, place, centre) {}         \
  };
ML_SUMMON_DLG(cCmdCharaSummonDlg, kSummonChara)
ML_SUMMON_DLG(cCmdBlockSummonDlg, kSummonBlock)
ML_SUMMON_DLG(cCmdItemSummonDlg, kSummonItem)
#undef ML_SUMMON_DLG
