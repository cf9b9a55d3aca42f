// The base of every command edit dialog: construction from the picker's edit request, the
// command's parameter length, OK and Cancel, and controls bound from a table.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/commands/cmd_edit_info.h"
#include "editor/commands/cmd_rules.h"
#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"
#include "model/move.h"
#include "model/flow.h"

// One bound control of a command dialog. A field lives either in the command (`cmd`) or in
// its move record (`move`); exactly one of the two is set.
struct cCmdEditBind {  // 16-bit value edit with its up-down partner, step 1
  int id, spin;
  int16_t cFlowCmd::*cmd;
  int16_t cEdMove::*move;
  int min, max;
};
struct cCmdDoubleBind {  // floating-point value edit
  int id, spin;
  double cEdMove::*move;
  double min, max, step;
};
struct cCmdCheckBind {
  int id;
  int8_t cFlowCmd::*cmd;
  int8_t cEdMove::*move;
};
struct cCmdComboBind {  // option texts from a word table; the value is the position
  int id;
  int8_t cEdMove::*move;
  const char* const* words;
};

// Controls bound to an element of the command's parameter vector (32-bit).
struct cCmdParamEditBind {  // value edit with its up-down partner, step 1
  int id, spin;
  int param;
  int min, max;
};
struct cCmdParamCheckBind {
  int id;
  int param;
};
struct cCmdParamComboBind {  // option texts from a word table; the value is the position
  int id;
  int param;
  const char* const* words;
};
// A text edit bound to the command's text: at most `maxLines` lines of `perLine`
// characters, a double-byte character counting as one.
struct cCmdTextBind {
  int id;
  int perLine, maxLines;
};

// The controls of one dialog. `animeCombo` (0: none) is bound to the command's anime with
// the Anime database's texts ("なし（変更しない）" first), `soundCombo` (0: none) to its sound
// with the Sound database's texts ("なし" first); choosing a sound plays it.
struct cCmdDlgTable {
  std::vector<cCmdEditBind> edits;
  std::vector<cCmdDoubleBind> doubles;
  std::vector<cCmdCheckBind> checks;
  std::vector<cCmdComboBind> combos;
  int animeCombo = 0;
  std::vector<int> statics;
  std::vector<cCmdParamEditBind> paramEdits;
  std::vector<cCmdParamCheckBind> paramChecks;
  std::vector<cCmdParamComboBind> paramCombos;
  int soundCombo = 0;  // bound to the command's sound with the Sound database's texts
  std::vector<cCmdTextBind> texts;
  std::vector<int> buttons;  // push buttons the dialog handles itself
  bool UsesMove() const;
};

// Runs modally on the editor's thread, nested inside the picker. The command is written only
// when OK is accepted; Cancel, Escape and the close box leave it as construction left it.
class cCmdDlg : public cDlg {
 public:
  // Copies the request and gives the command's parameter vector its kind's length (padded
  // with zeros or cut), whatever the dialog's result.
  cCmdDlg(int resId, cDlg* parent, int kind, const cCmdEditInfo* info, cApp* app,
          cCtrl* place, int centre);
  ~cCmdDlg() override;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  // Attaches the bound controls, shows the command, runs the rules once, marks initialised.
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  // The dialog's enabling rules, run after initialisation and after every change of a
  // bound control; they read the controls, never the command.
  virtual void OnCtrlChanged() {}
  // Controls a dialog binds beyond the table: attached before the controls are shown, and
  // found by item id like the table's.
  virtual void AttachExtraCtrls() {}
  virtual cCtrl* FindExtra(int /*id*/) { return nullptr; }
  // OK's check: true writes the controls into the command and closes with IDOK.
  virtual bool AcceptOk() { return true; }

  // The live command dialog (at most one: they are modal and nested once), or null.
  static cCmdDlg* Current();

  // ---- Reading and changing the controls, for the rules (item ids of bound controls) ----
  // A bound control's value as it stands: an edit's text read and clamped, a combo box's
  // value, a check box's state; a missing item is the lookup's fatal stop and gives 0.
  int CtrlValue(int id);
  void EnableItem(int id, bool enable);
  void ShowItem(int id, bool show);
  void UncheckItem(int id);
  void SetItemText(int id, const std::string& text);
  // Gives a bound check box, combo box or value edit a value, as if the user had set it.
  void SetItemValue(int id, int value);
  // Runs the result of a dialog's rules over its controls.
  void ApplyEffects(const CmdCtrlEffects& fx);
  // Reads the controls for the rules.
  CmdCtrlReader Reader();
  // The control bound to an item, or null.
  cCtrl* FindBound(int id);

  cCmdEditInfo m_Info;
  cFlowCmd* m_pCmd = nullptr;
  cVector<cCtrlItem<cCtrlEditVal<int16_t>>> m_vEdit;
  cVector<cCtrlItem<cCtrlEditVal<double>>> m_vDouble;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlCombo<int16_t>>> m_vCombo16;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;
  std::vector<cVector<std::string>> m_vComboTexts;  // sized once, before binding
  cVector<std::string> m_vAnimeTexts;
  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vParamEdit;
  cVector<cCtrlItem<cCtrlCheck<int32_t>>> m_vParamCheck;
  cVector<cCtrlItem<cCtrlCombo<int32_t>>> m_vParamCombo;
  cVector<cCtrlItem<cCtrlEdit>> m_vText;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<std::string> m_vSoundTexts;
  int m_nSoundCombo = 0;

 protected:
  // Fills the binding records from the table. A table with move fields gives a command that
  // has no move record a default one first.
  void Bind(const cCmdDlgTable& table);

 private:
  cCmdDlg* m_pPrevCurrent = nullptr;
};
