// Page "3" of the system settings sheet.
#include "editor/system/sys_sound_page.h"

#include <vector>

#include "editor/base/win32/editor_globals.h"
#include "editor/commands/db_item_texts.h"
#include "editor/system/sys_page_rules.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/win32/file_dialogs.h"
#include "foundation/win32/mci_preview.h"
#include "model/database_global.h"
#include "model/system_vocab.h"

namespace {

enum : int {
  kBmpFormat = 1409, kTransR = 1410, kTransRSpin = 1411, kTransG = 1412, kTransGSpin = 1413,
  kTransB = 1414, kTransBSpin = 1415,
};
constexpr int kSePathLimit = 260;

// Appends an item and returns its settings part. Use the reference at once, as in the chained Set
// calls: growing the same vector again may move its items.
template <class V>
auto& Add(V& items) {
  items.resize(items.size() + 1);
  return items.At(int(items.size()) - 1).param;
}

}  // namespace

// Only describes the controls here. They are given addresses of single elements of g_SysData's
// vectors, so those vectors must not be resized while the page is in use.
cSysSoundDlg::cSysSoundDlg(cDlg* parent, cApp* app) : cSysPage(3, parent, app) {
  cEdSysData& s = g_SysData;
  MakeBgmItems();
  for (int i = 0; i < kStockCount; ++i) {
    Add(m_vCheckByte).Set(kSysStockRows[i].stock, &s.m_vbStock.At(i));
    Add(m_vCheckByte).Set(kSysStockRows[i].reset, &s.m_vbStockReset.At(i));
  }
  for (int i = 0; i < kSeCount; ++i) {
    Add(m_vEdit).Set(kSysSeRows[i].edit, &s.m_vstrSeFile.At(i), kSePathLimit, 0);
    Add(m_vButton).Set(kSysSeRows[i].browse);
    Add(m_vButton).Set(kSysSeRows[i].play);
  }
  for (int i = 0; i < kBgmSceneCount; ++i) {
    Add(m_vCombo).Set(kSysBgmRows[i].combo, &s.m_vnBgm.At(i), &m_vBgmTexts, 0);
    Add(m_vButton).Set(kSysBgmRows[i].play);
    Add(m_vCheckByte).Set(kSysBgmRows[i].loop, &s.m_vbBgmLoop.At(i));
  }
  // The table ends at a null pointer or an empty string; the pointer is tested first so that the
  // second test can read through it.
  for (int i = 0; BmpFormatTable[i] && BmpFormatTable[i][0]; ++i) {
    m_vBmpFormatTexts.push_back(BmpFormatTable[i]);
  }
  Add(m_vCombo).Set(kBmpFormat, &s.m_nBmpFormat, &m_vBmpFormatTexts, 0);
  Add(m_vEditValByte).Set(kTransR, &s.m_cTransR, 0, 255, kTransRSpin, 1);
  Add(m_vEditValByte).Set(kTransG, &s.m_cTransG, 0, 255, kTransGSpin, 1);
  Add(m_vEditValByte).Set(kTransB, &s.m_cTransB, 0, 255, kTransBSpin, 1);
}

void cSysSoundDlg::MakeBgmItems() {
  MakeDbItemTexts(m_vBgmTexts, Database.m_vBgm, "なし", 0, 3, 0);
}

void cSysSoundDlg::UpdateEnables() {
  int count = 0;
  const SysEnableRule* rules = SysSoundRules(&count);
  ApplyEnableRules(rules, count);
}

void cSysSoundDlg::OnCommand(WPARAM wp, LPARAM lp) {
  // OnPageButton receives only the id, so the notification code has to be stored before the base
  // class handles the command.
  m_nClickCode = HIWORD(wp);
  cSysPage::OnCommand(wp, lp);
}

void cSysSoundDlg::OnPageButton(int id) {
  // BN_CLICKED is 0, so a double-click notification, for example, is dropped here.
  if (m_nClickCode != 0) return;  // only a button click counts
  for (int i = 0; i < kBgmSceneCount; ++i) {
    if (id == kSysBgmRows[i].play) {
      PlayBgm(i);
      return;
    }
  }
  for (int i = 0; i < kSeCount; ++i) {
    if (id == kSysSeRows[i].browse) {
      BrowseSe(i);
      return;
    }
  }
  for (int i = 0; i < kSeCount; ++i) {
    if (id == kSysSeRows[i].play) {
      PlaySe(i);
      return;
    }
  }
}

// The combo box's value is used directly as the database index, with entry 0 meaning none. With 12
// entries, values 1 to 11 can play; others return false without an error box.
bool cSysSoundDlg::PlayBgm(int row) {
  const int value = BoundValue(kSysBgmRows[row].combo);
  if (!SysBgmPlayable(value, int(Database.m_vBgm.size()))) return false;
  const cEdBgm& bgm = Database.m_vBgm.At(value);
  // Play is tried only after SetFile succeeds, and a failure of either shows the same message.
  if (!g_BgmManager.SetFile(0, bgm.m_strPath.c_str(), bgm.m_nVolume) ||
      !g_BgmManager.Play(0, 0, 1, 0, 1)) {
    ErrorBoxFor(m_hWnd, "読み込み失敗！");
    return false;
  }
  return true;
}

void cSysSoundDlg::BrowseSe(int row) {
  char buffer[kSePathLimit] = "";
  if (!FileDialog(m_hWnd, buffer, int(sizeof buffer), "wave\\", "効果音の選択",
                  "WaveFile ( *.wav )\0*.wav\0", "wav", 0, nullptr)) {
    return;
  }
  std::string path = buffer;
  // If the path cannot be made relative, the choice is dropped and the edit keeps its text.
  if (!MakeRelativePathStr(path, 0)) return;
  // The cast relies on the constructor having bound this id in m_vEdit; the null test covers an id
  // that is not bound.
  auto* edit = static_cast<cCtrlEdit*>(FindBound(kSysSeRows[row].edit));
  if (edit) edit->SetText(path);
}

bool cSysSoundDlg::PlaySe(int row) {
  auto* edit = static_cast<cCtrlEdit*>(FindBound(kSysSeRows[row].edit));
  if (!edit) return false;
  std::string text;
  edit->GetText(text);
  // An empty edit means there is no sound to play, so this returns without an error box.
  if (text.empty()) return false;
  // The player may rewrite the extension in place: it gets a copy.
  std::vector<char> path(text.begin(), text.end());
  // Copying the string's characters leaves out its terminator, which the player needs to find the
  // end of the path.
  path.push_back('\0');
  if (!MciPlayFile(nullptr, g_Mci, 0, path.data(), 0)) {
    ErrorBoxFor(m_hWnd, "読み込み失敗！");
    return false;
  }
  return true;
}
