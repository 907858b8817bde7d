// File-system primitives: directory listing with shell patterns, the file
// test, handle-based byte I/O, erasing, renaming, directories and the names
// of the program and the working directory.
//
// Names: before a primitive uses a name, every backslash in it becomes "/";
// nothing else changes (no case conversion, no trimming). Relative names are
// resolved against the current working directory.
//
// Buffered appends (append_files.h) are written to their files before a
// primitive here names a file, and closed before one erases, renames or
// empties a file.
//
// Handles are the operating system's file descriptors; -1 means that
// opening or creating failed. Positions and sizes are 64 bits wide.
//
// Nothing here shows or logs anything, and nothing stops the program except
// FOPEN given a name that is not a text. Every failure is a result value;
// each primitive also records the outcome of its last system call as the
// last error code (LastFileError()).
#ifndef TRELVAN_RUNTIME_FS_H_
#define TRELVAN_RUNTIME_FS_H_

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace trelvan {

// One directory entry. The attribute is one letter from the file type that
// stat reports, symbolic links followed: "A" regular file, "D" directory,
// "C" character device, "I" block device, "T" named pipe, "P" socket.
struct DirEntry {
  std::string name;  // without any directory part
  long long size = 0;
  Date date;         // last modification, local time
  std::string time;  // last modification, local time, "hh:mm:ss"
  std::string attr;
};
using DirList = std::vector<DirEntry>;

// The entries matching cMask, in the order the system lists them (unsorted).
// cMask is split at its last "/": directory (the working directory when
// there is none) and pattern ("*" when empty or absent). Patterns follow the
// shell rules with FNM_PATHNAME and FNM_PERIOD: case matters, and "*", "?"
// never match a leading "." (hidden names, "." and ".." need a pattern that
// starts with "."). Directories are listed only when cAttr holds "D" (either
// case). Only the first 256 bytes of the mask count. A directory that cannot
// be read gives the empty list. A pattern without wildcard characters names
// one entry and is answered by stat alone, without reading the directory.
//
//   DIRECTORY("/data/cat_*.ald")  // cat_1.ald, not Cat_2.ald, no directories
DirList DIRECTORY(std::string_view cMask = {}, std::string_view cAttr = {});

// Whether a non-directory entry matching cFileName exists. False for "", a
// name ending in "/", and names of 256 bytes or more. A name without
// wildcards that names a directory gives false; with wildcards the first
// non-directory match decides. Without wildcards no directory is read.
bool FILE(std::string_view cFileName);

// Opens cFileName; the low two bits of nOpenMode select the access (0 read,
// 1 write, 2 read and write), 256 creates a missing file, 512 truncates,
// 1024 with 256 fails when the file exists. The sharing values 16, 32, 48,
// 64 are accepted and take no lock. Created files get rw-rw-rw- less the
// umask. Returns the handle or -1.
int FOPEN(std::string_view cFileName, int nOpenMode = 0);
// The same for a dynamically typed name and mode: a name that is not a text
// is the argument error of FOPEN; a mode that is not a number counts as 0.
int FOPEN(const Value& xFileName, const Value& xOpenMode = Value());

// Creates cFileName (emptying an existing file) and opens it for reading and
// writing. nAttr: 0 rw-rw-rw-, 1 r--r--r--, 2 rw-------, 3 r--------; adding
// 4 sets the execute bit wherever read is set. Returns the handle or -1.
int FCREATE(std::string_view cFileName, int nAttr = 0);

// Reads up to nBytes at the handle's position into the start of cBuffer; the
// bytes behind them stay. Returns the count read, 0 at the end of the file,
// -1 when the read fails, and 0 without reading when cBuffer is shorter
// than nBytes.
long long FREAD(int nHandle, std::string& cBuffer, long long nBytes);

// Writes the first nBytes of cText (all of it when nBytes is absent) at the
// handle's position in one system call. Returns the count written, 0 when
// the write fails. nBytes 0 writes nothing and truncates the file at the
// position (so does writing "").
long long FWRITE(int nHandle, std::string_view cText);
long long FWRITE(int nHandle, std::string_view cText, long long nBytes);

// Moves the position: nOrigin 0 from the start, 1 from the position, 2 from
// the end. Returns the new position. A negative offset from the start, and
// any seek the system rejects, leaves the position and returns it; a seek
// beyond the end is allowed.
long long FSEEK(int nHandle, long long nSeekPos, int nOrigin = 0);

// True when the close succeeded.
bool FCLOSE(int nHandle);

// 0 when the file was deleted, -1 otherwise.
int FERASE(std::string_view cFileName);
// 0 when cOld now has the name cNew, -1 otherwise.
int FRENAME(std::string_view cOld, std::string_view cNew);
// 0 when the file was deleted, else the system's error number negated.
int DELETEFILE(std::string_view cFileName);
// 0 when the directory was created (rwxrwxrwx less the umask), else the last
// error code.
int MAKEDIR(std::string_view cDirName);
// 0 when the directory was removed, else the last error code.
int DIRREMOVE(std::string_view cDirName);
// Always -1: attributes cannot be set on this system.
int SETFATTR(std::string_view cFileName, int nAttr);

// The working directory without its leading and trailing "/"; "" for "/".
std::string CURDIR();
// "A": there are no drives on this system.
std::string DISKNAME();
// The program's first command-line word as typed (argv[0]), not resolved.
std::string EXENAME();
// Records argv[0] for EXENAME; the program calls it once at start.
void SetExeName(const char* argv0);
// "/".
std::string PATHSEPARATOR();
// "/": the bytes that separate the parts of a path (no ":").
std::string PATHDELIMITERS();

// The last error code recorded by a primitive on the calling thread: 0
// after success, else the system's error number as MapErrno gives it.
int LastFileError();
// ENOENT 2, EBADF 6, EAGAIN 33, ENOMEM 8, EACCES and ETXTBSY 5, EFAULT 9,
// EEXIST 32, ENOTDIR 3, EINVAL 13, ENFILE and EMFILE 4, ESPIPE 25, EROFS 19,
// EPIPE 29; every other number unchanged.
int MapErrno(int err);

// Whether a non-directory entry of exactly this name (backslashes replaced,
// no pattern, no length limit) exists; symbolic links are followed.
bool NameExists(std::string_view cFileName);

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_FS_H_
