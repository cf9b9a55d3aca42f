// The game player's additions to the report log: display and DirectX lines, driver probes.
#pragma once

#include <windows.h>

#include <cstdio>

// Writes the formatted text to the trace log, then makes the fatal stop towards `hWnd`
// (the fatal flag set, WM_CLOSE posted to that window).
void TraceLogFatal(HWND hWnd, const char* lpFormat, ...) __attribute__((format(printf, 2, 3)));

// Appends the display lines (mode, depth, video memory and refresh rate under DirectDraw,
// the DirectX lines under Direct3D) to the report log; 0 when the log cannot be opened.
int DisplayReport(int bWithFormats);

// Writes the DirectX lines into the open log: version, texture memory, and per adapter its
// description, driver, texture limits, capabilities and (with formats) the usage table.
// 0 when Direct3D is not in use or the component library cannot be initialised; a part
// that the system cannot answer is left out.
int DxDiagReport(FILE* lpFile, int bWithFormats);

// Free and total video memory in MB from the DirectDraw object; both 0 without one.
void DDGetVidMem(int* lpFreeMB, int* lpTotalMB);

// The display driver's DDI level: 9 on Windows 6.0 or later, else read from the DirectX
// diagnostics; 99999 when it cannot be read.
int GetDriverDdiVersion();

// The mark of one format check in the usage table: "○ " supported, "× " not available,
// "？ " invalid call, "－ " any other failure.
const char* DeviceFormatMark(HRESULT hr);
