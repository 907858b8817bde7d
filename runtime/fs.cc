#include "runtime/fs.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "runtime/append_files.h"
#include "runtime/date.h"
#include "runtime/fs_sys.h"
#include "runtime/rterror.h"

namespace trelvan {

namespace {

constexpr size_t kMaxMask = 256;  // DIRECTORY reads this much of its mask
constexpr int kAccessBits = 3;
constexpr int kOpenCreate = 256;
constexpr int kOpenTruncate = 512;
constexpr int kOpenExclusive = 1024;

// Per thread, as errno: the last file operation of the calling thread.
thread_local int last_error = 0;
std::string exe_name;

void Record(bool ok) { last_error = ok ? 0 : MapErrno(errno); }

// The name as the system sees it: every backslash becomes "/".
std::string SysName(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool HasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?[") != std::string_view::npos;
}

std::string AttrLetter(mode_t mode) {
  if (S_ISREG(mode)) return "A";
  if (S_ISDIR(mode)) return "D";
  if (S_ISCHR(mode)) return "C";
  if (S_ISBLK(mode)) return "I";
  if (S_ISFIFO(mode)) return "T";
  if (S_ISSOCK(mode)) return "P";
  return "";
}

DirEntry MakeEntry(std::string name, const struct stat& st) {
  DirEntry entry;
  entry.name = std::move(name);
  entry.size = static_cast<long long>(st.st_size);
  struct tm local;
  const time_t mtime = st.st_mtime;
  if (localtime_r(&mtime, &local) != nullptr) {
    entry.date = MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                  local.tm_sec);
    entry.time = buf;
  }
  entry.attr = AttrLetter(st.st_mode);
  return entry;
}

bool WantsDirectories(std::string_view attr) {
  return attr.find_first_of("Dd") != std::string_view::npos;
}

// Appends the row for `name` in `dir` ("" for the working directory) when
// stat finds it and the kind is wanted. An entry that stat cannot follow (a
// dangling link) is not listed.
void AddEntry(const std::string& dir, std::string name, bool with_dirs, DirList& out) {
  struct stat st;
  const std::string full = dir + name;
  const bool ok = Sys().stat(full.c_str(), &st) == 0;
  Record(ok);
  if (!ok) return;
  if (S_ISDIR(st.st_mode) && !with_dirs) return;
  out.push_back(MakeEntry(std::move(name), st));
}

}  // namespace

int MapErrno(int err) {
  switch (err) {
    case ENOENT: return 2;
    case EBADF: return 6;
    case EAGAIN: return 33;
    case ENOMEM: return 8;
    case EACCES:
    case ETXTBSY: return 5;
    case EFAULT: return 9;
    case EEXIST: return 32;
    case ENOTDIR: return 3;
    case EINVAL: return 13;
    case ENFILE:
    case EMFILE: return 4;
    case ESPIPE: return 25;
    case EROFS: return 19;
    case EPIPE: return 29;
    default: return err;
  }
}

int LastFileError() { return last_error; }

DirList DIRECTORY(std::string_view cMask, std::string_view cAttr) {
  FlushAppendFiles();  // sizes and dates as the appends left them
  std::string mask = SysName(cMask.substr(0, std::min(cMask.size(), kMaxMask)));
  if (mask.empty()) mask = "*";
  const size_t slash = mask.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : mask.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  if (pattern.empty()) pattern = "*";
  const bool with_dirs = WantsDirectories(cAttr);

  DirList out;
  // A pattern without wildcards matches exactly the entry of that name: stat
  // answers without reading a directory that may hold many thousand entries.
  if (!HasWildcard(pattern)) {
    AddEntry(dir, pattern, with_dirs, out);
    return out;
  }
  DIR* d = Sys().opendir(dir.empty() ? "." : dir.c_str());
  Record(d != nullptr);
  if (d == nullptr) return out;
  while (const struct dirent* ent = Sys().readdir(d)) {
    if (fnmatch(pattern.c_str(), ent->d_name, FNM_PATHNAME | FNM_PERIOD) != 0) continue;
    AddEntry(dir, ent->d_name, with_dirs, out);
  }
  Sys().closedir(d);
  return out;
}

bool FILE(std::string_view cFileName) {
  if (cFileName.size() >= kMaxMask) return false;
  const std::string name = SysName(cFileName);
  if (name.empty() || name.back() == '/') return false;
  // A name without wildcards that names a directory is no file; with
  // wildcards any non-directory match is.
  for (const DirEntry& entry : DIRECTORY(name, "D")) {
    if (entry.attr != "D") return true;
  }
  return false;
}

bool NameExists(std::string_view cFileName) {
  FlushAppendFiles();
  const std::string name = SysName(cFileName);
  struct stat st;
  const bool ok = !name.empty() && Sys().stat(name.c_str(), &st) == 0;
  Record(ok);
  return ok && !S_ISDIR(st.st_mode);
}

int FOPEN(std::string_view cFileName, int nOpenMode) {
  FlushAppendFiles();  // whoever opens a file reads what was appended
  int flags = nOpenMode & kAccessBits;
  if (nOpenMode & kOpenCreate) flags |= O_CREAT;
  if (nOpenMode & kOpenTruncate) flags |= O_TRUNC;
  if ((nOpenMode & kOpenExclusive) && (nOpenMode & kOpenCreate)) flags |= O_EXCL;
  const std::string name = SysName(cFileName);
  int fd;
  do {
    fd = Sys().open(name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  Record(fd >= 0);
  return fd < 0 ? -1 : fd;
}

int FOPEN(const Value& xFileName, const Value& xOpenMode) {
  if (!xFileName.IsText()) {
    ArgError(2021, "FOPEN", {xFileName, xOpenMode});
    return -1;
  }
  const int mode = xOpenMode.IsNumber() ? static_cast<int>(xOpenMode.Number()) : 0;
  return FOPEN(xFileName.Text(), mode);
}

int FCREATE(std::string_view cFileName, int nAttr) {
  // Emptying, erasing or renaming a file that is open for appending: its
  // bytes go first, and later appends open the file anew under its name.
  CloseAppendFiles();
  mode_t perms = 0666;
  switch (nAttr & 3) {
    case 1: perms = 0444; break;
    case 2: perms = 0600; break;
    case 3: perms = 0400; break;
    default: break;
  }
  if (nAttr & 4) perms |= (perms & 0444) >> 2;  // execute wherever read is set
  const std::string name = SysName(cFileName);
  int fd;
  do {
    fd = Sys().open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, perms);
  } while (fd < 0 && errno == EINTR);
  Record(fd >= 0);
  return fd < 0 ? -1 : fd;
}

long long FREAD(int nHandle, std::string& cBuffer, long long nBytes) {
  if (nBytes <= 0 || static_cast<long long>(cBuffer.size()) < nBytes) return 0;
  ssize_t n;
  do {
    n = Sys().read(nHandle, cBuffer.data(), static_cast<size_t>(nBytes));
  } while (n < 0 && errno == EINTR);
  Record(n >= 0);
  return n < 0 ? -1 : static_cast<long long>(n);
}

long long FWRITE(int nHandle, std::string_view cText) {
  return FWRITE(nHandle, cText, static_cast<long long>(cText.size()));
}

long long FWRITE(int nHandle, std::string_view cText, long long nBytes) {
  if (nBytes < 0) return 0;
  nBytes = std::min<long long>(nBytes, static_cast<long long>(cText.size()));
  if (nBytes == 0) {
    // A count of 0 cuts the file at the position.
    const off_t pos = Sys().lseek(nHandle, 0, SEEK_CUR);
    Record(pos >= 0 && Sys().ftruncate(nHandle, pos) == 0);
    return 0;
  }
  ssize_t n;
  do {
    n = Sys().write(nHandle, cText.data(), static_cast<size_t>(nBytes));
  } while (n < 0 && errno == EINTR);
  Record(n >= 0);
  return n < 0 ? 0 : static_cast<long long>(n);
}

long long FSEEK(int nHandle, long long nSeekPos, int nOrigin) {
  const int whence = nOrigin == 1 ? SEEK_CUR : nOrigin == 2 ? SEEK_END : SEEK_SET;
  off_t pos = -1;
  if (whence == SEEK_SET && nSeekPos < 0) {
    errno = EINVAL;
  } else {
    pos = Sys().lseek(nHandle, static_cast<off_t>(nSeekPos), whence);
  }
  if (pos < 0) {
    // Not moved: report where the handle stands.
    const int err = errno;
    pos = Sys().lseek(nHandle, 0, SEEK_CUR);
    errno = err;
    Record(false);
    return pos < 0 ? 0 : static_cast<long long>(pos);
  }
  Record(true);
  return static_cast<long long>(pos);
}

bool FCLOSE(int nHandle) {
  // A close interrupted by a signal is not retried: the descriptor is gone.
  const bool ok = Sys().close(nHandle) == 0;
  Record(ok);
  return ok;
}

int FERASE(std::string_view cFileName) {
  CloseAppendFiles();
  const bool ok = Sys().unlink(SysName(cFileName).c_str()) == 0;
  Record(ok);
  return ok ? 0 : -1;
}

int FRENAME(std::string_view cOld, std::string_view cNew) {
  CloseAppendFiles();
  const bool ok = Sys().rename(SysName(cOld).c_str(), SysName(cNew).c_str()) == 0;
  Record(ok);
  return ok ? 0 : -1;
}

int DELETEFILE(std::string_view cFileName) {
  CloseAppendFiles();
  const bool ok = Sys().unlink(SysName(cFileName).c_str()) == 0;
  const int err = errno;
  Record(ok);
  return ok ? 0 : -err;
}

int MAKEDIR(std::string_view cDirName) {
  const bool ok = Sys().mkdir(SysName(cDirName).c_str(), 0777) == 0;
  Record(ok);
  return last_error;
}

int DIRREMOVE(std::string_view cDirName) {
  const bool ok = Sys().rmdir(SysName(cDirName).c_str()) == 0;
  Record(ok);
  return last_error;
}

int SETFATTR(std::string_view, int) { return -1; }

std::string CURDIR() {
  std::string buf(PATH_MAX, '\0');
  const bool ok = Sys().getcwd(buf.data(), buf.size()) != nullptr;
  Record(ok);
  if (!ok) return "";
  buf.resize(buf.find('\0'));
  if (buf.size() > 1 && buf.front() == '/') buf.erase(0, 1);
  if (buf.size() > 1 && buf.back() == '/') buf.pop_back();
  return buf == "/" ? "" : buf;
}

std::string DISKNAME() { return "A"; }

std::string EXENAME() { return exe_name; }

void SetExeName(const char* argv0) { exe_name = argv0 != nullptr ? argv0 : ""; }

std::string PATHSEPARATOR() { return "/"; }

std::string PATHDELIMITERS() { return "/"; }

}  // namespace trelvan
