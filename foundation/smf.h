// Standard MIDI files: variable-length quantities, conversion of format 0 and 1 files into
// one merged format 0 image, and the filling of MIDI stream buffers from that image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes a MIDI variable-length quantity (most significant group first) into out, which
// has room for 4 bytes. Returns the byte count, 1 to 4; 0 for values above 0x0FFFFFFF.
int WriteVlq(uint8_t* out, uint32_t value);

// Reads a variable-length quantity of at most 4 bytes from [in, end). Returns the bytes
// read; 0 when a fourth byte still continues or the data ends first.
int ReadVlq(const uint8_t* in, const uint8_t* end, uint32_t* value);

// Offset of the first event in a format 0 image (after the header and the track header).
constexpr size_t kSmfEventsOffset = 22;

// Converts the bytes of a format 0 or 1 standard MIDI file into a format 0 image in which
// every event carries its own status byte. On failure returns false, leaves `image` empty
// and writes the reason to the report log with `name`. Never reads past `size`: a track
// that runs past its chunk or the file ends there.
bool ConvertSmf(const uint8_t* data, size_t size, const std::string& name,
                std::vector<uint8_t>* image);

// Reads a file and converts it (`ConvertSmf`); a file that cannot be opened, or that is too
// large to convert in the memory left (MemoryCanHold, foundation/serial_record.h), is refused
// and logged.
[[nodiscard]] bool LoadSmfImage(const std::string& path, std::vector<uint8_t>* image);

// Stream-buffer events are 12 bytes: delta time, stream id 0, event word; long events are
// followed by their parameter bytes padded to a multiple of 4.
constexpr uint32_t kMidiEventCallback = 0x40000000;
constexpr uint32_t kMidiEventLong = 0x80000000;
constexpr uint32_t kMidiEventTempo = 0x01000000;
constexpr uint32_t kMidiEndOfPieceWord = 0x002FFF;  // low 24 bits of the final event

// Fills `buffer` (zeroed first, `capacity` bytes) with stream events from the image,
// starting at *position and advancing it by the bytes consumed. Returns the bytes written.
// The last event written carries the callback flag. A system-exclusive event too long for
// an empty buffer is skipped and logged (it could never be sent), so playback goes on.
size_t FillMidiStreamBuffer(const std::vector<uint8_t>& image, size_t* position,
                            uint8_t* buffer, size_t capacity, const std::string& name);
