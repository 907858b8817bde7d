// The run-time error report: every wrong use of a primitive, an index
// outside a list, a division and a call of a missing routine ends up in
// RtError, the one process-wide default handler.
//
// The default handler examines a report in this order:
//  1. general code 5 (zero divisor): the operation yields 0, nothing shown;
//  2. general code 21 with system error 32, or general code 40, when a
//     default is allowed: the network-error flag is set and the operation
//     gives its default result, nothing shown;
//  3. every other report: the message text (ErrorMessage) is shown in the
//     message box with "Quit", then "Retry" when a retry is allowed, then
//     "Default" when a default is allowed, until one is taken (Escape does
//     not close the box);
//  4. Quit: the message (with " " and the system-error text when there is
//     one), an empty line, "Error at ...:" and one "Called from :" line per
//     calling routine on the console; "error.log" in the current directory
//     written anew (errorlog.h; none when it cannot be created); one more
//     empty line; the terminal restored; exit status 1.
// A report raised while another one is being shown or logged ends the
// program as unrecoverable condition 9001 (see Unrecoverable).
#ifndef TRELVAN_RUNTIME_RTERROR_H_
#define TRELVAN_RUNTIME_RTERROR_H_

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/calltrace.h"
#include "runtime/value.h"

namespace trelvan {

// General codes of an error report.
enum GenCode : int {
  kGenArgument = 1,           // "Argument error"
  kGenBound = 2,              // "Bound error"
  kGenZeroDivisor = 5,        // "Zero divisor"
  kGenUndefinedFunction = 12, // "Undefined function"
  kGenOpen = 21,              // open error
  kGenAppendLock = 40,        // append lock failed
};

// The system error of an open error that the handler treats as a network
// error (a sharing violation).
inline constexpr int kOsSharingViolation = 32;

struct ErrorReport {
  int severity = 2;                 // 2 error, 1 warning
  std::string subsystem = "BASE";   // "???" in the message when empty
  int gen_code = 0;
  int sub_code = 0;                 // "???" in the message when 0
  std::string description;          // filled from gen_code when empty
  std::string operation;
  std::string file_name;
  int os_code = 0;                  // the operating system's error, 0 for none
  std::vector<Value> args;          // listed in the message when not empty
  bool can_retry = false;
  bool can_substitute = false;
  bool can_default = false;
};

// The description of a general code ("Argument error" for 1, "Bound error"
// for 2, "Zero divisor" for 5, "Undefined function" for 12); "" for others.
std::string_view GenCodeDescription(int gen_code);

// The subcodes of the primitives and operators of the runtime, by the
// operation named in their reports.
struct SubCodeEntry {
  int sub_code;
  std::string_view operation;  // as the message names it
  std::string_view what;       // the primitive or condition
};
inline constexpr SubCodeEntry kSubCodes[] = {
    {1110, "SUBSTR", "SUBSTR"},
    {1124, "LEFT", "LEFT"},
    {1108, "AT", "AT"},
    {1126, "STRTRAN", "STRTRAN"},
    {2022, "ALLTRIM", "ALLTRIM"},
    {1101, "LTRIM", "LTRIM"},
    {1100, "TRIM", "RTRIM"},
    {1102, "UPPER", "UPPER"},
    {1103, "LOWER", "LOWER"},
    {1105, "SPACE", "SPACE"},
    {1099, "STR", "STR"},
    {9999, "STRZERO", "STRZERO"},
    {1098, "VAL", "VAL"},
    {1111, "LEN", "LEN"},
    {1107, "ASC", "ASC"},
    {1104, "CHR", "CHR"},
    {1112, "YEAR", "YEAR"},
    {1118, "DTOC", "DTOC"},
    {1123, "AADD", "AADD"},
    {2017, "AEVAL", "AEVAL"},
    {2021, "FOPEN", "FOPEN"},
    {1109, "$", "containment"},
    {1084, "/", "division by a value that is not a number"},
    {1340, "/", "division by zero"},
    {1132, "[]", "list index out of range"},
    {1001, "", "undefined routine (operation: the routine's name)"},
};

// The message text of a report, its parts joined in this order:
//  1. "Error" or "Warning" (severity 1), " ", the subsystem, "/", the subcode;
//  2. two spaces and the description;
//  3. ": " and the file name, or else ": " and the operation, when present;
//  4. with arguments: " Arguments: (", per argument " [", its position
//     right-aligned in two places, "] = Type: ", its VALTYPE letter and,
//     unless absent, " Val: " and its text; then ")".
//   SUBSTR(5, 1):
//   "Error BASE/1110  Argument error: SUBSTR Arguments: ( [ 1] = Type: N"
//   " Val: 5 [ 2] = Type: N Val: 1 [ 3] = Type: U)"
std::string ErrorMessage(const ErrorReport& report);

// The text of an argument in a report: a text itself, a number
// ALLTRIM(STR(n)), a logical ".T." or ".F.", a date DTOC, a list "{ ... }",
// a block "{|| ... }", an object "Object", the absent value "".
std::string ArgumentText(const Value& value);

// The argument part of the message without its frame: per argument " [",
// its position right-aligned in two places, "] = Type: ", its VALTYPE letter
// and, unless absent, " Val: " and its text.
std::string ArgumentsText(const std::vector<Value>& args);

// "(DOS Error " + the code + ")"; "" when `os_code` is 0.
std::string SystemErrorText(int os_code);

// What the failed operation does after the handler returns.
enum class ErrorAction {
  kSubstitute,  // the operation yields `value` (0 for a zero divisor)
  kDefault,     // the operation gives its own default result
  kRetry,       // the operation is repeated
};

struct ErrorOutcome {
  ErrorAction action = ErrorAction::kDefault;
  Value value;  // the substituted result; absent for kDefault and kRetry
};

// Hands `report` to the default handler and tells the operation what to do.
// Returns only when the run goes on; "Quit" ends the program with status 1.
// An operation that can repeat itself allows a retry and loops on kRetry.
ErrorOutcome RaiseError(const ErrorReport& report);

// Hands `report` to the default handler. A zero divisor gives 0 and the run
// goes on; every other report is shown and ends the program with status 1
// unless the user takes "Default", which returns the absent value. The
// caller cannot repeat itself, so "Retry" is never offered here.
Value RtError(const ErrorReport& report);

// The argument error (general code 1) of primitive `operation` with its
// subcode and the arguments of the failed call, absent ones included.
Value ArgError(int sub_code, const std::string& operation, std::vector<Value> args);

// The undefined-function error (general code 12, subcode 1001) of a call of
// routine `name`, which the program does not contain.
Value UndefinedFunctionError(const std::string& name, std::vector<Value> args = {});

// Raised by RaiseError, instead of handing the report to the handler, on a
// thread inside a ReportsThrown scope.
class ThrownReport : public std::exception {
 public:
  explicit ThrownReport(ErrorReport report) : report_(std::move(report)) {}
  const ErrorReport& report() const { return report_; }
  const char* what() const noexcept override { return "run-time error report"; }

 private:
  ErrorReport report_;
};

// While one lives, the reports of the thread that made it are thrown as
// ThrownReport and nothing is shown, logged or set: for work whose results
// are thrown away when it fails and done again where a report can be
// handled. A zero divisor still yields 0 silently.
class ReportsThrown {
 public:
  ReportsThrown();
  ~ReportsThrown();
  ReportsThrown(const ReportsThrown&) = delete;
  ReportsThrown& operator=(const ReportsThrown&) = delete;

 private:
  bool previous_;
};

// a / b; a zero divisor yields 0 silently.
double Divide(double a, double b);

// Set when an open error with a sharing violation or a failed append lock
// was given its default; stays set for the rest of the run.
bool NetworkErrorFlag();
void ResetNetworkErrorFlag();  // for tests

// An inconsistency inside the run-time that no handler can deal with:
// restores the terminal, writes "Unrecoverable error %lu: " + `text` on
// standard error, writes the details to "error.log" (replacing it) and
// ends the program with status 1.
[[noreturn]] void Unrecoverable(unsigned long number, std::string_view text);

// What the default handler needs from the console and the process. The
// built-in host works the console (console.h): the box and the lines go to
// the screen model, which an attached terminal shows; when no key can come
// (no terminal, nothing fed) the box takes "Quit". Restoring the terminal
// takes the screen's contents away, so the built-in host writes the console
// lines once more on standard error after it. Tests install their own.
class ErrorHost {
 public:
  virtual ~ErrorHost() = default;
  // Shows `text` in the message box with `choices` until one is taken and
  // returns its index.
  virtual int ChooseInBox(const std::string& text,
                          const std::vector<std::string>& choices) = 0;
  // Writes `line` on the console as QOUT(line) does.
  virtual void ConsoleLine(const std::string& line) = 0;
  // The rows of the screen as they are shown, for the log's screen dump.
  virtual std::vector<std::string> ScreenRows() = 0;
  // Puts the terminal back to its normal state.
  virtual void RestoreTerminal() = 0;
  // Ends the process with `status`.
  [[noreturn]] virtual void Exit(int status) = 0;
};

// Installs `host` (nullptr: the built-in host) and returns the previous one.
ErrorHost* SetErrorHost(ErrorHost* host);

// The console lines of the Quit step after the message line: "" (the empty
// line), "Error at ...: " with the innermost routine, and one
// "Called from : " line per caller, each routine as FrameText gives it.
// With an empty stack the lines are "" and "Error at ...:".
std::vector<std::string> TraceLines(const std::vector<RoutineFrame>& stack);

// One routine as the trace names it: NAME + " (" + line + ") in Module: " +
// the file name of its module without directories.
std::string FrameText(const RoutineFrame& frame);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_RTERROR_H_
