// The program: sets up the console, runs MAIN and ends with the exit status.
#ifndef TRELVAN_APP_TRELVAN_H_
#define TRELVAN_APP_TRELVAN_H_

namespace trelvan {

// Runs the converter with the command line; returns the exit status.
int RunProgram(int argc, char** argv);

}  // namespace trelvan

#endif  // TRELVAN_APP_TRELVAN_H_
