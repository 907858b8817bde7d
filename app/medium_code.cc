/*
 * Implements the case-blind tests by mapping each text byte with UpperAscii and comparing it
 * against a needle that is already upper case, so no upper-cased copy of the text is built.
 */
#include "app/medium_code.h"

#include <algorithm>

namespace trelvan {
namespace {

// UPPER maps the 26 ASCII letters and nothing else.
constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameUpper(char text_byte, char upper_byte) {
  return UpperAscii(text_byte) == upper_byte;
}

}  // namespace

void AddMediumCode(std::string& cMedia, char code) {
  if (cMedia.find(code) == std::string::npos) cMedia.push_back(code);
}

bool ContainsUpper(std::string_view cText, std::string_view cUpperNeedle) {
  // std::search finds an empty needle at the start of any non-empty text, so this early return is
  // what keeps empty needles from matching.
  if (cUpperNeedle.empty()) return false;
  return std::search(cText.begin(), cText.end(), cUpperNeedle.begin(),
                     cUpperNeedle.end(), SameUpper) != cText.end();
}

bool UpperAt(std::string_view cText, std::size_t nStart,
             std::string_view cUpperNeedle) {
  // Checking nStart - 1 against the size first keeps the unsigned subtraction after it from
  // wrapping; "ab" with nStart 3 leaves 0 bytes, enough only for an empty needle.
  if (nStart < 1 || nStart - 1 > cText.size() ||
      cText.size() - (nStart - 1) < cUpperNeedle.size()) {
    return false;
  }
  return std::equal(cUpperNeedle.begin(), cUpperNeedle.end(),
                    cText.begin() + static_cast<std::ptrdiff_t>(nStart - 1),
                    [](char upper_byte, char text_byte) {
                      return SameUpper(text_byte, upper_byte);
                    });
}

}  // namespace trelvan
