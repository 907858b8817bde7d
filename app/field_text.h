// Views into field texts for record assembly, the field mappings and the
// writer, which run for every field of every record: these give the results
// of ALLTRIM, SUBSTR and CUTLEFT as views into the text instead of new
// texts. Positions count from 1, as in the text primitives.
#ifndef TRELVAN_APP_FIELD_TEXT_H_
#define TRELVAN_APP_FIELD_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/text.h"

namespace trelvan::internal {

// ALLTRIM(s) as a view: trailing spaces, then leading blank bytes removed.
inline std::string_view AllTrimView(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  size_t begin = 0;
  while (begin < end && trelvan::IsBlankByte(s[begin])) ++begin;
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
