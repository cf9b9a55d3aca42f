// Prints what a 512 x 512 stage costs, empty and with a quarter of its cells placed: time
// and peak heap of building it, saving it, loading it and taking one undo snapshot of it, the
// load's time as a multiple of reading the file's bytes, and the stage's memory as a multiple
// of the bytes its placed records take in plain lists.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "model/stage.h"
#include "model/stage_doc.h"

// Heap accounting: every allocation of the program carries its size in front of it.
namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};
constexpr size_t kHeader = 16;

void* Allocate(size_t n) {
  void* p = std::malloc(n + kHeader);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  const long long live = g_live += static_cast<long long>(n);
  long long peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(p) + kHeader;
}

void Release(void* p) {
  if (!p) return;
  char* base = static_cast<char*>(p) - kHeader;
  g_live -= static_cast<long long>(*reinterpret_cast<size_t*>(base));
  std::free(base);
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

using Clock = std::chrono::steady_clock;

// Time and the heap's peak above its level at the start of one step.
class cStep {
 public:
  explicit cStep(const char* name) : name_(name), base_(g_live.load()), start_(Clock::now()) {
    g_peak = base_;
  }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  // Heap bytes now live above the level at the start.
  long long Live() const { return g_live.load() - base_; }
  void Print() const {
    std::printf("  %-28s %9.1f ms   peak %8.1f MB\n", name_, 1000.0 * Seconds(),
                (g_peak.load() - base_) / (1024.0 * 1024.0));
  }

 private:
  const char* name_;
  long long base_;
  Clock::time_point start_;
};

unsigned PlentyOfMemory() { return 0xFFFFFFFFu; }

// One record in every fourth cell of each grid; every other character holds the item of
// its cell.
void PlaceQuarter(cEdStage& s) {
  for (int y = 0; y < s.m_nHeight; ++y) {
    for (int x = 0; x < s.m_nWidth; x += 4) {
      const int i = s.CellIndex(x + (y % 4), y);
      if (x + (y % 4) >= s.m_nWidth) continue;
      s.m_vBlock[i].m_sGraphic = 1;
      cEdChara& c = s.m_vChara[i];
      c.m_sGraphic = 2;
      c.m_cHoldsItem = static_cast<int8_t>((x / 4) % 2);
      s.m_vItem[i].m_sGraphic = 3;
    }
  }
}

// Heap bytes of the grid's non-empty records copied into a plain list: what the placed
// records themselves take.
template <class R>
long long PlacedBytes(const cCellGrid<R>& grid) {
  const long long before = g_live.load();
  size_t n = 0;
  grid.ForEachStored([&](int, const R& r) { n += r.m_sGraphic != 0; });
  std::vector<R> placed;
  placed.reserve(n);
  grid.ForEachStored([&](int, const R& r) {
    if (r.m_sGraphic != 0) placed.push_back(r);
  });
  return g_live.load() - before;
}

double ReadFileBytes(const char* path, size_t* size) {
  const auto start = Clock::now();
  std::vector<char> bytes;
  if (std::FILE* f = std::fopen(path, "rb")) {
    std::fseek(f, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
  }
  *size = bytes.size();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Run(const char* title, bool quarter) {
  std::printf("%s\n", title);
  const char* path = quarter ? "bench_quarter.stg4_987" : "bench_empty.stg4_987";
  {
    cStep step("build");
    cEdStage s;
    s.SetSize(512, 512, 0, 0);
    if (quarter) PlaceQuarter(s);
    step.Print();
    const double mb = 1024.0 * 1024.0;
    const double stageBytes = static_cast<double>(step.Live());
    const double placed = static_cast<double>(PlacedBytes(s.m_vBlock) + PlacedBytes(s.m_vChara) +
                                              PlacedBytes(s.m_vItem));
    if (placed > 0) {
      std::printf("  stage %.1f MB, placed records %.1f MB; memory %.2f x the placed records\n",
                  stageBytes / mb, placed / mb, stageBytes / placed);
    } else {
      std::printf("  stage %.2f MB, no placed records; memory - x the placed records\n",
                  stageBytes / mb);
    }

    cStep save("save");
    if (!s.SaveFile(path)) std::printf("  save failed\n");
    save.Print();

    cStageDoc doc;
    doc.SetFreeMemorySource(PlentyOfMemory);
    int32_t setting = 1;
    s.m_nUndoCount = 1;
    cStep size("size undo buffers (1 each)");
    doc.SizeUndoBuffers(1, s.m_nPitch, s.m_nHeight, &setting);
    size.Print();
    cStep push("copy as one undo snapshot");
    doc.PushSnapshot(kGridAll, kUndoStack, s);
    push.Print();
  }
  size_t bytes = 0;
  const double raw = ReadFileBytes(path, &bytes);
  cEdStage loaded;
  cStep load("load");
  const int ok = loaded.LoadFile(path);
  const double seconds = load.Seconds();
  load.Print();
  std::printf("  file %zu bytes, read in %.2f ms; load %s, %.0f x the read\n", bytes,
              1000.0 * raw, ok ? "ok" : "FAILED", raw > 0 ? seconds / raw : 0.0);
}

}  // namespace

int main() {
  SetSerialOptions(kProgramVersion, 0);
  std::printf("record sizes: block %zu, character %zu, item %zu bytes\n", sizeof(cEdBlock),
              sizeof(cEdChara), sizeof(cEdItem));
  Run("512 x 512 stage, nothing placed", false);
  Run("512 x 512 stage, a quarter of the cells placed in each grid", true);
  return 0;
}
