// cEdChara: layout per version, defaults, upgrades, validation and inheritance of
// characters.
#include "model/chara.h"

#include <algorithm>

#include "foundation/version.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/record_parts.h"

// Registration follows the current data version and has to come first, since SetDefault resets
// members through the registry.
cEdChara::cEdChara() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

// The version tests must match the upgrade steps in Load: a member skipped here for an old version
// is not read from such a file, so Load gives it a value. For version 200, m_cInitEffectExec is
// registered but m_cBodyHitRange, m_cScrollSync and m_cInvincibleEffect are not.
void cEdChara::RegisterFields(int v) {
  ResetRegistry();
  RegisterChar(&m_cLinkKind, 1);
  RegisterShort(&m_sLinkIndex, 1);
  RegisterString(&m_strName, 1);
  RegisterChar(&m_cCondType, 1);
  RegisterChar(&m_cCondLatch, 1);
  RegisterChar(&m_cFaceRight, 1);
  RegisterChar(&m_cClones, 1);
  RegisterShort(&m_sOffsetX, 1);
  RegisterShort(&m_sOffsetXClone, 1);
  RegisterShort(&m_sOffsetY, 1);
  RegisterShort(&m_sOffsetYClone, 1);
  RegisterChar(&m_cMirrorX, 1);
  RegisterChar(&m_cMirrorY, 1);
  RegisterShort(&m_sGraphic, 1);
  RegisterChar(&m_cGraphicKind, 1);
  RegisterShort(&m_sGraphicOffset, 1);
  RegisterShort(&m_sAnimeSet, 1);
  RegisterChar(&m_cZ, 1);
  RegisterChar(&m_cTransparent, 1);
  RegisterShort(&m_sInitEffect, 1);
  if (v >= 196) RegisterChar(&m_cInitEffectExec, 1);
  RegisterChar(&m_cInitEffectLoop, 1);
  RegisterShort(&m_sDeathEffect, 1);
  if (v >= 196) RegisterChar(&m_cDeathEffectExec, 1);
  RegisterChar(&m_cMark, 1);
  RegisterShort(&m_sMarkNo, 1);
  RegisterChar(&m_cOperator, 1);
  RegisterChar(&m_cPlayerNo, 1);
  RegisterChar(&m_cForce, 1);
  RegisterChar(&m_cCharaId, 1);
  RegisterChar(&m_cFlight, 1);
  RegisterChar(&m_cFacingFixed, 1);
  RegisterChar(&m_cInvincible, 1);
  if (v >= 285) RegisterChar(&m_cInvincibleEffect, 1);
  RegisterChar(&m_cActsAsBlock, 1);
  RegisterChar(&m_cGiant, 1);
  if (v >= 210) RegisterChar(&m_cScrollSync, 1);
  RegisterChar(&m_cViewShape, 1);
  RegisterChar(&m_cViewRange, 1);
  RegisterInt(&m_nHp, 1);
  RegisterInt(&m_nSp, 1);
  RegisterShort(&m_sInertiaStop, 1);
  if (v >= 201) RegisterChar(&m_cBodyHitRange, 1);
  RegisterInt(&m_nBodyPower, 1);
  RegisterChar(&m_cBodyImpact, 1);
  RegisterShort(&m_sBodyEffect, 1);
  if (v >= 168) RegisterInt(&m_nDefence, 1);
  RegisterChar(&m_cImpactResist, 1);
  RegisterInt(&m_nScore, 1);
  RegisterChar(&m_cHoldsItem, 1);
  RegisterChar(&m_cHasGroup, 1);
  RegisterShort(&m_sGroupNo, 1);
  RegisterChar(&m_cActRange, 1);
  RegisterChar(&m_cActJudge, 1);
}

void cEdChara::SetDefault() {
  // The held item is not a registered member, so Clear does not reach it.
  m_nHeldItem = 0;
  Clear();
  m_bbInherit.assign(kCharaInheritCount, 0);
  m_vCond.clear();
  m_vFlow.clear();
  // The values from here on must follow Clear, which would otherwise overwrite them.
  m_cGraphicKind = 1;
  m_cZ = 3;
  m_cInitEffectLoop = 1;
  m_cOperator = 1;
  m_cForce = 1;
  m_cFacingFixed = 1;
  m_cGiant = 1;
  m_nHp = 10;
  m_sInertiaStop = 10;
  m_cHoldsItem = 1;
}

void cEdChara::SetEmpty() {
  SetDefault();
  // Graphic 0 alone marks the cell as empty; the other defaults, such as 10 hit points, stay in
  // the record.
  m_sGraphic = 0;
}

bool cEdChara::Load(cDataFile* fp) {
  bool ok = cSerialRecord::Load(fp) && ReadInt16(fp, &m_sCellX) && ReadInt16(fp, &m_sCellY) &&
            fp->ReadInt32(&m_nHeldItem) && LoadInheritFlags(m_bbInherit, fp) &&
            LoadList(m_vCond, fp) && LoadList(m_vFlow, fp);
  // Flows are dropped only after a complete read, and before the inheritance can replace the list
  // with that of the palette entry.
  if (ok && DropsTestPlayFlows()) DropTestPlayFlows(m_vFlow);
  const int rv = g_nReadVersion;
  // The steps run from the oldest version to the newest and build on each other. A version 160
  // file passes through all of them, while a version 205 file starts at the step for 206.
  if (rv < kProgramVersion) {
    // 168 added the defence (group 29 after the later insertions).
    if (rv < 168) {
      m_nDefence = 0;
      // The position is the one the group had in version 168. The insertion at 24 below moves it
      // to 28 and the one at 21 moves it to 29, the number CopyGroup uses for the defence.
      InsertInheritFlag(m_bbInherit, kCharaInheritCount, 27);
    }
    // 196 added the execution types of the two character effects.
    if (rv < 196) {
      m_cInitEffectExec = 0;
      m_cDeathEffectExec = 0;
    }
    // 201 added the hit range of the body attack (group 25 after the later insertion).
    if (rv < 201) {
      // The 0 set here is below 2, so the renumbering for 206 leaves it alone.
      m_cBodyHitRange = 0;
      // Inserted at 24, this flag ends at 25 once the flag for group 21 goes in before it. In a
      // version 200 file the body power flag sits at 24, moves to 25 here and reaches its present
      // place, 26, with the next insertion.
      InsertInheritFlag(m_bbInherit, kCharaInheritCount, 24);
    }
    // 206 put the character-against-shot range before the shot-against-character one.
    if (rv < 206 && m_cBodyHitRange >= 2) ++m_cBodyHitRange;
    // 210 added the synchronisation with automatic scrolling (group 21).
    if (rv < 210) {
      m_cScrollSync = 0;
      InsertInheritFlag(m_bbInherit, kCharaInheritCount, 21);
    }
    if (rv < 219) UpgradeShotGraphic(m_cGraphicKind, &m_sGraphic);
    // Before 285 invincible characters always flashed white.
    if (rv < 285) m_cInvincibleEffect = 1;
  }
  // The flags must already be in their present order here, because their positions select the
  // groups that CopyGroup copies. Validation comes last so that it also checks the values taken
  // from the palette entry.
  ApplyInheritance();
  Validate();
  return ok;
}

bool cEdChara::Save(cDataFile* fp) {
  // Validation changes the record in memory too: saving can reset references and remove empty
  // flows.
  Validate();
  return cSerialRecord::Save(fp) && WriteInt16(fp, m_sCellX) && WriteInt16(fp, m_sCellY) &&
         fp->WriteInt32(m_nHeldItem) && SaveInheritFlags(m_bbInherit, fp) &&
         SaveList(m_vCond, fp) && SaveList(m_vFlow, fp);
}

namespace {
// A flow with nothing set: no memo, ID, group, timing, conditions, key conditions or
// commands.
bool IsEmptyFlow(const cFlow& f) {
  // One set item is enough to keep a flow, so a flow that holds nothing but a memo survives.
  return f.m_strMemo.empty() && f.m_cId == 0 && f.m_cGroup == 0 && f.m_cTiming == 0 &&
         f.m_vCond.empty() && f.m_vKeyCond.empty() && f.m_vCmd.empty();
}
}  // namespace

void cEdChara::Validate() {
  DropLinkOutside(*this);
  if (m_cGraphicKind == 4 && !IndexBelow(m_sGraphic, Database.m_vBmpCharaExc.size())) {
    // The replacement is 1 and not 0, because graphic 0 would turn the character into an empty
    // cell.
    m_sGraphic = 1;
  }
  // The enlargement is stored as choice + 1, so 1 is the lowest valid value.
  if (m_cGiant <= 0) m_cGiant = 1;
  // Unlike the bitmap number above, these references fall back to index 0. The lists must be
  // loaded before a character is validated, or valid references would be reset as well.
  if (!IndexBelow(m_sAnimeSet, Database.m_vAnimeSet.size())) m_sAnimeSet = 0;
  if (!IndexBelow(m_sInitEffect, Database.m_vCharaEffect.size())) m_sInitEffect = 0;
  if (!IndexBelow(m_sDeathEffect, Database.m_vCharaEffect.size())) m_sDeathEffect = 0;
  if (!IndexBelow(m_sBodyEffect, Database.m_vEffect.size())) m_sBodyEffect = 0;
  // A character run by the player neither acts as a block nor has clones, even when its palette
  // entry supplies those settings.
  if (m_cOperator == 0) {
    m_cActsAsBlock = 0;
    m_cClones = 0;
  }
  // The appearance conditions are kept as read: conditions define no repair of their own.
  for (cFlow& f : m_vFlow) f.Validate();
  // Each flow has been validated by now, so the test sees its final content. The remaining flows
  // keep their order but move up: if the second of three is empty, the third becomes the second.
  m_vFlow.erase(std::remove_if(m_vFlow.begin(), m_vFlow.end(), IsEmptyFlow), m_vFlow.end());
}

void cEdChara::ValidateFlows() {
  // The counts are taken once for all flows and reflect the palettes at this moment, which is why
  // this pass is separate from Validate and has to wait for both palettes.
  const cPaletteCounts counts = CurrentPaletteCounts();
  for (cFlow& f : m_vFlow) f.ValidatePaletteRefs(counts);
}

void cEdChara::ApplyInheritance() { ApplyLinkedGroups(*this); }

// The group numbers are positions in the stored flags, so renumbering a case would change what
// existing files inherit; a group added in the middle needs a flag insertion in Load. The link,
// the flags, the cell position and the held item are in no group and stay the character's own.
void cEdChara::CopyGroup(int group, const cEdChara& s) {
  switch (group) {
    case 0: m_strName = s.m_strName; break;
    case 1:
      m_cOperator = s.m_cOperator;
      m_cPlayerNo = s.m_cPlayerNo;
      break;
    case 2: m_cForce = s.m_cForce; break;
    case 3: m_cCharaId = s.m_cCharaId; break;
    case 4:
      // The list travels with its type and latch, since those two decide how the conditions are
      // judged.
      m_cCondType = s.m_cCondType;
      m_cCondLatch = s.m_cCondLatch;
      m_vCond = s.m_vCond;
      break;
    case 5: m_cFaceRight = s.m_cFaceRight; break;
    case 6: m_cClones = s.m_cClones; break;
    case 7:
      m_sOffsetX = s.m_sOffsetX;
      m_sOffsetXClone = s.m_sOffsetXClone;
      m_cMirrorX = s.m_cMirrorX;
      break;
    case 8:
      m_sOffsetY = s.m_sOffsetY;
      m_sOffsetYClone = s.m_sOffsetYClone;
      m_cMirrorY = s.m_cMirrorY;
      break;
    case 9:
      m_cGraphicKind = s.m_cGraphicKind;
      m_sGraphic = s.m_sGraphic;
      m_sGraphicOffset = s.m_sGraphicOffset;
      break;
    case 10: m_sAnimeSet = s.m_sAnimeSet; break;
    case 11: m_cZ = s.m_cZ; break;
    case 12: m_cTransparent = s.m_cTransparent; break;
    case 13:
      m_sInitEffect = s.m_sInitEffect;
      m_cInitEffectExec = s.m_cInitEffectExec;
      m_cInitEffectLoop = s.m_cInitEffectLoop;
      break;
    case 14:
      m_sDeathEffect = s.m_sDeathEffect;
      m_cDeathEffectExec = s.m_cDeathEffectExec;
      break;
    case 15:
      m_cMark = s.m_cMark;
      m_sMarkNo = s.m_sMarkNo;
      break;
    case 16: m_cFacingFixed = s.m_cFacingFixed; break;
    case 17: m_cFlight = s.m_cFlight; break;
    case 18:
      m_cInvincible = s.m_cInvincible;
      m_cInvincibleEffect = s.m_cInvincibleEffect;
      break;
    case 19: m_cActsAsBlock = s.m_cActsAsBlock; break;
    case 20: m_cGiant = s.m_cGiant; break;
    case 21: m_cScrollSync = s.m_cScrollSync; break;
    case 22:
      m_cViewShape = s.m_cViewShape;
      m_cViewRange = s.m_cViewRange;
      break;
    case 23: m_nHp = s.m_nHp; break;
    case 24: m_nSp = s.m_nSp; break;
    case 25: m_cBodyHitRange = s.m_cBodyHitRange; break;
    case 26: m_nBodyPower = s.m_nBodyPower; break;
    case 27: m_cBodyImpact = s.m_cBodyImpact; break;
    case 28: m_sBodyEffect = s.m_sBodyEffect; break;
    case 29: m_nDefence = s.m_nDefence; break;
    case 30: m_cImpactResist = s.m_cImpactResist; break;
    case 31: m_sInertiaStop = s.m_sInertiaStop; break;
    case 32:
      m_cActRange = s.m_cActRange;
      m_cActJudge = s.m_cActJudge;
      break;
    case 33:
      m_sGroupNo = s.m_sGroupNo;
      m_cHasGroup = s.m_cHasGroup;
      break;
    case 34: m_nScore = s.m_nScore; break;
    case 35: m_cHoldsItem = s.m_cHoldsItem; break;
    // The whole flow list is replaced, so flows the character had itself are lost when this group
    // is inherited.
    case kCharaFlowsGroup: m_vFlow = s.m_vFlow; break;
    default: break;
  }
}

bool cEdChara::operator==(const cEdChara& other) const {
  // Empty cells may hold different leftovers, so this test must come before the comparison of the
  // members.
  if (m_sGraphic == 0 && other.m_sGraphic == 0) return true;
  // Flags, conditions and flows are not registered members and are therefore compared one by one.
  return IsSameRecord(*this, other) && m_bbInherit == other.m_bbInherit &&
         m_vCond == other.m_vCond && m_vFlow == other.m_vFlow;
}
