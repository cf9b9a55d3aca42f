// The sword type page and the sword position dialog.
#include "editor/database/sword_page.h"

#include <new>

#include "model/database_global.h"

namespace {
// Edits sword types, each with a left and a right bitmap path and a sequence of frames. The base
// page handles the entry list and the left path, which the entry name can follow; this page adds
// the right path and a nested frame list. Inserting or editing a frame goes through
// SubListCommand, which is handed RunFrameDialog as a callback. That modal dialog binds its
// controls directly to one frame in m_Edit.m_vFrame, so OK changes the page's edit buffer.
enum : int {
  kRightPathEdit = 1210, kRightChooseButton = 1211, kFrameList = 1215, kInsertButton = 1214,
  kEditButton = 1212, kDeleteButton = 1213,
  kFrameDlg = 223, kDirectionCombo = 1128,
};

template <class Item>
void AttachOne(cDlg* dlg, Item& item) {
  item.ctrl.Attach(dlg, &item.param);
  dlg->m_Ctrls.push_back(&item.ctrl);
}

void SwordFrameRow(std::string* text, int, cEdSwordFrame* frame) {
  *text = SwordFrameRowText(*frame);
}
}  // namespace

cSwordTypeDbPage::cSwordTypeDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kSwordTypeDbPageSpec, &Database.m_vSwordType, parent, app,
                  &cEdSwordType::m_strLeftPath, &cEdSwordType::m_bNameFromFile) {
  m_RightPath.param.Set(kRightPathEdit, &m_Edit.m_strRightPath, kDbPathLength, 0);
  m_RightChoose.param.Set(kRightChooseButton);
  m_Frames.param.Set(kFrameList, nullptr, &m_Edit.m_vFrame, &m_FrameBuf, 1, &SwordFrameRow, 0, 1,
                     kDbFrameListMax, 0, 1, 0);
  m_vFrameButton.resize(3);
  m_vFrameButton.At(0).param.Set(kInsertButton);
  m_vFrameButton.At(1).param.Set(kEditButton);
  m_vFrameButton.At(2).param.Set(kDeleteButton);
}

void cSwordTypeDbPage::AttachPageCtrls() {
  AttachOne(this, m_RightPath);
  AttachOne(this, m_RightChoose);
  AttachCtrl(this, m_Frames);
  AttachCtrls(m_vFrameButton);
  m_Frames.ctrl.SetAccelAndMenu(kDbFrameAccelId, kDbFrameMenuId, 1, 1);
}

void cSwordTypeDbPage::AfterInit() { m_Frames.ctrl.SetCurSel(0, 1); }

// Gives IDOK when the frame was accepted and 0 on cancel or failed allocation, so the caller needs
// to tell only two cases apart.
int cSwordTypeDbPage::RunFrameDialog() {
  auto* dlg = new (std::nothrow) cSwordFrameDlg(this, m_pApp);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  const int result = dlg->DoModal(0);
  delete dlg;
  return result;
}

void cSwordTypeDbPage::OnPageCommand(int id, int code) {
  if (id == kRightChooseButton && code == BN_CLICKED) {
    // A path that cannot be made relative ends the command there.
    if (ChooseFile(m_RightPath.ctrl) < 0) m_bEndCommand = 1;
    // The choose button is fully handled here and must not reach the frame list's command
    // handling.
    return;
  }
  SubListCommand(m_Frames.ctrl, {kFrameList, kInsertButton, kEditButton, kDeleteButton}, id,
                 code, [&] { return RunFrameDialog(); });
}

void cSwordTypeDbPage::OnOtherListCommand(unsigned wp) { SubListKeys(m_Frames.ctrl, wp); }

void cSwordTypeDbPage::OnListMenu(HWND from, LPARAM screenPos) {
  // Tries the entry list, then the frame list if the first opened no menu.
  if (!OpenListMenu(m_List.ctrl, from, screenPos)) OpenListMenu(m_Frames.ctrl, from, screenPos);
}

// ---- the sword position dialog ----

cSwordFrameDlg::cSwordFrameDlg(cSwordTypeDbPage* page, cApp* app)
    : cDlg(kFrameDlg, page, 1, app, &page->m_Frames.ctrl, 1) {
  // The controls keep pointers into this frame, so the cursor must be on a valid row and the
  // vector must not be resized until the dialog is gone.
  cEdSwordFrame& f = page->m_Edit.m_vFrame.At(page->m_Frames.ctrl.GetCurDataIndex());
  m_Direction.param.Set(kDirectionCombo, &f.m_nDirection, kSwordDirectionTexts, 0);
  // One row for each numeric edit. Source positions stop at 639 and 479, one below the largest
  // sizes of 640 and 480, since they count from 0.
  const struct {
    int id, spin;
    int* value;
    int min, max;
  } edits[] = {
      {1040, 1045, &f.m_nOffsetX, -320, 320}, {1048, 1049, &f.m_nOffsetY, -240, 240},
      {11210, 11212, &f.m_nWidth, 0, 640},    {11211, 11166, &f.m_nHeight, 0, 480},
      {1216, 1217, &f.m_nSrcX, 0, 639},       {1218, 1219, &f.m_nSrcY, 0, 479},
      {1113, 1114, &f.m_nTime, 0, 999},
  };
  // The count is taken from the table, seven rows giving seven edits, so a new row needs no other
  // change here.
  m_vEdit.resize(sizeof edits / sizeof edits[0]);
  for (int i = 0; i < int(m_vEdit.size()); ++i) {
    m_vEdit.At(i).param.Set(edits[i].id, edits[i].value, edits[i].min, edits[i].max,
                            edits[i].spin, 1);
  }
  m_vCheck.resize(2);
  m_vCheck.At(0).param.Set(1053, &f.m_bMirrorX);
  // Id 1055 is also kDbChooseButton on the pages; ids need to be unique only within one dialog, so
  // the two do not clash.
  m_vCheck.At(1).param.Set(1055, &f.m_bMirrorY);
}

void cSwordFrameDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  if (HWND picture = GetDlgItem(m_hWnd, kDbPicture)) ShowWindow(picture, SW_HIDE);
  AttachOne(this, m_Direction);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCheck);
  // Runs last, once the controls are attached, so that they show the frame's values.
  UpdateCtrls();
}

void cSwordFrameDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cDlg::OnCommand(wp, lp);
  if (LOWORD(wp) == 1000) {
    // Must precede Close, as it moves the shown values into the frame; cancelling skips it.
    UpdateData();
    Close(IDOK);
  } else if (LOWORD(wp) == 1001) {
    Close(0);
  }
}

LRESULT cSwordFrameDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    Close(0);
    return TRUE;
  }
  return result;
}
