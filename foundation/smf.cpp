// Standard MIDI file conversion to a merged format 0 image, and stream-buffer filling.
#include "foundation/smf.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/report_log.h"
#include "foundation/serial_record.h"

// Turns a standard MIDI file into one time-ordered event list and packs that list into stream
// buffers piece by piece. LoadSmfImage reads the bytes and ConvertSmf has ReadTrack split each
// track into events with absolute times, then merges them and writes delta times again.
// FillMidiStreamBuffer depends on that form: it takes the byte after a delta as a status byte. Its
// read position lives outside it between calls and has to start at kSmfEventsOffset, because the
// headers are not skipped there.
int WriteVlq(uint8_t* out, uint32_t value) {
  if (value > 0x0FFFFFFF) return 0;
  uint8_t groups[4];
  int n = 0;
  // The low group comes out first, and the do-while gives 0 its one byte. 200 yields groups 0x48
  // and 0x01, written in reverse as 0x81 0x48.
  do {
    groups[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  for (int i = 0; i < n; ++i) {
    uint8_t b = groups[n - 1 - i];
    out[i] = (i + 1 < n) ? static_cast<uint8_t>(b | 0x80) : b;
  }
  return n;
}

// Shifts in seven bits a byte until one has its top bit clear: 0x81 0x48 gives (1 << 7) | 0x48 =
// 200. On failure *value is left as it was, so test the result for 0 before using it.
int ReadVlq(const uint8_t* in, const uint8_t* end, uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (in + i >= end) return 0;
    v = (v << 7) | (in[i] & 0x7F);
    if (!(in[i] & 0x80)) {
      *value = v;
      return i + 1;
    }
  }
  return 0;
}

namespace {

struct SmfEvent {
  uint32_t time;                 // absolute, in ticks
  std::vector<uint8_t> bytes;    // status byte then its data, as written in the image
};

uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool Refuse(const std::string& name, const char* why) {
  LogReportTrace("Midi %s Init %s", name.c_str(), why);
  return false;
}

// Length of the data that follows a status byte (channel messages); 0 for F0, F7 and FF,
// whose lengths are stored.
size_t ChannelDataLength(uint8_t status) { return (status >= 0xC0 && status <= 0xDF) ? 1 : 2; }

// Reads one track's events from [p, end) until its end-of-track event (not stored) or the
// end of the data. Returns the track's end time.
uint32_t ReadTrack(const uint8_t* p, const uint8_t* end, std::vector<SmfEvent>* events) {
  uint32_t time = 0;
  uint8_t running = 0;
  while (p < end) {
    uint32_t delta = 0;
    int n = ReadVlq(p, end, &delta);
    // Damage ends the track here and at the breaks below, but the events already stored are kept
    // and the file is not refused.
    if (n == 0) break;
    p += n;
    // Added before the event is looked at, so the wait ahead of the end-of-track event counts in
    // the returned time and closing silence survives.
    time += delta;
    if (p >= end) break;
    // With running status the status byte is left out: after 90 3C 64, a delta followed by 3E 64
    // is another 90 event, and it is stored with its 90.
    uint8_t status = running;
    if (*p & 0x80) {
      status = *p++;
      running = status;
    }
    if (status == 0) break;  // data before any status: the track is damaged from here
    SmfEvent e{time, {status}};
    if (status == 0xFF) {
      if (p >= end) break;
      uint8_t type = *p++;
      uint32_t len = 0;
      n = ReadVlq(p, end, &len);
      if (n == 0 || len > static_cast<size_t>(end - p - n)) break;
      if (type == 0x2F) break;  // end of track
      e.bytes.push_back(type);
      e.bytes.insert(e.bytes.end(), p, p + n + len);
      p += n + len;
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t len = 0;
      n = ReadVlq(p, end, &len);
      if (n == 0 || len > static_cast<size_t>(end - p - n)) break;
      e.bytes.insert(e.bytes.end(), p, p + n + len);
      p += n + len;
    } else {
      size_t len = ChannelDataLength(status);
      if (len > static_cast<size_t>(end - p)) break;
      e.bytes.insert(e.bytes.end(), p, p + len);
      p += len;
    }
    events->push_back(std::move(e));
  }
  return time;
}

void AppendVlq(std::vector<uint8_t>* out, uint32_t value) {
  uint8_t buf[4];
  // WriteVlq writes nothing for a value over the limit; the event would then have no delta and its
  // status byte would be read as one. Hence the clamp.
  int n = WriteVlq(buf, value > 0x0FFFFFFF ? 0x0FFFFFFF : value);
  out->insert(out->end(), buf, buf + n);
}

}  // namespace

bool ConvertSmf(const uint8_t* data, size_t size, const std::string& name,
                std::vector<uint8_t>* image) {
  image->clear();
  if (size < 4 || std::memcmp(data, "MThd", 4) != 0) return Refuse(name, "標準MIDIでない(4)");
  if (size < 8 || Be32(data + 4) != 6) return Refuse(name, "標準MIDIでない(6)");
  if (size < 14) return Refuse(name, "標準MIDIでない(6)");
  uint16_t format = Be16(data + 8);
  if (format == 2) return Refuse(name, "対応フォーマットが2でない");
  if (format > 2) return Refuse(name, "対応フォーマットが0または1でない");
  if (size < 18 || std::memcmp(data + 14, "MTrk", 4) != 0)
    return Refuse(name, "標準MIDIでない(4)");

  const uint8_t* end = data + size;
  const uint8_t* chunk = data + 14;
  unsigned tracks = Be16(data + 10);
  std::vector<std::vector<SmfEvent>> perTrack;
  uint32_t lastTime = 0;
  for (unsigned t = 0; t < tracks && end - chunk >= 8; ++t) {
    size_t length = Be32(chunk + 4);
    const uint8_t* body = chunk + 8;
    const uint8_t* bodyEnd = (length > static_cast<size_t>(end - body)) ? end : body + length;
    perTrack.emplace_back();
    uint32_t trackEnd = ReadTrack(body, bodyEnd, &perTrack.back());
    if (trackEnd > lastTime) lastTime = trackEnd;
    chunk = bodyEnd;
  }
  if (perTrack.empty()) perTrack.emplace_back();
  // ReadTrack drops each track's own end event; this single one stands at the latest end time.
  // Being in the last list it loses ties, so it follows other events of the same tick.
  perTrack.back().push_back({lastTime, {0xFF, 0x2F, 0x00}});

  // Merge by time; on equal times the lower-numbered track first.
  std::vector<size_t> next(perTrack.size(), 0);
  std::vector<uint8_t> events;
  uint32_t previous = 0;
  for (;;) {
    size_t best = perTrack.size();
    for (size_t t = 0; t < perTrack.size(); ++t) {
      if (next[t] == perTrack[t].size()) continue;
      if (best == perTrack.size() ||
          perTrack[t][next[t]].time < perTrack[best][next[best]].time)
        best = t;
    }
    if (best == perTrack.size()) break;
    // Taking the event also advances its track. With track 0 at ticks 0 and 96 and track 1 at 0
    // and 48, the order is 0, 0, 48, 96 and the deltas are 0, 0, 48, 48.
    const SmfEvent& e = perTrack[best][next[best]++];
    // Time sums wrap at 2^32, so a track can step back; such an event gets delta 0 and previous
    // stays, where a plain subtraction would give a huge wait.
    AppendVlq(&events, e.time >= previous ? e.time - previous : 0);
    previous = e.time >= previous ? e.time : previous;
    events.insert(events.end(), e.bytes.begin(), e.bytes.end());
  }

  // Format 0 with one track; the two division bytes are copied so that ticks keep their length.
  // These 14 bytes and the 8 of the track header add up to kSmfEventsOffset.
  const uint8_t header[14] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, data[12], data[13]};
  image->assign(header, header + 14);
  const uint32_t len = static_cast<uint32_t>(events.size());
  const uint8_t track[8] = {'M', 'T', 'r', 'k', uint8_t(len >> 24), uint8_t(len >> 16),
                            uint8_t(len >> 8), uint8_t(len)};
  image->insert(image->end(), track, track + 8);
  image->insert(image->end(), events.begin(), events.end());
  return true;
}

bool LoadSmfImage(const std::string& path, std::vector<uint8_t>* image) {
  image->clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    LogReportTrace("Midi %s Create ファイルが開けません", path.c_str());
    return false;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    LogReportTrace("Midi %s Create ファイルが開けません", path.c_str());
    return false;
  }
  // Converting takes the file, its image and an event node for every two bytes at most: a
  // file larger than the memory left could hold so is refused before anything is allocated,
  // and an allocation that fails all the same refuses it too, so that no music file can end
  // the program.
  constexpr uint64_t kBytesPerFileByte = 32;
  bool converted = false, outOfMemory = !MemoryCanHold(uint64_t(size), kBytesPerFileByte);
  if (!outOfMemory) {
    try {
      std::vector<uint8_t> data(static_cast<size_t>(size));
      const size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
      data.resize(got);
      converted = ConvertSmf(data.data(), data.size(), path, image);
    } catch (const std::bad_alloc&) {
      image->clear();
      outOfMemory = true;
    }
  }
  std::fclose(f);
  if (outOfMemory) LogReportTrace("Midi %s Create メモリが不足しています", path.c_str());
  return converted;
}

namespace {

void PutWord(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
  at[2] = uint8_t(v >> 16);
  at[3] = uint8_t(v >> 24);
}

// A placeholder event that keeps the delta time of an event that is not sent.
constexpr uint32_t kMidiEventNop = 0x02000000;

}  // namespace

size_t FillMidiStreamBuffer(const std::vector<uint8_t>& image, size_t* position,
                            uint8_t* buffer, size_t capacity, const std::string& name) {
  std::memset(buffer, 0, capacity);
  const uint8_t* base = image.data();
  const uint8_t* end = base + image.size();
  size_t written = 0;
  size_t lastWord = SIZE_MAX;  // offset of the event word of the last event written

  // Does not check the room: need must be compared with capacity before the call. Parameters are
  // padded to whole words, so 5 bytes take 12 + 8 = 20, and the padding is zero from the memset.
  auto put = [&](uint32_t delta, uint32_t word, const uint8_t* params, size_t count) {
    PutWord(buffer + written, delta);
    PutWord(buffer + written + 4, 0);
    PutWord(buffer + written + 8, word);
    lastWord = written + 8;
    if (count && params) std::memcpy(buffer + written + 12, params, count);
    written += 12 + ((count + 3) & ~size_t(3));
  };

  while (*position < image.size()) {
    const uint8_t* p = base + *position;
    uint32_t delta = 0;
    int n = ReadVlq(p, end, &delta);
    // Moving the position to the image's end makes the next call return 0, so a damaged image ends
    // the piece instead of being retried.
    if (n == 0 || p + n >= end) {
      *position = image.size();
      break;
    }
    const uint8_t* ev = p + n;
    uint8_t status = ev[0];
    size_t consumed;
    uint32_t word = 0;
    const uint8_t* params = nullptr;
    size_t paramCount = 0;
    bool endOfPiece = false, send = true;
    if (status == 0xFF) {
      uint32_t len = 0;
      int m = (ev + 1 < end) ? ReadVlq(ev + 2, end, &len) : 0;
      if (m == 0 || len > static_cast<size_t>(end - ev - 2 - m)) {
        *position = image.size();
        break;
      }
      consumed = n + 2 + m + len;
      const uint8_t type = ev[1];
      const uint8_t* d = ev + 2 + m;
      if (type == 0x2F) {
        word = kMidiEventCallback | 0x00002FFF;
        endOfPiece = true;
      } else if (type == 0x51) {
        uint32_t tempo = 0;
        // Missing data bytes count as 0. 07 A1 20 gives 0x07A120, 500000 microseconds a quarter
        // note.
        for (uint32_t i = 0; i < 3; ++i) tempo = (tempo << 8) | (i < len ? d[i] : 0);
        word = kMidiEventTempo | tempo;
      } else {
        send = false;
      }
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t len = 0;
      int m = ReadVlq(ev + 1, end, &len);
      if (m == 0 || len > static_cast<size_t>(end - ev - 1 - m)) {
        *position = image.size();
        break;
      }
      consumed = n + 1 + m + len;
      paramCount = len + 1;
      word = kMidiEventLong | static_cast<uint32_t>(paramCount);
      // Measured against the whole buffer, not the room left: an event that would fit an empty
      // buffer is left for the next call by the break below.
      if (12 + ((paramCount + 3) & ~size_t(3)) > capacity) {
        LogReportTrace("Midi %s Fill 長すぎるエクスクルーシブを飛ばしました (%u)", name.c_str(),
                       static_cast<unsigned>(len));
        send = false;
      }
    } else {
      size_t len = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
      if (static_cast<size_t>(end - ev) < 1 + len) {
        *position = image.size();
        break;
      }
      consumed = n + 1 + len;
      // 90 3C 64 packs to 0x00643C90.
      word = status | (uint32_t(ev[1]) << 8) | (len == 2 ? uint32_t(ev[2]) << 16 : 0);
    }

    // Without a delta nothing is lost by leaving the event out; with one, a placeholder has to
    // carry the wait or later events come early.
    if (!send && delta == 0) {
      *position += consumed;
      continue;
    }
    size_t need = send ? 12 + ((paramCount + 3) & ~size_t(3)) : 12;
    // *position still points at this event, so the next call reads it again.
    if (written + need > capacity) break;
    if (!send) {
      put(delta, kMidiEventNop, nullptr, 0);
    } else if (paramCount) {
      // Long event: the status byte, then the data bytes.
      uint8_t* at = buffer + written + 12;
      put(delta, word, nullptr, paramCount);
      at[0] = status;
      // The offset comes to 1 + m, just past the status byte and the length quantity.
      std::memcpy(at + 1, ev + (consumed - n - (paramCount - 1)), paramCount - 1);
    } else {
      put(delta, word, params, 0);
    }
    *position += consumed;
    if (endOfPiece) return written;
  }
  // SIZE_MAX means that no event was written. Otherwise the flag is added to the last event word
  // and its other bits are kept.
  if (lastWord != SIZE_MAX) {
    uint32_t w = buffer[lastWord] | (buffer[lastWord + 1] << 8) | (buffer[lastWord + 2] << 16) |
                 (uint32_t(buffer[lastWord + 3]) << 24);
    PutWord(buffer + lastWord, w | kMidiEventCallback);
  }
  return written;
}
