// Turning values into text.
#ifndef TRELVAN_UTIL_FORMAT_H_
#define TRELVAN_UTIL_FORMAT_H_

#include <string>

#include "runtime/value.h"

namespace trelvan {

// The text form of a value of any kind: a text itself, a date through DTOC
// (the run-wide date format), a logical ".t." or ".f.", a number
// ALLTRIM(STR(value)) ("12"), a block "{|| ... }", a list "{ ... }", an
// object "Object", the absent value "".
std::string I_VALTOCHAR(const Value& xValue);

}  // namespace trelvan

#endif  // TRELVAN_UTIL_FORMAT_H_
