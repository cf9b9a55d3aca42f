// Test helper: RIFF wave images of PCM samples, with knobs for the damaged variants.
#pragma once

#include <cstdint>
#include <string>

#include "support/byte_file.h"

struct WaveSpec {
  int channels = 1;
  int rate = 22050;
  int bits = 8;
  uint32_t samples = 2205;  // sample frames: 0.1 s at 22050 Hz
  int fmtSize = 16;         // 16 plain PCM, 18 with a zero extra-size field, 40 extensible
  uint16_t extraSize = 0;   // written when fmtSize is 18 or more
  int64_t dataDeclared = -1;  // the data chunk's size field; -1 = the true size
  bool junkBeforeFmt = false;  // a "LIST" chunk of odd size before the format chunk
};

// A wave image; 8-bit samples are a square wave around 128, 16-bit ones around 0.
inline Bytes MakeWave(const WaveSpec& s) {
  const uint32_t frame = uint32_t(s.channels * s.bits / 8);
  const uint32_t dataSize = s.samples * frame;
  Bytes samples;
  for (uint32_t i = 0; i < s.samples; ++i)
    for (int c = 0; c < s.channels; ++c) {
      const bool high = (i / 25) % 2 == 0;
      if (s.bits == 8) {
        samples.push_back(high ? 192 : 64);
      } else {
        const uint16_t v = high ? 8000 : uint16_t(-8000);
        samples.push_back(v & 0xFF);
        samples.push_back(v >> 8);
      }
    }
  cByteWriter body;
  body.Raw({'W', 'A', 'V', 'E'});
  if (s.junkBeforeFmt) body.Raw({'L', 'I', 'S', 'T'}).U32(3).Raw({1, 2, 3, 0});
  body.Raw({'f', 'm', 't', ' '}).U32(uint32_t(s.fmtSize));
  body.U16(1).U16(uint16_t(s.channels)).U32(uint32_t(s.rate)).U32(uint32_t(s.rate) * frame);
  body.U16(uint16_t(frame)).U16(uint16_t(s.bits));
  if (s.fmtSize >= 18) {
    body.U16(s.extraSize);
    for (int i = 18; i < s.fmtSize; ++i) body.U8(0);
  }
  body.Raw({'d', 'a', 't', 'a'});
  body.U32(s.dataDeclared < 0 ? dataSize : uint32_t(s.dataDeclared));
  body.Raw(samples);
  cByteWriter file;
  file.Raw({'R', 'I', 'F', 'F'}).U32(uint32_t(body.bytes().size())).Raw(body.bytes());
  return file.bytes();
}
