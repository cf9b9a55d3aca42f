// Stored layout, defaults and the old-file fix of character and screen effect entries.
#include "model/effect_entries.h"

void cEdEffectEntryBase::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  RegisterInt(&m_nKind, 1);
  RegisterInt(m_nParam, kEffectParamCount);
}

void cEdEffectEntryBase::SetDefault() {
  Clear();
  m_nKind = 1;
}

void cEdEffectEntryBase::FixOldParams(const EFFECTPARAM (*table)[kEffectParamCount],
                                      const int* kinds, const int* params, int count) {
  if (g_nReadVersion >= 511) return;
  for (int i = 0; i < count; ++i) {
    if (m_nKind == kinds[i]) m_nParam[params[i]] = table[kinds[i]][params[i]].nDefault;
  }
}

// ---- cEdCharaEffect ----

cEdCharaEffect::cEdCharaEffect() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

bool cEdCharaEffect::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  // 511 added the roughness of the waves (kinds 4, 5) and of the circle (kind 10).
  static const int kKinds[] = {4, 5, 10};
  static const int kParams[] = {4, 4, 3};
  FixOldParams(g_CharaEffectParam, kKinds, kParams, 3);
  return true;
}

// ---- cEdScrEffect ----

cEdScrEffect::cEdScrEffect() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

bool cEdScrEffect::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  // 511 added the roughness of the waves (kinds 6, 7) and of the circle (kind 10).
  static const int kKinds[] = {6, 7, 10};
  static const int kParams[] = {4, 4, 3};
  FixOldParams(g_ScrEffectParam, kKinds, kParams, 3);
  return true;
}
