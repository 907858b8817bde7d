// The primitives on values whose kind is known only at run time. Each form
// checks the kinds of its arguments: the right kinds call the typed
// primitive (text.h, list.h, date.h, token.h); a wrong kind raises the
// run-time argument error with the primitive's subcode and name, listing all
// its arguments, absent ones included (ArgError in rterror.h), which ends the
// program. An omitted optional argument is the absent value.
//
//   dyn::SUBSTR(Value(5), Value(1))   // Error BASE/1110 Argument error: SUBSTR
//
// RIGHT, RAT, BIN2I, I2BIN, PADC, TOKEN and NUMTOKEN never raise an error:
// they return a neutral result instead. Numbers used as positions, counts or
// widths are truncated towards zero.
#ifndef TRELVAN_RUNTIME_DYN_H_
#define TRELVAN_RUNTIME_DYN_H_

#include "runtime/value.h"

namespace trelvan::dyn {

// Subcodes of the argument errors.
enum SubCode : int {
  kSubStr = 1099,
  kSubVal = 1098,
  kSubRtrim = 1100,
  kSubLtrim = 1101,
  kSubUpper = 1102,
  kSubLower = 1103,
  kSubChr = 1104,
  kSubSpace = 1105,
  kSubAsc = 1107,
  kSubAt = 1108,
  kSubContains = 1109,
  kSubSubstr = 1110,
  kSubLen = 1111,
  kSubYear = 1112,
  kSubDtoc = 1118,
  kSubAadd = 1123,
  kSubLeft = 1124,
  kSubStrtran = 1126,
  kSubListIndex = 1132,
  kSubAeval = 2017,
  kSubAlltrim = 2022,
  kSubStrzero = 9999,
  kSubDivideKind = 1084,
  kSubDivideZero = 1340,
};

// Texts. `nCount`, `cReplace` and the like may be absent.
Value SUBSTR(const Value& cText, const Value& nStart = {}, const Value& nCount = {});
Value LEFT(const Value& cText, const Value& n = {});
Value RIGHT(const Value& cText, const Value& n = {});  // "" for a non-text
Value AT(const Value& cNeedle, const Value& cHay = {});
Value RAT(const Value& cNeedle, const Value& cHay = {});  // 0 for non-texts
// `cNeedle $ cHay`.
Value Contains(const Value& cNeedle, const Value& cHay);
// LEN of a text or a list.
Value LEN(const Value& x);
// A replacement of another kind than text counts as omitted (removal).
Value STRTRAN(const Value& cText, const Value& cSearch = {}, const Value& cReplace = {});
Value ALLTRIM(const Value& cText);
Value LTRIM(const Value& cText);
Value RTRIM(const Value& cText);  // operation "TRIM"
Value UPPER(const Value& cText);
Value LOWER(const Value& cText);
Value SPACE(const Value& n);
// "" for a non-text or a non-numeric width; a non-text filler counts as " ".
Value PADC(const Value& cText, const Value& n = {}, const Value& cFill = {});

// Numbers and texts. STR and STRZERO accept an absent width and decimals.
Value STR(const Value& n, const Value& nWidth = {}, const Value& nDec = {});
Value STRZERO(const Value& n, const Value& nWidth = {}, const Value& nDec = {});
Value VAL(const Value& cText);
Value ASC(const Value& cText);
Value CHR(const Value& n);
Value BIN2I(const Value& cText);  // 0 for a non-text
Value I2BIN(const Value& n);      // two NUL bytes for a non-number

// Dates.
Value YEAR(const Value& d);
Value DTOC(const Value& d);

// Lists. AEVAL calls the block with the element and its position.
Value AADD(const Value& aList, const Value& x);
Value AEVAL(const Value& aList, const Value& bBlock);
// aList[nIndex], 1-based; a bound error (general code 2, subcode 1132) when
// aList is not a list, nIndex is not a number or lies outside 1..LEN.
Value ListAt(const Value& aList, const Value& nIndex);

// a / b. A divisor or dividend that is not a number raises the argument
// error 1084; a zero divisor yields 0 and the run goes on.
Value Divide(const Value& a, const Value& b);

// Tokens: a non-text gives "" and 0; a non-text delimiter set, a non-numeric
// token number or skip width count as omitted.
Value TOKEN(const Value& cText, const Value& cDelims = {}, const Value& nIndex = {},
            const Value& nSkip = {});
Value NUMTOKEN(const Value& cText, const Value& cDelims = {}, const Value& nSkip = {});

}  // namespace trelvan::dyn

#endif  // TRELVAN_RUNTIME_DYN_H_
