// The run-time error report: every wrong use of a primitive, an index
// outside a list, a division and a call of a missing routine ends up in
// RtError, the one process-wide default handler.
#ifndef TRELVAN_RUNTIME_RTERROR_H_
#define TRELVAN_RUNTIME_RTERROR_H_

#include <string>
#include <vector>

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

struct ErrorReport {
  int severity = 2;                 // 2 error, 1 warning
  std::string subsystem = "BASE";
  int gen_code = 0;
  int sub_code = 0;
  std::string description;          // filled from gen_code when empty
  std::string operation;
  std::string file_name;
  int os_code = 0;
  std::vector<Value> args;
  bool can_retry = false;
  bool can_substitute = false;
  bool can_default = false;
};

// Hands `report` to the default handler. A zero divisor gives 0 and the run
// goes on; every other report is shown and ends the program with status 1.
// Returns the value that the failed operation yields when the run goes on.
Value RtError(const ErrorReport& report);

// The argument error (general code 1) of primitive `operation` with its
// subcode and the arguments of the failed call, absent ones included.
Value ArgError(int sub_code, const std::string& operation, std::vector<Value> args);

// a / b; a zero divisor yields 0 silently.
double Divide(double a, double b);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_RTERROR_H_
