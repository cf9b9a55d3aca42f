// Pure rules of the editor's value edits: type codes and ranges, the typed-text filter, the
// text-to-number reading, clamping, spin steps, decimal places and the number texts.
//
// Portable: no window is touched here, so the native tests reach every rule.
#pragma once

#include <cstdint>
#include <string>

// Type codes of the value types a value edit is bound to.
enum : int {
  kValTypeChar = 0, kValTypeUChar = 1, kValTypeShort = 2, kValTypeUShort = 3, kValTypeInt = 4,
  kValTypeUInt = 5, kValTypeFloat = 6, kValTypeDouble = 7, kValTypeOther = -1,
};

// The type code of T; kValTypeOther for any type without one.
template <class T> struct ValueTypeCode { static constexpr int value = kValTypeOther; };
template <> struct ValueTypeCode<char> { static constexpr int value = kValTypeChar; };
template <> struct ValueTypeCode<unsigned char> { static constexpr int value = kValTypeUChar; };
template <> struct ValueTypeCode<short> { static constexpr int value = kValTypeShort; };
template <> struct ValueTypeCode<unsigned short> { static constexpr int value = kValTypeUShort; };
template <> struct ValueTypeCode<int> { static constexpr int value = kValTypeInt; };
template <> struct ValueTypeCode<unsigned int> { static constexpr int value = kValTypeUInt; };
template <> struct ValueTypeCode<float> { static constexpr int value = kValTypeFloat; };
template <> struct ValueTypeCode<double> { static constexpr int value = kValTypeDouble; };

template <class T>
constexpr int GetValueTypeCode() { return ValueTypeCode<T>::value; }

// Codes 6 and 7 (float, double) make a value edit a decimal edit.
constexpr bool IsDecimalTypeCode(int code) { return code == kValTypeFloat || code == kValTypeDouble; }

// Smallest and largest value of an integer type code (0 to 5); -1 for every other code.
int64_t TypeCodeMin(int code);
int64_t TypeCodeMax(int code);

// The characters a value edit lets through when typed: "-", ".", digits, backspace and the
// codes 1 to 0x27 (control characters, space and "!" to "'").
bool IsValueEditChar(unsigned code);

// The result text of an input-method composition as the characters a value edit receives:
// the full-width digits, minus sign and full stop become their single-byte characters; every
// other character (single-byte ones included) is dropped.
std::string ConvertFullWidthInput(const std::string& composed);

// The text a value edit reads its number from: double-byte characters removed, "-" kept only
// in the first place, "." and digits kept, everything else removed.
std::string FilterValueText(const std::string& text);

// What a value edit's text reads as.
struct ValueTextRead {
  bool empty = true;      // the filtered text is empty: the caller's empty value applies
  std::string shown;      // text to show instead of the formatted value ("" = the value)
  int64_t whole = 0;      // integer mode: already within the type code's range
  double decimal = 0.0;   // decimal mode: rounded to the decimal places
};

// Reads a value edit's raw text (decimal mode for codes 6 and 7, else integer mode).
// Integer mode reads the leading "-" and digits into 64 bits, saturating, and then clamps to
// the type code's range, so a number typed past the type's range becomes its nearest bound
// and never wraps. A lone "-" or a minus sign before a zero value keeps "-" or "-0" as the
// shown text. Decimal mode reads the filtered text as a number and rounds it through its
// text with `places` decimal places; the filtered text is the shown text.
ValueTextRead ReadValueText(const std::string& raw, int typeCode, int places);

// `v` written with `places` decimal places ("%.Nlf").
std::string FormatDecimal(double v, int places);

// Decimal places a decimal edit shows for its step: 0.1 gives 1, 0.05 and 0.25 give 2, whole
// steps give 0; a negative step counts its sign as a place (-0.1 gives 2).
int GetDecimalPlacesOf(double step);
template <class T>
int GetDecimalPlaces(T step) { return GetDecimalPlacesOf(static_cast<double>(step)); }

// Clamps into [minimum, maximum] as the value edits do (below the minimum first); sets
// *clamped when the value moved.
template <class T>
T ClampValue(T v, T minimum, T maximum, bool* clamped = nullptr) {
  bool moved = false;
  if (v < minimum) {
    v = minimum;
    moved = true;
  }
  if (v > maximum) {
    v = maximum;
    moved = true;
  }
  if (clamped) *clamped = moved;
  return v;
}

// value + step x delta for a spin click: computed in 64 bits and held within the type code's
// range for integer types (a step at the top of the range stays at the top), in double for
// decimal ones.
int64_t StepWhole(int64_t value, int64_t step, int delta, int typeCode);
template <class T>
T StepValue(T value, T step, int delta) {
  constexpr int code = GetValueTypeCode<T>();
  if constexpr (IsDecimalTypeCode(code)) {
    return static_cast<T>(static_cast<double>(value) + static_cast<double>(step) * delta);
  } else {
    return static_cast<T>(StepWhole(static_cast<int64_t>(value), static_cast<int64_t>(step),
                                    delta, code));
  }
}

// A double as an int, held within the int range (NaN gives 0); for ranges handed to
// up-down controls.
int ToIntSaturated(double v);

// Number of decimal digits of a value, 1 to 10 (0 has one); the sign is not counted.
int CountDigits(unsigned v);
int CountDigitsSigned(int v);
// `v` in at least `width` digits (0: as many as it has), right-aligned; the padding is zeros
// with `zeroPad`, else spaces. A minus sign comes before the padding; `plus` puts "+" before
// values of 0 and above.
void FormatDigits(std::string& out, int v, int width, int zeroPad, int plus);
// FormatDigits with zero padding and no plus sign: 7 in width 2 is "07".
void FormatZeroPadded(std::string& out, int v, int width);
