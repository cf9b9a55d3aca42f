// Background-music manager: slots, channels and the choice of player.
#include "foundation/bgm_manager.h"

#include <cstring>
#include <new>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"

namespace {
// While this flag is set, the two pointers below stand in for the real libraries in
// cOggPlayer::Load and cBgmManager::Init, null ones included.
bool g_testLibraries = false;
cGgsBinding* g_testGgs = nullptr;
CreateVoxFn g_testVox = nullptr;

void SetSlotPath(char (&dst)[260], const char* src) {
  size_t n = std::strlen(src);
  // A longer path is cut to 259 bytes so that the terminator always fits.
  if (n >= sizeof dst) n = sizeof dst - 1;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}
}  // namespace

void SetMusicLibrariesForTesting(bool active, cGgsBinding* ggs, CreateVoxFn vox) {
  g_testLibraries = active;
  g_testGgs = ggs;
  g_testVox = vox;
}

bool cOggPlayer::Load() {
  if (g_testLibraries) {
    m_Create = g_testVox;
  } else {
    m_Create = LoadVoxLibrary(&m_Module);
  }
  return m_Create != nullptr;
}

bool cOggPlayer::SetChannels(int n) {
  // The old players are released before the table is replaced, since it holds the only pointers to
  // them. A count of zero or less leaves an empty table.
  for (IVoxPlayer* p : m_Players)
    if (p) p->Release();
  m_Players.assign(n > 0 ? n : 0, nullptr);
  for (IVoxPlayer*& p : m_Players) {
    p = m_Create ? m_Create() : nullptr;
    if (!p) {
      FatalOutOfMemory();
      return false;
    }
  }
  m_Playing = -1;
  return true;
}

bool cOggPlayer::Play(int channel, const OggSlot& slot, int loop, int volume) {
  if (slot.path[0] == 0) return false;
  // One Ogg piece sounds at a time over all the channels, so the playing one stops whichever
  // channel it is on. An empty path has returned before this and leaves it running, but a file
  // that fails to open below does not.
  Stop();
  IVoxPlayer* p = m_Players.At(channel);
  if (!p) return false;
  p->Reset();
  if (!p->Open(&slot)) {
    m_Playing = -1;
    return false;
  }
  // The player takes a fraction, so 50 becomes 0.5; at 100 or more its level after Reset is left
  // alone.
  if (volume < 100) p->SetVolume(volume / 100.0f);
  p->SetLoop(loop ? kVoxLoopEndless : 0);
  p->Play();
  m_Playing = channel;
  return true;
}

void cOggPlayer::Stop() {
  if (m_Playing >= 0 && m_Playing < static_cast<int>(m_Players.size()) && m_Players[m_Playing])
    m_Players[m_Playing]->Stop();
  m_Playing = -1;
}

void cOggPlayer::Release() {
  for (IVoxPlayer* p : m_Players)
    if (p) p->Release();
  m_Players.clear();
  m_Playing = -1;
  // The players' code lives in this library, so it may be unloaded only after the loop above has
  // released them.
  if (m_Module) FreeVoxLibrary(m_Module);
  m_Module = nullptr;
  m_Create = nullptr;
}

int cBgmManager::Init(const BgmSettings& settings) {
  // Set this early because SetChannels, called further down, does nothing while the flag is false.
  m_Initialised = true;
  m_Ggs = g_testLibraries ? g_testGgs : LoadGgsBinding();
  // A library whose device does not open is treated as absent, which sends MIDI slots to the
  // program's own streams.
  if (m_Ggs && m_Ggs->OpenDevice(settings.midiDevice ? -1100 : -1) != 0) m_Ggs = nullptr;
  m_Streams.clear();
  if (!m_Ogg.Load()) {
    ErrorBox("oggの初期化に失敗！");
    // Without players every later call would reach an empty channel table: stay inert.
    Release();
    return 0;
  }
  SetChannels(settings.channels);
  m_OggSlots = settings.oggSlots;
  m_MidiSlots = settings.midiSlots;
  m_SlotKinds.assign(settings.slotCount > 0 ? settings.slotCount : 0, 0);
  m_Current = -1;
  return 1;
}

int cBgmManager::SetChannels(int n) {
  if (!m_Initialised) return 1;
  m_Ogg.SetChannels(n);
  // The streams are deleted before the table is refilled with nulls, and the channel states return
  // to silent along with them.
  DeleteAllStreams(m_Streams);
  m_Streams.assign(n > 0 ? n : 0, nullptr);
  m_ChannelStates.assign(n > 0 ? n : 0, 0);
  return 1;
}

int cBgmManager::SetFile(int slot, const char* path, int volume) {
  if (!m_Initialised) return 1;
  int& kind = m_SlotKinds.At(slot);
  // The index is worked out from the element that At returned, not from the argument, so after a
  // bad slot number all three tables still use the same record.
  OggSlot& ogg = m_OggSlots[&kind - m_SlotKinds.data()];
  MidiSlot& midi = m_MidiSlots[&kind - m_SlotKinds.data()];
  char ext[260] = {};
  const bool fits = path && std::strlen(path) < sizeof ogg.path;
  if (!fits || !GetExtension(ext, path)) {
    ogg.path[0] = midi.path[0] = 0;
    ogg.volume = midi.volume = 0;
    kind = 0;
    return 0;
  }
  if (std::strcmp(ext, "mid") == 0 || std::strcmp(ext, "MID") == 0) {
    SetSlotPath(midi.path, path);
    char renamed[260];
    // A path ending in MID is stored with the lower-case extension, the spelling TryMidi asks for.
    if (ChangeExtension(renamed, midi.path, "mid")) SetSlotPath(midi.path, renamed);
    midi.volume = volume;
    kind = 2;
    return 1;
  }
  if (std::strcmp(ext, "ogg") == 0 || std::strcmp(ext, "OGG") == 0) {
    SetSlotPath(ogg.path, path);
    ogg.volume = volume;
    kind = 1;
    return 1;
  }
  // With any other extension both records get the path, so Play can try the file as Ogg and then
  // as MIDI, although the result here is 0.
  SetSlotPath(ogg.path, path);
  SetSlotPath(midi.path, path);
  ogg.volume = midi.volume = volume;
  kind = 0;
  return 0;
}

bool cBgmManager::TryOgg(int channel, int slot, int loop) {
  const OggSlot& s = m_OggSlots[slot];
  return m_Ogg.Play(channel, s, loop, s.volume);
}

bool cBgmManager::TryMidi(int channel, int slot, int loop) {
  const MidiSlot& s = m_MidiSlots[slot];
  if (!m_Ggs) return PlayStream(m_Streams, channel, s, loop) != 0;
  m_Ggs->Pause();
  // One byte more than the field, zero-filled, so a record without a terminator still gives a
  // terminated string.
  char path[sizeof s.path + 1] = {};
  std::memcpy(path, s.path, sizeof s.path);
  if (!HasExtension(path, "mid")) return false;
  if (m_Ggs->AddListFromFile(path, 0, channel) != 0) return false;
  // Maps 0 to 100 onto -127 to 0: volume 50 gives 63.5, cut to 63, and so -64.
  m_Ggs->SetMasterVolume(static_cast<int>(s.volume * 1.27) - 127);
  // A piece the library refuses to start is a failed play: the channel is then marked
  // silent instead of claiming music that does not sound.
  return m_Ggs->Play(loop ? 1 : 0, channel) == 0;
}

void cBgmManager::StopMidi(int mode) {
  if (m_Ggs) {
    if (mode == 1) m_Ggs->Pause();
    else m_Ggs->Stop();
  } else {
    StopAllStreams(m_Streams, mode);
  }
}

int cBgmManager::Play(int channel, int slot, int loop, int midiStopMode, int force) {
  if (!m_Initialised) return 1;
  // The channel is not compared: the current slot asked for on another channel also returns here
  // unless forced.
  if (slot == m_Current && !force) return 1;
  m_Current = slot;
  const int& kindRef = m_SlotKinds.At(slot);
  const int kind = kindRef;
  slot = static_cast<int>(&kindRef - m_SlotKinds.data());  // element 0 after a bad slot
  int& state = m_ChannelStates.At(channel);
  // Kind 0 tries Ogg first and MIDI second, while a known kind tries only its own player. The
  // other side is stopped only once the new piece has started, and midiStopMode counts only for
  // kind 0; a known Ogg slot stops MIDI outright.
  if ((kind == 0 || kind == 1) && TryOgg(channel, slot, loop)) {
    state = 1;
    StopMidi(kind == 0 ? midiStopMode : 0);
    return 1;
  }
  if ((kind == 0 || kind == 2) && TryMidi(channel, slot, loop)) {
    state = 2;
    m_Ogg.Stop();
    return 1;
  }
  state = 0;
  // Forgetting the slot lets the next call for it try again instead of returning early as already
  // playing.
  m_Current = -1;
  m_Ogg.Stop();
  StopMidi(0);
  return 0;
}

void cBgmManager::Stop() {
  if (!m_Initialised) return;
  StopMidi(0);
  m_Ogg.Stop();
}

// Runs from the destructor and after a failed Init as well, so it must stand being called twice;
// the pointers and tables are emptied for that.
void cBgmManager::Release() {
  m_Ogg.Release();
  if (m_Ggs) {
    m_Ggs->CloseDevice();
    // A binding supplied by a test was not loaded here, so it is not unloaded here.
    if (!g_testLibraries) UnloadGgsBinding();
  }
  m_Ggs = nullptr;
  DeleteAllStreams(m_Streams);
  m_Streams.clear();
  m_Initialised = false;
}
