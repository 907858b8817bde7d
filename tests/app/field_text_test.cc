#include "app/field_text.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "runtime/text.h"
#include "util/cut.h"

namespace trelvan::internal {
namespace {

// The views must agree with the primitives they stand for, blank bytes of
// every kind at either end included.
TEST(FieldText, ViewsAgreeWithThePrimitives) {
  const std::string samples[] = {
      "", " ", "   ", "x", " x ", "\t x \t", "ab\r", "\r\n x ", " \tab\t",
      std::string("\0a\0", 3), "a \n", "\n\r\t ", "20 Titel  ", "  \xAA "};
  for (const std::string& s : samples) {
    SCOPED_TRACE(testing::PrintToString(s));
    EXPECT_EQ(std::string(AllTrimView(s)), ALLTRIM(s));
    std::string in_place = s;
    AllTrimInPlace(in_place);
    EXPECT_EQ(in_place, ALLTRIM(s));
    for (size_t n = 0; n <= s.size() + 1; ++n) {
      EXPECT_EQ(std::string(CutLeftView(s, n)), CUTLEFT(s, static_cast<long long>(n)));
      for (size_t count = 0; count <= 3; ++count) {
        EXPECT_EQ(std::string(SubstrView(s, n + 1, count)),
                  SUBSTR(s, static_cast<long long>(n + 1),
                         static_cast<long long>(count)));
      }
    }
  }
}

TEST(FieldText, TextAtIsExact) {
  EXPECT_TRUE(TextAtIs("40 20 Jahre", 4, "20 "));
  EXPECT_FALSE(TextAtIs("40 20", 4, "20 "));  // shorter near the end
  EXPECT_FALSE(TextAtIs("x", 3, "20"));
}

}  // namespace
}  // namespace trelvan::internal
