// The title lines (rules 6, 7 and 9) and the series line (rule 5) are formed
// inside the field. This pins them to the rules as stated with the text
// primitives, for generated contents with part separators anywhere.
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

std::string Slashed(const std::string& text) { return STRTRAN(text, "\x1F", "/"); }

// The line that `rule` leaves for a prepared field ("" when it drops it).
std::string LineByTheRule(const std::string& field, int rule, bool title_seen) {
  switch (rule) {
    case 5:
      return "310 " + Slashed(SUBSTR(field, 4));
    case 6: {
      long long pos = 1;
      while (SUBSTR(field, pos, 3) != "20 ") ++pos;
      return "331 " + Slashed(ALLTRIM(SUBSTR(field, pos + 3)));
    }
    default:  // 7 and 9
      return title_seen ? "" : "331 " + Slashed(ALLTRIM(SUBSTR(field, 4)));
  }
}

TEST(AldTitleLines, GeneratedFieldsGiveTheRuleLine) {
  struct Start {
    const char* text;  // the field starts with it
    int rule;
  };
  const Start starts[] = {{"20 ", 6},   {"x20 ", 6},    {"xy20 ", 6},
                          {"xyz20 ", 6}, {"40 20 ", 6}, {"4020 ", 6},
                          {"21 ", 7},   {"23 ", 9},     {"19 ", 5}};
  // No piece holds a "2", so none makes a title of a later start.
  const std::vector<std::string> pieces = {
      "\x1F", "\x1F\x1F", " ", "  ", "\t", "\r\n", "Titel", "a", "b ", "/",
      "\xE4", "\x81" "ber", ".", "x"};
  std::mt19937 random(6);
  for (int n = 0; n < 20000; ++n) {
    const Start& start = starts[random() % std::size(starts)];
    std::string field = start.text;
    const int count = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) field += pieces[random() % pieces.size()];
    if (field.back() == ' ') field += "\x1F";  // a prepared field ends so
    const bool title_seen = random() % 2 == 0;
    SCOPED_TRACE(::testing::PrintToString(field) +
                 (title_seen ? " after a title" : ""));
    RecordBuffer rb;
    rb.cRecordId = "1";
    rb.lTitleSeen = title_seen;
    std::string line = field;
    PrepareField(line, rb.cRecordId, /*lAldKind=*/true);
    ASSERT_EQ(line, field) << "the generated field is not a prepared one";
    ASSERT_EQ(ConvertAldField(line, field.substr(0, 3), rb), start.rule);
    EXPECT_EQ(line, LineByTheRule(field, start.rule, title_seen));
    EXPECT_EQ(rb.lTitleSeen, title_seen || start.rule == 6);
  }
}

}  // namespace
}  // namespace trelvan
