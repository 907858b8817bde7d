// Cutting characters off either end of a text.
#ifndef TRELVAN_UTIL_CUT_H_
#define TRELVAN_UTIL_CUT_H_

#include <string>
#include <string_view>

namespace trelvan {

// cText without its first nCount characters: SUBSTR(cText, nCount + 1,
// LEN(cText) - nCount). "" when nCount >= LEN; a negative nCount follows
// SUBSTR's rules for the start nCount + 1 (-1 gives the whole text).
std::string CUTLEFT(std::string_view cText, long long nCount);

// cText without its last nCount characters; "" when nCount >= LEN, the whole
// text when nCount <= 0.
std::string CUTRIGHT(std::string_view cText, long long nCount);

}  // namespace trelvan

#endif  // TRELVAN_UTIL_CUT_H_
