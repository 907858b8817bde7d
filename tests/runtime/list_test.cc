#include "runtime/list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/settings.h"

namespace trelvan {
namespace {

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettings();
    (void)SET(kSetExact, Value(true));
  }
  void TearDown() override { ResetSettings(); }
};

TEST(Valtype, LetterPerKind) {
  EXPECT_EQ("C", VALTYPE(Value("x")));
  EXPECT_EQ("C", VALTYPE(Value("")));
  EXPECT_EQ("N", VALTYPE(Value(0)));
  EXPECT_EQ("L", VALTYPE(Value(false)));
  EXPECT_EQ("D", VALTYPE(Value(Date{})));
  EXPECT_EQ("A", VALTYPE(Value(List{})));
  EXPECT_EQ("B", VALTYPE(Value(Block{})));
  EXPECT_EQ("O", VALTYPE(Value(Object{"TFile"})));
  EXPECT_EQ("U", VALTYPE(Value()));
}

TEST(Empty, EveryKind) {
  struct Case {
    const char* name;
    Value value;
    bool empty;
  } cases[] = {
      {"blank text", Value(" \t\r\n"), true},
      {"empty text", Value(""), true},
      {"NUL text", Value(std::string("\0", 1)), false},
      {"text", Value(" x"), false},
      {"zero", Value(0), true},
      {"minus zero", Value(-0.0), true},
      {"number", Value(0.001), false},
      {"false", Value(false), true},
      {"true", Value(true), false},
      {"empty date", Value(Date{}), true},
      {"date", Value(Date{2453802}), false},
      {"empty list", Value(List{}), true},
      {"list of absent", Value(List{Value()}), false},
      {"block", Value(Block{}), false},
      {"object", Value(Object{}), false},
      {"absent", Value(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.empty, EMPTY(c.value));
  }
}

TEST(Lists, ArrayAaddAeval) {
  List a = ARRAY(3);
  ASSERT_EQ(3u, a.size());
  for (const Value& v : a) EXPECT_TRUE(v.IsAbsent());
  EXPECT_TRUE(ARRAY(0).empty());
  EXPECT_TRUE(ARRAY(-2).empty());

  List b;
  const Value added = AADD(b, Value("x"));
  EXPECT_EQ("x", added.Text());
  AADD(b, Value(2));
  ASSERT_EQ(2u, b.size());
  EXPECT_EQ(2, b[1].Number());

  std::string seen;
  AEVAL(b, [&](const Value& v, long long pos) {
    seen += std::to_string(pos) + "=" + VALTYPE(v) + ";";
    AADD(b, Value(true));  // appended elements are not visited
  });
  EXPECT_EQ("1=C;2=N;", seen);
  EXPECT_EQ(4u, b.size());
}

TEST_F(ListTest, AsortOrdersFieldLines) {
  std::vector<std::string> lines = {"331 b", "100 a", "331 a", "100"};
  ASORT(lines);
  EXPECT_EQ((std::vector<std::string>{"100", "100 a", "331 a", "331 b"}), lines);
}

// Texts that differ only in trailing spaces are equal; where they end up is
// what the quicksort makes of them, traced by hand through its steps.
TEST_F(ListTest, AsortOrderOfEqualElements) {
  struct Case {
    std::vector<std::string> in, want;
  } cases[] = {
      // m=1 moves "700" to the front as pivot; "700 " and "100" are swapped,
      // then the pivot swaps with "100".
      {{"700 ", "700", "100"}, {"100", "700", "700 "}},
      {{"700", "700 ", "100"}, {"100", "700 ", "700"}},
      // Not stable: "b " came first and ends last.
      {{"b ", "a", "b"}, {"a", "b", "b "}},
      // "x " is the pivot; "x" and "x  " swap, then the pivot goes to 2nd.
      {{"x", "x ", "x  "}, {"x  ", "x ", "x"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> v = c.in;
    SCOPED_TRACE(c.in[0] + "|" + c.in[1] + "|" + c.in[2]);
    ASORT(v);
    EXPECT_EQ(c.want, v);
  }
}

TEST_F(ListTest, AsortSortsLargerListsByBytes) {
  std::vector<std::string> v;
  for (int i = 0; i < 200; ++i) v.push_back(std::to_string((i * 37) % 101));
  ASORT(v);
  for (size_t i = 1; i < v.size(); ++i) {
    EXPECT_LE(v[i - 1], v[i]) << i;
  }
  std::vector<std::string> high = {"\xE4", "z", "A", "a", ""};
  ASORT(high);
  EXPECT_EQ((std::vector<std::string>{"", "A", "a", "z", "\xE4"}), high);
}

// The texts come out in the order the same quicksort gives them as values
// (ASORT of a list), over lines that rank equal in groups (they differ only
// in trailing spaces), so the order of equal elements is compared too; with
// the exact setting on and off.
TEST_F(ListTest, AsortOfTextsGivesTheOrderOfTextValues) {
  std::vector<std::string> texts;
  unsigned seed = 7;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string line = std::to_string(100 + (seed >> 16) % 7 * 111) + " ";
    line += static_cast<char>('a' + (seed >> 8) % 3);
    if ((seed >> 12) % 5 == 0) line += "\xE4";
    line.append((seed >> 4) % 4, ' ');
    // Longer lines: some agree over their first eight bytes and more.
    if ((seed >> 20) % 3 == 0) line += (seed >> 22) % 2 ? "Name" : "Name \xE4";
    texts.push_back(line);
  }
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact);
    (void)SET(kSetExact, Value(exact));
    List values;
    for (const std::string& t : texts) values.push_back(Value(t));
    ASORT(values);
    std::vector<std::string> sorted = texts;
    ASORT(sorted);
    ASSERT_EQ(values.size(), sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
      EXPECT_EQ(values[i].Text(), sorted[i]) << i;
    }
  }
}

TEST_F(ListTest, AsortValues) {
  List texts = {Value("b"), Value("a "), Value("a"), Value("c")};
  ASORT(texts);
  std::string order;
  for (const Value& v : texts) order += v.Text() + "|";
  // m=1: "a " becomes the pivot; traced through the steps as above.
  EXPECT_EQ("a|a |b|c|", order);

  List numbers = {Value(3), Value(-1), Value(2.5), Value(10)};
  ASORT(numbers);
  std::vector<double> got;
  for (const Value& v : numbers) got.push_back(v.Number());
  EXPECT_EQ((std::vector<double>{-1, 2.5, 3, 10}), got);
}

TEST(MinMax, NumbersAndDates) {
  EXPECT_EQ(1, (MIN)(1, 2));
  EXPECT_EQ(-2.5, (MIN)(3, -2.5));
  EXPECT_EQ(2, (MAX)(1, 2));
  EXPECT_EQ(Date{5}, (MIN)(Date{7}, Date{5}));
  EXPECT_EQ(Date{7}, (MAX)(Date{7}, Date{5}));
  EXPECT_EQ(Date{0}, (MIN)(Date{0}, Date{5}));
}

}  // namespace
}  // namespace trelvan
