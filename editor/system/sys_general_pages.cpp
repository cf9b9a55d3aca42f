// Pages "1" and "2" of the system settings sheet.
#include "editor/system/sys_general_pages.h"

#include "editor/base/win32/editor_globals.h"
#include "editor/system/sys_page_rules.h"
#include "model/system_vocab.h"

// Binds the controls of pages "1" and "2" to fields of `g_SysData` and draws the font sample. The
// constructors only describe the bindings: item numbers, field addresses, ranges and word lists.
// The base page attaches them when the dialog opens, and its Store later moves the values into the
// record. Check box lists and enabling rules come from shared tables, so both pages merely pass
// these on.
const char kSysFontSampleText[] = "abc ABC あいう 剣弾魔龍";

namespace {

enum : int {
  kScorePer1Up = 1327, kScorePer1UpSpin = 1328, kEffectSpeed = 1329, kEffectSpeedSpin = 1330,
  kGameTitle = 1317, kFont = 1454, kReplayName = 1456, kDrawType = 1455, kFontSample = 1076,
  kWorldCount = 1336, kWorldCountSpin = 1343,
};

// The table has to end with a null or empty entry, as nothing else stops the loop.
void FillWordTexts(cVector<std::string>& out, const char* const* table) {
  out.clear();
  for (int i = 0; table[i] && table[i][0]; ++i) out.push_back(table[i]);
}

// The returned reference is good only until the next Add to the same vector, which may move the
// elements; callers therefore set it at once.
template <class V>
auto& Add(V& items) {
  items.resize(items.size() + 1);
  return items.At(int(items.size()) - 1).param;
}

}  // namespace

cSysGeneralDlg::cSysGeneralDlg(cDlg* parent, cApp* app) : cSysPage(1, parent, app) {
  cEdSysData& s = g_SysData;
  Add(m_vEditVal).Set(kScorePer1Up, &s.m_nScorePer1Up, 1, 999999, kScorePer1UpSpin, 1);
  Add(m_vEditVal).Set(kEffectSpeed, &s.m_nInvincibleEffectSpeed, 1, 32, kEffectSpeedSpin, 1);
  Add(m_vEdit).Set(kGameTitle, &s.m_strGameTitle, 30, 1);
  int count = 0;
  const SysCheckRow* checks = SysGeneralChecks(&count);
  for (int i = 0; i < count; ++i) Add(m_vCheck).Set(checks[i].id, &(s.*checks[i].field));
  FillWordTexts(m_vFontTexts, FontNameTable);
  FillWordTexts(m_vReplayNameTexts, ReplayNameKindTable);
  FillWordTexts(m_vDrawTypeTexts, CharaDrawTypeTable);
  // The word lists are members because the combo is given their address and fills itself only
  // after the constructor has ended.
  Add(m_vCombo).Set(kFont, &s.m_nFont, &m_vFontTexts, 0);
  Add(m_vCombo).Set(kReplayName, &s.m_nReplayNameKind, &m_vReplayNameTexts, 0);
  Add(m_vCombo).Set(kDrawType, &s.m_nCharaDrawType, &m_vDrawTypeTexts, 0);
  m_Sample.param.Set(kFontSample, 0, 0, -1, -1);
}

void cSysGeneralDlg::AttachPageCtrls() {
  cSysPage::AttachPageCtrls();
  // The sample is in none of the shared vectors, so the base call does not reach it.
  m_Sample.ctrl.Attach(this, &m_Sample.param);
}

void cSysGeneralDlg::UpdateEnables() {
  int count = 0;
  const SysEnableRule* rules = SysGeneralRules(&count);
  ApplyEnableRules(rules, count);
}

void cSysGeneralDlg::OnPaint() {
  cDib& surface = m_Sample.ctrl.m_Surface;
  // WindowProc can call this before the sample is attached, when there is no surface to draw on.
  if (!m_hWnd || !surface.DC()) return;
  surface.Fill(RGB(0, 0, 0));
  // Reads the combo's current position, not the record, so the sample follows a choice that has
  // not been stored.
  const char* face = WordTableEntry(FontNameTable, kFontNameCount, BoundValue(kFont));
  surface.CreateFont(face, 0, kSysFontSampleHeight);
  surface.TextF(0, 1, "%s", kSysFontSampleText);
  if (m_Sample.ctrl.ItemDC()) {
    BitBlt(m_Sample.ctrl.ItemDC(), 0, 0, surface.Width(), surface.Height(), surface.DC(), 0,
           0, SRCCOPY);
  }
}

cSysModeDlg::cSysModeDlg(cDlg* parent, cApp* app) : cSysPage(2, parent, app) {
  cEdSysData& s = g_SysData;
  Add(m_vEditVal).Set(kWorldCount, &s.m_nWorldCount, 1, 99, kWorldCountSpin, 1);
  int count = 0;
  const SysCheckRow* checks = SysModeChecks(&count);
  for (int i = 0; i < count; ++i) Add(m_vCheck).Set(checks[i].id, &(s.*checks[i].field));
  for (int mode = 0; mode < kSysEditedModes; ++mode) {
    const SysModeRow& row = kSysModeRows[mode];
    // The bindings below point into the record's vectors. These need an entry for every edited
    // mode and must not be resized while the page exists.
    cEdFlagSet& ranking = s.m_vRanking.At(mode);
    Add(m_vEditVal).Set(row.lives, &s.m_vnInitialLives.At(mode), 1, 99, row.livesSpin, 1);
    Add(m_vCheck).Set(row.infinite, &s.m_vbInfiniteLives.At(mode));
    Add(m_vCheck).Set(row.ranking, &ranking.m_nValue);
    for (int f = 0; f < cEdFlagSet::kColumns; ++f) {
      Add(m_vCheckByte).Set(row.flags[f], &ranking.m_vbFlags.At(f));
    }
  }
}

void cSysModeDlg::UpdateEnables() {
  int count = 0;
  const SysEnableRule* rules = SysModeRules(&count);
  ApplyEnableRules(rules, count);
}
