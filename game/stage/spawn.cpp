// Spawning and summoning of characters, items and blocks.
#include "game/stage/spawn.h"

#include "game/data/game_globals.h"
#include "game/stage/collision.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"

namespace {
// Puts characters, items and blocks into the running stage, either at a cell or at a pixel
// position. The character and item routines share one course: set up a local object, place and
// offset it, refuse it when it is outside the stage, then copy it into the list and advance the
// counter. Whatever needs the lasting object, such as links and faction entries, is done on the
// list's element after the copy. SummonBlock instead rewrites a cell of BlockTable and has
// MarkBlockSummonVictims look for characters caught in it.
void AddSpawnOffset(cChara& c, const cEdChara& record, int n) {
  const double dx = GetSpawnOffsetX(record, n, record.m_cFaceRight);
  const double dy = GetSpawnOffsetY(record, n, record.m_cFaceRight);
  c.m_dX += dx;
  c.m_dRight += dx;
  c.m_dY += dy;
  c.m_dBottom += dy;
  if (!SystemData.m_bCompat759StraightRel) {
    c.m_dPlacedX += dx;
    c.m_dPlacedY += dy;
  }
}

bool BoxOverlapsCell(const cObject& o, double left, double top) {
  // Edges are inclusive, so the far edge stops 0.1 short: with 32-pixel cells, column 2 covers 64
  // to 95.9, and a box starting at 96 does not touch it.
  const double right = left + kCellPixels - 0.1, bottom = top + kCellPixels - 0.1;
  return o.m_dX <= right && left <= o.m_dRight && o.m_dY <= bottom && top <= o.m_dBottom;
}

int LifeFrames(const cEdShot& data) {
  // Counted in sub-steps, because RunSubStep lowers m_nRemain once in each: a range of 10 with 4
  // sub-steps gives 240, which is 60 frames.
  return data.m_sRange * PlayStage.m_nSubSteps * 6;
}
}  // namespace

// Takes a column without the margin and gives the middle of its cell in pixels that include it.
double CellPixelX(int column) { return (column + kStageMargin) * kCellPixels + 16.0; }
double CellPixelY(int row) { return (row + kStageMargin) * kCellPixels + 16.0; }

void SpawnCharacter(cList<cCharaCom>& list, int column, int row, int& counter,
                    const cEdChara& record, const cItem* carried) {
  const cEdChara copy = record;
  // m_cClones counts the extra copies, so a value of 2 makes three characters, numbered 0 to 2.
  for (int i = 0; i <= copy.m_cClones; ++i) {
    cCharaCom c;
    c.Setup(counter, copy, carried, CellPixelX(column), CellPixelY(row),
            static_cast<int16_t>(i));
    c.PlaceAtCell(column, row);
    AddSpawnOffset(c, copy, i);
    // A clone outside the stage is skipped without using up a counter value, and the remaining
    // clones are still tried.
    if (!c.IsInsideStage(1)) continue;
    c.OnMovedX();
    c.OnMovedY();
    list.push_back(c);
    NoteCharaAdded(c);
    list.back().UpdateScreenPos();
    list.back().LinkDefaults(nullptr);
    ++counter;
  }
}

void SpawnItem(cList<cItem>& list, int column, int row, int& counter, const cEdItem& record) {
  cItem it;
  it.Setup(counter, record, 0);
  it.PlaceAtCell(column, row);
  it.m_dX += record.m_sOffsetX;
  it.m_dRight += record.m_sOffsetX;
  it.m_dY += record.m_sOffsetY;
  it.m_dBottom += record.m_sOffsetY;
  if (!it.IsInsideStage(1)) return;
  it.ClampX(2);
  it.ClampY(2);
  list.push_back(it);
  list.back().UpdateScreenPos();
  ++counter;
}

void SummonCharacter(cList<cCharaCom>& list, double x, double y, int faction, int facing,
                     const cEdShot& data, const cEdChara& record, int& counter,
                     cChara* summoner) {
  // Facing, faction and score are changed in a copy, so the caller's record stays as it is.
  // AddSpawnOffset reads the facing from this copy too.
  cEdChara copy = record;
  copy.m_cFaceRight = static_cast<int8_t>(facing);
  copy.m_cForce = static_cast<int8_t>(faction);
  if (data.m_cNoScore) copy.m_nScore = 0;
  for (int i = 0; i <= copy.m_cClones; ++i) {
    cCharaCom c;
    c.Setup(counter, copy, nullptr, x + 16, y + 16, static_cast<int16_t>(i));
    c.m_dX = x + c.m_nPicOffX;
    c.m_dY = y + c.m_nPicOffY;
    // The right edge is the last pixel inside the box: a width of 32 starting at 100 ends at 131.
    c.m_dRight = c.m_dX + c.m_nW - 1;
    c.m_dBottom = c.m_dY + c.m_nH - 1;
    AddSpawnOffset(c, copy, i);
    if (!c.IsInsideStage(1)) continue;
    c.OnMovedX();
    c.OnMovedY();
    list.push_back(c);
    NoteCharaAdded(c);
    cCharaCom& s = list.back();
    s.UpdateScreenPos();
    // Up one pixel, then left instead, then up and left; still caught: not summoned.
    const auto caught = [&s] {
      s.UpdateScreenPos();
      return OverlapsMapBlock(s) != 0;
    };
    if (caught()) {
      s.m_dY -= 1;
      s.OnMovedY();
      if (caught()) {
        // The step up is undone so that left is tried alone, and both axes are refreshed because
        // both have changed. From (100, 200) the tries are (100, 199), (99, 200) and (99, 199).
        s.m_dY += 1;
        s.m_dX -= 1;
        s.OnMovedX();
        s.OnMovedY();
        if (caught()) {
          s.m_dY -= 1;
          s.OnMovedY();
          if (caught()) {
            // LinkDefaults and the faction entry come only after this search, so a refused
            // character can be popped without undoing either.
            list.pop_back();
            continue;
          }
        }
      }
    }
    s.LinkDefaults(summoner);
    if (data.m_cRangeOn) s.m_nRemain = LifeFrames(data);
    s.m_bSummonAttack = data.m_cAttack;
    s.m_cSummonAttackFlow = data.m_cValidFlow;
    // The faction list holds a pointer to the list's own element. RemoveChara takes that pointer
    // out before it erases the character, so removal has to go through it.
    if (LiveStagePlay) GameAt(LiveStagePlay->m_vFactionCharas, s.m_nAttr3).push_back(&s);
    ++counter;
  }
}

void SummonItem(cList<cItem>& list, double x, double y, const cEdShot& data,
                const cEdItem& record, int& counter) {
  cItem it;
  it.Setup(counter, record, 0);
  it.m_dX = x + it.m_nPicOffX + record.m_sOffsetX;
  it.m_dY = y + it.m_nPicOffY + record.m_sOffsetY;
  it.m_dRight = x + it.m_nPicOffX + it.m_nW - 1 + record.m_sOffsetX;
  it.m_dBottom = y + it.m_nPicOffY + it.m_nH - 1 + record.m_sOffsetY;
  if (!it.IsInsideStage(1)) return;
  it.ClampX(2);
  it.ClampY(2);
  // Set before push_back, since the list receives a copy.
  if (data.m_cRangeOn) it.m_nRemain = LifeFrames(data);
  list.push_back(it);
  ++counter;
}

int MarkBlockSummonVictims(int cell, int column, int row, const cEdShot& data) {
  cBlockCell& block = BlockTable.At(cell);
  const double left = column * kCellPixels, top = row * kCellPixels;
  const auto catches = [&](const cChara& c) {
    // Reads the block now in the cell, so the caller must have written the new one first. A block
    // passable for the character's faction catches nobody.
    if (BlockTypeForFaction(block, c.m_nAttr3) == kBlockPassable) return false;
    // Without the switch, a flying character whose m_cFlyType is 0 is not caught.
    if (!(SystemData.m_bCompat836SummonFail || !c.m_bFlying || c.m_cFlyType != 0))
      return false;
    return BoxOverlapsCell(c, left, top);
  };
  for (cCharaPlayer& p : Players) {
    if (p.m_bDead || !catches(p)) continue;
    p.m_nCrush = 2;
    if (data.m_cFailOnHero) return 1;
  }
  for (cCharaCom& c : Charas) {
    if (c.m_bDead || !c.m_bActive || !catches(c)) continue;
    c.m_nCrush = 2;
    if (data.m_cFailOnEnemy) return 1;
  }
  return 0;
}

int SummonBlock(double x, double y, const cEdShot& data, const cEdBlock& block) {
  // Rounds to the nearest cell: x = 79 gives 95 >> 5 = 2, and x = 80 gives 96 >> 5 = 3.
  const int column = static_cast<int>(x + 16.5) >> 5;
  const int row = static_cast<int>(y + 16.5) >> 5;
  // A column or row outside the grid is refused: a column past the used width would
  // otherwise write into a neighbouring row.
  const cStageCamera& cam = StageCamera();
  if (column < 0 || column >= cam.x.m_nTotalBlocks || row < 0 || row >= cam.y.m_nTotalBlocks)
    return 0;
  const int cell = column + (row << cam.x.m_nRowShift);
  if (cell >= static_cast<int>(BlockTable.size())) return 0;
  cBlockCell& target = BlockTable[cell];

  // With the switch, m_cNoSummon refuses the summon even when the cell's block is not present;
  // otherwise only a present block can refuse.
  if (SystemData.m_bCompat616BlockSummon) {
    if (target.m_Block.m_cNoSummon) return 0;
  } else if (HasPresentBlock(target) && target.m_Block.m_cNoSummon) {
    return 0;
  }

  const auto erase = [&target] {
    target.m_Block = GameAt(CommonPalette.m_vBlock, 0);
    target.m_cLatch = 0;
  };
  // Places the block; 1 when a failure option refused it and the old cell came back.
  const auto place = [&]() -> int {
    // With neither failure option set the marking cannot return 1, so no copy of the old cell is
    // needed.
    if (!data.m_cFailOnHero && !data.m_cFailOnEnemy) {
      target.m_Block = block;
      target.m_cLatch = 0;
      return MarkBlockSummonVictims(cell, column, row, data);
    }
    const cBlockCell saved = target;
    target.m_Block = block;
    target.m_cLatch = 0;
    if (MarkBlockSummonVictims(cell, column, row, data) == 1) {
      target = saved;
      return 1;
    }
    return 0;
  };

  switch (data.m_cSummonType) {
    case kSummonErase:
      erase();
      return 0;
    case kSummonPlace:
      return place();
    case kSummonToggle: {
      cVector<int32_t>* done = LiveStagePlay ? &LiveStagePlay->m_vSummonedCells : nullptr;
      if (done) {
        // A cell already in the list is left alone, so a second toggle summon on it does not flip
        // it back.
        for (int32_t c : *done)
          if (c == cell) return 0;
      }
      if (HasPresentBlock(target)) {
        erase();
      } else if (place() == 1) {
        return 1;
      }
      // Reached only after a change was made: a refused placement returns earlier and leaves the
      // cell open to another try.
      if (done) done->push_back(cell);
      return 0;
    }
    default:
      return 0;
  }
}
