/*
 * Checks ISNUM on a table of values. Each text case is run a second time as a string_view, so both
 * overloads must agree row by row. Non-text kinds always give false.
 */
#include "util/isnum.h"

#include <string>

#include <gtest/gtest.h>

namespace trelvan {
namespace {

TEST(Isnum, TextsAndValues) {
  struct Case {
    const char* name;
    Value value;
    bool want;
  } cases[] = {
      {"0", Value(0), true},
      {"number", Value(-2.5), true},
      {"\"12\"", Value("12"), true},
      {"\"12abc\"", Value("12abc"), true},   // VAL gives 12
      {"\"-5\"", Value("-5"), true},
      {"\"0\"", Value("0"), true},
      {"\" 0 \"", Value(" 0 "), true},       // ALLTRIM gives "0"
      {"\"00\"", Value("00"), true},         // digits only
      {"\"\"", Value(""), true},             // no byte that is not a digit
      {"\"1 2\"", Value("1 2"), true},       // VAL gives 1
      {"\"abc\"", Value("abc"), false},
      {"\"0.0\"", Value("0.0"), false},
      {"two blanks", Value("  "), false},
      {"\"0x\"", Value("0x"), false},
      {"\"\\t0\"", Value("\t0"), true},      // leading TAB trimmed by ALLTRIM
      {"logical", Value(true), false},
      {"date", Value(Date{2453802}), false},
      {"list", Value(List{Value(1)}), false},
      {"absent", Value(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, ISNUM(c.value));
    // Only text values have a string_view form to compare; numbers, logicals, dates, lists and the
    // absent value are checked once.
    if (c.value.IsText()) {
      EXPECT_EQ(c.want, ISNUM(std::string_view(c.value.Text())));
    }
  }
}

}  // namespace
}  // namespace trelvan
