// The condition summary text.
#include "editor/datadoc/cond_text.h"

#include "editor/controls/value_text.h"
#include "model/command_kinds.h"
#include "model/string_util.h"
#include "script/word_tables.h"

namespace {
// Turns a condition record into the single line of text that the lists show. CondText begins with
// the kind's name and adds a reading for the kinds it knows, leaving the operands of status
// conditions to the Append helpers. Stored codes become words through table lookups, while
// variable names and the character context come from a cCondWording. GetCondText passes the
// wording installed here; CondText takes its wording as an argument and does not read the
// installed one.
const cCondWording* g_pWording = nullptr;

std::string Num3(int n) {
  std::string out;
  FormatZeroPadded(out, n, 3);
  return out;
}

// Type 0 reads the common list and any other value the stage list, so AppendStatus checks for 0 or
// 1 before it calls this.
std::string VarName(const cCondWording* w, int type, int n) {
  if (!w) return std::string();
  return type == 0 ? w->CommonVarName(n) : w->StageVarName(n);
}

// One operand of a status condition read as a status of a subject. `varNo` is the character
// variable of status 0; `tail` follows the words (" が" on the left, nothing on the right).
void AppendStatusOperand(std::string& out, int subject, int item, int varNo, int coord,
                         bool chara, const char* tail) {
  const char* who = CondSubjectName(subject, chara);
  // Subjects 0 to 4 are read through the character status table and kSystemOwner through the
  // system's. Any other subject adds no text.
  if (subject >= 0 && subject <= 4) {
    if (item == 0) {
      // Character variables are numbered from 1 and the table from 0: variable 1 reads entry 0.
      StrAppendFormat(out, " %s の 「%s」%s", who, WordAt(CharaVarNames, varNo - 1),
                      *tail ? " が" : "");
    } else if (item == 6 || item == 7) {
      // Positions carry a coordinate type, which is put in brackets after the status name.
      StrAppendFormat(out, " %s の %s (%s)%s", who, CharaStatusAt(item).name,
                      WordAt(CoordTypeNames, coord), tail);
    } else {
      StrAppendFormat(out, " %s の %s%s", who, CharaStatusAt(item).name, tail);
    }
  } else if (subject == kSystemOwner) {
    StrAppendFormat(out, " %s%s", SystemStatusAt(item).name, tail);
  }
}

void AppendStatus(std::string& out, const cCond& c, const cCondWording* w, bool chara) {
  out += " ：";
  // An unknown left kind adds nothing, and the right operand and comparison are still written.
  switch (c.m_cOpt1) {
    case 0:
      AppendStatusOperand(out, c.m_cSubject, c.m_cItem, c.m_sVar, c.m_cLeftCoord, chara, " が");
      break;
    case 1:
      if (c.m_cVarType == 0 || c.m_cVarType == 1) {
        StrAppendFormat(out, " 「%s %s」が", Num3(c.m_sVar).c_str(),
                        VarName(w, c.m_cVarType, c.m_sVar).c_str());
      }
      break;
    case 2:
      StrAppendFormat(out, " 「%s」 が", WordAt(FlowVarNames, c.m_cFlowVar - 1));
      break;
    default:
      break;
  }
  switch (c.m_cRightKind) {
    case 0: StrAppendFormat(out, " %d", int(c.m_nValue)); break;
    // A minimum of 1 and a maximum of 6 read " 1～6".
    case 1: StrAppendFormat(out, " %d～%d", int(c.m_nRandMin), int(c.m_nRandMax)); break;
    case 2:
      AppendStatusOperand(out, c.m_cRightSubject, c.m_cRightItem, c.m_sRightVar,
                          c.m_cRightCoord, chara, "");
      break;
    case 3:
      if (c.m_cRightVarType == 0 || c.m_cRightVarType == 1) {
        StrAppendFormat(out, " 「%s %s」", Num3(c.m_sRightVar).c_str(),
                        VarName(w, c.m_cRightVarType, c.m_sRightVar).c_str());
      }
      break;
    case 4:
      StrAppendFormat(out, " 「%s」", WordAt(FlowVarNames, c.m_cRightFlowVar - 1));
      break;
    default:
      break;
  }
  // The sign follows the right operand whatever its kind: a constant 50 reads " 50%".
  if (c.m_cPercent) out += "%";
  StrAppendFormat(out, " %s", WordAt(CompareWords, c.m_cCompare));
}

void AppendStatus2(std::string& out, const cCond& c, bool chara) {
  out += " ：";
  // In this kind m_sVar holds the state's value, not a variable number.
  if (c.m_cSubject >= 0 && c.m_cSubject <= 4) {
    // The state's value texts start at its lowest value ("巨大化" at 1).
    const cStateDesc& state = CharaStateAt(c.m_cItem);
    StrAppendFormat(out, " %s の %s が %s", CondSubjectName(c.m_cSubject, chara), state.name,
                    StateValueName(state, c.m_sVar));
  } else if (c.m_cSubject == kSystemOwner) {
    const cStateDesc& state = ScrollStateAt(c.m_cItem);
    StrAppendFormat(out, " %s が %s", state.name, StateValueName(state, c.m_sVar));
  }
  StrAppendFormat(out, " %s", WordAt(CompareWords, c.m_cCompare));
}
}  // namespace

const char* const CondRangeColourNames[9] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};

cVector<std::string> WordTexts(const char* const* words) {
  cVector<std::string> v;
  // Stops at the first empty string, so a table without that closing entry would be read past its
  // end. CondRangeColourNames gives 8 texts from its 9 entries.
  for (int i = 0; words && words[i][0]; ++i) v.push_back(words[i]);
  return v;
}

void SetCondWording(const cCondWording* wording) { g_pWording = wording; }
// With no wording installed both contexts are false.
bool CondCharaContext() { return g_pWording && g_pWording->CharaContext(); }
bool CondFlowContext() { return g_pWording && g_pWording->FlowContext(); }

const char* CondSubjectName(int n, bool charaContext) {
  return charaContext ? WordAt(StatusOwnerNamesSys, n) : WordAt(HeroTargetNamesSys, n);
}

std::string CondText(const cCond& c, const cCondWording* w) {
  std::string out = CondKindName(c.m_cKind);
  const bool chara = w && w->CharaContext();
  switch (c.m_cKind) {
    case kCondCommonVar:
    case kCondStageVar:
      // The kind picks the variable list here; m_cVarType is not read.
      StrAppendFormat(out, " ： 「%s %s」 が %d %s", Num3(c.m_sVar).c_str(),
                      VarName(w, c.m_cKind == kCondCommonVar ? 0 : 1, c.m_sVar).c_str(),
                      int(c.m_nValue), WordAt(CompareWords, c.m_cCompare));
      break;
    case kCondCharaVar:
      StrAppendFormat(out, " ： 「%s」が %d %s", WordAt(CharaVarNames, c.m_sVar - 1),
                      int(c.m_nValue), WordAt(CompareWords, c.m_cCompare));
      break;
    case kCondStatus: AppendStatus(out, c, w, chara); break;
    case kCondStatus2: AppendStatus2(out, c, chara); break;
    case kCondStatus3:
      // m_cCompare indexes OutcomeWords here and the range words in the distance case below, not
      // CompareWords. The editors of these kinds bind it to the same tables.
      StrAppendFormat(out, " ： %s が %s %s", CondSubjectName(c.m_cSubject, chara),
                      WordAt(CharaCondNames, c.m_cItem), WordAt(OutcomeWords, c.m_cCompare));
      break;
    case kCondDistance:
      StrAppendFormat(out, " ： %s が %s %d %s", WordAt(g_strCondDistanceTarget, c.m_cSubject),
                      WordAt(g_strCondDistanceShape, c.m_cDirection), int(c.m_nValue),
                      WordAt(g_strCondDistanceRange, c.m_cCompare));
      break;
    default:
      break;
  }
  return out;
}

// A null condition empties the text, so a row does not keep an earlier condition's words.
void GetCondText(std::string* text, int, cCond* cond) {
  if (!text) return;
  *text = cond ? CondText(*cond, g_pWording) : std::string();
}
