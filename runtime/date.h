// Dates: today's date, the year of a date, and a date as text in the
// run-wide date format (SET 4, see settings.h). A Date is a Julian day
// number; 0 is the empty date.
#ifndef TRELVAN_RUNTIME_DATE_H_
#define TRELVAN_RUNTIME_DATE_H_

#include <string>

#include "runtime/value.h"

namespace trelvan {

// The date of year/month/day in the Gregorian calendar; the empty date when
// the month is not 1..12 or the day does not exist in that month.
Date MakeDate(int year, int month, int day);

// Year, month and day of `d`; all 0 for the empty date.
struct CalendarDay {
  int year = 0;
  int month = 0;
  int day = 0;
};
CalendarDay SplitDate(Date d);

// Today's date in local time.
Date DATE();

// The four-digit year of `d`; 0 for the empty date.
int YEAR(Date d);

// `d` in the run-wide date format: runs of "D", "M" and "Y" letters (either
// case) are replaced by the day, month and year with leading zeros, keeping
// the last digits when the run is shorter than the number ("yy" gives 06 for
// 2006); every other byte is copied. Only the first 10 bytes of the format
// count, so the result has at most 10 bytes. The empty date gives the format
// with its letters replaced by spaces: "  .  .    ".
std::string DTOC(Date d);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_DATE_H_
