// The run-time error report end to end: the small program raise_error
// (built beside the tests from the same libraries) makes a wrong call in a
// pseudo-terminal; the tests work the message box with keys and mouse clicks
// and check the console lines, the exit status and error.log.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_support.h"
#include "test_support.h"

namespace trelvan {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::TermScreen;

constexpr int kRows = 25;
constexpr int kCols = 80;

// One run of a program in a pseudo-terminal, driven step by step.
class PtyProcess {
 public:
  PtyProcess(const std::string& binary, const std::vector<std::string>& args,
             const std::string& cwd)
      : screen_(kRows, kCols) {
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kCols;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      unsetenv("LINES");
      unsetenv("COLUMNS");
      std::vector<std::string> words = {binary};
      words.insert(words.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
  }
  ~PtyProcess() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads the output until `done` holds for the screen or `seconds` pass.
  bool ReadUntil(const std::function<bool(const TermScreen&)>& done, double seconds) {
    const auto deadline = Deadline(seconds);
    while (!done(screen_)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ReadSome(20);
    }
    return true;
  }

  // Reads the output for `seconds`.
  void ReadFor(double seconds) {
    const auto deadline = Deadline(seconds);
    while (std::chrono::steady_clock::now() < deadline) ReadSome(20);
  }

  void Send(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }

  void Signal(int signo) { kill(pid_, signo); }

  bool Running() {
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    Ended(status);
    return false;
  }

  // Waits for the end, reading everything; the exit status, or -1 when it
  // did not exit within `seconds` or ended by a signal.
  int WaitForExit(double seconds) {
    const auto deadline = Deadline(seconds);
    while (Running()) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      ReadSome(20);
    }
    while (ReadSome(50)) {
    }
    return exit_status_;
  }

  const TermScreen& screen() const { return screen_; }
  // Every byte the program wrote so far.
  const std::string& output() const { return output_; }

 private:
  static std::chrono::steady_clock::time_point Deadline(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  }

  // True when output came.
  bool ReadSome(int wait_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    output_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  void Ended(int status) {
    ended_ = true;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TermScreen screen_;
  std::string output_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exit_status_ = -1;
};

// The source line of the routine `name` in raise_error_main.cc.
int RoutineLine(const std::string& name) {
  const std::string source =
      ReadFile(std::string(TRELVAN_SOURCE_DIR) + "/tests/e2e/raise_error_main.cc");
  const size_t at = source.find("TRELVAN_ROUTINE(\"" + name + "\")");
  if (at == std::string::npos) return -1;
  return 1 + static_cast<int>(std::count(source.begin(), source.begin() + at, '\n'));
}

const std::string kSubstrMessage =
    "Error BASE/1110  Argument error: SUBSTR Arguments: ( [ 1] = Type: N Val: 5"
    " [ 2] = Type: N Val: 1 [ 3] = Type: U)";

// The box of the SUBSTR message in the middle of a 25 x 80 screen.
std::vector<std::string> SubstrBox() {
  const std::string margin(9, ' ');
  const std::string frame = margin + "+" + std::string(59, '-') + "+";
  return {
      frame,
      margin + "| Error BASE/1110  Argument error: SUBSTR Arguments: ( [ 1] |",
      margin + "|  = Type: N Val: 5 [ 2] = Type: N Val: 1 [ 3] = Type: U)   |",
      margin + "|" + std::string(59, ' ') + "|",
      margin + "|" + std::string(26, ' ') + " Quit " + std::string(27, ' ') + "|",
      frame,
  };
}

bool ShowsBox(const TermScreen& screen, const std::vector<std::string>& box) {
  for (size_t i = 0; i < box.size(); ++i) {
    if (screen.Row(9 + static_cast<int>(i)) != box[i]) return false;
  }
  return true;
}

std::vector<std::string> BoxRows(const TermScreen& screen) {
  std::vector<std::string> rows;
  for (int r = 9; r < 15; ++r) rows.push_back(screen.Row(r));
  return rows;
}

TEST(ErrorReport, BoxEscapeQuitLinesAndLog) {
  ScopedTempDir dir;
  PtyProcess run(RAISE_ERROR_BINARY, {}, dir.path());
  ASSERT_TRUE(run.started());
  const std::vector<std::string> box = SubstrBox();
  ASSERT_TRUE(run.ReadUntil([&](const TermScreen& s) { return ShowsBox(s, box); }, 20))
      << ::testing::PrintToString(BoxRows(run.screen()));
  EXPECT_EQ(run.screen().Row(1), "Konvertiere cat_1.ald");

  // Escape does not close the box.
  run.Send("\x1b");
  run.ReadFor(0.5);
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(BoxRows(run.screen()), box);
  // Neither do the arrows: "Quit" stands alone.
  run.Send("\x1b[C");
  run.ReadFor(0.3);
  EXPECT_TRUE(run.Running());

  run.Send("\r");
  EXPECT_EQ(run.WaitForExit(20), 1);

  // The console lines, written again after the terminal was restored.
  const std::vector<std::string> lines = run.screen().Rows();
  const std::string error_at = "Error at ...: RAISEWRONGCALL (" +
                               std::to_string(RoutineLine("RAISEWRONGCALL")) +
                               ") in Module: raise_error_main.cc";
  const std::string called_from = "Called from : MAIN (" +
                                  std::to_string(RoutineLine("MAIN")) +
                                  ") in Module: raise_error_main.cc";
  // The message fills one row and goes on in the next; a row is shown
  // without its trailing blanks.
  std::string first_row = kSubstrMessage.substr(0, kCols);
  first_row.erase(first_row.find_last_not_of(' ') + 1);
  const auto first = std::find(lines.begin(), lines.end(), first_row);
  ASSERT_NE(first, lines.end()) << ::testing::PrintToString(lines);
  const std::vector<std::string> shown(first, std::min(lines.end(), first + 5));
  EXPECT_EQ(shown, (std::vector<std::string>{first_row, kSubstrMessage.substr(kCols), "",
                                             error_at, called_from}));

  const std::string log = ReadFile(dir.File("error.log"));
  const std::string title = std::string(31, '*') + " Error log file " + std::string(32, '*');
  EXPECT_EQ(log.substr(0, title.size() + 2), title + "\r\n");
  for (const std::string& part : {
           std::string("\r\nApplication name...: "),
           std::string("\r\nEnvironmental Information\r\n"),
           std::string("\r\nSET 1 Exact........: .T.\r\n"),
           std::string("\r\nSET 4 Date format..: dd.mm.yyyy\r\n"),
           std::string("\r\nSubcode............: 1110\r\n"),
           std::string("\r\nArguments..........: [ 1] = Type: N Val: 5 [ 2] = Type: N Val: 1"
                       " [ 3] = Type: U\r\n"),
           std::string("\r\nTrace Through:\r\n-"), "\r\n" + error_at.substr(14) + "\r\n",
           "\r\n" + called_from.substr(14) + "\r\n",
           std::string("\r\nVideo Screen Dump\r\n"),
           "\r\n+" + std::string(kCols, '-') + "+\r\n",
           "\r\n|Konvertiere cat_1.ald" + std::string(kCols - 21, ' ') + "|\r\n",
       }) {
    SCOPED_TRACE(part);
    EXPECT_NE(log.find(part), std::string::npos);
  }
}

constexpr std::string_view kClicksOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kClicksOff = "\x1b[?1006l\x1b[?1000l";

// A press and release of the left button on screen cell (row, col), 0-based,
// as the terminal reports them.
std::string Click(int row, int col) {
  const std::string where = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  return "\x1b[<0;" + where + "M\x1b[<0;" + where + "m";
}

// The mouse: the box asks the terminal for clicks, a click beside "Quit"
// does nothing, a click on it ends the program, and the reports are off
// again before the end.
TEST(ErrorReport, ClickOnQuit) {
  ScopedTempDir dir;
  PtyProcess run(RAISE_ERROR_BINARY, {}, dir.path());
  ASSERT_TRUE(run.started());
  const std::vector<std::string> box = SubstrBox();
  ASSERT_TRUE(run.ReadUntil(
      [&](const TermScreen& s) {
        return ShowsBox(s, box) && run.output().find(kClicksOn) != std::string::npos;
      },
      20))
      << ::testing::PrintToString(run.output());
  const size_t on = run.output().find(kClicksOn);
  EXPECT_EQ(run.output().find(kClicksOff), std::string::npos);

  // " Quit " stands in row 13 from column 36 to 41.
  ASSERT_EQ(box[4].substr(36, 6), " Quit ");
  for (const std::string& miss : {Click(13, 35), Click(12, 38), Click(0, 0)}) {
    run.Send(miss);
  }
  run.Send("\x1b[<2;38;14M");  // the right button on "Quit"
  run.ReadFor(0.5);
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(BoxRows(run.screen()), box);

  run.Send(Click(13, 41));
  EXPECT_EQ(run.WaitForExit(20), 1);
  const size_t off = run.output().find(kClicksOff, on);
  EXPECT_NE(off, std::string::npos);
  EXPECT_EQ(run.output().find(kClicksOn, on + 1), std::string::npos);
  EXPECT_TRUE(run.screen().Shows("Error BASE/1110  Argument error: SUBSTR"));
  EXPECT_NE(ReadFile(dir.File("error.log")).find("\r\nSubcode............: 1110\r\n"),
            std::string::npos);
}

// Ended while the box waits, by a signal or by Alt+C, the program switches
// the click reports off with the rest of the terminal.
TEST(ErrorReport, EndInTheBoxSwitchesClicksOff) {
  struct Case {
    const char* name;
    int signo;         // sent to the program, or 0
    const char* keys;  // typed, or nullptr
    int exit_status;   // -1: ended by the signal
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, nullptr, -1},
      {"SIGHUP", SIGHUP, nullptr, -1},
      {"Alt+C", 0, "\x1b" "c", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    PtyProcess run(RAISE_ERROR_BINARY, {}, dir.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.ReadUntil(
        [&](const TermScreen&) { return run.output().find(kClicksOn) != std::string::npos; },
        20));
    const size_t on = run.output().find(kClicksOn);
    if (c.signo != 0) run.Signal(c.signo);
    if (c.keys != nullptr) run.Send(c.keys);
    EXPECT_EQ(run.WaitForExit(20), c.exit_status);
    EXPECT_NE(run.output().find(kClicksOff, on), std::string::npos)
        << ::testing::PrintToString(run.output().substr(on));
  }
}

TEST(ErrorReport, LaterRunOverwritesTheLog) {
  ScopedTempDir dir;
  testing::WriteFile(dir.File("error.log"), std::string(100000, 'x'));
  for (const char* wrong_call : {"SUBSTR", "LEN"}) {
    SCOPED_TRACE(wrong_call);
    PtyProcess run(RAISE_ERROR_BINARY, {wrong_call}, dir.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.ReadUntil([](const TermScreen& s) { return s.Shows(" Quit "); }, 20));
    run.Send("q");
    EXPECT_EQ(run.WaitForExit(20), 1);
  }
  const std::string log = ReadFile(dir.File("error.log"));
  EXPECT_NE(log.find("\r\nOperation..........: LEN\r\n"), std::string::npos);
  EXPECT_EQ(log.find("SUBSTR"), std::string::npos);
  EXPECT_EQ(log.find("xxx"), std::string::npos);
}

}  // namespace
}  // namespace trelvan
