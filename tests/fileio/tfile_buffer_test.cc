// The read-ahead buffer of the byte file: reads served from it must always
// show the file's current bytes at the position, after writes, seeks in and
// out of the buffered range, the rewrite of DelBytes and InsBytes, and a
// reopen that gets the same handle number.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/tfile.h"
#include "fileio/ttxtfile.h"
#include "test_support.h"

namespace trelvan {
namespace {

using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Bytes whose value tells their offset apart over several buffers.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
  return bytes;
}

class TFileBufferTest : public ::testing::Test {
 protected:
  void Open(const std::string& content) {
    content_ = content;
    WriteFile(name_, content);
    file_.New(name_);
    ASSERT_GE(file_.hFile, 0);
  }
  ScopedTempDir tmp_;
  std::string name_ = tmp_.File("data.txt");
  std::string content_;
  TFile file_;
};

// A write inside the range read ahead must be seen by the next read there.
TEST_F(TFileBufferTest, WriteDropsTheReadAhead) {
  Open("abcdefgh");
  EXPECT_EQ(file_.cGetStr(2), "ab");
  EXPECT_EQ(file_.PutStr("XY"), 2);  // at byte 2, where the read left off
  EXPECT_EQ(file_.nRecNo(), 4);
  EXPECT_EQ(file_.cGetStr(2), "ef");
  file_.GoTo(0);
  EXPECT_EQ(file_.cGetStr(8), "abXYefgh");
  EXPECT_EQ(ReadFile(name_), "abXYefgh");

  file_.GoTo(1);
  EXPECT_EQ(file_.PutByte('Q'), 1);
  file_.GoTop();
  EXPECT_EQ(file_.cGetStr(3), "aQX");
  EXPECT_EQ(file_.AppStr("ij"), 10);
  file_.GoTo(8);
  EXPECT_EQ(file_.cGetStr(5), "ij");
}

// Seeks anywhere, near and far, forward and backward, relative and absolute,
// read the bytes at the new position, also across the buffer boundaries.
TEST_F(TFileBufferTest, SeeksInAndOutOfTheBufferReadTheRightBytes) {
  Open(Pattern(3 * 65536 + 123));
  struct Step {
    long long to;      // absolute position, or relative when `relative`
    bool relative;
    long long count;   // bytes read there
  };
  const std::vector<Step> steps = {
      {0, false, 10},         {65530, false, 12},     // across the first boundary
      {-100, true, 50},       {65536 * 2 - 1, false, 70000},
      {-150000, true, 1},     {196000, false, 5000},  // past the end: short read
      {10, false, 3},         {5, true, 65536},
  };
  long long at = 0;  // where the previous read left the position
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.to) + (s.relative ? " relative" : ""));
    const long long pos = s.relative ? file_.Skip(s.to).Number() : file_.GoTo(s.to).Number();
    ASSERT_EQ(pos, s.relative ? at + s.to : s.to);
    EXPECT_EQ(file_.nRecNo(), pos);
    const std::string want = content_.substr(static_cast<size_t>(pos), static_cast<size_t>(s.count));
    EXPECT_EQ(file_.cGetStr(s.count), want);
    at = pos + static_cast<long long>(want.size());
    EXPECT_EQ(file_.nRecNo(), at);
  }
  EXPECT_EQ(file_.GoBottom().Number(), static_cast<long long>(content_.size()));
  EXPECT_TRUE(file_.lEoF());
  EXPECT_EQ(file_.cGetStr(4), "");
}

// DelBytes and InsBytes put a new file under the name; what was read ahead
// from the old one must not be served afterwards.
TEST_F(TFileBufferTest, RewriteDropsTheReadAhead) {
  Open("abcdefg");
  EXPECT_EQ(file_.cGetStr(7), "abcdefg");
  file_.GoTo(2);
  ASSERT_TRUE(file_.DelBytes(3));
  EXPECT_EQ(file_.nRecNo(), 4);
  file_.GoTop();
  EXPECT_EQ(file_.cGetStr(10), "abfg");
  file_.GoTo(1);
  ASSERT_TRUE(file_.InsBytes(2));
  EXPECT_EQ(file_.cGetStr(10), "  bfg");
  file_.GoTop();
  EXPECT_EQ(file_.cGetStr(10), "a  bfg");
}

// Close and New on another file usually give the same handle number: the
// bytes read ahead from the first file must not be taken for the second.
TEST_F(TFileBufferTest, ReopenOnTheSameHandleNumberDropsTheReadAhead) {
  Open("aaaaaaaa");
  EXPECT_EQ(file_.cGetStr(2), "aa");
  const int first_handle = file_.hFile;
  file_.Close();
  WriteFile(tmp_.File("other.txt"), "bbbbbbbb");
  file_.New(tmp_.File("other.txt"));
  EXPECT_EQ(file_.hFile, first_handle) << "the case this test is about did not arise";
  EXPECT_EQ(file_.cGetStr(4), "bbbb");
}

// Bytes another writer appends behind what was read are read once the
// position gets there.
TEST_F(TFileBufferTest, BytesAppendedBehindTheBufferAreRead) {
  Open("abc");
  EXPECT_EQ(file_.cGetStr(10), "abc");
  const int fd = open(name_.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "def", 3), 3);
  close(fd);
  EXPECT_EQ(file_.cGetStr(10), "def");
}

// The line walk over lines of every length around the buffer size and the
// read limit, with CR LF pairs split by the buffer boundaries, gives exactly
// the lines an independent split gives (cut at nMaxLineLength).
TEST(TTxtFileBuffer, LineWalkAcrossBufferBoundaries) {
  ScopedTempDir tmp;
  std::string content;
  std::vector<size_t> starts;
  const std::string pattern = Pattern(70000);
  for (size_t len : {0, 1, 5119, 5120, 5121, 65534, 2, 65535, 3, 13000, 700, 65536, 1}) {
    for (size_t k = 0; k < 3; ++k) {
      starts.push_back(content.size());
      content += pattern.substr(k, len) + "\r\n";
    }
  }
  starts.push_back(content.size());
  content += "last";
  WriteFile(tmp.File("lines.txt"), content);
  // A line as one read of 5120 bytes at its start gives it: up to the first
  // CR LF among them (a line of 5119 bytes keeps its CR), or all of them.
  auto expected = [&](size_t i) {
    const std::string bytes = content.substr(starts[i], 5120);
    return bytes.substr(0, bytes.find("\r\n"));
  };

  TTxtFile file;
  file.New(tmp.File("lines.txt"), 0);
  ASSERT_GE(file.hFile, 0);
  file.nMaxLineLength = 5120;
  EXPECT_EQ(file.RecCount(), static_cast<long long>(starts.size()) - 1);
  file.GoTop();
  size_t i = 0;
  for (; !file.lEoF(); ++i) {
    ASSERT_LT(i, starts.size());
    SCOPED_TRACE(i);
    EXPECT_EQ(file.ReadLine(), expected(i));
    EXPECT_EQ(file.RecNo(), static_cast<long long>(i) + 1);
    file.Skip();
  }
  EXPECT_EQ(i, starts.size());

  // And back, line by line, from the last line to the first.
  file.GoTop();
  file.Skip(static_cast<long long>(starts.size()) - 1);
  ASSERT_EQ(file.RecNo(), static_cast<long long>(starts.size()));
  for (size_t j = starts.size(); j-- > 0;) {
    SCOPED_TRACE(j);
    EXPECT_EQ(file.ReadLine(), expected(j));
    EXPECT_EQ(file.nOffset, static_cast<long long>(starts[j]));
    if (j > 0) {
      EXPECT_TRUE(file.Rewind());
    }
  }
}

// A line read once is read again, and stepped over, without a new search
// while its bytes are unchanged; after a write in it the new bytes count.
TEST(TTxtFileBuffer, LineChangedByAWriteIsReadAnew) {
  ScopedTempDir tmp;
  WriteFile(tmp.File("lines.txt"), "aaaa\r\nbbbb\r\ncccc");
  TTxtFile file;
  file.New(tmp.File("lines.txt"), 2);
  ASSERT_GE(file.hFile, 0);
  file.GoTop();
  ASSERT_EQ(file.ReadLine(), "aaaa");
  // "aaaa\r\n" becomes "a\r\nb\r\n": the first line is now "a".
  file.PutStr("a\r\nb\r\n");
  file.TFile::GoTo(0);
  EXPECT_EQ(file.ReadLine(), "a");
  file.Skip();
  EXPECT_EQ(file.nOffset, 3);
  EXPECT_EQ(file.ReadLine(), "b");
  file.Skip();
  EXPECT_EQ(file.ReadLine(), "bbbb");

  // A line inserted in front of the current one is read there.
  file.InsLine("new");
  EXPECT_EQ(file.ReadLine(), "new");
  file.Skip();
  EXPECT_EQ(file.ReadLine(), "bbbb");
  EXPECT_EQ(ReadFile(tmp.File("lines.txt")), "a\r\nb\r\nnew\r\nbbbb\r\ncccc");
}

}  // namespace
}  // namespace trelvan
