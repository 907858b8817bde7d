// Rules 6 (a title) and 54 (dropped) test cField for literals at fixed
// positions. This pins those rows to TextAtIs for every short field over
// the bytes of their literals: near the end of the field, one byte short,
// and at each position.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ald_rules.h"
#include "app/field.h"
#include "app/field_text.h"
#include "app/record.h"
#include "runtime/text.h"

namespace trelvan {
namespace {

using internal::TextAtIs;

bool AnyAt(std::string_view field,
           std::initializer_list<std::pair<size_t, std::string_view>> texts) {
  for (const auto& [pos, text] : texts) {
    if (TextAtIs(field, pos, text)) return true;
  }
  return false;
}

// The rule for a field that no tag rule takes: "20 " at characters 1 to 4
// is a title, the texts of rule 54 drop the field, anything else is logged.
int RuleByPosition(std::string_view field) {
  if (AnyAt(field, {{1, "20 "}, {2, "20 "}, {3, "20 "}, {4, "20 "}})) return 6;
  if (AnyAt(field, {{1, "20"}, {2, "3n"}, {2, "20"}, {2, "9DF"}, {3, "20"},
                    {3, "3n"}, {3, "9A"}})) {
    return 54;
  }
  return EMPTY(field) ? 0 : 56;
}

// Every field made of one of `prefixes` and up to `length` bytes of `tail`.
std::vector<std::string> FieldsOf(const std::vector<std::string>& prefixes,
                                  const std::string& tail, size_t length) {
  std::vector<std::string> fields;
  std::vector<std::string> level = {""};
  for (size_t n = 0; n <= length; ++n) {
    std::vector<std::string> next;
    for (const std::string& t : level) {
      for (const std::string& prefix : prefixes) fields.push_back(prefix + t);
      for (const char c : tail) next.push_back(t + c);
    }
    level = std::move(next);
  }
  return fields;
}

TEST(AldTextAt, TitleAndDropRowsReadTheBytesAtTheirPositions) {
  // No tag rule takes a field that starts with "x", "y" or "20".
  for (const std::string& field : FieldsOf({"x", "y", "20"}, "20 3n9DFA", 5)) {
    std::string prepared = field;
    PrepareField(prepared, "1", /*lAldKind=*/true);
    if (prepared != field) continue;  // not a field the chain receives
    SCOPED_TRACE(::testing::PrintToString(field));
    RecordBuffer rb;
    rb.cRecordId = "1";
    ASSERT_EQ(internal::FirstAldRuleThatHolds(field, field.substr(0, 3), rb,
                                              /*lByFirstByte=*/true),
              RuleByPosition(field));
  }
}

}  // namespace
}  // namespace trelvan
