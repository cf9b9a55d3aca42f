// Prints what the stage editor's undo costs: sizing the snapshot buffers of a 512 x 512 stage,
// pushing one snapshot, editing 100 cells and undoing the edit, empty and with a quarter of
// the cells placed, and the push time of a full stack at several depths (pushes rotate, so
// depth should not matter).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

using Clock = std::chrono::steady_clock;

unsigned PlentyOfMemory() { return 0xFFFFFFFFu; }

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's peak resident memory in MB where the system reports it (the native build),
// else -1.
double PeakMemoryMb() {
#if !defined(ML_HOST)
  return -1;
#endif
  FILE* fp = std::fopen("/proc/self/status", "r");
  if (!fp) return -1;
  char line[256];
  double mb = -1;
  while (std::fgets(line, sizeof line, fp)) {
    long kb = 0;
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) mb = kb / 1024.0;
  }
  std::fclose(fp);
  return mb;
}

// Places a block, a character and an item on every fourth cell.
void FillQuarter(cEdStage& stage) {
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = 0; x < stage.m_nWidth; x += 4) {
      const int i = stage.CellIndex(x, y);
      stage.m_vBlock[i].m_sGraphic = 1 + (x + y) % 50;
      stage.m_vChara[i].m_sGraphic = 1 + x % 30;
      stage.m_vItem[i].m_sGraphic = 1 + y % 20;
    }
  }
}

// Paints 100 cells spread over the stage in all three grids, as a brush would.
void Edit100Cells(cEdStage& stage) {
  for (int k = 0; k < 100; ++k) {
    const int i = stage.CellIndex((k * 37 + 11) % stage.m_nWidth, (k * 101 + 7) % stage.m_nHeight);
    stage.m_vBlock[i].m_sGraphic = static_cast<int16_t>(60 + k % 9);
    cEdChara& c = stage.m_vChara[i];
    c.m_sGraphic = static_cast<int16_t>(40 + k % 7);
    c.m_strName = "painted";
    stage.m_vItem[i].m_sGraphic = static_cast<int16_t>(30 + k % 5);
  }
}

void MeasureLarge(bool quarter) {
  auto stage = std::make_unique<cEdStage>();
  stage->SetSize(512, 512, 0, 0);
  if (quarter) FillQuarter(*stage);
  auto doc = std::make_unique<cStageDoc>();
  doc->SetFreeMemorySource(&PlentyOfMemory);
  stage->m_nUndoCount = 1;
  auto start = Clock::now();
  doc->SizeUndoBuffers(1, stage->m_nPitch, stage->m_nHeight, &stage->m_nUndoCount);
  const double sizing = MsSince(start);
  // What the stage window does for an edit: push, then change the grids; then the undo.
  start = Clock::now();
  doc->PushSnapshot(kGridAll, kUndoStack, *stage);
  const double push = MsSince(start);
  start = Clock::now();
  Edit100Cells(*stage);
  const double edit = MsSince(start);
  start = Clock::now();
  doc->Undo(*stage);
  const double undo = MsSince(start);
  const bool undone = stage->m_vChara.Get(stage->CellIndex(11, 7)).m_strName.empty();
  std::printf("512x512 %s, editing 100 cells: push %.3f ms, undo %.3f ms (sizing %.3f ms, "
              "the edit %.3f ms, %s); snapshot tables %.2f MB, peak resident %.0f MB (-1: not "
              "reported here)\n",
              quarter ? "quarter placed" : "empty", push, undo, sizing, edit,
              undone ? "undone" : "NOT UNDONE",
              cStageDoc::SnapshotBytes(stage->m_nWidth, stage->m_nHeight) / double(1 << 20),
              PeakMemoryMb());
}

void MeasureDepth(int depth) {
  auto stage = std::make_unique<cEdStage>();
  stage->SetSize(128, 128, 0, 0);
  FillQuarter(*stage);
  cStageDoc doc;
  doc.SetFreeMemorySource(&PlentyOfMemory);
  stage->m_nUndoCount = depth;
  doc.SizeUndoBuffers(depth, stage->m_nPitch, stage->m_nHeight, &stage->m_nUndoCount);
  for (int i = 0; i < depth; ++i) doc.PushSnapshot(kGridAll, kUndoStack, *stage);
  const int pushes = 20;
  auto start = Clock::now();
  for (int i = 0; i < pushes; ++i) doc.PushSnapshot(kGridAll, kUndoStack, *stage);
  std::printf("128x128 quarter placed, full stack of %d: %.4f ms per push\n", depth,
              MsSince(start) / pushes);
}

}  // namespace

int main() {
  MeasureLarge(false);
  MeasureLarge(true);
  for (int depth : {1, 3, 9}) MeasureDepth(depth);
  return 0;
}
