#include "app/trelvan.h"

#include <optional>
#include <string>

#include "app/main_run.h"
#include "app/write_report.h"
#include "runtime/console.h"
#include "runtime/exit_status.h"
#include "runtime/fs.h"
#include "runtime/terminal.h"

namespace trelvan {

int RunProgram(int argc, char** argv) {
  SetExeName(argc > 0 ? argv[0] : "");
  // Ends the program with status 20 when there is no usable terminal.
  StartTerminal();
  std::optional<std::string> cArg;
  if (argc > 1) cArg = argv[1];
  MAIN(cArg);
  EndConsole();  // the terminal is restored
  // A log or output file that lost bytes makes the run a failure, although
  // it went on to its end.
  return AnyWriteFailed() ? kExitWriteFailed : kExitOk;
}

}  // namespace trelvan
