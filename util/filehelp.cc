#include "util/filehelp.h"

#include "runtime/append_files.h"
#include "runtime/fs.h"
#include "runtime/text.h"
#include "runtime/token.h"
#include "util/cut.h"
#include "util/format.h"
#include "util/path.h"

namespace trelvan {

namespace {

constexpr std::string_view kAllFiles = "*.*";
constexpr std::string_view kDriveSep = "\\";

}  // namespace

std::string FileTransName(std::string_view cFile) {
  const size_t sep = cFile.rfind(PATHSEPARATOR());
  if (sep == std::string_view::npos) return LOWER(cFile);
  return std::string(cFile.substr(0, sep + 1)) + LOWER(cFile.substr(sep + 1));
}

namespace {

const std::string& TransNameOf(std::string_view cFile) {
  // A run writes to the same two files (log and output) over and over: the
  // names of the last calls are kept with their translations.
  struct Translated {
    std::string file;
    std::string name;
  };
  static Translated recent[2];
  static size_t older = 0;
  const Translated* hit = nullptr;
  for (const Translated& t : recent) {
    if (!t.file.empty() && t.file == cFile) hit = &t;
  }
  if (hit == nullptr) {
    Translated& slot = recent[older];
    older = 1 - older;
    slot.name = FileTransName(cFile);
    slot.file.assign(cFile);
    hit = &slot;
  }
  return hit->name;
}

}  // namespace

bool FileTransAppend(std::string_view cFile, std::string_view cText) {
  return AppendToFile(TransNameOf(cFile), cText);
}

bool I_FILETRANS(std::string_view cFile, const Value& xText, bool lOverwrite) {
  const std::string& name = TransNameOf(cFile);
  if (lOverwrite) FERASE(name);
  // Opened with "create when missing": the name is neither tested against
  // the directory listing (which a long name or one with wildcard
  // characters would defeat) nor emptied when it exists.
  if (xText.IsText()) return AppendToFile(name, xText.Text());
  return AppendToFile(name, I_VALTOCHAR(xText));
}

bool I_ISFILE(std::string_view cPath) { return FILE(cPath); }

bool I_ISDIR(std::string_view cPath) { return !DIRECTORY(cPath, "D").empty(); }

bool _DIRMAKE(std::string_view cDir) {
  MAKEDIR(cDir);
  return I_ISDIR(cDir);
}

bool I_DIRREMOVE(std::string_view cDir) {
  DIRREMOVE(cDir);
  return !I_ISDIR(cDir);
}

bool I_DIRMAKE(std::string_view cDir, bool /*lVerbose*/) {
  // With lVerbose a failure would form "Das Verzeichnis %1% konnte nicht
  // angelegt werden!"; the text is shown nowhere, so it is not formed.
  const std::string dir = I_PATHNOSLASH(cDir);
  if (dir.empty()) return false;
  if (!I_ISDIR(dir)) {
    std::string path = dir.substr(0, 1) + ":";
    const std::string rest = CUTLEFT(dir, 2);
    const long long count = NUMTOKEN(rest, kDriveSep);
    for (long long i = 1; i <= count; ++i) {
      path += std::string(kDriveSep) + TOKEN(rest, kDriveSep, i);
      if (!I_ISDIR(path)) _DIRMAKE(path);
    }
  }
  return I_ISDIR(dir);
}

bool _DELFILE(std::string_view cFile, bool /*lVerbose*/) {
  // With lVerbose the result would form "Datei %1% wurde erfolgreich
  // gel\xF6scht." or "Datei %1% konnte nicht gel\xF6scht werden."; shown
  // nowhere, so not formed.
  FERASE(cFile);
  return !I_ISFILE(cFile);
}

int I_DELETEFILE(std::string_view cMask, bool lForce, bool lVerbose, bool /*lSpare*/) {
  const std::string delimiters = ":\\" + PATHSEPARATOR();
  const std::string name = TOKEN(cMask, delimiters);
  const std::string dir = CUTRIGHT(cMask, LEN(name));
  int deleted = 0;
  for (const DirEntry& entry : DIRECTORY(dir + name, lForce ? "H" : "")) {
    const std::string file = dir + entry.name;
    if (Contains("R", entry.attr)) {
      if (lForce && SETFATTR(file, 0) == 0 && _DELFILE(file, lVerbose)) ++deleted;
    } else if (_DELFILE(file, lVerbose)) {
      ++deleted;
    }
  }
  return deleted;
}

bool I_DELDIR(std::string_view cDir, std::string_view cMask, bool lForce, bool lVerbose,
              bool lFirstOnly) {
  std::string dir(cDir);
  if (RIGHT(dir, 1) != kDriveSep) dir += kDriveSep;
  const bool all = cMask == kAllFiles;
  I_DELETEFILE(dir + std::string(cMask), lForce, lVerbose, lFirstOnly);
  for (const DirEntry& entry : DIRECTORY(dir + std::string(cMask), "D")) {
    if (Contains("D", entry.attr) && entry.name != "." && entry.name != "..") {
      I_DELETEFILE(dir + entry.name + std::string(kDriveSep) + std::string(cMask), lForce,
                   lVerbose, lFirstOnly);
      if (all) I_DIRREMOVE(dir + entry.name);
    }
    if (lFirstOnly) break;
  }
  const std::string bare = CUTRIGHT(dir, 1);
  if (all) I_DIRREMOVE(bare);
  return all || !I_ISDIR(bare);
}

}  // namespace trelvan
