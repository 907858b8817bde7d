// Corner cases of the record conversion where the rule order, a text
// position beyond the end of a field, the asymmetric ALLTRIM or the token
// scan decide the bytes of the output. Every expected value is worked out
// from the rules by hand; the comment of each group names what decides it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/ald_rules.h"
#include "app/assemble.h"
#include "app/conversion_support.h"
#include "app/field.h"
#include "app/old_accept.h"
#include "app/old_rules.h"
#include "app/record.h"
#include "app/run_state.h"
#include "app/xwrite.h"

namespace trelvan {
namespace {

using testing::ConversionTest;
using testing::ScopedTempDir;
using Lines = std::vector<std::string>;

constexpr std::string_view kNul("\0", 1);
constexpr std::string_view kMark = "\x02";

std::string Line(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line.append(piece);
  return line;
}

const std::string kVolumesHeading = "\r\n        *** Mehrere B\xE4nde: ***\r\n";
const std::string kCheckHeading = "\r\n        *** Pr\xFC" "fen: ***\r\n";
const std::string kSubRecordHeading = "\r\n        *** Untersatz: ***\r\n";
const std::string kNoTitleHeading =
    "\r\n        *** Kein Titel vorhanden: ***\r\n";

class ReviewConversionTest : public ConversionTest {
 protected:
  // A fresh log for one case of a table.
  void FreshLog() {
    case_dir_ = std::make_unique<ScopedTempDir>();
    LOGFILE = case_dir_->File("cat_1.LOG");
    cOutFile = case_dir_->File("cat_1.mab");
  }

 private:
  std::unique_ptr<ScopedTempDir> case_dir_;
};

// ---------------------------------------------------------------------------
// The ALD chain on single prepared fields.

struct AldCase {
  const char* name;
  std::string field;
  std::string id_before;  // cRecordId when the field arrives
  int rule;               // the rule that fires, 0 for none
  std::string line;       // cField after the chain, "" when dropped
  std::string id_after;
  std::string media = "";  // cMedia afterwards (it starts empty)
};

TEST_F(ReviewConversionTest, AldChainCorners) {
  const AldCase cases[] = {
      // Rules 1 to 5 stand before the title rule 6 and take a field whose
      // content starts with "20 ".
      {"0c before title", "0c 20 X", "1", 2, "", "1"},
      {"01 before title", "01 20 X", "1", 3, "089 20 X", "1"},
      {"09 before title", "09 20 X", "1", 4, "010 20 X", "1"},
      {"19 before title", "19 20 X", "1", 5, "310 20 X", "1"},

      // Rule 6 takes fields of later categories whose content starts with
      // "20 " at characters 4-6, or whose category ends in "20" at 3-5.
      {"24 content 20", "24 20 X", "1", 6, "331 X", "1"},
      {"33 content 20", "33 20 X", "1", 6, "331 X", "1"},
      {"71 content 20", "71 20 1.", "1", 6, "331 1.", "1"},
      {"92 content 20", "92 20 X", "1", 6, "331 X", "1"},
      {"77 then 20 at 3-5", "7720 X", "1", 6, "331 X", "1"},
      // The first of the positions 1-3, 2-4, 3-5, 4-6 that holds "20 "
      // decides where the title starts.
      {"20 at 3-5, not at 1-3", "2020 Jahre", "1", 6, "331 Jahre", "1"},
      {"20 at 1-3 and 4-6", "20 20 Jahre", "1", 6, "331 20 Jahre", "1"},
      {"20 at 2-4 and 5-7", "X20 20 Jahre", "1", 6, "331 20 Jahre", "1"},
      {"20 at 5-7 is no title", "40  20 Jahre", "1", 18, "100  20 Jahre",
       "1"},
      // The title is trimmed (leading TAB included), parts become "/".
      {"title after a TAB", "20 \tTitel", "1", 6, "331 Titel", "1"},
      {"title at 3-5 after a TAB, with parts", "ab20 \tTitel\x1F" "b", "1", 6,
       "331 Titel/b", "1"},
      // Rules 7 and 9 build their line as rule 6 does.
      {"21 parts", "21 a\x1F" "b", "1", 7, "331 a/b", "1"},
      {"23 after a TAB", "23 \tX", "1", 9, "331 X", "1"},

      // A field of two characters has a two-character tag: the prefix rules
      // take it, the exact tag rules do not.
      {"42 alone", "42", "1", 23, "100b \xAA[Mitarb.]", "1"},
      {"33 alone", "33", "1", 15, "710 ", "1"},
      {"70 alone", "70", "1", 32, "", "1"},
      {"24 alone is no 341", "24", "1", 56, "", "1"},
      {"20 alone", "20", "1", 54, "", "1"},

      // Rule 54 stands before rule 55: the identifier is not taken.
      {"20 at 2-3 before 00 at 3-5", "x200 abc", "", 54, "", ""},
      {"20 at 1-2 before 00 at 3-5", "2000 abc", "", 54, "", ""},
      // Rule 55 takes the identifier untrimmed from character 6 on.
      {"rule 55 keeps the blank", "AB00  X", "", 55, "", " X"},

      // Heading text: the leading cuts of 4.1 and 4.2, the sequences, the
      // trim, the slashes and the one leading "/" that goes.
      {"third character dot", "31 ab.Kind\x1F" "z.Zeit", "1", 15,
       "710 Kind / Zeit", "1"},
      {"second, then third character dot", "31 s.ab.Kind\x1F" "z.Zeit", "1",
       15, "710 Kind / Zeit", "1"},
      {"blank dot sequence", "33 A\x1F" " .B", "1", 15, "710 A / B", "1"},
      {"slash left by the trim goes, the blank after it stays",
       "33  \x1F" "s.Kind", "1", 15, "710  Kind", "1"},
      {"only one leading slash goes", "33 \x1F\x1F" "X", "1", 15, "710 /X",
       "1"},
      {"trailing blank of the sequence trimmed", "33 A\x1F" "z.", "1", 15,
       "710 A /", "1"},
      {"100 keeps a semicolon of its own", "100\x1F" "a X;", "1", 15,
       "710 X;", "1"},
      {"100 without text in its pieces", "100\x1F" "a\x1F" "b", "1", 15,
       "710 ", "1"},
      {"100 text before the first piece", "100 Welt\x1F" "a Krieg", "1", 15,
       "710 Welt; Krieg", "1"},
      {"100 first character always removed", "100Welt", "1", 15, "710 elt",
       "1"},
      {"193 large print with parts", "193 Gro\xE1" "druck\x1F" "z.X", "1", 15,
       "710 Gro\xE1" "druck / X", "1", "g"},
      {"193 word split by a part separator", "193 GRO\x1F\xE1" "DRUCK", "1",
       15, "710 GRO/\xE1" "DRUCK", "1", ""},

      // Edition: "1." is dropped only when the rest is exactly "1."; the
      // numeric test is the one of ISNUM.
      {"blank before 1.", "71  1.", "1", 33, "403  1. Aufl.", "1"},
      {"0.", "71 0.", "1", 33, "403 0. Aufl.", "1"},
      {"00.", "71 00.", "1", 33, "403 00. Aufl.", "1"},
      {"-1.", "71 -1.", "1", 33, "403 -1. Aufl.", "1"},
      {"1..", "71 1..", "1", 33, "403 1.. Aufl.", "1"},
      {"letter", "71 a.", "1", 33, "403 a.", "1"},
      {"blank then dot", "71  .", "1", 33, "403  .", "1"},
  };
  for (const AldCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLog();
    RecordBuffer rb;
    rb.cRecordId = c.id_before;
    std::string field = c.field;
    PrepareField(field, rb.cRecordId, /*lAldKind=*/true);
    const std::string tag = field.substr(0, 3);
    EXPECT_EQ(ConvertAldField(field, tag, rb), c.rule);
    EXPECT_EQ(field, c.line);
    EXPECT_EQ(rb.cRecordId, c.id_after);
    EXPECT_EQ(rb.cMedia, c.media);
  }
}

// The note of the sub-record rule is the rest of the field, cut before "+"
// and then before "-"; without either it is the rest as it stands.
TEST_F(ReviewConversionTest, SubRecordNoteText) {
  struct Case {
    const char* field;
    std::string log;
  };
  const Case cases[] = {
      {"09  4711", kSubRecordHeading + "     1: 010  4711 ->  4711\r\n"},
      {"09 +2", kSubRecordHeading + "     1: 010 +2 -> \r\n"},
      {"09 47-11+2", kSubRecordHeading + "     1: 010 47-11+2 -> 47\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    FreshLog();
    RecordBuffer rb;
    ConvertField(c.field, rb, true);
    EXPECT_EQ(Log(), c.log);
  }
}

// ---------------------------------------------------------------------------
// Record assembly.

// The cut test and the note test on texts behind the marker that are
// shorter than the characters they look at: "characters a to b" is then
// shorter, and "00" does not differ from "00 ".
TEST_F(ReviewConversionTest, CutAndNoteTestsOnShortVolumeTexts) {
  struct Case {
    const char* text;  // behind the marker
    bool cut;          // ALD kind: the line ends before the marker
    bool noted;
  };
  const Case cases[] = {
      {"0", true, true},    {"2", true, true},     {"3", true, true},
      {"x0", true, true},   {"x2", true, true},    {"x3", true, true},
      {"06", true, true},   {"3n", true, false},   {"00", false, false},
      {"20", false, false}, {"x00", false, false}, {"x20", false, false},
  };
  for (const Case& c : cases) {
    for (const bool ald : {true, false}) {
      SCOPED_TRACE(std::string(c.text) + (ald ? " ALD" : " OLD"));
      FreshLog();
      RecordBuffer rb;
      const std::string title = ald ? "20 T" : "331 T";
      AssembleLine(Line({title, kMark, c.text}), rb, ald);
      const std::string whole = "331 T\x02" + std::string(c.text);
      EXPECT_EQ(rb.aFields, Lines{ald && c.cut ? "331 T" : whole});
      const std::string notes = (ald ? kVolumesHeading : kCheckHeading) +
                                "     1: " + c.text + "\r\n";
      EXPECT_EQ(Log(), c.noted ? notes : "");
    }
  }
}

// A segment of a NUL byte alone is not EMPTY: it passes the cut test and is
// noted.
TEST_F(ReviewConversionTest, NulSegmentIsNoted) {
  RecordBuffer rb;
  AssembleLine(Line({"20 T", kMark, kNul}), rb, true);
  EXPECT_EQ(rb.aFields, Lines{"331 T"});
  EXPECT_EQ(Log(), kVolumesHeading + "     1: " + std::string(kNul) + "\r\n");
}

// The tests on the volume text see it trimmed, the fields keep the marker
// and the blank in front of the category: "20 " then stands at characters
// 3-5 (the title is the text after it) and "00 " at 3-5 is a record number
// only while the record has none.
TEST_F(ReviewConversionTest, CategoryBehindMarkerAndBlank) {
  RecordBuffer rb;
  ConvertLines({Line({"00 1", kNul, "20 A", kNul, kMark, " 20 Band 2", kNul,
                      kMark, " 00 9"})},
               true, rb);
  EXPECT_EQ(Mab(),
            "### 00001nM2.01000024      h\r\n"
            "001 1\r\n331 A\r\n331 Band 2\r\n\r\n");
  EXPECT_EQ(Log(), "     1: \x02 00 9\r\n");  // rule 56: the identifier is set
}

// The sub-record test looks at the line after the cut of the ALD kind: a
// "*EKZ-" behind the first marker is noted as a volume and sets nothing;
// the OLD kind keeps it in the line.
TEST_F(ReviewConversionTest, SubRecordTestSeesTheLineAfterTheCut) {
  {
    SCOPED_TRACE("ALD, supplier text behind the marker");
    FreshLog();
    RecordBuffer rb;
    AssembleLine(Line({"20 T", kMark, "95 *EKZ-1 (u) x"}), rb, true);
    EXPECT_EQ(rb.cStatus, "h");
    EXPECT_EQ(Log(), kVolumesHeading + "     1: 95 *EKZ-1 (u) x\r\n");
    EXPECT_EQ(rb.aFields, Lines{"331 T"});
  }
  {
    SCOPED_TRACE("ALD, supplier text before the marker");
    FreshLog();
    RecordBuffer rb;
    AssembleLine(Line({"20 T", kNul, "95 *EKZ-1 (u) x", kMark, "Bd. 2"}), rb,
                 true);
    EXPECT_EQ(rb.cStatus, "u");
    EXPECT_EQ(Log(), kVolumesHeading + "     1: Bd. 2\r\n" + kSubRecordHeading +
                         "     1: 20 T" + std::string(kNul) +
                         "95 *EKZ-1 (u) x\r\n");
  }
  {
    SCOPED_TRACE("OLD, supplier text behind the marker");
    FreshLog();
    RecordBuffer rb;
    AssembleLine(Line({"331 T", kMark, "95 *EKZ-1 (u) x"}), rb, false);
    EXPECT_EQ(rb.cStatus, "u");
    EXPECT_EQ(Log(), kCheckHeading + "     1: 95 *EKZ-1 (u) x\r\n" +
                         kSubRecordHeading +
                         "     1: 331 T\x02" "95 *EKZ-1 (u) x\r\n");
    EXPECT_EQ(rb.aFields, Lines{"331 T\x02" "95 *EKZ-1 (u) x"});
  }
}

// The supplier test runs before the fields: the status letter of the line
// is overwritten by the sub-record rule of a field of the same line.
TEST_F(ReviewConversionTest, SubRecordRuleOverridesTheSupplierStatus) {
  RecordBuffer rb;
  ConvertLines({Line({"09 1", kNul, "95 *EKZ-2 (y) x", kNul, "20 T"})}, true,
               rb);
  EXPECT_EQ(Mab(), "### 00001nM2.01000024      u\r\n010 1\r\n331 T\r\n\r\n");
  EXPECT_EQ(Log(), kSubRecordHeading + "     1: 09 1" + std::string(kNul) +
                       "95 *EKZ-2 (y) x" + std::string(kNul) + "20 T\r\n" +
                       kSubRecordHeading + "     1: 010 1 -> 1\r\n");
}

// The record identifier belongs to its line: a line whose only field is
// the identifier gives no record, and the next line starts without it.
TEST_F(ReviewConversionTest, IdentifierOfALineWithoutFieldLinesIsLost) {
  RecordBuffer rb;
  ConvertLines({"00 4711", "20 T", "00 815"}, true, rb);
  EXPECT_EQ(Mab(), "### 00001nM2.01000024      h\r\n331 T\r\n\r\n");
  EXPECT_EQ(Log(), "");
}

// ---------------------------------------------------------------------------
// XWRITE.

// Unsigned bytes decide, upper case before lower case, a shorter line that
// agrees first.
TEST_F(ReviewConversionTest, SortByUnsignedBytes) {
  std::vector<std::string> fields = {"331 \x94l", "331 zoo", "331 ab",
                                     "331 Zoo", "331 \x81", "331 a", "331"};
  EXPECT_EQ(FormatRecord(fields, 0, "", "", "h", "").text,
            "### 00001nM2.01000024      h\r\n"
            "331\r\n331 Zoo\r\n331 a\r\n331 ab\r\n331 zoo\r\n331 \x81\r\n"
            "331 \x94l\r\n");
}

// Three lines that rank equal (they differ only in trailing blanks) come
// out in the order of the quicksort: pivot "331 T" goes last, then the
// partition of the three swaps them into "100", "100 ", "100  ".
TEST_F(ReviewConversionTest, EqualLinesInQuicksortOrder) {
  std::vector<std::string> fields = {"100 ", "331 T", "100", "100  "};
  EXPECT_EQ(FormatRecord(fields, 0, "", "", "h", "").text,
            "### 00001nM2.01000024      h\r\n"
            "100\r\n100 \r\n100 \r\n331 T\r\n");
  EXPECT_EQ(fields, (Lines{"100", "100 ", "100  ", "331 T"}));
}

// Line shaping: ALLTRIM takes leading TABs but only trailing blanks; the
// fourth character stays whatever it is.
TEST_F(ReviewConversionTest, LineShapingWithTabs) {
  std::vector<std::string> fields = {"425 \t2004", "426 2004\t", "427\t2004"};
  EXPECT_EQ(FormatRecord(fields, 0, "", "ISBn 1", "h", "").text,
            "### 00001nM2.01000024      h\r\n"
            "425 2004\r\n426 2004\t\r\n427\t2004\r\n540zISBn 1\r\n");
}

// The "010 " test reads the record text as written: the ISBN line counts,
// a line that ends in "010" does not, and a blank trimmed away is gone.
TEST_F(ReviewConversionTest, UntitledRecordAnd010InTheText) {
  struct Case {
    const char* name;
    Lines fields;
    std::string isbn;
    std::string log;  // "" when passed over silently
  };
  const Case cases[] = {
      {"010 in the ISBN line", {"100 A"}, "ISBN 3-89010 1", ""},
      {"010 at a line end", {"100 A1010"}, "",
       kNoTitleHeading +
           "### 00001nM2.01000024      h\r\n100 A1010\r\n\r\n"},
      {"010 before a trimmed blank", {"100 A010 "}, "",
       kNoTitleHeading +
           "### 00001nM2.01000024      h\r\n100 A010\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLog();
    std::vector<std::string> fields = c.fields;
    XWRITE(fields, 0, "", c.isbn, "h", "");
    EXPECT_EQ(Mab(), "");
    EXPECT_EQ(Log(), c.log);
  }
}

// ---------------------------------------------------------------------------
// The OLD chain and the acceptance step.

TEST(ReviewOldRules, IsbnAndTagCorners) {
  struct Case {
    const char* name;
    std::string field;
    int rule;
    std::string result;
    std::string isbn;  // cIsbn afterwards (it starts empty)
  };
  const Case cases[] = {
      {"TAB before the number is trimmed", "540\t3-12", 19, "", "ISBN 3-12"},
      {"3 is not 3-", "540 3", 19, "", "ISBN 3"},
      {"ISB is no prefix", "540 ISB", 19, "", "ISBN ISB"},
      {"dm is not DM", "592 dm", 21, "", "dm"},
      {"068 at 2-5", "0068 x", 29, "", ""},
      {"000 without D- is no rule", "000 x", 0, "000 x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBuffer rb;
    std::string field = c.field;
    EXPECT_EQ(ConvertOldField(field, c.field.substr(0, 3), rb), c.rule);
    EXPECT_EQ(field, c.result);
    EXPECT_EQ(rb.cIsbn, c.isbn);
  }
}

TEST_F(ReviewConversionTest, OldAcceptanceCorners) {
  struct Case {
    const char* name;
    std::string field;  // before the OLD chain
    Lines lines;
    std::string log;
    std::string media = "";
  };
  const Case cases[] = {
      // Containment in the list text: "#" counts as a character of a tag,
      // a blank never occurs in the list.
      {"#08 inside #089#", "#089 abc", {"#089 abc"}, ""},
      {"1#1 across two entries", "1#1", {"1#1"}, ""},
      {"5#7 across two entries", "5#7 x", {"5#7 x"}, ""},
      {"##3 after the empty slot", "##3", {"##3"}, ""},
      {"000 refused", "000 x", {}, "     1: 000 x\r\n"},
      {"00 with a blank refused", "00 x", {}, "     1: 00 x\r\n"},
      {"12 with a blank refused", "12 x", {}, "     1: 12 x\r\n"},

      // The 433 split: TOKEN passes over runs of delimiters and leading
      // ones; the second piece ends at the next ";".
      {"semicolon run counts as one", "433 a ;; b ; c", {"433 a", "435 b"},
       ""},
      {"leading semicolon after the colon with a later split",
       "433 a : ;b ; c", {"433 a", "434 b", "435 c"}, ""},
      {"semicolon and blank after the colon with a later split",
       "433 a : ; b ; c", {"433 a", "434 b", "435 c"}, ""},
      {"empty piece between two splits", "433 a ; ; b", {"433 a", "435 "},
       ""},
      {"colon right after the tag", "433 :a", {"433", "434 a"}, ""},
      {"semicolon at the end is no split", "433 a : b ;",
       {"433 a", "434 b ;"}, ""},
      {"colon without blanks", "433 a:b", {"433 a", "434 b"}, ""},
      {"semicolon behind a second colon is lost", "433 a : b : c ; d",
       {"433 a", "434 b"}, ""},

      // Medium code of a 700 line: the slash belongs to the code.
      {"CD without slash", "700CD", {"700CD"}, ""},
      {"CAS without slash", "700CAS x", {"700CAS x"}, ""},
      {"cd/ at the end", "700cd/", {"700cd/"}, "", "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshLog();
    RecordBuffer rb;
    ConvertField(c.field, rb, /*lAldKind=*/false);
    EXPECT_EQ(rb.aFields, c.lines);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(rb.cMedia, c.media);
  }
}

}  // namespace
}  // namespace trelvan
