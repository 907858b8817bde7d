/*
 * Checks CUTLEFT and CUTRIGHT against one table of texts and counts: zero, counts at and past the
 * length, a negative count, the empty text and a text holding a NUL byte.
 */
#include "util/cut.h"

#include <string>

#include <gtest/gtest.h>

namespace trelvan {
namespace {

TEST(Cut, LeftAndRight) {
  struct Case {
    std::string text;
    long long count;
    std::string left;   // CUTLEFT
    std::string right;  // CUTRIGHT
  } cases[] = {
      {"abcdef", 2, "cdef", "abcd"},
      {"abc", 0, "abc", "abc"},
      {"abc", 3, "", ""},
      {"abc", 5, "", ""},
      {"abc", -1, "abc", "abc"},  // CUTLEFT: SUBSTR from 0, which counts as 1
      {"", 0, "", ""},
      {"", 1, "", ""},
      {std::string("a\0b", 3), 1, std::string("\0b", 2), std::string("a\0", 2)},
  };
  for (const Case& c : cases) {
    // The rows have no names, so each failure is tagged with its text and count.
    SCOPED_TRACE(c.text + " " + std::to_string(c.count));
    EXPECT_EQ(c.left, CUTLEFT(c.text, c.count));
    EXPECT_EQ(c.right, CUTRIGHT(c.text, c.count));
  }
}

}  // namespace
}  // namespace trelvan
