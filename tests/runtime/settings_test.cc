/*
 * Tests the process-wide settings: their defaults, logical settings set by a logical value or by
 * ON/OFF in any case, the EXACT setting's effect on text comparison, the century flag read from
 * the date format and the date format rewritten by the century flag, language and code page
 * selection, and ApplyRunSettings. SET(n) reads a setting and SET(n, v) changes it and returns the
 * value it had before. SettingsTest resets the settings before and after each test because they
 * are global.
 */
#include "runtime/settings.h"

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "runtime/text.h"

namespace trelvan {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }
};

// Renders a value for comparison: logicals as .T./.F., text in quotes, numbers cut to a whole
// number by the cast, and anything else as "U".
std::string Show(const Value& v) {
  if (v.IsLogical()) return v.Logical() ? ".T." : ".F.";
  if (v.IsText()) return "\"" + v.Text() + "\"";
  if (v.IsNumber()) return std::to_string(static_cast<long long>(v.Number()));
  return "U";
}

// A setting number with no setting, such as 99, reads as an absent value, shown "U".
TEST_F(SettingsTest, Defaults) {
  struct Case {
    int set;
    std::string want;
  } cases[] = {
      {kSetExact, ".F."},     {kSetDateFormat, "\"mm/dd/yy\""},
      {kSetEpoch, "1900"},    {kSetExclusive, ".T."},
      {kSetDeleted, ".F."},   {kSetCancel, ".T."},
      {kSetBell, ".F."},      {kSetConfirm, ".F."},
      {kSetEscape, ".T."},    {kSetScoreboard, ".T."},
      {99, "U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(c.want, Show(SET(c.set)));
  }
  EXPECT_FALSE(SETCENTURY());
  EXPECT_FALSE(ExactSetting());
}

TEST_F(SettingsTest, LogicalSettingsTakeOnOffInEitherCase) {
  // SET returns the value from before the change, so the first call shows .F. and only then turns
  // EXACT on.
  EXPECT_EQ(".F.", Show(SET(kSetExact, Value("on"))));  // previous value
  EXPECT_TRUE(ExactSetting());
  EXPECT_EQ(".T.", Show(SET(kSetExact, Value("Off"))));
  EXPECT_FALSE(ExactSetting());
  (void)SET(kSetExact, Value(true));
  EXPECT_TRUE(ExactSetting());
  // Neither a logical nor ON/OFF: unchanged.
  (void)SET(kSetExact, Value("yes"));
  (void)SET(kSetExact, Value(0));
  // The two calls just made, with "yes" and with 0, left EXACT on.
  EXPECT_TRUE(ExactSetting());
  EXPECT_EQ(".F.", Show(SET(kSetBell, Value("ON"))));
  EXPECT_EQ(".T.", Show(SET(kSetBell)));
}

TEST_F(SettingsTest, ExactSettingDrivesComparison) {
  // With EXACT off, "00" and "00 " compare unequal; with EXACT on, they compare equal.
  EXPECT_FALSE(TextEq("00", "00 "));
  (void)SET(kSetExact, Value("ON"));
  EXPECT_TRUE(TextEq("00", "00 "));
}

// The century flag is set when the first run of Y letters, in either case, is at least four long:
// "yyyyy-yy" has five, so true; "yy-yyyy" starts with two, so false; "yyy" has three, so false.
// DateFormat keeps the text as given.
TEST_F(SettingsTest, DateFormatSetsTheCenturyFlag) {
  struct Case {
    const char* format;
    bool century;
  } cases[] = {
      {"dd.mm.yyyy", true}, {"dd.mm.yy", false}, {"YYYY/MM/DD", true},
      {"yyy", false},       {"mm.dd", false},    {"yyyyy-yy", true},
      {"yy-yyyy", false},  // only the first run of Y letters counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    (void)SET(kSetDateFormat, Value(c.format));
    EXPECT_EQ(c.century, SETCENTURY());
    EXPECT_EQ(std::string(c.format), DateFormat());
  }
}

TEST_F(SettingsTest, CenturyRewritesTheDateFormat) {
  // SETCENTURY returns the previous flag. Turning it on rewrites the year part to YYYY, and
  // turning it off to YY; the whole format comes back uppercased, so "dd.mm.yyyy" becomes
  // "DD.MM.YY".
  EXPECT_FALSE(SETCENTURY(Value("ON")));
  EXPECT_TRUE(SETCENTURY());
  EXPECT_EQ("MM/DD/YYYY", DateFormat());
  EXPECT_TRUE(SETCENTURY(Value(false)));
  EXPECT_EQ("MM/DD/YY", DateFormat());
  (void)SET(kSetDateFormat, Value("dd.mm.yyyy"));
  (void)SETCENTURY(Value("off"));
  EXPECT_EQ("DD.MM.YY", DateFormat());
  // A value that is neither logical nor ON/OFF changes nothing.
  EXPECT_FALSE(SETCENTURY(Value(1)));
  EXPECT_FALSE(SETCENTURY());
  EXPECT_EQ("DD.MM.YY", DateFormat());
}

TEST_F(SettingsTest, LanguageAndCodePage) {
  // Both calls return "EN", so asking for "DE" leaves the reported code page as it was, and UPPER
  // leaves that high byte unchanged.
  EXPECT_EQ("EN", SETCODEPAGE("DE"));
  EXPECT_EQ("EN", SETCODEPAGE("DE"));
  EXPECT_EQ("\x84", UPPER("\x84"));
  (void)LANGSELECT("DE");
  EXPECT_EQ("DE", LANGSELECT("DE"));
}

TEST_F(SettingsTest, UnknownLanguageEndsTheProgram) {
  // EXPECT_EXIT runs the call in a child process; an unknown language must end it with status 1
  // and write text matching "invalid language selected".
  EXPECT_EXIT(LANGSELECT("XX"), ::testing::ExitedWithCode(1),
              "invalid language selected");
}

TEST_F(SettingsTest, RunSettings) {
  ApplyRunSettings();
  // tm_year counts from 1900, so the expected epoch adds 1900 to the local year and then subtracts
  // 80.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  struct Case {
    int set;
    std::string want;
  } cases[] = {
      {kSetExact, ".T."},
      {kSetDateFormat, "\"dd.mm.yyyy\""},
      {kSetEpoch, std::to_string(local.tm_year + 1900 - 80)},
      {kSetExclusive, ".F."},
      {kSetDeleted, ".T."},
      {kSetCancel, ".T."},
      {kSetBell, ".F."},
      {kSetConfirm, ".T."},
      {kSetEscape, ".T."},
      {kSetScoreboard, ".F."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(c.want, Show(SET(c.set)));
  }
  EXPECT_TRUE(ExactSetting());
  EXPECT_TRUE(SETCENTURY());
  EXPECT_EQ("DE", LANGSELECT("DE"));
  EXPECT_EQ("EN", SETCODEPAGE("EN"));
}

}  // namespace
}  // namespace trelvan
