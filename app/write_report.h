// Failed writes of the log and output files. Every write of XOUT and XWRITE
// passes its result here. The first failure for a file shows one line on the
// console, naming the file:
//   "Fehler: Datei <name> konnte nicht vollst\xE4ndig geschrieben werden."
// (Windows-1252 text, written with QOUT directly, never to a log). Further
// failures for the same file show nothing more. The run goes on; MAIN asks
// AnyWriteFailed() at the end and then ends with kExitWriteFailed.
#ifndef TRELVAN_APP_WRITE_REPORT_H_
#define TRELVAN_APP_WRITE_REPORT_H_

#include <string>
#include <string_view>

namespace trelvan {

// Records the result of one write to `file` (the name as the writer was
// given it; the file meant is the one I_FILETRANS writes for it); `ok` is
// false when not every byte reached the file.
void NoteWriteResult(std::string_view file, bool ok);

// True when any write of this run failed.
bool AnyWriteFailed();

// The console line shown for the first failure of `file`.
std::string WriteFailureMessage(std::string_view file);

// Forgets all failures (for tests; a run starts with none).
void ResetWriteReport();

}  // namespace trelvan

#endif  // TRELVAN_APP_WRITE_REPORT_H_
