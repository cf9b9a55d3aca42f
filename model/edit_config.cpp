// The editor's remembered working state ("e_data\EditConfig.dat").
#include "model/edit_config.h"

#include <algorithm>

#include "foundation/platform.h"

// Keeps the editor's working state as one record body followed by a row of window placements.
// cEdEditConfig registers its own fields by version; the placements are separate cEdWndPos records
// that Load and Save walk in the order of the window enum. Both leave the placements out below
// version 130, Load going by the version of the file and Save by g_nDataVersion. The texts below
// are picked by the stored m_nStagePaletteChoice, so their order must stay.
const char* const StagePaletteChoiceTable[kStagePaletteChoiceCount + 1] = {
    "上記ステージのパレットをそのまま使用", "データなし", "コモンパレットをコピー",
    "ステージパレットファイルからコピー", ""};

// ---- cEdWndPos ---------------------------------------------------------------------------

cEdWndPos::cEdWndPos() {
  RegisterFields(g_nDataVersion);
  Clear();
  m_bShow = 1;
}

void cEdWndPos::RegisterFields(int version) {
  ResetRegistry();
  if (version >= 72) RegisterInt(&m_bValid, 1);
  RegisterInt(&m_nX, 1);
  RegisterInt(&m_nY, 1);
  RegisterInt(&m_nWidth, 1);
  RegisterInt(&m_nHeight, 1);
  if (version >= 122) RegisterInt(&m_bShow, 1);
}

bool cEdWndPos::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  // A window never reopens outside the screen (a display may have been removed).
  int cx = 0, cy = 0;
  plat::FullScreenClientSize(&cx, &cy);
  // A stored x of -50 becomes 0. The inner max keeps the upper bound from falling below 0, because
  // std::clamp is undefined when its bounds are reversed. Width and height stay as read.
  m_nX = std::clamp(m_nX, 0, std::max(cx, 0));
  m_nY = std::clamp(m_nY, 0, std::max(cy, 0));
  return true;
}

void cEdWndPos::Set(int x, int y, int width, int height) {
  // m_bShow is left alone, so storing a placement does not open or close a tool window.
  m_bValid = 1;
  m_nX = x;
  m_nY = y;
  m_nWidth = width;
  m_nHeight = height;
}

// ---- cEdEditConfig -----------------------------------------------------------------------

cEdEditConfig::cEdEditConfig() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdEditConfig::RegisterFields(int v) {
  ResetRegistry();
  // Fields.
  if (v >= 288 && v <= 783) {
    // Both values go into the same member, which only serves to step over them.
    RegisterInt(&m_nDropped, 1);
    RegisterInt(&m_nDropped, 1);
  }
  if (v >= 130) RegisterInt(&m_nStagePaletteChoice, 1);
  if (v >= 95) {
    RegisterInt(&m_nBlockPage, 1);
    RegisterInt(&m_nCharaPage, 1);
    RegisterInt(&m_nItemPage, 1);
  }
  if (v >= 198) {
    RegisterInt(&m_nResizeAnchorX, 1);
    RegisterInt(&m_nResizeAnchorY, 1);
  }
  RegisterInt(&m_bEditPlacedEvent, 1);
  RegisterInt(&m_bEditBeforePlacing, 1);
  RegisterInt(&m_bNumberWorlds, 1);
  RegisterInt(&m_bConvUseTransparent, 1);
  RegisterInt(&m_nConvTransparent, 1);
  if (v >= 87) {
    RegisterInt(&m_bConvReplaceLine, 1);
    RegisterInt(&m_nConvInLineColor, 1);
    RegisterInt(&m_nConvOutLineColor, 1);
  }
  RegisterInt(&m_bConvOverwrite, 1);
  // Strings.
  if (v <= 128) RegisterString(&m_strDropped, 1);
  if (v >= 73) RegisterString(&m_strLastStage, 1);
  if (v >= 130) {
    RegisterString(&m_strTemplateStage, 1);
    RegisterString(&m_strStagePaletteFile, 1);
  }
  if (v == 130) RegisterString(&m_strDropped, 1);
  RegisterString(&m_strConvOutFolder, 1);
}

void cEdEditConfig::SetDefault() {
  Clear();
  // The placements are not among the registered fields, so they are reset one by one.
  for (cEdWndPos& pos : m_WndPos) pos = cEdWndPos();
  m_strTemplateStage = "data\\stg4\\Default.stg4_***";
  m_nStagePaletteChoice = 1;
  m_bEditBeforePlacing = 1;
  m_bNumberWorlds = 1;
  m_bConvUseTransparent = 1;
  m_nConvInLineColor = 1;
  m_nConvOutLineColor = 15;
  m_strConvOutFolder = "bmp\\convert";
}

void cEdEditConfig::SyncPaletteFlags() {
  // The block window decides for its group: with block 1 and chara 0, all three end as 1. A change
  // made only to the chara or item flag is lost at the next load or save.
  m_WndPos[kWndCommonChara].m_bShow = m_WndPos[kWndCommonItem].m_bShow =
      m_WndPos[kWndCommonBlock].m_bShow;
  m_WndPos[kWndStageChara].m_bShow = m_WndPos[kWndStageItem].m_bShow =
      m_WndPos[kWndStageBlock].m_bShow;
}

bool cEdEditConfig::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  bool ok = true;
  if (g_nReadVersion >= 130) {
    for (cEdWndPos& pos : m_WndPos) {
      // A failed placement ends the loop but not the function: the steps below still run on what
      // was read, and the failure is returned at the end.
      if (!(ok = pos.Load(fp))) break;
    }
  }
  if (g_nReadVersion < 198) m_nResizeAnchorX = m_nResizeAnchorY = 0;
  SyncPaletteFlags();
  return ok;
}

bool cEdEditConfig::Save(cDataFile* fp) {
  // Runs before any writing, so the three windows of a group are stored with equal flags; it
  // changes the flags in memory as well.
  SyncPaletteFlags();
  if (!cSerialRecord::Save(fp)) return false;
  // Placements came with 1.30; a program set back to an older version writes its layout.
  if (g_nDataVersion < 130) return true;
  for (cEdWndPos& pos : m_WndPos) {
    if (!pos.Save(fp)) return false;
  }
  return true;
}
