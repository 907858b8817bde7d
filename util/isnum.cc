/*
 * Judges whether a text reads as a number; the Value overload routes texts here.
 */
#include "util/isnum.h"

#include "runtime/text.h"

namespace trelvan {

bool ISNUM(std::string_view cText) {
  if (VAL(cText) != 0) return true;
  if (TextIdentical(ALLTRIM(cText), "0")) return true;
  // Reached only when VAL gave 0, so "00" and "" pass here.
  for (char c : cText) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool ISNUM(const Value& xValue) {
  if (xValue.IsNumber()) return true;
  if (xValue.IsText()) return ISNUM(std::string_view(xValue.Text()));
  return false;
}

}  // namespace trelvan
