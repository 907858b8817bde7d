/*
 * Tests the text runtime's expected results for substring, search, trim, case, padding, number
 * formatting, number parsing, byte conversion and comparison, mostly as tables of inputs and
 * wanted outputs. Positions are 1-based, NUL counts as an ordinary byte, and case mapping and
 * blank trimming touch only the ASCII bytes the tests list. The TextTest fixture resets all
 * settings around each comparison test and turns the exact setting on, so a test that needs it off
 * must switch it off inside its own body.
 */
#include "runtime/text.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "runtime/settings.h"

namespace trelvan {
namespace {

// Runs each test with the exact setting as the conversion run has it.
class TextTest : public ::testing::Test {
 protected:
  // ResetSettings runs first so that a setting left by an earlier test cannot leak in; only then
  // is exact switched on, and SET's result is discarded.
  void SetUp() override {
    ResetSettings();
    (void)SET(kSetExact, Value(true));
  }
  // Resetting again afterwards keeps the exact setting, or one a test changed, from reaching later
  // tests in the same binary.
  void TearDown() override { ResetSettings(); }
};

// The cases trace the position rules: a start of 0 counts like 1, and a negative start counts back
// from the end, so -2 in "abc" begins at "b". A start past the length, or a count of 0 or less,
// gives an empty text, and a count running past the end is cut there. A start of -5 in "abc"
// clamps to the first byte, so count 2 gives "ab".
TEST(Substr, Positions) {
  struct Case {
    const char* text;
    long long start;
    // The loop treats -99 as a sentinel and calls the two-argument form instead, so -99 can never
    // be tested as a real count.
    long long count;  // -99: no count argument
    const char* want;
  } cases[] = {
      {"abc", 5, -99, ""},      {"abc", 4, -99, ""},
      {"abc", 2, 10, "bc"},     {"abc", 1, -1, ""},
      {"abc", 0, 2, "ab"},      {"abc", 0, -99, "abc"},
      {"", 1, 3, ""},           {"abc", 3, 5, "c"},
      {"abc", -2, -99, "bc"},   {"abc", -1, 1, "c"},
      {"abc", -5, 2, "ab"},     {"abc", 2, 0, ""},
      {"abc", 1, 3, "abc"},     {"abc", 4, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + " " +
                 std::to_string(c.count));
    if (c.count == -99) {
      EXPECT_EQ(std::string(c.want), SUBSTR(c.text, c.start));
    } else {
      EXPECT_EQ(std::string(c.want), SUBSTR(c.text, c.start, c.count));
    }
  }
}

TEST(Substr, KeepsNulBytes) {
  // The explicit length keeps the embedded NULs; start 2 and count 3 pick bytes 2 to 4, two of
  // which are NUL.
  const std::string text("a\0b\0c", 5);
  EXPECT_EQ(std::string("\0b\0", 3), SUBSTR(text, 2, 3));
}

// For LEFT and RIGHT alike, a count of zero or below gives an empty text and a count beyond the
// length gives the whole text.
TEST(LeftRight, Counts) {
  EXPECT_EQ("", LEFT("abc", 0));
  EXPECT_EQ("", LEFT("abc", -1));
  EXPECT_EQ("ab", LEFT("abc", 2));
  EXPECT_EQ("abc", LEFT("abc", 3));
  EXPECT_EQ("abc", LEFT("abc", 9));
  EXPECT_EQ("", RIGHT("abc", 0));
  EXPECT_EQ("", RIGHT("abc", -2));
  EXPECT_EQ("bc", RIGHT("abc", 2));
  EXPECT_EQ("abc", RIGHT("abc", 5));
  EXPECT_EQ("", RIGHT("", 1));
}

// The needle comes first and the searched text second. AT and RAT return a 1-based position, or 0
// when there is no match, and an empty needle finds nothing. RAT("aa", "aaa") gives 2, so
// searching from the right finds an occurrence that overlaps the one at 1. Contains is false for
// an empty needle even in an empty text, and otherwise matches any substring, so "33" is found
// inside "#331#" but "332" is not.
TEST(Search, AtRatContains) {
  EXPECT_EQ(0, AT("", "abc"));
  EXPECT_EQ(0, AT("abc", "ab"));
  EXPECT_EQ(2, AT(std::string("\0", 1), std::string("a\0b", 3)));
  EXPECT_EQ(1, AT("a", "aXa"));
  EXPECT_EQ(0, AT("A", "abc"));  // case matters
  EXPECT_EQ(4, RAT("/", "a/b/c"));
  EXPECT_EQ(2, RAT("aa", "aaa"));  // overlapping occurrences
  EXPECT_EQ(0, RAT("", "abc"));
  EXPECT_EQ(0, RAT("abcd", "abc"));
  EXPECT_EQ(0, RAT("x", "abc"));
  EXPECT_FALSE(Contains("", ""));
  EXPECT_FALSE(Contains("", "abc"));
  EXPECT_TRUE(Contains("_", "a_b"));
  EXPECT_TRUE(Contains("33", "#089#331#"));
  EXPECT_FALSE(Contains("332", "#089#331#"));
}

// Index takes one byte by 1-based position, and negative positions count back from the end: -1 is
// the last byte of "abc" and -3 the first. Position 0 and positions outside either end give an
// empty text. LEN counts bytes, NULs included.
TEST(IndexLen, Positions) {
  EXPECT_EQ("", Index("abc", 5));
  EXPECT_EQ("", Index("", 1));
  EXPECT_EQ("", Index("abc", 0));
  EXPECT_EQ("a", Index("abc", 1));
  EXPECT_EQ("c", Index("abc", 3));
  EXPECT_EQ("c", Index("abc", -1));
  EXPECT_EQ("a", Index("abc", -3));
  EXPECT_EQ("", Index("abc", -4));
  EXPECT_EQ(std::string("\0", 1), Index(std::string("a\0", 2), 2));
  EXPECT_EQ(0, LEN(""));
  EXPECT_EQ(3, LEN(std::string("a\0b", 3)));
}

// STRTRAN scans left to right and resumes after each replaced match, so matches never overlap:
// "aaa" with "aa" gives "b" followed by the leftover "a".
TEST(Strtran, ReplacesLeftToRightWithoutRescan) {
  struct Case {
    std::string text, search, replace, want;
  } cases[] = {
      {"a\x1F" "b\x1F", "\x1F", "/", "a/b/"},
      {"abc", "", "x", "abc"},         // empty search: unchanged
      {"xx", "x", "xx", "xxxx"},       // inserted text is not scanned again
      {"aaa", "aa", "b", "ba"},        // no overlapping occurrences
      {"ab", "abc", "x", "ab"},        // search longer than text
      {"a-b-c", "-", "", "abc"},
      {std::string("a\0b", 3), std::string("\0", 1), " ", "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.search);
    EXPECT_EQ(c.want, STRTRAN(c.text, c.search, c.replace));
  }
  EXPECT_EQ("ac", STRTRAN("abc", "b"));  // without replacement: removed
}

// LTRIM and the left side of ALLTRIM strip space, TAB, CR and LF, while RTRIM and the right side
// of ALLTRIM strip only spaces. So "\t x \t" loses its leading "\t " but keeps its trailing " \t",
// and "ab\r" comes through all three unchanged.
TEST(Trim, AlltrimIsAsymmetric) {
  struct Case {
    const char* text;
    const char* alltrim;
    const char* ltrim;
    const char* rtrim;
  } cases[] = {
      {"\t x \t", "x \t", "x \t", "\t x \t"},
      {" \tab\t", "ab\t", "ab\t", " \tab\t"},
      {"ab\r", "ab\r", "ab\r", "ab\r"},
      {"\r\n x ", "x", "x ", "\r\n x"},
      {"\r\nx", "x", "x", "\r\nx"},
      {"x\t", "x\t", "x\t", "x\t"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"\t\n", "", "", "\t\n"},
      {"  a b  ", "a b", "a b  ", "  a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::string(c.alltrim), ALLTRIM(c.text));
    EXPECT_EQ(std::string(c.ltrim), LTRIM(c.text));
    EXPECT_EQ(std::string(c.rtrim), RTRIM(c.text));
  }
}

// Each of the 256 bytes is checked alone: LTRIM and EMPTY treat exactly space, TAB, LF and CR as
// blank, and RTRIM only the space. Every other byte stays, NUL and bytes of 0x80 or above
// included.
TEST(Trim, OnlyTheFourBlankBytesAreTrimmed) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    SCOPED_TRACE(b);
    const bool blank = b == ' ' || b == '\t' || b == '\n' || b == '\r';
    EXPECT_EQ(blank ? "" : byte, LTRIM(byte));
    EXPECT_EQ(b == ' ' ? "" : byte, RTRIM(byte));
    EXPECT_EQ(blank, EMPTY(byte));
  }
}

TEST(Empty, Texts) {
  EXPECT_TRUE(EMPTY(" \t\r\n"));
  EXPECT_TRUE(EMPTY(""));
  // A lone NUL is not blank, so EMPTY is false for it.
  EXPECT_FALSE(EMPTY(std::string("\0", 1)));
  EXPECT_FALSE(EMPTY("  x "));
}

// Over all 256 byte values, UPPER and LOWER shift only the ASCII letters by 32 and return every
// other byte unchanged, bytes of 0x80 or above included.
TEST(Case, AsciiLettersOnlyForAllBytes) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const int upper = (b >= 'a' && b <= 'z') ? b - 32 : b;
    const int lower = (b >= 'A' && b <= 'Z') ? b + 32 : b;
    EXPECT_EQ(std::string(1, static_cast<char>(upper)), UPPER(byte));
    EXPECT_EQ(std::string(1, static_cast<char>(lower)), LOWER(byte));
  }
  EXPECT_EQ("GRO\xE1" "DRUCK", UPPER("gro\xE1" "druck"));
  EXPECT_EQ("\xE4", UPPER("\xE4"));
  EXPECT_EQ("abc.log", LOWER("ABC.LOG"));
}

// SPACE gives nothing for a zero or negative width. PADC cuts a longer text to the width, keeping
// its start, and centres a shorter one with the odd extra cell on the right, so "ab" in width 5
// gets one space before and two after. Only the first character of the fill text is used, so "*-"
// pads with asterisks.
TEST(SpacePadc, Widths) {
  EXPECT_EQ("", SPACE(0));
  EXPECT_EQ("", SPACE(-3));
  EXPECT_EQ("   ", SPACE(3));
  EXPECT_EQ("ab", PADC("abc", 2));
  EXPECT_EQ(" abc  ", PADC("abc", 6));
  EXPECT_EQ(" ab  ", PADC("ab", 5));
  EXPECT_EQ("abc", PADC("abc", 3));
  EXPECT_EQ("", PADC("abc", 0));
  EXPECT_EQ("**ab***", PADC("ab", 7, "*-"));
}

// The result is right-aligned in the width with the given decimals. Values are rounded at 16
// significant digits, halves away from zero. So 14.499999999999998 reads 14.50000000000000 and
// gives 15, while 14.49999999999 stays 14. A value that rounds to zero never shows a minus sign,
// and a result wider than the width becomes that many asterisks.
TEST(Str, WidthDecimalsAndRounding) {
  struct Case {
    double n;
    long long width;
    long long dec;
    const char* want;
  } cases[] = {
      // rounding: 16 significant digits, halves away from zero
      {12.5, 8, 0, "      13"},
      {-12.5, 8, 0, "     -13"},
      {2.0 / 3.0 * 100.0, 8, 0, "      67"},
      {0.4, 8, 0, "       0"},
      {14.499999999999998, 8, 0, "      15"},
      {14.49999999999, 8, 0, "      14"},
      {0.5, 3, 0, "  1"},
      {-0.5, 3, 0, " -1"},
      {1.005, 6, 2, "  1.01"},
      {2.675, 6, 2, "  2.68"},
      {99.95, 6, 1, " 100.0"},
      {0.125, 6, 2, "  0.13"},
      // no "-0"
      {-0.4, 5, 0, "    0"},
      {-0.001, 6, 2, "  0.00"},
      {-0.0, 3, 0, "  0"},
      // widths and decimals
      {3.14159, 8, 2, "    3.14"},
      {5, 6, 0, "     5"},
      {-5, 4, 0, "  -5"},
      {0, 8, 0, "       0"},
      {0.05, 5, 1, "  0.1"},
      {7, 6, -2, "     7"},           // negative decimals count as 0
      {42, 0, 0, "        42"},       // width 0 counts as 10
      {42, -3, 0, "        42"},
      {1234567, 7, 0, "1234567"},
      // overflow: asterisks
      {1234567, 6, 0, "******"},
      {1000000, 6, 0, "******"},
      {-12345, 5, 0, "*****"},
      {3.14159, 3, 2, "***"},
      {1e300, 4, 0, "****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.width) + " " +
                 std::to_string(c.dec));
    EXPECT_EQ(std::string(c.want), STR(c.n, c.width, c.dec));
  }
}

// Without a width, integral values are right-aligned in 10 places, and a wider one is shown in
// full rather than as asterisks. For fractional values the test fixes only the trimmed text.
TEST(Str, WithoutWidthRightAlignsIntegersInTen) {
  EXPECT_EQ("         5", STR(5));
  EXPECT_EQ("       -17", STR(-17));
  EXPECT_EQ("         0", STR(0));
  EXPECT_EQ("12345678901", STR(12345678901.0));
  EXPECT_EQ("1.5", ALLTRIM(STR(1.5)));
  EXPECT_EQ("-0.25", ALLTRIM(STR(-0.25)));
}

// STRZERO puts zeros between the sign and the digits, so -5 in width 4 gives "-005". The sign
// counts toward the width, a number that exactly fills the width gets no zeros, and overflow gives
// asterisks as in STR.
TEST(Strzero, LeadingZerosAndSign) {
  EXPECT_EQ("00007", STRZERO(7, 5, 0));
  EXPECT_EQ("-005", STRZERO(-5, 4, 0));
  EXPECT_EQ("*****", STRZERO(100000, 5, 0));
  EXPECT_EQ("003.50", STRZERO(3.5, 6, 2));
  EXPECT_EQ("-5", STRZERO(-5, 2, 0));
  EXPECT_EQ("12345", STRZERO(12345, 5, 0));
}

// VAL skips leading whitespace, including VT and FF, and takes one optional sign directly followed
// by digits with at most one decimal point. It stops at the first other byte, and anything it
// cannot read as a number gives 0. Exponents are not read, so "1e3" gives 1, and a sign followed
// by a space or by a second sign gives 0.
TEST(Val, ReadsTheLeadingNumber) {
  struct Case {
    std::string text;
    double want;
  } cases[] = {
      {"12abc", 12},  {"  -3.5x", -3.5}, {"abc", 0},     {"", 0},
      {"0", 0},       {"00", 0},         {" 7x", 7},     {"+4", 4},
      {"1.2.3", 1.2}, {"\t\v\f\r\n 9", 9}, {"- 5", 0},   {".5", 0.5},
      {"-", 0},       {"--1", 0},        {"1e3", 1},     {"007", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.want, VAL(c.text));
  }
  // -0.0 == 0.0 holds, so EXPECT_EQ cannot see the sign; signbit checks that "-0" comes back as
  // positive zero.
  EXPECT_FALSE(std::signbit(VAL("-0")));
}

// ASC gives the first byte as an unsigned value from 0 to 255, and 0 for an empty text. CHR takes
// its argument modulo 256, so 256 gives NUL and -1 gives 0xFF. BIN2I reads two bytes little-endian
// as a signed 16-bit value, so 0xFF 0xFF is -1 and 0x00 0x80 is -32768; a single byte gives its
// unsigned value. I2BIN keeps the low 16 bits, so 0x10001 becomes 0x01 0x00.
TEST(Bytes, AscChrBin2iI2bin) {
  EXPECT_EQ(0, ASC(""));
  EXPECT_EQ(0xE4, ASC("\xE4" "x"));
  EXPECT_EQ(std::string("\0", 1), CHR(256));
  EXPECT_EQ("\xFF", CHR(-1));
  EXPECT_EQ("A", CHR(65));
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(b, ASC(CHR(b)));
    EXPECT_EQ(b, BIN2I(CHR(b)));  // one byte: its value
  }
  EXPECT_EQ(0, BIN2I(""));
  EXPECT_EQ(0x1234, BIN2I("\x34\x12"));
  EXPECT_EQ(-1, BIN2I("\xFF\xFF"));
  EXPECT_EQ(-32768, BIN2I(std::string("\0\x80", 2)));
  EXPECT_EQ("\x34\x12", I2BIN(0x1234));
  EXPECT_EQ("\xFF\xFF", I2BIN(-1));
  EXPECT_EQ(std::string("\x01\0", 2), I2BIN(0x10001));
  EXPECT_EQ(1000, BIN2I(I2BIN(1000)));
}

// Under exact, trailing spaces do not count, so "00" equals "00 " in either order and the empty
// text equals three spaces. A real prefix is still smaller and not equal. Bytes compare as
// unsigned values, so uppercase sorts before lowercase and a byte of 0x80 or above sorts after
// "z". "a\0" is below "a " because NUL is less than the space.
TEST_F(TextTest, ComparisonUnderExactSetting) {
  EXPECT_TRUE(TextEq("00", "00 "));
  EXPECT_FALSE(TextNe("00", "00 "));
  EXPECT_TRUE(TextEq("00 ", "00"));
  EXPECT_TRUE(TextNe("0", "00"));
  EXPECT_FALSE(TextEq("ab", "abc"));
  EXPECT_FALSE(TextEq("abc", "ab"));
  EXPECT_TRUE(TextLt("ab", "abc"));
  EXPECT_TRUE(TextGt("abc", "ab"));
  EXPECT_TRUE(TextLt("AB", "ab"));
  EXPECT_TRUE(TextGt("\xE4", "z"));
  EXPECT_TRUE(TextLt("", "a"));
  EXPECT_TRUE(TextEq("", "   "));
  EXPECT_FALSE(TextEq("", "a"));
  // The shorter text is never trimmed: "a " against "a  x" compares bytes.
  EXPECT_TRUE(TextLt("a ", "a  x"));
  // Only spaces are trimmed, not TABs.
  EXPECT_TRUE(TextNe("a", "a\t"));
  EXPECT_TRUE(TextLe("a", "a "));
  EXPECT_TRUE(TextGe("a", "a "));
  EXPECT_TRUE(TextLe("a", "b"));
  EXPECT_FALSE(TextGe("a", "b"));
  EXPECT_EQ(0, CompareText(std::string("a\0", 2), std::string("a\0", 2)));
  EXPECT_LT(CompareText(std::string("a\0", 2), "a "), 0);
}

// The inline comparison of the field-line sort against the general one with
// the exact setting on, both ways round: pairs decided in the first four
// bytes and behind them, by bytes >= 0x80, NUL and TAB, by a prefix, and by
// trailing spaces of either text.
TEST_F(TextTest, ExactComparisonAgreesWithTheGeneralOne) {
  const std::string pairs[][2] = {
      {"", ""},
      {"", "   "},
      {"", "a"},
      {"a", "b"},
      {"331 b", "331 a"},
      {"100", "100 a"},
      {"100 ", "100"},
      {"100  ", "100 a"},
      {"700 Meier", "700 Meier   "},
      {"700 Meier", "700 Meier  x"},
      {"700 Meier ", "700 Meier\t"},
      {"700 Mei\xE4r", "700 Meizr"},
      {"\xE4", "z"},
      {"\x80" "bc", "\x7F" "bc"},
      {"ab\xFF", "ab"},
      {"AB", "ab"},
      {"a ", "a  x"},
      {"4251 a long line that agrees far behind the tag / 1",
       "4251 a long line that agrees far behind the tag / 2"},
      {"4251 a long line that agrees far behind the tag",
       "4251 a long line that agrees far behind the tag    "},
      {std::string("a\0", 2), "a "},
      {std::string("a\0", 2), std::string("a\0", 2)},
      {std::string("ab\0c", 4), std::string("ab\0d", 4)},
  };
  // sign maps any result to -1, 0 or 1, so the general comparison, which may return any magnitude,
  // can be matched exactly against the exact one.
  const auto sign = [](int r) { return (r > 0) - (r < 0); };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p[0] + "|" + p[1]);
    EXPECT_EQ(sign(CompareText(p[0], p[1])), CompareTextExact(p[0], p[1]));
    EXPECT_EQ(sign(CompareText(p[1], p[0])), CompareTextExact(p[1], p[0]));
  }
}

// It compares as with the exact setting on even when the setting is off.
TEST_F(TextTest, ExactComparisonIgnoresTheSetting) {
  (void)SET(kSetExact, Value(false));
  // With exact off, CompareText calls "abc" equal to "ab" because the right text runs out first.
  // CompareTextExact still orders these two and still ignores trailing spaces.
  EXPECT_EQ(0, CompareText("abc", "ab"));
  EXPECT_EQ(1, CompareTextExact("abc", "ab"));
  EXPECT_EQ(-1, CompareTextExact("ab", "abc"));
  EXPECT_EQ(0, CompareTextExact("00", "00 "));
}

// TextIdentical needs the same length and the same bytes under either setting, so a trailing space
// or a trailing NUL makes two texts differ.
TEST_F(TextTest, IdentityIgnoresTheSetting) {
  EXPECT_FALSE(TextIdentical("abc", "abc "));
  EXPECT_FALSE(TextIdentical("00", "00 "));
  EXPECT_TRUE(TextIdentical(std::string("a\0", 2), std::string("a\0", 2)));
  EXPECT_FALSE(TextIdentical("a", std::string("a\0", 2)));
}

// With exact off, the comparison ends when the right text runs out, so a text equals any prefix of
// itself on the right, and an empty right text equals everything. When the left text runs out
// first, the left text is smaller.
TEST_F(TextTest, ComparisonWithExactOff) {
  (void)SET(kSetExact, Value(false));
  EXPECT_FALSE(ExactSetting());
  EXPECT_TRUE(TextEq("abc", "ab"));   // right text exhausted
  EXPECT_TRUE(TextEq("abc", ""));
  EXPECT_FALSE(TextEq("ab", "abc"));
  EXPECT_TRUE(TextLt("ab", "abc"));
  EXPECT_FALSE(TextEq("00", "00 "));  // no trimming without the setting
}

}  // namespace
}  // namespace trelvan
