// Stored layout, defaults and old-file fixes of the media database entries.
#include "model/db_entries.h"

// Sets which fields each media database entry stores for a given file version and in what order,
// and gives new entries their starting values. Each constructor registers the layout of
// g_nDataVersion and then sets the defaults. Where an entry overrides Load, the base class reads
// the body first and old values are corrected afterwards by g_nReadVersion. Sword types and
// effects also hold a frame list, stored right behind the body. The order of the Register calls is
// the stored order, so a new field needs its own version check. The words below are picked by a
// stored index, so their order must stay too.
const char* const g_strSwordDirection[5] = {"前", "後", "上", "下", ""};

namespace {
// Versions 151 and 152 stored the name-from-file flag without using it: drop what they hold.
void ClearOldNameFlag(int& flag) {
  // A flag read as 1 from a version 152 file becomes 0 here; from 153 on the stored value stands.
  // Files older than the flag itself pass the test too, so their entries also end with 0.
  if (g_nReadVersion < 153) flag = 0;
}
}  // namespace

// ---- cEdBmpCharaExc ----

cEdBmpCharaExc::cEdBmpCharaExc() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdBmpCharaExc::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  // The flag lies between the two strings in the file, although the class declares it after both.
  // This entry stores it from 152 on, the other entries from 151 on.
  if (version >= 152) RegisterInt(&m_bNameFromFile, 1);
  RegisterString(&m_strPath, 1);
  if (version >= 172) {  // giant characters came in 172
    RegisterInt(&m_bGiant, 1);
    RegisterInt(&m_nGiantSize, 1);
  }
}

bool cEdBmpCharaExc::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  ClearOldNameFlag(m_bNameFromFile);
  return true;
}

void cEdBmpCharaExc::SetDefault() {
  Clear();
  m_bNameFromFile = 0;
  m_bGiant = 0;
  // The smallest size in the range 2..10, so the value is valid even while m_bGiant is 0.
  m_nGiantSize = 2;
}

// ---- cEdSwordFrame ----

cEdSwordFrame::cEdSwordFrame() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdSwordFrame::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_nOffsetX, 1);
  RegisterInt(&m_nOffsetY, 1);
  // The pair sits in the middle of the layout: a position has eight numbers up to version 137 and
  // ten from 138 on, with the direction moving from third to fifth place.
  if (version >= 138) {  // mirroring came in 138
    RegisterInt(&m_bMirrorX, 1);
    RegisterInt(&m_bMirrorY, 1);
  }
  RegisterInt(&m_nDirection, 1);
  RegisterInt(&m_nSrcX, 1);
  RegisterInt(&m_nSrcY, 1);
  RegisterInt(&m_nWidth, 1);
  RegisterInt(&m_nHeight, 1);
  RegisterInt(&m_nTime, 1);
}

void cEdSwordFrame::SetDefault() {
  Clear();
  m_bMirrorX = 1;
  m_bMirrorY = 0;
}

// ---- cEdSwordType ----

cEdSwordType::cEdSwordType() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdSwordType::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  if (version >= 151) RegisterInt(&m_bNameFromFile, 1);
  RegisterString(&m_strLeftPath, 1);
  RegisterString(&m_strRightPath, 1);
}

bool cEdSwordType::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  // The frames follow the body in the file, so the body has to be read first. A failure here
  // returns with the body already read and the name flag not yet corrected.
  if (!LoadList(m_vFrame, fp)) return false;
  ClearOldNameFlag(m_bNameFromFile);
  return true;
}

bool cEdSwordType::Save(cDataFile* fp) {
  // Body, then frames: the same order as in Load, and the two must change together.
  if (!cSerialRecord::Save(fp)) return false;
  return SaveList(m_vFrame, fp);
}

void cEdSwordType::SetDefault() {
  Clear();
  m_bNameFromFile = 0;
  cEdSwordFrame first;
  // A position starts with time 0, so the single position of a new sword is given a tenth of a
  // second here.
  first.m_nTime = 1;
  m_vFrame.assign(1, first);
}

// ---- cEdEffectFrame ----

cEdEffectFrame::cEdEffectFrame() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdEffectFrame::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_nCel, 1);
  RegisterInt(&m_nTime, 1);
}

void cEdEffectFrame::SetDefault() {
  Clear();
  m_nTime = 1;
}

// ---- cEdEffect ----

cEdEffect::cEdEffect() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdEffect::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  if (version >= 151) RegisterInt(&m_bNameFromFile, 1);
  RegisterString(&m_strPath, 1);
  RegisterInt(&m_nWidth, 1);
  RegisterInt(&m_nHeight, 1);
  RegisterInt(&m_bAllowGiant, 1);
}

bool cEdEffect::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  if (!LoadList(m_vFrame, fp)) return false;
  ClearOldNameFlag(m_bNameFromFile);
  return true;
}

bool cEdEffect::Save(cDataFile* fp) {
  if (!cSerialRecord::Save(fp)) return false;
  return SaveList(m_vFrame, fp);
}

void cEdEffect::SetDefault() {
  Clear();
  m_bNameFromFile = 0;
  m_nWidth = 32;
  m_nHeight = 32;
  m_bAllowGiant = 0;
  // Replaces whatever frames were there by one showing cel 0. Its time needs no setting, since a
  // new effect frame already starts with 1.
  m_vFrame.assign(1, cEdEffectFrame());
}

// ---- cEdPicture ----

cEdPicture::cEdPicture() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdPicture::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  if (version >= 151) RegisterInt(&m_bNameFromFile, 1);
  RegisterString(&m_strPath, 1);
}

bool cEdPicture::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  ClearOldNameFlag(m_bNameFromFile);
  return true;
}

void cEdPicture::SetDefault() {
  Clear();
  m_bNameFromFile = 0;
}

// ---- cEdSound ----

cEdSound::cEdSound() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdSound::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  if (version >= 151) RegisterInt(&m_bNameFromFile, 1);
  RegisterString(&m_strPath, 1);
}

bool cEdSound::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  ClearOldNameFlag(m_bNameFromFile);
  return true;
}

void cEdSound::SetDefault() {
  Clear();
  m_bNameFromFile = 0;
}

// ---- cEdBgm ----

cEdBgm::cEdBgm() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdBgm::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  if (version >= 151) RegisterInt(&m_bNameFromFile, 1);
  RegisterString(&m_strPath, 1);
  // Stands last, so the fields before it keep their places in files up to 813.
  if (version >= 814) RegisterInt(&m_nVolume, 1);  // volume came in 814
}

bool cEdBgm::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  ClearOldNameFlag(m_bNameFromFile);
  return true;
}

void cEdBgm::SetDefault() {
  Clear();
  m_bNameFromFile = 0;
  m_nVolume = 100;
}
