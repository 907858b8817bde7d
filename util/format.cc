#include "util/format.h"

#include "runtime/date.h"
#include "runtime/rterror.h"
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

namespace trelvan {

namespace {

constexpr std::string_view kNewlineHolder = "%n%";
constexpr std::string_view kNewlineMark = "#";

// The text that replaces a place holder, or false for a value of a kind
// that cannot stand in a message.
bool HolderText(const Value& value, std::string* text) {
  if (value.IsText()) {
    *text = value.Text();
  } else if (value.IsNumber()) {
    *text = LTRIM(STR(value.Number()));
  } else if (value.IsDate()) {
    *text = DTOC(value.DateValue());
  } else {
    return false;
  }
  return true;
}

// Replaces every `holder` in `text` by the text of `value`; a value of a
// wrong kind raises the argument error of the replacement.
void ReplaceHolder(std::string* text, const std::string& holder, const Value& value) {
  if (AT(holder, *text) == 0) return;
  std::string inserted;
  if (!HolderText(value, &inserted)) {
    const Value result = ArgError(1126, "STRTRAN", {Value(*text), Value(holder), value});
    // The handler let the run go on: a text it gave stands in, otherwise
    // the place holder stays.
    if (!result.IsText()) return;
    inserted = result.Text();
  }
  *text = STRTRAN(*text, holder, inserted);
}

}  // namespace

std::string XSPRINTF(std::string_view cFormat, const Value& xArgs) {
  std::string text = STRTRAN(cFormat, kNewlineHolder, kNewlineMark);
  if (xArgs.IsList()) {
    const List& args = xArgs.ListValue();
    for (size_t i = 1; i <= args.size(); ++i) {
      ReplaceHolder(&text, "%" + LTRIM(STR(static_cast<double>(i), 4, 0)) + "%", args[i - 1]);
    }
  } else {
    ReplaceHolder(&text, "%1%", xArgs);
  }
  return text;
}

std::string I_MAKESTR(std::string_view cFormat, const Value& xArgs) {
  return XSPRINTF(cFormat, xArgs);
}

std::string CGETLANG() { return "DE"; }

std::string I_EXENAME() {
  // GETINSTANCE() is called first, for the argument of GETMODULEFILENAME.
  const Value instance = UndefinedFunctionError("GETINSTANCE");
  const Value name = UndefinedFunctionError("GETMODULEFILENAME", {instance});
  return name.IsText() ? name.Text() : std::string();
}

}  // namespace trelvan
