// pty_run: runs a program in a pseudo-terminal the way a user at the console
// would, answers the closing "Press any key to continue..." with a key, and
// reports the wall time, the CPU time, the exit status and the peak resident
// memory of the program.
//
//   pty_run [options] -- PROGRAM [ARGS...]
//     --cwd DIR          start the program in DIR
//     --plain            no terminal: plain fork and exec (for floor_copy)
//     --key TEXT         the bytes sent at the prompt (default: a blank)
//     --timeout SECONDS  kill the program after this long (default 3600)
//     --rows N --cols N  terminal size (default 25 x 80)
//     --term NAME        TERM for the program (default xterm)
//     --env NAME=VALUE   set in the program's environment (repeatable)
//     --argv0 NAME       the program's argv[0] (default PROGRAM); a program
//                        that finds its inputs beside itself is started as
//                        "--cwd DIR --argv0 ./name"
//     --screen-log FILE  keep every byte the program wrote to the terminal
//
// Prints one line on standard output:
//   exit=0 wall_s=1.234567 user_s=... sys_s=... maxrss_kb=... prompt=1
//   tty_bytes=...
// ("exit=" becomes "signal=" when the program was killed by a signal).
// Exits 0 when the program exited with status 0 and, in a terminal, the
// prompt was seen; 1 otherwise; 2 on a usage error.
//
// The prompt is recognised in the terminal output with escape sequences,
// blanks and control bytes left out, because the screen library may move the
// cursor instead of writing blanks. The key is sent again every half second
// until the program ends, in case the program flushed its input before the
// wait.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace trelvan {
namespace {

constexpr std::string_view kPrompt = "Pressanykeytocontinue...";

struct Options {
  std::string cwd;
  bool plain = false;
  std::string key = " ";
  double timeout_s = 3600;
  unsigned short rows = 25;
  unsigned short cols = 80;
  std::string term = "xterm";
  std::string screen_log;
  std::vector<std::string> env;
  std::string program;
  std::string argv0;
  std::vector<char*> argv;  // program and arguments, null-terminated
};

// Filters terminal output down to its visible non-blank characters and
// watches them for the prompt.
class PromptWatch {
 public:
  void Feed(std::string_view bytes) {
    for (char c : bytes) Step(static_cast<unsigned char>(c));
  }
  bool seen() const { return seen_; }

 private:
  enum class State { kText, kEscape, kCsi, kString, kStringEscape };

  void Step(unsigned char c) {
    switch (state_) {
      case State::kText:
        if (c == 0x1B) {
          state_ = State::kEscape;
        } else if (c > 0x20 && c != 0x7F) {
          Visible(static_cast<char>(c));
        }
        return;
      case State::kEscape:
        if (c == '[') {
          state_ = State::kCsi;
        } else if (c == ']' || c == 'P' || c == '_' || c == '^') {
          state_ = State::kString;
        } else if (c >= 0x20 && c <= 0x2F) {
          // intermediate byte of a two-byte sequence such as ESC ( B
        } else {
          state_ = State::kText;
        }
        return;
      case State::kCsi:
        if (c >= 0x40 && c <= 0x7E) state_ = State::kText;
        return;
      case State::kString:  // ends with BEL or ESC backslash
        if (c == 0x07) state_ = State::kText;
        if (c == 0x1B) state_ = State::kStringEscape;
        return;
      case State::kStringEscape:
        state_ = c == '\\' ? State::kText : State::kString;
        return;
    }
  }

  void Visible(char c) {
    window_ += c;
    if (window_.size() > 4 * kPrompt.size()) window_.erase(0, window_.size() - kPrompt.size());
    if (c == kPrompt.back() && window_.size() >= kPrompt.size() &&
        std::string_view(window_).substr(window_.size() - kPrompt.size()) == kPrompt) {
      seen_ = true;
    }
  }

  State state_ = State::kText;
  std::string window_;
  bool seen_ = false;
};

double Seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

int Usage() {
  std::fprintf(stderr,
               "usage: pty_run [--cwd DIR] [--plain] [--key TEXT] [--timeout S]\n"
               "               [--rows N] [--cols N] [--term NAME] [--env NAME=VALUE]\n"
               "               [--argv0 NAME] [--screen-log FILE]\n"
               "               -- PROGRAM [ARGS...]\n");
  return 2;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--plain") {
      o.plain = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--cwd") {
      o.cwd = v;
    } else if (a == "--key") {
      o.key = v;
    } else if (a == "--timeout") {
      o.timeout_s = std::atof(v);
    } else if (a == "--rows") {
      o.rows = static_cast<unsigned short>(std::atoi(v));
    } else if (a == "--cols") {
      o.cols = static_cast<unsigned short>(std::atoi(v));
    } else if (a == "--term") {
      o.term = v;
    } else if (a == "--env") {
      o.env.push_back(v);
    } else if (a == "--argv0") {
      o.argv0 = v;
    } else if (a == "--screen-log") {
      o.screen_log = v;
    } else {
      return false;
    }
  }
  if (i >= argc) return false;
  o.program = argv[i];
  for (; i < argc; ++i) o.argv.push_back(argv[i]);
  if (!o.argv0.empty()) o.argv[0] = o.argv0.data();
  o.argv.push_back(nullptr);
  return true;
}

[[noreturn]] void ExecChild(const Options& o) {
  if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) {
    std::fprintf(stderr, "pty_run: cannot enter %s: %s\n", o.cwd.c_str(), std::strerror(errno));
    _exit(127);
  }
  if (!o.plain) ::setenv("TERM", o.term.c_str(), 1);
  for (const std::string& e : o.env) {
    size_t eq = e.find('=');
    if (eq != std::string::npos) ::setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
  }
  ::execvp(o.program.c_str(), o.argv.data());
  std::fprintf(stderr, "pty_run: cannot run %s: %s\n", o.program.c_str(), std::strerror(errno));
  _exit(127);
}

// Reads the terminal until the program has closed it, answering the prompt.
// Returns false when the time ran out.
bool DriveTerminal(int master, pid_t pid, const Options& o, PromptWatch& watch,
                   unsigned long long& tty_bytes, FILE* screen_log) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  bool key_sent = false;
  auto last_key = start;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const auto now = Clock::now();
    if (std::chrono::duration<double>(now - start).count() > o.timeout_s) {
      ::kill(pid, SIGKILL);
      return false;
    }
    if (watch.seen() && (!key_sent || now - last_key > std::chrono::milliseconds(500))) {
      if (::write(master, o.key.data(), o.key.size()) < 0 && errno != EINTR) return true;
      key_sent = true;
      last_key = now;
    }
    pollfd p{master, POLLIN, 0};
    int r = ::poll(&p, 1, 100);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    ssize_t n = ::read(master, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;  // EIO: the program closed its terminal
    tty_bytes += static_cast<unsigned long long>(n);
    if (screen_log != nullptr) std::fwrite(buffer.data(), 1, static_cast<size_t>(n), screen_log);
    watch.Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
}

int Main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return Usage();
  FILE* screen_log = nullptr;
  if (!o.screen_log.empty() && (screen_log = std::fopen(o.screen_log.c_str(), "wb")) == nullptr) {
    std::fprintf(stderr, "pty_run: cannot create %s\n", o.screen_log.c_str());
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  int master = -1;
  pid_t pid;
  if (o.plain) {
    pid = ::fork();
  } else {
    winsize ws{};
    ws.ws_row = o.rows;
    ws.ws_col = o.cols;
    pid = ::forkpty(&master, nullptr, nullptr, &ws);
  }
  if (pid < 0) {
    std::fprintf(stderr, "pty_run: cannot start: %s\n", std::strerror(errno));
    return 1;
  }
  if (pid == 0) ExecChild(o);

  PromptWatch watch;
  unsigned long long tty_bytes = 0;
  bool in_time = true;
  if (!o.plain) {
    in_time = DriveTerminal(master, pid, o, watch, tty_bytes, screen_log);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (master >= 0) ::close(master);
  if (screen_log != nullptr) std::fclose(screen_log);

  if (WIFSIGNALED(status)) {
    std::printf("signal=%d", WTERMSIG(status));
  } else {
    std::printf("exit=%d", WEXITSTATUS(status));
  }
  std::printf(" wall_s=%.6f user_s=%.6f sys_s=%.6f maxrss_kb=%ld prompt=%d tty_bytes=%llu%s\n",
              wall, Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_maxrss,
              watch.seen() ? 1 : 0, tty_bytes, in_time ? "" : " timeout=1");
  const bool ok = in_time && WIFEXITED(status) && WEXITSTATUS(status) == 0 && (o.plain || watch.seen());
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace trelvan

int main(int argc, char** argv) { return trelvan::Main(argc, argv); }
