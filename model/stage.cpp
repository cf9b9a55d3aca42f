// cEdStage: settings layout, defaults, grid geometry and resizing, the stage file's sections
// and the upgrades of older files, validation.
#include "model/stage.h"

#include <algorithm>
#include <utility>

#include "foundation/message_box.h"
#include "model/database_global.h"
#include "model/record_parts.h"

namespace {

// Moves the stored cells of an old grid that lie in the kept rows and columns into the new
// one, with the offsets of anchored edges; the records are shared, not copied.
template <class R>
void MoveCells(cCellGrid<R>& to, int toShift, const cCellGrid<R>& from, int fromShift,
               int rows, int cols, int dstRow, int srcRow, int dstCol, int srcCol) {
  const int columnMask = (1 << fromShift) - 1;
  from.ForEachStored([&](int index, const R&) {
    const int row = (index >> fromShift) - srcRow, col = (index & columnMask) - srcCol;
    if (row < 0 || row >= rows || col < 0 || col >= cols) return;
    to.ShareCell(((row + dstRow) << toShift) + col + dstCol, from, index);
  });
}

// A stage palette list with fewer than two entries gets two; entry 1 becomes the project's
// template, linked as the project options say.
template <class R>
void GiveTwoLinkedEntries(cEdVector<R>& list, const R& templ, int kind) {
  if (list.size() >= 2) return;
  list.resize(2);
  list[1] = templ;
  LinkToPaletteEntry(list[1], PrjPaletteOptions.defaultLinkKind[kind], 1,
                     PrjPaletteOptions.defaultInherit[kind]);
}

// Both validation passes of every stored cell; stored cells that are empty are released.
void ValidateRecords(cCellGrid<cEdBlock>& v) {
  v.ReleaseEmpty();
  v.ForEachStored([&](int i, const cEdBlock&) {
    cEdBlock& b = v[i];
    b.Validate();
    b.ValidateItemRef();
  });
}
void ValidateRecords(cCellGrid<cEdChara>& v) {
  v.ReleaseEmpty();
  v.ForEachStored([&](int i, const cEdChara&) {
    cEdChara& c = v[i];
    c.Validate();
    c.ValidateFlows();
  });
}
void ValidateRecords(cCellGrid<cEdItem>& v) {
  v.ReleaseEmpty();
  v.ForEachStored([&](int i, const cEdItem&) {
    cEdItem& it = v[i];
    it.Validate();
    it.ValidateCommands();
  });
}
void ValidateRecords(cEdVector<cEdBlock>& v) {
  for (cEdBlock& b : v) {
    b.Validate();
    b.ValidateItemRef();
  }
}
void ValidateRecords(cEdVector<cEdChara>& v) {
  for (cEdChara& c : v) {
    c.Validate();
    c.ValidateFlows();
  }
}
void ValidateRecords(cEdVector<cEdItem>& v) {
  for (cEdItem& i : v) {
    i.Validate();
    i.ValidateCommands();
  }
}

// Applies the inheritance of every non-empty cell inside the width; the number of them.
template <class R>
uint32_t PrepareCells(cEdStage& s, cCellGrid<R>& grid) {
  uint32_t n = 0;
  const int columnMask = s.m_nPitch - 1;
  grid.ForEachStored([&](int index, const R& cell) {
    if (cell.m_sGraphic == 0 || (index & columnMask) >= s.m_nWidth) return;
    // Records with no link are left unwritten, so cells shared with undo snapshots stay so.
    if (LinksToPalette(cell)) grid[index].ApplyInheritance();
    if (grid.Get(index).m_sGraphic != 0) ++n;
  });
  return n;
}

// Writes the count and the (index, record) pairs of the non-empty cells in row order, each
// record carrying its cell position. `beforeWrite` (index, record) runs before each record.
template <class R, class F>
bool WriteCells(cEdStage& s, cCellGrid<R>& grid, uint32_t count, cDataFile* fp,
                F beforeWrite) {
  if (!fp->WriteUInt32(count)) return false;
  const int columnMask = s.m_nPitch - 1;
  bool ok = true;
  // Row order is index order: index = (y << pitch shift) + x.
  grid.ForEachStored([&](int index, const R& cell) {
    if (!ok || cell.m_sGraphic == 0 || (index & columnMask) >= s.m_nWidth) return;
    R& r = grid[index];
    r.m_sCellX = static_cast<int16_t>(index & columnMask);
    r.m_sCellY = static_cast<int16_t>(index >> s.m_nPitchShift);
    beforeWrite(index, r);
    ok = fp->WriteUInt32(static_cast<uint32_t>(index)) && r.Save(fp);
  });
  return ok && !fp->Failed();
}

// Reads a placed-records section into a grid. A count larger than the grid or than the file
// can hold, or an index outside the stage (beyond the grid, or in a row's columns past the
// width), fails the read.
template <class R>
bool ReadCells(cEdStage& s, cCellGrid<R>& grid, cDataFile* fp) {
  // An index and the smallest body: its field and string counts.
  constexpr uint64_t kMinPairBytes = 4 + 8;
  uint32_t n = 0;
  if (!fp->ReadUInt32(&n)) return false;
  if (n > static_cast<uint32_t>(s.CellCount()) || !fp->CanHold(n, kMinPairBytes)) {
    fp->Fail();
    return false;
  }
  const uint32_t columnMask = static_cast<uint32_t>(s.m_nPitch) - 1;
  for (uint32_t k = 0; k < n; ++k) {
    uint32_t index = 0;
    if (!fp->ReadUInt32(&index)) return false;
    if (index >= grid.size() || (index & columnMask) >= static_cast<uint32_t>(s.m_nWidth)) {
      fp->Fail();
      return false;
    }
    if (!grid[static_cast<int>(index)].Load(fp)) return false;
  }
  return true;
}

}  // namespace

int ComputePitch(int width, int* shift) {
  // The number of halvings that take width - 1 to 0.
  int s = 0;
  for (unsigned rest = width > 1 ? static_cast<unsigned>(width - 1) : 0u; rest; rest >>= 1) ++s;
  if (shift) *shift = s;
  return 1 << s;
}

// ---- cStagePaletteScope -----------------------------------------------------------------

cStagePaletteScope::cStagePaletteScope(cEdStage& stage) : previous_(&StagePalette()) {
  SetStagePalette(&stage.m_Palette);
}

cStagePaletteScope::~cStagePaletteScope() { SetStagePalette(previous_); }

// ---- cEdVanishArea ----------------------------------------------------------------------

cEdVanishArea::cEdVanishArea() {
  RegisterFields(g_nDataVersion);
  Clear();
}

void cEdVanishArea::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_nOn[0], 1);
  if (version >= 125) {  // the right, top and bottom edges came in 1.25
    RegisterInt(&m_nOn[1], 1);
    RegisterInt(&m_nOn[2], 1);
    RegisterInt(&m_nOn[3], 1);
  }
  for (int i = 0; i < 4; ++i) RegisterInt(&m_nDistance[i], 1);
}

// ---- cEdBgLayer -------------------------------------------------------------------------

cEdBgLayer::cEdBgLayer() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdBgLayer::RegisterFields(int version) {
  // Slots for values an old layout held where today's members are not stored.
  static int32_t discard[2];
  ResetRegistry();
  if (version >= 62) RegisterInt(&m_nShown, 1);
  RegisterInt(&m_nUseColor, 1);
  RegisterInt(&m_nColor, 1);
  RegisterInt(&m_nFront, 1);
  if (version >= 61) {
    RegisterDouble(&m_dScrollX, 1);
    RegisterDouble(&m_dScrollY, 1);
    RegisterInt(&m_nAutoScrollX, 1);
    RegisterInt(&m_nAutoScrollY, 1);
  } else {
    RegisterInt(&discard[0], 1);  // 4-byte scroll speeds before 0.61
    RegisterInt(&discard[1], 1);
  }
  if (version >= 876) {
    RegisterDouble(&m_dAutoSpeedX, 1);
    RegisterDouble(&m_dAutoSpeedY, 1);
  }
  RegisterString(&m_strImage, 1);
  if (version >= 62) {
    RegisterDouble(&m_dAutoOffsetX, 1);
    RegisterDouble(&m_dAutoOffsetY, 1);
  } else if (version == 61) {
    RegisterInt(&discard[0], 1);  // two 4-byte values that 0.61 alone wrote
    RegisterInt(&discard[1], 1);
  }
}

void cEdBgLayer::SetDefault() {
  Clear();
  m_nShown = 1;
  m_nUseColor = 0;
  m_nColor = 16;
  m_nFront = 0;
  m_dScrollX = 0.1;
  m_dScrollY = 0.1;
  m_nAutoScrollX = 0;
  m_nAutoScrollY = 0;
  m_dAutoSpeedX = 0;
  m_dAutoSpeedY = 0;
  m_strImage.clear();
  m_dAutoOffsetX = 0;
  m_dAutoOffsetY = 0;
}

// ---- cEdStage: layout and defaults --------------------------------------------------------

cEdStage::cEdStage(eStageInit init) {
  RegisterFields(g_nDataVersion);
  if (init == kStageBare) {
    SetDefaultSettings();
  } else {
    SetDefault();
  }
}

void cEdStage::RegisterFields(int version) {
  ResetRegistry();
  RegisterString(&m_strName, 1);
  RegisterInt(&m_nWidth, 1);
  RegisterInt(&m_nPitch, 1);
  RegisterInt(&m_nPitchShift, 1);
  RegisterInt(&m_nHeight, 1);
  RegisterInt(&m_nUseScrollMinX, 1);
  RegisterInt(&m_nUseScrollMaxX, 1);
  RegisterInt(&m_nUseScrollMinY, 1);
  RegisterInt(&m_nUseScrollMaxY, 1);
  RegisterInt(&m_nScrollMinX, 1);
  RegisterInt(&m_nScrollMaxX, 1);
  RegisterInt(&m_nScrollMinY, 1);
  RegisterInt(&m_nScrollMaxY, 1);
  RegisterInt(&m_nFrameRate, 1);
  RegisterInt(&m_nTimeLimitOn, 1);
  RegisterInt(&m_nTimeLimit, 1);
  RegisterInt(&m_nWarnTime, 1);
  RegisterInt(&m_nScrollKindX, 1);
  RegisterInt(&m_nScrollKindY, 1);
  RegisterInt(&m_nAutoScrollX, 1);
  RegisterInt(&m_nAutoScrollY, 1);
  RegisterDouble(&m_dGravity, 1);
  RegisterInt(&m_nHitLevel, 1);
  RegisterInt(&m_nShotPrecision, 1);
  RegisterInt(&m_nBgm, 1);
  if (version >= 166) RegisterInt(&m_nBgmLoop, 1);
  if (version >= 199) RegisterInt(&m_nBgmKeep, 1);
  RegisterInt(&m_nUseZ, 1);
  RegisterInt(&m_nStatusFromStock, 1);
  RegisterInt(&m_nStatusToStock, 1);
  if (version >= 183) RegisterInt(&m_nShowStatus, 1);
  if (version >= 184) RegisterInt(&m_nNoWaitAfterClear, 1);
  if (version >= 968) RegisterInt(&m_nAllowReplay, 1);
  RegisterInt(&m_nShowStageX, 1);
  if (version >= 225) RegisterInt(&m_nShowReady, 1);
  RegisterInt(&m_nShowClear, 1);
  RegisterInt(&m_nShowGameOver, 1);
  if (version >= 200) {
    RegisterInt(&m_nPlBlockWalkW, 1);
    RegisterInt(&m_nPlBlockWalkH, 1);
    RegisterInt(&m_nPlBlockFlyW, 1);
    RegisterInt(&m_nPlBlockFlyH, 1);
  }
  RegisterInt(&m_nPlCharaWalkW, 1);
  RegisterInt(&m_nPlCharaWalkH, 1);
  if (version >= 155) {
    RegisterInt(&m_nPlCharaFlyW, 1);
    RegisterInt(&m_nPlCharaFlyH, 1);
  }
  RegisterInt(&m_nPlShotW, 1);
  RegisterInt(&m_nPlShotH, 1);
  RegisterInt(&m_nPlItemW, 1);
  RegisterInt(&m_nPlItemH, 1);
  if (version >= 200) {
    RegisterInt(&m_nPlBlockWalkPos, 1);
    RegisterInt(&m_nPlBlockFlyPos, 1);
  }
  if (version >= 155) {
    RegisterInt(&m_nPlCharaWalkPos, 1);
    RegisterInt(&m_nPlCharaFlyPos, 1);
  }
  if (version >= 200) RegisterInt(&m_nShowBlockRange, 1);
  RegisterInt(&m_nShowCharaRange, 1);
  RegisterInt(&m_nShowShotRange, 1);
  RegisterInt(&m_nShowItemRange, 1);
  if (version >= 200) RegisterInt(&m_nBlockRangeColor, 1);
  RegisterInt(&m_nCharaRangeColor, 1);
  RegisterInt(&m_nShotRangeColor, 1);
  RegisterInt(&m_nItemRangeColor, 1);
  if (version >= 200) {
    RegisterInt(&m_nEnBlockWalkW, 1);
    RegisterInt(&m_nEnBlockWalkH, 1);
    RegisterInt(&m_nEnBlockFlyW, 1);
    RegisterInt(&m_nEnBlockFlyH, 1);
  }
  RegisterInt(&m_nEnCharaWalkW, 1);
  RegisterInt(&m_nEnCharaWalkH, 1);
  if (version >= 155) {
    RegisterInt(&m_nEnCharaFlyW, 1);
    RegisterInt(&m_nEnCharaFlyH, 1);
  }
  RegisterInt(&m_nEnShotW, 1);
  RegisterInt(&m_nEnShotH, 1);
  if (version >= 200) {
    RegisterInt(&m_nEnBlockWalkPos, 1);
    RegisterInt(&m_nEnBlockFlyPos, 1);
  }
  if (version >= 155) {
    RegisterInt(&m_nEnCharaWalkPos, 1);
    RegisterInt(&m_nEnCharaFlyPos, 1);
  }
  RegisterInt(&m_nItemCharaW, 1);
  RegisterInt(&m_nItemCharaH, 1);
  RegisterInt(&m_nPlShotCharaW, 1);
  RegisterInt(&m_nPlShotCharaH, 1);
  RegisterInt(&m_nPlShotShotW, 1);
  RegisterInt(&m_nPlShotShotH, 1);
  RegisterInt(&m_nEnShotCharaW, 1);
  RegisterInt(&m_nEnShotCharaH, 1);
  RegisterInt(&m_nEnShotShotW, 1);
  RegisterInt(&m_nEnShotShotH, 1);
  RegisterInt(&m_nUndoCount, 1);
  RegisterInt(&m_nDotWidth, 1);
  RegisterInt(&m_nDotHeight, 1);
  RegisterInt(&m_nSubSteps, 1);
  RegisterDouble(&m_dSubSteps, 1);
  RegisterDouble(&m_dSubSteps2, 1);
  RegisterDouble(&m_dSpeedLimit, 1);
  RegisterDouble(&m_dGravityStep, 1);
  RegisterDouble(&m_dSpeedStep, 1);
  RegisterInt(&m_nSubSteps8, 1);
  RegisterInt(&m_nNoDamageOffScreen, 1);
  RegisterInt(&m_nPlInvSame, 1);
  RegisterInt(&m_nPlInvAny, 1);
  RegisterInt(&m_nEnInvSame, 1);
  RegisterInt(&m_nEnInvAny, 1);
}

void cEdStage::SetDefault() {
  SetDefaultSettings();
  SetSize(20, 15, 0, 0);
  m_vVarInfo.resize(kStageVarCount);
}

void cEdStage::SetDefaultSettings() {
  // The size goes back to 20 x 15 together with the grids it describes, so that it never
  // names cells of an earlier size; the game player defaults only stages it has just made,
  // which a read then sizes.
  Clear();
  m_vBlock.clear();
  m_vChara.clear();
  m_vItem.clear();
  m_Palette.SetDefault();

  m_nWidth = 20;
  m_nPitch = 32;
  m_nPitchShift = 5;
  m_nHeight = 15;
  m_nFrameRate = 60;
  m_nTimeLimit = 200;
  m_nWarnTime = 20;
  m_dGravity = 0.4;
  m_nHitLevel = 10;
  m_nUseZ = 1;
  m_nShowStatus = 1;
  m_nShowReady = 1;
  m_nShowClear = 1;
  m_nShowGameOver = 1;

  m_vBgLayer.assign(1, cEdBgLayer());
  m_vBgLayer[0].m_nUseColor = 1;
  m_vRankItem.assign(kStageRankItemCount, 1);

  for (cEdVanishArea& a : m_VanishArea) a.Clear();
  for (int i = 0; i < 4; ++i) {
    m_VanishArea[kVanishPlayerShot].m_nOn[i] = 1;
    m_VanishArea[kVanishEnemyShot].m_nOn[i] = 1;
    m_VanishArea[kVanishEnemyShot].m_nDistance[i] = 10;
  }

  m_nPlBlockWalkW = 16, m_nPlBlockWalkH = 24, m_nPlBlockFlyW = 16, m_nPlBlockFlyH = 16;
  m_nPlCharaWalkW = 16, m_nPlCharaWalkH = 24, m_nPlCharaFlyW = 16, m_nPlCharaFlyH = 16;
  m_nPlShotW = 12, m_nPlShotH = 8;
  m_nPlItemW = 16, m_nPlItemH = 16;
  m_nPlBlockWalkPos = 1, m_nPlBlockFlyPos = 0, m_nPlCharaWalkPos = 1, m_nPlCharaFlyPos = 0;
  m_nEnBlockWalkW = 16, m_nEnBlockWalkH = 24, m_nEnBlockFlyW = 16, m_nEnBlockFlyH = 16;
  m_nEnCharaWalkW = 12, m_nEnCharaWalkH = 24, m_nEnCharaFlyW = 12, m_nEnCharaFlyH = 16;
  m_nEnShotW = 30, m_nEnShotH = 30;
  m_nEnBlockWalkPos = 1, m_nEnBlockFlyPos = 0, m_nEnCharaWalkPos = 1, m_nEnCharaFlyPos = 0;
  m_nItemCharaW = 28, m_nItemCharaH = 28;
  m_nPlShotCharaW = m_nPlShotCharaH = m_nPlShotShotW = m_nPlShotShotH = 16;
  m_nEnShotCharaW = m_nEnShotCharaH = m_nEnShotShotW = m_nEnShotShotH = 16;
  m_nUndoCount = 1;

  m_nDotWidth = 640;
  m_nDotHeight = 480;
  m_nNoDamageOffScreen = 1;
  m_nPlInvSame = 30;
  m_nEnInvSame = 30;
  DeriveHitLevel();
}

void cEdStage::DeriveHitLevel() {
  const int level = m_nHitLevel;
  const bool fine = level >= 11 && level <= 19;
  // Levels no settings sheet offers come only from a damaged file: their sub-step count is
  // held to 1..100, so that nothing divides by zero or overflows.
  const int b = std::min(std::max(fine ? level - 10 : level, 1), 100);
  const double s = fine ? 60.0 : 6.0 * b;
  m_nSubSteps = b;
  m_dSubSteps = b;
  m_dSubSteps2 = static_cast<double>(b) * b;
  m_dSpeedLimit = s;
  m_dSpeedStep = s / b;
  m_dGravityStep = m_dGravity / (static_cast<double>(b) * b);
  m_nSubSteps8 = 8 * b;
}

// ---- grid geometry ---------------------------------------------------------------------

int cEdStage::SetSize(int w, int h, int anchorX, int anchorY) {
  if (w <= 0 || h <= 0) {
    DebugErrorBox("SetSize()で 0 を指定しました！");
    return 0;
  }
  if (w > kStageMaxSize || h > kStageMaxSize) return 0;

  const int oldW = m_nWidth, oldH = m_nHeight, oldShift = m_nPitchShift;
  const bool keep = !m_vBlock.empty() && m_vBlock.size() == m_vChara.size() &&
                    m_vBlock.size() == m_vItem.size() &&
                    m_vBlock.size() == static_cast<size_t>(CellCount());

  // Offsets of the anchored edges: rows and columns added before the old ones (growing
  // towards the top or left) or cut from the start (shrinking there).
  const int dstRow = (anchorY == 1 && h > oldH) ? h - oldH : 0;
  const int srcRow = (anchorY == 1 && h < oldH) ? oldH - h : 0;
  const int dstCol = (anchorX == 1 && w > oldW) ? w - oldW : 0;
  const int srcCol = (anchorX == 1 && w < oldW) ? oldW - w : 0;

  if (keep) {
    // A player character that the resize would cut off is copied into the old cell that
    // becomes cell (0, 0), so that the stage keeps one. With both anchors 0 that is cell 0.
    int px = 0, py = 0;
    if (FindPlayer(&px, &py) &&
        (px < srcCol || px >= srcCol + w || py < srcRow || py >= srcRow + h)) {
      m_vChara.ShareCell(CellIndex(srcCol, srcRow), m_vChara, CellIndex(px, py));
    }
  }

  cCellGrid<cEdBlock> oldBlock;
  cCellGrid<cEdChara> oldChara;
  cCellGrid<cEdItem> oldItem;
  if (keep) {
    oldBlock.swap(m_vBlock);
    oldChara.swap(m_vChara);
    oldItem.swap(m_vItem);
  }

  m_nWidth = w;
  m_nHeight = h;
  m_nDotWidth = w * kBlockDots;
  m_nDotHeight = h * kBlockDots;
  m_nPitch = ComputePitch(w, &m_nPitchShift);
  m_vBlock.Reset(static_cast<size_t>(CellCount()));
  m_vChara.Reset(static_cast<size_t>(CellCount()));
  m_vItem.Reset(static_cast<size_t>(CellCount()));

  if (keep) {
    const int rows = std::min(oldH, h), cols = std::min(oldW, w);
    MoveCells(m_vBlock, m_nPitchShift, oldBlock, oldShift, rows, cols, dstRow, srcRow, dstCol,
              srcCol);
    MoveCells(m_vChara, m_nPitchShift, oldChara, oldShift, rows, cols, dstRow, srcRow, dstCol,
              srcCol);
    MoveCells(m_vItem, m_nPitchShift, oldItem, oldShift, rows, cols, dstRow, srcRow, dstCol,
              srcCol);
  }

  m_nScrollMinX = std::min(m_nScrollMinX, m_nWidth - 20);
  m_nScrollMaxX = std::min(m_nScrollMaxX, m_nWidth - 1);
  m_nScrollMinY = std::min(m_nScrollMinY, m_nHeight - 15);
  m_nScrollMaxY = std::min(m_nScrollMaxY, m_nHeight - 1);
  return 1;
}

// ---- validation ------------------------------------------------------------------------

void cEdStage::Validate() {
  cStagePaletteScope scope(*this);
  m_nScrollMinX = std::min(m_nScrollMinX, m_nWidth - 20);
  m_nScrollMaxX = std::min(m_nScrollMaxX, m_nWidth - 1);
  m_nScrollMinY = std::min(m_nScrollMinY, m_nHeight - 15);
  m_nScrollMaxY = std::min(m_nScrollMaxY, m_nHeight - 1);
  DeriveHitLevel();
  if (!IndexBelow(m_nBgm, Database.m_vBgm.size())) m_nBgm = 0;

  GiveTwoLinkedEntries(m_Palette.m_vBlock, PrjPaletteOptions.templateBlock, 0);
  GiveTwoLinkedEntries(m_Palette.m_vChara, PrjPaletteOptions.templateChara, 1);
  GiveTwoLinkedEntries(m_Palette.m_vItem, PrjPaletteOptions.templateItem, 2);
  ValidateRecords(m_Palette.m_vBlock);
  ValidateRecords(m_Palette.m_vChara);
  ValidateRecords(m_Palette.m_vItem);
  ValidateRecords(m_vBlock);
  ValidateRecords(m_vChara);
  ValidateRecords(m_vItem);
}

// ---- the stage file --------------------------------------------------------------------

bool cEdStage::Save(cDataFile* fp) {
  if (!fp) return false;
  Validate();
  cStagePaletteScope scope(*this);

  bool ok = cSerialRecord::Save(fp);
  ok = ok && fp->WriteInt32(static_cast<int32_t>(m_vRankItem.size()));
  for (int32_t v : m_vRankItem) ok = ok && fp->WriteInt32(v);
  for (cEdVanishArea& a : m_VanishArea) ok = ok && a.Save(fp);
  ok = ok && SaveList(m_Palette.m_vBlock, fp) && SaveList(m_Palette.m_vChara, fp) &&
       SaveList(m_Palette.m_vItem, fp);
  if (!ok) return false;

  // Inheritance first, for all three grids, so that the counts and the positions of the
  // items that characters hold match what is written.
  const uint32_t blocks = PrepareCells(*this, m_vBlock);
  const uint32_t charas = PrepareCells(*this, m_vChara);
  const uint32_t items = PrepareCells(*this, m_vItem);

  ok = WriteCells(*this, m_vBlock, blocks, fp, [](int, cEdBlock&) {});
  // The held-item link is the item's position among the written items: the non-empty item
  // cells before it, counted as the character pass walks the same cells in the same order.
  int itemsBefore = 0, countedTo = 0;
  const int width = m_nWidth;
  ok = ok && WriteCells(*this, m_vChara, charas, fp, [&](int index, cEdChara& c) {
         for (; countedTo < index; ++countedTo) {
           if ((countedTo & (m_nPitch - 1)) < width && m_vItem.Get(countedTo).m_sGraphic != 0) {
             ++itemsBefore;
           }
         }
         const bool holds = c.m_cOperator == 1 && c.m_cHoldsItem != 0 &&
                            m_vItem.Get(index).m_sGraphic != 0;
         c.m_nHeldItem = holds ? itemsBefore : -1;
       });
  ok = ok && WriteCells(*this, m_vItem, items, fp, [](int, cEdItem&) {});
  ok = ok && SaveList(m_vBgLayer, fp) && SaveList(m_vVarInfo, fp);
  if (ok && g_nDataVersion >= kStageMarkerVersion) ok = fp->WriteUInt32(kStageEndMarker);
  return ok && !fp->Failed();
}

bool cEdStage::ReadHead(cDataFile* fp) {
  cStagePaletteScope scope(*this);
  if (!cSerialRecord::Load(fp)) return false;
  if (m_nWidth < 1 || m_nWidth > kStageMaxSize || m_nHeight < 1 ||
      m_nHeight > kStageMaxSize) {
    fp->Fail();
    return false;
  }

  int32_t rankCount = 0;
  if (!fp->ReadCount(&rankCount)) return false;
  if (rankCount > 0) {
    if (!fp->CanHold(static_cast<uint64_t>(rankCount), 4)) {
      fp->Fail();
      return false;
    }
    m_vRankItem.resize(static_cast<size_t>(rankCount), 0);
    for (int32_t& v : m_vRankItem) {
      if (!fp->ReadInt32(&v)) return false;
    }
  }
  for (cEdVanishArea& a : m_VanishArea) {
    if (!a.Load(fp)) return false;
  }
  if (!LoadList(m_Palette.m_vBlock, fp) || !LoadList(m_Palette.m_vChara, fp) ||
      !LoadList(m_Palette.m_vItem, fp)) {
    return false;
  }
  if (!m_Palette.m_vBlock.empty()) m_Palette.m_vBlock[0].SetDefault();
  if (!m_Palette.m_vChara.empty()) m_Palette.m_vChara[0].SetDefault();
  if (!m_Palette.m_vItem.empty()) m_Palette.m_vItem[0].SetDefault();
  return !fp->Failed();
}

bool cEdStage::ReadTail(cDataFile* fp) {
  if (!LoadList(m_vBgLayer, fp) || !LoadList(m_vVarInfo, fp)) return false;
  if (g_nReadVersion >= kStageMarkerVersion) {
    uint32_t marker = 0;  // checked by the damage check before the load, not here
    if (!fp->ReadUInt32(&marker)) return false;
  }
  return !fp->Failed();
}

void cEdStage::UpgradeOlder(int version) {
  if (version >= g_nDataVersion) return;
  if (version < 155) {  // flying ranges against characters and the range positions came
    m_nPlCharaFlyW = m_nPlCharaWalkW;
    m_nPlCharaFlyH = m_nPlCharaWalkH;
    m_nEnCharaFlyW = m_nEnCharaWalkW;
    m_nEnCharaFlyH = m_nEnCharaWalkH;
    m_nPlCharaWalkPos = m_nPlCharaFlyPos = 0;
    m_nEnCharaWalkPos = m_nEnCharaFlyPos = 0;
  }
  if (version < 166) m_nBgmLoop = 1;  // music always looped before the switch
  if (version < 181) {                // remaining HP and SP joined the ranking items
    m_vRankItem.resize(kStageRankItemCount, 0);
    m_vRankItem[3] = 0;
    m_vRankItem[4] = 0;
  }
  if (version < 183) m_nShowStatus = 1;
  if (version < 184) m_nNoWaitAfterClear = 0;
  if (version < 199) m_nBgmKeep = 0;
  if (version < 200) {  // block hit ranges, their positions, display and colour came
    m_nPlBlockWalkW = 16, m_nPlBlockWalkH = 24, m_nPlBlockFlyW = 16, m_nPlBlockFlyH = 16;
    m_nPlBlockWalkPos = 1;
    m_nPlBlockFlyPos = 0;
    m_nShowBlockRange = 0;
    m_nBlockRangeColor = 5;
    m_nEnBlockWalkW = 16, m_nEnBlockWalkH = 30, m_nEnBlockFlyW = 16, m_nEnBlockFlyH = 30;
    m_nEnBlockWalkPos = 1;
    m_nEnBlockFlyPos = 1;
  }
  if (version < 208) m_nWheelDir = 0;
  if (version < 225) m_nShowReady = 0;  // no READY picture before it could be switched
  if (version < 754) m_vVarInfo.resize(kStageVarCount);
  if (version < 876) {  // automatic layer scrolling got its own speeds
    for (cEdBgLayer& l : m_vBgLayer) {
      if (l.m_nAutoScrollX) {
        l.m_dAutoSpeedX = l.m_dScrollX;
        l.m_dScrollX = 1.0;
      }
      if (l.m_nAutoScrollY) {
        l.m_dAutoSpeedY = l.m_dScrollY;
        l.m_dScrollY = 1.0;
      }
    }
  }
  if (version < 968) m_nAllowReplay = 1;
}

bool cEdStage::Load(cDataFile* fp) {
  if (!fp) return false;
  const int version = g_nReadVersion;
  // Read into a stage of its own, so that a damaged file leaves this one as it was.
  cEdStage read(kStageBare);
  {
    cStagePaletteScope scope(read);
    if (!read.ReadHead(fp)) return false;
    read.m_vBlock.clear();
    read.m_vChara.clear();
    read.m_vItem.clear();
    read.SetSize(read.m_nWidth, read.m_nHeight, 0, 0);
    if (!ReadCells(read, read.m_vBlock, fp) || !ReadCells(read, read.m_vChara, fp) ||
        !ReadCells(read, read.m_vItem, fp) || !read.ReadTail(fp)) {
      return false;
    }
  }
  read.UpgradeOlder(version);
  read.Validate();

  std::string loadPath = std::move(m_strLoadPath);
  const int32_t numbered = m_nLoadNumbered, result = m_nLoadResult;
  const int32_t wheel = version < 208 ? 0 : m_nWheelDir;
  *this = std::move(read);
  m_strLoadPath = std::move(loadPath);
  m_nLoadNumbered = numbered;
  m_nLoadResult = result;
  m_nWheelDir = wheel;
  return true;
}
