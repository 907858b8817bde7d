// Buffered appends: the bytes are in their files at every moment somebody
// can look (a wait for a key, a primitive that names a file, the end of the
// buffering, every way the program ends, a terminating signal), a file
// deleted, erased, renamed or emptied is never written under its old
// identity, and a failed write still reaches the failure function.
#include "runtime/append_files.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/console.h"
#include "runtime/fs.h"
#include "runtime/fs_sys.h"
#include "runtime/keys.h"
#include "runtime/rterror.h"
#include "scoped_cwd.h"
#include "test_support.h"

namespace trelvan {
namespace {

using testing::ReadFile;
using testing::ScopedCwd;
using testing::ScopedTempDir;

std::vector<std::string> failed_names;
void RecordFailure(std::string_view name) { failed_names.emplace_back(name); }

ssize_t WriteNoSpace(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

class AppendFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    failed_names.clear();
    ResetConsole();
  }
  void Append(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(AppendToFile(name, bytes));
  }
  ScopedTempDir tmp_;
  std::string a_ = tmp_.File("a.log");
  std::string b_ = tmp_.File("b.mab");
};

// Every moment at which the buffered bytes must be in the file.
TEST_F(AppendFilesTest, BytesReachTheFileAtEveryFlushPoint) {
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> point;
  };
  const std::vector<Case> cases = {
      {"INKEY(0), a key already fed", [](const std::string&) { FeedKey('x'); INKEY(0.0); }},
      {"INKEY(n)", [](const std::string&) { INKEY(0.001); }},
      {"WAITKEY", [](const std::string&) { FeedKey('x'); WAITKEY(); }},
      {"FOPEN of any file",
       [](const std::string& file) { FCLOSE(FOPEN(file + ".other", 256 + 1)); }},
      {"FILE", [](const std::string& file) { FILE(file); }},
      {"DIRECTORY", [](const std::string& file) { DIRECTORY(file); }},
      {"FlushAppendFiles", [](const std::string&) { FlushAppendFiles(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tmp;
    const std::string file = tmp.File("x.log");
    AppendBuffering buffering(RecordFailure);
    Append(file, "abc");
    Append(file, "\r\n");
    EXPECT_EQ(ReadFile(file), "") << "the bytes were not buffered";
    c.point(file);
    EXPECT_EQ(ReadFile(file), "abc\r\n");
    Append(file, "d");
    c.point(file);
    EXPECT_EQ(ReadFile(file), "abc\r\nd");
  }
  EXPECT_TRUE(failed_names.empty());
}

// The buffers are their thread's own: another thread that opens, tests or
// lists files, or asks for a flush or a close, leaves them as they are, and
// the next append of the owning thread goes on behind the buffered bytes.
TEST_F(AppendFilesTest, AnotherThreadLeavesTheBuffers) {
  AppendBuffering buffering(RecordFailure);
  Append(a_, "abc");
  const std::string other_file = tmp_.File("read.txt");
  testing::WriteFile(other_file, "x");
  bool flushed = false;
  bool closed = false;
  std::thread other([&] {
    FCLOSE(FOPEN(other_file, 0));
    (void)FILE(a_);
    (void)DIRECTORY(a_);
    flushed = FlushAppendFiles();
    closed = CloseAppendFiles();
  });
  other.join();
  EXPECT_TRUE(flushed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(ReadFile(a_), "") << "another thread wrote the buffer";
  Append(a_, "d");
  FlushAppendFiles();
  EXPECT_EQ(ReadFile(a_), "abcd");
  EXPECT_TRUE(failed_names.empty());
}

// A poll for a key is no flush point: the line loop polls on every line.
TEST_F(AppendFilesTest, PollLeavesTheBuffer) {
  AppendBuffering buffering(RecordFailure);
  Append(a_, "abc");
  INKEY();
  EXPECT_EQ(ReadFile(a_), "");
}

TEST_F(AppendFilesTest, EndOfBufferingWritesAndCloses) {
  {
    AppendBuffering buffering(RecordFailure);
    Append(a_, "abc");
    Append(b_, "");  // creates the file at once
    EXPECT_TRUE(testing::FileExists(b_));
  }
  EXPECT_FALSE(AppendBufferingOn());
  EXPECT_EQ(ReadFile(a_), "abc");
  // Without buffering every append is in the file at once.
  Append(a_, "d");
  EXPECT_EQ(ReadFile(a_), "abcd");
}

// A file deleted or emptied while bytes wait for it: those bytes belong to
// the old file, and what is appended afterwards starts the new one.
TEST_F(AppendFilesTest, DeletedOrEmptiedFileStartsAnew) {
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> remove;
  };
  const std::vector<Case> cases = {
      {"DELETEFILE", [](const std::string& file) { EXPECT_EQ(DELETEFILE(file), 0); }},
      {"FERASE", [](const std::string& file) { EXPECT_EQ(FERASE(file), 0); }},
      {"FCREATE", [](const std::string& file) { FCLOSE(FCREATE(file)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tmp;
    const std::string file = tmp.File("x.log");
    AppendBuffering buffering(RecordFailure);
    Append(file, "old");
    c.remove(file);
    EXPECT_EQ(ReadFile(file), "");
    Append(file, "new");
    CloseAppendFiles();
    EXPECT_EQ(ReadFile(file), "new");
  }
}

TEST_F(AppendFilesTest, RenamedFileTakesItsBytesAlong) {
  AppendBuffering buffering(RecordFailure);
  Append(a_, "abc");
  ASSERT_EQ(FRENAME(a_, b_), 0);
  EXPECT_EQ(ReadFile(b_), "abc");
  Append(a_, "d");
  CloseAppendFiles();
  EXPECT_EQ(ReadFile(a_), "d");
  EXPECT_EQ(ReadFile(b_), "abc");
}

// More files than are kept open, appended to in turn; pieces larger than a
// buffer between small ones; two names of one file. Every file ends up with
// exactly its bytes, in order.
TEST_F(AppendFilesTest, ManyFilesLargePiecesAndLinksKeepTheOrder) {
  AppendBuffering buffering(RecordFailure);
  std::vector<std::string> names;
  std::vector<std::string> expected(kMaxAppendFiles + 2);
  for (size_t i = 0; i < expected.size(); ++i) names.push_back(tmp_.File("f" + std::to_string(i)));
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string piece = round == 1 && i % 2 == 0
                                    ? std::string(kAppendBufferSize + 17, static_cast<char>('a' + i))
                                    : std::to_string(round) + ":" + std::to_string(i) + ";";
      Append(names[i], piece);
      expected[i] += piece;
    }
  }
  // A link to f0, appended to by both names in turn.
  ASSERT_EQ(symlink(names[0].c_str(), tmp_.File("link").c_str()), 0);
  for (const std::string& name : {tmp_.File("link"), names[0], tmp_.File("link")}) {
    Append(name, "<" + name.substr(name.size() - 2) + ">");
    expected[0] += "<" + name.substr(name.size() - 2) + ">";
  }
  CloseAppendFiles();
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(ReadFile(names[i]), expected[i]);
  }
  EXPECT_TRUE(failed_names.empty());
}

TEST_F(AppendFilesTest, FailedOpenIsReportedAtOnce) {
  AppendBuffering buffering(RecordFailure);
  EXPECT_FALSE(AppendToFile(tmp_.File("missing/a.log"), "abc"));
  EXPECT_FALSE(testing::FileExists(tmp_.File("missing/a.log")));
}

// A write that fails when the buffer is written goes to the failure
// function, naming the file, at the flush; later appends go on.
TEST_F(AppendFilesTest, FailedWriteIsReportedAtTheFlush) {
  AppendBuffering buffering(RecordFailure);
  Append(a_, "abc");
  Append(b_, "xyz");
  {
    ScopedSysCalls guard;
    Sys().write = WriteNoSpace;
    EXPECT_TRUE(failed_names.empty());
    EXPECT_FALSE(FlushAppendFiles());
  }
  EXPECT_EQ(failed_names, (std::vector<std::string>{a_, b_}));
  Append(a_, "d");
  EXPECT_TRUE(FlushAppendFiles());
  EXPECT_EQ(ReadFile(a_), "d");
  // A piece too large for the buffer is written at once, and its failure
  // reported at once.
  failed_names.clear();
  ScopedSysCalls guard;
  Sys().write = WriteNoSpace;
  Append(b_, std::string(kAppendBufferSize, 'x'));
  EXPECT_EQ(failed_names, std::vector<std::string>{b_});
}

// Every way the program ends through the console writes the buffers first.
TEST_F(AppendFilesTest, EveryEndOfTheProgramWritesTheBuffers) {
  struct Case {
    const char* name;
    std::function<void()> end;
    int status;
  };
  const std::vector<Case> cases = {
      {"QUIT", [] { QUIT(); }, 0},
      {"Alt+C", [] { FeedKey(kKeyAltC); INKEY(); }, 0},
      {"run-time error", [] { UndefinedFunctionError("NOSUCHFUNCTION"); }, 1},
      {"EndConsole (a normal end)", [] { EndConsole(); std::_Exit(4); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir tmp;
    const std::string file = tmp.File("x.log");
    EXPECT_EXIT(
        {
          ScopedCwd cwd(tmp.path());  // error.log goes here
          AppendBuffering buffering(RecordFailure);
          if (!AppendToFile(file, "abc") || !AppendToFile(file, "def")) std::_Exit(99);
          c.end();
        },
        ::testing::ExitedWithCode(c.status), "");
    EXPECT_EQ(ReadFile(file), "abcdef");
  }
}

// The signal-safe flush writes every buffered byte once, also when the
// signal comes right after a flush or twice in a row.
TEST_F(AppendFilesTest, SignalFlushWritesEachByteOnce) {
  ScopedTempDir tmp;
  const std::string file = tmp.File("x.log");
  EXPECT_EXIT(
      {
        AppendBuffering buffering(RecordFailure);
        struct sigaction action = {};
        action.sa_handler = [](int) {
          FlushAppendFilesInSignal();
          FlushAppendFilesInSignal();
          _exit(3);
        };
        sigaction(SIGTERM, &action, nullptr);
        if (!AppendToFile(file, "abc")) std::_Exit(99);
        FlushAppendFiles();
        if (!AppendToFile(file, "def") || !AppendToFile(tmp.File("y.mab"), "gh")) {
          std::_Exit(99);
        }
        raise(SIGTERM);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(ReadFile(file), "abcdef");
  EXPECT_EQ(ReadFile(tmp.File("y.mab")), "gh");
}

}  // namespace
}  // namespace trelvan
