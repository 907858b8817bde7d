#include "runtime/append_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/console.h"
#include "runtime/fs_sys.h"

namespace trelvan {

namespace {

// One open append file. `fd` and `len` are read by the signal handler: they
// change only with the terminating signals blocked, except that an append
// raises `len` after its bytes stand in the buffer.
struct Slot {
  volatile sig_atomic_t fd = -1;
  volatile sig_atomic_t len = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  unsigned long last_use = 0;
  std::string name;
};

static_assert(kAppendBufferSize <= 1u << 30, "len must fit a sig_atomic_t");

Slot slots[kMaxAppendFiles];
char buffers[kMaxAppendFiles][kAppendBufferSize];
bool buffering_on = false;
// The thread whose buffers these are, while buffering is on.
pthread_t buffers_thread;

// Whether the calling thread may work the buffers.
bool BuffersOwnedHere() {
  return !buffering_on || pthread_equal(pthread_self(), buffers_thread) != 0;
}
AppendFailureFn failure_fn = nullptr;
unsigned long use_clock = 0;

// Blocks SIGINT, SIGTERM and SIGHUP for its lifetime, so that the signal
// handler never sees a buffer half written out or a slot half changed.
class SignalGuard {
 public:
  SignalGuard() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signo);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalGuard() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  sigset_t saved_;
};

std::string SysName(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

int OpenForAppend(const std::string& name) {
  int fd;
  do {
    fd = Sys().open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes all of `bytes` at the end of the file, continuing short writes.
bool WriteAtEnd(int fd, const char* bytes, size_t size) {
  if (size == 0) return true;
  if (Sys().lseek(fd, 0, SEEK_END) < 0) return false;
  while (size > 0) {
    const ssize_t n = Sys().write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void ReportFailure(const Slot& slot) {
  if (failure_fn != nullptr) failure_fn(slot.name);
}

size_t IndexOf(const Slot& slot) { return static_cast<size_t>(&slot - slots); }

// Writes the slot's buffer to its file and empties it.
bool WriteOut(Slot& slot) {
  if (slot.fd < 0 || slot.len == 0) return true;
  bool ok;
  {
    SignalGuard guard;
    ok = WriteAtEnd(slot.fd, buffers[IndexOf(slot)], static_cast<size_t>(slot.len));
    slot.len = 0;  // failed bytes are dropped: the failure is reported once
  }
  if (!ok) ReportFailure(slot);
  return ok;
}

// Writes out and closes the slot's file; the slot is free afterwards.
bool Release(Slot& slot) {
  if (slot.fd < 0) return true;
  const bool written = WriteOut(slot);
  bool closed;
  {
    SignalGuard guard;
    // A close interrupted by a signal is not retried: the descriptor is gone.
    closed = Sys().close(slot.fd) == 0;
    slot.fd = -1;
  }
  if (written && !closed) ReportFailure(slot);
  slot.name.clear();
  return written && closed;
}

Slot* Find(std::string_view name) {
  for (Slot& slot : slots) {
    if (slot.fd >= 0 && slot.name == name) return &slot;
  }
  return nullptr;
}

// Opens `name` into a slot, giving up the least recently used one when all
// are taken; nullptr when the file cannot be opened.
Slot* Open(const std::string& name) {
  const int fd = OpenForAppend(name);
  if (fd < 0) return nullptr;
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  // Another name of a file open here: that slot gives way, so that the
  // bytes reach the file in the order in which they were appended.
  for (Slot& slot : slots) {
    if (known && slot.fd >= 0 && slot.dev == st.st_dev && slot.ino == st.st_ino) {
      Release(slot);
    }
  }
  Slot* chosen = &slots[0];
  for (Slot& slot : slots) {
    if (slot.fd < 0) {
      chosen = &slot;
      break;
    }
    if (slot.last_use < chosen->last_use) chosen = &slot;
  }
  Release(*chosen);
  SignalGuard guard;
  chosen->fd = fd;
  chosen->len = 0;
  chosen->dev = known ? st.st_dev : 0;
  chosen->ino = known ? st.st_ino : 0;
  chosen->name = name;
  return chosen;
}

bool AppendUnbuffered(const std::string& name, std::string_view bytes) {
  const int fd = OpenForAppend(name);
  if (fd < 0) return false;
  const bool written = WriteAtEnd(fd, bytes.data(), bytes.size());
  const bool closed = Sys().close(fd) == 0;
  return written && closed;
}

}  // namespace

AppendBuffering::AppendBuffering(AppendFailureFn on_failure) {
  if (buffering_on) return;
  static bool hooks_registered = false;
  if (!hooks_registered) {
    hooks_registered = true;
    RegisterWaitHook([] { FlushAppendFiles(); });
    RegisterExitHook([] { CloseAppendFiles(); });
  }
  owner_ = true;
  buffers_thread = pthread_self();
  buffering_on = true;
  failure_fn = on_failure;
}

AppendBuffering::~AppendBuffering() {
  if (!owner_) return;
  CloseAppendFiles();
  buffering_on = false;
  failure_fn = nullptr;
}

bool AppendBufferingOn() { return buffering_on; }

bool AppendToFile(std::string_view name, std::string_view bytes) {
  if (!buffering_on) return AppendUnbuffered(SysName(name), bytes);
  // A name without backslashes is its own system name.
  Slot* slot = name.find('\\') == std::string_view::npos ? Find(name) : nullptr;
  if (slot == nullptr) {
    const std::string sys_name = SysName(name);
    slot = Find(sys_name);
    if (slot == nullptr) slot = Open(sys_name);
  }
  if (slot == nullptr) return false;
  slot->last_use = ++use_clock;
  if (static_cast<size_t>(slot->len) + bytes.size() > kAppendBufferSize) WriteOut(*slot);
  if (bytes.size() >= kAppendBufferSize) {
    bool ok;
    {
      SignalGuard guard;
      ok = WriteAtEnd(slot->fd, bytes.data(), bytes.size());
    }
    if (!ok) ReportFailure(*slot);
    return true;
  }
  std::memcpy(buffers[IndexOf(*slot)] + slot->len, bytes.data(), bytes.size());
  // The bytes stand in the buffer before the length that a signal handler
  // reads covers them.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot->len = slot->len + static_cast<sig_atomic_t>(bytes.size());
  return true;
}

bool FlushAppendFiles() {
  if (!BuffersOwnedHere()) return true;
  bool ok = true;
  for (Slot& slot : slots) ok = WriteOut(slot) && ok;
  return ok;
}

bool CloseAppendFiles() {
  if (!BuffersOwnedHere()) return true;
  bool ok = true;
  for (Slot& slot : slots) ok = Release(slot) && ok;
  return ok;
}

void FlushAppendFilesInSignal() {
  const int saved_errno = errno;
  for (size_t i = 0; i < kMaxAppendFiles; ++i) {
    const int fd = slots[i].fd;
    size_t left = static_cast<size_t>(slots[i].len);
    if (fd < 0 || left == 0) continue;
    const char* bytes = buffers[i];
    if (lseek(fd, 0, SEEK_END) < 0) continue;
    while (left > 0) {
      const ssize_t n = write(fd, bytes, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes += n;
      left -= static_cast<size_t>(n);
    }
    slots[i].len = 0;
  }
  errno = saved_errno;
}

}  // namespace trelvan
