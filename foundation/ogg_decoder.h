// Decoding of Ogg Vorbis files into 16-bit samples, for the Ogg music player.
#pragma once

#include <cstdint>
#include <string>

struct stb_vorbis;

class cOggDecoder {
 public:
  cOggDecoder() = default;
  ~cOggDecoder();
  cOggDecoder(const cOggDecoder&) = delete;
  cOggDecoder& operator=(const cOggDecoder&) = delete;

  // Opens a file (code page 932 path); false when it cannot be read or is no Vorbis stream.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_Vorbis != nullptr; }
  int Channels() const { return m_Channels; }
  int SampleRate() const { return m_Rate; }

  // Decodes up to `frames` frames of interleaved samples into `out` (frames x channels
  // shorts); returns the frames decoded, 0 at the end of the stream.
  int Read(int16_t* out, int frames);
  // Back to the first sample.
  void Rewind();

 private:
  stb_vorbis* m_Vorbis = nullptr;
  int m_Channels = 0;
  int m_Rate = 0;
};
