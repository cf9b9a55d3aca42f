// The stored dialog-unit scale "e_data\SheetSize.dat" and the screen facts it was measured for.
#pragma once

#include <string>

#include "foundation/serial_record.h"

// The facts that decide whether a stored scale still applies: the Windows version and the
// icon-title font.
struct ScreenFacts {
  int major = 0;
  int minor = 0;
  int fontWidth = 0;
  int fontHeight = 0;
  std::string fontFace;
};

class cSheetSizeData : public cSerialRecord {
 public:
  cSheetSizeData();
  void RegisterFields(int version) override;

  int m_nOsMajor = 0;
  int m_nOsMinor = 0;
  int m_nFontWidth = 0;
  int m_nFontHeight = 0;
  double m_dRateX = 0;
  double m_dRateY = 0;
  std::string m_strFontFace;
};

// Files of this data version or older are always measured again.
constexpr int kSheetSizeOldVersion = 873;

// True when `record`, read from a file of data version `fileVersion`, was measured on a
// system with these facts.
bool SheetSizeMatches(const cSheetSizeData& record, int fileVersion, const ScreenFacts& facts);

// Stored factors outside this range (NaN included) are taken as damage and measured again.
constexpr double kSheetRateMin = 0.1;
constexpr double kSheetRateMax = 10.0;
bool SheetRateIsSane(double rate);

// Loads the file into `record`; 1 and the two factors when it loaded, matches `facts` and
// holds sane factors, else 0 with the factors untouched.
int RestoreSheetSize(cSheetSizeData& record, const char* path, const ScreenFacts& facts,
                     double* rateX, double* rateY);

// Stores the factors with the facts in `record` and saves the file; 1 when it was written.
int StoreSheetSize(cSheetSizeData& record, const char* path, const ScreenFacts& facts,
                   double rateX, double rateY);
