// Host stand-in for the MIDI stream output: like a machine without a MIDI device.
#include "foundation/midi_stream.h"

namespace {
// Acts as a MIDI output without a device: the calls that return a status give kNoDevice, IsQueued
// gives false, and ErrorText has one text for whatever code it gets. It holds no state and ignores
// the stream given to Open.
class cNoMidiOut : public cMidiOut {
 public:
  static constexpr int kNoDevice = 2;
  int Open(cMidiStream*) override { return kNoDevice; }
  int SetTimeDivision(uint32_t) override { return kNoDevice; }
  int Prepare(int, uint8_t*, uint32_t) override { return kNoDevice; }
  int Queue(int) override { return kNoDevice; }
  bool IsQueued(int) override { return false; }
  int Restart() override { return kNoDevice; }
  int Stop() override { return kNoDevice; }
  int Pause() override { return kNoDevice; }
  int Reset() override { return kNoDevice; }
  int Unprepare(int) override { return kNoDevice; }
  int Close() override { return kNoDevice; }
  void EndCallbacks() override {}
  std::string ErrorText(int) override { return "no MIDI output device"; }
};
}  // namespace

// The caller owns the object and learns from Open's result that there is no device.
std::unique_ptr<cMidiOut> CreateSystemMidiOut() { return std::make_unique<cNoMidiOut>(); }
