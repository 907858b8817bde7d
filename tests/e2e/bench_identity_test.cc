// The byte-identity guard of the benchmark corpus: a small corpus made by
// bench/gen_corpus (--size 0.2: cat_0001.ald of about 110 KB and
// kat_0001.old of about 90 KB, some 400 records of every field kind, with
// volume parts, sub-records, records without title, underscores and CP850
// letters) is converted by the real program in a pseudo-terminal, started
// without an argument in its own directory as the benchmark starts it, and
// every file it writes must equal tests/data/bench_small/ byte for byte.
//
// The expected .mab and .log files were not derived by hand: they are the
// output of the converter at the time they were recorded, after its own
// golden tests passed and the files had been read through. They pin the
// current behaviour, so that a faster conversion is proved to write the
// same bytes. Regenerate them only for an intended change of the output,
// and read the diff.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_support.h"
#include "test_support.h"

namespace trelvan::testing {
namespace {

const std::string kData = std::string(TRELVAN_SOURCE_DIR) + "/tests/data/bench_small/";
const std::vector<std::string> kInputs = {"cat_0001.ald", "kat_0001.old"};
const std::vector<std::string> kOutputs = {"cat_0001.mab", "cat_0001.log", "kat_0001.mab",
                                           "kat_0001.log"};

TEST(BenchIdentity, SmallCorpusConvertsToTheRecordedBytes) {
  ScopedTempDir dir;
  for (const std::string& name : kInputs) {
    ASSERT_TRUE(FileExists(kData + name)) << name;
    WriteFile(dir.File(name), ReadFile(kData + name));
  }

  PtyResult r = RunInPty(TrelvanRun(dir.path()));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(0, r.exit_status);
  EXPECT_TRUE(r.prompt_seen);
  for (const std::string& name : kOutputs) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(FileExists(kData + name));
    ASSERT_TRUE(FileExists(dir.File(name)));
    EXPECT_EQ(ReadFile(kData + name), ReadFile(dir.File(name)));
  }
  // Nothing else is left behind, such as a temporary file.
  std::vector<std::string> expected = kInputs;
  expected.insert(expected.end(), kOutputs.begin(), kOutputs.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, ListDir(dir.path()));
}

}  // namespace
}  // namespace trelvan::testing
