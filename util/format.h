// Turning values into text.
#ifndef TRELVAN_UTIL_FORMAT_H_
#define TRELVAN_UTIL_FORMAT_H_

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace trelvan {

// The text form of a value of any kind: a text itself, a date through DTOC
// (the run-wide date format), a logical ".t." or ".f.", a number
// ALLTRIM(STR(value)) ("12"), a block "{|| ... }", a list "{ ... }", an
// object "Object", the absent value "".
std::string I_VALTOCHAR(const Value& xValue);

// Message formatting with numbered place holders. Every "%n%" of cFormat
// becomes "#" first. With a list, for i = 1 .. LEN(xArgs) in turn, when
// "%i%" occurs in the text produced so far, every occurrence is replaced by
// the i-th element's text; place holders above the element count stay. With
// any other value, every "%1%" is replaced by its text. The text of a value
// is the text itself, LTRIM(STR(n)) for a number, DTOC(d) for a date; every
// other byte, trailing blanks included, is kept.
//   XSPRINTF("%1%-%2%", List{"a", 5}) == "a-5"
//   XSPRINTF("a%n%b", "x")             == "a#b"
// A value of another kind (a logical, the absent value, ...) for a place
// holder that occurs raises the argument error of STRTRAN (1126), the step
// that would insert it.
std::string XSPRINTF(std::string_view cFormat, const Value& xArgs = {});

// XSPRINTF(cFormat, xArgs).
std::string I_MAKESTR(std::string_view cFormat, const Value& xArgs = {});

// The language of the library's messages: always "DE".
std::string CGETLANG();

// GETMODULEFILENAME(GETINSTANCE()): neither routine is part of the program,
// so a call ends in the undefined-function error (code 12, subcode 1001)
// for "GETINSTANCE". Nothing calls it; EXENAME gives the program's name.
// Returns "" only when the handler lets the run go on.
std::string I_EXENAME();

}  // namespace trelvan

#endif  // TRELVAN_UTIL_FORMAT_H_
