// The program's own MIDI player: a standard MIDI file converted to one format 0 image and
// fed to the system's MIDI stream output in two alternating buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/containers.h"

class cMidiStream;

// The system's MIDI stream output, as the player uses it. Calls return 0 or an error code
// whose text `ErrorText` gives. Position callbacks arrive on the output's own thread and go
// to cMidiStream::OnPositionCallback.
class cMidiOut {
 public:
  virtual ~cMidiOut() = default;
  virtual int Open(cMidiStream* owner) = 0;
  virtual int SetTimeDivision(uint32_t division) = 0;
  virtual int Prepare(int buffer, uint8_t* data, uint32_t bytes) = 0;
  virtual int Queue(int buffer) = 0;
  virtual bool IsQueued(int buffer) = 0;
  virtual int Restart() = 0;
  virtual int Stop() = 0;
  virtual int Pause() = 0;
  virtual int Reset() = 0;
  virtual int Unprepare(int buffer) = 0;
  virtual int Close() = 0;
  // Ends the callback thread; no callback runs after it returns.
  virtual void EndCallbacks() = 0;
  virtual std::string ErrorText(int code) = 0;
};

// Makes the MIDI output for a new player: the system's by default; tests install a fake.
using MidiOutFactory = std::unique_ptr<cMidiOut> (*)();
void SetMidiOutFactory(MidiOutFactory factory);  // null restores the system's
std::unique_ptr<cMidiOut> CreateSystemMidiOut();  // platform implementation

// A standard MIDI file read and converted; the image is empty when that failed.
class cSmfFile {
 public:
  explicit cSmfFile(const std::string& path);
  virtual ~cSmfFile() = default;
  bool HasImage() const { return !m_Image.empty(); }
  const std::vector<uint8_t>& Image() const { return m_Image; }

 protected:
  std::vector<uint8_t> m_Image;
  std::string m_Name;
};

class cMidiStream : public cSmfFile {
 public:
  static constexpr int kBufferCount = 2;
  static constexpr size_t kBufferSize = 24000;
  enum { kStopped = 0, kPlaying = 1, kPaused = 2 };

  // Reads the file and, when it converted, opens the output with the first buffer queued.
  // When the output does not open, the player keeps no output: Play, Stop and the end of
  // the player then make no output calls.
  explicit cMidiStream(const std::string& path);
  ~cMidiStream() override;

  void Play(int loop);
  // Pause flag 0 stops and rewinds (the first buffer queued again); 1 pauses while playing.
  void Stop(int pause);
  // From the output's thread: an event with the callback flag in `buffer` was played.
  void OnPositionCallback(int buffer, uint32_t offset);

  int State() const;
  size_t Position() const;
  const uint8_t* BufferData(int buffer) const { return m_Data[buffer].data(); }

 private:
  void FillAndQueue();
  void Check(int result, const char* what);

  mutable std::recursive_mutex m_Lock;  // the callback thread and the caller share the state
  std::unique_ptr<cMidiOut> m_Out;
  int m_NextBuffer = 0;
  std::vector<uint8_t> m_Data[kBufferCount];
  size_t m_Position = 22;
  int m_State = kStopped;
  int m_Loop = 0;
};

// The MIDI slot of the music manager's slot table.
struct MidiSlot {
  char path[260];
  int32_t volume;
};

// One player per channel, owned through the set.
using cMidiStreamSet = cVector<cMidiStream*>;

void StopAllStreams(cMidiStreamSet& set, int mode);
// Pauses and deletes every player, then plays the slot's file on `channel` with a new one.
// 0 when the path's extension is not exactly "mid" or the file has no image.
int PlayStream(cMidiStreamSet& set, int channel, const MidiSlot& slot, int loop);
void DeleteAllStreams(cMidiStreamSet& set);
