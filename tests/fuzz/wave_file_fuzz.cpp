// Fuzzes the wave reader; half of the inputs get a valid RIFF/WAVE head so that the chunk
// walk, not the first check, sees most mutations.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file;
  if (size > 0 && (data[0] & 1) == 0) {
    const uint32_t n = uint32_t(size - 1 + 4);
    const uint8_t head[12] = {'R', 'I', 'F', 'F', uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16),
                              uint8_t(n >> 24), 'W', 'A', 'V', 'E'};
    file.assign(head, head + 12);
    file.insert(file.end(), data + 1, data + size);
  } else {
    file.assign(data, data + size);
  }
  WaveImage w;
  if (ParseWave(file.data(), file.size(), &w) == kWaveOk) {
    // Touch every sample byte the reader claims, so a bound past the end shows under ASan.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < w.dataSize; ++i) sum += file[w.dataOffset + i];
    (void)sum;
  }
  return 0;
}
