// Line lengths of multi-line texts drawn one line at a time.
#pragma once

// Bytes before the first line feed or the end of the text; 0 for null.
int LineLength(const char* text);
