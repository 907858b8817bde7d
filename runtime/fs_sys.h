// The operating-system calls under the file-system primitives, as a table of
// function pointers. Every file and directory access of fs.cc goes through
// Sys(), so a test can replace one entry to force a failure (a short write,
// a rename that fails, a directory that must not be read) and restore the
// table afterwards with ScopedSysCalls.
#ifndef TRELVAN_RUNTIME_FS_SYS_H_
#define TRELVAN_RUNTIME_FS_SYS_H_

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace trelvan {

// Each entry behaves as the POSIX call of the same name: -1 (or nullptr)
// with errno set on failure. Offsets are 64 bits wide.
struct SysCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, size_t count);
  ssize_t (*write)(int fd, const void* buf, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*ftruncate)(int fd, off_t length);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*unlink)(const char* path);
  int (*rename)(const char* from, const char* to);
  int (*mkdir)(const char* path, mode_t mode);
  int (*rmdir)(const char* path);
  int (*stat)(const char* path, struct stat* st);
  char* (*getcwd)(char* buf, size_t size);
  DIR* (*opendir)(const char* path);
  struct dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
};

// The table in use; starts as RealSysCalls().
SysCalls& Sys();

// The table of the real system calls.
const SysCalls& RealSysCalls();

// Restores the table in use to what it was at construction.
//
//   ScopedSysCalls guard;
//   Sys().rename = [](const char*, const char*) { errno = EXDEV; return -1; };
class ScopedSysCalls {
 public:
  ScopedSysCalls() : saved_(Sys()) {}
  ~ScopedSysCalls() { Sys() = saved_; }
  ScopedSysCalls(const ScopedSysCalls&) = delete;
  ScopedSysCalls& operator=(const ScopedSysCalls&) = delete;

 private:
  SysCalls saved_;
};

}  // namespace trelvan

#endif  // TRELVAN_RUNTIME_FS_SYS_H_
