// The one road of every message box of both programs, with a recording mode for tests.
#pragma once

#include <string>
#include <vector>

// Button sets, icons and answers, with the values Windows gives them.
enum : unsigned {
  kMbOk = 0x0, kMbOkCancel = 0x1, kMbAbortRetryIgnore = 0x2, kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4, kMbRetryCancel = 0x5,
  kMbIconError = 0x10, kMbIconQuestion = 0x20, kMbIconWarning = 0x30, kMbIconInfo = 0x40,
  kMbDefButton2 = 0x100, kMbDefButton3 = 0x200,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5,
             kIdYes = 6, kIdNo = 7 };

struct RecordedMessageBox {
  std::string text;     // code page 932, as passed
  std::string caption;  // code page 932, as passed
  unsigned type = 0;    // the MB_ flags
};

// Shows the box (or, in test mode, records it and answers from the script). Any thread.
int ShowMessageBox(void* owner, const char* text, const char* caption, unsigned type);

// Test mode: no box is shown; each call is recorded and answered by the next scripted
// answer, or, when the script is used up, by the box's default button.
void MessageBoxTestMode(std::vector<int> answers = {});
void MessageBoxNormalMode();
bool IsMessageBoxTestMode();
// The boxes recorded since the last call, oldest first; clears the record.
std::vector<RecordedMessageBox> TakeRecordedMessageBoxes();

// The answer a box of this type gives when its default button is pressed.
int DefaultMessageBoxAnswer(unsigned type);
