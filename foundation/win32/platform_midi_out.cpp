// WinMM implementation of the MIDI stream output, with its callback thread.
#include <windows.h>
#include <mmsystem.h>

#include "foundation/midi_stream.h"

namespace {

// Plays prepared buffers through a WinMM MIDI stream and passes its position callbacks to the
// owning cMidiStream. Open starts the callback thread first, because midiStreamOpen takes that
// thread's id as its target. Each buffer goes by index through Prepare, Queue and Unprepare, and
// the same index travels back with the callback. Close ends the stream, EndCallbacks the thread.
class cWinMidiOut : public cMidiOut {
 public:
  cWinMidiOut() { ZeroMemory(m_Hdr, sizeof m_Hdr); }
  ~cWinMidiOut() override { EndCallbacks(); }

  int Open(cMidiStream* owner) override {
    // Set before the thread exists, since ThreadProc reads it without a lock.
    m_Owner = owner;
    m_Thread = CreateThread(nullptr, 0, &ThreadProc, this, 0, &m_ThreadId);
    // Failures of Open are WinMM codes, so ErrorText can word them.
    if (!m_Thread) return MMSYSERR_NOMEM;
    // The thread's message queue must exist before the stream sends to it.
    while (!PostThreadMessageA(m_ThreadId, WM_APP, 0, 0)) Sleep(1);
    // With no MIDI output at all there is nothing to open; asking anyway leaves some
    // systems' stream state damaged for the next player.
    if (midiOutGetNumDevs() == 0) return MMSYSERR_NODRIVER;
    UINT device = MIDI_MAPPER;
    return midiStreamOpen(&m_Stream, &device, 1, m_ThreadId, 0, CALLBACK_THREAD);
  }
  int SetTimeDivision(uint32_t division) override {
    MIDIPROPTIMEDIV prop = {sizeof prop, division};
    return midiStreamProperty(m_Stream, reinterpret_cast<LPBYTE>(&prop),
                              MIDIPROP_SET | MIDIPROP_TIMEDIV);
  }
  int Prepare(int i, uint8_t* data, uint32_t bytes) override {
    MIDIHDR& h = m_Hdr[i];
    // This also wipes the prepared and queued flags, so a header used before must be unprepared
    // first.
    ZeroMemory(&h, sizeof h);
    h.lpData = reinterpret_cast<LPSTR>(data);
    h.dwBufferLength = static_cast<DWORD>(cMidiStream::kBufferSize);
    h.dwBytesRecorded = bytes;
    // ThreadProc reads the index back from here to tell the owner which buffer reached a position
    // event.
    h.dwUser = static_cast<DWORD_PTR>(i);
    return midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(m_Stream), &h, sizeof h);
  }
  int Queue(int i) override { return midiStreamOut(m_Stream, &m_Hdr[i], sizeof(MIDIHDR)); }
  bool IsQueued(int i) override { return (m_Hdr[i].dwFlags & MHDR_INQUEUE) != 0; }
  int Restart() override { return midiStreamRestart(m_Stream); }
  int Stop() override { return midiStreamStop(m_Stream); }
  int Pause() override { return midiStreamPause(m_Stream); }
  int Reset() override { return midiOutReset(reinterpret_cast<HMIDIOUT>(m_Stream)); }
  int Unprepare(int i) override {
    return midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(m_Stream), &m_Hdr[i],
                                  sizeof(MIDIHDR));
  }
  int Close() override {
    int r = midiStreamClose(m_Stream);
    m_Stream = nullptr;
    return r;
  }
  void EndCallbacks() override {
    if (!m_Thread) return;
    // The wait guarantees that no callback reaches m_Owner after the return. Calling this from the
    // callback thread would wait for itself forever.
    PostThreadMessageA(m_ThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
    m_Thread = nullptr;
  }
  std::string ErrorText(int code) override {
    char text[512] = {};
    midiOutGetErrorTextA(static_cast<MMRESULT>(code), text, sizeof text);
    return text;
  }

 private:
  static DWORD WINAPI ThreadProc(LPVOID param) {
    cWinMidiOut* self = static_cast<cWinMidiOut*>(param);
    MSG msg;
    // WM_QUIT gives 0 and an error -1; both end the loop. The WM_APP probes from Open pass through
    // without effect.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == MM_MOM_POSITIONCB) {
        const MIDIHDR* h = reinterpret_cast<const MIDIHDR*>(msg.lParam);
        self->m_Owner->OnPositionCallback(static_cast<int>(h->dwUser), h->dwOffset);
      }
    }
    return 0;
  }

  cMidiStream* m_Owner = nullptr;
  HMIDISTRM m_Stream = nullptr;
  MIDIHDR m_Hdr[cMidiStream::kBufferCount];
  HANDLE m_Thread = nullptr;
  DWORD m_ThreadId = 0;
};

}  // namespace

std::unique_ptr<cMidiOut> CreateSystemMidiOut() { return std::make_unique<cWinMidiOut>(); }
