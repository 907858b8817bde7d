/*
 * Bridges dynamically kinded Values to the typed text, list, date and token primitives. Each
 * wrapper checks its argument kinds first. It then either returns ArgError's result, or unwraps
 * the values, turns numbers used as positions or counts into integers through ToInteger, and wraps
 * the typed result in a Value. An omitted optional argument arrives as the absent value and,
 * depending on the primitive, is tested with IsAbsent or by kind.
 */
#include "runtime/dyn.h"

#include <cmath>
#include <string>

#include "runtime/date.h"
#include "runtime/list.h"
#include "runtime/rterror.h"
#include "runtime/text.h"
#include "runtime/token.h"

namespace trelvan::dyn {

namespace {

// A number as a position or count: truncated towards zero, NaN as 0, and
// held inside the range of long long so that the conversion is defined.
long long ToInteger(double n) {
  // 9.0e18 is below the long long maximum of about 9.22e18, so the casts below never overflow.
  // Infinities take the clamped branches: 1e30 gives 9000000000000000000.
  constexpr double kLimit = 9.0e18;
  // NaN fails both comparisons below, so without this test it would reach the cast, whose result
  // would be undefined.
  if (std::isnan(n)) return 0;
  if (n >= kLimit) return static_cast<long long>(kLimit);
  if (n <= -kLimit) return -static_cast<long long>(kLimit);
  // The cast truncates towards zero: 3.9 gives 3 and -3.9 gives -3.
  return static_cast<long long>(n);
}

// Every caller in this file tests IsNumber before calling this.
long long Int(const Value& v) { return ToInteger(v.Number()); }

bool NumberOrAbsent(const Value& v) { return v.IsNumber() || v.IsAbsent(); }

// The text of `v` when it is one, else `fallback`.
std::string_view TextOr(const Value& v, std::string_view fallback) {
  // STRTRAN and TOKEN pass "" as the fallback and PADC passes " ", so an optional argument of the
  // wrong kind behaves as if it were omitted.
  return v.IsText() ? std::string_view(v.Text()) : fallback;
}

// Trimming, case mapping: one text in, one text out.
Value TextToText(const Value& cText, int sub_code, const char* operation,
                 std::string (*fn)(std::string_view)) {
  // Only the kind of the text is checked; `fn` then receives the text and its result is wrapped
  // unchanged.
  if (!cText.IsText()) return ArgError(sub_code, operation, {cText});
  return Value(fn(cText.Text()));
}

}  // namespace

Value SUBSTR(const Value& cText, const Value& nStart, const Value& nCount) {
  // An absent start is not a number, so it raises the error. The count is checked for kind before
  // its absence selects the two- or three-argument typed SUBSTR.
  if (!cText.IsText() || !nStart.IsNumber() || !NumberOrAbsent(nCount)) {
    return ArgError(kSubSubstr, "SUBSTR", {cText, nStart, nCount});
  }
  if (nCount.IsAbsent()) return Value(trelvan::SUBSTR(cText.Text(), Int(nStart)));
  return Value(trelvan::SUBSTR(cText.Text(), Int(nStart), Int(nCount)));
}

Value LEFT(const Value& cText, const Value& n) {
  if (!cText.IsText() || !n.IsNumber()) return ArgError(kSubLeft, "LEFT", {cText, n});
  return Value(trelvan::LEFT(cText.Text(), Int(n)));
}

Value RIGHT(const Value& cText, const Value& n) {
  if (!cText.IsText() || !n.IsNumber()) return Value("");
  return Value(trelvan::RIGHT(cText.Text(), Int(n)));
}

Value AT(const Value& cNeedle, const Value& cHay) {
  if (!cNeedle.IsText() || !cHay.IsText()) return ArgError(kSubAt, "AT", {cNeedle, cHay});
  return Value(trelvan::AT(cNeedle.Text(), cHay.Text()));
}

Value RAT(const Value& cNeedle, const Value& cHay) {
  if (!cNeedle.IsText() || !cHay.IsText()) return Value(0);
  return Value(trelvan::RAT(cNeedle.Text(), cHay.Text()));
}

Value Contains(const Value& cNeedle, const Value& cHay) {
  if (!cNeedle.IsText() || !cHay.IsText()) {
    return ArgError(kSubContains, "$", {cNeedle, cHay});
  }
  return Value(trelvan::Contains(cNeedle.Text(), cHay.Text()));
}

Value LEN(const Value& x) {
  if (x.IsText()) return Value(trelvan::LEN(x.Text()));
  // Any kind other than text or list, a number included, raises the error.
  if (x.IsList()) return Value(static_cast<long long>(x.ListValue().size()));
  return ArgError(kSubLen, "LEN", {x});
}

Value STRTRAN(const Value& cText, const Value& cSearch, const Value& cReplace) {
  if (!cText.IsText() || !cSearch.IsText()) {
    return ArgError(kSubStrtran, "STRTRAN", {cText, cSearch, cReplace});
  }
  // cReplace is never checked, but it is still listed among the report's arguments.
  return Value(trelvan::STRTRAN(cText.Text(), cSearch.Text(), TextOr(cReplace, "")));
}

Value ALLTRIM(const Value& cText) {
  return TextToText(cText, kSubAlltrim, "ALLTRIM", trelvan::ALLTRIM);
}
Value LTRIM(const Value& cText) {
  return TextToText(cText, kSubLtrim, "LTRIM", trelvan::LTRIM);
}
Value RTRIM(const Value& cText) {
  return TextToText(cText, kSubRtrim, "TRIM", trelvan::RTRIM);
}
Value UPPER(const Value& cText) {
  return TextToText(cText, kSubUpper, "UPPER", trelvan::UPPER);
}
Value LOWER(const Value& cText) {
  return TextToText(cText, kSubLower, "LOWER", trelvan::LOWER);
}

Value SPACE(const Value& n) {
  if (!n.IsNumber()) return ArgError(kSubSpace, "SPACE", {n});
  return Value(trelvan::SPACE(Int(n)));
}

Value PADC(const Value& cText, const Value& n, const Value& cFill) {
  if (!cText.IsText() || !n.IsNumber()) return Value("");
  return Value(trelvan::PADC(cText.Text(), Int(n), TextOr(cFill, " ")));
}

Value STR(const Value& n, const Value& nWidth, const Value& nDec) {
  if (!n.IsNumber() || !NumberOrAbsent(nWidth) || !NumberOrAbsent(nDec)) {
    return ArgError(kSubStr, "STR", {n, nWidth, nDec});
  }
  // Without a width, the one-argument STR is used and nDec is ignored even when it is given. With
  // a width, an absent nDec means 0 decimals.
  if (nWidth.IsAbsent()) return Value(trelvan::STR(n.Number()));
  return Value(trelvan::STR(n.Number(), Int(nWidth), nDec.IsAbsent() ? 0 : Int(nDec)));
}

Value STRZERO(const Value& n, const Value& nWidth, const Value& nDec) {
  if (!n.IsNumber() || !NumberOrAbsent(nWidth) || !NumberOrAbsent(nDec)) {
    return ArgError(kSubStrzero, "STRZERO", {n, nWidth, nDec});
  }
  // Unlike STR, this always calls the three-argument form, passing an absent width on as 0.
  const long long width = nWidth.IsAbsent() ? 0 : Int(nWidth);
  return Value(trelvan::STRZERO(n.Number(), width, nDec.IsAbsent() ? 0 : Int(nDec)));
}

Value VAL(const Value& cText) {
  if (!cText.IsText()) return ArgError(kSubVal, "VAL", {cText});
  return Value(trelvan::VAL(cText.Text()));
}

Value ASC(const Value& cText) {
  if (!cText.IsText()) return ArgError(kSubAsc, "ASC", {cText});
  return Value(trelvan::ASC(cText.Text()));
}

Value CHR(const Value& n) {
  if (!n.IsNumber()) return ArgError(kSubChr, "CHR", {n});
  return Value(trelvan::CHR(Int(n)));
}

Value BIN2I(const Value& cText) {
  if (!cText.IsText()) return Value(0);
  return Value(trelvan::BIN2I(cText.Text()));
}

Value I2BIN(const Value& n) {
  if (!n.IsNumber()) return Value(std::string(2, '\0'));
  return Value(trelvan::I2BIN(Int(n)));
}

Value YEAR(const Value& d) {
  if (!d.IsDate()) return ArgError(kSubYear, "YEAR", {d});
  return Value(trelvan::YEAR(d.DateValue()));
}

Value DTOC(const Value& d) {
  if (!d.IsDate()) return ArgError(kSubDtoc, "DTOC", {d});
  return Value(trelvan::DTOC(d.DateValue()));
}

Value AADD(const Value& aList, const Value& x) {
  if (!aList.IsList()) return ArgError(kSubAadd, "AADD", {aList, x});
  return trelvan::AADD(aList.ListValue(), x);
}

Value AEVAL(const Value& aList, const Value& bBlock) {
  if (!aList.IsList() || !bBlock.IsBlock()) {
    return ArgError(kSubAeval, "AEVAL", {aList, bBlock});
  }
  // A block whose fn is empty is skipped for every element, and AEVAL then only returns the list.
  const Block& block = bBlock.BlockValue();
  trelvan::AEVAL(aList.ListValue(), [&block](const Value& element, long long pos) {
    if (block.fn) block.fn(List{element, Value(pos)});
  });
  // Returns the list it was given, not anything the block computed.
  return aList;
}

Value ListAt(const Value& aList, const Value& nIndex) {
  if (aList.IsList() && nIndex.IsNumber()) {
    // Truncation comes first, so index 2.7 reads element 2. Index 0, negative indices and indices
    // past the size all fall through to the bound error.
    const long long i = Int(nIndex);
    const List& list = aList.ListValue();
    if (i >= 1 && i <= static_cast<long long>(list.size())) {
      // Converts the 1-based index to the list's 0-based position.
      return list[static_cast<size_t>(i - 1)];
    }
  }
  // Every failure reaches this point, kind mismatches included, so ListAt never raises the
  // argument error. The report is built by hand so that it can carry the bound general code.
  ErrorReport report;
  report.gen_code = kGenBound;
  report.sub_code = kSubListIndex;
  report.operation = "[]";
  report.args = {aList, nIndex};
  return RtError(report);
}

Value Divide(const Value& a, const Value& b) {
  // Only the kinds are checked here; a zero divisor is handled by the typed Divide.
  if (!a.IsNumber() || !b.IsNumber()) return ArgError(kSubDivideKind, "/", {a, b});
  return Value(trelvan::Divide(a.Number(), b.Number()));
}

Value TOKEN(const Value& cText, const Value& cDelims, const Value& nIndex,
            const Value& nSkip) {
  if (!cText.IsText()) return Value("");
  // A token number or skip width that is not a number is passed as 0, and a delimiter set that is
  // not text is passed as "", so they count as omitted.
  return Value(trelvan::TOKEN(cText.Text(), TextOr(cDelims, ""),
                              nIndex.IsNumber() ? Int(nIndex) : 0,
                              nSkip.IsNumber() ? Int(nSkip) : 0));
}

Value NUMTOKEN(const Value& cText, const Value& cDelims, const Value& nSkip) {
  if (!cText.IsText()) return Value(0);
  return Value(trelvan::NUMTOKEN(cText.Text(), TextOr(cDelims, ""),
                                 nSkip.IsNumber() ? Int(nSkip) : 0));
}

}  // namespace trelvan::dyn
