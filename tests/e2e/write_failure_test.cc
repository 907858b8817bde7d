// A run whose output or log file cannot be written: the run goes on as
// always, the console names the file once, and the program ends with the
// status for a failed write instead of success.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_support.h"
#include "runtime/exit_status.h"
#include "test_support.h"

namespace trelvan::testing {
namespace {

const std::string kInput = "20 Eins\r\n20 Zwei\r\n20 Drei\r\n";

// How often `text` stands on the screen.
int CountOnScreen(const std::vector<std::string>& rows, const std::string& text) {
  int count = 0;
  for (const std::string& row : rows) {
    for (size_t p = row.find(text); p != std::string::npos; p = row.find(text, p + 1)) {
      ++count;
    }
  }
  return count;
}

// UTF-8 of the console line for `path`, as the terminal shows it.
std::string FailureLine(const std::string& path) {
  return "Fehler: Datei " + path + " konnte nicht vollst\xC3\xA4ndig geschrieben werden.";
}

// A directory in place of a file makes every append to that file fail; the
// tests run as any user, so permissions would not do.
TEST(WriteFailure, OutputThatCannotBeWritten) {
  ScopedTempDir dir;
  WriteFile(dir.File("cat_1.ald"), kInput);
  ASSERT_EQ(0, mkdir(dir.File("cat_1.mab").c_str(), 0755));

  PtyRun run = TrelvanRun(dir.path(), {"cat_1.ald"});
  run.cols = 250;  // the message with the temporary path on one row
  PtyResult r = RunInPty(run);

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(kExitWriteFailed, r.exit_status);
  ASSERT_TRUE(r.prompt_seen) << r.output;
  EXPECT_EQ(1, CountOnScreen(r.screen_at_prompt,
                             FailureLine(RealPath(dir.path()) + "/cat_1.mab")))
      << r.output;
  EXPECT_EQ(1, CountOnScreen(r.screen_at_prompt, "Finished!"));
  // The log is written as in every run.
  const std::string log = ReadFile(dir.File("cat_1.log"));
  EXPECT_NE(std::string::npos, log.find("Konvertiere CAT_1.ALD ... \r\n")) << log;
  EXPECT_EQ(std::string::npos, log.find("Fehler")) << log;
}

TEST(WriteFailure, LogThatCannotBeWritten) {
  ScopedTempDir dir;
  WriteFile(dir.File("cat_1.ald"), kInput);
  ASSERT_EQ(0, mkdir(dir.File("cat_1.log").c_str(), 0755));

  PtyRun run = TrelvanRun(dir.path(), {"cat_1.ald"});
  run.cols = 250;
  PtyResult r = RunInPty(run);

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(kExitWriteFailed, r.exit_status);
  ASSERT_TRUE(r.prompt_seen) << r.output;
  // A bare input name gives a log name without directory.
  EXPECT_EQ(1, CountOnScreen(r.screen_at_prompt, FailureLine("cat_1.log")))
      << r.output;
  EXPECT_EQ(1, CountOnScreen(r.screen_at_prompt, "Finished!"));
  // The records are written as in every run.
  EXPECT_EQ(
      "### 00001nM2.01000024      h\r\n331 Eins\r\n\r\n"
      "### 00002nM2.01000024      h\r\n331 Zwei\r\n\r\n"
      "### 00003nM2.01000024      h\r\n331 Drei\r\n\r\n",
      ReadFile(dir.File("cat_1.mab")));
}

TEST(WriteFailure, CleanRunEndsWithSuccess) {
  ScopedTempDir dir;
  WriteFile(dir.File("cat_1.ald"), kInput);
  PtyResult r = RunInPty(TrelvanRun(dir.path(), {"cat_1.ald"}));
  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(kExitOk, r.exit_status);
  EXPECT_EQ(0, CountOnScreen(r.screen_at_prompt, "Fehler"));
}

}  // namespace
}  // namespace trelvan::testing
