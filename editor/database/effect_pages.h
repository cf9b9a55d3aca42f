// The effect pages of the database window: bitmap effects with their frames (and the frame
// dialog), and the character and screen effect presets chosen from the kind tables.
#pragma once

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/database/db_entry_rules.h"
#include "editor/database/db_list_page.h"
#include "model/db_entries.h"
#include "model/effect_entries.h"

// The effect page (dialog 211): the Effect list.
class cEffectDbPage : public cDbListPage<cEdEffect, cModelVector<cEdEffect>> {
 public:
  cEffectDbPage(cDlg* parent, cApp* app);
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vSize;
  cCtrlItem<cCtrlCheck<int>> m_Enlarge;
  cEdEffectFrame m_FrameBuf;
  cCtrlItem<cCtrlList<cEdEffectFrame>> m_Frames;
  cVector<cCtrlItem<cCtrlButton>> m_vFrameButton;

 protected:
  void AttachPageCtrls() override;
  void AfterInit() override;
  void OnPageCommand(int id, int code) override;
  void OnOtherListCommand(unsigned wp) override;
  void OnListMenu(HWND from, LPARAM screenPos) override;

 private:
  int RunFrameDialog();
};

// The effect frame dialog (dialog 236): the cell and display time of the frame under the
// cursor of the effect page's frame list, written into it on OK.
class cEffectFrameDlg : public cDlg {
 public:
  cEffectFrameDlg(cEffectDbPage* page, cApp* app);
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEdit;
};

// What the character and screen effect pages share: a kind combo, five parameter edits
// whose labels, ranges and defaults follow the kind, and the kind's note.
template <class T>
class cEffectKindDbPage : public cDbListPage<T, cModelVector<T>> {
  using Base = cDbListPage<T, cModelVector<T>>;

 public:
  cEffectKindDbPage(const DbPageSpec& spec, cModelVector<T>* source, const EffectKindTable& table,
                    cDlg* parent, cApp* app);

  // Shows kind k's note and labels and enables the parameters it uses; with `ranges` the
  // edits take its ranges (clamping what they show); with `defaults` a kind other than the
  // remembered one shows its defaults, and becomes the remembered kind.
  void ApplyKind(int ranges, int defaults);
  void WidenParamRanges();
  void ReloadEntry();
  int ShownKind() const { return int(m_Kind.ctrl.GetCurValue()); }
  int ShownParam(int i) const;

  const EffectKindTable& m_Table;
  int8_t m_nKindApplied = -1;  // the kind last applied with its defaults
  cCtrlItem<cCtrlCombo<int>> m_Kind;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vParam;

 protected:
  void AttachPageCtrls() override;
  void AfterInit() override;
  void OnPageCommand(int id, int code) override;
  void AfterEntryListCommand(unsigned wp) override;
  void AfterEntryCount() override { ReloadEntry(); }
  void OnEntrySelChange() override { ReloadEntry(); }
  // After ApplyKind: the character page's colour sample.
  virtual void OnKindShown(int) {}
};

// The character effect page (dialog 210), with the colour sample of kind 13.
class cCharaEffectDbPage : public cEffectKindDbPage<cEdCharaEffect> {
 public:
  cCharaEffectDbPage(cDlg* parent, cApp* app);
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override { DrawColourSample(); }
  // Fills the sample with the editor palette's colour of the number shown in parameter 4.
  void DrawColourSample();

  cCtrlItem<cCtrlPicture> m_Sample;

 protected:
  void AttachPageCtrls() override;
  void OnKindShown(int kind) override;
};

// The screen effect page (dialog 235).
class cScrEffectDbPage : public cEffectKindDbPage<cEdScrEffect> {
 public:
  cScrEffectDbPage(cDlg* parent, cApp* app);
};
