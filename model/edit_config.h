// The editor's remembered working state ("e_data\EditConfig.dat"): last stage, window
// placements, last pages and the last choices of several dialogs.
#pragma once

#include <string>

#include "foundation/serial_record.h"

// Placement of one editor window.
class cEdWndPos : public cSerialRecord {
 public:
  cEdWndPos();
  void RegisterFields(int version) override;
  // Base load, then x and y are pulled back onto the primary display.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Stores a placement and marks it stored.
  void Set(int x, int y, int width, int height);

  int m_bValid = 0;  // 1 once the window stored its placement
  int m_nX = 0;
  int m_nY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_bShow = 1;   // tool windows: open
};

// Texts of the palette choice of the new-stage dialog, ending with an empty entry.
extern const char* const StagePaletteChoiceTable[];
constexpr int kStagePaletteChoiceCount = 4;

class cEdEditConfig : public cSerialRecord {
 public:
  // The windows whose placement is kept, in file order.
  enum {
    kWndStage, kWndCommonBlock, kWndStageBlock, kWndCommonChara, kWndStageChara,
    kWndCommonItem, kWndStageItem, kWndGroup, kWndWorldMap, kWndMapChip, kWndWorldEvent,
    kWndCount
  };

  cEdEditConfig();
  void RegisterFields(int version) override;
  // Record body, then (files of 1.30 and later) the eleven placements.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  void SetDefault();
  // The common palettes open and close together, and so do the stage palettes.
  void SyncPaletteFlags();

  std::string m_strLastStage;
  cEdWndPos m_WndPos[kWndCount];
  std::string m_strTemplateStage;     // new-stage dialog: stage copied as the template
  int m_nStagePaletteChoice = 0;      // index into StagePaletteChoiceTable
  std::string m_strStagePaletteFile;  // the palette file that choice 3 copies
  int m_nBlockPage = 0;
  int m_nCharaPage = 0;
  int m_nItemPage = 0;
  int m_nResizeAnchorX = 0;           // 0 a width change acts on the right, 1 on the left
  int m_nResizeAnchorY = 0;           // 0 a height change acts at the bottom, 1 at the top
  int m_bEditPlacedEvent = 0;         // world map event palette options
  int m_bEditBeforePlacing = 0;
  int m_bNumberWorlds = 0;
  int m_bConvUseTransparent = 0;      // bitmap conversion tool
  int m_nConvTransparent = 0;
  int m_bConvReplaceLine = 0;
  int m_nConvInLineColor = 0;
  int m_nConvOutLineColor = 0;
  int m_bConvOverwrite = 0;
  std::string m_strConvOutFolder;

 private:
  // Values that older files hold and the current layout dropped: read and discarded.
  int m_nDropped = 0;
  std::string m_strDropped;
};
