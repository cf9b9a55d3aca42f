// The report log (one line per noteworthy failure, for support requests) and the trace log.
//
// Every append opens the log, writes one line and closes it again, so the file is complete
// even when the program stops abruptly. Appends take no lock; lines from different threads
// interleave only whole. Texts are code page 932.
#pragma once

// Creates (or empties) the report log at `path` and remembers the path. 1 on success; 0 when
// the file cannot be created, when the remembered path stays as it was.
int ReportLogCreate(const char* path);

// Appends one printf-formatted line. 0 (and nothing written) when the log cannot be opened,
// including before ReportLogCreate.
int LogReport(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Appends the text as it is (a percent sign is not interpreted) and passes it to TraceText.
int LogReportText(const char* text);

// Formats into at most 1023 characters, appends the line and passes it to TraceText.
int LogReportTrace(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// As LogReportTrace, then shows the same text in the standard error box ("エラー", OK).
int LogReportError(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The trace log: off (switch 0) in both programs, when its writers return at once.
void TraceLogInit(int on, const char* path);
// True when TraceLogInit switched the trace log on.
bool TraceLogEnabled();
// Writes the text as one line; the first line of a run empties the file.
void TraceText(const char* text);
// The printf-formatted form of TraceText.
void TraceLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Appends the system report (Windows version, processor, memory, disk, display and
// system font; foundation/system_report.h) in one open of the log. Takes about a second.
// 0 when the log cannot be opened.
int SystemReport();

// The remembered report-log path ("" before ReportLogCreate).
const char* ReportLogPath();
