// The naming and formatting steps of the conversion run.
#include "app/main_run.h"

#include <string>

#include <gtest/gtest.h>

namespace trelvan {
namespace {

TEST(MainRun, BannerLineCentresIn55) {
  EXPECT_EQ(BannerLine(kBannerTitle),
            "***            TRELVAN 2.00.636 (3TW5816) Beta            ***");
  EXPECT_EQ(BannerLine(""), "***" + std::string(55, ' ') + "***");
}

TEST(MainRun, ProgressText) {
  struct Case {
    double rec_no;
    double line_count;
    const char* text;
  };
  const Case cases[] = {
      {1, 4, "25%  "},
      {4, 4, "100%  "},
      {1, 3, "33%  "},
      {2, 3, "67%  "},    // rounded, not cut
      {2, 1, "200%  "},   // a last line without line end
      {1, 0, "0%  "},     // no line end at all: the quotient counts as 0
      {1, 8000, "0%  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rec_no) + "/" + std::to_string(c.line_count));
    EXPECT_EQ(ProgressText(c.rec_no, c.line_count), c.text);
  }
}

// The line loop takes the progress texts from ProgressTexts: line after line
// they must be ProgressText's, also where the percentage is a half (200 and
// 8 line ends), past 100 (the last line without line end) and for no line
// end at all; and again when the lines of a second input start over.
TEST(MainRun, ProgressTextsGiveProgressTextLineAfterLine) {
  ProgressTexts progress;
  for (const double count : {200.0, 8.0, 3.0, 0.0, 1.0, 7.0, 99999.0, 1234567.0}) {
    SCOPED_TRACE(count);
    for (double line = 1; line <= count + 1; ++line) {
      ASSERT_EQ(progress.Text(line, count), ProgressText(line, count)) << line;
    }
  }
}

TEST(MainRun, LogAndOutputNames) {
  struct Case {
    const char* input;
    const char* log;
    const char* out;
  };
  const Case cases[] = {
      {"cat_0001.ald", "cat_0001.LOG", "cat_0001.mab"},
      {"cat.2006.ald", "cat.LOG", "cat.mab"},
      {"/srv/a.b/kat_1.old", "/srv/a.b/kat_1.LOG", "/srv/a.b/kat_1.mab"},
      {"./kat_1.a.old", "./kat_1.LOG", "./kat_1.mab"},
      {"/cat_1.ald", "/cat_1.LOG", "/cat_1.mab"},
      {"kat", "kat.LOG", "kat.mab"},
      // A leading dot: the log keeps the name whole, the output loses it.
      {".old", ".old.LOG", ".mab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(LogNameOf(c.input), c.log);
    EXPECT_EQ(OutNameOf(c.input), c.out);
  }
}

TEST(MainRun, AbsoluteInput) {
  struct Case {
    const char* input;
    const char* cur_dir;
    const char* absolute;
  };
  const Case cases[] = {
      {"cat_1.ald", "home/u/data", "/home/u/data/cat_1.ald"},
      {"cat_1.ald", "", "/cat_1.ald"},  // in the root directory
      {"data/cat_1.ald", "home/u", "data/cat_1.ald"},
      {"./cat_1.ald", "home/u", "./cat_1.ald"},
      // A path right under the root directory is used as it is, not looked
      // for in the current directory.
      {"/cat_1.ald", "home/u", "/cat_1.ald"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " in " + c.cur_dir);
    EXPECT_EQ(AbsoluteInput(c.input, c.cur_dir), c.absolute);
  }
}

TEST(MainRun, ProgramDirectoryPrefix) {
  EXPECT_EQ(ProgramDirectoryPrefix("./trelvan"), "./");
  EXPECT_EQ(ProgramDirectoryPrefix("/opt/kat/trelvan"), "/opt/kat/");
  EXPECT_EQ(ProgramDirectoryPrefix("/trelvan"), "/");
  // Started through the search path: the current directory, not the root.
  EXPECT_EQ(ProgramDirectoryPrefix("trelvan"), "");
}

}  // namespace
}  // namespace trelvan
