// Page "6" of the system settings sheet.
#include "editor/system/sys_ini_page.h"

#include "editor/base/win32/editor_globals.h"
#include "editor/system/sys_page_rules.h"
#include "model/system_vocab.h"

namespace {

// Lets the user edit the key names and defaults of the record's ini keys, plus two colour depths
// and one switch. The constructor decides once, for each row, whether the stored key fits it, and
// keeps the answer in `m_bRowBound`. Fitting rows are bound like any other control;
// AttachPageCtrls fills and disables the others by hand. As those are never bound, storing the
// page leaves their keys unchanged.
enum : int { kD3DDepth = 1466, kDDDepth = 1467, kFreeStageToTitle = 1497 };
constexpr int kKeyNameLimit = 64;
constexpr int kTextDefaultLimit = 260;

template <class V>
auto& Add(V& items) {
  items.resize(items.size() + 1);
  return items.At(int(items.size()) - 1).param;
}

void FillWordTexts(cVector<std::string>& out, const char* const* table) {
  out.clear();
  for (int i = 0; table[i] && table[i][0]; ++i) out.push_back(table[i]);
}

}  // namespace

cSysIniDlg::cSysIniDlg(cDlg* parent, cApp* app) : cSysPage(6, parent, app) {
  cEdSysData& s = g_SysData;
  for (int i = 0; i < kIniKeyCount; ++i) m_bRowBound[i] = SysIniRowBinds(s.m_vIniKey, i);
  for (int i = 0; i < kIniKeyCount; ++i) {
    const SysIniRow& row = kSysIniRows[i];
    // Kind 0 rows hold a number from 0 to 99 with a spin control; kind 1 rows get a text edit in
    // the third loop.
    if (m_bRowBound[i] && row.kind == 0) {
      Add(m_vEditVal).Set(row.value, &s.m_vIniKey.At(i).m_nValue, 0, 99, row.spin, 1);
    }
  }
  for (int i = 0; i < kIniKeyCount; ++i) {
    if (m_bRowBound[i]) {
      Add(m_vEdit).Set(kSysIniRows[i].name, &s.m_vIniKey.At(i).m_strKey, kKeyNameLimit, 0);
    }
  }
  for (int i = 0; i < kIniKeyCount; ++i) {
    const SysIniRow& row = kSysIniRows[i];
    if (m_bRowBound[i] && row.kind == 1) {
      Add(m_vEdit).Set(row.value, &s.m_vIniKey.At(i).m_strValue, kTextDefaultLimit, 0);
    }
  }
  FillWordTexts(m_vD3DTexts, D3DBpp0DepthTable);
  FillWordTexts(m_vDDTexts, DDBpp0DepthTable);
  Add(m_vCombo).Set(kD3DDepth, &s.m_nD3DBpp0Depth, &m_vD3DTexts, 0);
  Add(m_vCombo).Set(kDDDepth, &s.m_nDDBpp0Depth, &m_vDDTexts, 0);
  Add(m_vCheck).Set(kFreeStageToTitle, &s.m_bFreeStageToTitle);
}

void cSysIniDlg::AttachPageCtrls() {
  cSysPage::AttachPageCtrls();
  // A row the stored key does not fit: its stored name and default shown, nothing editable.
  const cVector<cEdIniKey>& keys = g_SysData.m_vIniKey;
  for (int i = 0; i < kIniKeyCount; ++i) {
    if (m_bRowBound[i]) continue;
    const SysIniRow& row = kSysIniRows[i];
    std::string name, value;
    // A row beyond the end of the stored keys shows an empty name and an empty default.
    if (i < int(keys.size())) {
      const cEdIniKey& key = keys.At(i);
      name = key.m_strKey;
      // A numeric default is shown as its digits, so 5 becomes "5".
      value = key.m_nKind == 1 ? key.m_strValue : std::to_string(key.m_nValue);
    }
    // An item number of 0 means that the row has no such control. The spin control is disabled but
    // given no text.
    for (int id : {int(row.name), int(row.value), int(row.spin)}) {
      HWND item = id ? GetDlgItem(m_hWnd, id) : nullptr;
      if (!item) continue;
      if (id != row.spin) SetWindowTextA(item, id == row.name ? name.c_str() : value.c_str());
      EnableWindow(item, FALSE);
    }
  }
}
