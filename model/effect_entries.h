// Character and screen effect entries: a name, a kind and five kind-dependent parameters.
#pragma once

#include <string>

#include "foundation/serial_record.h"
#include "model/effect_kinds.h"

// Members and layout shared by both effect entries; each derived class names its kind
// table through its old-file fix.
class cEdEffectEntryBase : public cSerialRecord {
 public:
  void RegisterFields(int version) override;
  void SetDefault();

  std::string m_strName;
  int m_nKind = 1;                        // index into the kind table; 0 = no effect
  int m_nParam[kEffectParamCount] = {};   // parameters 1..5 of the kind

 protected:
  cEdEffectEntryBase() = default;
  // Files older than 511 lack the last parameters of a few kinds: give them the default
  // of the kind's descriptor in `table` (rows of kEffectParamCount).
  void FixOldParams(const EFFECTPARAM (*table)[kEffectParamCount], const int* kinds,
                    const int* params, int count);
};

class cEdCharaEffect : public cEdEffectEntryBase {
 public:
  cEdCharaEffect();
  [[nodiscard]] bool Load(cDataFile* fp) override;
};

class cEdScrEffect : public cEdEffectEntryBase {
 public:
  cEdScrEffect();
  [[nodiscard]] bool Load(cDataFile* fp) override;
};
