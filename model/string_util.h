// Small helpers over std::string used by every data-model record (texts in code page 932).
#pragma once

#include <string>

// Largest formatted text StrFormat produces, including its terminating zero.
constexpr int kStrFormatBuffer = 5120;

// Assigns p; a null p assigns the empty string.
inline void StrSet(std::string& s, const char* p) {
  if (p)
    s.assign(p);
  else
    s.clear();
}

// Formats with printf rules through a 5120-byte buffer and assigns the result; a longer
// result is cut to 5119 bytes.
void StrFormat(std::string& s, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Formats with printf rules and appends the result (never cut); returns `out`, so that a
// summary can be built one piece after another.
std::string& StrAppendFormat(std::string& out, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The decimal digits of |n| padded with zeros on the left to at least `width` digits,
// preceded by "-" when n is negative.
std::string FormatZeroPadded(int n, int width);
