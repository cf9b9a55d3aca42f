// Message-box road with recording and scripted answers for tests.
#include "foundation/msgbox_layer.h"

#include <deque>
#include <mutex>

#include "foundation/platform.h"

namespace {
// Sends each message box either to the system or, in test mode, to a record answered from a
// script. One mutex guards the mode, the script and the record, so boxes may come from several
// threads.
std::mutex g_lock;
bool g_testMode = false;
std::deque<int> g_answers;
std::vector<RecordedMessageBox> g_recorded;
}  // namespace

int DefaultMessageBoxAnswer(unsigned type) {
  static const int kButtons[6][3] = {
      {kIdOk, kIdOk, kIdOk},          {kIdOk, kIdCancel, kIdCancel},
      {kIdAbort, kIdRetry, kIdIgnore}, {kIdYes, kIdNo, kIdCancel},
      {kIdYes, kIdNo, kIdNo},          {kIdRetry, kIdCancel, kIdCancel}};
  // Example: 0x124 gives set 4 and default 1, so kIdNo; the icon bits play no part. Shorter sets
  // repeat their last button, and unknown values fall back to the OK set or first button.
  unsigned set = type & 0xF;
  unsigned def = (type >> 8) & 0xF;
  if (set > 5) set = 0;
  if (def > 2) def = 0;
  return kButtons[set][def];
}

int ShowMessageBox(void* owner, const char* text, const char* caption, unsigned type) {
  {
    // The lock ends with this block, so an open system box does not hold up other threads.
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_testMode) {
      g_recorded.push_back({text ? text : "", caption ? caption : "", type});
      if (g_answers.empty()) return DefaultMessageBoxAnswer(type);
      int answer = g_answers.front();
      g_answers.pop_front();
      return answer;
    }
  }
  return plat::SystemMessageBox(owner, text ? text : "", caption ? caption : "", type);
}

void MessageBoxTestMode(std::vector<int> answers) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_testMode = true;
  g_answers.assign(answers.begin(), answers.end());
  g_recorded.clear();
}

void MessageBoxNormalMode() {
  std::lock_guard<std::mutex> hold(g_lock);
  // The record is kept, so boxes can still be taken after leaving test mode.
  g_testMode = false;
  g_answers.clear();
}

bool IsMessageBoxTestMode() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_testMode;
}

std::vector<RecordedMessageBox> TakeRecordedMessageBoxes() {
  std::lock_guard<std::mutex> hold(g_lock);
  std::vector<RecordedMessageBox> out;
  out.swap(g_recorded);
  return out;
}
