#include "app/old_rules.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trelvan {
namespace {

// The tag as the preparation takes it: the first three characters.
std::string TagOf(const std::string& field) { return field.substr(0, 3); }

// The rows tried for a field's first bytes give the same first rule as
// trying every row, for fields made of every text of one to three bytes over
// the bytes the tests name (and blank, NUL and high bytes), each followed by
// texts that the field tests look for. Every rule is the answer for some
// field.
TEST(OldRuleDispatch, SameFirstRuleAsTheWholeChain) {
  const std::string bytes = std::string("0123456789ABDX D-\xDB\xE4") + '\0';
  const std::string suffixes[] = {"", " x", "000 D-1", "00 D-", "000 ", "068 ",
                                  "\xDB\xDB\xDB\xDB\xDB\xDB", "\xDB\xDB\xDB", "9"};
  std::vector<std::string> starts = {""};
  for (const char a : bytes) {
    starts.push_back(std::string(1, a));
    for (const char b : bytes) {
      starts.push_back(std::string{a, b});
      for (const char c : bytes) starts.push_back(std::string{a, b, c});
    }
  }
  std::set<int> fired;
  for (const std::string& start : starts) {
    for (const std::string& suffix : suffixes) {
      const std::string field = start + suffix;
      const std::string tag = TagOf(field);
      const int whole = internal::FirstOldRuleThatHolds(field, tag, false);
      ASSERT_EQ(whole, internal::FirstOldRuleThatHolds(field, tag, true))
          << "field \"" << field << "\"";
      fired.insert(whole);
    }
  }
  for (int rule = 0; rule <= 31; ++rule) EXPECT_EQ(1u, fired.count(rule)) << rule;
}

struct ChainCase {
  const char* name;
  std::string field;  // as the preparation leaves it
  int rule;           // expected rule number, 0: no rule
  std::string result;
  std::string media = "";  // cMedia afterwards (it starts empty)
};

TEST(OldRules, SingleFieldsNameTheirRule) {
  const ChainCase cases[] = {
      // Retagging keeps the indicator position unless the rule says rest4.
      {"060 to 700", "060 CD/H\x94rspiel", 1, "700 CD/H\x94rspiel"},
      {"061 keeps its indicator", "061CAS/x", 1, "700CAS/x"},
      {"190 loses its indicator", "190 Berlin", 6, "750cBerlin"},
      {"190 without content", "190", 6, "750c"},
      {"194", "194 H\x94rspiel", 7, "700t H\x94rspiel"},
      {"200", "200 Meier", 9, "100 Meier"},
      {"202 indicator letter", "202bMeier", 9, "100bMeier"},
      {"203", "203 Meier, Hans", 10, "104b Meier, Hans"},
      {"211", "211 Meier", 10, "104b Meier"},
      {"240 blank then indicator", "240aABC", 11, "200 aABC"},
      {"244", "244 Verlag", 11, "200  Verlag"},
      {"243", "243 Reihe", 12, "412  Reihe"},
      {"315 subfield marks", "315 Titel\x1F" "bZusatz", 13, "331 Titel/bZusatz"},
      {"335 marks in a row", "335 a\x1F\x1F" "b\x1F", 13, "331 a//b/"},
      {"350", "350 2. Aufl.", 14, "304  2. Aufl."},
      {"361", "361 Anmerkung", 16, "501 Anmerkung"},
      {"385 indicator letter", "385aX", 16, "501aX"},
      {"556 keeps an ISBN as text", "556 ISBN 3-12-345678-9", 20,
       "551 ISBN 3-12-345678-9"},
      {"588", "588 Bonn", 23, "750f Bonn"},

      // Dropped by tag.
      {"068", "068 abc", 2, ""},
      {"069", "069 abc", 2, ""},
      {"092", "092 abc", 3, ""},
      {"102", "102 abc", 4, ""},
      {"103", "103 abc", 4, ""},
      {"160", "160 abc", 5, ""},
      {"163", "163 abc", 5, ""},
      {"195", "195 abc", 8, ""},
      {"356", "356 abc", 15, ""},
      {"570", "570 abc", 22, ""},
      {"587", "587 abc", 22, ""},
      {"589", "589 abc", 24, ""},
      {"590", "590 abc", 24, ""},
      {"600", "600 abc", 25, ""},
      {"608", "608 abc", 25, ""},
      {"9A prefix", "9A1 abc", 26, ""},
      {"9D prefix", "9DF abc", 26, ""},

      // Medium codes from the text; case does not matter.
      {"433 cassette", "433 1 Cassette (60 Min.)", 17,
       "433 1 Cassette (60 Min.)", "c"},
      {"433 cd-rom", "433 1 cd-rom", 17, "433 1 cd-rom", "k"},
      {"433 both, cassette first", "433 CD-ROM und CASSETTE", 17,
       "433 CD-ROM und CASSETTE", "ck"},
      {"433 neither", "433 250 S. : Ill.", 17, "433 250 S. : Ill."},
      {"460 picture book", "460 Ein Bilderbuch", 18, "451 Ein Bilderbuch",
       "b"},
      {"460 other note", "460 Ein Buch", 18, "451 Ein Buch"},

      // Tests on the text of the field, after every tag rule.
      {"000 D- at 1", "000 D-123", 27, ""},
      {"000 D- at 2", "X000 D-123", 27, ""},
      {"000 D- at 3", "XY000 D-123", 27, ""},
      {"000 D- at 4 is no rule", "XYZ000 D-123", 0, "XYZ000 D-123"},
      {"000 D- as the whole field", "000 D-", 27, ""},
      {"000 D- cut short is no rule", "XY000 D", 0, "XY000 D"},
      {"068 at 3 ending the field", "XY068 ", 29, ""},
      {"000 at 2", "X000 abc", 28, ""},
      {"068 at 2", "X068 abc", 29, ""},
      {"068 at 3", "XY068 abc", 29, ""},
      {"068 at 4 is no rule", "XYZ068 abc", 0, "XYZ068 abc"},
      {"six full blocks", "\xDB\xDB\xDB\xDB\xDB\xDB" "abc", 30, ""},
      {"five full blocks", "\xDB\xDB\xDB\xDB\xDB" "x", 0,
       "\xDB\xDB\xDB\xDB\xDB" "x"},
      {"first character 9", "987 abc", 31, ""},
      {"9C is not a dropped prefix", "9C abc", 31, ""},

      // Order decides.
      {"9A prefix before first character 9", "9B0 abc", 26, ""},
      {"000 D- before 000 at 2", "0000 D-1", 27, ""},
      {"000 at 2 before first character 9", "9000 abc", 28, ""},

      // No rule: left unchanged for the acceptance step.
      {"089", "089 abc", 0, "089 abc"},
      {"001", "001 abc", 0, "001 abc"},
      {"tag prefix is no exact tag", "06", 0, "06"},
      {"empty", "", 0, ""},
      {"9 not first", "A9A abc", 0, "A9A abc"},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBuffer rb;
    std::string field = c.field;
    EXPECT_EQ(c.rule, ConvertOldField(field, TagOf(c.field), rb));
    EXPECT_EQ(c.result, field);
    EXPECT_EQ(c.media, rb.cMedia);
    EXPECT_EQ("", rb.cIsbn);
  }
}

TEST(OldRules, TagTestsUseTheTagNotTheRewrittenField) {
  // The preparation's tag decides even when the caller's tag views cField.
  RecordBuffer rb;
  std::string field = "460 Bilderbuch";
  const std::string_view tag(field.data(), 3);
  EXPECT_EQ(18, ConvertOldField(field, tag, rb));
  EXPECT_EQ("451 Bilderbuch", field);
  EXPECT_EQ("b", rb.cMedia);
}

TEST(OldRules, MediumCodesAreAddedOnce) {
  RecordBuffer rb;
  rb.cMedia = "dc";
  std::string field = "433 2 Cassetten, 1 CD-ROM";
  EXPECT_EQ(17, ConvertOldField(field, "433", rb));
  EXPECT_EQ("dck", rb.cMedia);
  field = "433 1 CD-ROM";
  EXPECT_EQ(17, ConvertOldField(field, "433", rb));
  EXPECT_EQ("dck", rb.cMedia);
  field = "460 Bilderbuch";
  EXPECT_EQ(18, ConvertOldField(field, "460", rb));
  field = "460 Noch ein BILDERBUCH";
  EXPECT_EQ(18, ConvertOldField(field, "460", rb));
  EXPECT_EQ("dckb", rb.cMedia);
}

// The ISBN text depends on the order of the 540 and 592 fields of a record.
struct IsbnCase {
  const char* name;
  std::vector<std::string> fields;  // in line order
  std::string isbn;                 // cIsbn afterwards (it starts empty)
};

TEST(OldRules, IsbnAndPriceTextFollowFieldOrder) {
  const IsbnCase cases[] = {
      {"isbn alone", {"540 3-12-345678-9"}, "ISBN 3-12-345678-9"},
      {"isbn then price", {"540 3-12-345678-9", "592 DM 12,80"},
       "ISBN 3-12-345678-9 DM 12,80"},
      {"price then isbn: prefix goes in front of all",
       {"592 DM 12,80", "540 3-12-345678-9"}, "ISBN DM 12,80 3-12-345678-9"},
      {"price alone gets no prefix", {"592 DM 12,80"}, "DM 12,80"},
      {"bare 3- is no number", {"540 3-"}, ""},
      {"bare 3- after trimming", {"540  3- "}, ""},
      {"bare DM is no price", {"592 DM"}, ""},
      {"3- and DM leave the text as it is",
       {"540 3-12", "540 3-", "592 DM"}, "ISBN 3-12"},
      {"second isbn joined by its blank, no second prefix",
       {"540 3-12-345678-9", "540 3-45-678901-2"},
       "ISBN 3-12-345678-9 3-45-678901-2"},
      {"an indicator letter runs the parts together",
       {"592 DM 5", "592xDM 6"}, "DM 5xDM 6"},
      {"a prefix in any case counts", {"540 isbn 3-12"}, "isbn 3-12"},
      {"a prefix without blank counts", {"540 ISBN3-12"}, "ISBN3-12"},
      {"a 556 isbn stays out", {"556 ISBN 3-12"}, ""},
      {"an empty 540 still puts the prefix", {"540"}, "ISBN "},
  };
  for (const IsbnCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBuffer rb;
    for (const std::string& original : c.fields) {
      std::string field = original;
      const int rule = ConvertOldField(field, TagOf(original), rb);
      EXPECT_TRUE(rule == 19 || rule == 20 || rule == 21) << original;
      if (rule != 20) {
        EXPECT_EQ("", field) << original;
      }
    }
    EXPECT_EQ(c.isbn, rb.cIsbn);
  }
}

}  // namespace
}  // namespace trelvan
