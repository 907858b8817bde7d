// The run state: the names of the current input's log and output files and
// the kind of the current input. Set by MAIN for every input and read by
// every routine of the converter (XOUT, XWRITE, record assembly).
#ifndef TRELVAN_APP_RUN_STATE_H_
#define TRELVAN_APP_RUN_STATE_H_

#include <string>

namespace trelvan {

// Name of the log file of the current input; XOUT appends to this file.
extern std::string LOGFILE;
// Name of the output file of the current input; XWRITE appends to it.
extern std::string cOutFile;
// True when the current input is of the ALD kind, false for the OLD kind.
extern bool lAldKind;

}  // namespace trelvan

#endif  // TRELVAN_APP_RUN_STATE_H_
