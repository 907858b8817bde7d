// An OLD-kind input converted by the real program in a pseudo-terminal:
// tests/data/old_golden/old_golden.old (six lines) against the expected
// output and log beside it, written by hand from the OLD rules, the
// acceptance step, record assembly and the writer.
//
// Line 1: every kind of retagging, the 433 split, a 592 price before the
// 540 ISBN, a 060 line with the CD carrier, dropped fields (068, "000 D-"
// shifted by one, 9D), the two-character tag "12", two refused fields.
// Line 2: volume parts behind 0x02 markers, noted under "Pruefen" and kept
// in the fields (the last note runs to the end of the line, over the NULs
// and the fields behind it); the 433 line whose text behind the colon
// begins with "; "; a bare "540 3-" and "592 DM". Line 3: no title, so the writer logs it.
// Line 4: only dropped fields and a price: no record, no number. Line 5:
// ISBN, price, "3-", "DM" and a second ISBN in order. Line 6: a volume part
// that is never noted and a marker at the end of the line.
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_support.h"
#include "test_support.h"

namespace trelvan::testing {
namespace {

const std::string kGolden =
    std::string(TRELVAN_SOURCE_DIR) + "/tests/data/old_golden/";

TEST(OldGolden, ConvertsEveryRuleByteForByte) {
  ScopedTempDir dir;
  WriteFile(dir.File("old_golden.old"), ReadFile(kGolden + "old_golden.old"));

  PtyResult r = RunInPty(TrelvanRun(dir.path(), {"old_golden.old"}));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(0, r.exit_status);
  for (const char* name : {"old_golden.mab", "old_golden.log"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(FileExists(kGolden + name));
    ASSERT_TRUE(FileExists(dir.File(name)));
    EXPECT_EQ(ReadFile(kGolden + name), ReadFile(dir.File(name)));
  }

  // The notes of lines 2 and 4 each moved the cursor below the progress
  // row once; the console shows none of their text.
  ASSERT_TRUE(r.prompt_seen) << r.output;
  ASSERT_GE(r.screen_at_prompt.size(), 13u);
  EXPECT_EQ("Konvertiere OLD_GOLDEN.OLD ... 100%", r.screen_at_prompt[7]);
  EXPECT_EQ("", r.screen_at_prompt[8]);
  EXPECT_EQ("Finished!", r.screen_at_prompt[9]);
  EXPECT_EQ(std::string(kKeyPrompt), r.screen_at_prompt[12]);
}

}  // namespace
}  // namespace trelvan::testing
