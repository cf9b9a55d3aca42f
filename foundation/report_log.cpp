// Report log and trace log: one open, write and close per line.
#include "foundation/report_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/message_box.h"

namespace {

// Appends lines to two text files that are opened differently: the report log must first be
// created by ReportLogCreate, while the trace log is created by its own first write. LogReport
// writes to the report log alone; the other report writers also hand their line to TraceText, and
// their result tells only of the report log.
std::string g_reportPath;
int g_traceOn = 0;
std::string g_tracePath;
// Set after the first trace line and not cleared by TraceLogInit, so a path given later is
// appended to, not emptied.
bool g_traceWritten = false;

constexpr int kLineBuffer = 1024;

// Opens the existing report log positioned at its end; null when it cannot be opened.
FILE* OpenReportForAppend() {
  if (g_reportPath.empty()) return nullptr;
  // Mode "rt+" does not create a file, so a log deleted after its creation stays absent and
  // appends return 0. It starts at offset 0, hence the seek; without it new lines would overwrite
  // the oldest.
  FILE* file = std::fopen(g_reportPath.c_str(), "rt+");
  if (!file) return nullptr;
  if (std::fseek(file, 0, SEEK_END) != 0) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

int AppendLine(const char* text) {
  FILE* file = OpenReportForAppend();
  if (!file) return 0;
  std::fputs(text, file);
  std::fputs("\n", file);
  std::fclose(file);
  return 1;
}

// Formats into the 1024-byte line buffer; longer texts are cut at 1023 characters.
void FormatLine(char (&buffer)[kLineBuffer], const char* format, va_list args) {
  int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  // Only a negative result is an error; 1024 or more means the text was cut, and the buffer is
  // still terminated.
  if (n < 0) buffer[0] = '\0';
}

}  // namespace

int ReportLogCreate(const char* path) {
  if (!path) return 0;
  FILE* file = std::fopen(path, "wt");
  if (!file) return 0;
  std::fclose(file);
  // Stored only once the file could be created, so a failed call keeps the earlier log in use.
  g_reportPath = path;
  return 1;
}

const char* ReportLogPath() { return g_reportPath.c_str(); }

int LogReport(const char* format, ...) {
  FILE* file = OpenReportForAppend();
  if (!file) return 0;
  va_list args;
  va_start(args, format);
  // Formats straight into the file, so the 1023-character limit of the buffered writers does not
  // apply here.
  std::vfprintf(file, format ? format : "", args);
  va_end(args);
  std::fputs("\n", file);
  std::fclose(file);
  return 1;
}

int LogReportText(const char* text) {
  if (!text) text = "";
  int result = AppendLine(text);
  TraceText(text);
  return result;
}

int LogReportTrace(const char* format, ...) {
  char line[kLineBuffer];
  va_list args;
  va_start(args, format);
  FormatLine(line, format, args);
  va_end(args);
  int result = AppendLine(line);
  TraceText(line);
  return result;
}

int LogReportError(const char* format, ...) {
  char line[kLineBuffer];
  va_list args;
  va_start(args, format);
  FormatLine(line, format, args);
  va_end(args);
  int result = AppendLine(line);
  TraceText(line);
  ErrorBoxText(line);
  return result;
}

void TraceLogInit(int on, const char* path) {
  g_traceOn = on;
  g_tracePath = path ? path : "";
  // The developer's error boxes follow the trace switch.
  SetDebugErrorBoxes(on != 0);
}

bool TraceLogEnabled() { return g_traceOn != 0; }

void TraceText(const char* text) {
  if (!g_traceOn) return;
  FILE* file = std::fopen(g_tracePath.c_str(), g_traceWritten ? "at" : "wt");
  if (!file) return;
  std::fputs(text ? text : "", file);
  std::fputs("\n", file);
  std::fclose(file);
  g_traceWritten = true;
}

void TraceLog(const char* format, ...) {
  // Tested before formatting, so a disabled trace costs no formatting work.
  if (!g_traceOn) return;
  char line[kLineBuffer];
  va_list args;
  va_start(args, format);
  FormatLine(line, format, args);
  va_end(args);
  TraceText(line);
}
