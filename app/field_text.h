// Views into field texts for record assembly, the field mappings and the
// writer, which run for every field of every record: these give the results
// of ALLTRIM, SUBSTR and CUTLEFT as views into the text instead of new
// texts. Positions count from 1, as in the text primitives.
#ifndef TRELVAN_APP_FIELD_TEXT_H_
#define TRELVAN_APP_FIELD_TEXT_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace trelvan::internal {

// s.find(c) for the short texts of fields: eight bytes at a time without a
// call. A byte equal to c is a zero byte of x = bytes ^ pattern, and the
// lowest byte flagged by (x - 0x01..) & ~x & 0x80.. is the lowest zero byte
// of x (a borrow only runs upwards from a zero byte).
inline size_t FindByte(std::string_view s, char c) {
  if constexpr (std::endian::native != std::endian::little) {
    return s.find(c);
  } else {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    const char* p = s.data();
    const size_t n = s.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t x;
      std::memcpy(&x, p + i, sizeof x);
      x ^= pattern;
      const uint64_t zero = (x - kOnes) & ~x & kHighs;
      if (zero != 0) return i + static_cast<size_t>(std::countr_zero(zero) / 8);
    }
    for (; i < n; ++i) {
      if (p[i] == c) return i;
    }
    return std::string_view::npos;
  }
}

// Space, TAB, LF and CR: the bytes that the leading side of ALLTRIM removes.
inline bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ALLTRIM(s) as a view: trailing spaces, then leading blank bytes removed.
inline std::string_view AllTrimView(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  size_t begin = 0;
  while (begin < end && IsBlankByte(s[begin])) ++begin;
  return s.substr(begin, end - begin);
}

// ALLTRIM in place.
inline void AllTrimInPlace(std::string& s) {
  const std::string_view t = AllTrimView(s);
  if (t.size() == s.size()) return;
  const size_t begin = static_cast<size_t>(t.data() - s.data());
  s.erase(begin + t.size());
  s.erase(0, begin);
}

// CUTLEFT(s, n) for n >= 0: s without its first n characters.
inline std::string_view CutLeftView(std::string_view s, size_t n) {
  return n >= s.size() ? std::string_view() : s.substr(n);
}

// SUBSTR(s, nStart, nCount) for nStart >= 1, nCount >= 0: shorter when s
// ends first, "" when nStart lies past the end.
inline std::string_view SubstrView(std::string_view s, size_t nStart,
                                   size_t nCount) {
  if (nStart > s.size()) return {};
  return s.substr(nStart - 1, nCount);
}

// Whether characters nStart to nStart + LEN(lit) - 1 of s are exactly lit
// (same length, same bytes).
inline bool TextAtIs(std::string_view s, size_t nStart, std::string_view lit) {
  return SubstrView(s, nStart, lit.size()) == lit;
}

}  // namespace trelvan::internal

#endif  // TRELVAN_APP_FIELD_TEXT_H_
