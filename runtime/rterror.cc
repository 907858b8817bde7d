#include "runtime/rterror.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/exit_status.h"

namespace trelvan {

namespace {

const char* Describe(int gen_code) {
  switch (gen_code) {
    case kGenArgument: return "Argument error";
    case kGenBound: return "Bound error";
    case kGenZeroDivisor: return "Zero divisor";
    case kGenUndefinedFunction: return "Undefined function";
    default: return "";
  }
}

}  // namespace

Value RtError(const ErrorReport& report) {
  if (report.gen_code == kGenZeroDivisor) return Value(0);
  std::string description =
      report.description.empty() ? Describe(report.gen_code) : report.description;
  std::fprintf(stderr, "\r\nError %s/%d  %s: %s\r\n", report.subsystem.c_str(),
               report.sub_code, description.c_str(), report.operation.c_str());
  std::exit(kExitRuntimeError);
}

Value ArgError(int sub_code, const std::string& operation, std::vector<Value> args) {
  ErrorReport report;
  report.gen_code = kGenArgument;
  report.sub_code = sub_code;
  report.operation = operation;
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
    return RtError(report).Number();
  }
  return a / b;
}

}  // namespace trelvan
