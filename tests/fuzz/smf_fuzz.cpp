// Fuzzes the standard MIDI file conversion and the buffer filling over its result. Half of
// the inputs are wrapped in a valid header and two track chunks so that the track parser,
// not the header check, sees most of the mutations.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/smf.h"

namespace {
void AppendTrack(std::vector<uint8_t>* f, const uint8_t* data, size_t size) {
  const uint8_t head[8] = {'M', 'T', 'r', 'k', uint8_t(size >> 24), uint8_t(size >> 16),
                           uint8_t(size >> 8), uint8_t(size)};
  f->insert(f->end(), head, head + 8);
  f->insert(f->end(), data, data + size);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file;
  if (size > 0 && (data[0] & 1) == 0) {
    const uint8_t header[14] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    file.assign(header, header + 14);
    size_t half = (size - 1) / 2;
    AppendTrack(&file, data + 1, half);
    AppendTrack(&file, data + 1 + half, size - 1 - half);
  } else {
    file.assign(data, data + size);
  }
  std::vector<uint8_t> image;
  if (!ConvertSmf(file.data(), file.size(), "fuzz.mid", &image)) return 0;
  std::vector<uint8_t> buffer(256);
  size_t position = kSmfEventsOffset;
  for (int i = 0; i < 1000 && position < image.size(); ++i)
    FillMidiStreamBuffer(image, &position, buffer.data(), buffer.size(), "fuzz.mid");
  return 0;
}
