/*
 * Cuts characters off either end of a text by passing a start and length to SUBSTR.
 */
#include "util/cut.h"

#include "runtime/text.h"

namespace trelvan {

std::string CUTLEFT(std::string_view cText, long long nCount) {
  const long long len = static_cast<long long>(cText.size());
  // For "abcdef" and 2: start 3, length 4, giving "cdef".
  return SUBSTR(cText, nCount + 1, len - nCount);
}

std::string CUTRIGHT(std::string_view cText, long long nCount) {
  const long long len = static_cast<long long>(cText.size());
  return SUBSTR(cText, 1, len - nCount);
}

}  // namespace trelvan
