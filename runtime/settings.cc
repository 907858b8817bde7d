/*
 * Holds the run settings in one function-local Settings object reached through State(); the exact
 * flag is the one exception and lives in settings_internal. LogicalSetting maps a setting number
 * to its bool, so SET reads and writes every logical setting on one path, while date format and
 * epoch are handled apart. SET and SETCENTURY keep the century flag in step with the year run of
 * the date format, both through FindYearRun. ApplyRunSettings sets the start-up values through
 * these same entry points, and ResetSettings brings back the field defaults plus exact off.
 */
#include "runtime/settings.h"

#include <ctime>

#include "runtime/rterror.h"
#include "runtime/text.h"

namespace trelvan {

namespace {

constexpr const char* kDefaultDateFormat = "mm/dd/yy";
constexpr double kDefaultEpoch = 1900;

// These field defaults are what ResetSettings brings back.
struct Settings {
  std::string date_format = kDefaultDateFormat;
  double epoch = kDefaultEpoch;
  bool exclusive = true;
  bool deleted = false;
  bool cancel = true;
  bool bell = false;
  bool confirm = false;
  bool escape = true;
  bool scoreboard = true;
  bool century = false;
  std::string language = "EN";
  std::string code_page = "EN";
};

// A function-local static is built on its first call, so other files can use it during their own
// static set-up.
Settings& State() {
  static Settings settings;
  return settings;
}

// The logical setting behind `nSet`, or nullptr. The exact flag lives apart
// (settings_internal::exact) so that comparisons read it directly.
bool* LogicalSetting(int nSet) {
  Settings& s = State();
  switch (nSet) {
    case kSetExact: return &settings_internal::exact;
    case kSetExclusive: return &s.exclusive;
    case kSetDeleted: return &s.deleted;
    case kSetCancel: return &s.cancel;
    case kSetBell: return &s.bell;
    case kSetConfirm: return &s.confirm;
    case kSetEscape: return &s.escape;
    case kSetScoreboard: return &s.scoreboard;
    default: return nullptr;
  }
}

// A logical, or the texts "ON"/"OFF" in either case; false when `x` is
// neither.
[[nodiscard]] bool ToLogical(const Value& x, bool* out) {
  if (x.IsLogical()) {
    *out = x.Logical();
    return true;
  }
  if (x.IsText()) {
    // The text is upper-cased first, so "on", "On" and "ON" all count. Any other text, a number or
    // an absent value gives false and leaves *out alone.
    const std::string upper = UPPER(x.Text());
    if (upper == "ON" || upper == "OFF") {
      *out = upper == "ON";
      return true;
    }
  }
  return false;
}

// The first run of "Y"/"y" letters in `format`: its offset and length
// (length 0 when there is none).
void FindYearRun(std::string_view format, size_t* offset, size_t* length) {
  *offset = 0;
  *length = 0;
  // For "dd.mm.yyyy" the run has offset 6 and length 4. With no Y at all, offset equals the size
  // and length is 0.
  size_t i = 0;
  while (i < format.size() && format[i] != 'Y' && format[i] != 'y') ++i;
  *offset = i;
  while (i < format.size() && (format[i] == 'Y' || format[i] == 'y')) ++i;
  *length = i - *offset;
}

}  // namespace

Value SET(int nSet) {
  if (const bool* flag = LogicalSetting(nSet)) return Value(*flag);
  switch (nSet) {
    case kSetDateFormat: return Value(State().date_format);
    case kSetEpoch: return Value(State().epoch);
    default: return Value();
  }
}

Value SET(int nSet, const Value& xValue) {
  // The old value is read before any change, so the caller gets it back even when nothing is
  // stored; an unknown number gives the absent value.
  Value previous = SET(nSet);
  if (bool* flag = LogicalSetting(nSet)) {
    bool on = false;
    if (ToLogical(xValue, &on)) *flag = on;
    return previous;
  }
  Settings& s = State();
  if (nSet == kSetDateFormat && xValue.IsText()) {
    s.date_format = xValue.Text();
    size_t offset = 0;
    size_t length = 0;
    FindYearRun(s.date_format, &offset, &length);
    // Three letters or fewer turn century off. "mm/dd/yy" has a run of 2, so it is off.
    s.century = length > 3;
  } else if (nSet == kSetEpoch && xValue.IsNumber()) {
    s.epoch = xValue.Number();
  }
  return previous;
}

const std::string& DateFormat() { return State().date_format; }

bool SETCENTURY() { return State().century; }

bool SETCENTURY(const Value& xOn) {
  Settings& s = State();
  const bool previous = s.century;
  bool on = false;
  // A value of the wrong kind changes neither the flag nor the format.
  if (!ToLogical(xOn, &on)) return previous;
  s.century = on;
  // The format is upper-cased even without a Y run. "dd.mm.yy" with on becomes "DD.MM.YYYY".
  std::string format = UPPER(s.date_format);
  size_t offset = 0;
  size_t length = 0;
  FindYearRun(format, &offset, &length);
  if (length > 0) format.replace(offset, length, on ? "YYYY" : "YY");
  s.date_format = format;
  return previous;
}

std::string LANGSELECT(std::string_view cLang) {
  Settings& s = State();
  const std::string previous = s.language;
  // Any id other than "DE" goes to RtError with the rejected id as its argument, and the language
  // is left unchanged.
  if (cLang != "DE") {
    ErrorReport report;
    report.description = "invalid language selected";
    report.operation = "LANGSELECT";
    report.args = {Value(cLang)};
    RtError(report);
    return previous;
  }
  s.language = std::string(cLang);
  return previous;
}

std::string SETCODEPAGE(std::string_view cCodePage) {
  Settings& s = State();
  const std::string previous = s.code_page;
  // "EN" is the only code page present; any other id changes nothing.
  if (cCodePage == "EN") s.code_page = "EN";
  return previous;
}

void ApplyRunSettings() {
  // Going through SET routes the value via LogicalSetting to settings_internal::exact.
  SET(kSetExact, Value("ON"));
  // Century is switched on first, so SETCENTURY() picks "dd.mm.yyyy". The SET that follows finds a
  // run of four Y letters, and century stays on.
  SETCENTURY(Value("ON"));
  SET(kSetDateFormat, Value(SETCENTURY() ? "dd.mm.yyyy" : "dd.mm.yy"));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts years from 1900, so adding 1900 gives the calendar year before 80 is
  // subtracted.
  SET(kSetEpoch, Value(static_cast<double>(local.tm_year + 1900 - 80)));
  SET(kSetExclusive, Value("OFF"));
  SET(kSetDeleted, Value("ON"));
  SET(kSetBell, Value("OFF"));
  SET(kSetConfirm, Value("ON"));
  SET(kSetEscape, Value("ON"));
  SET(kSetScoreboard, Value("OFF"));
  LANGSELECT("DE");
  SETCODEPAGE("DE");
}

void ResetSettings() {
  // Exact is not part of Settings, so it has to be reset on its own.
  State() = Settings();
  settings_internal::exact = false;
}

}  // namespace trelvan
