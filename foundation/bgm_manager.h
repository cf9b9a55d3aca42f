// Background music: numbered slots of Ogg Vorbis and standard MIDI files played on a few
// channels, Ogg through Vox.dll, MIDI through the MIDI player library when present and
// otherwise through the program's own stream player.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/midi_stream.h"
#include "foundation/vox_api.h"

struct OggSlot {
  char path[260];
  int32_t volume;  // 0 to 100
};

struct BgmSettings {
  int channels = 1;
  OggSlot* oggSlots = nullptr;    // slotCount records, owned by the program
  MidiSlot* midiSlots = nullptr;  // slotCount records, owned by the program
  int slotCount = 0;
  int midiDevice = 0;             // the MIDI mode setting: the library's other device
};

// The calls the manager makes of the outside MIDI player library.
class cGgsBinding {
 public:
  virtual ~cGgsBinding() = default;
  virtual int OpenDevice(int deviceId) = 0;  // 0: open
  virtual void CloseDevice() = 0;
  virtual int AddListFromFile(const char* path, int option, int itemId) = 0;  // 0: taken
  virtual void SetMasterVolume(int volume) = 0;  // -127 to 0
  virtual int Play(int option, int itemId) = 0;  // option 1 loops
  virtual void Stop() = 0;
  virtual void Pause() = 0;
};

// Platform: the MIDI player library from the program's folder (loaded once per process),
// null when absent; Vox.dll's "CreateVox", null when absent (`module` receives the library
// to free with FreeVoxLibrary).
cGgsBinding* LoadGgsBinding();
void UnloadGgsBinding();
CreateVoxFn LoadVoxLibrary(void** module);
void FreeVoxLibrary(void* module);

// Tests replace both libraries: `ggs` null means absent, `vox` null means Vox.dll missing.
void SetMusicLibrariesForTesting(bool active, cGgsBinding* ggs, CreateVoxFn vox);

// The Ogg side: one Vox player per channel.
class cOggPlayer {
 public:
  ~cOggPlayer() { Release(); }
  bool Load();  // Vox.dll and its "CreateVox"
  bool SetChannels(int n);
  // Plays the slot's file on the channel; false for an empty path or a file Vox cannot open.
  bool Play(int channel, const OggSlot& slot, int loop, int volume);
  void Stop();
  void Release();

 private:
  void* m_Module = nullptr;
  cVector<IVoxPlayer*> m_Players;
  int m_Playing = -1;
  CreateVoxFn m_Create = nullptr;
};

class cBgmManager {
 public:
  ~cBgmManager() { Release(); }
  // 0 (after the error box "oggの初期化に失敗！") when Vox.dll cannot be used; the manager
  // then stays inert, every call doing nothing.
  int Init(const BgmSettings& settings);
  int SetChannels(int n);
  // Assigns a file to a slot by its extension; 0 for an unknown, missing or too long one.
  int SetFile(int slot, const char* path, int volume);
  // Plays a slot on a channel; 1 at once when the slot already plays and force is 0.
  // midiStopMode: how a MIDI piece is stopped when Ogg takes over (0 stop, 1 pause).
  int Play(int channel, int slot, int loop, int midiStopMode, int force);
  void Stop();
  void Release();

  int CurrentSlot() const { return m_Current; }
  int ChannelState(int channel) const { return m_ChannelStates.At(channel); }
  int SlotKind(int slot) const { return m_SlotKinds.At(slot); }
  bool UsesGgs() const { return m_Ggs != nullptr; }

 private:
  bool TryOgg(int channel, int slot, int loop);
  bool TryMidi(int channel, int slot, int loop);
  void StopMidi(int mode);

  bool m_Initialised = false;
  cOggPlayer m_Ogg;
  OggSlot* m_OggSlots = nullptr;
  cGgsBinding* m_Ggs = nullptr;
  cMidiStreamSet m_Streams;
  MidiSlot* m_MidiSlots = nullptr;
  int m_Current = -1;
  cVector<int> m_SlotKinds;      // 0 not known, 1 Ogg, 2 MIDI
  cVector<int> m_ChannelStates;  // 0 silent, 1 Ogg, 2 MIDI
};
