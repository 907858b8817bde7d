#include "util/format.h"

#include "runtime/date.h"
#include "runtime/text.h"

namespace trelvan {

std::string I_VALTOCHAR(const Value& xValue) {
  if (xValue.IsText()) return xValue.Text();
  if (xValue.IsDate()) return DTOC(xValue.DateValue());
  if (xValue.IsLogical()) return xValue.Logical() ? ".t." : ".f.";
  if (xValue.IsNumber()) return ALLTRIM(STR(xValue.Number()));
  if (xValue.IsBlock()) return "{|| ... }";
  if (xValue.IsList()) return "{ ... }";
  if (xValue.IsObject()) return "Object";
  return std::string();
}

}  // namespace trelvan
