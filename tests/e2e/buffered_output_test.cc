// The log and output files of a run are written through buffers. These runs
// end while records are still being written, by a signal or by Alt+C, or
// meet a write that fails in the middle of a file; the files must then hold
// every byte appended before the end, cut at no record, and the failure must
// still be reported.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_support.h"
#include "runtime/append_files.h"
#include "runtime/exit_status.h"
#include "test_support.h"

namespace trelvan::testing {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kCrLf = "\r\n";

std::string TitleLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "20 Titel " + std::to_string(i) + kCrLf;
  return text;
}

std::string TitleRecord(int number) {
  char header[64];
  std::snprintf(header, sizeof header, "### %05dnM2.01000024      h", number);
  return header + kCrLf + "331 Titel " + std::to_string(number) + kCrLf + kCrLf;
}

// trelvan in a pseudo-terminal of 25 rows, its screen rebuilt as it runs.
class LiveRun {
 public:
  // `file_size_limit` > 0: no file of the program may grow beyond it
  // (writes past it fail with EFBIG).
  LiveRun(const std::string& dir, const std::string& arg, long file_size_limit = 0,
          unsigned short cols = 80)
      : screen_(25, cols) {
    struct winsize size = {25, cols, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("LINES");
      unsetenv("COLUMNS");
      if (file_size_limit > 0) {
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {static_cast<rlim_t>(file_size_limit),
                                     static_cast<rlim_t>(file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execl(TRELVAN_BINARY, "./trelvan", arg.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~LiveRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return pid_ > 0; }
  const std::string& output() const { return output_; }
  const TermScreen& screen() const { return screen_; }

  // Reads the terminal until `done` holds for the screen; false on timeout
  // or when the program ended first.
  bool ReadUntil(const std::function<bool(const TermScreen&)>& done, double seconds = 60) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done(screen_)) {
      if (Clock::now() > end || !ReadSome(100)) return false;
    }
    return true;
  }

  void Send(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) std::perror("write");
  }
  void Signal(int signo) { kill(pid_, signo); }

  // Reads until the program ends; returns its wait status.
  int Wait(double seconds = 60) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      ReadSome(50);
    }
    ended_ = true;
    return status;
  }

 private:
  bool ReadSome(int timeout_ms) {
    struct pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;  // the program closed the terminal
    output_.append(buf, static_cast<size_t>(n));
    screen_.Feed(std::string_view(buf, static_cast<size_t>(n)));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
  TermScreen screen_;
};

// The progress percentage on the "Konvertiere" row, -1 before there is one.
int Progress(const TermScreen& screen) {
  for (int r = 0; r < 25; ++r) {
    const std::string row = screen.Row(r);
    const size_t dots = row.find(" ... ");
    const size_t percent = row.find('%');
    if (row.rfind("Konvertiere ", 0) == 0 && dots != std::string::npos &&
        percent != std::string::npos && percent > dots) {
      return std::atoi(row.c_str() + dots + 5);
    }
  }
  return -1;
}

// The input of a run that takes a while and writes few records: every 99th
// line has a title, the others are sub-records, which give no record but a
// note in the log; all carry fields that are dropped. A record's number is
// its line's.
constexpr int kTitleEvery = 99;

std::string QuietLine(int number) {
  std::string line = number % kTitleEvery == 0 ? "20 T" : "09 x";
  for (int i = 0; i < 20; ++i) line += std::string(1, '\0') + "0c 1234567";
  return line + kCrLf;
}
// The end of the note that the log gets for every sub-record line.
const std::string kSubRecordNote = ": 010 x -> x\r\n";

std::string ShortRecord(int number) {
  char header[64];
  std::snprintf(header, sizeof header, "### %05dnM2.01000024      h", number);
  return header + kCrLf + "331 T" + kCrLf + kCrLf;
}

// How many whole records of the input `mab` holds, or -1 when it holds any
// other bytes.
int WholeRecordsIn(const std::string& mab, int lines) {
  std::string expected;
  int records = 0;
  for (int k = kTitleEvery; k <= lines; k += kTitleEvery) {
    if (expected.size() == mab.size()) return expected == mab ? records : -1;
    if (expected.size() > mab.size()) return -1;
    expected += ShortRecord(k);
    ++records;
  }
  return expected == mab ? records : -1;
}

// The run ends in the middle of the input. All the records of the input
// fit into one buffer, so every record in the file was written by the end
// itself; at the end at least the records of the lines converted before
// the progress was seen are in the file.
TEST(BufferedOutput, EndInTheMiddleWritesTheBuffers) {
  struct Case {
    const char* name;
    std::function<void(LiveRun&)> end;
    std::function<bool(int status)> ended_as_expected;
  };
  const std::vector<Case> cases = {
      {"SIGTERM", [](LiveRun& run) { run.Signal(SIGTERM); },
       [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM; }},
      {"SIGHUP", [](LiveRun& run) { run.Signal(SIGHUP); },
       [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP; }},
      {"SIGINT", [](LiveRun& run) { run.Signal(SIGINT); },
       [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGINT; }},
      {"Alt+C", [](LiveRun& run) { run.Send("\x1B" "c"); },
       [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == kExitOk; }},
  };
  // Below the wrap of the record numbers; long enough to be stopped in the
  // middle also on a busy machine.
  constexpr int kLines = 99000;
  constexpr int kRecords = kLines / kTitleEvery;
  ASSERT_LT(kRecords * ShortRecord(kLines).size(), kAppendBufferSize);
  std::string input;
  for (int i = 1; i <= kLines; ++i) input += QuietLine(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile(dir.File("cat_1.ald"), input);
    LiveRun run(dir.path(), "cat_1.ald");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.ReadUntil([](const TermScreen& s) { return Progress(s) >= 1; }))
        << run.output();
    c.end(run);
    const int status = run.Wait();
    EXPECT_TRUE(c.ended_as_expected(status)) << "wait status " << status;

    const std::string mab = ReadFile(dir.File("cat_1.mab"));
    const int records = WholeRecordsIn(mab, kLines);
    // 1% shown: at least 0.5% of the lines were converted.
    EXPECT_GE(records, kRecords * 5 / 1000 - 1) << mab.size() << " bytes";
    EXPECT_LT(records, kRecords - 1) << "the run was not stopped in the middle";
    // The log ends with a whole message, and holds the notes of all the
    // sub-record lines before the last record in the output.
    const std::string log = ReadFile(dir.File("cat_1.log"));
    ASSERT_GE(log.size(), kCrLf.size());
    EXPECT_EQ(log.substr(log.size() - kCrLf.size()), kCrLf);
    size_t notes = 0;
    for (size_t at = log.find(kSubRecordNote); at != std::string::npos;
         at = log.find(kSubRecordNote, at + 1)) {
      ++notes;
    }
    EXPECT_GE(notes, static_cast<size_t>(records) * (kTitleEvery - 1));
  }
}

// A write that fails in the middle of the output (the file may grow no
// further): the run goes on, the failure is named once on the console
// before the closing prompt, the run ends with the write-failure status,
// and the output holds every byte up to the limit.
TEST(BufferedOutput, WriteFailureInTheMiddleIsReported) {
  constexpr int kLines = 300;
  constexpr long kLimit = 4096;
  ScopedTempDir dir;
  WriteFile(dir.File("cat_1.ald"), TitleLines(kLines));
  LiveRun run(dir.path(), "cat_1.ald", kLimit, 250);  // the message on one row
  ASSERT_TRUE(run.started());
  const auto prompt = [](const TermScreen& s) { return s.Shows(kKeyPrompt); };
  ASSERT_TRUE(run.ReadUntil(prompt)) << run.output();
  std::vector<std::string> rows = run.screen().Rows();
  run.Send("x");
  const int status = run.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), kExitWriteFailed);

  int failure_row = -1;
  int prompt_row = -1;
  int failures = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    if (rows[r].find("konnte nicht vollst\xC3\xA4ndig geschrieben werden.") != std::string::npos) {
      ++failures;
      failure_row = r;
      EXPECT_NE(rows[r].find("cat_1.mab"), std::string::npos) << rows[r];
    }
    if (rows[r].find(kKeyPrompt) != std::string::npos) prompt_row = r;
  }
  EXPECT_EQ(failures, 1) << run.output();
  EXPECT_LT(failure_row, prompt_row);

  std::string records;
  for (int k = 1; k <= kLines; ++k) records += TitleRecord(k);
  ASSERT_GT(records.size(), static_cast<size_t>(kLimit));
  EXPECT_EQ(ReadFile(dir.File("cat_1.mab")), records.substr(0, kLimit));
  const std::string log = ReadFile(dir.File("cat_1.log"));
  EXPECT_NE(log.find("Finished!\r\n\r\n\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace trelvan::testing
