// Fuzzes the standard MIDI file conversion and the buffer filling over its result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/smf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image;
  if (!ConvertSmf(data, size, "fuzz.mid", &image)) return 0;
  std::vector<uint8_t> buffer(256);
  size_t position = kSmfEventsOffset;
  for (int i = 0; i < 1000 && position < image.size(); ++i)
    FillMidiStreamBuffer(image, &position, buffer.data(), buffer.size(), "fuzz.mid");
  return 0;
}
