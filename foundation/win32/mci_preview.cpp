// Preview of wave and MIDI files in the editor's dialogs through the Media Control Interface.
#include "foundation/win32/mci_preview.h"

#include <cstring>
#include <new>

#include "foundation/file_util.h"
#include "foundation/report_log.h"

namespace {

// Keeps a list of MCI devices, one per sound file, and plays one of them at a time. Open fills the
// list in the order of its elements, so an index given to Play or ChangeSound is a position in it.
// m_nPlaying is the index last started, or -1, and both methods call Stop before they touch a
// device. MciPlayFile chooses the device type by extension, swaps the file into an existing slot
// and plays it, so Open must have made that slot. While disabled, Open, ChangeSound and Play
// report success without doing anything.
bool IsSequencer(const char* type) { return type != nullptr && std::strcmp(type, "sequencer") == 0; }

}  // namespace

void cMci::Init() {
  m_bEnabled = true;
  m_nPlaying = -1;
}

MCIDEVICEID cMci::DeviceId(int index) const {
  // Yields 0 for an index out of range, the same value as for an entry whose open failed.
  if (index < 0 || index >= Count()) return 0;
  return m_Devices[index].parms.wDeviceID;
}

bool cMci::OpenEntry(Entry& e, const char* type, const char* element) {
  e.type = type ? type : "";
  e.element = element ? element : "";
  std::memset(&e.parms, 0, sizeof e.parms);
  // These point into the entry's own strings, which is why type and element are copied first.
  e.parms.lpstrDeviceType = e.type.c_str();
  e.parms.lpstrElementName = e.element.c_str();
  MCIERROR mr = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                                reinterpret_cast<DWORD_PTR>(&e.parms));
  if (mr != 0) {
    // A failed open leaves the entry as if it had never been opened.
    e.type.clear();
    e.element.clear();
    std::memset(&e.parms, 0, sizeof e.parms);
    return false;
  }
  return true;
}

void cMci::CloseEntry(Entry& e) {
  // Id 0 means nothing is open, so closing an entry twice sends no second command.
  if (e.parms.wDeviceID != 0) {
    MCIERROR mr = mciSendCommandA(e.parms.wDeviceID, MCI_CLOSE, 0, 0);
    if (mr != 0) TraceLog("MCI_CLOSE失敗！ %d", static_cast<int>(mr));
  }
  // Zeroed, so that no later call addresses a device id the system may have given away.
  std::memset(&e.parms, 0, sizeof e.parms);
  e.type.clear();
  e.element.clear();
}

bool cMci::Open(const char* type, const char* const* elements) {
  if (!m_bEnabled) return true;
  Close();
  // The list ends at a null pointer: two names followed by null give n = 2, and a null list gives
  // 0.
  int n = 0;
  while (elements != nullptr && elements[n] != nullptr) ++n;
  try {
    m_Devices.resize(n);
  } catch (const std::bad_alloc&) {
    m_Devices.clear();
    return false;
  }
  for (int i = 0; i < n; ++i) {
    std::memset(&m_Devices[i].parms, 0, sizeof m_Devices[i].parms);
    // A failed open keeps its slot with id 0, so the indexes of later elements do not shift.
    OpenEntry(m_Devices[i], type, elements[i]);
  }
  return true;
}

bool cMci::ChangeSound(int index, const char* type, const char* file) {
  if (!m_bEnabled) return true;
  if (index < 0 || index >= Count()) return false;
  Stop(false);
  if (IsSequencer(type)) {
    // A sequencer file closes every entry, so the other slots stay silent until they are opened
    // again.
    for (Entry& e : m_Devices) CloseEntry(e);
  } else {
    CloseEntry(m_Devices[index]);
  }
  if (!OpenEntry(m_Devices[index], type, file)) {
    TraceLog("ChangeSound失敗！ %s", file ? file : "");
    return false;
  }
  return true;
}

bool cMci::Play(HWND notify_wnd, int index, bool notify, bool resume, DWORD position) {
  if (!m_bEnabled) return true;
  // Comes before the index check, so even a bad index ends the current sound.
  Stop(false);
  if (index < 0 || index >= Count()) return false;
  MCI_PLAY_PARMS play = {};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(notify_wnd);
  play.dwFrom = position;
  // dwFrom counts only with MCI_FROM, so `position` is ignored on resume; likewise dwCallback
  // needs MCI_NOTIFY. Without MCI_WAIT the command returns while the sound plays.
  DWORD flags = (resume ? 0 : MCI_FROM) | (notify ? MCI_NOTIFY : 0);
  MCIERROR mr = mciSendCommandA(m_Devices[index].parms.wDeviceID, MCI_PLAY, flags,
                                reinterpret_cast<DWORD_PTR>(&play));
  if (mr != 0) return false;
  m_nPlaying = index;
  return true;
}

void cMci::Stop(bool pause) {
  if (!m_bEnabled || m_nPlaying < 0) return;
  MCIDEVICEID id = DeviceId(m_nPlaying);
  if (!pause) {
    MCIERROR mr = mciSendCommandA(id, MCI_STOP, 0, 0);
    if (mr != 0)
      TraceLog("Stop失敗！ mr = %8x stop =%d", static_cast<unsigned>(mr), m_nPlaying);
    else
      TraceLog("Stop成功！ mr = %8x stop =%d", static_cast<unsigned>(mr), m_nPlaying);
    mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START, 0);
  } else {
    mciSendCommandA(id, MCI_PAUSE, 0, 0);
  }
  // Cleared after a pause too: the Stop(false) in a following Play then returns early instead of
  // rewinding, and resume continues from the paused position.
  m_nPlaying = -1;
}

void cMci::Close() {
  for (Entry& e : m_Devices) CloseEntry(e);
  m_Devices.clear();
  m_nPlaying = -1;
}

void cMci::Destroy() {
  Close();
  m_bEnabled = false;
}

int MciPlayFile(HWND notify_wnd, cMci& mci, int index, char* path, DWORD position) {
  char ext[kMaxPath] = "";
  if (path == nullptr || !GetExtension(ext, path)) return 0;
  const char* type;
  bool notify;
  // Only all-lower or all-upper case matches, so "Mid" is refused. The caller's path is changed in
  // place, "A.MID" becoming "A.mid", and must be writable.
  if (std::strcmp(ext, "mid") == 0 || std::strcmp(ext, "MID") == 0) {
    // The sequencer is asked for the lower-case extension.
    std::memcpy(std::strrchr(path, '.') + 1, "mid", 3);
    type = "sequencer";
    notify = true;
  } else if (std::strcmp(ext, "wav") == 0 || std::strcmp(ext, "WAV") == 0) {
    type = "waveaudio";
    notify = false;
  } else {
    return 0;
  }
  if (!mci.ChangeSound(index, type, path)) return 0;
  // A device that opens but cannot play (no output device) is a failed preview as well.
  return mci.Play(notify_wnd, index, notify, false, position) ? 1 : 0;
}
