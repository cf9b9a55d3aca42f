// What the display and ability pages of the character data window share: the working copy,
// the control vectors, the inherit groups, stepping through the palette copy, the "No.%d"
// text and the page notifications.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>

#include "editor/chara/win32/data_page.h"
#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "editor/controls/win32/data_binding.h"
#include "foundation/win32/dlg.h"
#include "model/chara.h"

// One "継承→" check of a page: its inherit flag and the controls it governs.
struct CharaInheritGroup {
  int check;
  int flag;
  int items[4];
};

class cCharaDataPage : public cDataPage<cEdChara> {
 public:
  cCharaDataPage(int resId, int pageNo, const CharaInheritGroup* groups, int groupCount,
                 cApp* app);
  ~cCharaDataPage() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override { DrawPreview(); }
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  // Copies the record (null keeps the working copy) and binds the controls to the copy.
  void Bind(const cEdChara* chara);
  // The inherit checks follow the link kind; then every non-button change handler runs.
  void UpdateEnabling();
  // The controls of group g are editable exactly while its check is not ticked.
  void UpdateInheritGroup(int g);
  void UpdateAllGroups();
  void ApplyInheritance();
  bool Inherited(int check);

  // What StepEntry asks of a page: these pages step through the basic page's palette copy.
  cEdVector<cEdChara>& Records();
  void BindRecord(cEdChara* chara) { Bind(chara); }
  virtual void RunChangeHandlers() = 0;

  virtual void DrawPreview() = 0;
  // Enables the controls that only a computer-controlled character uses.
  virtual void UpdateControlDeps() = 0;

  cVector<cCtrlItem<cCtrlCombo<int8_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlCombo<int16_t>>> m_vCombo16;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vInherit;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
  cVector<cCtrlItem<cCtrlEditVal<char>>> m_vEditVal8;
  cVector<cCtrlItem<cCtrlEditVal<int16_t>>> m_vEditVal16;
  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vEditVal32;
  cVector<cCtrlItem<cCtrlPicture>> m_vPicture;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;

 protected:
  // Fills the binding records from the working copy.
  virtual void FillBindings() = 0;
  // Runs the handler of the change `wp` notifies; false when none matches.
  virtual bool RunChangeHandler(WPARAM wp) = 0;
  // The arrow buttons and the page's further buttons.
  void SetButtons(std::initializer_list<int> more);
  // Steps to the previous (-1) or next (+1) palette entry (modes 1 and 2).
  void Step(int delta);
  // Draws the working copy with the unsaved values into a picture.
  void DrawInto(cCtrlPicture& picture, const cEdChara& shown);

  int m_nPageNo;
  const CharaInheritGroup* m_pGroups;
  int m_nGroupCount;
};
