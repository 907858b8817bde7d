/*
 * Carries out the default handling of run-time error reports and builds their message and trace
 * texts. RaiseError classifies a report, shows it through the installed ErrorHost and either
 * returns an ErrorOutcome or ends the program through QuitAfterReport; RtError, ArgError,
 * UndefinedFunctionError and Divide build reports and funnel into it. Shared state is the
 * installed host, the network-error flag and the handling flag that catches a report raised during
 * another, plus a per-thread flag, set by ReportsThrown, that turns reports into exceptions. Both
 * the Quit path and Unrecoverable read the screen rows before the terminal is restored, since
 * restoring it takes the screen's contents away.
 */
#include "runtime/rterror.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/console.h"
#include "runtime/date.h"
#include "runtime/errorlog.h"
#include "runtime/exit_status.h"
#include "runtime/list.h"
#include "runtime/msgbox.h"
#include "runtime/text.h"

namespace trelvan {

namespace {

// The number of the unrecoverable condition of a report raised while
// another one is being handled (the box or the log failed in turn).
constexpr unsigned long kNestedReport = 9001;

// The host that works the console of the program: the box and the lines on
// the screen model, which the attached terminal shows. The console lines
// are written to standard error once more after the terminal is restored,
// because restoring it takes the screen's contents away with them.
class ConsoleErrorHost : public ErrorHost {
 public:
  // Returns the index that MessageBox yields for the box text.
  int ChooseInBox(const std::string& text, const std::vector<std::string>& choices) override {
    return MessageBox(text, choices);
  }
  // Keeps each line as well as writing it, so RestoreTerminal can repeat them on standard error.
  void ConsoleLine(const std::string& line) override {
    QOUT(line);
    lines_.push_back(line);
  }
  std::vector<std::string> ScreenRows() override { return ConsoleScreen().Dump(); }
  // The terminal is ended first and the kept lines written after, so they stay visible once the
  // screen is gone; clearing them keeps a later restore from repeating them.
  void RestoreTerminal() override {
    EndConsole();
    for (const std::string& line : lines_) {
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fputc('\n', stderr);
    }
    std::fflush(stderr);
    lines_.clear();
  }
  [[noreturn]] void Exit(int status) override { ExitProgram(status); }

 private:
  std::vector<std::string> lines_;
};

ConsoleErrorHost console_host;
ErrorHost* host = &console_host;
// Only ResetNetworkErrorFlag clears it; the handler only sets it.
bool network_error = false;
// True while one report's box or log is being worked on, so a report raised meanwhile becomes
// unrecoverable instead of opening a second box.
bool handling = false;
// Per thread, since a ReportsThrown scope affects only the thread that created it.
thread_local bool reports_thrown = false;

// Falls back to the built-in host if the pointer is null.
ErrorHost& Host() { return host != nullptr ? *host : console_host; }

bool IsNetworkError(const ErrorReport& report) {
  // Both network cases need a default to be allowed, since their outcome is kDefault.
  if (!report.can_default) return false;
  return (report.gen_code == kGenOpen && report.os_code == kOsSharingViolation) ||
         report.gen_code == kGenAppendLock;
}

std::vector<std::string> Choices(const ErrorReport& report) {
  // "Quit" is always index 0, which is also the choice MessageBox takes when no input can come.
  std::vector<std::string> choices = {"Quit"};
  if (report.can_retry) choices.push_back("Retry");
  if (report.can_default) choices.push_back("Default");
  return choices;
}

// Step 4: the console lines, the log, the terminal restored, status 1.
[[noreturn]] void QuitAfterReport(const ErrorReport& report, const std::string& message) {
  ErrorHost& h = Host();
  std::string first = message;
  // On the console the system-error text follows after a blank, where the box puts it on a line of
  // its own.
  if (report.os_code != 0) first += " " + SystemErrorText(report.os_code);
  h.ConsoleLine(first);
  // The trace goes to the screen before the log is collected, so the log's screen dump shows the
  // message and the trace.
  for (const std::string& line : TraceLines(CallStack())) h.ConsoleLine(line);
  // When error.log cannot be created there is no log; the end is the same.
  (void)WriteErrorLog(FormatErrorLog(CollectErrorLog(ReportFields(report), h.ScreenRows())));
  h.ConsoleLine("");
  h.RestoreTerminal();
  h.Exit(kExitRuntimeError);
  std::exit(kExitRuntimeError);  // a host whose Exit returned
}

}  // namespace

std::string_view GenCodeDescription(int gen_code) {
  switch (gen_code) {
    case kGenArgument: return "Argument error";
    case kGenBound: return "Bound error";
    case kGenZeroDivisor: return "Zero divisor";
    case kGenUndefinedFunction: return "Undefined function";
    default: return "";
  }
}

std::string ArgumentText(const Value& value) {
  if (value.IsText()) return value.Text();
  if (value.IsNumber()) return ALLTRIM(STR(value.Number()));
  if (value.IsLogical()) return value.Logical() ? ".T." : ".F.";
  if (value.IsDate()) return DTOC(value.DateValue());
  if (value.IsList()) return "{ ... }";
  if (value.IsBlock()) return "{|| ... }";
  if (value.IsObject()) return "Object";
  return std::string();
}

std::string ArgumentsText(const std::vector<Value>& args) {
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    // Positions below 10 get a leading blank: the first argument shows as " [ 1]", the tenth as "
    // [10]".
    const std::string position = std::to_string(i + 1);
    text += " [";
    if (position.size() < 2) text += ' ';
    text += position + "] = Type: " + VALTYPE(args[i]);
    // An absent argument shows only its type "U", with no " Val: " part.
    if (!args[i].IsAbsent()) text += " Val: " + ArgumentText(args[i]);
  }
  return text;
}

std::string ErrorMessage(const ErrorReport& report) {
  std::string message = report.severity == 1 ? "Warning " : "Error ";
  message += report.subsystem.empty() ? "???" : report.subsystem;
  message += "/";
  message += report.sub_code == 0 ? "???" : std::to_string(report.sub_code);
  message += "  ";
  // An explicit description wins; otherwise the general code's text, which is "" for codes not
  // listed.
  message += report.description.empty() ? std::string(GenCodeDescription(report.gen_code))
                                        : report.description;
  // A file name takes precedence over the operation; at most one of them is shown.
  if (!report.file_name.empty()) {
    message += ": " + report.file_name;
  } else if (!report.operation.empty()) {
    message += ": " + report.operation;
  }
  if (!report.args.empty()) message += " Arguments: (" + ArgumentsText(report.args) + ")";
  return message;
}

std::string SystemErrorText(int os_code) {
  if (os_code == 0) return std::string();
  return "(DOS Error " + std::to_string(os_code) + ")";
}

std::string FrameText(const RoutineFrame& frame) {
  std::string_view module = frame.module != nullptr ? frame.module : "";
  const size_t slash = module.rfind('/');
  if (slash != std::string_view::npos) module.remove_prefix(slash + 1);
  return std::string(frame.name != nullptr ? frame.name : "") + " (" +
         std::to_string(frame.line) + ") in Module: " + std::string(module);
}

std::vector<std::string> TraceLines(const std::vector<RoutineFrame>& stack) {
  // The leading "" is the empty line printed between the message and the trace.
  std::vector<std::string> lines = {""};
  if (stack.empty()) {
    lines.push_back("Error at ...:");
    return lines;
  }
  // stack[0] is taken as the innermost routine and the rest as its callers in order.
  lines.push_back("Error at ...: " + FrameText(stack[0]));
  for (size_t i = 1; i < stack.size(); ++i) {
    lines.push_back("Called from : " + FrameText(stack[i]));
  }
  return lines;
}

ErrorOutcome RaiseError(const ErrorReport& report) {
  // Checked first, so a zero divisor yields 0 even inside a ReportsThrown scope.
  if (report.gen_code == kGenZeroDivisor) {
    return ErrorOutcome{ErrorAction::kSubstitute, Value(0)};
  }
  // Before the network test, so a thrown report leaves the network-error flag untouched.
  if (reports_thrown) throw ThrownReport(report);
  if (IsNetworkError(report)) {
    network_error = true;
    return ErrorOutcome{ErrorAction::kDefault, Value()};
  }
  const std::string message = ErrorMessage(report);
  // A report raised while the box or the log of another one is worked on
  // cannot be shown by the same means.
  if (handling) Unrecoverable(kNestedReport, message);
  // Sets the flag for the rest of this call and clears it on every exit, return or exception;
  // QuitAfterReport runs while it is set, so a report raised while the log is written also becomes
  // unrecoverable.
  struct Handling {
    Handling() { handling = true; }
    ~Handling() { handling = false; }
  } scope;
  std::string box_text = message;
  // The system-error text goes on a separate box line, since BoxLines splits at ";".
  if (report.os_code != 0) box_text += ";" + SystemErrorText(report.os_code);
  const std::vector<std::string> choices = Choices(report);
  const int choice = Host().ChooseInBox(box_text, choices);
  // An index outside the choices counts as "Quit".
  const std::string taken =
      choice >= 0 && choice < static_cast<int>(choices.size()) ? choices[choice] : "Quit";
  if (taken == "Quit") QuitAfterReport(report, message);
  if (taken == "Retry") return ErrorOutcome{ErrorAction::kRetry, Value()};
  // Anything else is "Default", and no substituted value comes with it.
  return ErrorOutcome{ErrorAction::kDefault, Value()};
}

Value RtError(const ErrorReport& report) {
  ErrorReport no_retry = report;
  // Without a retry the choices are "Quit" and, when allowed, "Default", so no kRetry can reach
  // the caller.
  no_retry.can_retry = false;
  // Only the value is kept: 0 for a zero divisor, the absent value after "Default".
  return RaiseError(no_retry).value;
}

Value ArgError(int sub_code, const std::string& operation, std::vector<Value> args) {
  ErrorReport report;
  report.gen_code = kGenArgument;
  report.sub_code = sub_code;
  report.operation = operation;
  report.args = std::move(args);
  return RtError(report);
}

Value UndefinedFunctionError(const std::string& name, std::vector<Value> args) {
  ErrorReport report;
  report.gen_code = kGenUndefinedFunction;
  report.sub_code = 1001;
  report.operation = name;
  report.args = std::move(args);
  return RtError(report);
}

double Divide(double a, double b) {
  if (b == 0) {
    ErrorReport report;
    report.gen_code = kGenZeroDivisor;
    report.sub_code = 1340;
    report.operation = "/";
    report.args = {Value(a), Value(b)};
    report.can_substitute = true;
    // The zero-divisor report comes back as Value(0), so Divide(7, 0) gives 0.
    return RtError(report).Number();
  }
  return a / b;
}

bool NetworkErrorFlag() { return network_error; }
void ResetNetworkErrorFlag() { network_error = false; }

// Saving the previous flag lets scopes nest: an inner scope's destructor restores the outer state
// instead of clearing it.
ReportsThrown::ReportsThrown() : previous_(reports_thrown) { reports_thrown = true; }
ReportsThrown::~ReportsThrown() { reports_thrown = previous_; }

void Unrecoverable(unsigned long number, std::string_view text) {
  ErrorHost& h = Host();
  // Read before RestoreTerminal, which takes the screen's contents away.
  const std::vector<std::string> screen = h.ScreenRows();
  h.RestoreTerminal();
  std::fprintf(stderr, "Unrecoverable error %lu: ", number);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // Only the number and the text go into the log here, no report fields.
  const LogFields fields = {
      {"Unrecoverable error", std::to_string(number)},
      {"Description", std::string(text)},
  };
  (void)WriteErrorLog(FormatErrorLog(CollectErrorLog(fields, screen)));
  // The handling flag is not consulted, so this runs to the end even when called from inside
  // RaiseError.
  h.Exit(kExitRuntimeError);
  std::exit(kExitRuntimeError);  // a host whose Exit returned
}

ErrorHost* SetErrorHost(ErrorHost* new_host) {
  ErrorHost* previous = host;
  // nullptr reinstalls the built-in host, so this call never leaves the pointer null; the returned
  // previous host lets a caller put it back.
  host = new_host != nullptr ? new_host : &console_host;
  return previous;
}

}  // namespace trelvan
