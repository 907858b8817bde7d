#include "app/xout.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/conversion_support.h"
#include "app/run_state.h"
#include "app/write_report.h"
#include "app/xwrite.h"
#include "runtime/console.h"

namespace trelvan {
namespace {

using testing::ConversionTest;

class XoutTest : public ConversionTest {};

// The four forms: what the log receives and what the console shows.
TEST_F(XoutTest, FourForms) {
  XOUT();
  EXPECT_EQ(Log(), "\r\n");
  EXPECT_EQ(ConsoleScreen().Row(), 1);

  XOUT("Konvertiere CAT_1.ALD ... ", std::nullopt, "");
  EXPECT_EQ(Log(), "\r\nKonvertiere CAT_1.ALD ... ");
  EXPECT_EQ(ScreenRow(2), "Konvertiere CAT_1.ALD ...");
  EXPECT_EQ(ConsoleScreen().Col(), 26);

  XOUT("", false);
  EXPECT_EQ(Log(), "\r\nKonvertiere CAT_1.ALD ... \r\n");
  EXPECT_EQ(ConsoleScreen().Row(), 2);  // log only: the cursor stays
  EXPECT_EQ(ConsoleScreen().Col(), 26);

  XOUT("Datei ge\xF6" "ffnet");
  EXPECT_EQ(Log(), "\r\nKonvertiere CAT_1.ALD ... \r\nDatei ge\xF6" "ffnet\r\n");
  EXPECT_EQ(ScreenRow(3), "Datei ge\xF6" "ffnet");

  XOUT("     1: Bd. 2", false);
  EXPECT_EQ(Log(),
            "\r\nKonvertiere CAT_1.ALD ... \r\nDatei ge\xF6" "ffnet\r\n"
            "     1: Bd. 2\r\n");
  EXPECT_EQ(ScreenRow(4), "");
  EXPECT_EQ(ConsoleScreen().Row(), 3);
}

// Record content quoted in a note passes byte for byte, NUL included.
TEST_F(XoutTest, LogTakesEveryByte) {
  const std::string note("     1: 20 a\xAA" "b\0" "95 *EKZ-\x02", 22);
  XOUT(note, false);
  XOUT(note, std::optional<bool>(false), "|");
  EXPECT_EQ(Log(), note + "\r\n" + note + "|");
}

// A log that cannot be written: the run goes on, the console shows one line
// naming the file, once, and the run ends as failed.
TEST_F(XoutTest, LogWriteFailureShowsOneConsoleLineOnce) {
  ResetConsole(25, 250);  // room for the temporary path on one row
  LOGFILE = dir_.File("missing/CAT_1.LOG");
  EXPECT_FALSE(AnyWriteFailed());
  XOUT("erste", false);
  XOUT("zweite");
  XOUT("dritte", false);
  EXPECT_TRUE(AnyWriteFailed());
  EXPECT_EQ(ScreenRow(1), "Fehler: Datei " + dir_.File("missing/cat_1.log") +
                              " konnte nicht vollst\xE4ndig geschrieben "
                              "werden.");
  EXPECT_EQ(ScreenRow(2), "zweite");
  EXPECT_EQ(ScreenRow(3), "");
  EXPECT_EQ(ConsoleScreen().Row(), 2);
}

// Each file that fails is named once; a good file adds nothing.
TEST_F(XoutTest, OutputWriteFailureIsReportedForItsFile) {
  ResetConsole(25, 250);
  cOutFile = dir_.File("missing/cat_1.mab");
  std::vector<std::string> fields = {"331 A"};
  XWRITE(fields, 0, "", "", "h", "");
  fields = {"331 B"};
  XWRITE(fields, 1, "", "", "h", "");
  XOUT("Notiz", false);  // the log is writable
  EXPECT_TRUE(AnyWriteFailed());
  EXPECT_EQ(ScreenRow(1), WriteFailureMessage(cOutFile));
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_EQ(Log(), "Notiz\r\n");

  LOGFILE = dir_.File("missing/cat_1.LOG");
  XOUT("x", false);
  LOGFILE = dir_.File("missing/CAT_1.log");  // the same file
  XOUT("y", false);
  EXPECT_EQ(ScreenRow(2), WriteFailureMessage(LOGFILE));
  EXPECT_EQ(ScreenRow(3), "");
}

TEST_F(XoutTest, SuccessfulWritesLeaveTheRunClean) {
  XOUT("a");
  std::vector<std::string> fields = {"331 A"};
  XWRITE(fields, 0, "", "", "h", "");
  EXPECT_FALSE(AnyWriteFailed());
  EXPECT_EQ(ConsoleScreen().Row(), 1);
}

}  // namespace
}  // namespace trelvan
