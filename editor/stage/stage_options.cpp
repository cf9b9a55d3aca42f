/*
 * Prices the snapshots a higher undo count would add, in 64-bit arithmetic, and compares them with
 * the free bytes the caller passes in.
 */
#include "editor/stage/stage_options.h"

#include <cstdint>

#include "model/stage_doc.h"

bool UndoGrowthFits(int oldCount, int newCount, int width, int height, unsigned freeBytes) {
  const int64_t added = static_cast<int64_t>(newCount) - oldCount;
  if (added <= 0) return true;
  // Going from 10 to 15 steps adds 5, so room for 10 snapshots is asked for.
  const uint64_t need = static_cast<uint64_t>(cStageDoc::SnapshotBytes(width, height)) *
                        static_cast<uint64_t>(added) * 2;
  return freeBytes >= need;
}
