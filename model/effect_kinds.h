// Kind tables of character and screen effects: names, speed notes and parameter descriptors.
#pragma once

#include <string>

// Describes one of the five parameters of an effect kind. An empty label marks a parameter
// the kind does not use; such a descriptor has min, max and default 0.
struct EFFECTPARAM {
  std::string strLabel;
  short nMin = 0;
  short nMax = 0;
  short nDefault = 0;

  EFFECTPARAM() = default;
  EFFECTPARAM(const char* label, short min, short max, short def) { Set(label, min, max, def); }
  // Fills the descriptor; a null label gives an empty label.
  void Set(const char* label, short min, short max, short def);
};

constexpr int kEffectParamCount = 5;
constexpr int kCharaEffectKinds = 17;  // kind 0 (no effect) and kinds 1..16
constexpr int kScrEffectKinds = 14;    // kind 0 (no effect) and kinds 1..13

// Name and note of kind k (k >= 1) sit at position k - 1; an empty string ends each table.
// A note names the kind's speed with and without Direct3D, on two lines.
extern const char* const g_strCharaEffectName[kCharaEffectKinds];
extern const char* const g_strCharaEffectNote[kCharaEffectKinds];
extern const char* const g_strScrEffectName[kScrEffectKinds];
extern const char* const g_strScrEffectNote[kScrEffectKinds];

// Row k describes kind k (row 0 is all empty); column j is parameter j + 1.
// Built before main runs; read-only afterwards.
extern const EFFECTPARAM g_CharaEffectParam[kCharaEffectKinds][kEffectParamCount];
extern const EFFECTPARAM g_ScrEffectParam[kScrEffectKinds][kEffectParamCount];
