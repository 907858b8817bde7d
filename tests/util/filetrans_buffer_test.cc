// I_FILETRANS while appends are buffered: the file's bytes come out as the
// unbuffered calls give them, whatever the order of appends, overwrites and
// deletions of the file by the name I_FILETRANS writes.
#include <gtest/gtest.h>

#include <string>

#include "runtime/append_files.h"
#include "runtime/fs.h"
#include "test_support.h"
#include "util/filehelp.h"

namespace trelvan {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;

// The same calls with and without buffering leave the same bytes.
TEST(FileTransBuffered, SameBytesAsUnbuffered) {
  auto calls = [](const std::string& dir) {
    const std::string log = dir + "/KAT_1.LOG";
    EXPECT_TRUE(I_FILETRANS(log, Value(std::string("Konvertiere ... \r\n"))));
    EXPECT_TRUE(I_FILETRANS(dir + "/kat_1.mab", Value(std::string(""))));
    EXPECT_TRUE(I_FILETRANS(dir + "/kat_1.log", Value(12.0)));
    EXPECT_TRUE(I_FILETRANS(log, Value(true)));
    EXPECT_TRUE(I_FILETRANS(dir + "/KAT_1.MAB", Value(std::string("### 00001\r\n\r\n"))));
    EXPECT_TRUE(I_FILETRANS(log, Value(std::string("x")), true));  // erased first
    EXPECT_TRUE(I_FILETRANS(log, Value(std::string("\r\nFinished!\r\n"))));
    EXPECT_EQ(DELETEFILE(FileTransName(dir + "/KAT_1.MAB")), 0);
    EXPECT_TRUE(I_FILETRANS(dir + "/kat_1.MAB", Value(std::string("### 00002\r\n"))));
  };
  ScopedTempDir plain;
  calls(plain.path());
  ScopedTempDir buffered;
  {
    AppendBuffering buffering(nullptr);
    calls(buffered.path());
  }
  EXPECT_EQ(ReadFile(plain.File("kat_1.log")), "x\r\nFinished!\r\n");
  EXPECT_EQ(ReadFile(plain.File("kat_1.mab")), "### 00002\r\n");
  for (const char* name : {"kat_1.log", "kat_1.mab"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(buffered.File(name)), ReadFile(plain.File(name)));
  }
}

// The file is created at the first call, also when nothing is appended, so
// that an empty output file exists before any record is written.
TEST(FileTransBuffered, EmptyTextCreatesTheFileAtOnce) {
  ScopedTempDir tmp;
  AppendBuffering buffering(nullptr);
  EXPECT_TRUE(I_FILETRANS(tmp.File("Out.MAB"), Value(std::string(""))));
  EXPECT_TRUE(testing::FileExists(tmp.File("out.mab")));
  EXPECT_FALSE(I_FILETRANS(tmp.File("missing/out.mab"), Value(std::string("abc"))));
}

}  // namespace
}  // namespace trelvan
