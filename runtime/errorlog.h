// The diagnostic log "error.log" that a run-time error report and an
// unrecoverable condition leave in the current directory.
//
// Layout (CR LF line ends): a title line of 79 characters with
// " Error log file " centred between asterisks; date and time; the program
// and its environment (operating system, available memory); the sections
// "Environmental Information" (the run-wide settings), "Error Information"
// (the fields of the report), "Trace Through:" (one line per active
// routine, innermost first) and "Video Screen Dump" (the screen's rows
// framed by "+", "-" and "|"). Labels are padded with dots to one column.
#ifndef TRELVAN_RUNTIME_ERRORLOG_H_
#define TRELVAN_RUNTIME_ERRORLOG_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/calltrace.h"
#include "runtime/rterror.h"

namespace trelvan {

inline constexpr std::string_view kErrorLogName = "error.log";

using LogFields = std::vector<std::pair<std::string, std::string>>;  // label, value

struct ErrorLogContents {
  std::string date;     // as DTOC gives it
  std::string time;     // "hh:mm:ss"
  std::string program;  // the program's file name
  std::string system;   // the operating system
  std::string memory;   // the available memory
  LogFields settings;   // the run-wide settings
  LogFields error;      // the report's fields
  std::vector<RoutineFrame> trace;
  std::vector<std::string> screen;  // the screen's rows
};

// The bytes of the log for `contents`.
std::string FormatErrorLog(const ErrorLogContents& contents);

// The fields of `report` for the "Error Information" section: subsystem,
// subcode, whether a default is allowed, description, operation,
// arguments, file, system error.
LogFields ReportFields(const ErrorReport& report);

// The run-wide settings as the log lists them: SET 1 to 32 of the console
// and the century flag, each with its text (".T.", ".F.", a text, a number).
LogFields SettingFields();

// `error` and `screen` with everything else taken from the process now:
// date, time, program, system, memory, the settings and the active routines.
ErrorLogContents CollectErrorLog(LogFields error, std::vector<std::string> screen);

// Writes `bytes` as the whole of "error.log" in the current directory,
// created anew (emptied when it exists). False when it cannot be created or
// written completely.
[[nodiscard]] bool WriteErrorLog(std::string_view bytes);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_ERRORLOG_H_
