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

#include <string>
#include <string_view>

namespace trelvan {

// Substrings and search.
std::string SUBSTR(std::string_view cText, long long nStart);
std::string SUBSTR(std::string_view cText, long long nStart, long long nCount);
std::string LEFT(std::string_view cText, long long n);
std::string RIGHT(std::string_view cText, long long n);
long long AT(std::string_view cNeedle, std::string_view cHay);
long long RAT(std::string_view cNeedle, std::string_view cHay);
// `cNeedle $ cHay`: AT(cNeedle, cHay) > 0; "" is never contained.
bool Contains(std::string_view cNeedle, std::string_view cHay);
// cText[n] as a one-byte text; "" past the end; negative n counts from the end.
std::string Index(std::string_view cText, long long n);
long long LEN(std::string_view cText);

// Replacing, trimming, case, centring.
std::string STRTRAN(std::string_view cText, std::string_view cSearch,
                    std::string_view cReplace = {});
std::string ALLTRIM(std::string_view cText);
std::string LTRIM(std::string_view cText);
std::string RTRIM(std::string_view cText);
std::string UPPER(std::string_view cText);
std::string LOWER(std::string_view cText);
std::string SPACE(long long n);
std::string PADC(std::string_view cText, long long n, std::string_view cFill = " ");

// Numbers and texts.
std::string STR(double n);
std::string STR(double n, long long nWidth, long long nDec = 0);
std::string STRZERO(double n, long long nWidth, long long nDec = 0);
double VAL(std::string_view cText);
int ASC(std::string_view cText);
std::string CHR(long long n);
int BIN2I(std::string_view cText);
std::string I2BIN(long long n);

// Emptiness of a text: every byte is space, TAB, LF or CR ("" included).
bool EMPTY(std::string_view cText);

// Text comparison under the run-wide exact setting (see settings.h):
// trailing spaces of the longer text beyond the shorter one's length are
// disregarded, then unsigned bytes decide, and a shorter text that agrees
// over its length ranks first. Returns <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);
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
