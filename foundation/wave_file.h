// Reading a RIFF wave image: its 18-byte format record and the place of its sample data.
#pragma once

#include <cstddef>
#include <cstdint>

// The wave format record as the sound layer hands it to DirectSound (18 bytes, little-endian
// in the file; the extra-size field is 0 for the formats we play).
struct WaveFormat {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};

enum eWaveParse {
  kWaveOk,
  kWaveNotRiff,       // no RIFF chunk of form "WAVE"
  kWaveNoFormat,      // no "fmt " chunk inside it
  kWaveBadFormat,     // format chunk too short, cut off, or with extra bytes (extensible)
  kWaveNoData,        // no "data" chunk after the format chunk, or an empty one
};

struct WaveImage {
  WaveFormat format;
  size_t dataOffset;  // where the samples start in the image
  size_t dataSize;    // sample bytes, never beyond the end of the image
};

// Parses the image. Every chunk size is checked against the bytes that are really there: a
// data chunk that claims more than the file holds is cut to what the file holds.
eWaveParse ParseWave(const uint8_t* data, size_t size, WaveImage* out);
