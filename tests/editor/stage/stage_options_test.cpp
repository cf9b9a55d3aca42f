/*
 * Pins the memory check behind raising the undo count, at the exact byte where it turns and at a
 * size where 32-bit arithmetic would overflow.
 */
#include "editor/stage/stage_options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "model/stage_doc.h"

namespace {

TEST(StageOptions, RaisingTheUndoCountNeedsTwoSnapshotsPerAddedStep) {
  const unsigned s = cStageDoc::SnapshotBytes(100, 30);
  ASSERT_GT(s, 0u);
  // From 2 to 5 is three added steps, so 6 * s bytes just fit and one less does not. Lowering or
  // keeping the count passes even with 0 bytes free.
  const struct { int oldCount, newCount; unsigned freeBytes; bool fits; } cases[] = {
      {2, 5, 6 * s, true},   {2, 5, 6 * s - 1, false}, {0, 1, 2 * s, true},
      {0, 1, 2 * s - 1, false}, {5, 2, 0, true},       {3, 3, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UndoGrowthFits(c.oldCount, c.newCount, 100, 30, c.freeBytes), c.fits)
        << c.oldCount << " -> " << c.newCount << " with " << c.freeBytes;
  }
}

TEST(StageOptions, UndoMemoryNeedDoesNotWrapIn32Bits) {
  const unsigned s = cStageDoc::SnapshotBytes(512, 8000000);
  // 18 is two snapshots for each of nine added steps; the cast comes before the multiplication so
  // that the product is formed in 64 bits.
  const uint64_t need = static_cast<uint64_t>(s) * 18;
  ASSERT_GT(need, static_cast<uint64_t>(UINT_MAX));
  // The 32-bit product would wrap to a small number and pass.
  ASSERT_LT(static_cast<unsigned>(need), UINT_MAX);
  EXPECT_FALSE(UndoGrowthFits(0, 9, 512, 8000000, UINT_MAX));
}

}  // namespace
