// The arrange command's parameter table: per kind, the settings with their names, ranges and
// where each is stored (the command, its parameter list, its move or its shot).
#include "script/param_table.h"

#include <type_traits>

#include "model/flow.h"
#include "model/move.h"
#include "model/shot.h"

namespace {

// Maps a command kind and a setting number to a name, a range and a pair of accessor functions.
// Each Slot array holds one kind's settings, and SlotsOf picks the array for BuildParamTable,
// GetParam and SetParam alike, so descriptions and accessors share the same numbering.
// BuildParamTable copies names and ranges into g_ParamTable and has to run before ParamDescs is
// used; GetParam and SetParam go straight to the arrays and do not need the table. An accessor
// reaches a member of the command, its move or its shot, or an entry of its parameter list, and
// does nothing when that target is absent.
constexpr int kKindCount = 40;
// The largest 32-bit signed value, used where a setting has no upper limit of its own. The write
// accessor still casts to the type of the member.
constexpr int kMaxInt = 2147483647;

// Where a member lives: the record of its class that the command carries (null when the
// command has none).
template <class C> C* Record(cFlowCmd& c);
// The command is its own record, so settings stored in cFlowCmd itself are reachable even without
// a move or shot. Record has no general body: a member of a further class needs its own
// specialisation here.
template <> cFlowCmd* Record<cFlowCmd>(cFlowCmd& c) { return &c; }
// A borrowed pointer; the command keeps ownership of the move.
template <> cEdMove* Record<cEdMove>(cFlowCmd& c) { return c.m_spMove.get(); }
template <> cEdShot* Record<cEdShot>(cFlowCmd& c) { return c.m_spShot.get(); }

// Splits a member pointer constant into its class and its type. A table row then names only the
// member: &cEdMove::m_sAngle gives Class = cEdMove, which selects the move as record, and Type
// decides between the array and the plain access.
template <auto F> struct MemberOf;
template <class C, class T, T C::*F> struct MemberOf<F> {
  using Class = C;
  using Type = T;
};

// A member of the command, its move or its shot; I is the element of an array member.
template <auto F, int I = 0>
bool ReadMember(const cFlowCmd& cmd, int* out) {
  using M = MemberOf<F>;
  // Record takes a non-const command because both accessors share it. The cast is sound here since
  // r is only read.
  const auto* r = Record<typename M::Class>(const_cast<cFlowCmd&>(cmd));
  if (!r) return false;
  if constexpr (std::is_array_v<typename M::Type>) *out = (r->*F)[I];
  else *out = r->*F;
  return true;
}

// Counterpart of ReadMember. A command without the needed move or shot drops the value; no record
// is created for it.
template <auto F, int I = 0>
void WriteMember(cFlowCmd& cmd, int value) {
  using M = MemberOf<F>;
  auto* r = Record<typename M::Class>(cmd);
  if (!r) return;
  if constexpr (std::is_array_v<typename M::Type>) {
    using E = std::remove_extent_t<typename M::Type>;
    (r->*F)[I] = static_cast<E>(value);
  } else {
    // The cast narrows without a range check, so a value too large for the member is stored
    // changed, not refused.
    r->*F = static_cast<typename M::Type>(value);
  }
}

// Parameter p of the command's parameter list (absent when the list is shorter).
template <int P>
bool ReadP(const cFlowCmd& cmd, int* out) {
  // The last entry used must exist: ML_P(13) needs a list of at least 14 entries.
  if (P >= static_cast<int>(cmd.m_vParam.size())) return false;
  *out = cmd.m_vParam[P];
  return true;
}
// Writing past the end is dropped and does not grow the list, so the length the command was given
// stays as it is.
template <int P>
void WriteP(cFlowCmd& cmd, int value) {
  if (P < static_cast<int>(cmd.m_vParam.size())) cmd.m_vParam[P] = value;
}

// Status operation: the left variable is p5 for a flow variable (p0 = 2), else p2; the right
// one p15 for a flow variable (p7 = 4), else p12.
int Param(const cFlowCmd& cmd, int p) {
  // A missing entry reads as 0. That is neither 2 for p0 nor 4 for p7, so a short list selects p2
  // and p12 below.
  return p < static_cast<int>(cmd.m_vParam.size()) ? cmd.m_vParam[p] : 0;
}
// The entry is chosen on each call from the current p0, so changing p0 redirects this setting to
// another entry.
bool ReadLeftVar(const cFlowCmd& c, int* out) {
  return Param(c, 0) == 2 ? ReadP<5>(c, out) : ReadP<2>(c, out);
}
// Must test p0 exactly as ReadLeftVar does, otherwise a stored value would be read back from a
// different entry.
void WriteLeftVar(cFlowCmd& c, int v) { Param(c, 0) == 2 ? WriteP<5>(c, v) : WriteP<2>(c, v); }
bool ReadRightVar(const cFlowCmd& c, int* out) {
  return Param(c, 7) == 4 ? ReadP<15>(c, out) : ReadP<12>(c, out);
}
void WriteRightVar(cFlowCmd& c, int v) { Param(c, 7) == 4 ? WriteP<15>(c, v) : WriteP<12>(c, v); }

// One setting of one kind. The range only describes the setting: neither accessor checks it. Plain
// function pointers are enough because each accessor is a template instance that carries its
// target in its type arguments.
struct Slot {
  const char* name;
  int min, max;
  bool (*read)(const cFlowCmd&, int*);
  void (*write)(cFlowCmd&, int);
};

// Expands to both accessors for the same member, so a row cannot read one member and write
// another. The argument includes the ampersand.
#define ML_MEMBER(F) &ReadMember<F>, &WriteMember<F>
#define ML_ELEMENT(F, I) &ReadMember<F, I>, &WriteMember<F, I>
#define ML_P(N) &ReadP<N>, &WriteP<N>

// A row's position is the setting number callers pass in: the angle is setting 4. Inserting or
// reordering rows renumbers the settings, in this and the other arrays.
const Slot kStraight[] = {
    {"目標X", -16383, 16383, ML_MEMBER(&cEdMove::m_sTargetX)},
    {"目標X(dot)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetXDot)},
    {"目標Y", -16383, 16383, ML_MEMBER(&cEdMove::m_sTargetY)},
    {"目標Y(dot)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetYDot)},
    {"角度", -7200, 7200, ML_MEMBER(&cEdMove::m_sAngle)},
    {"分身値による増加角度", -7200, 7200, ML_MEMBER(&cEdMove::m_sAngleClone)},
};
// The same six members as kStraight in the same order, but X and Y are offsets here and limited to
// 640 either way.
const Slot kCharge[] = {
    {"目標のズレX(bl)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetX)},
    {"目標Xのズレ(dot)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetXDot)},
    {"目標Yのズレ(bl)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetY)},
    {"目標Yのズレ(dot)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetYDot)},
    {"角度", -7200, 7200, ML_MEMBER(&cEdMove::m_sAngle)},
    {"分身値による増加角度", -7200, 7200, ML_MEMBER(&cEdMove::m_sAngleClone)},
};
// The first two settings are kept in the move's radius members, and the target offsets start at
// setting 2.
const Slot kHoming[] = {
    {"誘導性能の悪さ", 0, 10, ML_MEMBER(&cEdMove::m_sRadius)},
    {"分身値による増加誘導性能の悪さ", 0, 10, ML_MEMBER(&cEdMove::m_sRadiusClone)},
    {"目標Xのズレ(bl)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetX)},
    {"目標Xのズレ(dot)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetXDot)},
    {"目標Yのズレ(bl)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetY)},
    {"目標Yのズレ(dot)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetYDot)},
};
// Stored in the command itself, so it needs neither move nor shot.
const Slot kSoundOnly[] = {{"効果音", 1, 9999, ML_MEMBER(&cFlowCmd::m_sSe)}};
// The sound, setting 14, is the one row stored in the command; the others need a shot. On a
// command without a shot only setting 14 can be read or written.
const Slot kShot[] = {
    {"グラフィック", 1, 120, ML_MEMBER(&cEdShot::m_sGraphic)},
    {"Z座標", 0, 7, ML_MEMBER(&cEdShot::m_cZ)},
    {"フォーメーション固有1", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 0)},
    {"フォーメーション固有2", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 1)},
    {"フォーメーション固有3", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 2)},
    {"発射数", 1, 127, ML_MEMBER(&cEdShot::m_cCount)},
    {"発射数に対する分身数", 0, 20, ML_MEMBER(&cEdShot::m_cClones)},
    {"角度のズレ", -7200, 7200, ML_MEMBER(&cEdShot::m_sAngle)},
    {"分身値による角度のズレ", -7200, 7200, ML_MEMBER(&cEdShot::m_sAngleClone)},
    {"分散角度", 0, 180, ML_MEMBER(&cEdShot::m_sSpread)},
    {"発射位置のズレX(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetX)},
    {"分身値による発射位置のズレX(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetXClone)},
    {"発射位置のズレY(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetY)},
    {"分身値による発射位置のズレY(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetYClone)},
    {"効果音", 1, 9999, ML_MEMBER(&cFlowCmd::m_sSe)},
    {"勢力", 0, 7, ML_MEMBER(&cEdShot::m_cForce)},
    {"移動タイプ固有1", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sMoveParam, 0)},
    {"移動タイプ固有2", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sMoveParam, 1)},
    {"移動タイプ固有3", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sMoveParam, 2)},
    {"速度", -200, 200, ML_MEMBER(&cEdShot::m_sSpeed)},
    {"分身値による増加速度", -200, 200, ML_MEMBER(&cEdShot::m_sSpeedClone)},
    {"加速度", -200, 200, ML_MEMBER(&cEdShot::m_sAccel)},
    {"分身値による増加加速度", -200, 200, ML_MEMBER(&cEdShot::m_sAccelClone)},
    {"飛距離(hbl)", 0, 64, ML_MEMBER(&cEdShot::m_sRange)},
    {"分身値による増加飛距離", -40, 40, ML_MEMBER(&cEdShot::m_sRangeClone)},
    {"存在時間(1/10s)", 1, 999, ML_MEMBER(&cEdShot::m_sLife)},
    {"分身値よる増加存在時間", -99, 99, ML_MEMBER(&cEdShot::m_sLifeClone)},
    {"消滅値", 1, 9, ML_MEMBER(&cEdShot::m_cVanishValue)},
    {"威力", -999999, 999999, ML_MEMBER(&cEdShot::m_nPower)},
    {"衝撃", -20, 20, ML_MEMBER(&cEdShot::m_cImpact)},
    {"エフェクト", 1, 999, ML_MEMBER(&cEdShot::m_sEffect)},
    {"取得アイテム", 1, 9999, ML_MEMBER(&cEdShot::m_sItemIndex)},
};
// Uses members that kShot also lists, but with its own numbering: the power is setting 2 here and
// setting 28 there.
const Slot kSword[] = {
    {"勢力", 0, 7, ML_MEMBER(&cEdShot::m_cForce)},
    {"Z座標", 0, 7, ML_MEMBER(&cEdShot::m_cZ)},
    {"威力", -999999, 999999, ML_MEMBER(&cEdShot::m_nPower)},
    {"衝撃", -20, 20, ML_MEMBER(&cEdShot::m_cImpact)},
    {"エフェクト", 1, 999, ML_MEMBER(&cEdShot::m_sEffect)},
    {"取得アイテム", 1, 9999, ML_MEMBER(&cEdShot::m_sItemIndex)},
    {"効果音", 1, 9999, ML_MEMBER(&cFlowCmd::m_sSe)},
};
// The summons keep their settings in shot members that shots use otherwise: "数" in the
// number of shots, the position offsets in the firing offsets, the lifetime in the range.
const Slot kSummonBlock[] = {
    {"ブロック", 1, 9999, ML_MEMBER(&cEdShot::m_sSummonIndex)},
    {"フォーメーション固有1", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 0)},
    {"フォーメーション固有2", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 1)},
    {"フォーメーション固有3", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 2)},
    {"数", 1, 127, ML_MEMBER(&cEdShot::m_cCount)},
    {"召喚位置のズレX(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetX)},
    {"召喚位置のズレY(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetY)},
    {"効果音", 1, 9999, ML_MEMBER(&cFlowCmd::m_sSe)},
};
// The lifetime sits in m_sRange with a limit of 9999, while kShot allows that same member only 64.
const Slot kSummonChara[] = {
    {"キャラ", 1, 9999, ML_MEMBER(&cEdShot::m_sSummonIndex)},
    {"存在時間(1/10s)", 1, 9999, ML_MEMBER(&cEdShot::m_sRange)},
    {"勢力", 0, 7, ML_MEMBER(&cEdShot::m_cForce)},
    {"フォーメーション固有1", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 0)},
    {"フォーメーション固有2", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 1)},
    {"フォーメーション固有3", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 2)},
    {"数", 1, 127, ML_MEMBER(&cEdShot::m_cCount)},
    {"召喚位置のズレX(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetX)},
    {"召喚位置のズレY(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetY)},
    {"効果音", 1, 9999, ML_MEMBER(&cFlowCmd::m_sSe)},
};
// Like kSummonChara without the force row, so later settings move up by one: the count is setting
// 5 here and 6 there.
const Slot kSummonItem[] = {
    {"アイテム", 1, 9999, ML_MEMBER(&cEdShot::m_sSummonIndex)},
    {"存在時間(1/10s)", 1, 9999, ML_MEMBER(&cEdShot::m_sRange)},
    {"フォーメーション固有1", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 0)},
    {"フォーメーション固有2", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 1)},
    {"フォーメーション固有3", 0, kMaxInt, ML_ELEMENT(&cEdShot::m_sFormParam, 2)},
    {"数", 1, 127, ML_MEMBER(&cEdShot::m_cCount)},
    {"召喚位置のズレX(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetX)},
    {"召喚位置のズレY(dot)", -640, 640, ML_MEMBER(&cEdShot::m_sOffsetY)},
    {"効果音", 1, 9999, ML_MEMBER(&cFlowCmd::m_sSe)},
};
// Setting numbers and parameter numbers differ: setting 1 is p6 and setting 3 is p3.
const Slot kStageClear[] = {
    {"次のステージの番号", 1, 99, ML_P(1)},
    {"次のステージの初期位置X(bl)", 0, 999, ML_P(6)},
    {"次のステージの初期位置Y(bl)", 0, 999, ML_P(7)},
    {"クリア後のワールドマップの位置X", 0, 999, ML_P(3)},
    {"クリア後のワールドマップの位置Y", 0, 999, ML_P(4)},
};
const Slot kMessage[] = {
    {"メッセージID", 0, 999, ML_P(13)},
    {"座標X", 0, 16383, ML_P(1)},
    {"座標Y", 0, 16383, ML_P(2)},
    {"表示位置のズレX(dot)", -999, 999, ML_P(3)},
    {"表示位置のズレY(dot)", -999, 999, ML_P(4)},
};
// Both target coordinates come before both dot offsets, unlike kStraight: setting 3 is Y here, the
// X dot offset there.
const Slot kWarp[] = {
    {"距離(hbl)", 0, 64, ML_MEMBER(&cEdMove::m_sDistance)},
    {"分身値による増加距離(hbl)", -40, 40, ML_MEMBER(&cEdMove::m_sDistanceClone)},
    {"目標X", -16383, 16383, ML_MEMBER(&cEdMove::m_sTargetX)},
    {"目標Y", -16383, 16383, ML_MEMBER(&cEdMove::m_sTargetY)},
    {"目標Xのズレ(dot)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetXDot)},
    {"目標Yのズレ(dot)", -640, 640, ML_MEMBER(&cEdMove::m_sTargetYDot)},
};
const Slot kTarget[] = {
    {"対象勢力", 0, 7, ML_P(2)},
    {"対象キャラID", 0, 99, ML_P(10)},
    {"キャラ変数と比較する数値", -999999, 999999, ML_P(13)},
};
// The two variables have their own accessors because their entry depends on p0 or p7; the other
// rows use fixed entries.
const Slot kStatus[] = {
    {"変数（左辺）", 1, 999, &ReadLeftVar, &WriteLeftVar},
    {"定数", -999999, 999999, ML_P(8)},
    {"乱数の最小値", -999999, 999999, ML_P(9)},
    {"乱数の最大値", -999999, 999999, ML_P(10)},
    {"変数（右辺）", 1, 999, &ReadRightVar, &WriteRightVar},
};
const Slot kErase[] = {{"対象勢力", 0, 7, ML_P(1)}};
const Slot kGetItem[] = {{"アイテム", 1, 9999, ML_P(1)}};
const Slot kGraphic[] = {{"グラフィック", 1, 999, ML_P(1)}, {"ズレ", -999, 999, ML_P(2)}};
const Slot kEffect[] = {
    {"エフェクト", 1, 999, ML_P(0)},
    {"座標X", 0, 16383, ML_P(2)},
    {"座標Y", 0, 16383, ML_P(3)},
    {"表示位置のズレX(dot)", -999, 999, ML_P(4)},
    {"表示位置のズレY(dot)", -999, 999, ML_P(5)},
    {"拡大率(%)", 1, 1000, ML_P(7)},
};
const Slot kCharaEffect[] = {{"キャラエフェクト", 1, 999, ML_P(0)}};
const Slot kScrEffect[] = {{"画面エフェクト", 1, 999, ML_P(0)}};
// The rows of kEffect with an ID from p13 inserted as setting 1. The X coordinate is p2 in both,
// but setting 2 here and setting 1 there.
const Slot kPicture[] = {
    {"ピクチャー", 1, 9999, ML_P(0)},
    {"ピクチャーID", 0, 999, ML_P(13)},
    {"座標X", 0, 16383, ML_P(2)},
    {"座標Y", 0, 16383, ML_P(3)},
    {"表示位置のズレX(dot)", -999, 999, ML_P(4)},
    {"表示位置のズレY(dot)", -999, 999, ML_P(5)},
    {"拡大率(%)", 1, 1000, ML_P(7)},
};
const Slot kScreenColour[] = {
    {"R", 0, 255, ML_P(0)}, {"G", 0, 255, ML_P(1)}, {"B", 0, 255, ML_P(2)}, {"%", 0, 100, ML_P(3)},
};
const Slot kBackground[] = {{"背景番号", 1, 8, ML_P(0)}};
const Slot kSound[] = {{"効果音", 1, 9999, ML_P(0)}};
const Slot kBgm[] = {{"BGM", 1, 999, ML_P(0)}};

#undef ML_MEMBER
#undef ML_ELEMENT
#undef ML_P

// A view of one static array. The default, with count 0, stands for a kind without settings and
// makes every setting number out of range.
struct KindSlots {
  const Slot* slots = nullptr;
  int count = 0;
};

template <size_t N>
KindSlots Of(const Slot (&s)[N]) {
  // The count comes from the array's type, so it follows when rows are added or removed.
  return {s, static_cast<int>(N)};
}

// The settings of each kind, by kind number.
KindSlots SlotsOf(int kind) {
  switch (kind) {
    case 2: return Of(kStraight);
    case 5: return Of(kCharge);
    case 6: return Of(kHoming);
    case 9: case 10: return Of(kSoundOnly);
    case 11: return Of(kShot);
    case 12: return Of(kSword);
    case 13: return Of(kSummonBlock);
    case 14: return Of(kSummonChara);
    case 15: return Of(kSummonItem);
    case 17: return Of(kStageClear);
    case 19: return Of(kMessage);
    case 20: return Of(kWarp);
    case 21: return Of(kTarget);
    case 22: return Of(kStatus);
    case 24: return Of(kErase);
    case 25: return Of(kGetItem);
    case 26: return Of(kGraphic);
    case 29: return Of(kEffect);
    case 30: return Of(kCharaEffect);
    case 31: return Of(kScrEffect);
    case 32: return Of(kPicture);
    case 33: return Of(kScreenColour);
    case 34: return Of(kBackground);
    case 35: return Of(kSound);
    case 36: return Of(kBgm);
    // An unlisted or out-of-range kind gets the empty view, so GetParam and SetParam ignore it.
    default: return {};
  }
}

cVector<cVector<cParamDesc>> g_ParamTable;

}  // namespace

void BuildParamTable() {
  // Gives every kind a row, empty or not, and drops earlier content, so a second call does not
  // duplicate settings. kKindCount has to stay above the highest kind in SlotsOf, now 36, as the
  // loop stops there.
  g_ParamTable.assign(kKindCount, cVector<cParamDesc>());
  for (int kind = 0; kind < kKindCount; ++kind) {
    const KindSlots k = SlotsOf(kind);
    for (int i = 0; i < k.count; ++i)
      g_ParamTable[kind].push_back({k.slots[i].name, k.slots[i].min, k.slots[i].max});
  }
}

// The reference points into the table and does not outlive a rebuild.
const cVector<cParamDesc>& ParamDescs(int kind) { return g_ParamTable.At(kind); }

// Kinds without settings (among them the turning and circular moves and the off-screen
// move, whose accessors reach nothing) leave `out` and the command untouched.
void GetParam(int kind, int setting, const cFlowCmd& cmd, int& out) {
  const KindSlots k = SlotsOf(kind);
  if (setting < 0 || setting >= k.count) return;
  // Read into a local first, so `out` is assigned only after a successful read.
  int value = 0;
  if (k.slots[setting].read(cmd, &value)) out = value;
}

void SetParam(int kind, int setting, cFlowCmd& cmd, int value) {
  const KindSlots k = SlotsOf(kind);
  if (setting < 0 || setting >= k.count) return;
  // The value goes through unchecked against the row's min and max.
  k.slots[setting].write(cmd, value);
}
