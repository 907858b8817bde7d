/*
 * Checks the text I_VALTOCHAR gives for each kind of value: texts unchanged, NUL bytes included,
 * numbers, logicals, dates, blocks, lists, objects and the absent value. The settings are reset
 * and the run settings applied before the table, and reset again afterwards.
 */
#include "util/format.h"

#include <string>

#include <gtest/gtest.h>

#include "runtime/date.h"
#include "runtime/settings.h"

namespace trelvan {
namespace {

TEST(ValToChar, EveryKind) {
  ResetSettings();
  ApplyRunSettings();
  struct Case {
    const char* name;
    Value value;
    std::string want;
  } cases[] = {
      {"text", Value("ab "), "ab "},
      {"text with NUL", Value(std::string("a\0", 2)), std::string("a\0", 2)},
      {"integer", Value(12), "12"},
      {"negative", Value(-7), "-7"},
      {"fraction", Value(2.5), "2.5"},
      {"false", Value(false), ".f."},
      {"true", Value(true), ".t."},
      {"date", Value(MakeDate(2006, 3, 7)), "07.03.2006"},
      {"empty date", Value(Date{}), "  .  .    "},
      {"block", Value(Block{}), "{|| ... }"},
      {"list", Value(List{Value(1)}), "{ ... }"},
      {"object", Value(Object{"TFile"}), "Object"},
      {"absent", Value(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A text comes back byte for byte, trailing blank and NUL included.
    EXPECT_EQ(c.want, I_VALTOCHAR(c.value));
  }
  // Leaves the defaults behind, so later tests do not run under the applied run settings.
  ResetSettings();
}

}  // namespace
}  // namespace trelvan
