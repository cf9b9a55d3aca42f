// The project's databases as the reference source of flow command validation.
#include "script/flow_refs.h"

// Answers how many entries a database list has and how the frames of a sword type are laid out,
// reading the database on every call and keeping no copy. A kind outside the switch counts as
// empty. The two sword queries pass their indexes straight to At, so EntryCount(kRefSwordType) and
// SwordFrameCount give the bounds an index should be tested against first.
int cDatabaseFlowRefs::EntryCount(int db) const {
  switch (db) {
    case kRefAnimeSet: return static_cast<int>(db_.m_vAnimeSet.size());
    case kRefAnime: return static_cast<int>(db_.m_vAnime.size());
    case kRefBmpCharaExc: return static_cast<int>(db_.m_vBmpCharaExc.size());
    case kRefSwordType: return static_cast<int>(db_.m_vSwordType.size());
    case kRefEffect: return static_cast<int>(db_.m_vEffect.size());
    case kRefCharaEffect: return static_cast<int>(db_.m_vCharaEffect.size());
    case kRefScrEffect: return static_cast<int>(db_.m_vScrEffect.size());
    case kRefPicture: return static_cast<int>(db_.m_vPicture.size());
    case kRefSound: return static_cast<int>(db_.m_vSound.size());
    case kRefBgm: return static_cast<int>(db_.m_vBgm.size());
    default: return 0;
  }
}

int cDatabaseFlowRefs::SwordFrameCount(int type) const {
  return static_cast<int>(db_.m_vSwordType.At(type).m_vFrame.size());
}

int cDatabaseFlowRefs::SwordFrameTime(int type, int frame) const {
  return db_.m_vSwordType.At(type).m_vFrame.At(frame).m_nTime;
}
