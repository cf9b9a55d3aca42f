// The shot record: its layout per file version, defaults, upgrades and validation, and the
// formation, move-type and option tables.
#include "model/shot.h"

#include "foundation/version.h"
#include "model/database_global.h"

// Carries a shot between memory and a versioned file. RegisterFields sets the field order for a
// version, the base record reads or writes by it, and Load then fills in members an older file
// lacked before Validate corrects two of them. Save runs the same Validate before writing. The
// tables ahead of the class code are constant data matched by position: a formation or move type
// row belongs to the name at the same index, and its three parameter slots are as many as
// m_sFormParam and m_sMoveParam hold.
const cShotPattern ShotFormationTable[kShotFormationCount] = {
    // 直進A
    {{{"間隔(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
    // 直進B
    {{{"間隔(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
    // 拡散
    {{{"角度", 0, 180, 30}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
    // 落雷
    {{{"間隔(hbl)", 0, 40, 0}, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}}},
    // 爆発
    {{{"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
    // 包囲
    {{{"距離(hbl)", 0, 40, 6}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
};

// Row order is shared with ShotMoveTypeNames, so a row added or moved here needs the same change
// there. The position of a parameter also counts: 対象勢力 is the second slot for 近いキャラを狙う but the
// third for the two 近いキャラへ誘導 rows.
const cShotPattern ShotMoveTypeTable[kShotMoveTypeCount] = {
    // 直進
    {{{"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
    // 主人公を狙う
    {{{"軌道変更(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
    // 近いキャラを狙う
    {{{"軌道変更(hbl)", 0, 40, 0}, {"対象勢力", 0, 7, 0}, {"", 0, 0, 0}}},
    // ターゲットを狙う
    {{{"軌道変更(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
    // 主人公へ誘導
    {{{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"", 0, 0, 0}}},
    // 近いキャラへ誘導（対象死亡時、誘導を無効化）
    {{{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0}}},
    // ターゲットへ誘導
    {{{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"", 0, 0, 0}}},
    // 近いキャラへ誘導（対象死亡時、対象を変更）
    {{{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0}}},
    // ウェーブ
    {{{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}}},
    // 落下
    {{{"軌道変更(hbl)", 0, 40, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}}},
};

// One element longer than the formation count, to hold the closing entry; the names before it keep
// the row order of ShotFormationTable.
const char* const ShotFormationNames[kShotFormationCount + 1] = {
    "直進A", "直進B", "拡散", "落雷", "爆発", "包囲", "",
};
const char* const ShotMoveTypeNames[kShotMoveTypeCount + 1] = {
    "直進",
    "主人公を狙う",
    "近いキャラを狙う",
    "ターゲットを狙う",
    "主人公へ誘導",
    "近いキャラへ誘導（対象死亡時、誘導を無効化）",
    "ターゲットへ誘導",
    "近いキャラへ誘導（対象死亡時、対象を変更）",
    "ウェーブ",
    "落下",
    "",
};
const char* const ShotSubjectNames[4] = {"ターゲット", "主人公", "自分", ""};
const char* const ShotItemPaletteNames[4] = {"なし", "コモンパレット", "ステージパレット", ""};
const char* const SummonTypeNames[4] = {
    "ブロックを召喚", "ブロックを消す", "ブロックがなければ召喚、ブロックがあれば消す", "",
};
// This list has no なし entry, so the common palette is at 0 and the stage palette at 1, one lower
// than in ShotItemPaletteNames. An index from one list must not be used with the other.
const char* const SummonPaletteNames[3] = {"コモンパレット", "ステージパレット", ""};
const char* const SummonForceNames[4] = {"パレットの設定に準ずる", "使用者と同じ", "番号で指定", ""};

cEdShot::cEdShot()
    : m_cCount(0), m_cFormation(0), m_sFormParam{0, 0, 0}, m_cSubject(0), m_cDirection(0),
      m_cAim(0), m_cAimTarget(0), m_sAngle(0), m_sAngleClone(0), m_cAngleReverse(0),
      m_sSpread(0), m_cPosByAngle(0), m_cClones(0), m_sOffsetX(0), m_sOffsetXClone(0),
      m_sOffsetY(0), m_sOffsetYClone(0), m_cMirrorX(0), m_cMirrorY(0), m_sGraphic(0),
      m_cZ(0), m_cTransparent(0), m_cSameForce(0), m_cForce(0), m_cReserved1(0),
      m_cGiant(0), m_cReserved2(0), m_cMoveType(0), m_sMoveParam{0, 0, 0},
      m_cMoveTarget(0), m_cScrollSync(0), m_sSpeed(0), m_sSpeedClone(0), m_cAccelOn(0),
      m_sAccel(0), m_sAccelClone(0), m_cRangeOn(0), m_sRange(0), m_sRangeClone(0),
      m_cNoVanishAtEnd(0), m_cLifeOn(0), m_sLife(0), m_sLifeClone(0), m_cPierceBlock(0),
      m_cPierceChara(0), m_cPierceBlockChara(0), m_cVanishByShot(0), m_cVanishValue(0),
      m_nPower(0), m_sReserved3(0), m_cImpact(0), m_sEffect(0), m_cItemPalette(0),
      m_sItemIndex(0), m_cSummonType(0), m_cFailOnHero(0), m_cFailOnEnemy(0),
      m_cSummonPalette(0), m_sSummonIndex(0), m_cSummonForce(0), m_cNoScore(0),
      m_cFaceAway(0), m_cAttack(0), m_cValidFlow(0) {
  Clear();
  m_cSameForce = 1;
  m_cAngleReverse = 1;
  m_cMirrorX = 1;
  m_cMirrorY = 0;
  // Validate raises anything below 1 to 1, so this default already is a value that it leaves
  // alone.
  m_cGiant = 1;
  m_cAimTarget = 0;
  m_cMoveTarget = 0;
}

// The order of the calls is the order in the file, so moving or removing one shifts every field
// read after it. A new member needs its own version test. For example, version 700 includes
// m_cSubject (from 671) and m_cPierceBlockChara (from 636), but not m_cAttack (from 762) or
// m_cAimTarget (from 767).
void cEdShot::RegisterFields(int v) {
  // Starts from an empty registry, so that registering for another version replaces the layout
  // instead of adding to it.
  ResetRegistry();
  RegisterChar(&m_cCount, 1);
  RegisterChar(&m_cFormation, 1);
  RegisterShort(m_sFormParam, 3);
  if (v >= 671) RegisterChar(&m_cSubject, 1);
  RegisterChar(&m_cDirection, 1);
  RegisterChar(&m_cAim, 1);
  if (v >= 767) RegisterChar(&m_cAimTarget, 1);
  RegisterShort(&m_sAngle, 1);
  RegisterShort(&m_sAngleClone, 1);
  if (v >= 158) RegisterChar(&m_cAngleReverse, 1);
  RegisterShort(&m_sSpread, 1);
  RegisterChar(&m_cPosByAngle, 1);
  RegisterChar(&m_cClones, 1);
  RegisterShort(&m_sOffsetX, 1);
  RegisterShort(&m_sOffsetXClone, 1);
  RegisterShort(&m_sOffsetY, 1);
  RegisterShort(&m_sOffsetYClone, 1);
  RegisterChar(&m_cMirrorX, 1);
  RegisterChar(&m_cMirrorY, 1);
  RegisterShort(&m_sGraphic, 1);
  RegisterChar(&m_cZ, 1);
  RegisterChar(&m_cTransparent, 1);
  RegisterChar(&m_cSameForce, 1);
  RegisterChar(&m_cForce, 1);
  RegisterChar(&m_cReserved1, 1);
  RegisterChar(&m_cGiant, 1);
  RegisterChar(&m_cReserved2, 1);
  RegisterChar(&m_cMoveType, 1);
  RegisterShort(m_sMoveParam, 3);
  if (v >= 767) RegisterChar(&m_cMoveTarget, 1);
  // Version 211 files already hold this byte, but Load still replaces its value, because the
  // upgrade there covers everything before 212.
  if (v >= 211) RegisterChar(&m_cScrollSync, 1);
  RegisterShort(&m_sSpeed, 1);
  RegisterShort(&m_sSpeedClone, 1);
  if (v >= 213) {
    RegisterChar(&m_cAccelOn, 1);
    RegisterShort(&m_sAccel, 1);
    RegisterShort(&m_sAccelClone, 1);
  }
  // The file keeps the range before its flag, unlike the members.
  RegisterShort(&m_sRange, 1);
  RegisterChar(&m_cRangeOn, 1);
  RegisterShort(&m_sRangeClone, 1);
  RegisterChar(&m_cNoVanishAtEnd, 1);
  RegisterChar(&m_cLifeOn, 1);
  RegisterShort(&m_sLife, 1);
  RegisterShort(&m_sLifeClone, 1);
  RegisterChar(&m_cPierceBlock, 1);
  RegisterChar(&m_cPierceChara, 1);
  if (v >= 636) RegisterChar(&m_cPierceBlockChara, 1);
  RegisterChar(&m_cVanishByShot, 1);
  RegisterChar(&m_cVanishValue, 1);
  RegisterInt(&m_nPower, 1);
  RegisterShort(&m_sReserved3, 1);
  RegisterChar(&m_cImpact, 1);
  RegisterShort(&m_sEffect, 1);
  RegisterChar(&m_cItemPalette, 1);
  RegisterShort(&m_sItemIndex, 1);
  RegisterChar(&m_cSummonType, 1);
  RegisterChar(&m_cFailOnHero, 1);
  if (v >= 197) RegisterChar(&m_cFailOnEnemy, 1);
  RegisterChar(&m_cSummonPalette, 1);
  RegisterShort(&m_sSummonIndex, 1);
  RegisterChar(&m_cSummonForce, 1);
  RegisterChar(&m_cNoScore, 1);
  RegisterChar(&m_cFaceAway, 1);
  // These two members entered the layout together, so a file holds both or neither.
  if (v >= 762) {
    RegisterChar(&m_cAttack, 1);
    RegisterChar(&m_cValidFlow, 1);
  }
}

bool cEdShot::Load(cDataFile* fp) {
  // The result is kept rather than returned at once: the upgrades and Validate also run after a
  // failed read, and the caller still gets false.
  bool ok = cSerialRecord::Load(fp);
  const int rv = g_nReadVersion;
  // Only a shortcut for files of the current version; each upgrade below has its own version test.
  // They must follow the base load, since some derive a missing member from one that was just
  // read.
  if (rv < kProgramVersion) {
    // Members that older files lack take the behaviour of that time.
    if (rv < 158) m_cAngleReverse = 0;
    // Files before 197 hold only the hero flag, so the enemy flag takes the same value.
    if (rv < 197) m_cFailOnEnemy = m_cFailOnHero;
    // Before 212 homing shots always followed automatic scrolling, others never did.
    if (rv < 212) m_cScrollSync = IsHomingMoveType(m_cMoveType) ? 1 : 0;
    if (rv < 213) {
      m_cAccelOn = 0;
      m_sAccel = 0;
      m_sAccelClone = 0;
    }
    // The same pattern: a file of version 635 with m_cPierceChara set to 1 gets
    // m_cPierceBlockChara 1 as well.
    if (rv < 636) m_cPierceBlockChara = m_cPierceChara;
    if (rv <= 670) m_cSubject = 0;
  }
  // Comes last so that the upgraded values are checked too.
  Validate();
  return ok;
}

bool cEdShot::Save(cDataFile* fp) {
  // Saving can therefore change the record in memory, not just the file.
  Validate();
  return cSerialRecord::Save(fp);
}

// Depends on the effect list in Database, which has to be filled before shots are loaded or saved:
// against an empty list every index fails and m_sEffect becomes 0. With 10 effects, 9 stays, while
// 10 and -1 (65535 as unsigned) become 0.
void cEdShot::Validate() {
  if (m_cGiant <= 0) m_cGiant = 1;
  // Compared as unsigned, so a negative index is out of range too.
  if (static_cast<uint16_t>(m_sEffect) >= Database.m_vEffect.size()) m_sEffect = 0;
}

bool cEdShot::operator==(const cEdShot& other) const { return IsSameRecord(*this, other) != 0; }
