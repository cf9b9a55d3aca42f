// Ogg Vorbis decoding through the single-file stb decoder.
#include "foundation/ogg_decoder.h"

// Declarations only: the implementation is compiled in vorbis_library.cpp.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

cOggDecoder::~cOggDecoder() { Close(); }

bool cOggDecoder::Open(const std::string& path) {
  Close();
  int error = 0;
  m_Vorbis = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
  if (!m_Vorbis) return false;
  stb_vorbis_info info = stb_vorbis_get_info(m_Vorbis);
  m_Channels = info.channels;
  m_Rate = static_cast<int>(info.sample_rate);
  if (m_Channels < 1 || m_Channels > 2 || m_Rate <= 0) {
    Close();  // the players output mono or stereo only
    return false;
  }
  return true;
}

void cOggDecoder::Close() {
  if (m_Vorbis) stb_vorbis_close(m_Vorbis);
  m_Vorbis = nullptr;
  m_Channels = m_Rate = 0;
}

int cOggDecoder::Read(int16_t* out, int frames) {
  if (!m_Vorbis) return 0;
  return stb_vorbis_get_samples_short_interleaved(m_Vorbis, m_Channels, out,
                                                  frames * m_Channels);
}

void cOggDecoder::Rewind() {
  if (m_Vorbis) stb_vorbis_seek_start(m_Vorbis);
}
