// Reading a RIFF wave image with every chunk bounded by the bytes present.
#include "foundation/wave_file.h"

#include <cstring>

namespace {
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A chunk header found between `pos` and `end`: its body starts at body and holds
// `declared` bytes by its header (which may run past `end`).
struct Chunk {
  size_t body;
  uint32_t declared;
};

// Walks the chunks from `*pos` to `end` for the id (and, for "RIFF", the form type at the
// start of the body), as a RIFF reader descends; `*pos` ends after the chunk found.
bool FindChunk(const uint8_t* data, size_t* pos, size_t end, const char* id, const char* form,
               Chunk* out) {
  while (end - *pos >= 8) {
    const uint8_t* head = data + *pos;
    const uint32_t declared = Le32(head + 4);
    const size_t body = *pos + 8;
    const size_t avail = end - body;
    // Bodies are padded to an even size; a chunk running past the end ends the walk after it.
    const size_t padded = size_t(declared) + (declared & 1);
    const size_t next = padded >= avail ? end : body + padded;
    if (std::memcmp(head, id, 4) == 0 &&
        (form == nullptr || (avail >= 4 && declared >= 4 && std::memcmp(data + body, form, 4) == 0))) {
      out->body = body;
      out->declared = declared;
      *pos = next;
      return true;
    }
    *pos = next;
  }
  return false;
}
}  // namespace

eWaveParse ParseWave(const uint8_t* data, size_t size, WaveImage* out) {
  std::memset(out, 0, sizeof *out);
  if (data == nullptr) return kWaveNotRiff;
  size_t pos = 0;
  Chunk riff;
  if (!FindChunk(data, &pos, size, "RIFF", "WAVE", &riff)) return kWaveNotRiff;
  const size_t riffEnd =
      size - riff.body > riff.declared ? riff.body + riff.declared : size;
  pos = riff.body + 4;

  Chunk fmt;
  if (!FindChunk(data, &pos, riffEnd, "fmt ", nullptr, &fmt)) return kWaveNoFormat;
  if (fmt.declared < 14) return kWaveBadFormat;
  const size_t want = fmt.declared < 18 ? fmt.declared : 18;
  if (riffEnd - fmt.body < want) return kWaveBadFormat;  // the read would come up short
  uint8_t raw[18] = {};
  std::memcpy(raw, data + fmt.body, want);
  WaveFormat& f = out->format;
  f.wFormatTag = Le16(raw);
  f.nChannels = Le16(raw + 2);
  f.nSamplesPerSec = Le32(raw + 4);
  f.nAvgBytesPerSec = Le32(raw + 8);
  f.nBlockAlign = Le16(raw + 12);
  f.wBitsPerSample = Le16(raw + 14);
  f.cbSize = Le16(raw + 16);
  if (f.cbSize != 0) return kWaveBadFormat;

  Chunk samples;
  if (!FindChunk(data, &pos, riffEnd, "data", nullptr, &samples)) return kWaveNoData;
  const size_t avail = riffEnd - samples.body;
  const size_t n = samples.declared < avail ? samples.declared : avail;
  if (n == 0) return kWaveNoData;
  out->dataOffset = samples.body;
  out->dataSize = n;
  return kWaveOk;
}
