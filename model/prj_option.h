// cEdPrjOption, the project-wide editor settings kept in "data\PrjOption.dat".
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/block.h"
#include "model/chara.h"
#include "model/item.h"

// Record kinds of the per-kind option arrays (link kinds and inherit-check vectors).
enum : int { kPrjKindBlock = 0, kPrjKindChara = 1, kPrjKindItem = 2, kPrjKindCount = 3 };

// What overwriting a stage loaded from an older-version stage file does with the old file.
enum : int { kOldStageMove = 0, kOldStageKeep = 1, kOldStageDelete = 2 };

// The length of every inherit-check vector of a record kind: 11, 37, 13.
int PrjInheritLength(int kind);

// The default records new palette entries start from, the link kinds and inherit flags new
// and placed entries receive, the test-play program, the old stage file policy and the
// start-up backup. The inherit-check vectors always have their kind's length once a record
// is built or loaded, whatever lengths a file holds.
class cEdPrjOption : public cSerialRecord {
 public:
  cEdPrjOption();

  void RegisterFields(int version) override;
  // Reads fields, strings, default records, old window records and vectors as the file's
  // version holds them (missing parts keep their values), then upgrades older files. False
  // when the file is damaged.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Writes the layout of g_nDataVersion (the program's version unless a test sets it back).
  [[nodiscard]] bool Save(cDataFile* fp) override;

  void SetDefault();
  void Validate() {}

  cEdBlock m_DefBlock;
  cEdChara m_DefChara;
  cEdItem m_DefItem;
  int32_t m_nStageLink[kPrjKindCount];         // kLinkNone or kLinkCommon
  int32_t m_nCommonLink[kPrjKindCount];        // kLinkNone or kLinkCommon
  int32_t m_nStageToStageLink[kPrjKindCount];  // kLinkNone or kLinkStage
  cVector<int8_t> m_bbStageInherit[kPrjKindCount];
  cVector<int8_t> m_bbCommonInherit[kPrjKindCount];
  cVector<int8_t> m_bbStageToStageInherit[kPrjKindCount];
  int32_t m_nAutoDetectGame;    // 1: search for the test-play program
  std::string m_strGamePath;    // test-play program, relative to the project folder
  int32_t m_nOldStagePolicy;    // kOldStage*
  int32_t m_nBackupAtStart;     // 1: back up the edit data at start-up
  int32_t m_nBackupInterval;    // hours between backups, 0..999
  int32_t m_nLastBackupMinute;  // system up-time minute of the last backup

 private:
  // Read and dropped: an int32 and three strings that files before version 130 hold.
  int32_t m_nObsolete = 0;
  std::string m_strObsolete[3];
};

// The editor's one project option record (g_PrjOption, defined with the editor's other
// program-wide objects in their construction order).
cEdPrjOption& PrjOption();

// Gives the palettes (PrjPaletteOptions) what they read of `option`: the default records,
// the stage link kinds and the stage inherit-check vectors. The project load calls it after
// loading the editor's record, and the project options window after a change.
void ApplyToPalettes(const cEdPrjOption& option);
