// The animation pages of the database window (free-standing animations and the motion sets
// of characters), the pattern dialog that edits an animation's frames, and the live preview
// both pages draw at 60 frames a second while they are current.
#pragma once

#include "editor/database/db_entry_rules.h"
#include "editor/database/db_list_page.h"
#include "editor/controls/win32/ctrl_combo.h"
#include "model/anime.h"
#include "model/chara.h"

class cDatabaseSheet;

// The sample controls and the preview picture of an animation page: the sample graphic's
// kind, number and start frame of one animation, drawn with the preview player's cell.
class cAnimeSample {
 public:
  enum : int {
    kKindCombo = 1254, kNumberEdit = 1036, kNumberSpin = 1037, kStartEdit = 1038,
    kStartSpin = 1039, kPickButton = 1446, kPicture = 1070,
  };
  cAnimeSample();

  // Binds the controls to an animation's sample fields (the page's edit buffer).
  void Bind(cEdAnime* anime);
  void Attach(cDlg* dlg);
  // Binds the controls to `anime` again after it moved (attached ones re-read the binding).
  void Rebind(cEdAnime* anime);

  // Ranges and enabling by the kind shown; sets the re-show flag when `stored` (the entry's
  // stored sample, or null without an entry) differs from what the edits show.
  void UpdateCtrls(const cEdAnime* stored);
  // The idle step: once the range fits, the stored number and start frame are shown again.
  void ReshowStored(const cEdAnime* stored);
  // Opens the graphic picker for the kind shown; a picked graphic's number is shown.
  void Pick(cDlg* dlg);
  // Draws the preview: black, then the sample graphic at the shown start frame plus
  // `extraOffset` plus the preview player's cell (stepped one frame with `advance`).
  void Draw(int extraOffset, int advance);

  int ShownKind() const;
  int ShownNumber() const;
  int ShownStart() const;

  cCtrlItem<cCtrlCombo<char>> m_Kind;
  cCtrlItem<cCtrlEditVal<short>> m_Number;
  cCtrlItem<cCtrlEditVal<short>> m_Start;
  cCtrlItem<cCtrlButton> m_Pick;
  cCtrlItem<cCtrlPicture> m_Picture;
  cDlg* m_pDlg = nullptr;
  int m_bReshow = 0;
  // The character drawn for the preview: one record, reused at every frame.
  cEdChara m_Chara;
};

// Replaces the preview player's sequence by the frames of `anime`, from its first frame.
void SetPreviewAnime(const cEdAnime& anime);

// The animation page (dialog 226): the Anime list.
class cAnimeDbPage : public cDbListPage<cEdAnime, cModelVector<cEdAnime>> {
 public:
  cAnimeDbPage(cDlg* parent, cApp* app);
  // One preview frame (the database window's idle pass).
  void DrawPreviewStep(int advance);
  void OnIdle() override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  cAnimeSample m_Sample;
  cCtrlItem<cCtrlButton> m_PatternButton;

 protected:
  void AttachPageCtrls() override;
  void AfterInit() override;
  void OnPageCommand(int id, int code) override;
  void BeforeStore() override;
  void AfterStore() override;

 private:
  const cEdAnime* StoredEntry();
};

// The animation set page (dialog 212): the AnimeSet list with four motion slots each.
class cAnimeSetDbPage : public cDbListPage<cEdAnimeSet, cModelVector<cEdAnimeSet>> {
 public:
  cAnimeSetDbPage(cDlg* parent, cApp* app);
  void DrawPreviewStep(int advance);
  void OnIdle() override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  // The motion slot under the slot list's cursor, -1 without one.
  int CurrentSlot();

  cAnimeSample m_Sample;
  cCtrlItem<cCtrlList<cEdAnime>> m_Slots;
  cCtrlItem<cCtrlButton> m_EditButton;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vOffset;

 protected:
  void AttachPageCtrls() override;
  void AfterInit() override;
  void OnPageCommand(int id, int code) override;
  void BeforeStore() override;
  void AfterStore() override;
  // The edit buffer holds another set: it keeps at least its four motion slots, and the
  // sample controls follow slot 0 to wherever the copy put it.
  void EditBufferReplaced() override;

 private:
  const cEdAnime* StoredSlot0();
  void EditSlot();
};

// The pattern dialog (dialog 221): edits the frames of the animation the opening page names
// in g_pAnimePatternTarget; the frames reach it only on OK.
class cAnimePatternDlg : public cDlg {
 public:
  cAnimePatternDlg(cDlg* parent, cApp* app, cCtrl* anchor);
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;

  cEdAnime* m_pTarget;
  cDatabaseSheet* m_pDbSheet;  // the database window of the opening page
  int m_nSlotRow = -1;   // the set page's slot row when it was opened, -1 without that page
  cVector<cEdAnimeFrame> m_vWork;
  cEdAnimeFrame m_Frame;
  cCtrlItem<cCtrlList<cEdAnimeFrame>> m_List;
  cCtrlItem<cCtrlCheck<int>> m_Command;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEdit;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cCtrlItem<cCtrlPicture> m_Picture;
  cEdChara m_Chara;
  int m_bInit = 0;
};
extern cEdAnime* g_pAnimePatternTarget;
