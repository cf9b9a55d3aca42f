// Golden bodies of the database entries, conditions, moves and shots: bytes built by hand from
// the stored layouts with a distinct value in every field, so that a member registered at the
// wrong file position (two members of one size swapped) shows, which a round trip through the
// records' own writer cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "model/anime.h"
#include "model/condition.h"
#include "model/database_global.h"
#include "model/db_entries.h"
#include "model/effect_entries.h"
#include "model/move.h"
#include "model/shot.h"
#include "record_bytes.h"

namespace {

// One stored field in file order: element width (8 = double), element count, and how the
// value of element e reaches the record's member.
// A field whose value the record checks on load has a fixed, valid value instead.
template <class R>
struct Field {
  int width;
  int count;
  void (*set)(R& r, int element, double value);
  bool fixed = false;
  double value = 0;
};

// One stored string in file order.
template <class R>
struct Text {
  void (*set)(R& r, const std::string& value);
};

template <class R>
struct Layout {
  std::vector<Field<R>> fields;
  std::vector<Text<R>> strings;
};

#define ML_FIELD(w, member) \
  { w, 1, [](Rec& r, int, double v) { r.member = static_cast<std::remove_reference_t<decltype(r.member)>>(v); } }
#define ML_ARRAY(w, n, member)                                                        \
  { w, n, [](Rec& r, int e, double v) {                                               \
      r.member[e] = static_cast<std::remove_reference_t<decltype(r.member[0])>>(v); } }
#define ML_FIXED(w, member, v)                                                              \
  { w, 1, [](Rec& r, int, double x) { r.member = static_cast<decltype(r.member)>(x); }, true, v }
#define ML_TEXT(member) \
  { [](Rec& r, const std::string& s) { r.member = s; } }

// The value of the k-th stored element of a body: every byte differs from its neighbours and
// from the same-width values of the other elements; `seed` keeps list elements apart.
double Value(int width, int k, int seed) {
  const int n = k + seed;
  switch (width) {
    case 1: return 0x11 + n;
    case 2: return ((n + 1) << 8) | (0x20 + n);
    case 4: return ((n + 1) << 24) | ((0x20 + n) << 16) | ((0x40 + n) << 8) | (0x60 + n);
    default: return 1.5 + n;
  }
}

// The golden body of `layout` with values from `seed`, and the record holding those values
// (its other members at their defaults).
template <class R>
Bytes Golden(const Layout<R>& layout, int seed, R* record) {
  cByteWriter w;
  w.U32(static_cast<uint32_t>(layout.fields.size()));
  int k = 0;
  for (const Field<R>& f : layout.fields) {
    for (int e = 0; e < f.count; ++e, ++k) {
      const double v = f.fixed ? f.value : Value(f.width, k, seed);
      f.set(*record, e, v);
      switch (f.width) {
        case 1: w.U8(static_cast<uint8_t>(v)); break;
        case 2: w.U16(static_cast<uint16_t>(v)); break;
        case 4: w.U32(static_cast<uint32_t>(v)); break;
        default: w.F64(v); break;
      }
    }
  }
  w.U32(static_cast<uint32_t>(layout.strings.size()));
  for (size_t i = 0; i < layout.strings.size(); ++i) {
    const std::string s = "s" + std::to_string(seed) + "-" + std::to_string(i);
    layout.strings[i].set(*record, s);
    w.Str(s);
  }
  return w.bytes();
}

// A data file of the current version holding `body`.
bool WriteBodyFile(const Bytes& body, const char* path) {
  cByteWriter w;
  w.U32(kProgramVersion).Raw(body);
  return WriteFileBytes(path, w.bytes());
}

// The first position where two bodies differ (the shorter one's size when one is a prefix);
// -1 when they are equal. Names the misplaced field in a failure.
long FirstDifference(const Bytes& a, const Bytes& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

// Loads the golden body into a fresh record, checks every registered member against
// `expected`, then checks that the loaded record and `expected` both save the golden bytes.
template <class R>
void CheckGolden(const Bytes& golden, R& expected, const char* name, R* loadedOut = nullptr) {
  ASSERT_TRUE(WriteBodyFile(golden, "golden.dat")) << name;
  R loaded;
  ASSERT_TRUE(LoadRecordFile(loaded, "golden.dat")) << name;
  EXPECT_EQ(IsSameRecord(loaded, expected), 1) << name;
  EXPECT_EQ(FirstDifference(SavedBody(expected), golden), -1) << name << ": the record's own writer";
  EXPECT_EQ(FirstDifference(SavedBody(loaded), golden), -1) << name << ": saved again";
  if (loadedOut) *loadedOut = loaded;
}

// A list section: int32 count, then the element bodies.
Bytes ListSection(const std::vector<Bytes>& bodies) {
  cByteWriter w;
  w.U32(static_cast<uint32_t>(bodies.size()));
  for (const Bytes& b : bodies) w.Raw(b);
  return w.bytes();
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- layouts, transcribed from the stored formats ------------------------------------------

Layout<cEdAnimeFrame> AnimeFrameLayout() {
  using Rec = cEdAnimeFrame;
  return {{ML_FIELD(4, m_nCel), ML_FIELD(4, m_nTime), ML_FIELD(4, m_bCommand)}, {}};
}

Layout<cEdAnime> AnimeLayout() {
  using Rec = cEdAnime;
  return {{ML_FIELD(2, m_nSampleNo), ML_FIELD(1, m_nSampleKind), ML_FIELD(2, m_nSampleCel)},
          {ML_TEXT(m_strName)}};
}

Layout<cEdAnimeSet> AnimeSetLayout() {
  using Rec = cEdAnimeSet;
  return {{ML_FIELD(4, m_nInvincibleOffset), ML_FIELD(4, m_nBlockOffset), ML_FIELD(4, m_nFlyOffset)},
          {ML_TEXT(m_strName)}};
}

Layout<cEdBmpCharaExc> BmpCharaExcLayout() {
  using Rec = cEdBmpCharaExc;
  return {{ML_FIELD(4, m_bNameFromFile), ML_FIELD(4, m_bGiant), ML_FIELD(4, m_nGiantSize)},
          {ML_TEXT(m_strName), ML_TEXT(m_strPath)}};
}

Layout<cEdSwordFrame> SwordFrameLayout() {
  using Rec = cEdSwordFrame;
  return {{ML_FIELD(4, m_nOffsetX), ML_FIELD(4, m_nOffsetY), ML_FIELD(4, m_bMirrorX),
           ML_FIELD(4, m_bMirrorY), ML_FIELD(4, m_nDirection), ML_FIELD(4, m_nSrcX),
           ML_FIELD(4, m_nSrcY), ML_FIELD(4, m_nWidth), ML_FIELD(4, m_nHeight),
           ML_FIELD(4, m_nTime)},
          {}};
}

Layout<cEdSwordType> SwordTypeLayout() {
  using Rec = cEdSwordType;
  return {{ML_FIELD(4, m_bNameFromFile)},
          {ML_TEXT(m_strName), ML_TEXT(m_strLeftPath), ML_TEXT(m_strRightPath)}};
}

Layout<cEdEffectFrame> EffectFrameLayout() {
  using Rec = cEdEffectFrame;
  return {{ML_FIELD(4, m_nCel), ML_FIELD(4, m_nTime)}, {}};
}

Layout<cEdEffect> EffectLayout() {
  using Rec = cEdEffect;
  return {{ML_FIELD(4, m_bNameFromFile), ML_FIELD(4, m_nWidth), ML_FIELD(4, m_nHeight),
           ML_FIELD(4, m_bAllowGiant)},
          {ML_TEXT(m_strName), ML_TEXT(m_strPath)}};
}

// Pictures and sounds: the name-from-file flag, then name and path.
template <class Rec>
Layout<Rec> NamedFileLayout() {
  return {{ML_FIELD(4, m_bNameFromFile)}, {ML_TEXT(m_strName), ML_TEXT(m_strPath)}};
}

Layout<cEdBgm> BgmLayout() {
  using Rec = cEdBgm;
  return {{ML_FIELD(4, m_bNameFromFile), ML_FIELD(4, m_nVolume)},
          {ML_TEXT(m_strName), ML_TEXT(m_strPath)}};
}

// Character and screen effects: the kind, then the five parameters as one field.
template <class Rec>
Layout<Rec> EffectEntryLayout() {
  return {{ML_FIELD(4, m_nKind), ML_ARRAY(4, 5, m_nParam)}, {ML_TEXT(m_strName)}};
}

Layout<cCond> CondLayout() {
  using Rec = cCond;
  return {{ML_FIELD(1, m_cKind), ML_FIELD(4, m_nValue), ML_FIELD(4, m_nRandMin),
           ML_FIELD(4, m_nRandMax), ML_FIELD(1, m_cSubject), ML_FIELD(1, m_cItem),
           ML_FIELD(1, m_cOpt1), ML_FIELD(1, m_cVarType), ML_FIELD(2, m_sVar),
           ML_FIELD(1, m_cFlowVar), ML_FIELD(1, m_cRightKind), ML_FIELD(1, m_cRightSubject),
           ML_FIELD(1, m_cRightItem), ML_FIELD(1, m_cRightVarType), ML_FIELD(2, m_sRightVar),
           ML_FIELD(1, m_cRightFlowVar), ML_FIELD(1, m_cCompare), ML_FIELD(1, m_cPercent),
           ML_FIELD(1, m_cLeftCoord), ML_FIELD(1, m_cRightCoord), ML_FIELD(1, m_cLeftGiantPos),
           ML_FIELD(1, m_cRightGiantPos), ML_FIELD(1, m_cDirection)},
          {}};
}

Layout<cCondList> CondListLayout() {
  using Rec = cCondList;
  return {{ML_FIELD(1, m_cUse), ML_FIELD(1, m_cJudgeType)}, {}};
}

Layout<cEdMove> MoveLayout() {
  using Rec = cEdMove;
  return {{ML_FIELD(1, m_cSetType), ML_FIELD(1, m_cDirection), ML_FIELD(2, m_sAngle),
           ML_FIELD(2, m_sAngleClone), ML_FIELD(1, m_cAngleReverse), ML_FIELD(1, m_cTargetXOn),
           ML_FIELD(1, m_cTargetYOn), ML_FIELD(2, m_sTargetX), ML_FIELD(2, m_sTargetY),
           ML_FIELD(2, m_sTargetXDot), ML_FIELD(2, m_sTargetYDot), ML_FIELD(1, m_cTargetType),
           ML_FIELD(1, m_cTargetUnit), ML_FIELD(1, m_cGiantPos), ML_FIELD(1, m_cUntilReached),
           ML_FIELD(1, m_cNoMoveX), ML_FIELD(1, m_cNoMoveY), ML_FIELD(1, m_cMirrorX),
           ML_FIELD(1, m_cMirrorY), ML_FIELD(1, m_cReverseOnTurn), ML_FIELD(1, m_cNoJitter),
           ML_FIELD(1, m_cKeepFacing), ML_FIELD(1, m_cTimeType), ML_FIELD(2, m_sSpeed),
           ML_FIELD(2, m_sSpeedClone), ML_FIELD(2, m_sDistance), ML_FIELD(2, m_sDistanceClone),
           ML_FIELD(1, m_cDistanceUnit), ML_FIELD(2, m_sRadius), ML_FIELD(2, m_sRadiusClone),
           ML_FIELD(1, m_cInertia), ML_FIELD(2, m_sMaxSpeed), ML_FIELD(8, m_dTurnCorrection),
           ML_FIELD(1, m_cAnime), ML_FIELD(1, m_cTarget)},
          {}};
}

// The range value is stored before its flag (fields 37 and 38). The effect index must name
// an entry of the effect database (the load clears any other).
Layout<cEdShot> ShotLayout() {
  using Rec = cEdShot;
  return {{ML_FIELD(1, m_cCount), ML_FIELD(1, m_cFormation), ML_ARRAY(2, 3, m_sFormParam),
           ML_FIELD(1, m_cSubject), ML_FIELD(1, m_cDirection), ML_FIELD(1, m_cAim),
           ML_FIELD(1, m_cAimTarget), ML_FIELD(2, m_sAngle), ML_FIELD(2, m_sAngleClone),
           ML_FIELD(1, m_cAngleReverse), ML_FIELD(2, m_sSpread), ML_FIELD(1, m_cPosByAngle),
           ML_FIELD(1, m_cClones), ML_FIELD(2, m_sOffsetX), ML_FIELD(2, m_sOffsetXClone),
           ML_FIELD(2, m_sOffsetY), ML_FIELD(2, m_sOffsetYClone), ML_FIELD(1, m_cMirrorX),
           ML_FIELD(1, m_cMirrorY), ML_FIELD(2, m_sGraphic), ML_FIELD(1, m_cZ),
           ML_FIELD(1, m_cTransparent), ML_FIELD(1, m_cSameForce), ML_FIELD(1, m_cForce),
           ML_FIELD(1, m_cReserved1), ML_FIELD(1, m_cGiant), ML_FIELD(1, m_cReserved2),
           ML_FIELD(1, m_cMoveType), ML_ARRAY(2, 3, m_sMoveParam), ML_FIELD(1, m_cMoveTarget),
           ML_FIELD(1, m_cScrollSync), ML_FIELD(2, m_sSpeed), ML_FIELD(2, m_sSpeedClone),
           ML_FIELD(1, m_cAccelOn), ML_FIELD(2, m_sAccel), ML_FIELD(2, m_sAccelClone),
           ML_FIELD(2, m_sRange), ML_FIELD(1, m_cRangeOn), ML_FIELD(2, m_sRangeClone),
           ML_FIELD(1, m_cNoVanishAtEnd), ML_FIELD(1, m_cLifeOn), ML_FIELD(2, m_sLife),
           ML_FIELD(2, m_sLifeClone), ML_FIELD(1, m_cPierceBlock), ML_FIELD(1, m_cPierceChara),
           ML_FIELD(1, m_cPierceBlockChara), ML_FIELD(1, m_cVanishByShot),
           ML_FIELD(1, m_cVanishValue), ML_FIELD(4, m_nPower), ML_FIELD(2, m_sReserved3),
           ML_FIELD(1, m_cImpact), ML_FIXED(2, m_sEffect, 1), ML_FIELD(1, m_cItemPalette),
           ML_FIELD(2, m_sItemIndex), ML_FIELD(1, m_cSummonType), ML_FIELD(1, m_cFailOnHero),
           ML_FIELD(1, m_cFailOnEnemy), ML_FIELD(1, m_cSummonPalette),
           ML_FIELD(2, m_sSummonIndex), ML_FIELD(1, m_cSummonForce), ML_FIELD(1, m_cNoScore),
           ML_FIELD(1, m_cFaceAway), ML_FIELD(1, m_cAttack), ML_FIELD(1, m_cValidFlow)},
          {}};
}

#undef ML_FIELD
#undef ML_ARRAY
#undef ML_FIXED
#undef ML_TEXT

// A record without lists: its golden body checked both ways.
template <class R>
void CheckFlat(const Layout<R>& layout, const char* name, size_t fieldCount, size_t bodyBytes) {
  EXPECT_EQ(layout.fields.size(), fieldCount) << name;
  R expected;
  const Bytes golden = Golden(layout, 0, &expected);
  EXPECT_EQ(golden.size(), bodyBytes) << name;
  CheckGolden(golden, expected, name);
}

// A record whose body ends with one list: its golden body, then the list section of one
// golden element body per seed; the loaded elements are checked one by one.
template <class R, class E>
void CheckWithList(const Layout<R>& layout, const Layout<E>& elementLayout,
                   cVector<E> R::*list, std::initializer_list<int> seeds, const char* name) {
  R expected;
  Bytes golden = Golden(layout, 0, &expected);
  (expected.*list).clear();
  std::vector<Bytes> elements;
  for (int seed : seeds) {
    E e;
    elements.push_back(Golden(elementLayout, seed, &e));
    (expected.*list).push_back(e);
  }
  golden = Join(golden, ListSection(elements));
  R loaded;
  CheckGolden(golden, expected, name, &loaded);
  ASSERT_EQ((loaded.*list).size(), seeds.size()) << name;
  for (size_t i = 0; i < seeds.size(); ++i)
    EXPECT_EQ(IsSameRecord((loaded.*list)[i], (expected.*list)[i]), 1) << name << " " << i;
}

}  // namespace

TEST(GoldenBody, RecordsWithoutLists) {
  const cDatabase saved = Database;
  if (Database.m_vEffect.size() < 2) Database.m_vEffect.resize(2);
  // Sizes: 4 (field count) + field bytes + 4 (string count) + per string 4 + "s0-N" + 0.
  CheckFlat(BmpCharaExcLayout(), "Bmp_CharaExc", 3, 4 + 12 + 4 + 2 * 9);
  CheckFlat(SwordFrameLayout(), "sword position", 10, 4 + 40 + 4);
  CheckFlat(EffectFrameLayout(), "effect frame", 2, 4 + 8 + 4);
  CheckFlat(AnimeFrameLayout(), "animation frame", 3, 20);
  CheckFlat(NamedFileLayout<cEdPicture>(), "Picture", 1, 4 + 4 + 4 + 2 * 9);
  CheckFlat(NamedFileLayout<cEdSound>(), "Sound", 1, 4 + 4 + 4 + 2 * 9);
  CheckFlat(BgmLayout(), "Bgm", 2, 4 + 8 + 4 + 2 * 9);
  CheckFlat(EffectEntryLayout<cEdCharaEffect>(), "CharaEffect", 2, 4 + 24 + 4 + 9);
  CheckFlat(EffectEntryLayout<cEdScrEffect>(), "ScrEffect", 2, 4 + 24 + 4 + 9);
  CheckFlat(CondLayout(), "condition", 23, 42);
  CheckFlat(MoveLayout(), "move", 35, 63);
  CheckFlat(ShotLayout(), "shot", 64, 4 + 97 + 4);
  Database = saved;
}

TEST(GoldenBody, AnimationSetWithItsSlots) {
  cEdAnimeSet expected;
  Bytes golden = Golden(AnimeSetLayout(), 0, &expected);
  expected.m_vSlot.clear();
  std::vector<Bytes> slots;
  for (int seed : {10, 20, 30, 40}) {
    cEdAnime slot;
    Bytes body = Golden(AnimeLayout(), seed, &slot);
    slot.m_vFrame.clear();
    cEdAnimeFrame f;
    body = Join(body, ListSection({Golden(AnimeFrameLayout(), seed + 5, &f)}));
    slot.m_vFrame.push_back(f);
    slots.push_back(body);
    expected.m_vSlot.push_back(slot);
  }
  golden = Join(golden, ListSection(slots));
  cEdAnimeSet loaded;
  CheckGolden(golden, expected, "AnimeSet", &loaded);
  ASSERT_EQ(loaded.m_vSlot.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(IsSameRecord(loaded.m_vSlot[i], expected.m_vSlot[i]), 1) << i;
    ASSERT_EQ(loaded.m_vSlot[i].m_vFrame.size(), 1u) << i;
    EXPECT_EQ(IsSameRecord(loaded.m_vSlot[i].m_vFrame[0], expected.m_vSlot[i].m_vFrame[0]), 1) << i;
  }
}

TEST(GoldenBody, RecordsWithLists) {
  CheckWithList(AnimeLayout(), AnimeFrameLayout(), &cEdAnime::m_vFrame, {10, 20}, "Anime");
  CheckWithList(SwordTypeLayout(), SwordFrameLayout(), &cEdSwordType::m_vFrame, {10, 30},
                "SwordType");
  CheckWithList(EffectLayout(), EffectFrameLayout(), &cEdEffect::m_vFrame, {10, 20, 30}, "Effect");
  CheckWithList(CondListLayout(), CondLayout(), &cCondList::m_vCond, {5, 40}, "condition list");
}
