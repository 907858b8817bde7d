#include "app/assemble.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/conversion_support.h"
#include "app/record.h"
#include "app/run_state.h"
#include "runtime/console.h"

namespace trelvan {
namespace {

using testing::ConversionTest;

class AssembleTest : public ConversionTest {};

// Builds a line from pieces that may hold NUL bytes.
std::string Line(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line.append(piece);
  return line;
}

constexpr std::string_view kNul("\0", 1);
constexpr std::string_view kMark = "\x02";

const char kVolumesHeading[] = "        *** Mehrere B\xE4nde: ***\r\n";
const char kCheckHeading[] = "        *** Pr\xFC" "fen: ***\r\n";

// The example of record assembly: three fields, two volumes behind markers.
TEST_F(AssembleTest, VolumeNotesAndCutLine) {
  RecordBuffer rb;
  rb.nRecord = 6;
  ConvertLines({Line({"00 4711", kNul, "20 Grundkurs Chemie", kNul,
                      "40 Beispiel, Anna", kMark, "Bd. 1", kMark, "Bd. 2"})},
               true, rb);
  EXPECT_EQ(Log(), std::string("\r\n") + kVolumesHeading +
                       "     7: Bd. 1\r\n"
                       "     7: Bd. 2\r\n");
  EXPECT_EQ(Mab(),
            "### 00007nM2.01000024      h\r\n"
            "001 4711\r\n"
            "100 Beispiel, Anna\r\n"
            "331 Grundkurs Chemie\r\n"
            "\r\n");
  EXPECT_EQ(ConsoleScreen().Row(), 1);  // one empty console line
}

// Text behind the first marker that begins with the record-number or title
// category stays in the record; its first segment is not noted, a later one
// is. The marker byte stays in the field behind it.
TEST_F(AssembleTest, VolumePartsThatStayInTheRecord) {
  RecordBuffer rb;
  ConvertLines({Line({"00 1", kNul, "20 Titel", kNul, kMark, "20 Band 2", kNul,
                      kMark, "Bd. 3"})},
               true, rb);
  EXPECT_EQ(Log(), std::string("\r\n") + kVolumesHeading +
                       "     1: Bd. 3\r\n"
                       "     1: \x02" "Bd. 3\r\n");  // rule 56 on the last field
  EXPECT_EQ(Mab(),
            "### 00001nM2.01000024      h\r\n"
            "001 1\r\n"
            "331 Band 2\r\n"
            "331 Titel\r\n"
            "\r\n");
}

TEST_F(AssembleTest, CutTestAndNoteTest) {
  struct Case {
    const char* name;
    std::string line;
    std::string log;  // what the volume notes leave in the log
    std::vector<std::string> fields;  // aFields of the line
  };
  const Case cases[] = {
      {"several segments, empty ones skipped",
       Line({"20 T", kMark, "Bd. 1", kMark, kMark, "Bd. 2 ", kMark, " ", kMark,
             "Bd. 3"}),
       std::string("\r\n") + kVolumesHeading +
           "     1: Bd. 1\r\n     1: Bd. 2\r\n     1: Bd. 3\r\n",
       {"331 T"}},
      {"segment carries NUL and later fields",
       Line({"20 T", kMark, "Bd. 1", kNul, "40 X"}),
       std::string("\r\n") + kVolumesHeading + "     1: Bd. 1" +
           std::string(kNul) + "40 X\r\n",
       {"331 T"}},
      {"marker at the end", Line({"20 T ", kMark}), "", {"331 T"}},
      // Not cut: the field behind the marker is converted (here rule 1,
      // after the preparation took the marker off).
      {"00 after the marker stays", Line({"20 T", kNul, kMark, "00 9"}), "",
       {"331 T"}},
      {"one character before 20 stays",
       Line({"20 T", kNul, kMark, "x20 U"}), "", {"331 T", "331 U"}},
      {"00 without blank stays", Line({"20 T", kNul, kMark, "00x"}),
       "     1: \x02" "00x\r\n", {"331 T"}},
      {"3n is cut but not noted", Line({"20 T", kMark, "x3n", kNul, "20 U"}),
       "", {"331 T"}},
      {"068 is cut but not noted", Line({"20 T", kMark, "068 x"}), "",
       {"331 T"}},
      {"not noted first, noted later",
       Line({"20 T", kMark, "068 x", kMark, "Bd. 2"}),
       std::string("\r\n") + kVolumesHeading + "     1: Bd. 2\r\n", {"331 T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedTempDir dir;
    LOGFILE = dir.File("cat_1.LOG");
    RecordBuffer rb;
    AssembleLine(c.line, rb, true);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(rb.aFields, c.fields);
  }
}

// The OLD kind keeps the whole line, markers included, and notes under its
// own heading.
TEST_F(AssembleTest, OldKindIsNeverCut) {
  RecordBuffer rb;
  AssembleLine(Line({"331 Titel", kMark, "Bd. 2", kMark, "Bd. 3"}), rb, false);
  const std::string notes = std::string("\r\n") + kCheckHeading +
                            "     1: Bd. 2\r\n     1: Bd. 3\r\n";
  EXPECT_EQ(Log().substr(0, notes.size()), notes);
  ASSERT_EQ(rb.aFields.size(), 1u);
  EXPECT_NE(rb.aFields[0].find("\x02" "Bd. 2\x02" "Bd. 3"), std::string::npos)
      << rb.aFields[0];
}

TEST_F(AssembleTest, OldKindMarkerAtTheEndNotesNothing) {
  RecordBuffer rb;
  AssembleLine(Line({"331 Titel", kMark}), rb, false);
  EXPECT_EQ(Log(), "");
}

// Underscores become 0xAA after the volume notes and before the sub-record
// note.
TEST_F(AssembleTest, UnderscoresBecomeNotSign) {
  RecordBuffer rb;
  ConvertLines({Line({"20 a_b", kNul, "95 *EKZ-1_2", kMark, "Bd_1"})}, true,
               rb);
  EXPECT_EQ(Log(), std::string("\r\n") + kVolumesHeading +
                       "     1: Bd_1\r\n"
                       "\r\n"
                       "        *** Untersatz: ***\r\n"
                       "     1: 20 a\xAA" "b" + std::string(kNul) +
                       "95 *EKZ-1\xAA" "2\r\n");
  EXPECT_EQ(Mab(), "### 00001nM2.01000024      h\r\n331 a\xAA" "b\r\n\r\n");
}

TEST_F(AssembleTest, SubRecordStatus) {
  struct Case {
    const char* name;
    std::string line;
    std::string status_before;
    std::string status;
  };
  const Case cases[] = {
      {"u", Line({"20 T", kNul, "95 *EKZ-1 (u) x"}), "h", "u"},
      {"y", Line({"20 T", kNul, "95 *EKZ-1 (y) x"}), "h", "y"},
      {"y wins over u", Line({"20 T", kNul, "95 *EKZ-1 (u) (y) x"}), "h", "y"},
      {"neither keeps the status", Line({"20 T", kNul, "95 *EKZ-1 x"}), "y",
       "y"},
      {"no marker, no change", Line({"20 T", kNul, "95 EKZ- (u) x"}), "h",
       "h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedTempDir dir;
    LOGFILE = dir.File("cat_1.LOG");
    RecordBuffer rb;
    rb.cStatus = c.status_before;
    AssembleLine(c.line, rb, true);
    EXPECT_EQ(rb.cStatus, c.status);
    const bool noted = c.line.find("*EKZ-") != std::string::npos;
    EXPECT_EQ(Log(), noted ? "\r\n        *** Untersatz: ***\r\n     1: " +
                                 c.line + "\r\n"
                           : "");
  }
}

// A sub-record line without field lines leaves its status to the next
// line's record; the status returns to "h" after a write.
TEST_F(AssembleTest, StatusOfALineWithoutFieldsCarriesOver) {
  RecordBuffer rb;
  ConvertLines({"95 *EKZ-1 (y) x", "20 A", "20 B"}, true, rb);
  EXPECT_EQ(Mab(),
            "### 00001nM2.01000024      y\r\n331 A\r\n\r\n"
            "### 00002nM2.01000024      h\r\n331 B\r\n\r\n");
}

// Empty and blank lines complete the pending record and take no number;
// a record that is not written leaves a gap in the numbers.
TEST_F(AssembleTest, EmptyLinesAndNumberGap) {
  RecordBuffer rb;
  ConvertLines({"20 A", "", "   ", "40 X", "20 C", Line({"20 D", kNul, kNul})},
               true, rb);
  EXPECT_EQ(Mab(),
            "### 00001nM2.01000024      h\r\n331 A\r\n\r\n"
            "### 00003nM2.01000024      h\r\n331 C\r\n\r\n"
            "### 00004nM2.01000024      h\r\n331 D\r\n\r\n");
  EXPECT_EQ(Log(),
            "\r\n"
            "        *** Kein Titel vorhanden: ***\r\n"
            "### 00002nM2.01000024      h\r\n"
            "100 X\r\n"
            "\r\n");
  EXPECT_EQ(rb.nRecord, 3);
}

// The boundary step clears the ISBN text, the medium codes and the title
// flag, and the record identifier is cleared before the fields of each line.
TEST_F(AssembleTest, BoundaryClearsThePerRecordValues) {
  RecordBuffer rb;
  ConvertLines({Line({"00 7", kNul, "20 A", kNul, "193 Gro\xE1" "druck"}),
                Line({"21 B", kNul, "40 X"})},
               true, rb);
  EXPECT_EQ(Mab(),
            "### 00001nM2.01000024      h\r\n086  g\r\n001 7\r\n331 A\r\n"
            "710 Gro\xE1" "druck\r\n\r\n"
            "### 00002nM2.01000024      h\r\n100 X\r\n331 B\r\n\r\n");
}

// The texts of a written record's lines are reused for the fields of the
// next lines: a long field line is followed by shorter and longer ones of
// later records, and every record holds exactly its own lines. No more than
// a bounded number of texts is kept aside, however many lines a record has.
TEST_F(AssembleTest, LaterRecordsHoldOnlyTheirOwnLines) {
  RecordBuffer rb;
  const std::string long_name(300, 'L');
  std::vector<std::string> lines = {
      Line({"20 Erster Titel mit einem langen Zusatz", kNul, "40 ", long_name}),
      Line({"20 B", kNul, "40 X"}),
      Line({"20 Dritter", kNul, "40 ", long_name, "Z"})};
  std::string many = "20 Viele";
  for (int i = 0; i < 200; ++i) many += Line({kNul, "40 Name ", std::to_string(i)});
  lines.push_back(many);
  lines.push_back("20 C");
  ConvertLines(lines, true, rb);
  const std::string mab = Mab();
  EXPECT_EQ(mab.substr(0, mab.find("### 00004")),
            "### 00001nM2.01000024      h\r\n100 " + long_name +
                "\r\n331 Erster Titel mit einem langen Zusatz\r\n\r\n"
                "### 00002nM2.01000024      h\r\n100 X\r\n331 B\r\n\r\n"
                "### 00003nM2.01000024      h\r\n100 " +
                long_name + "Z\r\n331 Dritter\r\n\r\n");
  EXPECT_NE(mab.find("100 Name 99\r\n331 Viele\r\n\r\n"
                     "### 00005nM2.01000024      h\r\n331 C\r\n\r\n"),
            std::string::npos);
  EXPECT_LE(rb.spare.size(), 64u);
}

// After record 99999 the numbers start again at 1.
TEST_F(AssembleTest, NumbersWrapAfter99999) {
  RecordBuffer rb;
  rb.nRecord = 99997;
  ConvertLines({"20 A", "20 B", "20 C", Line({"20 D", kMark, "Bd. 9"})}, true,
               rb);
  EXPECT_EQ(Mab(),
            "### 99998nM2.01000024      h\r\n331 A\r\n\r\n"
            "### 99999nM2.01000024      h\r\n331 B\r\n\r\n"
            "### 00001nM2.01000024      h\r\n331 C\r\n\r\n"
            "### 00002nM2.01000024      h\r\n331 D\r\n\r\n");
  EXPECT_EQ(Log(), std::string("\r\n") + kVolumesHeading + "     2: Bd. 9\r\n");
  EXPECT_EQ(rb.nRecord, 1);
}

}  // namespace
}  // namespace trelvan
