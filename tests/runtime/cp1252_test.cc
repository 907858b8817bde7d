#include "runtime/cp1252.h"

#include <gtest/gtest.h>

namespace trelvan {
namespace {

TEST(Cp1252, KnownCharacters) {
  EXPECT_EQ(Cp1252ToUnicode('A'), U'A');
  EXPECT_EQ(Cp1252ToUnicode(0x1B), U'\x1b');
  EXPECT_EQ(Cp1252ToUnicode(0xF6), U'\u00f6');  // ö, as in "ge\xF6ffnet"
  EXPECT_EQ(Cp1252ToUnicode(0xE4), U'\u00e4');
  EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20ac');
  EXPECT_EQ(Cp1252ToUnicode(0x84), U'\u201e');
  EXPECT_EQ(Cp1252ToUnicode(0x9F), U'\u0178');
  EXPECT_EQ(Cp1252ToUnicode(0xAA), U'\u00aa');
  for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(Cp1252ToUnicode(undefined), 0u) << int{undefined};
  }
}

// Every defined byte maps to a character that maps back to it, and no byte
// maps to a C1 control (which a terminal would act on).
TEST(Cp1252, EveryByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char32_t ch = Cp1252ToUnicode(static_cast<unsigned char>(byte));
    if (ch == 0 && byte != 0) continue;
    EXPECT_FALSE(ch >= 0x80 && ch < 0xA0);
    EXPECT_EQ(UnicodeToCp1252(ch), byte);
  }
  EXPECT_EQ(UnicodeToCp1252(U'\u0100'), -1);
  EXPECT_EQ(UnicodeToCp1252(U'\u0085'), -1);
}

}  // namespace
}  // namespace trelvan
