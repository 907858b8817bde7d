// An ALD-kind input converted by the real program in a pseudo-terminal:
// tests/data/ald_golden/ald_golden.ald (eight lines) against the expected
// output and log beside it, written by hand from record assembly, the ALD
// preparation and rules, and the writer.
//
// Line 1: every retagging and role rule, "21 " after the title (dropped),
// the bare "341", "92 " without blank, the edition rule, and one field of
// each dropping rule. Line 2: "21 " before the title, the sub-record rule
// with its note, "_" as 0xAA, "71 1." dropped. Line 3: no title (reported
// when line 4 arrives) and a field no rule takes. Line 4: volume parts cut
// off and noted, an empty segment between two markers. Line 5: blanks only,
// no record and no number. Line 6: rule 55, a title at characters 2-4, the
// headings with their part codes, large print twice. Line 7: a supplier's
// line with status "y". Line 8: a title at characters 4-6, a marked record
// number taken by the preparation, the same shape logged once a number is
// set.
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_support.h"
#include "test_support.h"

namespace trelvan::testing {
namespace {

const std::string kGolden =
    std::string(TRELVAN_SOURCE_DIR) + "/tests/data/ald_golden/";

TEST(AldGolden, ConvertsEveryRuleByteForByte) {
  ScopedTempDir dir;
  WriteFile(dir.File("ald_golden.ald"), ReadFile(kGolden + "ald_golden.ald"));

  PtyResult r = RunInPty(TrelvanRun(dir.path(), {"ald_golden.ald"}));

  ASSERT_TRUE(r.exited) << r.output;
  EXPECT_EQ(0, r.exit_status);
  for (const char* name : {"ald_golden.mab", "ald_golden.log"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(FileExists(kGolden + name));
    ASSERT_TRUE(FileExists(dir.File(name)));
    EXPECT_EQ(ReadFile(kGolden + name), ReadFile(dir.File(name)));
  }

  // The notes stand in the log only: their headings moved the cursor to
  // empty rows, and each line's progress text brought it back to row 7, so
  // the closing messages follow right below it.
  ASSERT_TRUE(r.prompt_seen) << r.output;
  ASSERT_GE(r.screen_at_prompt.size(), 14u);
  EXPECT_EQ("Konvertiere ALD_GOLDEN.ALD ... 100%", r.screen_at_prompt[7]);
  EXPECT_EQ("", r.screen_at_prompt[8]);
  EXPECT_EQ("Finished!", r.screen_at_prompt[9]);
  EXPECT_EQ("", r.screen_at_prompt[10]);
  EXPECT_EQ("", r.screen_at_prompt[11]);
  EXPECT_EQ(std::string(kKeyPrompt), r.screen_at_prompt[12]);
  EXPECT_EQ("", r.screen_at_prompt[13]);
}

}  // namespace
}  // namespace trelvan::testing
