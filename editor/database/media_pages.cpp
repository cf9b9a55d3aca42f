// The music, sound effect and dedicated bitmap pages.
#include "editor/database/media_pages.h"

#include <vector>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "foundation/message_box.h"
#include "model/database_global.h"

namespace {
// Adds to the shared list page what the music, sound and dedicated bitmap pages need beyond a name
// and a file. Each constructor names the database list and the path and name-follows-file fields
// the base works with. The two play buttons start the entry's file and show an error box on
// failure, while the bitmap page rebuilds the editor's surfaces whenever its list is stored.
enum : int {
  kPlayButton = 1309, kVolumeSlider = 1491, kVolumeEdit = 1490,
  kGiantCheck = 14391, kGiantSizeCombo = 1266,
};

template <class Item>
void AttachOne(cDlg* dlg, Item& item) {
  item.ctrl.Attach(dlg, &item.param);
  dlg->m_Ctrls.push_back(&item.ctrl);
}
}  // namespace

// ---- music ----

cBgmDbPage::cBgmDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kBgmDbPageSpec, &Database.m_vBgm, parent, app, &cEdBgm::m_strPath,
                  &cEdBgm::m_bNameFromFile) {
  m_Volume.param.Set(kVolumeSlider, &m_Edit.m_nVolume, 0, 100, 10, 1, kVolumeEdit);
}

void cBgmDbPage::AttachPageCtrls() { AttachOne(this, m_Volume); }

void cBgmDbPage::OnPageCommand(int id, int code) {
  if (id != kPlayButton || code != BN_CLICKED || m_Edit.m_strPath.empty()) return;
  // The volume comes from the slider itself, so a change not yet stored is already heard.
  const int volume = m_Volume.ctrl.GetPos();
  // Play runs only if SetFile succeeded; either failure leads to the same message.
  const bool played = g_BgmManager.SetFile(0, m_Edit.m_strPath.c_str(), volume) &&
                      g_BgmManager.Play(0, 0, 1, 0, 1);
  if (!played) {
    ErrorBoxFor(m_hWnd, "読み込み失敗！");
    m_bEndCommand = 1;
  }
}

// ---- sound effects ----

cSoundDbPage::cSoundDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kSoundDbPageSpec, &Database.m_vSound, parent, app, &cEdSound::m_strPath,
                  &cEdSound::m_bNameFromFile) {}

void cSoundDbPage::OnPageCommand(int id, int code) {
  if (id != kPlayButton || code != BN_CLICKED || m_Edit.m_strPath.empty()) return;
  // The player may rewrite the extension in place: it gets a copy.
  std::vector<char> path(m_Edit.m_strPath.begin(), m_Edit.m_strPath.end());
  // The copied range has no terminating zero, which the char pointer passed below needs.
  path.push_back('\0');
  // With MCI disabled the click does nothing and shows no error.
  if (g_Mci.IsEnabled() && !MciPlayFile(m_hWnd, g_Mci, 0, path.data(), 0)) {
    ErrorBoxFor(m_hWnd, "読み込み失敗！");
  }
}

// Writes the edit buffer back to the list as soon as a file is chosen.
void cSoundDbPage::AfterFileChosen() { m_List.ctrl.StoreEditBuffer(); }

// ---- dedicated bitmaps ----

cCharaBmpDbPage::cCharaBmpDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kCharaBmpDbPageSpec, &Database.m_vBmpCharaExc, parent, app,
                  &cEdBmpCharaExc::m_strPath, &cEdBmpCharaExc::m_bNameFromFile) {
  m_Giant.param.Set(kGiantCheck, &m_Edit.m_bGiant);
  m_GiantSize.param.Set(kGiantSizeCombo, &m_Edit.m_nGiantSize, kGiantSizeTexts, kGiantSizeBase);
}

void cCharaBmpDbPage::AttachPageCtrls() {
  AttachOne(this, m_Giant);
  AttachOne(this, m_GiantSize);
}

void cCharaBmpDbPage::AfterSyncName() {
  // The size choice is usable only while the giant box is checked.
  m_GiantSize.ctrl.Enable(m_Giant.ctrl.GetCheck() ? TRUE : FALSE);
}

void cCharaBmpDbPage::StoreList() {
  // The base must store first, because the surfaces are built from the database list and not from
  // the page's working copy.
  cDbListPage::StoreList();
  if (!LoadCharaExcBitmaps(g_CharaExcDibs, Database.m_vBmpCharaExc)) {
    ErrorBoxFor(m_hWnd, "キャラの専用bmpの生成に失敗しました！");
  }
}
