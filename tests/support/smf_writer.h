// Builds small standard MIDI files for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/byte_file.h"

// A track chunk: "MTrk", big-endian length, the given event bytes.
inline Bytes SmfTrack(const Bytes& events) {
  Bytes t = {'M', 'T', 'r', 'k', uint8_t(events.size() >> 24), uint8_t(events.size() >> 16),
             uint8_t(events.size() >> 8), uint8_t(events.size())};
  t.insert(t.end(), events.begin(), events.end());
  return t;
}

// A whole file: header with the given format, header length and division, then the tracks.
inline Bytes SmfFile(int format, std::initializer_list<Bytes> tracks, uint32_t headerLength = 6,
                     uint16_t division = 480) {
  Bytes f = {'M', 'T', 'h', 'd', uint8_t(headerLength >> 24), uint8_t(headerLength >> 16),
             uint8_t(headerLength >> 8), uint8_t(headerLength), 0, uint8_t(format), 0,
             uint8_t(tracks.size()), uint8_t(division >> 8), uint8_t(division)};
  for (const Bytes& t : tracks) {
    Bytes chunk = SmfTrack(t);
    f.insert(f.end(), chunk.begin(), chunk.end());
  }
  return f;
}

