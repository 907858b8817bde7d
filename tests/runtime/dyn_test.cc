/*
 * Tests of the dyn wrappers, which take untyped Values and dispatch on their kinds. With the right
 * kinds, a wrapper calls the typed primitive and wraps the result. Some wrong kinds give a neutral
 * result such as "", 0 or two NUL bytes. Others end the program with status 1 and print a BASE
 * subcode with the operation name. Lists and code blocks are covered too: AADD appends in place,
 * ListAt indexes from 1, and AEVAL calls a block once for each element.
 */
#include "runtime/dyn.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "runtime/date.h"
#include "runtime/list.h"
#include "runtime/settings.h"

namespace trelvan {
namespace {

TEST(Dyn, RightKindsCallTheTypedPrimitive) {
  EXPECT_EQ("bc", dyn::SUBSTR(Value("abc"), Value(2)).Text());
  EXPECT_EQ("b", dyn::SUBSTR(Value("abc"), Value(2), Value(1)).Text());
  // Fractional positions and lengths are truncated, not rounded: 2.9 becomes 2 and 1.9 becomes 1,
  // giving "b".
  EXPECT_EQ("b", dyn::SUBSTR(Value("abc"), Value(2.9), Value(1.9)).Text());  // truncated
  EXPECT_EQ("ab", dyn::LEFT(Value("abc"), Value(2)).Text());
  EXPECT_EQ("bc", dyn::RIGHT(Value("abc"), Value(2)).Text());
  EXPECT_EQ(2, dyn::AT(Value("b"), Value("abc")).Number());
  EXPECT_EQ(3, dyn::RAT(Value("a"), Value("aba")).Number());
  EXPECT_TRUE(dyn::Contains(Value("b"), Value("abc")).Logical());
  EXPECT_EQ(3, dyn::LEN(Value("abc")).Number());
  EXPECT_EQ(2, dyn::LEN(Value(List{Value(1), Value()})).Number());
  EXPECT_EQ("a-c", dyn::STRTRAN(Value("abc"), Value("b"), Value("-")).Text());
  EXPECT_EQ("ac", dyn::STRTRAN(Value("abc"), Value("b")).Text());
  // A non-text replacement acts as if none were given, so the match is removed.
  EXPECT_EQ("ac", dyn::STRTRAN(Value("abc"), Value("b"), Value(5)).Text());
  // Leading tabs and spaces are both stripped, but at the end only spaces are, so the trailing tab
  // stops the trim and " \t" is kept.
  EXPECT_EQ("x \t", dyn::ALLTRIM(Value("\t x \t")).Text());
  EXPECT_EQ("x ", dyn::LTRIM(Value(" x ")).Text());
  EXPECT_EQ(" x", dyn::RTRIM(Value(" x ")).Text());
  // The byte above 127 changes case too, not only ASCII letters.
  EXPECT_EQ("AB\xE4", dyn::UPPER(Value("ab\xE4")).Text());
  EXPECT_EQ("ab\xC4", dyn::LOWER(Value("AB\xC4")).Text());
  EXPECT_EQ("  ", dyn::SPACE(Value(2)).Text());
  EXPECT_EQ(" ab  ", dyn::PADC(Value("ab"), Value(5)).Text());
  // A width of 0 falls back to the default width of 10, and 12.5 rounds to 13.
  EXPECT_EQ("        13", dyn::STR(Value(12.5), Value(0)).Text());
  EXPECT_EQ("         5", dyn::STR(Value(5)).Text());
  EXPECT_EQ("  3.14", dyn::STR(Value(3.14159), Value(6), Value(2)).Text());
  // The minus sign comes first and takes one of the 4 positions, with zeros filling the rest.
  EXPECT_EQ("-005", dyn::STRZERO(Value(-5), Value(4)).Text());
  EXPECT_EQ(-3.5, dyn::VAL(Value("  -3.5x")).Number());
  EXPECT_EQ(97, dyn::ASC(Value("a")).Number());
  // -1 wraps to 255.
  EXPECT_EQ("\xFF", dyn::CHR(Value(-1)).Text());
  // Bytes are read low byte first: "\x34\x12" gives 0x1234, and I2BIN writes them back the same
  // way.
  EXPECT_EQ(0x1234, dyn::BIN2I(Value("\x34\x12")).Number());
  EXPECT_EQ("\x34\x12", dyn::I2BIN(Value(0x1234)).Text());
  EXPECT_EQ(2006, dyn::YEAR(Value(MakeDate(2006, 3, 7))).Number());
  EXPECT_EQ(2.5, dyn::Divide(Value(5), Value(2)).Number());
  EXPECT_EQ("b", dyn::TOKEN(Value("a:b"), Value(":"), Value(2)).Text());
  // The two adjacent delimiters leave an empty token between them, so "a", "" and "b" count as 3.
  EXPECT_EQ(3, dyn::NUMTOKEN(Value("a\x1F\x1F" "b"), Value("\x1F"), Value(1)).Number());
}

// ApplyRunSettings sets the dd.mm.yyyy format, and settings are reset afterwards so later tests
// see the default.
TEST(Dyn, DtocReadsTheDateFormat) {
  ResetSettings();
  ApplyRunSettings();
  EXPECT_EQ("07.03.2006", dyn::DTOC(Value(MakeDate(2006, 3, 7))).Text());
  ResetSettings();
}

TEST(Dyn, NeutralResultsForWrongKinds) {
  EXPECT_EQ("", dyn::RIGHT(Value(5), Value(1)).Text());
  EXPECT_EQ("", dyn::RIGHT(Value("abc"), Value("x")).Text());
  EXPECT_EQ(0, dyn::RAT(Value(1), Value("a1")).Number());
  EXPECT_EQ(0, dyn::BIN2I(Value(7)).Number());
  // A non-numeric argument is treated as 0, so the two bytes of the result are both NUL.
  EXPECT_EQ(std::string(2, '\0'), dyn::I2BIN(Value("7")).Text());
  EXPECT_EQ("", dyn::PADC(Value(5), Value(3)).Text());
  EXPECT_EQ("", dyn::PADC(Value("ab"), Value("5")).Text());
  EXPECT_EQ("", dyn::TOKEN(Value(5), Value(":")).Text());
  EXPECT_EQ(0, dyn::NUMTOKEN(Value(List{}), Value(":")).Number());
  // Non-text delimiters: the default set; non-numeric numbers: omitted.
  EXPECT_EQ(2, dyn::NUMTOKEN(Value("a b"), Value(1)).Number());
  EXPECT_EQ("b", dyn::TOKEN(Value("a b"), Value(), Value("2")).Text());
}

// Division by zero does not raise an error here, unlike a non-numeric dividend.
TEST(Dyn, ZeroDivisorYieldsZero) {
  EXPECT_EQ(0, dyn::Divide(Value(7), Value(0)).Number());
}

// AADD changes the list it is given and returns the added element. ListAt counts from 1.
TEST(Dyn, ListsAndBlocks) {
  Value list(List{});
  EXPECT_EQ("x", dyn::AADD(list, Value("x")).Text());
  dyn::AADD(list, Value(2));
  ASSERT_EQ(2u, list.ListValue().size());
  EXPECT_EQ("x", dyn::ListAt(list, Value(1)).Text());
  EXPECT_EQ(2, dyn::ListAt(list, Value(2)).Number());

  std::string seen;
  // The block receives the element and its 1-based index. VALTYPE gives "C" for text and "N" for
  // numbers, which is how "C1;N2;" is built.
  Value block(Block{[&seen](const List& args) {
    seen += VALTYPE(args[0]) + std::to_string(static_cast<int>(args[1].Number())) + ";";
    return Value();
  }});
  EXPECT_TRUE(dyn::AEVAL(list, block).IsList());
  EXPECT_EQ("C1;N2;", seen);
}

// Each wrong use ends the program with status 1 and names the subcode and
// the operation on standard error.
TEST(DynDeathTest, WrongKindsRaiseTheArgumentError) {
  // The pattern is a regular expression, so the "$" operator name has to be escaped.
  struct Case {
    const char* pattern;  // expected on standard error (a regular expression)
    std::function<void()> call;
  } cases[] = {
      {"BASE/1110  Argument error: SUBSTR", [] { dyn::SUBSTR(Value(5), Value(1)); }},
      {"BASE/1110  Argument error: SUBSTR", [] { dyn::SUBSTR(Value("a"), Value()); }},
      {"BASE/1110  Argument error: SUBSTR",
       [] { dyn::SUBSTR(Value("a"), Value(1), Value("2")); }},
      {"BASE/1124  Argument error: LEFT", [] { dyn::LEFT(Value("a"), Value("1")); }},
      {"BASE/1108  Argument error: AT", [] { dyn::AT(Value(1), Value("a")); }},
      {"BASE/1109  Argument error: \\$", [] { dyn::Contains(Value("a"), Value(1)); }},
      {"BASE/1111  Argument error: LEN", [] { dyn::LEN(Value(1)); }},
      {"BASE/1126  Argument error: STRTRAN", [] { dyn::STRTRAN(Value("a"), Value(1)); }},
      {"BASE/2022  Argument error: ALLTRIM", [] { dyn::ALLTRIM(Value()); }},
      {"BASE/1101  Argument error: LTRIM", [] { dyn::LTRIM(Value(1)); }},
      {"BASE/1100  Argument error: TRIM", [] { dyn::RTRIM(Value(1)); }},
      {"BASE/1102  Argument error: UPPER", [] { dyn::UPPER(Value(true)); }},
      {"BASE/1103  Argument error: LOWER", [] { dyn::LOWER(Value(List{})); }},
      {"BASE/1105  Argument error: SPACE", [] { dyn::SPACE(Value("3")); }},
      {"BASE/1099  Argument error: STR", [] { dyn::STR(Value("3")); }},
      {"BASE/1099  Argument error: STR", [] { dyn::STR(Value(3), Value("8")); }},
      {"BASE/9999  Argument error: STRZERO", [] { dyn::STRZERO(Value("3"), Value(4)); }},
      {"BASE/1098  Argument error: VAL", [] { dyn::VAL(Value(3)); }},
      {"BASE/1107  Argument error: ASC", [] { dyn::ASC(Value(3)); }},
      {"BASE/1104  Argument error: CHR", [] { dyn::CHR(Value("3")); }},
      {"BASE/1112  Argument error: YEAR", [] { dyn::YEAR(Value("2006")); }},
      {"BASE/1118  Argument error: DTOC", [] { dyn::DTOC(Value(1)); }},
      {"BASE/1123  Argument error: AADD", [] { dyn::AADD(Value("a"), Value(1)); }},
      {"BASE/2017  Argument error: AEVAL", [] { dyn::AEVAL(Value(List{}), Value(1)); }},
      {"BASE/1084  Argument error: /", [] { dyn::Divide(Value("6"), Value(2)); }},
      {"BASE/1132  Bound error", [] { dyn::ListAt(Value(List{Value(1)}), Value(2)); }},
      {"BASE/1132  Bound error", [] { dyn::ListAt(Value(List{Value(1)}), Value(0)); }},
  };
  // EXPECT_EXIT runs each call in its own child process, so one exiting case does not stop the
  // loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), c.pattern);
  }
}

}  // namespace
}  // namespace trelvan
