// The stored dialog-unit scale record, its screen check, restore and store.
#include "model/sheet_size.h"

// Keeps a measured pair of scale factors on disk, so that they can be reused while the screen
// facts stay the same. StoreSheetSize saves the factors together with the facts, and
// RestoreSheetSize hands them back only after the load, the match and the range check have all
// passed.
cSheetSizeData::cSheetSizeData() { RegisterFields(g_nDataVersion); }

void cSheetSizeData::RegisterFields(int) {
  // One layout for every file version.
  ResetRegistry();
  RegisterInt(&m_nOsMajor, 1);
  RegisterInt(&m_nOsMinor, 1);
  RegisterInt(&m_nFontWidth, 1);
  RegisterInt(&m_nFontHeight, 1);
  RegisterDouble(&m_dRateX, 1);
  RegisterDouble(&m_dRateY, 1);
  RegisterString(&m_strFontFace, 1);
}

bool SheetSizeMatches(const cSheetSizeData& record, int fileVersion, const ScreenFacts& facts) {
  // Every fact must be equal, and the version test is strict: a file of version 873 is refused,
  // one of 874 can match.
  return record.m_nOsMajor == facts.major && record.m_nOsMinor == facts.minor &&
         record.m_strFontFace == facts.fontFace && record.m_nFontWidth == facts.fontWidth &&
         record.m_nFontHeight == facts.fontHeight && fileVersion > kSheetSizeOldVersion;
}

bool SheetRateIsSane(double rate) { return rate >= kSheetRateMin && rate <= kSheetRateMax; }

int RestoreSheetSize(cSheetSizeData& record, const char* path, const ScreenFacts& facts,
                     double* rateX, double* rateY) {
  if (!record.LoadFile(path)) return 0;
  // g_nReadVersion belongs to the file just loaded, so it has to be used before anything else is
  // loaded.
  if (!SheetSizeMatches(record, g_nReadVersion, facts)) return 0;
  // Both factors are checked before either output is written, so the caller never gets one new and
  // one old factor.
  if (!SheetRateIsSane(record.m_dRateX) || !SheetRateIsSane(record.m_dRateY)) return 0;
  *rateX = record.m_dRateX;
  *rateY = record.m_dRateY;
  return 1;
}

int StoreSheetSize(cSheetSizeData& record, const char* path, const ScreenFacts& facts,
                   double rateX, double rateY) {
  record.m_nOsMajor = facts.major;
  record.m_nOsMinor = facts.minor;
  record.m_nFontWidth = facts.fontWidth;
  record.m_nFontHeight = facts.fontHeight;
  record.m_strFontFace = facts.fontFace;
  record.m_dRateX = rateX;
  record.m_dRateY = rateY;
  return record.SaveFile(path);
}
