// The world map settings dialog.
#include "editor/worldmap/world_map_setting_dlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "foundation/dib_pixels.h"
#include "foundation/file_util.h"
#include "foundation/win32/file_dialogs.h"

namespace {

// Binds the dialog's controls to the global map record and applies them in one step on OK. The
// start cell, colour and image are bound to the record itself, while width and height go through
// two members, because the grid has to be resized along with them. Store reads the controls,
// resizes the map, reloads the background bitmap and then tells the parent window to lay itself
// out again. The colour sample follows the text being typed, not the record.
cWorldMapSettingDlg* g_pCurrent = nullptr;

constexpr int kMinColour = 16, kMaxColour = 207;
// The record's path field holds what the bitmap table's file name can: 259 characters.
constexpr int kImagePathLength = 259;
constexpr int kSampleSize = 32;

}  // namespace

cWorldMapSettingDlg* cWorldMapSettingDlg::Current() { return g_pCurrent; }

cWorldMapSettingDlg::cWorldMapSettingDlg(cDlg* parent, cApp* app)
    : cDlg(kWorldMapSettingDlgId, parent, kWndDialog, app), m_nWidth(g_WorldMap.m_nWidth),
      m_nHeight(g_WorldMap.m_nHeight) {
  g_pCurrent = this;
  m_vValue.resize(5);
  m_vValue.At(0).param.Set(kWmsWidth, &m_nWidth, 20, kWorldMapMaxWidth, 11212, 1);
  m_vValue.At(1).param.Set(kWmsHeight, &m_nHeight, 15, kWorldMapMaxHeight, 11166, 1);
  m_vValue.At(2).param.Set(kWmsStartX, &g_WorldMap.m_nStartX, 0, kWorldMapMaxWidth - 1, 1214, 1);
  m_vValue.At(3).param.Set(kWmsStartY, &g_WorldMap.m_nStartY, 0, kWorldMapMaxHeight - 1, 1216,
                           1);
  m_vValue.At(4).param.Set(kWmsColour, &g_WorldMap.m_nBackColour, kMinColour, kMaxColour, 1258,
                           1);
  // Minimums of two digits, which the first digit of a typed value is below: these boxes
  // clamp when they are left.
  for (int i : {0, 1, 4}) m_vValue.At(i).param.clampOnLeave = 1;
  m_vEdit.resize(1);
  m_vEdit.At(0).param.Set(kWmsImage, &g_WorldMap.m_strBackImage, kImagePathLength, 0);
  m_vCheck.resize(1);
  m_vCheck.At(0).param.Set(kWmsUseImage, &g_WorldMap.m_nUseBackImage);
  m_Picture.param.Set(kWmsSample, kSampleSize, kSampleSize, -1, -1);
}

cWorldMapSettingDlg::~cWorldMapSettingDlg() {
  // A dialog created later may have taken the pointer over, so it is cleared only while it still
  // names this one.
  if (g_pCurrent == this) g_pCurrent = nullptr;
  CloseAndUnregister();
}

void cWorldMapSettingDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  // The controls show the record; they are read back only on OK.
  m_bUpdating = 1;
  AttachCtrls(m_vValue);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCheck);
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  UpdateCtrls();
  m_bUpdating = 0;
  // The sample reads the colour edit's text, so it is drawn after UpdateCtrls has filled it.
  DrawColorSample();
}

void cWorldMapSettingDlg::DrawColorSample() {
  cCtrlPicture& picture = m_Picture.ctrl;
  if (!m_hWnd || !picture.ItemDC() || !picture.m_Surface.DC()) return;
  char text[32] = "";
  GetDlgItemTextA(m_hWnd, kWmsColour, text, int(sizeof text));
  // Empty text reads as 0 and shows colour 16; 300 shows 207.
  const int number = std::clamp(std::atoi(text), kMinColour, kMaxColour);
  const BmpColour& c = ProgramPalette()[number];
  picture.m_Surface.Fill(RGB(c.red, c.green, c.blue));
  BitBlt(picture.ItemDC(), 0, 0, kSampleSize, kSampleSize, picture.m_Surface.DC(), 0, 0,
         SRCCOPY);
}

void cWorldMapSettingDlg::OnPaint() { DrawColorSample(); }

void cWorldMapSettingDlg::ChooseImage() {
  char buffer[260] = "";
  if (!FileDialog(m_hWnd, buffer, int(sizeof buffer), "bmp\\", "背景画像の選択",
                  "BitmapFile ( *.bmp )\0*.bmp\0", "bmp", 0, nullptr)) {
    return;
  }
  std::string path = buffer;
  if (!MakeRelativePathStr(path, 0)) return;
  // Only the edit box changes here; the record gets the path in Store.
  m_vEdit.At(0).ctrl.SetText(path);
}

void cWorldMapSettingDlg::Store() {
  // This has to come first: it fills m_nWidth and m_nHeight, which SetSize uses.
  UpdateData();
  g_WorldMap.SetSize(m_nWidth, m_nHeight);
  if (!g_WorldMap.m_strBackImage.empty()) {
    DibLoadRecord& record = g_EditorDibRecords[kBmpWorldBack];
    std::memset(record.path, 0, sizeof record.path);
    // strncpy adds no terminator when the source fills its count, so the last byte stays zero from
    // the memset.
    std::strncpy(record.path, g_WorldMap.m_strBackImage.c_str(), sizeof record.path - 1);
    // The loader tells what failed; the path stays for the next try.
    (void)g_EditorDibs[kBmpWorldBack].LoadBmp(record);
  }
  if (HWND map = GetParent(m_hWnd)) SendMessageA(map, WM_SIZE, 0, 0);
}

void cWorldMapSettingDlg::OnCommand(WPARAM wp, LPARAM lp) {
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  switch (id) {
    case kWmsColour:
      if (code == EN_CHANGE) DrawColorSample();
      break;
    case kWmsChoose:
      if (code == BN_CLICKED) ChooseImage();
      break;
    case kWmsOk:
      // The controls must still exist when they are read, so Store runs before Close. The result 1
      // tells the caller that the map changed.
      Store();
      Close(1);
      break;
    case kWmsCancel:
    case IDCANCEL:
      Close(0);
      break;
    default:
      break;
  }
}

LRESULT cWorldMapSettingDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = BaseProc(wnd, msg, wp, lp);
  // Closing the window counts as Cancel, with result 0 and the record untouched.
  if (msg == WM_CLOSE) {
    Close(0);
    result = 1;
  }
  return result;
}
