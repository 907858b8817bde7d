// Run-wide settings: the numbered values read and changed through SET, the
// century flag, the language and the code page. They are global to the
// process and fixed at start-up by ApplyRunSettings(); nothing changes them
// afterwards.
//
// Setting numbers (see the kSet... constants): 1 exact, 4 date format,
// 5 epoch, 8 exclusive, 11 deleted, 12 cancel, 26 bell, 27 confirm,
// 28 escape, 32 scoreboard. A logical setting accepts a logical or the texts
// "ON" and "OFF" (letters in either case). Numbers outside this table read
// as the absent value and are not stored.
#ifndef TRELVAN_RUNTIME_SETTINGS_H_
#define TRELVAN_RUNTIME_SETTINGS_H_

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace trelvan {

enum SetNumber : int {
  kSetExact = 1,
  kSetDateFormat = 4,
  kSetEpoch = 5,
  kSetExclusive = 8,
  kSetDeleted = 11,
  kSetCancel = 12,
  kSetBell = 26,
  kSetConfirm = 27,
  kSetEscape = 28,
  kSetScoreboard = 32,
};

namespace settings_internal {
// Read on every text comparison; kept out of any table so that the read is a
// single load. Changed only through SET(kSetExact, ...).
inline bool exact = false;
}  // namespace settings_internal

// The exact setting (SET 1) as a plain flag.
inline bool ExactSetting() { return settings_internal::exact; }

// The current value of setting `nSet`; the absent value for an unknown number.
Value SET(int nSet);
// Sets `nSet` from `xValue` and returns the previous value. A value of the
// wrong kind (a number for a logical setting, a text that is neither "ON" nor
// "OFF") leaves the setting unchanged. Setting the date format (4) also sets
// the century flag: on when the first run of "Y" letters (either case) has
// more than three letters.
Value SET(int nSet, const Value& xValue);

// The current date format (SET 4), read by DTOC.
const std::string& DateFormat();

// The century flag.
bool SETCENTURY();
// Sets the century flag from a logical or "ON"/"OFF" and returns the previous
// flag. Changing it rewrites the date format: the format is turned to upper
// case and its first run of "Y" letters becomes "YYYY" (on) or "YY" (off).
bool SETCENTURY(const Value& xOn);

// Selects the language of the run-time's own texts and returns the previous
// id. Only "DE" exists; another id raises the run-time error "invalid
// language selected" (the program ends).
std::string LANGSELECT(std::string_view cLang);

// Selects a code page when one with that id exists and returns the previous
// id. Only "EN" exists: SETCODEPAGE("DE") changes nothing and returns "EN".
std::string SETCODEPAGE(std::string_view cCodePage);

// Makes the start-up settings of the conversion run: exact on, century on
// and then the date format "dd.mm.yyyy", epoch the current year minus 80,
// exclusive off, deleted on, bell off, confirm on, escape on, scoreboard off,
// language "DE", code page "DE" (which leaves "EN").
void ApplyRunSettings();

// Puts every setting back to its default (exact off, date format
// "mm/dd/yy", century off, ...); for tests.
void ResetSettings();

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_SETTINGS_H_
