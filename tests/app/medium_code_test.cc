/*
 * Tests the medium-code helpers: adding a code letter to a media string without repeats, and
 * case-folded search for a needle anywhere in a text or at a 1-based position. Folding is checked
 * byte by byte against UPPER.
 */
#include "app/medium_code.h"

#include <string>

#include <gtest/gtest.h>

#include "runtime/text.h"

namespace trelvan {
namespace {

// The second 'c' and 'k' leave the string as it is, so "ckb" keeps the order in which letters
// first came.
TEST(MediumCode, AddsEachLetterOnceInOrderOfDiscovery) {
  std::string media;
  AddMediumCode(media, 'c');
  AddMediumCode(media, 'k');
  AddMediumCode(media, 'c');
  AddMediumCode(media, 'b');
  AddMediumCode(media, 'k');
  EXPECT_EQ("ckb", media);
}

// Only the 26 ASCII letters fold: every byte against UPPER as reference.
TEST(MediumCode, FoldsExactlyLikeUpper) {
  // The byte sits at position 2 between "x" and "y", so each check finds it both by search and at
  // its position.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::string upper = UPPER(byte);
    const std::string text = "x" + byte + "y";
    EXPECT_TRUE(ContainsUpper(text, upper));
    EXPECT_TRUE(UpperAt(text, 2, upper));
    EXPECT_EQ(b == 'a' || b == 'A', ContainsUpper(text, "A"));
    EXPECT_EQ(b == 'a' || b == 'A', UpperAt(text, 2, "A"));
  }
}

TEST(MediumCode, SearchEdges) {
  struct Case {
    const char* name;
    std::string text;
    std::string needle;
    bool contains;
  } const cases[] = {
      {"mixed case", "1 Cassette (60 Min.)", "CASSETTE", true},
      {"at the end", "2 cd-rom", "CD-ROM", true},
      {"cut short", "1 Casset", "CASSETTE", false},
      {"empty needle", "abc", "", false},
      {"empty text", "", "CD", false},
      {"umlaut does not fold", "\x84", "\x8E", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.contains, ContainsUpper(c.text, c.needle));
  }
}

// Position 4 counts from 1, so in "700cd/x" it points at 'c'. Position 0, or a needle running past
// the end, gives false.
TEST(MediumCode, UpperAtNeedsTheWholeNeedleInside) {
  EXPECT_TRUE(UpperAt("700cd/x", 4, "CD/"));
  EXPECT_TRUE(UpperAt("700CD/", 4, "CD/"));
  EXPECT_FALSE(UpperAt("700CD", 4, "CD/"));
  EXPECT_FALSE(UpperAt("700 CD/", 4, "CD/"));
  EXPECT_FALSE(UpperAt("70", 4, "CD/"));
  EXPECT_FALSE(UpperAt("CD/", 0, "CD/"));
}

}  // namespace
}  // namespace trelvan
