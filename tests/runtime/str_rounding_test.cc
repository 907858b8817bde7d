// STR with no decimals rounds the number's 16-significant-digit form half
// up. Whole-number results are formed without formatting the value where
// that cannot change the digits; these cases pin the values where it could.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/text.h"

namespace trelvan {
namespace {

// The rule itself: the value to 16 significant digits, then half up at the
// units place. For 0 <= v < 1e15.
long long RoundedBy16Digits(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15e", v);
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  const long long exponent = std::strtoll(p + 1, nullptr, 10);
  if (exponent < -1) return 0;
  if (exponent == -1) return digits[0] >= '5' ? 1 : 0;
  const size_t units = static_cast<size_t>(exponent) + 1;
  long long whole = std::stoll(digits.substr(0, units));
  if (units < digits.size() && digits[units] >= '5') ++whole;
  return whole;
}

TEST(StrRounding, HalvesAndNearHalves) {
  struct Case {
    double value;
    const char* expected;  // STR(value, 8, 0)
  };
  const Case cases[] = {
      // Exact halves round up, away from zero.
      {0.5, "       1"}, {2.5, "       3"}, {12.5, "      13"}, {-2.5, "      -3"},
      // Below one half in binary, one half at 16 digits: up.
      {0.285 * 100, "      29"}, {1.005 * 1000, "    1005"}, {4.35 * 100, "     435"},
      // Clearly below and above one half.
      {2.4999, "       2"}, {2.5001, "       3"}, {99.99999, "     100"},
      // Whole numbers, zero and values that round to zero keep no sign.
      {0.0, "       0"}, {-0.0, "       0"}, {-0.4, "       0"}, {1e-20, "       0"},
      {-7.0, "      -7"}, {12345678.0, "12345678"}, {123456789.0, "********"},
      // Beyond the whole-number shortcut.
      {2e9 + 0.5, "********"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(STR(c.value, 8, 0), c.expected);
  }
  EXPECT_EQ(STR(2e9 + 0.5, 12, 0), "  2000000001");
  EXPECT_EQ(STRZERO(42, 5, 0), "00042");
}

// Progress percentages of every line of files of many sizes follow the rule.
TEST(StrRounding, ProgressPercentagesFollowTheRule) {
  for (int count : {1, 3, 7, 8, 40, 333, 1000, 4097, 99999}) {
    for (int line = 1; line <= count + 1; ++line) {
      const double v = static_cast<double>(line) / count * 100;
      const std::string expected = std::to_string(RoundedBy16Digits(v));
      ASSERT_EQ(STR(v, 8, 0), std::string(8 - expected.size(), ' ') + expected)
          << line << " of " << count;
    }
  }
}

}  // namespace
}  // namespace trelvan
