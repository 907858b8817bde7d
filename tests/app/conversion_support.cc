/*
 * Runs each conversion test against files of its own. SetUp saves the run's log and output paths,
 * points them into the fixture's temporary directory, resets the console to 25 x 80, and applies
 * the run settings and an empty write report. TearDown restores the saved paths and resets the
 * settings. Log and Mab read the two files back.
 */
#include "app/conversion_support.h"

#include "app/assemble.h"
#include "app/run_state.h"
#include "app/write_report.h"
#include "app/xwrite.h"
#include "runtime/console.h"
#include "runtime/settings.h"
#include "util/filehelp.h"

namespace trelvan::testing {

void ConversionTest::SetUp() {
  saved_logfile_ = LOGFILE;
  saved_outfile_ = cOutFile;
  LOGFILE = dir_.File("cat_1.LOG");
  cOutFile = dir_.File("cat_1.mab");
  ResetConsole(25, 80);
  ApplyRunSettings();
  ResetWriteReport();
}

void ConversionTest::TearDown() {
  LOGFILE = saved_logfile_;
  cOutFile = saved_outfile_;
  ResetSettings();
  ResetWriteReport();
}

std::string ConversionTest::Log() const {
  return ReadFile(FileTransName(LOGFILE));
}

std::string ConversionTest::Mab() const {
  return ReadFile(FileTransName(cOutFile));
}

void ConversionTest::ConvertLines(const std::vector<std::string>& lines,
                                  bool ald_kind, RecordBuffer& rb) {
  for (const std::string& line : lines) AssembleLine(line, rb, ald_kind);
  // The last line's record is written only if it holds fields, because assembly writes a record
  // only when a later line arrives.
  if (!rb.aFields.empty()) {
    XWRITE(rb.aFields, rb.nRecord, rb.cMedia, rb.cIsbn, rb.cStatus,
           rb.cRecordId);
  }
}

std::string ConversionTest::ScreenRow(int row) const {
  std::string text = ConsoleScreen().RowText(row);
  // For an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row
  // is erased and "" is returned.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace trelvan::testing
