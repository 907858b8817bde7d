/*
 * Tests of the date runtime: Julian day numbers from MakeDate and their split back with SplitDate,
 * DATE against the local clock, and DTOC formatting under the date-format setting. The fixture
 * resets settings before and after each test, because DTOC reads the global kSetDateFormat that
 * these tests change.
 */
#include "runtime/date.h"

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "runtime/settings.h"

namespace trelvan {
namespace {

class DateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }
};

TEST_F(DateTest, MakeDateAndSplitDateRoundTrip) {
  // Dates are Julian day numbers, so 2000-01-01 is 2451545 and consecutive days differ by 1.
  EXPECT_EQ(2453802, MakeDate(2006, 3, 7).julian);
  EXPECT_EQ(2451545, MakeDate(2000, 1, 1).julian);
  struct Case {
    int year, month, day;
  } cases[] = {{2006, 3, 7}, {2000, 2, 29}, {1900, 12, 31}, {2024, 2, 29},
               {1, 1, 1},    {9999, 12, 31}, {1970, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    const CalendarDay day = SplitDate(MakeDate(c.year, c.month, c.day));
    EXPECT_EQ(c.year, day.year);
    EXPECT_EQ(c.month, day.month);
    EXPECT_EQ(c.day, day.day);
  }
  // 2006 is not a leap year, so 28 February and 1 March are adjacent days.
  EXPECT_EQ(1, MakeDate(2006, 3, 1).julian - MakeDate(2006, 2, 28).julian);
}

// 1900 is a century year that is not a leap year, so 29 February 1900 is impossible and gives the
// empty date. YEAR of the empty date is 0.
TEST_F(DateTest, ImpossibleDayGivesTheEmptyDate) {
  EXPECT_TRUE(MakeDate(1900, 2, 29).IsEmpty());
  EXPECT_TRUE(MakeDate(2006, 13, 1).IsEmpty());
  EXPECT_TRUE(MakeDate(2006, 4, 31).IsEmpty());
  EXPECT_TRUE(MakeDate(2006, 1, 0).IsEmpty());
  EXPECT_EQ(0, YEAR(Date{}));
}

TEST_F(DateTest, DateIsTodayInLocalTime) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const Date today = DATE();
  // Around midnight the two readings may straddle the day change.
  const Date expected = MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  EXPECT_LE(expected.julian, today.julian);
  EXPECT_LE(today.julian, expected.julian + 1);
  // If DATE was read just after midnight on 31 December, it belongs to the next year, so the
  // expected year gains 1 in that one case.
  EXPECT_EQ(local.tm_year + 1900 + (today.julian - expected.julian == 1 &&
                                            local.tm_mon == 11 && local.tm_mday == 31),
            YEAR(today));
}

// Format letters are matched without regard to case, only the first 10 bytes of the format count,
// and any other byte is copied as a separator. The empty date keeps the separators and blanks each
// letter's position.
TEST_F(DateTest, DtocFollowsTheDateFormat) {
  const Date d = MakeDate(2006, 3, 7);
  EXPECT_EQ("03/07/06", DTOC(d));  // default format mm/dd/yy
  struct Case {
    const char* format;
    const char* want;
    const char* empty;  // DTOC of the empty date
  } cases[] = {
      {"dd.mm.yyyy", "07.03.2006", "  .  .    "},
      {"DD.MM.YYYY", "07.03.2006", "  .  .    "},
      {"Dd.mM.yYyY", "07.03.2006", "  .  .    "},
      {"yyyy-mm-dd", "2006-03-07", "    -  -  "},
      {"dd.mm.yy", "07.03.06", "  .  .  "},
      {"dd/mm/yyyy extra", "07/03/2006", "  /  /    "},  // at most 10 bytes
      {"d.m.yyyy", "7.3.2006", " . .    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    (void)SET(kSetDateFormat, Value(c.format));
    EXPECT_EQ(std::string(c.want), DTOC(d));
    EXPECT_EQ(std::string(c.empty), DTOC(Date{}));
  }
}

// ApplyRunSettings switches the format to dd.mm.yyyy, giving "07.03.2006" in place of the default
// "03/07/06".
TEST_F(DateTest, DtocAfterTheRunSettings) {
  ApplyRunSettings();
  EXPECT_EQ("07.03.2006", DTOC(MakeDate(2006, 3, 7)));
  EXPECT_EQ("31.12.1999", DTOC(MakeDate(1999, 12, 31)));
}

}  // namespace
}  // namespace trelvan
