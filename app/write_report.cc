#include "app/write_report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/console.h"
#include "util/filehelp.h"

namespace trelvan {
namespace {

// The files that lost bytes in this run, by the name of the file written
// (two names that differ only in the case of the file name are one file).
// A run writes two files per input, so a plain list is enough.
std::vector<std::string>& FailedFiles() {
  static std::vector<std::string> files;
  return files;
}

}  // namespace

std::string WriteFailureMessage(std::string_view file) {
  return "Fehler: Datei " + FileTransName(file) +
         " konnte nicht vollst\xE4ndig geschrieben werden.";
}

void NoteWriteResult(std::string_view file, bool ok) {
  if (ok) return;
  std::vector<std::string>& files = FailedFiles();
  std::string name = FileTransName(file);
  if (std::find(files.begin(), files.end(), name) != files.end()) return;
  files.push_back(std::move(name));
  // Straight to the console: the log may be the file that fails.
  QOUT(WriteFailureMessage(file));
}

bool AnyWriteFailed() { return !FailedFiles().empty(); }

void ResetWriteReport() { FailedFiles().clear(); }

}  // namespace trelvan
