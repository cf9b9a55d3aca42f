// Message boxes over the game screen: in full screen the display is switched into a mode in
// which ordinary windows show while the box is up.
#pragma once

// Switches the full-screen display into (on) or out of the mode that shows ordinary
// windows. 1 done (or nothing to do in a window), 0 failed.
int DDSetDialogBoxMode(bool bOn);
// Shows a box owned by the game window between the two switches. 1 when it was shown, 0 when
// the display could not be switched (a trace line, no box).
int DDMesBox(const char* lpText, const char* lpCaption, unsigned nType);
// The full-screen route of the message and error boxes: DDMesBox, giving OK when shown and 0
// when not. Installed by DDInit in full screen and removed by DDRelease.
int DDFullScreenBox(const char* lpText, const char* lpCaption, unsigned nType);
