// Text primitives. A text is a byte string: every byte value, NUL included,
// is an ordinary character, and bytes 0x80 and up are never interpreted.
//
// Positions count from 1: position 1 is the first byte. Position 0 counts
// as 1 in SUBSTR; a negative position counts from the end (-1 is the last
// byte); a position past the end gives "" and is never an error.
//
// Blank bytes: LTRIM, the leading side of ALLTRIM and EMPTY remove or accept
// space, TAB, LF and CR; RTRIM and the trailing side of ALLTRIM the space
// alone.
#ifndef TRELVAN_RUNTIME_TEXT_H_
#define TRELVAN_RUNTIME_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace trelvan {

// Substrings and search.
// SUBSTR: at most nCount bytes from nStart (to the end without nCount);
// nCount <= 0 gives "". SUBSTR("abc", 2, 10) == "bc", SUBSTR("abc", -2) == "bc".
std::string SUBSTR(std::string_view cText, long long nStart);
std::string SUBSTR(std::string_view cText, long long nStart, long long nCount);
// The first / last n bytes; "" for n <= 0, the whole text for n >= LEN.
std::string LEFT(std::string_view cText, long long n);
std::string RIGHT(std::string_view cText, long long n);
// Position of the first / last occurrence of cNeedle, 0 when none; an empty
// needle is never found. Bytes compare exactly. RAT("aa", "aaa") == 2.
long long AT(std::string_view cNeedle, std::string_view cHay);
long long RAT(std::string_view cNeedle, std::string_view cHay);
// `cNeedle $ cHay`: AT(cNeedle, cHay) > 0; "" is never contained.
bool Contains(std::string_view cNeedle, std::string_view cHay);
// cText[n] as a one-byte text; "" past the end; negative n counts from the end.
std::string Index(std::string_view cText, long long n);
long long LEN(std::string_view cText);

// Replacing, trimming, case, centring.
// Every occurrence of cSearch, scanned left to right without overlap and
// without rescanning the inserted text, becomes cReplace (removed when
// cReplace is omitted). An empty cSearch leaves the text unchanged.
// STRTRAN("aaa", "aa", "b") == "ba".
std::string STRTRAN(std::string_view cText, std::string_view cSearch,
                    std::string_view cReplace = {});
// Trailing spaces removed, then leading blank bytes: not symmetric,
// ALLTRIM(" \tab\t") == "ab\t".
std::string ALLTRIM(std::string_view cText);
std::string LTRIM(std::string_view cText);  // leading blank bytes removed
std::string RTRIM(std::string_view cText);  // trailing spaces removed
// Only the 26 ASCII letters change; bytes 0x80 and up never do.
std::string UPPER(std::string_view cText);
std::string LOWER(std::string_view cText);
std::string SPACE(long long n);  // n spaces; "" for n <= 0
// cText centred in n bytes, the odd filler byte on the right
// (PADC("ab", 5) == " ab  "); the first n bytes when cText is not shorter.
// The filler is the first byte of cFill (a space when cFill is "").
std::string PADC(std::string_view cText, long long n, std::string_view cFill = " ");

// Numbers and texts.
// STR(n, nWidth, nDec): exactly nWidth bytes (nWidth <= 0 counts as 10), the
// number right-aligned with nDec decimals (nDec < 0 counts as 0), nWidth
// asterisks when it does not fit. The value is first taken to 16 significant
// digits (so 14.499999999999998 counts as 14.5), then rounded with halves
// away from zero; a value that rounds to zero has no sign.
// STR(12.5, 8, 0) == "      13", STR(3.14159, 8, 2) == "    3.14".
// STR(n): an integer right-aligned in at least 10 bytes; a fraction with the
// decimals it has (within 16 significant digits) after 10 bytes for the
// integer part.
std::string STR(double n);
std::string STR(double n, long long nWidth, long long nDec = 0);
// STR with leading zeros; a minus sign moves to the first byte
// (STRZERO(-5, 4, 0) == "-005"); an overflow stays asterisks.
std::string STRZERO(double n, long long nWidth, long long nDec = 0);
// The number at the start of cText after white space (space, TAB, LF, VT,
// FF, CR): one optional sign, digits with at most one point; 0 without
// digits. VAL("  -3.5x") == -3.5.
double VAL(std::string_view cText);
int ASC(std::string_view cText);    // the first byte, 0..255; 0 for ""
std::string CHR(long long n);       // the byte n modulo 256 (CHR(-1) == "\xFF")
// Signed 16-bit little-endian value of the first two bytes; a one-byte text
// gives that byte (0..255), "" gives 0.
int BIN2I(std::string_view cText);
// The low 16 bits of n as two bytes, little-endian.
std::string I2BIN(long long n);

// The blank bytes: space, TAB, LF and CR, what LTRIM, the leading side of
// ALLTRIM and EMPTY remove or accept.
inline bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Emptiness of a text: every byte is a blank byte ("" included). Inline: it
// is asked of every field several times.
inline bool EMPTY(std::string_view cText) {
  for (const char c : cText) {
    if (!IsBlankByte(c)) return false;
  }
  return true;
}

// Text comparison under the run-wide exact setting (see settings.h):
// trailing spaces of the longer text beyond the shorter one's length are
// disregarded, then unsigned bytes decide, and a shorter text that agrees
// over its length ranks first. Returns <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);
// CompareText with the exact setting on, whatever the setting is: the bytes
// over the shorter text's length decide; when they agree, the longer text
// ranks equal if the rest of it is all spaces and after the shorter one
// otherwise. Inline, for the sort of the field lines of every record, where
// the first bytes (the tag) nearly always decide.
inline int CompareTextExact(std::string_view a, std::string_view b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b.data());
  size_t i = 0;
  for (; i < common && i < 4; ++i) {
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
  }
  if (i < common) {
    const int r = std::memcmp(pa + i, pb + i, common - i);
    if (r != 0) return r < 0 ? -1 : 1;
  }
  const std::string_view longer = a.size() > b.size() ? a : b;
  for (size_t k = common; k < longer.size(); ++k) {
    if (longer[k] != ' ') return a.size() > b.size() ? 1 : -1;
  }
  return 0;
}
bool TextEq(std::string_view a, std::string_view b);  // a = b
bool TextNe(std::string_view a, std::string_view b);  // a != b
bool TextLt(std::string_view a, std::string_view b);  // a < b
bool TextLe(std::string_view a, std::string_view b);
bool TextGt(std::string_view a, std::string_view b);
bool TextGe(std::string_view a, std::string_view b);
// a == b: same length and same bytes; ignores the exact setting.
bool TextIdentical(std::string_view a, std::string_view b);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_TEXT_H_
