// Formatting helper of the string utilities.
#include "model/string_util.h"

#include <cstdarg>
#include <cstdio>

void StrFormat(std::string& s, const char* format, ...) {
  char buffer[kStrFormatBuffer];
  buffer[0] = '\0';
  if (format) {
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
  }
  s.assign(buffer);
}
