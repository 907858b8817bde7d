#include "runtime/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/console.h"
#include "runtime/exit_status.h"

namespace trelvan {
namespace {

using std::chrono::milliseconds;

::testing::AssertionResult Holds(const std::string& output, std::string_view needle) {
  if (output.find(needle) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << ::testing::PrintToString(output) << " lacks " << ::testing::PrintToString(needle);
}
using Clock = std::chrono::steady_clock;

// A child process whose standard input, output and error are a fresh
// pseudo-terminal of 24 x 80 cells with the terminal type `term`. It runs
// `body` and exits with its result.
class PtyChild {
 public:
  PtyChild(const char* term, const std::function<int()>& body) {
    struct winsize size = {24, 80, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", term, 1);
      std::_Exit(body());
    }
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  const std::string& output() const { return output_; }

  // Reads output until it holds `needle` behind position `from`; false
  // when that does not happen within `timeout`.
  bool ReadUntil(std::string_view needle, milliseconds timeout = milliseconds(5000),
                 size_t from = 0) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (output_.find(needle, from) == std::string::npos) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }

  void Send(std::string_view bytes) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    ASSERT_EQ(written, static_cast<ssize_t>(bytes.size()));
  }

  // Reads everything up to the child's end and returns its wait status.
  int Wait() {
    while (ReadSome(5000)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }

 private:
  bool ReadSome(int timeout_ms) {
    struct pollfd ready = {master_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;  // EIO: the child closed the terminal
    output_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string output_;
};

TEST(TerminalDeathTest, NoTerminalOnStandardInputEndsWithStatus20) {
  EXPECT_EXIT(
      {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        StartTerminal();
        std::fputs("set up", stderr);
      },
      ::testing::ExitedWithCode(kExitNoTerminal),
      ::testing::Eq(std::string(kNoTerminalMessage)));
}

TEST(Terminal, UnusableTerminalTypeEndsWithStatus20AndNothingElse) {
  // Unknown to the terminal database, and known but unable to address the
  // cursor.
  for (const char* term : {"nonexistent-term", "dumb"}) {
    SCOPED_TRACE(term);
    PtyChild child(term, [] {
      StartTerminal();
      std::fputs("set up", stdout);
      std::fflush(stdout);
      return 0;
    });
    ASSERT_TRUE(child.started());
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitNoTerminal);
    // The terminal turns the message's LF into CR LF once more.
    EXPECT_EQ(child.output(),
              "\r\r\nInternal error : screen driver initialization failure\r\r\n");
  }
}

// High bytes reach the terminal as the Windows-1252 characters they mean,
// control bytes as visible pictures and never raw; keys are decoded as they
// come, a lone Escape without waiting for an escape delay.
TEST(Terminal, ShowsBytesSafelyAndReadsKeys) {
  PtyChild child("xterm", [] {
    StartTerminal();
    QOUT("ge\xF6" "ffnet \x1b]0;pwned\x07 \x80");
    QOUT("ready");
    const int escape = INKEY(0);
    QOUT("got " + std::to_string(escape));
    const int left = INKEY(0);
    const int f1 = INKEY(0);
    const int umlaut = INKEY(0);
    const std::string waited = WAITKEY();
    EndConsole();
    std::printf("keys %d %d %d %d %s.\n", escape, left, f1, umlaut, waited.c_str());
    std::fflush(stdout);
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("ready")) << child.output();
  EXPECT_TRUE(Holds(child.output(), "ge\xC3\xB6" "ffnet \xE2\x90\x9B]0;pwned \xE2\x82\xAC"));
  EXPECT_FALSE(Holds(child.output(), "\x1b]0;pwned"));

  const size_t before_escape = child.output().size();
  const Clock::time_point sent = Clock::now();
  child.Send("\x1b");
  ASSERT_TRUE(child.ReadUntil("got 27", milliseconds(5000), before_escape)) << child.output();
  EXPECT_LT(Clock::now() - sent, milliseconds(500));

  child.Send("\x1b[D");
  child.Send("\x1bOP");
  child.Send("\xC3\xA4");
  ASSERT_TRUE(child.ReadUntil("Press any key to continue...")) << child.output();
  child.Send("x");
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Holds(child.output(), "keys 27 19 28 228 x.\r\n"));
}

// The model takes every update; the terminal gets a few of them, but always
// the state before a wait for a key and the state at the end.
TEST(Terminal, RefreshesAreLimitedAndTheLastStateIsShown) {
  PtyChild child("xterm", [] {
    StartTerminal();
    QOUT("Konvertiere X ... ");
    const int row = ROW();
    const int col = COL();
    for (int i = 1; i <= 20000; ++i) {
      DEVPOS(row, col);
      DEVOUT(std::to_string(i) + "%  ");
      INKEY();
    }
    DEVPOS(row, col);
    DEVOUT("waiting");
    WAITKEY();
    QOUT("the end");
    EndConsole();
    return 0;
  });
  ASSERT_TRUE(child.started());
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(child.ReadUntil("Press any key", milliseconds(60000))) << child.output();
  const auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_TRUE(Holds(child.output(), "waiting"));
  // Each of 20000 updates would take several bytes; a refresh takes a few
  // dozen, and there are at most 20 a second.
  EXPECT_LT(static_cast<double>(child.output().size()), 2000 + 20 * seconds * 100)
      << "in " << seconds << " s";
  child.Send("x");
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const size_t end = child.output().find("the end");
  ASSERT_NE(end, std::string::npos) << child.output();
  EXPECT_NE(child.output().find("\x1b[?1049l", end), std::string::npos);
}

// The model follows the terminal's size, also while the program waits for
// a key.
TEST(Terminal, ModelFollowsAResizedTerminal) {
  PtyChild child("xterm", [] {
    StartTerminal();
    const int rows = ConsoleScreen().Rows();
    const int cols = ConsoleScreen().Cols();
    QOUT("ready");
    INKEY(0);
    const int resized_rows = ConsoleScreen().Rows();
    const int resized_cols = ConsoleScreen().Cols();
    EndConsole();
    std::printf("size %dx%d then %dx%d\n", rows, cols, resized_rows, resized_cols);
    std::fflush(stdout);
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("ready")) << child.output();
  struct winsize size = {30, 100, 0, 0};
  ASSERT_EQ(ioctl(child.master(), TIOCSWINSZ, &size), 0);
  // The redraw after the change shows the text again.
  const size_t before = child.output().size();
  ASSERT_TRUE(child.ReadUntil("ready", milliseconds(5000), before)) << child.output();
  child.Send("k");
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(Holds(child.output(), "size 24x80 then 30x100\r\n"));
}

// A terminating signal puts the terminal back (the alternate screen left,
// line mode and echo on again) and ends the program by that signal.
TEST(Terminal, TerminatingSignalRestoresTheTerminal) {
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    PtyChild child("xterm", [] {
      StartTerminal();
      QOUT("waiting");
      INKEY(0);
      return 3;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.ReadUntil("waiting")) << child.output();
    const size_t before = child.output().size();
    kill(child.pid(), signo);
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signo);
    EXPECT_NE(child.output().find("\x1b[?1049l", before), std::string::npos);
    struct termios mode;
    ASSERT_EQ(tcgetattr(child.master(), &mode), 0);
    EXPECT_TRUE(mode.c_lflag & ICANON);
    EXPECT_TRUE(mode.c_lflag & ECHO);
  }
}

TEST(Terminal, QuitRestoresTheTerminal) {
  PtyChild child("xterm", [] {
    StartTerminal();
    QOUT("bye");
    QUIT();
    return 3;
  });
  ASSERT_TRUE(child.started());
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const size_t shown = child.output().find("bye");
  ASSERT_NE(shown, std::string::npos) << child.output();
  EXPECT_NE(child.output().find("\x1b[?1049l", shown), std::string::npos);
}

TEST(CellGlyph, EveryByteIsOneVisibleCharacter) {
  EXPECT_EQ(CellGlyph('A'), "A");
  EXPECT_EQ(CellGlyph(0xF6), "\xC3\xB6");
  EXPECT_EQ(CellGlyph(0x84), "\xE2\x80\x9E");
  EXPECT_EQ(CellGlyph(0x1B), "\xE2\x90\x9B");
  EXPECT_EQ(CellGlyph(0x00), "\xE2\x90\x80");
  EXPECT_EQ(CellGlyph(0x7F), "\xE2\x90\xA1");
  EXPECT_EQ(CellGlyph(0x81), "\xEF\xBF\xBD");
  // No glyph holds a C0 or C1 control, DEL or an ESC byte.
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string glyph = CellGlyph(static_cast<unsigned char>(byte));
    ASSERT_FALSE(glyph.empty());
    for (unsigned char c : glyph) EXPECT_FALSE(c < 0x20 || c == 0x7F);
    EXPECT_FALSE(glyph.size() == 2 && static_cast<unsigned char>(glyph[0]) == 0xC2 &&
                 static_cast<unsigned char>(glyph[1]) < 0xA0);
  }
}

}  // namespace
}  // namespace trelvan
