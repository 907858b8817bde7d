// A small program for the end-to-end test of the run-time error report. It
// sets up the console as trelvan does, shows a line, and then, inside two
// recorded routines, makes a wrong call: SUBSTR(5, 1) by default, LEN(3)
// when its one argument is "LEN". Built beside the tests, never installed.
#include <cstring>

#include "runtime/calltrace.h"
#include "runtime/console.h"
#include "runtime/dyn.h"
#include "runtime/settings.h"
#include "runtime/terminal.h"

namespace {

void RaiseWrongCall(bool len) {
  TRELVAN_ROUTINE("RAISEWRONGCALL");
  if (len) {
    trelvan::dyn::LEN(trelvan::Value(3));
  } else {
    trelvan::dyn::SUBSTR(trelvan::Value(5), trelvan::Value(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  trelvan::StartTerminal();
  TRELVAN_ROUTINE("MAIN");
  trelvan::ApplyRunSettings();
  trelvan::SCROLL();
  trelvan::SETPOS(0, 0);
  trelvan::QOUT("Konvertiere cat_1.ald");
  RaiseWrongCall(argc > 1 && std::strcmp(argv[1], "LEN") == 0);
  trelvan::QOUT("not reached");
  trelvan::EndConsole();
  return 0;
}
