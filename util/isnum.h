// Whether a value is a number or a numeric text.
#ifndef TRELVAN_UTIL_ISNUM_H_
#define TRELVAN_UTIL_ISNUM_H_

#include <string_view>

#include "runtime/value.h"

namespace trelvan {

// A text is numeric when VAL of it is not 0 ("12abc", "1 2", "-5"), when
// ALLTRIM of it is exactly "0" (" 0 "), or when every byte is a digit 0-9
// ("00", and "" too). "0.0" and a text of blanks are not.
bool ISNUM(std::string_view cText);

// True for a number, ISNUM of the text for a text, false for every other kind.
bool ISNUM(const Value& xValue);

}  // namespace trelvan

#endif  // TRELVAN_UTIL_ISNUM_H_
