// The exit statuses of the program.
#ifndef TRELVAN_RUNTIME_EXIT_STATUS_H_
#define TRELVAN_RUNTIME_EXIT_STATUS_H_

namespace trelvan {

enum ExitStatus : int {
  kExitOk = 0,            // normal end, QUIT, Alt+C
  kExitRuntimeError = 1,  // after a run-time error report or unrecoverable error
  kExitWriteFailed = 2,   // the run ended, but a log or output file lost bytes
  kExitNoTerminal = 20,   // the console could not be set up
};

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_EXIT_STATUS_H_
