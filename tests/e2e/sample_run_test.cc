// The sample run: the program started without an argument in its own
// directory, which holds cat_0001.ald (four lines; line 2 carries "Bd. 2"
// behind a 0x02 marker, the record of line 3 has no title) and kat_0002.old
// (one line). The expected logs and outputs in tests/data/ were written by
// hand from the message, assembly and writer rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_support.h"
#include "test_support.h"

namespace trelvan::testing {
namespace {

const std::string kData = std::string(TRELVAN_SOURCE_DIR) + "/tests/data/";

void CopyInto(const ScopedTempDir& dir, const std::string& from, const std::string& name) {
  WriteFile(dir.File(name), ReadFile(from + name));
}

void ExpectFiles(const ScopedTempDir& dir, const std::string& expected_dir) {
  for (const char* name : {"cat_0001.log", "cat_0001.mab", "kat_0002.log", "kat_0002.mab"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(FileExists(expected_dir + name));
    EXPECT_EQ(ReadFile(dir.File(name)), ReadFile(expected_dir + name));
  }
}

TEST(SampleRun, FilesAndConsole) {
  ScopedTempDir dir;
  CopyInto(dir, kData + "sample_run/", "cat_0001.ald");
  CopyInto(dir, kData + "sample_run/", "kat_0002.old");

  PtyResult r = RunInPty(TrelvanRun(dir.path()));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  ExpectFiles(dir, kData + "sample_run/expected/");

  // The console when the closing wait begins. Every message starts a new
  // row, but the progress text of each line first puts the cursor back on
  // the "Konvertiere" row, so the notes of the first input (the volume note
  // of line 2, the record without title found at line 4) both move the
  // cursor from row 7 to row 8, and the second input follows on row 9.
  std::vector<std::string> expected(25);
  expected[2] = "***            TRELVAN 2.00.636 (3TW5816) Beta            ***";
  expected[3] = "***    Konverter f\xC3\xBCr Katalogdaten (ALD, OLD) nach MAB2    ***";
  expected[4] = "***               Abbruch mit der Taste Esc               ***";
  expected[7] = "Konvertiere CAT_0001.ALD ... 100%";
  expected[9] = "Konvertiere KAT_0002.OLD ... 100%";
  expected[11] = "Finished!";
  expected[14] = std::string(kKeyPrompt);
  ASSERT_TRUE(r.prompt_seen) << r.output;
  EXPECT_EQ(r.screen_at_prompt, expected);
  // The progress text starts right behind the "Konvertiere" text.
  EXPECT_EQ(r.screen_at_prompt[7].find("100%"), 29u);
}

// The sample catalogue that ships in samples/: the same run with two volume
// notes and a sub-record.
TEST(SampleRun, ShippedSamples) {
  ScopedTempDir dir;
  const std::string samples = std::string(TRELVAN_SOURCE_DIR) + "/samples/";
  CopyInto(dir, samples, "cat_0001.ald");
  CopyInto(dir, samples, "kat_0002.old");

  PtyResult r = RunInPty(TrelvanRun(dir.path()));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exit_status, 0);
  ExpectFiles(dir, kData + "samples_expected/");
}

}  // namespace
}  // namespace trelvan::testing
