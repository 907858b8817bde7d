// The heading line of rule 15 is formed inside the field in one pass. This
// pins it to the rule as stated with the text primitives, parts found with
// TOKEN and NUMTOKEN, abbreviations replaced one after another with STRTRAN,
// for generated contents of every heading tag.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/ald_rules.h"
#include "app/field.h"
#include "app/record.h"
#include "runtime/text.h"
#include "runtime/token.h"

namespace trelvan {
namespace {

// The "100" heading: every part (TOKEN with skip width 1, so empty parts
// count) without its part code, trimmed, the blank ones left out, joined by
// "; ".
std::string JoinedByTheRule(const std::string& text) {
  std::string joined;
  const long long count = NUMTOKEN(text, "\x1F", 1);
  for (long long i = 1; i <= count; ++i) {
    const std::string part = SUBSTR(TOKEN(text, "\x1F", i, 1), 2);
    if (!EMPTY(part)) joined += ALLTRIM(part) + "; ";
  }
  joined = ALLTRIM(joined);
  if (RIGHT(joined, 1) == ";") joined = LEFT(joined, LEN(joined) - 1);
  return joined;
}

// A heading with parts: a leading "x." goes, then a leading "xy.", the
// abbreviations after a separator become " / " in the order of the rule,
// the text is trimmed, the separators left become "/", a leading "/" goes.
std::string TidiedByTheRule(std::string text) {
  if (Index(text, 2) == ".") text = SUBSTR(text, 3);
  if (Index(text, 3) == ".") text = SUBSTR(text, 4);
  for (const char* abbreviation :
       {"\x1F" " .", "\x1F" "c.", "\x1F" "f.", "\x1F" "g.", "\x1F" "k.",
        "\x1F" "p.", "\x1F" "s.", "\x1F" "w.", "\x1F" "z."}) {
    text = STRTRAN(text, abbreviation, " / ");
  }
  text = STRTRAN(ALLTRIM(text), "\x1F", "/");
  if (LEFT(text, 1) == "/") text = SUBSTR(text, 2);
  return text;
}

// Rule 15 on a prepared field: the line it leaves, and "g" added to
// `media` for large print under tag "193".
std::string HeadingLineByTheRule(const std::string& field, std::string& media) {
  const std::string tag = LEFT(field, 3);
  std::string text = SUBSTR(field, 4);
  if (tag == "100") text = JoinedByTheRule(text);
  if (tag == "193" && Contains(UPPER("GRO\xE1" "DRUCK"), UPPER(text)) &&
      !Contains("g", media)) {
    media += "g";
  }
  if (Contains("\x1F", text)) text = TidiedByTheRule(text);
  return "710 " + text;
}

// Tags of rule 15; a content after them is never a title ("20 " at
// characters 1 to 4), since no piece below holds a "2".
const std::vector<std::string> kHeadingTags = {
    "100", "193", "33 ", "33a", "33x", "31 ", "31p", "31s", "31t", "31u"};

// Checks one content under one tag and cMedia.
void ExpectHeadingAsTheRule(const std::string& tag, std::string content,
                            const std::string& media_before) {
  while (!content.empty() && content.back() == ' ') content.pop_back();
  if (content.empty() && tag.back() == ' ') content = "\x1F";
  const std::string field = tag + content;
  SCOPED_TRACE(::testing::PrintToString(field) + " media " + media_before);
  RecordBuffer rb;
  rb.cRecordId = "1";
  rb.cMedia = media_before;
  std::string line = field;
  PrepareField(line, rb.cRecordId, /*lAldKind=*/true);
  ASSERT_EQ(line, field) << "the generated field is not a prepared one";
  ASSERT_EQ(ConvertAldField(line, tag, rb), 15);
  std::string media = media_before;
  EXPECT_EQ(line, HeadingLineByTheRule(field, media));
  EXPECT_EQ(rb.cMedia, media);
}

TEST(HeadingText, EdgeContentsGiveTheRuleText) {
  const std::string contents[] = {
      "",
      "\x1F",
      "\x1F\x1F",
      "\x1F\x1F\x1F",
      "a",
      "ab",
      " \x1F",
      "\x1F" "a",
      "\x1F" "a ",
      "\x1F" "a\t",
      "\x1F" "a \x1F" "b",
      "x\x1F" "a Geschichte\x1F\x1F" "b Neuzeit\x1F",
      "\x1F" "a\t\r\n Text \x1F" "b \t\x1F" "c  Rest  ",
      "\x1F" "a;\x1F" "b;;",
      "x.\x1F" "s.Kind",
      ".\x1F" "s.",
      "x.y.\x1F" "z.",
      "xy.\x1F" "a",
      "x.yz.\x1F" "a",
      "\x1F.\x1F" "c.",
      "\x1F" "s.\x1F" "s.\x1F" "s.",
      "\x1F" "s\x1F" "s.",
      "\x1F" " . \x1F" "q.",
      " \x1F" "k.Kind\x1F" "w.Welt ",
      "/\x1F" "a",
      "\x1F/",
      "\t\x1F" "p.Politik",
      "Gro\xE1" "druck\x1F" "s.Lesen",
      "in gRO\xE1" "dRUCK",
      "GRO\xE1\x1F" "DRUCK",
      "Grossdruck",
      "\x81" "ber\x1F" "f.\xE4",
  };
  for (const std::string& tag : kHeadingTags) {
    for (const std::string& content : contents) {
      for (const char* media : {"", "d", "g"}) {
        ExpectHeadingAsTheRule(tag, content, media);
      }
    }
  }
}

TEST(HeadingText, GeneratedContentsGiveTheRuleText) {
  const std::vector<std::string> pieces = {
      "\x1F", "\x1F", "\x1F\x1F", " .", "c.", "f.", "g.", "k.", "p.", "s.",
      "w.", "z.", "x.", "xy.", "q.", ".", " ", "  ", "\t", "\r\n", "Kind",
      "a", "b ", "/", ";", "; ", "\xE4", "\x81" "ber", "\xFF", "gro\xE1",
      "DRUCK", "GRO\xE1" "druck"};
  const std::string media[] = {"", "d", "g", "dg"};
  std::mt19937 random(15);
  for (int n = 0; n < 20000; ++n) {
    std::string content;
    const int count = static_cast<int>(random() % 9);
    for (int i = 0; i < count; ++i) content += pieces[random() % pieces.size()];
    const std::string& tag = kHeadingTags[random() % kHeadingTags.size()];
    ExpectHeadingAsTheRule(tag, content, media[random() % std::size(media)]);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace trelvan
