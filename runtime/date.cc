/*
 * Converts between Gregorian year, month and day and Julian day numbers using integer arithmetic
 * only, and formats dates as text. MakeDate checks and encodes a date, SplitDate decodes one, and
 * DATE, YEAR and DTOC are built on these two. DTOC reads the run-wide format on every call and
 * fills each run of date letters from a single SplitDate result.
 */
#include "runtime/date.h"

#include <ctime>

#include "runtime/settings.h"

namespace trelvan {

namespace {

constexpr size_t kMaxDateText = 10;

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // MakeDate calls this only after checking that the month is 1..12, so month - 1 always indexes
  // inside the table.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Upper-case date letter of `c` ('D', 'M' or 'Y'), or 0.
char DateLetter(char c) {
  switch (c) {
    case 'd': case 'D': return 'D';
    case 'm': case 'M': return 'M';
    case 'y': case 'Y': return 'Y';
    default: return 0;
  }
}

// The last `width` digits of `value`, zero-padded to `width`.
std::string LastDigits(int value, size_t width) {
  std::string digits = std::to_string(value);
  // Padding comes first so that substr never starts before 0: 7 at width 3 gives "007", and 123 at
  // width 2 gives "23".
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits.substr(digits.size() - width);
}

}  // namespace

Date MakeDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return Date{};
  }
  // Julian day number of a Gregorian date (Fliegel and Van Flandern).
  const int64_t a = (14 - month) / 12;
  // a is 1 for January and February, so the year is counted from March and the leap day falls at
  // its end. For 2000-03-01: a=0, y=6800, m=0, giving 1 + 0 + 2482000 + 1700 - 68 + 17 - 32045 =
  // 2451605.
  const int64_t y = static_cast<int64_t>(year) + 4800 - a;
  const int64_t m = month + 12 * a - 3;
  return Date{day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045};
}

CalendarDay SplitDate(Date d) {
  if (d.IsEmpty()) return CalendarDay{};
  // Reverses MakeDate. For 2451605: a=2483649, b=68, c=0, e=0, f=0, m=0, which gives day 1, month
  // 3 and year 6800 - 4800 = 2000.
  const int64_t a = d.julian + 32044;
  const int64_t b = (4 * a + 3) / 146097;
  const int64_t c = a - 146097 * b / 4;
  const int64_t e = (4 * c + 3) / 1461;
  const int64_t f = c - 1461 * e / 4;
  const int64_t m = (5 * f + 2) / 153;
  CalendarDay day;
  day.day = static_cast<int>(f - (153 * m + 2) / 5 + 1);
  // m/10 is 1 only for m 10 and 11, which moves those two back to January and February and adds
  // one to the year on the next line.
  day.month = static_cast<int>(m + 3 - 12 * (m / 10));
  day.year = static_cast<int>(100 * b + e - 4800 + m / 10);
  return day;
}

Date DATE() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, which is why the offsets are added.
  localtime_r(&now, &local);
  return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int YEAR(Date d) { return SplitDate(d).year; }

std::string DTOC(Date d) {
  const std::string& format = DateFormat();
  const size_t len = format.size() < kMaxDateText ? format.size() : kMaxDateText;
  const CalendarDay day = SplitDate(d);
  std::string result;
  result.reserve(len);
  size_t i = 0;
  while (i < len) {
    const char letter = DateLetter(format[i]);
    if (letter == 0) {
      result.push_back(format[i++]);
      continue;
    }
    // A run covers only repeats of the same letter: "DD" is one field of width 2, while "DM" is
    // two fields of width 1.
    size_t run = 0;
    while (i + run < len && DateLetter(format[i + run]) == letter) ++run;
    i += run;
    if (d.IsEmpty()) {
      result.append(run, ' ');
    } else {
      const int value = letter == 'D' ? day.day : letter == 'M' ? day.month : day.year;
      result.append(LastDigits(value, run));
    }
  }
  return result;
}

}  // namespace trelvan
