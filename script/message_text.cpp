// Expansion of message codes and the placement rules of shown texts.
#include "script/message_text.h"

#include <algorithm>
#include <cctype>

namespace {

// Replaces message codes in one left-to-right pass and computes where texts and windows go on the
// screen. ExpandText builds a new string while it tracks a pixel position, so a choice mark is
// placed after the values already put in, not after the codes they replaced. The byte helpers make
// a double-byte character advance the layout once. The placement functions at the end are plain
// arithmetic and share no state with the expansion.
constexpr int kCharPixels = 16;
constexpr int kLinePixels = 16;
constexpr int32_t kChoiceValueLimit = 999999;
constexpr int kVarIndexLimit = 1000;

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Bytes of the character at `i`: 2 for a lead byte with a valid trail byte, else 1.
size_t CharBytes(const std::string& s, size_t i) {
  // A lead byte at the end of the text, or before a byte such as a line feed, counts alone, so
  // loops neither run past the end nor swallow the line feed.
  if (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
      IsTrailByte(static_cast<unsigned char>(s[i + 1])))
    return 2;
  return 1;
}

// Characters of a text without line feeds (a lead byte with its trail byte is one).
int CharCount(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += CharBytes(s, i)) ++n;
  return n;
}

// Reads decimal digits at `i` into a value limited to 64 bits without overflow; false when
// there is no digit.
bool ReadNumber(const std::string& s, size_t& i, int64_t& value) {
  if (i >= s.size() || !IsDigit(s[i])) return false;
  value = 0;
  // The cap keeps the next multiplication by ten within 64 bits, while the loop still consumes the
  // whole run of digits.
  for (; i < s.size() && IsDigit(s[i]); ++i)
    value = std::min<int64_t>(value * 10 + (s[i] - '0'), INT64_C(1) << 40);
  return true;
}

int ClampIndex(int64_t index, int high) {
  // The result is 1 even when `high` is below 1, as for an empty vector, so it doesn't prove that
  // the element exists.
  if (index <= 0) return 1;
  return static_cast<int>(std::min<int64_t>(index, std::max(1, high)));
}

// A code's terminating full stop belongs to the code.
void TakeTerminator(const std::string& s, size_t& i) {
  // The full stop lets a digit follow a code: "#C5.3" is variable 5 followed by the character 3.
  if (i < s.size() && s[i] == '.') ++i;
}

}  // namespace

std::string FormatCodeValue(int64_t v, int minDigits, bool plus, bool zeros) {
  // Adding 1 before negating keeps the smallest 64-bit value from overflowing; -5 gives 4, then 5.
  const uint64_t magnitude = v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, minDigits - digits.size(), '0');
  if (!zeros) {
    // Stopping before the last digit keeps a zero visible. The sign goes in front of the padding,
    // so -5 with three digits becomes "-  5".
    for (size_t k = 0; k + 1 < digits.size() && digits[k] == '0'; ++k) digits[k] = ' ';
  }
  if (v < 0) return "-" + digits;
  if (plus) return "+" + digits;
  return digits;
}

void ExpandText(std::string& text, int allowValues, int allowChoices, cChoiceList* choices,
                int refreshing, const cTextSources& src) {
  if (choices) choices->clear();
  std::string out;
  out.reserve(text.size());
  int x = 0, y = 0;
  auto emit = [&](const std::string& piece) {
    out += piece;
    x += kCharPixels * CharCount(piece);
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      out += c;
      x = 0;
      y += kLinePixels;
      ++i;
      continue;
    }
    if (c != '#' || i + 1 >= text.size()) {
      const size_t n = CharBytes(text, i);
      out.append(text, i, n);
      x += kCharPixels;
      i += n;
      continue;
    }
    const char kind = Upper(text[i + 1]);
    size_t j = i + 2;
    int64_t index = 0;
    if (allowValues && (kind == 'C' || kind == 'S' || kind == 'V' || kind == 'F') &&
        ReadNumber(text, j, index)) {
      int minDigits = 0;
      bool plus = false, zeros = false;
      // Options come in any order and the last digit wins. With a value of 37, "#C5_4ZP" gives
      // "+0037".
      if (j < text.size() && text[j] == '_') {
        for (++j; j < text.size(); ++j) {
          const char o = Upper(text[j]);
          if (IsDigit(o)) minDigits = o - '0';
          else if (o == 'P') plus = true;
          else if (o == 'Z') zeros = true;
          else break;
        }
      }
      TakeTerminator(text, j);
      const std::string code = text.substr(i, j - i);
      i = j;
      // The current character or item is gone while refreshing (and may be missing).
      if ((kind == 'V' && (refreshing || !src.chara.data)) ||
          (kind == 'F' && (refreshing || !src.item))) {
        // With no vector to measure against, only the lower bound of a `V` index is tested.
        const bool valid = index >= 1 && (kind == 'F' ? index <= 2 : true);
        emit(valid ? "?" : code);
        continue;
      }
      const cValueSpan span = kind == 'C' ? src.common : kind == 'S' ? src.stage : src.chara;
      int64_t value = 0;
      if (kind == 'F') {
        if (index < 1 || index > 2) {
          emit(code);
          continue;
        }
        value = src.item[index - 1];
      } else {
        if (index < 1 || !span.data || index >= span.size) {
          emit(code);
          continue;
        }
        value = span.data[index];
      }
      emit(FormatCodeValue(value, minDigits, plus, zeros));
      continue;
    }
    j = i + 2;
    int64_t number = 0;
    if (allowChoices && kind == 'R' && ReadNumber(text, j, number)) {
      cChoiceEntry e;
      e.x = x;
      e.y = y;
      // Capped before the cast, so a long number can't wrap in 32 bits.
      e.value = static_cast<int32_t>(std::min<int64_t>(number, kChoiceValueLimit));
      // An underscore before any other letter isn't consumed: "#R3_X" makes a mark of value 3 and
      // leaves "_X" as text.
      if (j + 1 < text.size() && text[j] == '_') {
        const char t = Upper(text[j + 1]);
        if (t == 'C' || t == 'S' || t == 'V' || t == 'F' || t == 'D') {
          j += 2;
          int64_t target = 0;
          // Without digits the target stays 0 and is clamped to 1, so "#R2_C" names common
          // variable 1. Digits after `D` are consumed and ignored.
          ReadNumber(text, j, target);
          switch (t) {
            case 'C': e.kind = kChoiceTargetCommon; e.index = ClampIndex(target, kVarIndexLimit); break;
            case 'S': e.kind = kChoiceTargetStage; e.index = ClampIndex(target, kVarIndexLimit); break;
            case 'V': e.kind = kChoiceTargetChara; e.index = ClampIndex(target, src.chara.size - 1); break;
            case 'F': e.kind = kChoiceTargetItem; e.index = ClampIndex(target, 2); break;
            default: e.kind = kChoiceTargetDefault; e.index = 0; break;
          }
        }
      }
      TakeTerminator(text, j);
      i = j;
      // The position was taken before the space is emitted, so the mark sits on that space.
      if (choices) choices->push_back(e);
      emit(" ");
      continue;
    }
    // A '#' that starts no code is an ordinary character.
    out += c;
    // Only the '#' is consumed, so in "##C1" the second one still starts a code.
    x += kCharPixels;
    ++i;
  }
  text.swap(out);
}

void ClampTextPos(int& x, int& y, int w, int h) {
  if (x < 0) x = 0;
  else if (x + w > 638) x = 640 - w;
  if (x < 0) x = 0;  // wider than the screen
  if (y < 20) y = 20;
  else if (y + h > 478) y = 480 - h;
}

cTextRect OpeningWindowRect(int x, int y, int w, int h, double open) {
  // At 20 frames the scale is 1. At 10, a window with x 100 and width 200 is drawn at x 150 with
  // width 100.
  const double s = open * 0.05;
  cTextRect r;
  r.x = static_cast<int>(x + (w >> 1) - (w >> 1) * s);
  r.y = static_cast<int>(y + (h >> 1) - (h >> 1) * s);
  r.w = static_cast<int>(w * s);
  r.h = static_cast<int>(h * s);
  return r;
}

bool VideoMemoryLow(int freeMB, int totalMB) {
  if (totalMB <= 0) return true;
  // Widened to 64 bits so the products can't overflow. Exactly 20 percent free isn't low: 200 of
  // 1000 passes, 199 doesn't.
  return static_cast<int64_t>(freeMB) * 100 < static_cast<int64_t>(totalMB) * 20;
}
