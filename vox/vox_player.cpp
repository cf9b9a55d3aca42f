// Vox.dll: plays Ogg Vorbis files through WinMM wave output, with looping and volume.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "foundation/ogg_decoder.h"
#include "foundation/vox_api.h"

namespace {

constexpr int kBuffers = 4;
constexpr int kFramesPerBuffer = 4096;

// Feed, on its own thread, keeps a small ring of buffers decoded and queued to the wave device,
// while the caller's thread opens, starts and stops. The decoder and headers are shared without a
// lock, so Stop must join the thread before anything else touches them.
class cVoxPlayer final : public IVoxPlayer {
 public:
  // Auto-reset event: each satisfied wait clears it, so Feed sleeps again until the device or Stop
  // signals.
  cVoxPlayer() { m_Event = CreateEventA(nullptr, FALSE, FALSE, nullptr); }

  int Open(const void* slot) override {
    Reset();
    char path[261] = {};
    // Always reads 260 bytes, so slot must be at least that large; the 261st byte stays zero and
    // ends the string.
    std::memcpy(path, slot, 260);
    if (!m_Decoder.Open(path)) return 0;
    WAVEFORMATEX fmt = {};
    fmt.wFormatTag = WAVE_FORMAT_PCM;
    fmt.nChannels = static_cast<WORD>(m_Decoder.Channels());
    fmt.nSamplesPerSec = static_cast<DWORD>(m_Decoder.SampleRate());
    fmt.wBitsPerSample = 16;
    // Two bytes per 16-bit sample: stereo gives 4 bytes a frame, or 176400 bytes a second at 44100
    // Hz.
    fmt.nBlockAlign = static_cast<WORD>(fmt.nChannels * 2);
    fmt.nAvgBytesPerSec = fmt.nSamplesPerSec * fmt.nBlockAlign;
    if (waveOutOpen(&m_Wave, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(m_Event), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      m_Wave = nullptr;
      m_Decoder.Close();
      return 0;
    }
    for (int i = 0; i < kBuffers; ++i) {
      m_Samples[i].assign(static_cast<size_t>(kFramesPerBuffer) * fmt.nChannels, 0);
      std::memset(&m_Hdr[i], 0, sizeof m_Hdr[i]);
    }
    return 1;
  }

  int Play() override {
    if (!m_Wave || m_Thread) return m_Wave ? 1 : 0;
    // Must be set before the thread starts, because Feed leaves its loop as soon as this is false.
    m_Run = true;
    m_Playing = true;
    // Feed counts down this copy, so SetLoop during playback takes effect only at the next start.
    m_LoopsLeft = m_Loop;
    m_Thread = CreateThread(nullptr, 0, &Feed, this, 0, nullptr);
    if (!m_Thread) m_Playing = false;
    return m_Thread ? 1 : 0;
  }

  int Stop() override {
    if (m_Thread) {
      m_Run = false;
      // Wakes Feed at once instead of letting its wait time out.
      SetEvent(m_Event);
      WaitForSingleObject(m_Thread, INFINITE);
      CloseHandle(m_Thread);
      m_Thread = nullptr;
    }
    if (m_Wave) {
      // Returns all queued buffers as done; a header still in the queue cannot be unprepared.
      waveOutReset(m_Wave);
      for (WAVEHDR& h : m_Hdr)
        if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_Wave, &h, sizeof h);
    }
    m_Decoder.Rewind();
    m_Playing = false;
    return 1;
  }

  int Reset() override {
    Stop();
    if (m_Wave) waveOutClose(m_Wave);
    m_Wave = nullptr;
    m_Decoder.Close();
    m_Volume = 1.0f;  // each piece starts at full volume and plays once unless told
    m_Loop = 0;
    return 1;
  }

  int SetLoop(int count) override {
    m_Loop = count < 0 ? 0 : count;
    return 1;
  }
  int Reserved5() override { return 0; }
  int SetVolume(float volume) override {
    m_Volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    return 1;
  }
  int Reserved7() override { return 0; }
  int IsPlaying() override { return m_Playing ? 1 : 0; }
  void Release() override {
    Reset();
    CloseHandle(m_Event);
    delete this;
  }

 private:
  // Decodes the next part of the piece into buffer i; false at the end (after the loops).
  bool Fill(int i) {
    int16_t* out = m_Samples[i].data();
    int frames = m_Decoder.Read(out, kFramesPerBuffer);
    // A read of zero frames marks the end. With 2 loops left, and that not the endless value, the
    // piece is rewound twice more before Fill returns false.
    if (frames == 0 && m_LoopsLeft > 0) {
      if (m_LoopsLeft != kVoxLoopEndless) --m_LoopsLeft;
      m_Decoder.Rewind();
      frames = m_Decoder.Read(out, kFramesPerBuffer);
    }
    if (frames == 0) return false;
    // Volume is baked into the samples, so a change is heard only after the buffers already
    // queued, up to 16384 frames.
    const float volume = m_Volume;
    const int count = frames * m_Decoder.Channels();
    if (volume < 1.0f)
      for (int k = 0; k < count; ++k) out[k] = static_cast<int16_t>(out[k] * volume);
    WAVEHDR& h = m_Hdr[i];
    // Unprepare comes before the memset, which would wipe the flags that record the preparation.
    if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_Wave, &h, sizeof h);
    std::memset(&h, 0, sizeof h);
    h.lpData = reinterpret_cast<LPSTR>(out);
    h.dwBufferLength = static_cast<DWORD>(count * 2);
    waveOutPrepareHeader(m_Wave, &h, sizeof h);
    return waveOutWrite(m_Wave, &h, sizeof h) == MMSYSERR_NOERROR;
  }

  static DWORD WINAPI Feed(LPVOID param) {
    cVoxPlayer* self = static_cast<cVoxPlayer*>(param);
    bool more = true;
    for (int i = 0; i < kBuffers && more; ++i) more = self->Fill(i);
    while (self->m_Run) {
      int inFlight = 0;
      for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = self->m_Hdr[i];
        // Prepared but not done means the device still owns the buffer, so it must not be
        // refilled.
        bool busy = (h.dwFlags & WHDR_PREPARED) && !(h.dwFlags & WHDR_DONE);
        if (!busy && more) more = self->Fill(i), busy = more;
        if (busy) ++inFlight;
      }
      // Queued buffers play out first, so the tail is not cut off.
      if (inFlight == 0 && !more) break;  // the piece has ended
      WaitForSingleObject(self->m_Event, 50);
    }
    self->m_Playing = false;
    return 0;
  }

  cOggDecoder m_Decoder;
  HWAVEOUT m_Wave = nullptr;
  HANDLE m_Event = nullptr;
  HANDLE m_Thread = nullptr;
  WAVEHDR m_Hdr[kBuffers] = {};
  std::vector<int16_t> m_Samples[kBuffers];
  std::atomic<bool> m_Run{false};
  std::atomic<bool> m_Playing{false};
  int m_Loop = 0;
  int m_LoopsLeft = 0;
  float m_Volume = 1.0f;
};

}  // namespace

extern "C" __declspec(dllexport) IVoxPlayer* CreateVox() { return new cVoxPlayer; }
