/*
 * Tests of FormatErrorLog, which renders an ErrorLogContents as a fixed text layout. Every line
 * ends in CRLF, and each label is padded with dots to 19 characters before ": ". Sections are
 * framed by 79-dash rules. The error section is filled by ReportFields from an ErrorReport.
 */
#include "runtime/errorlog.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvan {
namespace {

// ReportFields turns kGenArgument into general code 1, subsystem BASE and the description
// "Argument error". Each argument is shown with its type letter, and NIL shows type U with no
// value.
TEST(ErrorLog, WholeLayout) {
  ErrorReport report;
  report.gen_code = kGenArgument;
  report.sub_code = 1124;
  report.operation = "LEFT";
  report.args = {Value("abc"), Value()};
  ErrorLogContents contents;
  contents.date = "07.03.2006";
  contents.time = "09:05:01";
  contents.program = "/opt/trelvan";
  contents.system = "Linux 6.1 x86_64";
  contents.memory = "1024 KB";
  contents.settings = {{"SET 1 Exact", ".T."}, {"Century", ".T."}};
  contents.error = ReportFields(report);
  // The trace shows only the last part of each module path, so "/src/app/xwrite.cc" appears as
  // "xwrite.cc".
  contents.trace = {{"XWRITE", "/src/app/xwrite.cc", 40}, {"MAIN", "app/main_run.cc", 7}};
  // The screen box is as wide as the longest row, 4 here, so "ab" and "" are padded with blanks to
  // 4.
  contents.screen = {"ab", "", "1234"};
  const std::string rule(79, '-');
  const std::string expected =
      "******************************* Error log file ********************************\r\n"
      "Date...............: 07.03.2006\r\n"
      "Time...............: 09:05:01\r\n"
      "\r\n"
      "Application name...: /opt/trelvan\r\n"
      "Operating system...: Linux 6.1 x86_64\r\n"
      "Available memory...: 1024 KB\r\n"
      "\r\n" + rule + "\r\n"
      "Environmental Information\r\n" + rule + "\r\n"
      "SET 1 Exact........: .T.\r\n"
      "Century............: .T.\r\n"
      "\r\n" + rule + "\r\n"
      "Error Information\r\n" + rule + "\r\n"
      "Subsystem..........: BASE\r\n"
      "Subcode............: 1124\r\n"
      "General code.......: 1\r\n"
      "Default allowed....: .F.\r\n"
      "Description........: Argument error\r\n"
      "Operation..........: LEFT\r\n"
      "Arguments..........: [ 1] = Type: C Val: abc [ 2] = Type: U\r\n"
      "File...............: \r\n"
      "System error.......: 0\r\n"
      "\r\n" + rule + "\r\n"
      "Trace Through:\r\n" + rule + "\r\n"
      "XWRITE (40) in Module: xwrite.cc\r\n"
      "MAIN (7) in Module: main_run.cc\r\n"
      "\r\n" + rule + "\r\n"
      "Video Screen Dump\r\n" + rule + "\r\n"
      "+----+\r\n"
      "|ab  |\r\n"
      "|    |\r\n"
      "|1234|\r\n"
      "+----+\r\n";
  EXPECT_EQ(FormatErrorLog(contents), expected);
}

// Even with empty contents the title is 79 characters: 31 stars, the 16-character " Error log file
// " and 32 stars.
TEST(ErrorLog, TitleIs79Characters) {
  const std::string log = FormatErrorLog(ErrorLogContents());
  const std::string title = log.substr(0, log.find("\r\n"));
  EXPECT_EQ(title.size(), 79u);
  EXPECT_EQ(title, std::string(31, '*') + " Error log file " + std::string(32, '*'));
}

}  // namespace
}  // namespace trelvan
