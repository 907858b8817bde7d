/*
 * Supplies the real system calls as a constant table and one mutable copy, handed out by Sys(),
 * that tests overwrite entry by entry while RealSysCalls() keeps the originals.
 */
#include "runtime/fs_sys.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace trelvan {

static_assert(sizeof(off_t) == 8, "files larger than 2 GiB need 64-bit offsets");

namespace {

// A wrapper because ::open is variadic and cannot match the table's fixed three-argument pointer
// type.
int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int RealStat(const char* path, struct stat* st) { return ::stat(path, st); }

const SysCalls kReal = {
    RealOpen,  ::read,   ::write,  ::lseek,  ::ftruncate, ::fsync,  ::close,   ::unlink,
    ::rename,  ::mkdir,  ::rmdir,  RealStat, ::getcwd,    ::opendir, ::readdir, ::closedir,
};

}  // namespace

const SysCalls& RealSysCalls() { return kReal; }

SysCalls& Sys() {
  static SysCalls table = kReal;
  return table;
}

}  // namespace trelvan
