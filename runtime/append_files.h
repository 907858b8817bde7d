// Buffered appending to a few files at a time, for a writer that appends
// many small pieces (the log lines and the records of a conversion run).
//
// While an AppendBuffering object lives, AppendToFile keeps up to
// kMaxAppendFiles files open, each with a buffer of kAppendBufferSize bytes,
// and writes a buffer when it is full. Every buffered byte reaches its file
// at the moments when somebody could look at it:
//   - before every wait for a key (a wait hook of the console);
//   - before a file-system primitive names a file: FOPEN, FCREATE,
//     DIRECTORY, FILE and NameExists write the buffers; FERASE, DELETEFILE
//     and FRENAME write them and close the files, so that a file deleted or
//     renamed is never written to under its old identity afterwards;
//   - when the AppendBuffering object ends, and on every way the program
//     ends: EndConsole and ExitProgram (an exit hook: normal end, QUIT,
//     Alt+C, a run-time error), and SIGINT, SIGTERM and SIGHUP (the terminal
//     driver's handler calls FlushAppendFilesInSignal).
// A file changed by other means than these primitives while it is open here
// (another program, or a test reading it) must be preceded by
// FlushAppendFiles or CloseAppendFiles.
//
// The buffers belong to the thread that made the AppendBuffering object:
// AppendToFile is for that thread only, and FlushAppendFiles and
// CloseAppendFiles do nothing on any other thread, so that a thread that
// only reads files (through FOPEN, FILE and the like) leaves them alone.
//
// A write that fails when a buffer is written is reported to the failure
// function given to AppendBuffering, with the file's name; the bytes of that
// buffer are dropped and later appends go on. Without buffering, AppendToFile
// opens, appends and closes the file on every call.
#ifndef TRELVAN_RUNTIME_APPEND_FILES_H_
#define TRELVAN_RUNTIME_APPEND_FILES_H_

#include <cstddef>
#include <string_view>

namespace trelvan {

inline constexpr size_t kMaxAppendFiles = 4;
inline constexpr size_t kAppendBufferSize = 64 * 1024;

// Told the name of a file (as given to AppendToFile) when buffered bytes
// could not all be written to it.
using AppendFailureFn = void (*)(std::string_view name);

// Turns buffering on for its lifetime; its end writes and closes every
// file. Objects do not nest: a second one while one lives is a no-op.
class AppendBuffering {
 public:
  explicit AppendBuffering(AppendFailureFn on_failure);
  ~AppendBuffering();
  AppendBuffering(const AppendBuffering&) = delete;
  AppendBuffering& operator=(const AppendBuffering&) = delete;

 private:
  bool owner_ = false;
};

// True while an AppendBuffering object lives.
bool AppendBufferingOn();

// Appends `bytes` to the file `name` (backslashes read as "/"), creating it
// empty when it is missing; the name is used as it is, without case
// changes. Returns false when the file cannot be opened or created (nothing
// is written then), and, without buffering, when not every byte reached the
// file or the close failed. A short write is continued. With buffering the
// bytes may stay in the buffer until the next flush; a later write failure
// goes to the failure function instead.
[[nodiscard]] bool AppendToFile(std::string_view name, std::string_view bytes);

// Writes every buffered byte to its file; the files stay open. False when a
// write failed (the failure function has been told). On a thread other than
// the buffers' own: nothing, true.
bool FlushAppendFiles();

// FlushAppendFiles, then closes every open append file. False when a write
// or a close failed. On a thread other than the buffers' own: nothing, true.
bool CloseAppendFiles();

// For a signal handler: writes every buffered byte with write(2) only, from
// the fixed buffers; async-signal-safe. Bytes are never written twice: the
// buffer operations of the program that move bytes out of a buffer run with
// SIGINT, SIGTERM and SIGHUP blocked, and an append that the signal
// interrupts is not yet part of its buffer.
void FlushAppendFilesInSignal();

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_APPEND_FILES_H_
