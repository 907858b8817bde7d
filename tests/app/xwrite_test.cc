#include "app/xwrite.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/conversion_support.h"
#include "app/run_state.h"
#include "runtime/console.h"

namespace trelvan {
namespace {

using testing::ConversionTest;

class XwriteTest : public ConversionTest {};

// The worked example of the writer: header, medium line, sorted fields,
// ISBN line, and the empty line that ends the record in the file.
TEST_F(XwriteTest, WorkedExample) {
  std::vector<std::string> fields = {"331 Grundkurs Chemie",
                                     "100 Beispiel, Anna", "433 123 S.",
                                     "425 2004"};
  XWRITE(fields, 41, "d", "ISBN 3-00-000000-0", "h", "");
  EXPECT_EQ(Mab(),
            "### 00042nM2.01000024      h\r\n"
            "086  d\r\n"
            "100 Beispiel, Anna\r\n"
            "331 Grundkurs Chemie\r\n"
            "425 2004\r\n"
            "433 123 S.\r\n"
            "540aISBN 3-00-000000-0\r\n"
            "\r\n");
  EXPECT_EQ(Log(), "");
}

// Records are appended one after another.
TEST_F(XwriteTest, RecordsAreAppended) {
  std::vector<std::string> first = {"331 A"};
  std::vector<std::string> second = {"331 B"};
  XWRITE(first, 0, "", "", "h", "");
  XWRITE(second, 1, "", "", "u", "");
  EXPECT_EQ(Mab(),
            "### 00001nM2.01000024      h\r\n331 A\r\n\r\n"
            "### 00002nM2.01000024      u\r\n331 B\r\n\r\n");
}

// The sort example: the 001 line first; of the two 100 lines the one with a
// blank indicator first; the trimming of step 5 joins the indicator "b" to
// its content ("100bMuster, ...").
TEST_F(XwriteTest, SortExample) {
  std::vector<std::string> fields = {"700 CD/H\x94rspiel",
                                     "100b Muster, Max \xAA[Hrsg.]",
                                     "100  Beispiel, Anna"};
  const FormattedRecord record = FormatRecord(fields, 0, "", "", "h", "4711");
  EXPECT_EQ(record.text,
            "### 00001nM2.01000024      h\r\n"
            "001 4711\r\n"
            "100 Beispiel, Anna\r\n"
            "100bMuster, Max \xAA[Hrsg.]\r\n"
            "700 CD/H\x94rspiel\r\n");
  EXPECT_FALSE(record.lTitle);
  EXPECT_EQ(fields, (std::vector<std::string>{
                        "001 4711", "100  Beispiel, Anna",
                        "100b Muster, Max \xAA[Hrsg.]", "700 CD/H\x94rspiel"}));
}

TEST_F(XwriteTest, LineShapesAndOptionalLines) {
  struct Case {
    const char* name;
    std::vector<std::string> fields;
    std::string media;
    std::string isbn;
    std::string record_id;
    std::string body;  // the lines after the header line
  };
  const Case cases[] = {
      {"bare 341", {"341"}, "", "", "", "341\r\n"},
      {"no blank after the tag", {"501Anmerkung"}, "", "", "",
       "501Anmerkung\r\n"},
      {"blanks after the tag", {"425   2004  "}, "", "", "", "425 2004\r\n"},
      {"tag and blank alone", {"710 "}, "", "", "", "710 \r\n"},
      {"upper-case ISBN", {}, "", "ISBN 3-00-000000-0", "",
       "540aISBN 3-00-000000-0\r\n"},
      {"lower-case isbn", {}, "", "isbn 3-00-000000-0", "",
       "540zisbn 3-00-000000-0\r\n"},
      {"price only", {}, "", "DM 12,80", "", "540zDM 12,80\r\n"},
      {"blank ISBN text", {}, "", "   ", "", ""},
      {"blank media", {}, "  ", "", "", ""},
      {"media before 001", {"100 A"}, "dc", "", "4711",
       "086  dc\r\n001 4711\r\n100 A\r\n"},
      {"ISBN line after later tags", {"700 x"}, "", "ISBN 1", "",
       "700 x\r\n540aISBN 1\r\n"},
      // "700 " and "700" rank equal: the quicksort puts "700" first here,
      // where a stable sort would keep "700 " first.
      {"equal lines in quicksort order", {"331 T", "700 ", "700"}, "", "", "",
       "331 T\r\n700\r\n700 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> fields = c.fields;
    const FormattedRecord record =
        FormatRecord(fields, 99998, c.media, c.isbn, "y", c.record_id);
    EXPECT_EQ(record.text, "### 99999nM2.01000024      y\r\n" + c.body);
  }
}

TEST_F(XwriteTest, TitleIsAnyLineBeginningWith331) {
  struct Case {
    std::vector<std::string> fields;
    bool title;
  };
  const Case cases[] = {
      {{"331 Titel"}, true},
      {{"100 A", "331"}, true},
      {{"331aX"}, true},
      {{"33"}, false},
      {{"100 331 Titel"}, false},
      {{"335 Zusatz"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.back());
    std::vector<std::string> fields = c.fields;
    EXPECT_EQ(FormatRecord(fields, 0, "", "", "h", "").lTitle, c.title);
  }
}

// A record without title is reported in the log with its whole text and an
// empty line after it; the console shows one empty line.
TEST_F(XwriteTest, RecordWithoutTitleIsReported) {
  std::vector<std::string> fields = {"100 Beispiel, Anna"};
  XWRITE(fields, 2, "d", "ISBN 1", "h", "4711");
  EXPECT_EQ(Mab(), "");
  EXPECT_EQ(Log(),
            "\r\n"
            "        *** Kein Titel vorhanden: ***\r\n"
            "### 00003nM2.01000024      h\r\n"
            "086  d\r\n"
            "001 4711\r\n"
            "100 Beispiel, Anna\r\n"
            "540aISBN 1\r\n"
            "\r\n");
  EXPECT_EQ(ConsoleScreen().Row(), 1);
  EXPECT_EQ(ScreenRow(1), "");
}

// "010 " anywhere in the text of a record without title passes it over in
// silence: a sub-record line, or only a place name.
TEST_F(XwriteTest, UntitledRecordHolding010IsDroppedSilently) {
  const std::vector<std::vector<std::string>> records = {
      {"010 4711+2", "100 A"},
      {"410 1010 Wien"},
      {"100 A"},  // the 010 is in the identifier
  };
  const std::string ids[] = {"", "", "x010 1"};
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> fields = records[i];
    XWRITE(fields, 0, "", "", "u", ids[i]);
  }
  EXPECT_EQ(Mab(), "");
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(ConsoleScreen().Row(), 0);
}

// A titled record with "010 " is written as every titled record is.
TEST_F(XwriteTest, TitledSubRecordIsWritten) {
  std::vector<std::string> fields = {"331 Band 2", "010 4711"};
  XWRITE(fields, 0, "", "", "u", "");
  EXPECT_EQ(Mab(),
            "### 00001nM2.01000024      u\r\n010 4711\r\n331 Band 2\r\n\r\n");
}

}  // namespace
}  // namespace trelvan
