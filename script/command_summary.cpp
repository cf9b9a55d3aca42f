// The formatter of every command kind: time part, separator, kind name, separator, details.
#include "script/command_summary.h"

#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/flow.h"
#include "model/gval_info.h"
#include "model/move.h"
#include "model/shot.h"
#include "model/string_util.h"
#include "model/word_table.h"
#include "script/param_table.h"
#include "script/word_tables.h"

namespace {

// Read afresh at each lookup and not guarded by a lock, so the installed object must stay alive
// until SetSummaryNames replaces it or sets null.
const cSummaryNames* g_names = nullptr;

// Stored values index the tables; a value from a damaged file gives an empty text.
int P(const cFlowCmd& c, int i) {
  // Only the upper end is checked, since the callers pass fixed, non-negative positions. A
  // parameter the command does not hold reads as 0, so a command with a short list is described as
  // if that setting were 0.
  return i < static_cast<int>(c.m_vParam.size()) ? c.m_vParam[i] : 0;
}

// Character and flow variables are stored as their position in the word table plus 1.
template <size_t N>
const char* StoredVarWord(const char* const (&table)[N], int stored) {
  // Stored 1 picks entry 0. Stored 0 means no variable and must be caught here, because it would
  // otherwise turn into position -1.
  return stored > 0 ? WordAt(table, stored - 1) : "";
}

// Returns a reference into the list itself, so the result holds only while that list is unchanged.
// An index outside the list gives the shared empty string.
template <class V>
const std::string& EntryName(const V& list, int i) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string empty;
  return (i >= 0 && i < static_cast<int>(list.size())) ? list[i].m_strName : empty;
}

std::string PaletteName(int list, int selector, int index) {
  std::string name;
  // The result of the lookup is ignored: when there is no such entry the name is left untouched,
  // which here means empty.
  if (g_names) g_names->PaletteEntryName(list, selector, index, &name);
  return name;
}

std::string VarName(int scope, int index) {
  std::string name;
  // Scope 0 reads the common variables straight from their global list. Any other value, not just
  // 1, is taken as a stage variable and needs the installed names.
  if (scope == 0) {
    name = EntryName(g_CommonVarInfo, index);
  } else if (g_names) {
    g_names->StageVarName(index, &name);
  }
  return name;
}

// ---- time parts -----------------------------------------------------------------------------

void Time(std::string& out, const cFlowCmd& c, int n) {
  // The prefix marks a command with the parallel flag: a time of 30 reads "P-30" with it and "30"
  // without.
  StrAppendFormat(out, c.m_cParallel == 1 ? "P-%d" : "%d", n);
}
// m is 64-bit: some times are products or sums of stored values.
void Time2(std::string& out, const cFlowCmd& c, int n, long long m) {
  // The 64-bit number is turned into text first, so the format needs only %s for it. With n = 0
  // and m = 120 a parallel command shows "P-0(120)".
  StrAppendFormat(out, c.m_cParallel == 1 ? "P-%d(%s)" : "%d(%s)", n, std::to_string(m).c_str());
}
// For times that are not plain stored numbers, such as "?" or the text from DerivedTime; the
// parallel prefix is still added.
void TimeText(std::string& out, const cFlowCmd& c, const std::string& s) {
  StrAppendFormat(out, c.m_cParallel == 1 ? "P-%s" : "%s", s.c_str());
}

std::string DerivedTime(double value) {
  std::string s;
  // One decimal is kept, and the question mark sets a calculated time apart from a stored one:
  // 6.67 becomes "6.7?".
  StrAppendFormat(s, "%0.1lf?", value);
  return s;
}

// Time from speed and distance, for moves set by those two.
double TimeFromSpeed(const cEdMove& m) {
  // Speed is a divisor below, so a move with speed 0 is given time 0 and shows as "0.0?".
  if (m.m_sSpeed == 0) return 0.0;
  // Unit 1 means the distance is already in dots; otherwise one step counts as 16 dots.
  const double e = m.m_cDistanceUnit == 1 ? m.m_sDistance : m.m_sDistance * 16.0;
  // Speed is stored in tenths. Distance 5 in 16-dot steps at speed 20 gives 80 / 2.0 / 6.0 = 6.67.
  return e / (m.m_sSpeed / 10.0) / 6.0;
}

// Time from the angles of a circular move set by its speed.
double TimeFromAngles(const cEdMove& m) {
  if (m.m_sSpeed == 0) return 0.0;
  // A circular move keeps its second angle in m_sDistance, so the difference is the arc. From 0 to
  // 360 at speed 20 this is 18 * 10 / 6 = 30.0. The cast comes before the division to keep the
  // fraction.
  return static_cast<double>(m.m_sDistance - m.m_sAngle) / m.m_sSpeed * 10.0 / 6.0;
}

// The line's head: time part, separator, kind name, separator.
template <class TimeFn>
void Head(std::string& out, const cFlowCmd& c, TimeFn time) {
  // The callable returns nothing and appends to the same string through its own capture, so it has
  // to run before the separator is added.
  time();
  out += " ◆";
  // The item flag goes along with the kind because flow and item commands number their kinds
  // differently.
  StrAppendFormat(out, " %s", CmdKindName(c.m_cItemCmd, c.m_cKind));
  out += " ◆";
}

void HeadTime(std::string& out, const cFlowCmd& c, int n) {
  Head(out, c, [&] { Time(out, c, n); });
}
// The text is written exactly as given and the parallel flag is not consulted, so callers spell
// out "P-0" themselves.
void HeadFixed(std::string& out, const cFlowCmd& c, const char* text) {
  Head(out, c, [&] { out += text; });
}
void HeadTime2(std::string& out, const cFlowCmd& c, int n, long long m) {
  Head(out, c, [&] { Time2(out, c, n, m); });
}

const cEdMove& MoveOf(const cFlowCmd& c) {
  // A command without move data is described from one shared default object, so the formatters can
  // read fields without testing the pointer.
  static const cEdMove none;
  return c.m_spMove ? *c.m_spMove : none;
}
const cEdShot& ShotOf(const cFlowCmd& c) {
  // Stands in for absent shot data in the same way as the default move in MoveOf.
  static const cEdShot none;
  return c.m_spShot ? *c.m_spShot : none;
}

void HeadMove(std::string& out, const cFlowCmd& c) {
  const cEdMove& m = MoveOf(c);
  // Time type 2 sets a move by speed and distance, so its time is calculated; the other types show
  // the stored time. Circle cannot use this function, because its time types mean something else.
  if (m.m_cTimeType == 2) Head(out, c, [&] { TimeText(out, c, DerivedTime(TimeFromSpeed(m))); });
  else HeadTime(out, c, c.m_sTime);
}

// The movement part of the moving kinds.
void Movement(std::string& out, const cFlowCmd& c) {
  const cEdMove& m = MoveOf(c);
  // The time type tells which two of time, speed and distance are set, and only those two are
  // printed. An unknown type adds nothing.
  switch (m.m_cTimeType) {
    case 0: StrAppendFormat(out, " 時%d 速%d", c.m_sTime, m.m_sSpeed); break;
    case 1:
      StrAppendFormat(out, " 時%d 距%d", c.m_sTime, m.m_sDistance);
      if (m.m_cDistanceUnit == 1) out += "dot";
      break;
    case 2:
      StrAppendFormat(out, " 速%d 距%d", m.m_sSpeed, m.m_sDistance);
      if (m.m_cDistanceUnit == 1) out += "dot";
      break;
  }
}

void DirectionWithAngle(std::string& out, int direction, int angle) {
  StrAppendFormat(out, " %s", WordAt(MoveDirectionNames, direction));
  // The angle follows the direction word without a space and is left out when it is 0.
  if (angle != 0) StrAppendFormat(out, "%d", angle);
}

void Targets(std::string& out, const cEdMove& m) {
  // Each coordinate has its own switch, and one that is off shows as a dash: X on at 100 with Y
  // off gives "(100,-)".
  if (m.m_cTargetXOn && m.m_cTargetYOn) StrAppendFormat(out, " 目標(%d,%d)", m.m_sTargetX, m.m_sTargetY);
  else if (m.m_cTargetXOn) StrAppendFormat(out, " 目標(%d,-)", m.m_sTargetX);
  else if (m.m_cTargetYOn) StrAppendFormat(out, " 目標(-,%d)", m.m_sTargetY);
  else out += " 目標(-,-)";
}

// The position of this flag differs from kind to kind, for example parameter 0 for a warp, 16 for
// a target setting and 24 for a status operation, so the caller picks it.
void Back(std::string& out, int flag) {
  if (flag) out += " 戻";
}

// " 「NNN name」" for a palette entry or a variable.
void Quoted(std::string& out, int index, const std::string& name) {
  // The number is shown even when the name is empty, so an entry that cannot be found is still
  // identifiable by its index.
  StrAppendFormat(out, " 「%s %s」", FormatZeroPadded(index, 3).c_str(), name.c_str());
}

// ---- formatters by kind ---------------------------------------------------------------------

void Wait(std::string& out, const cFlowCmd& c) { HeadTime(out, c, c.m_sTime); }

void Straight(std::string& out, const cFlowCmd& c) {
  const cEdMove& m = MoveOf(c);
  HeadMove(out, c);
  // Set type 0 is a direction and 1 a target point. Any other value prints neither, but the
  // movement part still follows.
  if (m.m_cSetType == 0) DirectionWithAngle(out, m.m_cDirection, m.m_sAngle);
  else if (m.m_cSetType == 1) Targets(out, m);
  Movement(out, c);
}

void GroundTurn(std::string& out, const cFlowCmd& c) {
  HeadMove(out, c);
  Movement(out, c);
}

void Circle(std::string& out, const cFlowCmd& c) {
  const cEdMove& m = MoveOf(c);
  // Here time type 1 means set by speed, and the time comes from the arc. HeadMove would treat 1
  // as a stored time.
  if (m.m_cTimeType == 1) Head(out, c, [&] { TimeText(out, c, DerivedTime(TimeFromAngles(m))); });
  else HeadTime(out, c, c.m_sTime);
  if (m.m_cTimeType == 0) StrAppendFormat(out, " 時%d", c.m_sTime);
  else if (m.m_cTimeType == 1) StrAppendFormat(out, " 速%d", m.m_sSpeed);
  // m_sDistance is no distance here but the second angle of the range, as in TimeFromAngles.
  StrAppendFormat(out, " 角%d～%d", m.m_sAngle, m.m_sDistance);
}

// Serves two neighbouring flow kinds, 5 and 6; their lines differ in the kind name that Head looks
// up.
void Chase(std::string& out, const cFlowCmd& c) {
  HeadMove(out, c);
  StrAppendFormat(out, " %s", WordAt(TargetNoNames, MoveOf(c).m_cTarget));
  Movement(out, c);
}

void OffScreen(std::string& out, const cFlowCmd& c) {
  const cEdMove& m = MoveOf(c);
  HeadMove(out, c);
  // Unlike Targets, the target form prints both coordinates without looking at their switches.
  if (m.m_cSetType == 0) DirectionWithAngle(out, m.m_cDirection, m.m_sAngle);
  else if (m.m_cSetType == 1) StrAppendFormat(out, " 目標(%d,%d)", m.m_sTargetX, m.m_sTargetY);
  Movement(out, c);
}

void TimeOnly(std::string& out, const cFlowCmd& c) { HeadTime(out, c, c.m_sTime); }
// Shows 0 whatever m_sTime holds.
void TimeZero(std::string& out, const cFlowCmd& c) { HeadTime(out, c, 0); }

void Turn(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, c.m_sTime);
  StrAppendFormat(out, " %s", WordAt(DirChangeNames, P(c, 0)));
}

void Jump(std::string& out, const cFlowCmd& c) {
  // No time is calculated for a jump, so a question mark takes its place; a parallel jump reads
  // "P-?".
  Head(out, c, [&] { TimeText(out, c, "?"); });
  // Types 0 and 1 have a single height in parameter 2. Type 2 has a range, printed from parameter
  // 4 to parameter 2.
  if (P(c, 0) == 0 || P(c, 0) == 1) StrAppendFormat(out, " 高さ%d", P(c, 2));
  else if (P(c, 0) == 2) StrAppendFormat(out, " 高さ%d～%d", P(c, 4), P(c, 2));
}

void Shot(std::string& out, const cFlowCmd& c) {
  const cEdShot& s = ShotOf(c);
  HeadTime(out, c, c.m_sTime);
  // The number in parentheses after the shot count is the clone count: 3 shots with 2 clones read
  // "数3(2)".
  StrAppendFormat(out, " %s 数%d(%d)", WordAt(ShotFormationNames, s.m_cFormation), s.m_cCount,
                  s.m_cClones);
  DirectionWithAngle(out, s.m_cDirection, s.m_sAngle);
  StrAppendFormat(out, " 速%d 威%d %s", s.m_sSpeed, s.m_nPower,
                  WordAt(ShotMoveTypeNames, s.m_cMoveType));
}

void Sword(std::string& out, const cFlowCmd& c) {
  const cEdShot& s = ShotOf(c);
  HeadTime(out, c, c.m_sTime);
  // For a sword m_cMoveType is an index into the database's sword types, not into the shot
  // movement words that Shot uses.
  StrAppendFormat(out, " %s 威%d", EntryName(Database.m_vSwordType, s.m_cMoveType).c_str(),
                  s.m_nPower);
}

void SummonBlock(std::string& out, const cFlowCmd& c) {
  const cEdShot& s = ShotOf(c);
  HeadTime(out, c, c.m_sTime);
  // Type 1 removes a block, so no palette entry is looked up. Types 0 and 2 name the entry, and
  // other values leave the details empty apart from the return mark.
  if (s.m_cSummonType == 1) out += " ブロックを消す";
  else if (s.m_cSummonType == 0 || s.m_cSummonType == 2)
    Quoted(out, s.m_sSummonIndex, PaletteName(0, s.m_cSummonPalette, s.m_sSummonIndex));
  Back(out, P(c, 0));
}

void SummonChara(std::string& out, const cFlowCmd& c) {
  const cEdShot& s = ShotOf(c);
  HeadTime(out, c, c.m_sTime);
  Quoted(out, s.m_sSummonIndex, PaletteName(1, s.m_cSummonPalette, s.m_sSummonIndex));
  Back(out, P(c, 0));
}

void SummonItem(std::string& out, const cFlowCmd& c) {
  const cEdShot& s = ShotOf(c);
  HeadTime(out, c, c.m_sTime);
  Quoted(out, s.m_sSummonIndex, PaletteName(2, s.m_cSummonPalette, s.m_sSummonIndex));
}

void FlowOperation(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  // The sentence runs owner, selection, operation, which is parameters 3, 1, 0 and not their
  // stored order.
  StrAppendFormat(out, " %s の %s を %s", WordAt(FlowOwnerNames, P(c, 3)),
                  WordAt(FlowSelectNames, P(c, 1)), WordAt(FlowOpNames, P(c, 0)));
  // The ID in parameter 2 is shown only when the selection is 2.
  if (P(c, 1) == 2) StrAppendFormat(out, " (ID:%s)", WordAt(FlowIdNames, P(c, 2)));
  // A condition can be present but switched off, so both the pointer and its use flag are tested,
  // the pointer first.
  if (c.m_spCond && c.m_spCond->m_cUse) out += "  ★条件あり★";
  Back(out, P(c, 4));
}

// The waiting time lies in parameter 0 here, not in m_sTime as for Wait.
void GameWait(std::string& out, const cFlowCmd& c) { HeadTime(out, c, P(c, 0)); }

void Message(std::string& out, const cFlowCmd& c) {
  // A non-zero parameter 15 turns the command into an erasure, and the display mode and text are
  // then ignored.
  if (P(c, 15)) {
    HeadFixed(out, c, "P-0");
    out += " メッセージの消去";
  } else {
    // Mode 0 has an open duration, 1 stays without end and 2 lasts the time in parameter 7. An
    // unknown mode leaves the time part empty but keeps the separators.
    switch (P(c, 6)) {
      case 0: HeadFixed(out, c, "?"); break;
      case 1: HeadFixed(out, c, "P-0(∞)"); break;
      case 2: HeadTime2(out, c, 0, P(c, 7)); break;
      default: HeadFixed(out, c, ""); break;
    }
    // The choice setting is shown only in mode 0, even if parameter 19 is still set in another
    // mode.
    if (P(c, 6) == 0 && P(c, 19)) out += " 選択肢";
    // The text is passed as an argument and not as the format, so percent signs written in a
    // message are printed as they are.
    StrAppendFormat(out, " %s", c.m_strText.c_str());
  }
  Back(out, P(c, 20));
}

void Warp(std::string& out, const cFlowCmd& c) {
  const cEdMove& m = MoveOf(c);
  HeadTime(out, c, 0);
  StrAppendFormat(out, " %s", WordAt(WarpSetTypeNames, m.m_cSetType));
  // Set types 0 to 4 are described by direction and distance, and 5 by coordinates. Any other
  // value shows no more than its set type word.
  if (m.m_cSetType >= 0 && m.m_cSetType <= 4) {
    StrAppendFormat(out, " %s 距%d", WordAt(MoveDirectionNames, m.m_cDirection), m.m_sDistance);
  } else if (m.m_cSetType == 5) {
    const char* type = WordAt(WarpTargetTypeNames, m.m_cTargetType);
    if (m.m_cTargetXOn && m.m_cTargetYOn) StrAppendFormat(out, " %s (%d,%d)", type, m.m_sTargetX, m.m_sTargetY);
    else if (m.m_cTargetXOn) StrAppendFormat(out, " %s (%d,-)", type, m.m_sTargetX);
    else if (m.m_cTargetYOn) StrAppendFormat(out, " %s (-,%d)", type, m.m_sTargetY);
    else StrAppendFormat(out, " %s (-,-)", type);
  }
  Back(out, P(c, 0));
}

void SetTarget(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  StrAppendFormat(out, " %s を %s にする", WordAt(TargetNoNames, P(c, 0)),
                  WordAt(TargetSelectNames, P(c, 1)));
  Back(out, P(c, 16));
}

// A status, character variable or system status of the status operation.
void StatusPart(std::string& out, int owner, int item, int charaVar, int coord, bool left) {
  // The two sides of an operation use different owner word lists: the left side is what gets
  // changed, the right side is where a value is read from.
  const char* const* owners = left ? StatusOwnerNames : StatusOwnerNamesSys;
  // Choosing between the arrays above reduces them to a pointer and loses their length, so the
  // count must be chosen by the same flag.
  const int ownerCount = left ? WordCount(StatusOwnerNames) : WordCount(StatusOwnerNamesSys);
  // For owners 0 to 4 a non-zero item is a status, while item 0 means that charaVar names a
  // character variable instead.
  if (owner >= 0 && owner <= 4 && item != 0) {
    StrAppendFormat(out, " %s の %s", WordAt(owners, ownerCount, owner), CharaStatusAt(item).name);
    // Items 6 and 7 also carry a coordinate type, which is shown in parentheses.
    if (item == 6 || item == 7) StrAppendFormat(out, " (%s)", WordAt(CoordTypeNames, coord));
    if (left) out += " を";
  } else if (owner >= 0 && owner <= 4) {
    StrAppendFormat(out, " %s の 「%s」", WordAt(owners, ownerCount, owner),
                    StoredVarWord(CharaVarNames, charaVar));
    if (left) out += "を";
  } else if (owner == kSystemOwner) {
    // For the system owner the item indexes the system statuses, and charaVar and coord are not
    // used.
    StrAppendFormat(out, " %s", SystemStatusAt(item).name);
    if (left) out += " を";
  }
}

void StatusOperation(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  // Parameter 0 chooses what is changed: a status or character variable, a common or stage
  // variable, or a flow variable. Each form reads its own parameters, so values left in the others
  // do not show.
  switch (P(c, 0)) {
    case 0: StatusPart(out, P(c, 3), P(c, 4), P(c, 2), P(c, 20), true); break;
    case 1:
      Quoted(out, P(c, 2), VarName(P(c, 1), P(c, 2)));
      out += "を";
      break;
    case 2: StrAppendFormat(out, " 「%s」を", StoredVarWord(FlowVarNames, P(c, 5))); break;
  }
  StrAppendFormat(out, " %s", WordAt(OperatorWords, P(c, 6)));
  // Parameter 7 chooses the operand: a constant, a range such as "1～6", or one of the three forms
  // of the left side, read from their own parameters.
  switch (P(c, 7)) {
    case 0: StrAppendFormat(out, " %d", P(c, 8)); break;
    case 1: StrAppendFormat(out, " %d～%d", P(c, 9), P(c, 10)); break;
    case 2: StatusPart(out, P(c, 13), P(c, 14), P(c, 12), P(c, 21), false); break;
    case 3: Quoted(out, P(c, 12), VarName(P(c, 11), P(c, 12))); break;
    case 4: StrAppendFormat(out, " 「%s」", StoredVarWord(FlowVarNames, P(c, 15))); break;
  }
  // Appended as plain text, so a single percent sign is enough here, unlike in a format string.
  if (P(c, 16)) out += "%";
  Back(out, P(c, 24));
}

void StatusOperation2(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  if (P(c, 0) >= 0 && P(c, 0) <= 4) {
    // The description gives both the state's name and the words for its values, so parameter 2 has
    // meaning only together with the state chosen by parameter 1.
    const cStateDesc& state = CharaStateAt(P(c, 1));
    StrAppendFormat(out, " %s の %s を", WordAt(StatusOwnerNamesSys, P(c, 0)), state.name);
    StrAppendFormat(out, " %s にする", StateValueName(state, P(c, 2)));
  } else if (P(c, 0) == 5) {
    const cStateDesc& state = ScrollStateAt(P(c, 1));
    StrAppendFormat(out, " %s を %s にする", state.name, StateValueName(state, P(c, 2)));
  }
  Back(out, P(c, 5));
}

void Erase(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  // Targets 0 and 1 also show the range and the side number, in that order, although they are
  // stored as parameters 2 and 1. Other targets show only their word.
  if (P(c, 0) == 0 || P(c, 0) == 1)
    StrAppendFormat(out, " %s %s 対象勢力%d", WordAt(EraseTargetNames, P(c, 0)),
                    WordAt(EraseRangeNames, P(c, 2)), P(c, 1));
  else
    StrAppendFormat(out, " %s", WordAt(EraseTargetNames, P(c, 0)));
  Back(out, P(c, 3));
}

void GetItem(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, c.m_sTime);
  Quoted(out, P(c, 1), PaletteName(2, P(c, 0), P(c, 1)));
}

void AnimeSet(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  StrAppendFormat(out, " %s", EntryName(Database.m_vAnimeSet, P(c, 0)).c_str());
}

// Frame times come from the database files: summed in 64 bits, so no stored value overflows.
template <class V>
long long TotalFrameTime(const V& list, int index, int cap) {
  // An index outside the list counts as time 0, matching the empty name that EntryName gives for
  // it.
  if (index < 0 || index >= static_cast<int>(list.size())) return 0;
  long long total = 0;
  for (const auto& frame : list[index].m_vFrame) {
    total += frame.m_nTime;
    // A cap of 0 means no limit. With a cap of 9999, frames of 9000 and 2000 add up to 9999 and
    // not 11000.
    if (cap && total > cap) total = cap;
  }
  return total;
}

void Anime(std::string& out, const cFlowCmd& c) {
  const std::string& name = EntryName(Database.m_vAnime, P(c, 0));
  // A non-zero parameter 1 ends the animation, so no frame time is added up.
  if (P(c, 1)) {
    HeadFixed(out, c, "P-0");
    StrAppendFormat(out, " %s を 終了", name.c_str());
  } else {
    // Animations are capped at 9999, whereas Effect passes 0 and shows its full sum.
    HeadTime2(out, c, 0, TotalFrameTime(Database.m_vAnime, P(c, 0), 9999));
    StrAppendFormat(out, " %s", name.c_str());
  }
}

void Effect(std::string& out, const cFlowCmd& c) {
  // Index 0 stands for erasing the effect, so entry 0 of the list is never named here.
  if (P(c, 0)) {
    HeadTime2(out, c, 0, TotalFrameTime(Database.m_vEffect, P(c, 0), 0));
    StrAppendFormat(out, " %s", EntryName(Database.m_vEffect, P(c, 0)).c_str());
  } else {
    HeadFixed(out, c, "P-0");
    out += " エフェクトの消去";
  }
}

template <class V>
void EffectRun(std::string& out, const cFlowCmd& c, const V& list) {
  const int i = P(c, 0);
  // The first parameter of the entry serves as its duration; an index outside the list gives 0.
  long long t = (i >= 0 && i < static_cast<int>(list.size())) ? list[i].m_nParam[0] : 0;
  // Run mode 2 takes twice as long, so a duration of 30 is shown as 60. The product is formed in
  // 64 bits because t is already wide.
  if (P(c, 1) == 2) t *= 2;
  HeadTime2(out, c, 0, t);
  if (i != 0) {
    StrAppendFormat(out, " %s", EntryName(list, i).c_str());
    // Mode 0 is the ordinary run and gets no word.
    if (P(c, 1)) StrAppendFormat(out, " %s", WordAt(EffectRunNames, P(c, 1)));
    if (P(c, 2)) out += " ループ実行";
  } else {
    out += " なし";
  }
}
void CharaEffect(std::string& out, const cFlowCmd& c) { EffectRun(out, c, Database.m_vCharaEffect); }
void ScrEffect(std::string& out, const cFlowCmd& c) { EffectRun(out, c, Database.m_vScrEffect); }

void Picture(std::string& out, const cFlowCmd& c) {
  if (P(c, 0)) {
    // The display modes work as in Message, but the mode is in parameter 8 and the time in
    // parameter 9.
    switch (P(c, 8)) {
      case 0: HeadFixed(out, c, "?"); break;
      case 1: HeadFixed(out, c, "P-0(∞)"); break;
      case 2: HeadTime2(out, c, 0, P(c, 9)); break;
      default: HeadFixed(out, c, ""); break;
    }
    StrAppendFormat(out, " %s", EntryName(Database.m_vPicture, P(c, 0)).c_str());
  } else {
    HeadFixed(out, c, "P-0");
    out += " ピクチャーの消去";
  }
}

void ScreenColour(std::string& out, const cFlowCmd& c) {
  // Widened before the multiplication below; two int operands would be multiplied in int and could
  // overflow.
  const long long time = P(c, 5);
  // Parameter 6 switches repeated flashing on, and only then does the count in parameter 7
  // multiply the time: 10 repeated 3 times shows "0(30)".
  HeadTime2(out, c, 0, P(c, 6) ? time * P(c, 7) : time);
  if (P(c, 4)) {
    out += " 元に戻す";
  } else {
    StrAppendFormat(out, " R%d G%d B%d %d%%", P(c, 0), P(c, 1), P(c, 2), P(c, 3));
    if (P(c, 6)) StrAppendFormat(out, " 瞬間表示 × %d", P(c, 7));
  }
}

void Background(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  StrAppendFormat(out, " %d番 を %s", P(c, 0), WordAt(BgShowNames, P(c, 1)));
}

void Sound(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  StrAppendFormat(out, " %s", EntryName(Database.m_vSound, P(c, 0)).c_str());
}

void Bgm(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  StrAppendFormat(out, " %s", EntryName(Database.m_vBgm, P(c, 0)).c_str());
}

void Code(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  // Expressions may contain "%" as an operator, so the text must go in as an argument and not as
  // the format.
  StrAppendFormat(out, " %s", c.m_strText.c_str());
}

void Arrange(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  const int kind = P(c, 0);
  // The range test must come first, because ParamDescs is called with this kind. A kind without
  // any parameters is refused as well, as there is nothing to rearrange; the head is already
  // written and stays before the warning.
  if (kind < 0 || kind >= kFlowKindCount || ParamDescs(kind).empty()) {
    out += " ※不正です。設定を見直して下さい。";
    return;
  }
  const cVector<cParamDesc>& descs = ParamDescs(kind);
  const int setting = P(c, 1);
  const char* settingName =
      (setting >= 0 && setting < static_cast<int>(descs.size())) ? descs[setting].name.c_str() : "";
  // The first argument is 0 because the stored kind is a flow kind number, whichever command list
  // this command itself is in.
  StrAppendFormat(out, " 次の 「%s」 の %s %s", CmdKindName(0, kind), settingName,
                  WordAt(OperatorWords, P(c, 2)));
  // Sources 0 and 1 are common and stage variables, with the index stored as it is; an unknown
  // source adds nothing.
  switch (P(c, 3)) {
    case 0: Quoted(out, P(c, 4), VarName(0, P(c, 4))); break;
    case 1: Quoted(out, P(c, 4), VarName(1, P(c, 4))); break;
    // Character and flow variables are stored as position + 1 here as well: the arrange
    // dialog writes them so, and the game player reads character variables 1 to 8 and flow
    // variables 1 (A) and 2 (B).
    case 2: StrAppendFormat(out, " 「%s」", StoredVarWord(CharaVarNames, P(c, 4))); break;
    case 3: StrAppendFormat(out, " 「%s」", StoredVarWord(FlowVarNames, P(c, 4))); break;
  }
}

void Loop(std::string& out, const cFlowCmd& c) {
  HeadTime(out, c, 0);
  // The parameters are printed in reverse order: parameter 1 is the number of following commands,
  // parameter 0 the number of repeats.
  StrAppendFormat(out, " 後続 %d 個のコマンドを %d 回繰り返す", P(c, 1), P(c, 0));
}

}  // namespace

void SetSummaryNames(const cSummaryNames* names) { g_names = names; }

// The position is the meaning: an entry inserted or moved gives the later kinds the wrong
// formatter, and the item table must keep step with it. Leaving an entry out would leave a null
// pointer at the end, which FormatCommand would call.
const CmdFormatter g_FlowCmdFormatters[39] = {
    Wait,          Straight,     GroundTurn,  Circle,      Chase,        Chase,
    OffScreen,     TimeOnly,     Turn,        Jump,        Shot,         Sword,
    SummonBlock,   SummonChara,  SummonItem,  FlowOperation, TimeZero,   GameWait,
    Message,       Warp,         SetTarget,   StatusOperation, StatusOperation2, Erase,
    GetItem,       TimeZero,     AnimeSet,    Anime,       Effect,       CharaEffect,
    ScrEffect,     Picture,      ScreenColour, Background, Sound,        Bgm,
    Code,          Arrange,      Loop,
};

// Item kind 1 is the flow change; item kind k >= 2 is flow kind k + 15.
const CmdFormatter g_ItemCmdFormatters[24] = {
    TimeZero,    TimeZero,        GameWait,         Message,   Warp,     SetTarget,
    StatusOperation, StatusOperation2, Erase,       GetItem,   TimeZero, AnimeSet,
    Anime,       Effect,          CharaEffect,      ScrEffect, Picture,  ScreenColour,
    Background,  Sound,           Bgm,              Code,      Arrange,  Loop,
};

void FormatCommand(std::string& out, const cFlowCmd& cmd) {
  const int kind = cmd.m_cKind;
  if (cmd.m_cItemCmd) {
    // The limits equal the table's size, and kind 1 is index 0. Item kind 3 reaches GameWait at
    // index 2, the same formatter as flow kind 18 at index 17.
    if (kind >= 1 && kind <= 24) g_ItemCmdFormatters[kind - 1](out, cmd);
  } else if (kind >= 1 && kind <= 39) {
    g_FlowCmdFormatters[kind - 1](out, cmd);
  }
}
