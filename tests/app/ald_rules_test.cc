/*
 * Checks the ALD field-mapping chain on a RecordBuffer. PrepareField trims a field and, for the
 * ALD kind, may strip a leading marker character. ConvertAldField then runs the numbered rules and
 * returns the one that fired, and ConvertField adds the logging, status and medium effects. A
 * dispatch test checks that picking rows by a tag's first byte finds the same first rule as
 * scanning the whole chain. Table tests pin each rule's output line and identifier, and later
 * tests feed several fields through one buffer to follow lTitleSeen, cStatus and cMedia.
 */
#include "app/ald_rules.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/conversion_support.h"
#include "app/field.h"
#include "app/record.h"
#include "app/run_state.h"
#include "runtime/console.h"

namespace trelvan {
namespace {

using testing::ConversionTest;
using testing::ScopedTempDir;

// One field through the preparation and the chain, as ConvertField runs it,
// with the number of the rule that fired.
int PrepareAndConvert(std::string& field, RecordBuffer& rb) {
  // Preparation runs before the tag is cut, so the tag is read from the trimmed, marker-stripped
  // field: "a00 4711" with an empty identifier becomes "00 4711" with tag "00". The identifier is
  // passed because for "00" the marker is stripped only while it is empty.
  PrepareField(field, rb.cRecordId, /*lAldKind=*/true);
  // substr(0, 3) on a field shorter than three bytes returns the whole field, so "" and "xy" reach
  // the chain as tags of length zero and two.
  const std::string tag = field.substr(0, 3);
  return ConvertAldField(field, tag, rb);
}

// Each test gets its own log file and console model from ConversionTest, so Log() holds only that
// test's lines.
class AldRulesTest : public ConversionTest {};

// The rows tried for a tag's first byte give the same first rule as trying
// every row, for fields made of every tag of one to three bytes over the
// bytes the tag tests name (and others: blank, control and high bytes),
// each followed by texts that the field tests look for, with and without a
// record identifier. Every rule of the chain is the answer for some field.
TEST(AldRuleDispatch, SameFirstRuleAsTheWholeChain) {
  // The set holds 39 bytes (10 digits, 13 upper-case letters, 12 lower-case letters, a blank and
  // three others), so 1 + 39 + 39*39 + 39*39*39 = 60880 tags are built, each tried with 7 suffixes
  // and 2 identifiers.
  const std::string bytes =
      std::string("0123456789ABCDFGLMNPSUZabcghlnpstuy \x01\x03\xE4");
  // The suffixes carry the texts that the position rules look for: a title "20 ", the rule-54
  // texts "3n", "9DF" and "9A", and an identifier line "00 4711".
  const std::string suffixes[] = {"", " x", "20 Titel", "3n", "00 4711",
                                  "9DF", "9A y"};
  // Starting the list with "" also tries fields that consist of a suffix alone.
  std::vector<std::string> tags = {""};
  for (const char a : bytes) {
    tags.push_back(std::string(1, a));
    for (const char b : bytes) {
      tags.push_back(std::string{a, b});
      for (const char c : bytes) tags.push_back(std::string{a, b, c});
    }
  }
  // Collects the rule of every combination; 0, for a field no rule takes, may also land here but
  // is not checked.
  std::set<int> fired;
  for (const std::string& tag : tags) {
    for (const std::string& suffix : suffixes) {
      const std::string field = tag + suffix;
      // The tag is cut from the whole field rather than from `tag`, because a suffix can extend a
      // short tag: "x" + "20 Titel" gives tag "x20".
      const std::string cTag = field.substr(0, 3);
      for (const char* id : {"", "4711"}) {
        // A fresh buffer per pair of calls makes sure both scans see the same identifier and an
        // unset title flag.
        RecordBuffer rb;
        rb.cRecordId = id;
        const int whole = internal::FirstAldRuleThatHolds(field, cTag, rb, false);
        const int indexed = internal::FirstAldRuleThatHolds(field, cTag, rb, true);
        // ASSERT ends the test at the first mismatch instead of reporting one failure for each of
        // the many remaining combinations.
        ASSERT_EQ(whole, indexed) << "field \"" << field << "\" id " << id;
        fired.insert(whole);
      }
    }
  }
  // A std::set holds each value once, so a count of 1 means that rule fired for at least one
  // field; all 56 rules must be reachable.
  for (int rule = 1; rule <= 56; ++rule) EXPECT_EQ(1u, fired.count(rule)) << rule;
}

// Single fields: the rule that takes them, the field line left, and the
// record identifier afterwards. Log lines are checked in the tests below.
TEST_F(AldRulesTest, SingleFieldsFireTheirRule) {
  struct Case {
    const char* name;
    std::string field;
    std::string id_before;  // cRecordId when the field arrives
    bool title_seen;        // lTitleSeen when the field arrives
    int rule;               // expected rule, 0 for none
    std::string line;       // cField after the chain ("" dropped)
    std::string id_after;   // cRecordId afterwards
  };
  const Case cases[] = {
      // Empty and one-character fields vanish without any rule.
      {"empty", "", "", false, 0, "", ""},
      {"blank", "   ", "", false, 0, "", ""},
      {"one character", " x ", "", false, 0, "", ""},
      // Record identifier: rule 1, the marker character of the
      // preparation, rule 55.
      {"identifier", "00 4711", "", false, 1, "", "4711"},
      {"later identifier replaces", "00 815", "4711", false, 1, "", "815"},
      {"marker before 00 while no id", "a00 4711", "", false, 1, "", "4711"},
      {"marker before 00 once id set", "a00 4711", "9", false, 56, "", "9"},
      {"two characters before 00", "AB00 4711", "", false, 55, "", "4711"},
      {"two characters, id set", "AB00 4711", "9", false, 56, "", "9"},
      {"100 while no id is an identifier", "100 Geschichte", "", false, 1, "",
       "Geschichte"},
      // Retagging rules, one per family.
      {"0c dropped", "0c xyz", "", false, 2, "", ""},
      {"marker before 01", "X01 abc", "1", false, 3, "089 abc", "1"},
      {"19 parts slashed", "19 a\x1F" "b", "1", false, 5, "310 a/b", "1"},
      {"22", "22 Reihe", "1", false, 8, "304 Reihe", "1"},
      {"24 content left out", "24 whatever", "1", false, 10, "341", "1"},
      {"25 dropped", "25 x", "1", false, 11, "", "1"},
      {"30a", "30a Name", "1", false, 12, "700  Name", "1"},
      {"30g dropped", "30g x", "1", false, 13, "", "1"},
      {"32Z dropped", "32Z x", "1", false, 14, "", "1"},
      {"37 dropped", "37 x", "1", false, 16, "", "1"},
      {"39", "39 x", "1", false, 17, "359 x", "1"},
      {"40", "40 Beispiel, Anna", "1", false, 18, "100 Beispiel, Anna", "1"},
      {"401", "401Name", "1", false, 18, "100 Name", "1"},
      {"402", "402Name", "1", false, 19, "104 Name", "1"},
      {"403", "403Name", "1", false, 20, "108 Name", "1"},
      {"41 editor", "41 Muster, Max", "1", false, 21,
       "100bMuster, Max \xAA[Hrsg.]", "1"},
      {"412 editor", "412X", "1", false, 22, "104bX \xAA[Hrsg.]", "1"},
      {"42x collaborator", "42x Y", "1", false, 23, "100b Y \xAA[Mitarb.]", "1"},
      {"43 adapter", "43 Y", "1", false, 24, "100bY \xAA[Bearb.]", "1"},
      {"47 translator", "47 Y", "1", false, 25,
       "100bY \xAA[\x9A" "bers.]", "1"},
      {"55 preface", "55 Y", "1", false, 26, "100bY \xAA[Vorr.]", "1"},
      {"56 epilogue", "56 Y", "1", false, 27, "100bY \xAA[Nachr.]", "1"},
      {"59 honoured person", "59 Y", "1", false, 28,
       "100bY \xAA[Gefeierte Person]", "1"},
      {"60", "60 Verlag", "1", false, 29, "200 Verlag", "1"},
      {"61", "61 Ort", "1", false, 30, "204 Ort", "1"},
      {"68 dropped", "68 x", "1", false, 31, "", "1"},
      {"70 prefix dropped", "70x y", "1", false, 32, "", "1"},
      {"72 dropped", "72 x", "1", false, 34, "", "1"},
      {"74", "74 x", "1", false, 35, "410 x", "1"},
      {"75", "75 x", "1", false, 36, "412 x", "1"},
      {"76", "76 2004", "1", false, 37, "425 2004", "1"},
      {"76p", "76p x", "1", false, 38, "501  x", "1"},
      {"77", "77 123 S.", "1", false, 39, "433 123 S.", "1"},
      {"81F", "81F x", "1", false, 40, "501  x", "1"},
      {"85", "85 x", "1", false, 41, "551 x", "1"},
      {"852", "852x", "1", false, 42, "451 x", "1"},
      {"87", "87 ISBN 3-1", "1", false, 43, "540aISBN 3-1", "1"},
      {"88", "88 x", "1", false, 44, "542ax", "1"},
      {"89Z dropped", "89Z x", "1", false, 45, "", "1"},
      {"90", "90 x", "1", false, 46, "544 x", "1"},
      {"90a", "90a x", "1", false, 47, "081  x", "1"},
      {"902 dropped", "902 x", "1", false, 48, "", "1"},
      {"92 no blank after 501", "92 abc", "1", false, 49, "501abc", "1"},
      {"97a dropped", "97a x", "1", false, 50, "", "1"},
      {"99n", "99n x", "1", false, 51, "002a x", "1"},
      {"9D prefix dropped", "9Dx y", "1", false, 52, "", "1"},
      // Titles.
      {"20 title", "20 Grundkurs Chemie", "1", false, 6,
       "331 Grundkurs Chemie", "1"},
      {"20 at 2-4", "x20   Titel", "1", false, 6, "331 Titel", "1"},
      {"20 title parts", "20 a\x1F" "b", "1", false, 6, "331 a/b", "1"},
      {"21 before a title", "21 Nebentitel", "1", false, 7, "331 Nebentitel",
       "1"},
      {"21 after a title", "21 Nebentitel", "1", true, 7, "", "1"},
      {"23 before a title", "23 x", "1", false, 9, "331 x", "1"},
      {"23 after a title", "23 x", "1", true, 9, "", "1"},
      // Headings.
      {"33 abbreviations", "33 \x1F" "s.Kind\x1F" "z.Geschichte", "1", false,
       15, "710 Kind / Geschichte", "1"},
      {"31 leading abbreviation", "31 s.Kind\x1F" "z.Zeit", "1", false, 15,
       "710 Kind / Zeit", "1"},
      {"31 without parts keeps s.", "31 s.Kind", "1", false, 15,
       "710 s.Kind", "1"},
      {"33 other part codes", "33 Kind\x1F" "aZeit", "1", false, 15,
       "710 Kind/aZeit", "1"},
      {"33 leading slash removed", "33 \x1F" "aX", "1", false, 15, "710 aX",
       "1"},
      {"100 pieces", "100\x1F" "a Geschichte\x1F" "b Neuzeit", "1", false, 15,
       "710 Geschichte; Neuzeit", "1"},
      {"100 empty pieces", "100\x1F" "a A\x1F\x1F" "b B\x1F", "1", false, 15,
       "710 A; B", "1"},
      {"100 once id set", "100 Geschichte", "1", false, 15, "710 Geschichte",
       "1"},
      // Edition.
      {"first edition dropped", "71 1.", "1", false, 33, "", "1"},
      {"edition number", "71 2.", "1", false, 33, "403 2. Aufl.", "1"},
      {"edition text with number", "71 2. Aufl.", "1", false, 33,
       "403 2. Aufl. Aufl.", "1"},
      {"edition dot alone", "71 .", "1", false, 33, "403 . Aufl.", "1"},
      {"edition word", "71 Neubearb.", "1", false, 33, "403 Neubearb.", "1"},
      {"edition without dot", "71 2", "1", false, 33, "403 2", "1"},
      // Rules 53 and 54 drop silently.
      {"31b first character 3", "31b xyz", "1", false, 53, "", "1"},
      {"45 first character 4", "45 xyz", "1", false, 53, "", "1"},
      {"byte 0x01 first", "\x01" "abc", "1", false, 53, "", "1"},
      {"20 without blank", "20abc", "1", false, 54, "", "1"},
      {"3n at 2-3", "x3nabc", "1", false, 54, "", "1"},
      {"9DF at 2-4", "x9DFabc", "1", false, 54, "", "1"},
      {"20 at 3-4", "xy20abc", "1", false, 54, "", "1"},
      {"9A at 3-4", "xy9Aabc", "1", false, 54, "", "1"},
      // Order decides: rule 1 before rule 6, rule 6 before the category
      // rules, the exact and prefix tag rules before the first-character
      // rule 53.
      {"00 before title test", "00 20 X", "", false, 1, "", "20 X"},
      {"title at 4-6 before 40", "40 20 Jahre", "1", false, 6, "331 Jahre",
       "1"},
      {"title at 3-5 before 402", "4020 Jahre", "1", false, 6, "331 Jahre",
       "1"},
      {"33 prefix before rule 53", "33x Thema", "1", false, 15, "710  Thema",
       "1"},
      {"42 prefix before rule 53", "42 Y", "1", false, 23,
       "100bY \xAA[Mitarb.]", "1"},
      {"92 exact before rule 53", "92 -x", "1", false, 49, "501-x", "1"},
      {"9D prefix before rule 53", "9D x", "1", false, 52, "", "1"},
      {"81 exact before rule 53", "81 x", "1", false, 40, "501 x", "1"},
  };
  // Each case gets a fresh buffer, so the identifier and title flag of one case never carry into
  // the next. Only the two rule-56 cases reach the log, numbered 1 because the buffer's record
  // number is left at its start value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBuffer rb;
    rb.cRecordId = c.id_before;
    rb.lTitleSeen = c.title_seen;
    std::string field = c.field;
    EXPECT_EQ(PrepareAndConvert(field, rb), c.rule);
    EXPECT_EQ(field, c.line);
    EXPECT_EQ(rb.cRecordId, c.id_after);
  }
  // None of these writes a log line.
  EXPECT_EQ(Log(), std::string(
      "     1: a00 4711\r\n"
      "     1: AB00 4711\r\n"));
}

// "57 xyz" matches no rule. The field is not stored and is logged with the record number plus one
// (6 gives 7). The console stays untouched: row 1 is blank and the cursor row is 0.
TEST_F(AldRulesTest, UnplacedFieldIsLoggedWithRecordNumber) {
  RecordBuffer rb;
  rb.nRecord = 6;
  rb.cRecordId = "1";
  ConvertField("57 xyz", rb, true);
  EXPECT_TRUE(rb.aFields.empty());
  EXPECT_EQ(Log(), "     7: 57 xyz\r\n");
  EXPECT_EQ(ScreenRow(1), "");  // log only: the console shows nothing
  EXPECT_EQ(ConsoleScreen().Row(), 0);
}

// A "09" field becomes a 010 line that keeps everything after "09 ", sets cStatus to "u", and is
// logged under the sub-record heading with a note. In these cases the note is the first run of
// digits after the blanks: "09  47 - 11" is stored as "010  47 - 11" with note "47".
TEST_F(AldRulesTest, SubRecordRuleSetsStatusAndNotes) {
  struct Case {
    const char* field;
    const char* note;  // the log note after " -> "
  };
  const Case cases[] = {
      {"09 4711+2", "4711"},
      {"09 4711-1+2", "4711"},
      {"09  47 - 11", "47"},
      {"09 4711", "4711"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Each case writes to a log in its own temporary directory, so Log() returns only that case's
    // heading and line instead of the lines of all earlier cases.
    ScopedTempDir dir;
    LOGFILE = dir.File("cat_1.LOG");
    RecordBuffer rb;
    ConvertField(c.field, rb, true);
    EXPECT_EQ(rb.cStatus, "u");
    const std::string line = "010 " + std::string(c.field).substr(3);
    ASSERT_EQ(rb.aFields.size(), 1u);
    EXPECT_EQ(rb.aFields[0], line);
    EXPECT_EQ(Log(), "\r\n        *** Untersatz: ***\r\n     1: " + line +
                         " -> " + c.note + "\r\n");
  }
}

// Fields go through one buffer in order. A 21 or 23 field is kept as 331 only while no title has
// been seen, so "21 Nachher" and "23 Auch nachher" are dropped after "20 Titel". "40 20 Jahre"
// still gives 331, because rule 6 comes before the author rule and no title flag holds it back.
TEST_F(AldRulesTest, TitleFlagDecidesFurtherTitles) {
  RecordBuffer rb;
  rb.cRecordId = "1";
  for (const char* field : {"21 Vorher", "23 Auch vorher", "20 Titel",
                            "21 Nachher", "23 Auch nachher", "40 20 Jahre"}) {
    ConvertField(field, rb, true);
  }
  EXPECT_TRUE(rb.lTitleSeen);
  EXPECT_EQ(rb.aFields, (std::vector<std::string>{
                            "331 Vorher", "331 Auch vorher", "331 Titel",
                            "331 Jahre"}));
}

// Rule 7 stores a 331 line but leaves lTitleSeen false; only the rule-6 title in "40 20 Jahre"
// sets it.
TEST_F(AldRulesTest, FurtherTitleDoesNotSetTheFlag) {
  RecordBuffer rb;
  rb.cRecordId = "1";
  ConvertField("21 Nebentitel", rb, true);
  EXPECT_FALSE(rb.lTitleSeen);
  ConvertField("40 20 Jahre", rb, true);
  EXPECT_TRUE(rb.lTitleSeen);
}

// Only 193 fields count, and in any letter case. The medium code "g" is appended to cMedia, after
// codes already there, and never twice. "Grossdruck" spelled with "ss" adds nothing.
TEST_F(AldRulesTest, LargePrintAddsMediumCodeOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> fields;
    std::string media_before;
    std::string media_after;
  };
  const Case cases[] = {
      {"upper case", {"193 GRO\xE1" "DRUCK"}, "", "g"},
      {"mixed case, twice", {"193 Gro\xE1" "druck", "193 in gRO\xE1" "dRUCK"},
       "", "g"},
      {"after other codes", {"193 gro\xE1" "druck"}, "d", "dg"},
      {"already there", {"193 gro\xE1" "druck"}, "g", "g"},
      {"ss is not the sharp s", {"193 Grossdruck"}, "", ""},
      {"other tags do not count", {"33 Gro\xE1" "druck"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBuffer rb;
    rb.cRecordId = "1";
    rb.cMedia = c.media_before;
    // All fields of a case share one buffer, so the second 193 field in the "twice" case checks
    // that the code is not added again.
    for (const std::string& field : c.fields) ConvertField(field, rb, true);
    EXPECT_EQ(rb.cMedia, c.media_after);
  }
}

// The marker is stripped only for the ALD kind. Before "00" it is stripped only while the
// identifier is empty, and before "01" even with one set. The marker test reads the untrimmed
// field: " X01 abc" has "01" one place later and keeps its "X", losing only the blank. A
// one-character field becomes "".
TEST(PrepareField, MarkerCharacterOnlyForTheAldKind) {
  struct Case {
    std::string field;
    std::string id;
    bool ald;
    std::string prepared;
  };
  const Case cases[] = {
      {"a00 4711", "", true, "00 4711"},
      {"a00 4711", "", false, "a00 4711"},
      {"a00 4711", "1", true, "a00 4711"},
      {"X01 abc", "1", true, "01 abc"},
      {"X01 abc", "1", false, "X01 abc"},
      {" X01 abc", "1", true, "X01 abc"},  // trimmed only after the test
      {"\t 331 x  ", "", false, "331 x"},
      {"x", "", false, ""},
      {"xy", "", true, "xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string field = c.field;
    PrepareField(field, c.id, c.ald);
    EXPECT_EQ(field, c.prepared);
  }
}

}  // namespace
}  // namespace trelvan
