// A fixture for tests of record assembly, the ALD mapping, XOUT and XWRITE:
// the log and output files of the run point into a fresh temporary
// directory, the console is a blank 25 x 80 model, the run-wide settings of
// a conversion run are in force and no write has failed yet.
#ifndef TRELVAN_TESTS_APP_CONVERSION_SUPPORT_H_
#define TRELVAN_TESTS_APP_CONVERSION_SUPPORT_H_

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/record.h"
#include "test_support.h"

namespace trelvan::testing {

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The bytes of the log and the output file as I_FILETRANS wrote them
  // (the file name lower-cased); "" when missing.
  std::string Log() const;
  std::string Mab() const;

  // Converts `lines` as the line loop does: every line through record
  // assembly, then the record of the last line through XWRITE.
  void ConvertLines(const std::vector<std::string>& lines, bool ald_kind,
                    RecordBuffer& rb);

  // The console rows, trailing blanks removed.
  std::string ScreenRow(int row) const;

  ScopedTempDir dir_;

 private:
  std::string saved_logfile_;
  std::string saved_outfile_;
};

}  // namespace trelvan::testing

#endif  // TRELVAN_TESTS_APP_CONVERSION_SUPPORT_H_
