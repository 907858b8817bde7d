// File and directory helpers of the utility library: appending a value's
// text to a file (how every log line and every record reaches the disk),
// tests for files and directories, and deleting and making directories and
// files. None of them shows or logs anything; failures show in the result.
//
// I_DIRMAKE, I_DELDIR and I_DELETEFILE keep the drive form of their paths:
// a drive name ending in ":" and names joined by "\" (which the primitives
// turn into "/").
#ifndef TRELVAN_UTIL_FILEHELP_H_
#define TRELVAN_UTIL_FILEHELP_H_

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace trelvan {

// The name that I_FILETRANS writes for cFile: the part behind the last "/"
// lower-cased (ASCII letters only), the directory part unchanged.
//   FileTransName("/tmp/Out/KAT_1.mab") == "/tmp/Out/kat_1.mab"
std::string FileTransName(std::string_view cFile);

// Appends the text form of xText (I_VALTOCHAR: a text unchanged, 12 as
// "12", true as ".t.") to the file FileTransName(cFile), creating it empty
// when missing; with lOverwrite the file is erased first. No line end is
// added. A short write is continued until every byte is written. The
// bytes go through AppendToFile (append_files.h): without buffering the file
// is opened and closed on every call, and the result is true only when the
// file could be opened and every byte reached it and the close succeeded;
// false when it cannot be created or opened (directory missing, not
// writable, a directory of that name) or a write fails. While buffering is
// on, a failed open still gives false at once, and a later write failure
// goes to the buffering's failure function.
[[nodiscard]] bool I_FILETRANS(std::string_view cFile, const Value& xText,
                               bool lOverwrite = false);

// I_FILETRANS(cFile, cText, false) for a text, which need not be held in a
// Value first.
[[nodiscard]] bool FileTransAppend(std::string_view cFile, std::string_view cText);

// FILE(cPath): a non-directory entry of that name (or pattern) exists.
bool I_ISFILE(std::string_view cPath);

// Whether DIRECTORY(cPath, "D") lists any entry: true for a directory and
// also for a plain file.
bool I_ISDIR(std::string_view cPath);

// MAKEDIR(cDir), then I_ISDIR(cDir).
bool _DIRMAKE(std::string_view cDir);

// DIRREMOVE(cDir), then !I_ISDIR(cDir).
bool I_DIRREMOVE(std::string_view cDir);

// Makes cDir (one trailing "/" removed; "" gives false) and each missing
// directory above it, in the drive form: "C:\A\B" makes "C:\A", then
// "C:\A\B". The names are built as the first character, ":", and the
// "\"-separated names behind the first two characters, so a path with "/"
// separators makes nothing new. A failure does not stop the deeper names;
// the result is I_ISDIR(cDir) at the end.
bool I_DIRMAKE(std::string_view cDir, bool lVerbose = false);

// FERASE(cFile); true when no file of that name exists afterwards (so also
// when there was none).
bool _DELFILE(std::string_view cFile, bool lVerbose = false);

// Deletes the files matching cMask, whose directory part ends at its last
// ":", "\" or "/". With lForce hidden names are asked for as well and
// read-only entries are cleared first; without it read-only entries stay.
// Returns how many were deleted. lSpare has no effect.
int I_DELETEFILE(std::string_view cMask, bool lForce = false, bool lVerbose = false,
                 bool lSpare = false);

// Deletes the files matching cMask in cDir and in those immediate
// subdirectories of cDir whose names match cMask; with the mask "*.*" also
// removes those subdirectories and then cDir (only when empty). A "\" is
// appended to cDir when it does not end in one. With lFirstOnly only the
// first listed subdirectory entry is visited. Returns true when the mask is
// "*.*", otherwise true only when cDir no longer exists.
bool I_DELDIR(std::string_view cDir, std::string_view cMask = "*.*", bool lForce = false,
              bool lVerbose = false, bool lFirstOnly = false);

}  // namespace trelvan

#endif  // TRELVAN_UTIL_FILEHELP_H_
