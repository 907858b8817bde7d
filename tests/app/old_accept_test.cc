#include "app/old_accept.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_state.h"
#include "test_support.h"

namespace trelvan {
namespace {

using Lines = std::vector<std::string>;

// The lookup of a tag agrees with plain containment in the list for every
// tag of up to three bytes over the bytes the list holds and some it does
// not ("#" pieces, the empty slots, tags of the list, prefixes, letters,
// blanks, NUL and bytes >= 0x80), and the list's own pieces are all found.
TEST(AcceptedTag, LookupIsContainmentInTheList) {
  const std::string alphabet = std::string("#0123456789a \xE4\xFF") + '\0';
  std::vector<std::string> tags = {""};
  for (size_t length = 1; length <= 3; ++length) {
    std::vector<std::string> longer;
    for (const std::string& t : tags) {
      if (t.size() != length - 1) continue;
      for (const char c : alphabet) longer.push_back(t + c);
    }
    tags.insert(tags.end(), longer.begin(), longer.end());
  }
  for (size_t i = 0; i + 3 <= internal::kAcceptedTags.size(); ++i) {
    tags.emplace_back(internal::kAcceptedTags.substr(i, 3));
  }
  for (const std::string& tag : tags) {
    const bool contained =
        internal::kAcceptedTags.find(tag) != std::string_view::npos;
    EXPECT_EQ(contained, internal::IsAcceptedTag(tag)) << "tag \"" << tag << "\"";
  }
  EXPECT_TRUE(internal::IsAcceptedTag("7##"));
  EXPECT_TRUE(internal::IsAcceptedTag("750"));
  EXPECT_FALSE(internal::IsAcceptedTag("751"));
}

// Points LOGFILE at a fresh file for one test and restores it afterwards.
class OldAcceptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_logfile_ = LOGFILE;
    LOGFILE = dir_.File("kat_1.log");
  }
  void TearDown() override { LOGFILE = saved_logfile_; }

  std::string Log() const { return testing::ReadFile(LOGFILE); }

  testing::ScopedTempDir dir_;
  std::string saved_logfile_;
};

struct AcceptCase {
  const char* name;
  std::string field;  // as the OLD rule chain leaves it
  Lines lines;        // appended to aFields
  std::string media_before = "";
  std::string media_after = "";
};

TEST_F(OldAcceptTest, AcceptedFieldsAndTheirShaping) {
  const AcceptCase cases[] = {
      // A 433 line splits at its first colon and at " ; ".
      {"colon and semicolon", "433 250 S. : Ill. ; 24 cm",
       {"433 250 S.", "434 Ill.", "435 24 cm"}},
      {"semicolon only", "433 250 S. ; 24 cm", {"433 250 S.", "435 24 cm"}},
      {"colon only", "433 250 S. : Ill.", {"433 250 S.", "434 Ill."}},
      {"neither", "433 250 S.", {"433 250 S."}},
      {"nothing behind the colon", "433 250 S. :", {"433 250 S.", "434 "}},
      {"text behind a second colon is lost", "433 a : b : c",
       {"433 a", "434 b"}},
      {"a colon run counts as one", "433 a :: b", {"433 a", "434 b"}},
      {"text behind a second semicolon is lost", "433 a : b ; c ; d",
       {"433 a", "434 b", "435 c"}},
      {"semicolon without blanks is no split", "433 a;b", {"433 a;b"}},
      {"split at any semicolon once one has blanks", "433 a ; b;c",
       {"433 a", "435 b"}},
      {"after the colon a leading semicolon gives the bare 434",
       "433 a : ; b", {"433 a", "434", "435 b"}},

      // A 700 line right after its tag names its carrier.
      {"700 CD", "700CD/abc", {"700CD/abc"}, "", "d"},
      {"700 cassette lower case", "700cas/abc", {"700cas/abc"}, "", "c"},
      {"700 indicator blank", "700 CD/abc", {"700 CD/abc"}, "", ""},
      {"700 indicator letter", "700tCD/abc", {"700tCD/abc"}, "", ""},
      {"700 CD added once", "700Cd/x", {"700Cd/x"}, "bd", "bd"},
      {"700 CD before CAS", "700CD/CAS/", {"700CD/CAS/"}, "", "d"},
      {"700 cassette behind other codes", "700CAS/x", {"700CAS/x"}, "k", "kc"},
      {"433 is not a 700", "433 CD/", {"433 CD/"}, "", ""},

      // Plain containment in the list text.
      {"089", "089 abc", {"089 abc"}},
      {"750", "750cBerlin", {"750cBerlin"}},
      {"bare 341", "341", {"341"}},
      {"00 inside #700#", "00", {"00"}},
      {"12 inside #412#", "12", {"12"}},
      {"7## from the empty slot", "7## x", {"7## x"}},
      {"1## from the empty slot", "1##", {"1##"}},

      // Nothing to do.
      {"empty", "", {}},
      {"blanks", "   ", {}},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBuffer rb;
    rb.cMedia = c.media_before;
    AcceptOldField(c.field, rb);
    EXPECT_EQ(c.lines, rb.aFields);
    EXPECT_EQ(c.media_after, rb.cMedia);
  }
  EXPECT_FALSE(testing::FileExists(LOGFILE)) << Log();
}

TEST_F(OldAcceptTest, AppendsBehindTheLinesOfTheRecord) {
  RecordBuffer rb;
  rb.aFields = {"331 Titel"};
  AcceptOldField("433 12 S. : Ill.", rb);
  AcceptOldField("100 Meier", rb);
  EXPECT_EQ((Lines{"331 Titel", "433 12 S.", "434 Ill.", "100 Meier"}),
            rb.aFields);
}

struct RefusedCase {
  const char* name;
  std::string field;
  long record;      // nRecord while the field is converted
  std::string log;  // the whole log afterwards
};

TEST_F(OldAcceptTest, RefusedFieldIsLoggedWithTheRecordNumber) {
  const RefusedCase cases[] = {
      {"001", "001 abc", 0, "     1: 001 abc\r\n"},
      {"number right-aligned in six", "436 x", 41, "    42: 436 x\r\n"},
      {"highest number", "5701", 99998, " 99999: 5701\r\n"},
      {"text after a tag keeps its bytes", "999 \xAA" "a\x1F" "b", 6,
       "     7: 999 \xAA" "a\x1F" "b\r\n"},
      {"tag with a trailing tab", "X\t", 0, "     1: X\t\r\n"},
      {"digits across an entry boundary", "08#", 0, "     1: 08#\r\n"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedTempDir dir;
    LOGFILE = dir.File("kat_1.log");
    RecordBuffer rb;
    rb.nRecord = c.record;
    AcceptOldField(c.field, rb);
    EXPECT_TRUE(rb.aFields.empty());
    EXPECT_EQ(c.log, Log());
  }
}

TEST_F(OldAcceptTest, RefusedFieldsOfARecordEachGetALine) {
  RecordBuffer rb;
  rb.nRecord = 2;
  AcceptOldField("001 a", rb);
  AcceptOldField("089 b", rb);
  AcceptOldField("002 c", rb);
  EXPECT_EQ(Lines{"089 b"}, rb.aFields);
  EXPECT_EQ("     3: 001 a\r\n     3: 002 c\r\n", Log());
}

}  // namespace
}  // namespace trelvan
