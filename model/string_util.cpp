// Formatting helper of the string utilities.
#include "model/string_util.h"

#include <cstdarg>
#include <cstdio>

void StrFormat(std::string& s, const char* format, ...) {
  char buffer[kStrFormatBuffer];
  // With a null format nothing is written to the buffer, so this terminator makes the result the
  // empty string.
  buffer[0] = '\0';
  if (format) {
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
  }
  // s changes only after formatting, so an argument may point into its old text.
  s.assign(buffer);
}

std::string& StrAppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // A va_list can be walked once; the copy serves the second pass for long results.
  va_copy(again, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return out;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
  } else {
    const size_t at = out.size();
    // The extra byte holds vsnprintf's terminator: n = 300 grows by 301, then drops one.
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[at], static_cast<size_t>(n) + 1, format, again);
    out.resize(at + static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

std::string FormatZeroPadded(int n, int width) {
  // Unsigned negation keeps INT_MIN defined.
  const unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}
