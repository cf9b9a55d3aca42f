// Preview of wave and MIDI files in the editor's dialogs through the Media Control Interface.
//
// Editor only, on its user-interface thread. A failed preview is traced and reported by the
// result alone; the dialogs show nothing for it.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

class cMci {
 public:
  cMci() = default;
  ~cMci() { Close(); }
  cMci(const cMci&) = delete;
  cMci& operator=(const cMci&) = delete;

  // Turns the previews on; until then every operation does nothing and reports success.
  void Init();
  // Closes what is open, then makes one entry per element of the null-terminated list and
  // opens each with the device type. An entry whose open fails stays zeroed (device id 0).
  // False only when the entries cannot be allocated.
  bool Open(const char* type, const char* const* elements);
  // Stops what plays, closes the entry's device (every entry's for "sequencer", of which the
  // system allows one) and opens the file on the entry. False when the index is outside the
  // entries or the open fails.
  bool ChangeSound(int index, const char* type, const char* file);
  // Stops what plays, then plays the entry from position, or with `resume` from where it
  // stands. With `notify` the window receives the completion notice. False when the index is
  // outside the entries or the device refuses to play (nothing counts as playing then).
  bool Play(HWND notify_wnd, int index, bool notify, bool resume, DWORD position);
  // Nothing when nothing plays; else stops and rewinds (pause false) or pauses (pause true).
  void Stop(bool pause);
  // Closes every entry's device and drops the entries.
  void Close();
  // Close, then off as before Init.
  void Destroy();

  bool IsEnabled() const { return m_bEnabled; }
  int Count() const { return static_cast<int>(m_Devices.size()); }
  int Playing() const { return m_nPlaying; }
  // The entry's open device, 0 when it is closed or the index is outside the entries.
  MCIDEVICEID DeviceId(int index) const;

 private:
  struct Entry {
    MCI_OPEN_PARMSA parms;  // device id and the pointers into the two texts below
    std::string type;
    std::string element;
  };
  bool OpenEntry(Entry& e, const char* type, const char* element);
  void CloseEntry(Entry& e);

  bool m_bEnabled = false;
  std::vector<Entry> m_Devices;
  int m_nPlaying = -1;
};

// Plays a wave ("wav", "WAV") or MIDI ("mid", "MID") file on entry index; a MIDI path's
// extension is rewritten to "mid" in the caller's buffer. 1 when the file was opened and
// play was started, 0 for any other extension or when the open fails.
int MciPlayFile(HWND notify_wnd, cMci& mci, int index, char* path, DWORD position);
