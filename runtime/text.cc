/*
 * Implements the text primitives declared in text.h over std::string_view, each returning a new
 * std::string. 1-based and negative positions become 0-based offsets clamped to the text length,
 * so no call passes an out-of-range offset to substr. Number formatting runs STR or STRZERO →
 * NumberText → RoundedDigits, which rounds on the 16-significant-digit decimal form that snprintf
 * produces. CompareText reads the exact setting on every call, and the six Text relations all go
 * through it.
 */
#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/settings.h"

namespace trelvan {

namespace {

// The only byte that RTRIM and the trailing side of ALLTRIM strip, and the padding byte of SPACE,
// STR and PADC's default filler.
constexpr char kSpace = ' ';

// A signed length, so arithmetic with negative positions cannot wrap around as size_t would.
inline long long Length(std::string_view s) {
  return static_cast<long long>(s.size());
}

// The 0-based offset at which SUBSTR starts, or Length(cText) when it starts
// past the end.
long long SubstrOffset(std::string_view cText, long long nStart) {
  const long long len = Length(cText);
  if (nStart == 0) return 0;
  // -1 maps to len - 1, the last byte; a start before the text clamps to 0, so SUBSTR("abc", -10)
  // gives the whole text.
  if (nStart < 0) {
    const long long pos = len + nStart;  // 0-based
    return pos < 0 ? 0 : pos;
  }
  // Both len + 1 and anything larger give len, so the offset never exceeds len, which substr
  // accepts and turns into "".
  return nStart > len ? len : nStart - 1;
}

}  // namespace

std::string SUBSTR(std::string_view cText, long long nStart) {
  return std::string(cText.substr(SubstrOffset(cText, nStart)));
}

std::string SUBSTR(std::string_view cText, long long nStart, long long nCount) {
  if (nCount <= 0) return std::string();
  const long long offset = SubstrOffset(cText, nStart);
  // Never negative, because the offset is at most len; the min caps nCount at the bytes that
  // remain.
  const long long available = Length(cText) - offset;
  return std::string(cText.substr(offset, std::min(nCount, available)));
}

std::string LEFT(std::string_view cText, long long n) {
  if (n <= 0) return std::string();
  return std::string(cText.substr(0, std::min(n, Length(cText))));
}

std::string RIGHT(std::string_view cText, long long n) {
  if (n <= 0) return std::string();
  const long long len = Length(cText);
  if (n >= len) return std::string(cText);
  return std::string(cText.substr(len - n));
}

long long AT(std::string_view cNeedle, std::string_view cHay) {
  // string_view::find reports an empty needle at 0, which would give 1; the early return keeps the
  // empty needle not found.
  if (cNeedle.empty()) return 0;
  const size_t pos = cHay.find(cNeedle);
  return pos == std::string_view::npos ? 0 : static_cast<long long>(pos) + 1;
}

long long RAT(std::string_view cNeedle, std::string_view cHay) {
  if (cNeedle.empty()) return 0;
  // rfind returns the last starting offset and allows overlapping matches; the + 1 turns it into a
  // position, leaving 0 for "not found".
  const size_t pos = cHay.rfind(cNeedle);
  return pos == std::string_view::npos ? 0 : static_cast<long long>(pos) + 1;
}

bool Contains(std::string_view cNeedle, std::string_view cHay) {
  return !cNeedle.empty() && cHay.find(cNeedle) != std::string_view::npos;
}

std::string Index(std::string_view cText, long long n) {
  const long long len = Length(cText);
  // -1 becomes len, the last byte, and -len becomes 1; 0 and anything beyond either end yields "".
  if (n < 0) n = len + n + 1;
  if (n < 1 || n > len) return std::string();
  return std::string(1, cText[n - 1]);
}

long long LEN(std::string_view cText) { return Length(cText); }

std::string STRTRAN(std::string_view cText, std::string_view cSearch,
                    std::string_view cReplace) {
  // A search text longer than cText cannot match, so the copy is returned without scanning.
  if (cSearch.empty() || cSearch.size() > cText.size()) {
    return std::string(cText);
  }
  std::string result;
  result.reserve(cText.size());
  size_t from = 0;
  for (;;) {
    const size_t pos = cText.find(cSearch, from);
    if (pos == std::string_view::npos) break;
    result.append(cText.substr(from, pos - from));
    result.append(cReplace);
    // The search resumes after the whole match in cText, not in result, so inserted text is never
    // searched again.
    from = pos + cSearch.size();
  }
  result.append(cText.substr(from));
  return result;
}

std::string ALLTRIM(std::string_view cText) {
  // Trailing side: spaces only; leading side: all four blank bytes.
  size_t end = cText.size();
  while (end > 0 && cText[end - 1] == kSpace) --end;
  // The leading scan stops at end, so an all-blank text such as " \t " ends as "" and begin never
  // passes end.
  size_t begin = 0;
  while (begin < end && IsBlankByte(cText[begin])) ++begin;
  return std::string(cText.substr(begin, end - begin));
}

std::string LTRIM(std::string_view cText) {
  size_t begin = 0;
  while (begin < cText.size() && IsBlankByte(cText[begin])) ++begin;
  return std::string(cText.substr(begin));
}

std::string RTRIM(std::string_view cText) {
  size_t end = cText.size();
  while (end > 0 && cText[end - 1] == kSpace) --end;
  return std::string(cText.substr(0, end));
}

std::string UPPER(std::string_view cText) {
  std::string result(cText);
  for (char& c : result) {
    // Bytes 0x80 and up lie outside 'a'..'z' whether char is signed or unsigned, so they stay
    // unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string LOWER(std::string_view cText) {
  std::string result(cText);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string SPACE(long long n) {
  if (n <= 0) return std::string();
  return std::string(static_cast<size_t>(n), kSpace);
}

std::string PADC(std::string_view cText, long long n, std::string_view cFill) {
  if (n <= 0) return std::string();
  const long long len = Length(cText);
  if (len >= n) return std::string(cText.substr(0, n));
  const char fill = cFill.empty() ? kSpace : cFill[0];
  // The smaller half goes on the left: PADC("abc", 8, "*-") has left 5 / 2 = 2 and right 3, giving
  // "**abc***".
  const long long left = (n - len) / 2;
  std::string result;
  result.reserve(static_cast<size_t>(n));
  result.append(static_cast<size_t>(left), fill);
  result.append(cText);
  result.append(static_cast<size_t>(n - len - left), fill);
  return result;
}

namespace {

// The digits of |n| rounded to nDec decimals, the point included when
// nDec > 0 ("0.40", "13"). The value is first taken to 16 significant
// decimal digits, so that a value within floating-point error of a half
// (14.499999999999998) counts as the half; halves round away from zero.
// Sets *is_zero when every digit is 0.
std::string RoundedDigits(double n, long long nDec, bool* is_zero) {
  // Whole places of a value below 1e9: its 16-digit form differs from the
  // value by less than 1e-7, so unless the fraction lies within 1e-5 of one
  // half, rounding the value itself gives the same digits, without
  // formatting it.
  if (nDec == 0 && std::fabs(n) < 1e9) {
    // Fast path: for 2.7 the whole part is 2 and the fraction 0.7, which is outside the window
    // around 0.5, so the result is "3". For -0.3 the result is 0 and is_zero is set.
    const double whole = std::floor(std::fabs(n));
    const double fraction = std::fabs(n) - whole;
    if (std::fabs(fraction - 0.5) > 1e-5) {
      // The fraction is known to be away from 0.5 here, so > 0.5 alone decides whether to round
      // up.
      const long long rounded = static_cast<long long>(whole) + (fraction > 0.5 ? 1 : 0);
      *is_zero = rounded == 0;
      return std::to_string(rounded);
    }
  }
  char buf[64];
  // d.ddddddddddddddde[+-]x: 16 significant digits.
  std::snprintf(buf, sizeof buf, "%.15e", std::fabs(n));
  std::string mantissa;
  mantissa.reserve(16);
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') mantissa.push_back(*p);
  }
  const long long exponent = std::strtoll(p + 1, nullptr, 10);
  // Digit k of the mantissa has the place value 10^(exponent - k); keep the
  // digits down to the place 10^-nDec.
  const long long keep = exponent + nDec + 1;
  std::string digits;
  bool round_up = false;
  // A negative keep means the value lies below half of the last kept place (0.0004 with nDec 2),
  // so no digits and no carry remain and the padding below yields "0.00".
  if (keep >= 0) {
    const long long mlen = static_cast<long long>(mantissa.size());
    if (keep >= mlen) {
      digits = mantissa;
      // Large values need zeros past the 16 kept digits: 1e20 with nDec 0 has keep 21, so 5 zeros
      // are added.
      digits.append(static_cast<size_t>(keep - mlen), '0');
    } else {
      digits = mantissa.substr(0, static_cast<size_t>(keep));
      round_up = mantissa[static_cast<size_t>(keep)] >= '5';
    }
  }
  if (round_up) {
    long long i = static_cast<long long>(digits.size()) - 1;
    // The carry turns trailing 9s to 0; "99" becomes "00" and then "100". An empty digits string
    // (0.005 with nDec 2) becomes "1" and is padded to "0.01".
    for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) {
      digits[static_cast<size_t>(i)] = '0';
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  // At least one digit before the point.
  const long long min_digits = nDec + 1;
  if (static_cast<long long>(digits.size()) < min_digits) {
    digits.insert(0, static_cast<size_t>(min_digits - digits.size()), '0');
  }
  // Strips leading zeros but always keeps nDec + 1 digits, so inserting the point leaves at least
  // one digit in front of it.
  size_t lead = 0;
  while (static_cast<long long>(digits.size() - lead) > min_digits &&
         digits[lead] == '0') {
    ++lead;
  }
  digits.erase(0, lead);
  *is_zero = digits.find_first_not_of('0') == std::string::npos;
  if (nDec > 0) digits.insert(digits.size() - static_cast<size_t>(nDec), 1, '.');
  return digits;
}

// The number with its sign, without padding.
std::string NumberText(double n, long long nDec) {
  bool is_zero = false;
  std::string digits = RoundedDigits(n, nDec, &is_zero);
  // -0.001 with two decimals prints "0.00": the sign is added only when a non-zero digit survives
  // rounding.
  if (n < 0 && !is_zero) digits.insert(digits.begin(), '-');
  return digits;
}

constexpr long long kDefaultWidth = 10;

}  // namespace

std::string STR(double n, long long nWidth, long long nDec) {
  if (nWidth <= 0) nWidth = kDefaultWidth;
  if (nDec < 0) nDec = 0;
  // NaN and the infinities cannot be formatted and fill the whole width with '*'.
  if (!std::isfinite(n)) return std::string(static_cast<size_t>(nWidth), '*');
  std::string text = NumberText(n, nDec);
  const long long len = Length(text);
  // STR(12345.6, 5, 1) makes "12345.6", 7 bytes, which is longer than 5, so the result is "*****".
  if (len > nWidth) return std::string(static_cast<size_t>(nWidth), '*');
  text.insert(0, static_cast<size_t>(nWidth - len), kSpace);
  return text;
}

std::string STR(double n) {
  if (!std::isfinite(n)) return std::string(static_cast<size_t>(kDefaultWidth), '*');
  // A fractional value keeps the decimals it has at 16 significant digits.
  long long decimals = 0;
  // Finds the decimals: for 0.25, %.15e gives 2.500000000000000e-01. The last non-zero digit has
  // index 1 and the exponent is -1, so decimals = 1 - (-1) = 2.
  if (n != std::floor(n)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15e", std::fabs(n));
    const char* e = std::strchr(buf, 'e');
    const long long exponent = std::strtoll(e + 1, nullptr, 10);
    // compact holds 16 digits, indices 0 to 15; the loop below walks back over trailing zeros.
    long long last = 15;  // index of the last non-zero mantissa digit
    const std::string_view mantissa(buf, static_cast<size_t>(e - buf));
    std::string compact;
    for (char c : mantissa) {
      if (c != '.') compact.push_back(c);
    }
    while (last > 0 && compact[static_cast<size_t>(last)] == '0') --last;
    // The max guards against a negative count, which NumberText must not receive.
    decimals = std::max(0LL, last - exponent);
  }
  std::string text = NumberText(n, decimals);
  const long long width = kDefaultWidth + (decimals > 0 ? decimals + 1 : 0);
  const long long len = Length(text);
  // Only padded, never replaced by asterisks: a longer text is returned as it is.
  if (len < width) text.insert(0, static_cast<size_t>(width - len), kSpace);
  return text;
}

std::string STRZERO(double n, long long nWidth, long long nDec) {
  std::string text = STR(n, nWidth, nDec);
  if (!text.empty() && text[0] == '*') return text;  // overflow stays
  // The minus sign is blanked so that the zero fill runs past it; STRZERO(-5, 2, 0) goes "-5" → "
  // 5" → "05" → "-5".
  const size_t minus = text.find('-');
  if (minus != std::string::npos) text[minus] = kSpace;
  for (char& c : text) {
    // Stops at the first non-space, so only the leading padding becomes zeros.
    if (c != kSpace) break;
    c = '0';
  }
  if (minus != std::string::npos) text[0] = '-';
  return text;
}

double VAL(std::string_view cText) {
  size_t i = 0;
  const size_t len = cText.size();
  // '\t'..'\r' covers TAB, LF, VT, FF and CR.
  while (i < len && (cText[i] == ' ' || (cText[i] >= '\t' && cText[i] <= '\r'))) {
    ++i;
  }
  std::string number;
  if (i < len && (cText[i] == '+' || cText[i] == '-')) number.push_back(cText[i++]);
  bool seen_point = false;
  bool seen_digit = false;
  for (; i < len; ++i) {
    const char c = cText[i];
    if (c >= '0' && c <= '9') {
      seen_digit = true;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
    number.push_back(c);
  }
  // A lone sign or point, such as "-" or ".", has no digit and gives 0; ".5" gives 0.5.
  if (!seen_digit) return 0.0;
  // Adding 0.0 turns a "-0" into 0.
  return std::strtod(number.c_str(), nullptr) + 0.0;
}

int ASC(std::string_view cText) {
  // Going through unsigned char makes the bytes 0x80 and up 128..255 rather than negative.
  return cText.empty() ? 0 : static_cast<unsigned char>(cText[0]);
}

std::string CHR(long long n) {
  // C++ % keeps the dividend's sign: -1 % 256 is -1, then +256 and % 256 give 255; 300 gives 44.
  const long long byte = ((n % 256) + 256) % 256;
  return std::string(1, static_cast<char>(static_cast<unsigned char>(byte)));
}

int BIN2I(std::string_view cText) {
  if (cText.empty()) return 0;
  const unsigned lo = static_cast<unsigned char>(cText[0]);
  if (cText.size() == 1) return static_cast<int>(lo);
  const unsigned hi = static_cast<unsigned char>(cText[1]);
  // "\x01\x02" gives 0x0201 = 513; "\xFF\xFF" gives 0xFFFF, read as int16 -1. Bytes after the
  // second are ignored.
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

std::string I2BIN(long long n) {
  // The conversion wraps a negative n modulo 2^64 before the low 16 bits are taken: -1 gives
  // "\xFF\xFF", and 70000 gives 0x1170, bytes 0x70 then 0x11.
  const auto bits = static_cast<uint16_t>(static_cast<unsigned long long>(n));
  std::string result(2, '\0');
  result[0] = static_cast<char>(bits & 0xFF);
  result[1] = static_cast<char>(bits >> 8);
  return result;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t la = a.size();
  size_t lb = b.size();
  // Read on every call, so a change to the setting affects the next comparison.
  const bool exact = ExactSetting();
  if (exact) {
    // Only the longer text loses trailing spaces, and never below the
    // shorter one's length.
    while (la > lb && a[la - 1] == kSpace) --la;
    while (lb > la && b[lb - 1] == kSpace) --lb;
  }
  const size_t common = std::min(la, lb);
  if (common > 0) {
    // memcmp compares unsigned bytes; its result is reduced to -1 or 1.
    const int r = std::memcmp(a.data(), b.data(), common);  // unsigned bytes
    if (r != 0) return r < 0 ? -1 : 1;
  }
  if (la == lb) return 0;
  // A shorter a always ranks first, so with exact off TextEq("abc", "ab") is true while
  // TextEq("ab", "abc") is false.
  if (la < lb) return -1;
  // `a` is longer and agrees over all of `b`: with the exact setting off
  // an exhausted `b` counts as equal.
  return exact ? 1 : 0;
}

// All six relations come from one CompareText result, so they agree with one another under the
// same setting.
bool TextEq(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }
bool TextNe(std::string_view a, std::string_view b) { return CompareText(a, b) != 0; }
bool TextLt(std::string_view a, std::string_view b) { return CompareText(a, b) < 0; }
bool TextLe(std::string_view a, std::string_view b) { return CompareText(a, b) <= 0; }
bool TextGt(std::string_view a, std::string_view b) { return CompareText(a, b) > 0; }
bool TextGe(std::string_view a, std::string_view b) { return CompareText(a, b) >= 0; }

// Plain byte equality: trailing spaces count, and the exact setting plays no part.
bool TextIdentical(std::string_view a, std::string_view b) { return a == b; }

}  // namespace trelvan
