// Pure rules of the editor's value edits.
#include "editor/controls/value_text.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/file_util.h"

namespace {

struct TypeRange {
  int64_t smallest, largest;
};
const TypeRange kTypeRanges[] = {
    {-128, 127}, {0, 255}, {-32768, 32767}, {0, 65535}, {INT_MIN, INT_MAX}, {0, 4294967295LL},
};

bool IsIntegerCode(int code) { return code >= kValTypeChar && code <= kValTypeUInt; }

// Full-width characters an input method gives, as code page 932 pairs, and what they become.
struct FullWidth {
  unsigned char lead, trail;
  char to;
};
const FullWidth kFullWidth[] = {
    {0x82, 0x50, '1'}, {0x82, 0x51, '2'}, {0x82, 0x52, '3'}, {0x82, 0x53, '4'},
    {0x82, 0x54, '5'}, {0x82, 0x55, '6'}, {0x82, 0x56, '7'}, {0x82, 0x57, '8'},
    {0x82, 0x58, '9'}, {0x82, 0x4F, '0'}, {0x81, 0x7C, '-'}, {0x81, 0x44, '.'},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading "-" and digits of a text as an integer; reading stops at the first other
// character, and a number beyond 64 bits stays at the 64-bit bound.
int64_t ReadLeadingInteger(const char* p) {
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  for (; IsDigit(*p); ++p) {
    const unsigned d = unsigned(*p - '0');
    if (magnitude > (limit - d) / 10) {
      magnitude = limit;
      break;
    }
    magnitude = magnitude * 10 + d;
  }
  if (!negative) return int64_t(magnitude);
  return magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
}

}  // namespace

int64_t TypeCodeMin(int code) { return IsIntegerCode(code) ? kTypeRanges[code].smallest : -1; }

int64_t TypeCodeMax(int code) { return IsIntegerCode(code) ? kTypeRanges[code].largest : -1; }

bool IsValueEditChar(unsigned code) {
  return code == '-' || code == '.' || (code >= '0' && code <= '9') || code == 8 ||
         (code >= 1 && code <= 0x27);
}

std::string ConvertFullWidthInput(const std::string& composed) {
  std::string out;
  for (size_t i = 0; i < composed.size();) {
    const auto lead = static_cast<unsigned char>(composed[i]);
    if (IsDbcsLeadByte(lead) && i + 1 < composed.size()) {
      const auto trail = static_cast<unsigned char>(composed[i + 1]);
      for (const FullWidth& f : kFullWidth) {
        if (f.lead == lead && f.trail == trail) {
          out += f.to;
          break;
        }
      }
      i += 2;
    } else {
      ++i;  // single-byte characters of a composition are dropped
    }
  }
  return out;
}

std::string FilterValueText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (IsDbcsPair(text.c_str() + i)) {
      i += 2;
      continue;
    }
    const char c = text[i++];
    if ((c == '-' && out.empty()) || c == '.' || IsDigit(c)) out += c;
  }
  return out;
}

std::string FormatDecimal(double v, int places) {
  if (places < 0) places = 0;
  const int n = std::snprintf(nullptr, 0, "%.*f", places, v);
  if (n <= 0) return std::string();
  std::string s(size_t(n) + 1, '\0');
  std::snprintf(&s[0], s.size(), "%.*f", places, v);
  s.resize(size_t(n));
  return s;
}

ValueTextRead ReadValueText(const std::string& raw, int typeCode, int places) {
  ValueTextRead r;
  const std::string text = FilterValueText(raw);
  if (text.empty()) return r;  // empty, shown text empty
  r.empty = false;
  if (IsDecimalTypeCode(typeCode)) {
    const double v = std::strtod(text.c_str(), nullptr);
    r.decimal = std::strtod(FormatDecimal(v, places).c_str(), nullptr);
    r.shown = text;
    return r;
  }
  const int64_t n = ReadLeadingInteger(text.c_str());
  if (text == "-") {
    r.shown = "-";
  } else if (text[0] == '-' && n == 0) {
    r.shown = "-0";  // a minus sign before zeros or dots: the user is starting a negative number
  }
  if (n > TypeCodeMax(typeCode)) {
    r.whole = TypeCodeMax(typeCode);
    r.shown.clear();
  } else if (n < TypeCodeMin(typeCode)) {
    r.whole = TypeCodeMin(typeCode);
    r.shown.clear();
  } else {
    r.whole = n;
  }
  return r;
}

int GetDecimalPlacesOf(double step) {
  if (!std::isfinite(step)) return 0;
  const std::string s = FormatDecimal(step, 10);
  const int length = int(s.size());
  // Digits of the integer part (the sign not counted), as many as it has: whole steps of
  // any size show no places.
  const size_t dot = s.find('.');
  const int d = int(dot == std::string::npos ? s.size() : dot) - (s[0] == '-' ? 1 : 0);
  if (length - 1 >= 1024) return 0;
  int zeros = 0;
  for (int i = length - 1; i >= 0 && zeros < 10; --i) {
    if (s[size_t(i)] == '0') {
      ++zeros;
      continue;
    }
    if (s[size_t(i)] == '.') return 0;
    break;
  }
  const int places = length - zeros - d - 1;
  return places < 0 ? 0 : places;
}

int64_t StepWhole(int64_t value, int64_t step, int delta, int typeCode) {
  if (!IsIntegerCode(typeCode)) return value + step * int64_t(delta);
  const int64_t lo = TypeCodeMin(typeCode), hi = TypeCodeMax(typeCode);
  // A rough sum first: a click count from a message can be any int, and only a sum near the
  // range is worked out exactly (every value of the range fits 33 bits).
  const double rough = double(value) + double(step) * double(delta);
  if (rough > double(hi) + 1.0) return hi;
  if (rough < double(lo) - 1.0) return lo;
  const int64_t r = value + step * int64_t(delta);
  return r > hi ? hi : r < lo ? lo : r;
}

int ToIntSaturated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return int(v);
}

int CountDigits(unsigned v) {
  int n = 0;
  do {
    v /= 10;
    ++n;
  } while (v != 0 && n < 10);
  return n;
}

int CountDigitsSigned(int v) {
  // The digits of the magnitude (INT_MIN's included), the sign not counted.
  return CountDigits(v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v));
}

void FormatDigits(std::string& out, int v, int width, int zeroPad, int plus) {
  const int n = CountDigitsSigned(v);
  if (width <= 0 || width < n) width = n;
  uint32_t magnitude = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
  out.assign(size_t(width), '0');
  for (int i = width - 1; i >= 0; --i) {
    out[size_t(i)] = char('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (!zeroPad) {
    for (size_t i = 0; i + 1 < out.size() && out[i] == '0'; ++i) out[i] = ' ';
  }
  if (v < 0) {
    out.insert(out.begin(), '-');
  } else if (plus) {
    out.insert(out.begin(), '+');
  }
}

void FormatZeroPadded(std::string& out, int v, int width) { FormatDigits(out, v, width, 1, 0); }
