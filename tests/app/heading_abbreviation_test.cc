// The subject abbreviations of a heading (rule 15) are replaced in one pass.
// The rule replaces them one after another, each everywhere; this pins that
// the one pass gives the same heading for texts made of separators,
// abbreviation letters, dots and blanks in every order.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/ald_rules.h"
#include "app/field.h"
#include "app/record.h"
#include "runtime/text.h"

namespace trelvan {
namespace {

// The heading text as the rule states it: the leading abbreviation goes,
// then " .", "c.", "f.", "g.", "k.", "p.", "s.", "w.", "z." after a
// separator become " / " in this order, the text is trimmed, the remaining
// separators become "/", and a leading "/" goes.
std::string HeadingByTheRule(std::string text) {
  if (text.find('\x1F') == std::string::npos) return text;
  if (text.size() >= 2 && text[1] == '.') text.erase(0, 2);
  if (text.size() >= 3 && text[2] == '.') text.erase(0, 3);
  for (const char* abbreviation : {"\x1F" " .", "\x1F" "c.", "\x1F" "f.", "\x1F" "g.",
                                   "\x1F" "k.", "\x1F" "p.", "\x1F" "s.", "\x1F" "w.",
                                   "\x1F" "z."}) {
    text = STRTRAN(text, abbreviation, " / ");
  }
  text = ALLTRIM(text);
  for (char& c : text) {
    if (c == '\x1F') c = '/';
  }
  if (!text.empty() && text[0] == '/') text.erase(0, 1);
  return text;
}

TEST(HeadingAbbreviations, OnePassGivesTheRuleText) {
  const std::vector<std::string> pieces = {
      "\x1F", "\x1F\x1F", "c.", "s.", " .", "z.", "w", "x.", ".", " ", "Kind", "/", "g"};
  std::mt19937 random(8);
  for (int n = 0; n < 3000; ++n) {
    std::string heading;
    const int count = 1 + static_cast<int>(random() % 7);
    for (int i = 0; i < count; ++i) heading += pieces[random() % pieces.size()];
    std::string field = "33 Z" + heading;
    RecordBuffer rb;
    PrepareField(field, rb.cRecordId, /*lAldKind=*/true);
    const std::string prepared = field;
    const int rule = ConvertAldField(field, prepared.substr(0, 3), rb);
    SCOPED_TRACE(::testing::PrintToString(heading));
    ASSERT_EQ(rule, 15);
    EXPECT_EQ(field, "710 " + HeadingByTheRule(prepared.substr(3)));
  }
}

}  // namespace
}  // namespace trelvan
