// MIDI stream player over the cMidiOut seam.
#include "foundation/midi_stream.h"

#include <cstring>

#include "foundation/file_util.h"
#include "foundation/report_log.h"
#include "foundation/smf.h"

namespace {
// Plays a converted MIDI image by rotating two event buffers through a MIDI output. The
// constructor opens the output and queues the first buffer, Play from the stopped state queues the
// second, and callbacks on the output's thread then refill the next free one until the
// end-of-piece event rewinds or repeats. A recursive lock guards the position, state and buffer
// index that both threads use. The set functions own the players and delete the old ones before a
// new piece starts.
MidiOutFactory g_factory = nullptr;
}  // namespace

void SetMidiOutFactory(MidiOutFactory factory) { g_factory = factory; }

// A file that cannot be read is logged by LoadSmfImage; HasImage tells the owner.
cSmfFile::cSmfFile(const std::string& path) : m_Name(path) { (void)LoadSmfImage(path, &m_Image); }

cMidiStream::cMidiStream(const std::string& path) : cSmfFile(path) {
  if (!HasImage()) return;
  for (auto& d : m_Data) d.assign(kBufferSize, 0);
  m_Out = g_factory ? g_factory() : CreateSystemMidiOut();
  if (const int opened = m_Out->Open(this)) {
    // No stream handle came back (no MIDI driver, for one): the player stays silent and
    // never calls the output again.
    Check(opened, "Open");
    m_Out->EndCallbacks();
    m_Out.reset();
    return;
  }
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  // The division is stored high byte first: 0x01 and 0xE0 give 480.
  Check(m_Out->SetTimeDivision((uint32_t(m_Image[12]) << 8) | m_Image[13]), "Property");
  m_Position = kSmfEventsOffset;
  m_State = kStopped;
  FillAndQueue();
}

cMidiStream::~cMidiStream() {
  if (!m_Out) return;
  m_Out->EndCallbacks();  // outside the lock: a callback may be waiting for it
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  // Reset comes first because Windows refuses to unprepare a buffer that is still queued.
  Check(m_Out->Reset(), "Reset");
  for (int i = 0; i < kBufferCount; ++i) Check(m_Out->Unprepare(i), "Unprepare");
  Check(m_Out->Close(), "Close");
}

// Failures are only logged and the caller carries on. Needs m_Out, which supplies the error text.
void cMidiStream::Check(int result, const char* what) {
  if (result != 0)
    LogReportTrace("Midi %s %s %s", m_Name.c_str(), what, m_Out->ErrorText(result).c_str());
}

void cMidiStream::FillAndQueue() {
  // Stops at the end of the image, and leaves a buffer alone while the output still holds it.
  if (m_Position >= m_Image.size() || m_Out->IsQueued(m_NextBuffer)) return;
  std::vector<uint8_t>& data = m_Data[m_NextBuffer];
  size_t bytes = FillMidiStreamBuffer(m_Image, &m_Position, data.data(), data.size(), m_Name);
  Check(m_Out->Prepare(m_NextBuffer, data.data(), static_cast<uint32_t>(bytes)), "Prepare");
  Check(m_Out->Queue(m_NextBuffer), "Out");
  m_NextBuffer = (m_NextBuffer + 1) % kBufferCount;
}

void cMidiStream::Play(int loop) {
  if (!m_Out) return;
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_Loop = loop;
  if (m_State == kPlaying) return;
  Check(m_Out->Restart(), "Restart");
  // Read before the state changes: a paused stream still has its buffers queued, so only a start
  // from stopped needs another one.
  const bool wasPaused = (m_State == kPaused);
  m_State = kPlaying;
  if (wasPaused) return;
  FillAndQueue();
}

void cMidiStream::Stop(int pause) {
  if (!m_Out) return;
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  if (pause == 0) {
    Check(m_Out->Stop(), "Stop");
    m_State = kStopped;
    m_Position = kSmfEventsOffset;
    m_NextBuffer = 0;
    FillAndQueue();
  } else if (m_State == kPlaying) {
    Check(m_Out->Pause(), "Pause");
    m_State = kPaused;
  }
}

void cMidiStream::OnPositionCallback(int buffer, uint32_t offset) {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  if (!m_Out) return;
  if (buffer < 0 || buffer >= kBufferCount || offset + 12 > kBufferSize) return;
  // The event word lies 8 bytes into the event, lowest byte first: offset 24 reads bytes 32 to 35.
  // Its top byte is ignored in the comparison.
  const uint8_t* w = m_Data[buffer].data() + offset + 8;
  uint32_t word = w[0] | (w[1] << 8) | (w[2] << 16) | (uint32_t(w[3]) << 24);
  if ((word & 0xFFFFFF) == kMidiEndOfPieceWord) {
    const int loop = m_Loop;
    // Stop and Play lock again, hence the recursive mutex. Play(1) keeps m_Loop set, so the piece
    // repeats until stopped.
    Stop(0);
    if (loop) Play(1);
    return;
  }
  FillAndQueue();
}

int cMidiStream::State() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_State;
}

size_t cMidiStream::Position() const {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  return m_Position;
}

void StopAllStreams(cMidiStreamSet& set, int mode) {
  for (cMidiStream* p : set)
    if (p) p->Stop(mode);
}

void DeleteAllStreams(cMidiStreamSet& set) {
  for (cMidiStream*& p : set) {
    delete p;
    p = nullptr;
  }
}

int PlayStream(cMidiStreamSet& set, int channel, const MidiSlot& slot, int loop) {
  StopAllStreams(set, 1);
  DeleteAllStreams(set);
  // One byte longer than the slot's field, so a path filling all 260 bytes is still terminated.
  char path[sizeof slot.path + 1];
  std::memcpy(path, slot.path, sizeof slot.path);
  path[sizeof slot.path] = 0;
  if (!HasExtension(path, "mid")) return 0;
  cMidiStream* player = new cMidiStream(path);
  // Stored before the image test, so the set also owns a player that failed to load.
  set.At(channel) = player;
  if (!player->HasImage()) return 0;
  player->Play(loop);
  return 1;
}
