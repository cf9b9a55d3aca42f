// Stored layout, defaults and upgrades of animations and animation sets.
#include "model/anime.h"

#include "model/string_util.h"

// ---- cEdAnimeFrame ----

cEdAnimeFrame::cEdAnimeFrame() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdAnimeFrame::RegisterFields(int version) {
  // Emptying the registry first lets a later call for another version replace the field list
  // instead of adding to it.
  ResetRegistry();
  RegisterInt(&m_nCel, 1);
  RegisterInt(&m_nTime, 1);
  RegisterInt(&m_bCommand, 1);
}

void cEdAnimeFrame::SetDefault() {
  Clear();
  m_nTime = 1;
}

// ---- cEdAnime ----

cEdAnime::cEdAnime() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdAnime::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  if (version >= 55) {  // the preview settings came in 55
    RegisterShort(&m_nSampleNo, 1);
    RegisterChar(&m_nSampleKind, 1);
    RegisterShort(&m_nSampleCel, 1);
  }
}

// The record's own fields come first, then the frame list, in the order Save writes them. When the
// record fails, the frames are not touched.
bool cEdAnime::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  return LoadList(m_vFrame, fp);
}

bool cEdAnime::Save(cDataFile* fp) {
  if (!cSerialRecord::Save(fp)) return false;
  return SaveList(m_vFrame, fp);
}

void cEdAnime::SetDefault() {
  Clear();
  m_nSampleNo = 0;
  m_nSampleCel = 0;
  m_nSampleKind = 1;
  // A new animation holds one default frame with time 1, not an empty list.
  m_vFrame.assign(1, cEdAnimeFrame());
}

// ---- cEdAnimeSet ----

namespace {
// Indexed by slot number, so the order must match the slot constants, kSlotFly and kSlotFlyMove
// among them.
const char* const kSlotNames[kAnimeSetSlots] = {"立ち", "立ち移動", "飛行", "飛行移動"};
}

cEdAnimeSet::cEdAnimeSet() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdAnimeSet::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  RegisterInt(&m_nInvincibleOffset, 1);
  RegisterInt(&m_nBlockOffset, 1);
  if (version >= 119) RegisterInt(&m_nFlyOffset, 1);  // flying came in 119
}

bool cEdAnimeSet::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  if (!LoadList(m_vSlot, fp)) return false;
  // Before 119 a set had only the two standing motions: add the flying slots.
  if (g_nReadVersion < 119) m_vSlot.resize(kAnimeSetSlots);
  // Before 128 the flying slots carried no names of their own.
  if (g_nReadVersion < 128) {
    // A set read at version 120 keeps its flying animations and only has their names replaced; one
    // at version 100 goes through both steps. The resize makes both slots exist before they are
    // indexed.
    m_vSlot.resize(kAnimeSetSlots);
    StrSet(m_vSlot.At(kSlotFly).m_strName, kSlotNames[kSlotFly]);
    StrSet(m_vSlot.At(kSlotFlyMove).m_strName, kSlotNames[kSlotFlyMove]);
  }
  return true;
}

bool cEdAnimeSet::Save(cDataFile* fp) {
  if (!cSerialRecord::Save(fp)) return false;
  return SaveList(m_vSlot, fp);
}

void cEdAnimeSet::SetDefault() {
  Clear();
  m_nInvincibleOffset = 4;
  m_nBlockOffset = 8;
  m_nFlyOffset = 0;
  // The slots are filled before the names are set, since assigning them afterwards would overwrite
  // the names.
  m_vSlot.assign(kAnimeSetSlots, cEdAnime());
  for (int i = 0; i < kAnimeSetSlots; ++i) StrSet(m_vSlot.At(i).m_strName, kSlotNames[i]);
}
