#include "runtime/list.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/settings.h"
#include "runtime/text.h"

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

// The quicksort that fixes the order of ASORT, step by step over the texts
// themselves with CompareText: the middle element is the pivot, moved to
// the front; both parts are then sorted the same way.
void ReferenceQuickSort(std::vector<std::string>& a, long long lb, long long ub) {
  if (lb >= ub) return;
  const long long m = lb + (ub - lb) / 2;
  if (m != lb) std::swap(a[m], a[lb]);
  const auto less = [](const std::string& x, const std::string& y) {
    return CompareText(x, y) < 0;
  };
  long long i = lb + 1;
  long long j = ub;
  for (;;) {
    while (i < j && less(a[i], a[lb])) ++i;
    while (j >= i && less(a[lb], a[j])) --j;
    if (i >= j) break;
    std::swap(a[i], a[j]);
    ++i;
    --j;
  }
  if (j > lb) std::swap(a[lb], a[j]);
  ReferenceQuickSort(a, lb, j - 1);
  ReferenceQuickSort(a, j + 1, ub);
}

std::vector<std::string> ReferenceSorted(std::vector<std::string> texts) {
  ReferenceQuickSort(texts, 0, static_cast<long long>(texts.size()) - 1);
  return texts;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += "[" + t + "]";
  return out;
}

// Every list of up to six texts drawn from a few that rank equal, start one
// another or differ in a byte below the blank: "a" and "a " rank equal with
// the exact setting on, yet "a\x01" ranks after "a" and before "a ". The
// same holds past the first eight bytes.
TEST_F(ListTest, AsortOfTextsMatchesTheQuickSortOnEverySmallList) {
  const std::vector<std::string> alphabet = {"a",        "a ",        "a\x01", "ab",
                                             "\xE4",     "700 Name",  "700 Name ",
                                             "700 Name\x01"};
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact);
    (void)SET(kSetExact, Value(exact));
    for (size_t n = 0; n <= 6; ++n) {
      std::vector<size_t> digits(n, 0);
      for (;;) {
        std::vector<std::string> texts;
        for (const size_t d : digits) texts.push_back(alphabet[d]);
        std::vector<std::string> sorted = texts;
        ASORT(sorted);
        ASSERT_EQ(ReferenceSorted(texts), sorted) << Joined(texts);
        size_t k = 0;
        while (k < n && ++digits[k] == alphabet.size()) digits[k++] = 0;
        if (k == n) break;
      }
    }
  }
}

// Record-like field lines: a tag, then text that may be shared with other
// lines for more than eight bytes, shorter lines, lines that differ only in
// trailing blanks, lines that start other lines, bytes >= 0x80 and below the
// blank.
std::vector<std::string> RandomFieldLines(uint32_t& seed) {
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  static const char* const kTags[] = {"100 ", "100b", "331 ", "700 ", "70", "710 ", ""};
  static const char* const kWords[] = {"Name", "Name \xE4", "Umwelt", "a",
                                       "\x1F" "b", "\xFF", "\x01", " "};
  const size_t count = next(40);
  const uint32_t mix = next(4);  // 0: fresh lines only; 3: mostly related ones
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    std::string line;
    if (!lines.empty() && next(4) < mix) {
      line = lines[next(static_cast<uint32_t>(lines.size()))];
      switch (next(4)) {
        case 0: line.append(1 + next(3), ' '); break;
        case 1: line.resize(next(static_cast<uint32_t>(line.size()) + 1)); break;
        case 2: line += kWords[next(8)]; break;
        default: break;  // the same line again
      }
    } else {
      line = kTags[next(7)];
      for (uint32_t w = next(4); w > 0; --w) line += kWords[next(8)];
      // In a list of fresh lines only, every line ends in five digits, so
      // that few lines start another one.
      if (mix == 0) {
        line += std::to_string(100000 + next(100000)).substr(1);
      } else if (next(2) == 0) {
        line += std::to_string(next(100000));
      }
    }
    lines.push_back(line);
  }
  return lines;
}

TEST_F(ListTest, AsortOfTextsMatchesTheQuickSortOnRandomFieldLines) {
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact);
    (void)SET(kSetExact, Value(exact));
    uint32_t seed = 2024;
    for (int round = 0; round < 3000; ++round) {
      const std::vector<std::string> lines = RandomFieldLines(seed);
      std::vector<std::string> sorted = lines;
      ASORT(sorted);
      ASSERT_EQ(ReferenceSorted(lines), sorted) << round << ": " << Joined(lines);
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
