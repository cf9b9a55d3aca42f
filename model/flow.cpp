// Flows, flow commands and key-input conditions: layouts, loading, validation, copying.
#include "model/flow.h"

#include "foundation/version.h"
#include "model/command_kinds.h"
#include "model/command_upgrade.h"
#include "model/create_shared.h"
#include "model/database_global.h"

namespace {

int g_dropTestPlayFlows = 0;
// How many sub-flow lists the load in progress is inside. One data file is read at a time.
int g_subFlowDepth = 0;

constexpr int kMaxSwordTime = 9999;

// True when `value` is not an index of `list`; negative values count as large ones, as the
// stored references are compared unsigned.
template <class V>
bool OutOfRange(int32_t value, const V& list) {
  return static_cast<uint32_t>(value) >= list.size();
}
bool OutOfRange(int32_t value, int count) {
  return static_cast<uint32_t>(value) >= static_cast<uint32_t>(count < 0 ? 0 : count);
}

int32_t ParamAt(const cVector<int32_t>& v, size_t i) { return i < v.size() ? v.data()[i] : 0; }
void SetParam(cVector<int32_t>& v, size_t i, int32_t value) {
  if (i < v.size()) v.data()[i] = value;
}

// Reads an optional record: a uint32 flag, then, when it is non-zero, a body read into a new
// default record. The slot holds nothing when the flag is 0.
template <class T>
bool LoadSlot(boost::shared_ptr<T>& slot, cDataFile* fp) {
  uint32_t present = 0;
  if (!fp->ReadUInt32(&present)) return false;
  if (!present) {
    slot.reset();
    return true;
  }
  if (!CreateShared(slot)) {
    fp->Fail();
    return false;
  }
  return slot->Load(fp);
}

template <class T>
bool SaveSlot(const boost::shared_ptr<T>& slot, cDataFile* fp) {
  if (!slot) return fp->WriteUInt32(0);
  return fp->WriteUInt32(1) && slot->Save(fp);
}

// The target gets its own copy of the source's record, or nothing when the source has none.
template <class T>
void CopySlot(boost::shared_ptr<T>& dst, const boost::shared_ptr<T>& src) {
  if (!src) {
    dst.reset();
    return;
  }
  if (CreateShared(dst)) *dst = *src;
}

template <class T>
bool SameSlot(const boost::shared_ptr<T>& a, const boost::shared_ptr<T>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

// Makes `slot` hold a default record when it holds none.
template <class T>
void EnsureSlot(boost::shared_ptr<T>& slot) {
  if (!slot) CreateShared(slot);
}

}  // namespace

void SetDropTestPlaySubFlows(int drop) { g_dropTestPlayFlows = drop ? 1 : 0; }

int DropsTestPlayFlows() { return g_dropTestPlayFlows; }

// ---- cKeyCond ---------------------------------------------------------------------------

cKeyCond::cKeyCond() : m_vKey(kKeyCount, 0) { Clear(); }

cKeyCond::cKeyCond(const cKeyCond& src)
    : cSerialRecord(src),
      m_vKey(src.m_vKey),
      m_cFrontBack(src.m_cFrontBack),
      m_sPressMin(src.m_sPressMin),
      m_sPressMax(src.m_sPressMax),
      m_cPressOpen(src.m_cPressOpen),
      m_cKeyType(src.m_cKeyType) {}

cKeyCond::~cKeyCond() = default;

cKeyCond& cKeyCond::operator=(const cKeyCond& src) {
  if (this == &src) return *this;
  cSerialRecord::operator=(src);
  m_vKey = src.m_vKey;
  m_cFrontBack = src.m_cFrontBack;
  m_sPressMin = src.m_sPressMin;
  m_sPressMax = src.m_sPressMax;
  m_cPressOpen = src.m_cPressOpen;
  m_cKeyType = src.m_cKeyType;
  return *this;
}

void cKeyCond::RegisterFields(int) {
  ResetRegistry();
  RegisterChar(&m_cFrontBack, 1);
  RegisterShort(&m_sPressMin, 1);
  RegisterShort(&m_sPressMax, 1);
  RegisterChar(&m_cPressOpen, 1);
  RegisterChar(&m_cKeyType, 1);
}

cKeyCond& cKeyCond::SetDefault() {
  Clear();
  m_vKey.resize(kKeyCount, 0);
  return *this;
}

bool cKeyCond::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  int32_t count = 0;
  if (!fp->ReadCount(&count)) return false;
  if (count == 0) return true;
  if (!fp->CanHold(static_cast<uint64_t>(count), 1)) {
    fp->Fail();
    return false;
  }
  m_vKey.resize(static_cast<size_t>(count), 0);
  return fp->Read(m_vKey.data(), static_cast<size_t>(count));
}

bool cKeyCond::Save(cDataFile* fp) {
  Validate();
  if (!cSerialRecord::Save(fp)) return false;
  if (!fp->WriteInt32(static_cast<int32_t>(m_vKey.size()))) return false;
  return m_vKey.empty() || fp->Write(m_vKey.data(), m_vKey.size());
}

bool cKeyCond::operator==(const cKeyCond& other) const {
  return IsSameRecord(*this, other) && m_vKey == other.m_vKey;
}

// ---- cFlow ------------------------------------------------------------------------------

cFlow::cFlow() { SetDefault(); }

cFlow::cFlow(const cFlow& src)
    : cSerialRecord(src),
      m_strMemo(src.m_strMemo),
      m_cId(src.m_cId),
      m_cGroup(src.m_cGroup),
      m_cTestOnly(src.m_cTestOnly),
      m_vCond(src.m_vCond),
      m_cCondType(src.m_cCondType),
      m_cCondLatch(src.m_cCondLatch),
      m_cTiming(src.m_cTiming),
      m_cTimingTarget(src.m_cTimingTarget),
      m_cTimingTargetNo(src.m_cTimingTargetNo),
      m_cKeyEase(src.m_cKeyEase),
      m_cKeyRepeat(src.m_cKeyRepeat),
      m_vKeyCond(src.m_vKeyCond),
      m_vCmd(src.m_vCmd) {}

cFlow::~cFlow() = default;

cFlow& cFlow::operator=(const cFlow& src) {
  if (this == &src) return *this;
  cSerialRecord::operator=(src);
  m_strMemo = src.m_strMemo;
  m_cId = src.m_cId;
  m_cGroup = src.m_cGroup;
  m_cTestOnly = src.m_cTestOnly;
  m_vCond = src.m_vCond;
  m_cCondType = src.m_cCondType;
  m_cCondLatch = src.m_cCondLatch;
  m_cTiming = src.m_cTiming;
  m_cTimingTarget = src.m_cTimingTarget;
  m_cTimingTargetNo = src.m_cTimingTargetNo;
  m_cKeyEase = src.m_cKeyEase;
  m_cKeyRepeat = src.m_cKeyRepeat;
  m_vKeyCond = src.m_vKeyCond;
  m_vCmd = src.m_vCmd;
  return *this;
}

void cFlow::RegisterFields(int v) {
  ResetRegistry();
  RegisterChar(&m_cId, 1);
  RegisterChar(&m_cGroup, 1);
  RegisterChar(&m_cTestOnly, 1);
  RegisterChar(&m_cCondType, 1);
  RegisterChar(&m_cCondLatch, 1);
  RegisterChar(&m_cTiming, 1);
  if (v >= 762) RegisterChar(&m_cTimingTarget, 1);
  if (v >= 767) RegisterChar(&m_cTimingTargetNo, 1);
  RegisterChar(&m_cKeyEase, 1);
  RegisterChar(&m_cKeyRepeat, 1);
  if (v >= 676) RegisterString(&m_strMemo, 1);
}

cFlow& cFlow::SetDefault() {
  Clear();
  m_cKeyEase = kDefaultKeyEase;
  return *this;
}

bool cFlow::Load(cDataFile* fp) {
  bool ok = cSerialRecord::Load(fp) && LoadList(m_vCond, fp) && LoadList(m_vKeyCond, fp) &&
            LoadList(m_vCmd, fp);
  const int v = g_nReadVersion;
  if (ok && v < kProgramVersion) {
    // Later versions inserted timings; each step sees the result of the one before.
    int t = m_cTiming;
    if (v <= 131 && t >= 11) t += 1;  // 132: a block-contact timing
    if (v < 163 && t != 0) m_cGroup = 0;  // 163: groups apply to "常時" flows only before
    if (v < 164 && t >= 5) t += 2;     // 164: two more damage and impact timings
    if (v < 762 && t >= 18) t += 3;    // 762: being ridden and two more
    if (v < 900) {                     // 900: the "1 or more" variants of each test
      if (t >= 2) t += 1;
      if (t >= 4) t += 1;
      if (t >= 21) t += 1;
      if (t >= 23) t += 1;
    }
    m_cTiming = static_cast<int8_t>(t);
  }
  Validate();
  return ok;
}

bool cFlow::Save(cDataFile* fp) {
  Validate();
  bool ok = cSerialRecord::Save(fp);
  ok = ok && SaveList(m_vCond, fp);
  ok = ok && SaveList(m_vKeyCond, fp);
  return ok && SaveList(m_vCmd, fp);
}

void cFlow::Validate() {
  for (cKeyCond& k : m_vKeyCond) k.Validate();
  for (cFlowCmd& c : m_vCmd) c.Validate();
}

void cFlow::ValidatePaletteRefs(const cPaletteCounts& palettes) {
  for (cFlowCmd& c : m_vCmd) c.ValidatePaletteRefs(palettes);
}

bool cFlow::operator==(const cFlow& other) const {
  return IsSameRecord(*this, other) && m_vCond == other.m_vCond &&
         m_vKeyCond == other.m_vKeyCond && m_vCmd == other.m_vCmd;
}

// ---- cFlowCmd ---------------------------------------------------------------------------

cFlowCmd::cFlowCmd() { SetDefault(); }

cFlowCmd::cFlowCmd(const cFlowCmd& src) : cSerialRecord(src) { *this = src; }

cFlowCmd::~cFlowCmd() = default;

cFlowCmd& cFlowCmd::operator=(const cFlowCmd& src) {
  if (this == &src) return *this;
  cSerialRecord::operator=(src);
  m_cItemCmd = src.m_cItemCmd;
  m_cKind = src.m_cKind;
  m_vParam = src.m_vParam;
  m_strText = src.m_strText;
  CopySlot(m_spMove, src.m_spMove);
  CopySlot(m_spShot, src.m_spShot);
  m_sTime = src.m_sTime;
  m_sTimeClone = src.m_sTimeClone;
  m_cParallel = src.m_cParallel;
  m_sSe = src.m_sSe;
  m_cSeOnScreen = src.m_cSeOnScreen;
  m_sAnime = src.m_sAnime;
  CopySlot(m_spCond, src.m_spCond);
  m_vSubFlow = src.m_vSubFlow;
  return *this;
}

void cFlowCmd::RegisterFields(int) {
  ResetRegistry();
  RegisterChar(&m_cItemCmd, 1);
  RegisterChar(&m_cKind, 1);
  RegisterShort(&m_sTime, 1);
  RegisterShort(&m_sTimeClone, 1);
  RegisterChar(&m_cParallel, 1);
  RegisterShort(&m_sSe, 1);
  RegisterChar(&m_cSeOnScreen, 1);
  RegisterShort(&m_sAnime, 1);
  RegisterString(&m_strText, 1);
}

cFlowCmd& cFlowCmd::SetDefault() {
  Clear();
  m_spMove.reset();
  m_spShot.reset();
  m_spCond.reset();
  m_cSeOnScreen = 1;
  return *this;
}

bool cFlowCmd::Load(cDataFile* fp) {
  bool ok = cSerialRecord::Load(fp) && LoadSlot(m_spMove, fp) && LoadSlot(m_spShot, fp);
  // The condition slot is stored from version 764 on.
  if (ok && g_nReadVersion > 763) ok = LoadSlot(m_spCond, fp);
  if (ok) {
    if (g_subFlowDepth < kMaxSubFlowDepth) {
      ++g_subFlowDepth;
      ok = LoadList(m_vSubFlow, fp);
      --g_subFlowDepth;
    } else {
      // Nested deeper than any program writes: only an empty list is accepted, so a crafted
      // file cannot recurse without bound.
      int32_t count = 0;
      ok = fp->ReadInt32(&count);
      m_vSubFlow.clear();
      if (ok && count != 0) {
        fp->Fail();
        ok = false;
      }
    }
  }
  if (ok) {
    int32_t count = 0;
    ok = fp->ReadCount(&count);
    if (ok && count > 0) {
      if (!fp->CanHold(static_cast<uint64_t>(count), 4)) {
        fp->Fail();
        ok = false;
      } else {
        m_vParam.resize(static_cast<size_t>(count), 0);
        for (int32_t i = 0; ok && i < count; ++i) ok = fp->ReadInt32(&m_vParam.data()[i]);
      }
    }
  }
  if (ok && g_nReadVersion < kProgramVersion) UpgradeFlowCmd(*this, g_nReadVersion);
  if (ok && g_dropTestPlayFlows) DropTestPlayFlows(m_vSubFlow);

  // A damaged file may leave a moving, shooting or flow-operation command without the record
  // its kind works on; every later step may then rely on it being there.
  const int kind = FlowKindOf(m_cItemCmd, m_cKind);
  if ((kind >= kCmdMoveStraight && kind <= kCmdMoveAvoidScreen) || kind == kCmdWarp) {
    EnsureSlot(m_spMove);
  }
  if (kind >= kCmdShot && kind <= kCmdSummonItem) EnsureSlot(m_spShot);
  if (!m_cItemCmd && kind == kCmdFlowOp) EnsureSlot(m_spCond);
  Validate();
  return ok;
}

bool cFlowCmd::Save(cDataFile* fp) {
  Validate();
  bool ok = cSerialRecord::Save(fp);
  ok = ok && SaveSlot(m_spMove, fp);
  ok = ok && SaveSlot(m_spShot, fp);
  // Always written by this program; g_nDataVersion is below 764 only for a writer set back
  // to an older layout, which had no condition slot.
  if (g_nDataVersion > 763) ok = ok && SaveSlot(m_spCond, fp);
  ok = ok && SaveList(m_vSubFlow, fp);
  ok = ok && fp->WriteInt32(static_cast<int32_t>(m_vParam.size()));
  for (size_t i = 0; ok && i < m_vParam.size(); ++i) ok = fp->WriteInt32(m_vParam.data()[i]);
  return ok;
}

void cFlowCmd::Validate() {
  const cDatabase& db = Database;
  if (OutOfRange(m_sAnime, db.m_vAnime)) m_sAnime = 0;
  if (OutOfRange(m_sSe, db.m_vSound)) m_sSe = 0;
  // A kind outside its table has no parameters.
  m_vParam.resize(static_cast<size_t>(CmdParamCount(m_cItemCmd, m_cKind)), 0);

  const int kind = FlowKindOf(m_cItemCmd, m_cKind);
  // Parameter 0 of the kinds that name one database entry, with the fallback entry.
  int32_t fallback = 1;
  size_t entries = 0;
  switch (kind) {
    case kCmdAnimeSet:
      entries = db.m_vAnimeSet.size();
      fallback = 0;
      break;
    case kCmdAnime: entries = db.m_vAnime.size(); break;
    case kCmdEffect: entries = db.m_vEffect.size(); break;
    case kCmdCharaEffect: entries = db.m_vCharaEffect.size(); break;
    case kCmdScrEffect: entries = db.m_vScrEffect.size(); break;
    case kCmdPicture: entries = db.m_vPicture.size(); break;
    case kCmdSound: entries = db.m_vSound.size(); break;
    case kCmdBgm: entries = db.m_vBgm.size(); break;
    default: fallback = -1; break;
  }
  if (fallback >= 0 && static_cast<uint32_t>(ParamAt(m_vParam, 0)) >= entries) {
    SetParam(m_vParam, 0, fallback);
  }
  // The dedicated bitmap of a graphic change.
  if (kind == kCmdGraphic && ParamAt(m_vParam, 0) == 4 &&
      OutOfRange(ParamAt(m_vParam, 1), db.m_vBmpCharaExc)) {
    SetParam(m_vParam, 1, 1);
  }
  // A sword lasts as long as its sword type's frames.
  if (kind == kCmdSword && m_spShot) {
    if (OutOfRange(m_spShot->m_cMoveType, db.m_vSwordType)) m_spShot->m_cMoveType = 0;
    const size_t type = static_cast<uint8_t>(m_spShot->m_cMoveType);
    if (type < db.m_vSwordType.size()) {
      int64_t total = 0;
      for (const cEdSwordFrame& frame : db.m_vSwordType[static_cast<int>(type)].m_vFrame) {
        total = std::min<int64_t>(total + frame.m_nTime, kMaxSwordTime);
      }
      m_sTime = static_cast<int16_t>(total);
    }
  }
  for (cFlow& f : m_vSubFlow) f.Validate();
}

void cFlowCmd::ValidatePaletteRefs(const cPaletteCounts& palettes) {
  const int kind = FlowKindOf(m_cItemCmd, m_cKind);
  if (!m_cItemCmd && m_spShot) {
    cEdShot& s = *m_spShot;
    if (kind == kCmdShot || kind == kCmdSword) {
      // The item a shot or sword leaves: selector 1 common, 2 stage.
      const int sel = s.m_cItemPalette;
      if ((sel == 1 || sel == 2) && OutOfRange(s.m_sItemIndex, palettes.items[sel - 1])) {
        s.m_cItemPalette = 0;
        s.m_sItemIndex = 0;
      }
    }
    const int* summonCounts = kind == kCmdSummonBlock   ? palettes.blocks
                              : kind == kCmdSummonChara ? palettes.charas
                              : kind == kCmdSummonItem  ? palettes.items
                                                        : nullptr;
    const int sel = s.m_cSummonPalette;
    if (summonCounts && (sel == 0 || sel == 1) && OutOfRange(s.m_sSummonIndex, summonCounts[sel])) {
      s.m_sSummonIndex = 1;
    }
  }
  if (kind == kCmdGetItem) {
    const int32_t sel = ParamAt(m_vParam, 0);
    if ((sel == 0 || sel == 1) && OutOfRange(ParamAt(m_vParam, 1), palettes.items[sel])) {
      SetParam(m_vParam, 1, 1);
    }
  }
  for (cFlow& f : m_vSubFlow) f.ValidatePaletteRefs(palettes);
}

bool cFlowCmd::operator==(const cFlowCmd& other) const {
  return IsSameRecord(*this, other) && SameSlot(m_spMove, other.m_spMove) &&
         SameSlot(m_spShot, other.m_spShot) && SameSlot(m_spCond, other.m_spCond) &&
         m_vParam == other.m_vParam && m_vSubFlow == other.m_vSubFlow;
}
