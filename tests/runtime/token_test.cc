/*
 * Tests TOKEN and NUMTOKEN, which split a text at any byte of a delimiter set. The skip width
 * decides whether delimiter runs enclose empty tokens or merge into one. AllTokens asks NUMTOKEN
 * for the count and then fetches each token by number, so the two functions must agree. A token
 * number of 0, or none at all, picks the last token, numbers beyond the count give an empty text,
 * and an empty delimiter set selects the default set.
 */
#include "runtime/token.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trelvan {
namespace {

// Every token of `text` by number, 1 to NUMTOKEN, joined with "|".
std::string AllTokens(const std::string& text, const std::string& delims,
                      long long skip) {
  std::string joined;
  // For a count of 0 the loop never runs and the result is empty, the same as for one empty token,
  // so the cases also check the count to tell the two apart.
  const long long n = NUMTOKEN(text, delims, skip);
  for (long long i = 1; i <= n; ++i) {
    if (i > 1) joined += "|";
    joined += TOKEN(text, delims, i, skip);
  }
  return joined;
}

// With skip width 1 each delimiter ends a token: two adjacent delimiters enclose an empty one, and
// a leading delimiter gives an empty first token. A single trailing delimiter adds no token, so
// "a\x1F" has 1 token and "a\x1F\x1F" has 2.
TEST(Token, SkipWidthOneEnclosesEmptyTokens) {
  struct Case {
    std::string text;
    long long count;
    std::string tokens;  // TOKEN 1..count joined with "|"
    std::string last;    // TOKEN without a token number
  } cases[] = {
      {"a\x1F" "b", 2, "a|b", "b"},
      {"a\x1F\x1F" "b", 3, "a||b", "b"},
      {"a\x1F" "b\x1F\x1F" "c", 4, "a|b||c", "c"},
      {"\x1F" "a", 2, "|a", "a"},
      {"a\x1F", 1, "a", "a"},
      {"a\x1F\x1F", 2, "a|", ""},
      {"\x1F", 1, "", ""},
      {"\x1F\x1F", 2, "|", ""},
      {"", 0, "", ""},
      {"abc", 1, "abc", "abc"},
      {"x", 1, "x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.count, NUMTOKEN(c.text, "\x1F", 1));
    EXPECT_EQ(c.tokens, AllTokens(c.text, "\x1F", 1));
    EXPECT_EQ(c.last, TOKEN(c.text, "\x1F", 0, 1));
  }
  EXPECT_EQ("", TOKEN("\x1F" "a", "\x1F", 1, 1));
  EXPECT_EQ("", TOKEN("a\x1F", "\x1F", 2, 1));
  EXPECT_EQ("", TOKEN("a\x1F" "b", "\x1F", 3, 1));
}

// Leaving out the skip width behaves like 0. That merges each run of delimiters into one and drops
// leading and trailing runs, so "::" has no token at all.
TEST(Token, UnlimitedSkipWidthMergesRuns) {
  struct Case {
    std::string text;
    long long count;
    std::string tokens;
    std::string last;
  } cases[] = {
      {"a::b", 2, "a|b", "b"},
      {":a", 1, "a", "a"},
      {"a:", 1, "a", "a"},
      {"a::", 1, "a", "a"},
      {"::", 0, "", ""},
      {"", 0, "", ""},
      {"a:b::", 2, "a|b", "b"},
      {"::a:::b::c:", 3, "a|b|c", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.count, NUMTOKEN(c.text, ":"));
    EXPECT_EQ(c.count, NUMTOKEN(c.text, ":", 0));
    EXPECT_EQ(c.tokens, AllTokens(c.text, ":", 0));
    EXPECT_EQ(c.last, TOKEN(c.text, ":"));
  }
}

// Only the delimiter bytes are removed; the blanks around them stay part of the tokens.
TEST(Token, TokensKeepTheirBlanks) {
  EXPECT_EQ(" Zusatz", TOKEN("433 Titel : Zusatz", ":", 2));
  EXPECT_EQ("433 Titel ", TOKEN("433 Titel : Zusatz", ":", 1));
  EXPECT_EQ(" b ", TOKEN("a ; b ; c", ";", 2));
  EXPECT_EQ("a", TOKEN(";;a", ";", 1));
}

TEST(Token, NumbersBeyondTheLastToken) {
  EXPECT_EQ("", TOKEN("a;b", ";", 3));
  EXPECT_EQ("", TOKEN("a;", ";", 2));
  EXPECT_EQ("abc", TOKEN("abc", ":", 0));  // 0: the last token
  EXPECT_EQ("abc", TOKEN("abc", ":", 1));
  EXPECT_EQ("", TOKEN("abc", ":", 2));
}

// Each byte of the set delimits on its own, so ':' or '\' ends a path part; a text holding neither
// is a single token, which is also the last one.
TEST(Token, LastTokenWithoutDelimiterIsTheText) {
  EXPECT_EQ("/home/x/y.txt", TOKEN("/home/x/y.txt", ":\\"));
  EXPECT_EQ("y.txt", TOKEN("c:\\x\\y.txt", ":\\"));
}

TEST(Token, PathWalkWithBackslash) {
  EXPECT_EQ(3, NUMTOKEN("\\a\\b\\c\\", "\\"));
  EXPECT_EQ("a|b|c", AllTokens("\\a\\b\\c\\", "\\", 0));
}

TEST(Token, DefaultDelimiterSet) {
  EXPECT_EQ(2, NUMTOKEN("a b", ""));
  EXPECT_EQ(26u, kDefaultTokenDelimiters.size());
  // Each of the 26 bytes splits "a?b" in two; every other byte does not.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    std::string text = "a";
    text += c;
    text += "b";
    // This list matches the 26 default delimiters: 5 control bytes, the space, 0x8A and 0x8C, plus
    // 18 punctuation bytes.
    const bool delimiter =
        b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x1A ||
        b == 0x20 || b == 0x8A || b == 0x8C ||
        std::string_view(",.;:!?/\\<>()#&%+-*").find(c) != std::string_view::npos;
    EXPECT_EQ(delimiter ? 2 : 1, NUMTOKEN(text));
    EXPECT_EQ(delimiter ? "b" : text, TOKEN(text));
  }
  // An explicit set replaces the default one: the space is no delimiter.
  EXPECT_EQ(1, NUMTOKEN("a b", ";"));
}

TEST(Token, NulIsAnOrdinaryDelimiterByte) {
  // NUL needs an explicit-length string both in the text and as the set; with skip 1 it splits
  // "ab" from "cd".
  const std::string text("ab\0cd", 5);
  EXPECT_EQ(2, NUMTOKEN(text, std::string("\0", 1), 1));
  EXPECT_EQ("cd", TOKEN(text, std::string("\0", 1), 2, 1));
}

}  // namespace
}  // namespace trelvan
