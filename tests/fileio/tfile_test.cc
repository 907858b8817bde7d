/*
 * Tests for the byte file TFile and for NOEXT: opening and creating, moving the position, byte and
 * word reads and writes, appends, Count and Seek across the 2048-byte blocks and the 64 KiB
 * read-ahead, and the DelBytes/InsBytes rewrite through a temporary file. Each fixture test writes
 * its content into a scratch directory and opens it with New. TFileFailureTest then checks that a
 * rewrite that fails leaves the file, the handle and the members as they were. The system calls
 * for rename and write are replaced through Sys() while a ScopedSysCalls object is in scope. The
 * last test calls through a TFile reference to reach TTxtFile's overrides.
 */
#include "fileio/tfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fileio/ttxtfile.h"
#include "runtime/fs.h"
#include "runtime/fs_sys.h"
#include "test_support.h"

namespace trelvan {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

TEST(NoExt, CutsAtTheFirstDotAndTrims) {
  EXPECT_EQ(NOEXT(" data.txt "), "data");
  EXPECT_EQ(NOEXT("data"), "data");
  // A leading dot leaves nothing of the name.
  EXPECT_EQ(NOEXT(".profile"), "");
  EXPECT_EQ(NOEXT("/srv/a.b/c.txt"), "/srv/a");  // a dot in a directory counts
}

class TFileTest : public ::testing::Test {
 protected:
  // Opens a file holding `content` in mode `mode`.
  void Open(const std::string& content, std::optional<int> mode = std::nullopt) {
    WriteFile(name_, content);
    // The mode is left out unless given; the test below shows that an existing file then gets
    // nMode 2.
    file_.New(name_, mode);
    // An ASSERT in a void helper only ends the helper, not the calling test, so the tests go on
    // after a failed open.
    ASSERT_GE(file_.hFile, 0);
  }
  ScopedTempDir tmp_;
  std::string name_ = tmp_.File("data.txt");
  // The rewrite's temporary name: the file's name with the extension ".#$#", in the same
  // directory.
  std::string temp_ = tmp_.File("data.#$#");
  TFile file_;
};

TEST_F(TFileTest, NewOpensExistingOrCreatesMissing) {
  Open("0123456789");
  EXPECT_EQ(file_.cName, name_);
  EXPECT_EQ(file_.nLen, 10);
  EXPECT_EQ(file_.nMode, 2);
  EXPECT_EQ(file_.nBufferLen, 2048);
  EXPECT_EQ(file_.nRecNo(), 0);
  EXPECT_TRUE(file_.Open());
  file_.Close();
  // Close sets hFile to 0, which is why Open() then reports false.
  EXPECT_EQ(file_.hFile, 0);
  EXPECT_FALSE(file_.Open());

  TFile created;
  created.New(tmp_.File("new.txt"));
  EXPECT_GE(created.hFile, 0);
  EXPECT_EQ(created.nMode, 0);
  EXPECT_EQ(created.nLen, 0);
  EXPECT_TRUE(FileExists(tmp_.File("new.txt")));

  TFile failed;
  // A missing directory gives a negative handle, not a created file.
  failed.New(tmp_.File("no/dir/x.txt"));
  EXPECT_LT(failed.hFile, 0);
}

// FILE refuses names of 256 bytes or more; such a file must be opened, not
// created anew (which would empty it).
TEST_F(TFileTest, NewOpensAFileWithALongName) {
  std::string dir = tmp_.path();
  // mkdir makes one level per call; 61 bytes are added each time until the path passes 300 bytes,
  // well beyond the 256-byte limit.
  while (dir.size() < 300) {
    dir += "/" + std::string(60, 'd');
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  }
  name_ = dir + "/input.txt";
  // Mode 0 opens read-only, as in the rewrite cases further down.
  Open("keep me", 0);
  EXPECT_EQ(file_.nLen, 7);
  EXPECT_EQ(file_.cGetStr(4), "keep");
  EXPECT_EQ(ReadFile(name_), "keep me");
}

TEST_F(TFileTest, CreateEmptiesAnExistingFile) {
  Open("old");
  // Create on an already open name truncates it to zero length.
  file_.Create(name_);
  EXPECT_GE(file_.hFile, 0);
  EXPECT_EQ(file_.nLen, 0);
  EXPECT_EQ(file_.PutStr("new"), 3);
  EXPECT_EQ(ReadFile(name_), "new");
}

TEST_F(TFileTest, PositioningAtBothEnds) {
  Open("0123456789");
  EXPECT_TRUE(file_.lBoF());
  EXPECT_FALSE(file_.lEoF());
  EXPECT_EQ(file_.GoTo(4).Number(), 4);
  EXPECT_EQ(file_.Skip(3).Number(), 7);
  EXPECT_EQ(file_.Skip(-2).Number(), 5);
  // GoBottom stands at nLen, one past the last byte, so lEoF holds and a read there gives "".
  EXPECT_EQ(file_.GoBottom().Number(), 10);
  EXPECT_TRUE(file_.lEoF());
  EXPECT_EQ(file_.GoTop().Number(), 0);
  EXPECT_EQ(file_.cGetStr(4), "0123");
  // A read longer than the rest returns only the bytes that are left.
  EXPECT_EQ(file_.cGetStr(100), "456789");
  EXPECT_EQ(file_.cGetStr(1), "");
}

TEST_F(TFileTest, BytesAndWords) {
  Open(std::string("\x34\x12\x00\x80\xFF\xFF\x41", 7));
  // Words are little-endian: 34 12 gives 0x1234 = 4660, and 00 80 gives 0x8000, read signed as
  // -32768.
  EXPECT_EQ(file_.nGetWord(), 4660);
  EXPECT_EQ(file_.nGetWord(), -32768);
  EXPECT_EQ(file_.nGetWord(), -1);  // FF FF
  EXPECT_EQ(file_.nGetWord(), -1);  // one byte left: -1, and past it
  EXPECT_EQ(file_.nRecNo(), 7);
  EXPECT_EQ(file_.nGetByte(), -1);
  file_.GoTo(6);
  EXPECT_EQ(file_.nGetByte(), 0x41);

  file_.GoTop();
  EXPECT_EQ(file_.PutWord(4660), 2);
  EXPECT_EQ(file_.PutWord(-1), 2);
  EXPECT_EQ(file_.PutByte(0xE4), 1);
  // Only the low byte is written: 256 + 65 stores 0x41.
  EXPECT_EQ(file_.PutByte(256 + 65), 1);
  EXPECT_EQ(ReadFile(name_), std::string("\x34\x12\xFF\xFF\xE4" "A" "\x41", 7));
  EXPECT_EQ(file_.nLen, 7);  // Put... leave nLen alone
}

TEST_F(TFileTest, AppendsReturnTheirLengths) {
  Open("0123456789");
  EXPECT_EQ(file_.AppByte(65), 10);  // nLen before the append
  // AppWord and AppStr return the length after their append: 11 + 2 = 13, then 13 + 3 = 16; the
  // word 1 is stored as 01 00.
  EXPECT_EQ(file_.AppWord(1), 13);
  EXPECT_EQ(file_.AppStr("abc"), 16);
  EXPECT_TRUE(file_.lEoF());
  EXPECT_EQ(ReadFile(name_), std::string("0123456789A\x01\x00" "abc", 16));
}

TEST_F(TFileTest, CountScansWithoutOverlapAcrossBlocks) {
  struct Case {
    const char* label;
    std::string content;
    std::string search;
    long long count;
  } cases[] = {
      {"CR LF across the block boundary", std::string(2047, 'x') + "\r\n" + "y\r\n", "\r\n", 2},
      {"no overlap", "aaaa", "aa", 2},
      {"no overlap across blocks", std::string(2049, 'a'), "aa", 1024},
      {"needle split over blocks", std::string(2046, 'x') + "abcd", "abcd", 1},
      {"CR LF across the read-ahead boundary", std::string(65535, 'x') + "\r\n" + "y\r\n", "\r\n", 2},
      {"no overlap across the read-ahead boundary", std::string(65537, 'a'), "aa", 32768},
      {"needle split over read-ahead windows", std::string(65534, 'x') + "abcd", "abcd", 1},
      {"needle longer than half the read-ahead",
       std::string(40000, 'a') + "b" + std::string(33000, 'a'), std::string(33000, 'a'), 2},
      {"none", "abc", "\r\n", 0},
      {"empty search", "abc", "", 0},
      {"empty file", "", "\r\n", 0},
  };
  // Count covers the whole file whatever the position: in "aaaa" with the position at 2 it still
  // finds two "aa". Matches don't overlap, so 2049 a's give 1024 and 65537 give 32768. 40000 a's,
  // a 'b' and then 33000 a's give one match of 33000 a's on each side of the 'b'.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Open(c.content);
    file_.GoTo(2);
    EXPECT_EQ(file_.Count(c.search), c.count);
    EXPECT_EQ(file_.nRecNo(), 2);  // position kept
    // Closed so that the next case's Open starts on a fresh handle.
    file_.Close();
  }
}

TEST_F(TFileTest, SeekForwardAndBackward) {
  // "abc" at 100, 2047 and 3000.
  std::string content(4200, '.');
  content.replace(100, 3, "abc");
  content.replace(2047, 3, "abc");
  content.replace(3000, 3, "abc");
  content.replace(500, 3, "XyZ");
  Open(content);
  struct Case {
    const char* label;
    long long from;
    std::string search;
    int direction;
    int case_mode;
    bool found;
    long long at;  // position afterwards
  } cases[] = {
      {"forward from 0", 0, "abc", 0, 0, true, 100},
      {"forward from the occurrence itself", 100, "abc", 0, 0, true, 100},
      {"forward across the block end", 101, "abc", 0, 0, true, 2047},
      {"forward to the last", 2048, "abc", 0, 0, true, 3000},
      {"forward nothing left", 3001, "abc", 0, 0, false, 3001},
      {"backward, wholly before", 3002, "abc", 1, 0, true, 2047},
      {"backward, ending just before", 3003, "abc", 1, 0, true, 3000},
      {"backward far", 2049, "abc", 1, 0, true, 100},
      {"backward nothing before", 102, "abc", 1, 0, false, 102},
      {"backward from the end", 4200, "abc", 1, 0, true, 3000},
      {"upper-cased blocks", 0, "XYZ", 0, 1, true, 500},
      {"lower-cased blocks", 0, "xyz", 0, 2, true, 500},
      {"case matters", 0, "xyz", 0, 0, false, 0},
      {"the search text is never converted", 0, "xyz", 0, 1, false, 0},
  };
  // Direction 1 searches backward and finds only occurrences ending at or before the position:
  // from 3002, "abc" at 3000 ends at 3003, so 2047 is found; from 3003 it is 3000. Forward, a
  // match starting at the position itself counts. A failed search leaves the position unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    file_.GoTo(c.from);
    // case_mode 1 or 2 upper- or lower-cases the file's bytes before comparing, never the search
    // text.
    EXPECT_EQ(file_.Seek(c.search, c.direction, c.case_mode), c.found);
    EXPECT_EQ(file_.nRecNo(), c.at);
  }
}

TEST_F(TFileTest, SeekFindsAnOccurrenceAcrossTheBlockBoundary) {
  // "abc" at 2046..2048: the first forward block [0, 2048) holds only "ab",
  // the backward window [2048, 4096) none of it.
  std::string content(4200, '.');
  content.replace(2046, 3, "abc");
  Open(content);
  EXPECT_TRUE(file_.Seek("abc"));
  EXPECT_EQ(file_.nRecNo(), 2046);
  file_.GoTo(4096);
  // Backward from 4096, the match starting at 2046 ends at 2049, before the position, so it
  // counts.
  EXPECT_TRUE(file_.Seek("abc", 1));
  EXPECT_EQ(file_.nRecNo(), 2046);
}

// The read-ahead buffer holds 64 KiB: an occurrence split by its end, or
// lying wholly in the next buffer, is found where it starts.
TEST_F(TFileTest, SeekForwardAcrossTheReadAheadBoundary) {
  std::string content(140000, '.');
  // 65535 sits one byte before the 64 KiB end, so the match is split between two buffers; 131072
  // is the first byte of the third buffer.
  content.replace(65535, 3, "abc");
  content.replace(131072, 3, "abc");
  Open(content);
  EXPECT_TRUE(file_.Seek("abc"));
  EXPECT_EQ(file_.nRecNo(), 65535);
  file_.GoTo(65536);
  EXPECT_TRUE(file_.Seek("abc"));
  EXPECT_EQ(file_.nRecNo(), 131072);
  file_.GoTo(131073);
  EXPECT_FALSE(file_.Seek("abc"));
  EXPECT_EQ(file_.nRecNo(), 131073);
}

TEST_F(TFileTest, SeekWithCaseFindsUpperCaseOnly) {
  Open("xabcx");
  // The file's "abc" is upper-cased to "ABC" for the comparison, so only an upper-case search text
  // can match.
  EXPECT_TRUE(file_.Seek("ABC", 0, 1));
  EXPECT_EQ(file_.nRecNo(), 1);
  file_.GoTop();
  EXPECT_FALSE(file_.Seek("abc", 0, 1));
}

TEST_F(TFileTest, DelBytesAndInsBytesPositions) {
  struct Case {
    const char* label;
    std::string content;
    long long at;
    long long del;  // bytes to delete, or 0
    long long ins;  // blanks to insert, or 0
    std::string result;
    long long len;
    long long pos;
  } cases[] = {
      {"delete to the end", "abcdefg", 2, 3, 0, "abfg", 4, 4},
      {"delete: P + 2 beyond the end", "abcdefg", 5, 2, 0, "abcde", 5, 7},
      {"delete the last byte", "abcdefg", 6, 1, 0, "abcdef", 6, 6},
      {"delete at the start", "abcdefg", 0, 2, 0, "cdefg", 5, 2},
      {"insert in the middle", "abcd", 2, 0, 3, "ab   cd", 7, 2},
      {"insert at the start", "abcd", 0, 0, 1, " abcd", 5, 0},
      {"insert at the end appends", "ab", 2, 0, 2, "ab  ", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Read only, except for the append: the rewrite opens it for writing.
    Open(c.content, c.del == 0 && c.at == static_cast<long long>(c.content.size()) ? 2 : 0);
    file_.GoTo(c.at);
    EXPECT_TRUE(c.del > 0 ? file_.DelBytes(c.del) : file_.InsBytes(c.ins));
    EXPECT_EQ(ReadFile(name_), c.result);
    EXPECT_EQ(file_.nLen, c.len);
    EXPECT_EQ(file_.nRecNo(), c.pos);
    EXPECT_FALSE(FileExists(temp_));
    if (c.del > 0 || c.at < static_cast<long long>(c.content.size())) {
      // A rewrite reopens the file, and nMode then reads 18; the test below shows writes then
      // succeed.
      EXPECT_EQ(file_.nMode, 18);
    }
    file_.Close();
  }
}

TEST_F(TFileTest, RewrittenFileIsOpenForWriting) {
  Open("abcdefg", 0);
  file_.GoTo(1);
  ASSERT_TRUE(file_.DelBytes(1));
  EXPECT_EQ(file_.nMode, 18);
  file_.GoTop();
  EXPECT_EQ(file_.PutStr("X"), 1);
  EXPECT_EQ(ReadFile(name_), "Xcdefg");
}

TEST_F(TFileTest, LargeFileIsCopiedInBlocks) {
  std::string content;
  // 7000 bytes span several 2048-byte blocks, so the copy has to go through more than one block.
  for (int i = 0; i < 7000; ++i) content += static_cast<char>('a' + i % 26);
  Open(content);
  file_.GoTo(3000);
  ASSERT_TRUE(file_.InsBytes(5));
  EXPECT_EQ(ReadFile(name_), content.substr(0, 3000) + "     " + content.substr(3000));
  file_.GoTo(4500);
  // The file has 7005 bytes after the insert; deleting 2500 at 4500 leaves 4505.
  ASSERT_TRUE(file_.DelBytes(2500));
  const std::string inserted = content.substr(0, 3000) + "     " + content.substr(3000);
  EXPECT_EQ(ReadFile(name_), inserted.substr(0, 4500) + inserted.substr(7000));
  EXPECT_EQ(file_.nLen, 4505);
}

// What a failed rewrite must leave: the file, the handle, the members and
// the position as they were.
class TFileFailureTest : public TFileTest {
 protected:
  void SetUp() override {
    Open("abcdefg", 0);
    file_.GoTo(2);
    // Kept so ExpectUnchanged can tell whether the failed rewrite swapped the handle.
    handle_ = file_.hFile;
  }
  void ExpectUnchanged() {
    EXPECT_EQ(ReadFile(name_), "abcdefg");
    EXPECT_EQ(file_.hFile, handle_);
    EXPECT_EQ(file_.nLen, 7);
    EXPECT_EQ(file_.nMode, 0);
    EXPECT_EQ(file_.nRecNo(), 2);
    EXPECT_EQ(file_.cGetStr(3), "cde");  // the handle still reads the file
    // The check read moved the position to 5; this puts it back at 2 for any later calls.
    file_.GoTo(2);
  }
  int handle_ = -1;
};

TEST_F(TFileFailureTest, ZeroOrNegativeCountChangesNothing) {
  EXPECT_FALSE(file_.DelBytes(0));
  EXPECT_FALSE(file_.InsBytes(0));
  EXPECT_FALSE(file_.DelBytes(-1));
  ExpectUnchanged();
}

TEST_F(TFileFailureTest, AppendToAReadOnlyFileIsNoInsertion) {
  file_.GoBottom();
  // On a read-only file an insert at the end would be an append, and that fails instead of falling
  // back to a rewrite.
  EXPECT_FALSE(file_.InsBytes(2));
  EXPECT_EQ(ReadFile(name_), "abcdefg");
  EXPECT_EQ(file_.nLen, 7);
  EXPECT_EQ(file_.nRecNo(), 7);
}

TEST_F(TFileFailureTest, ExistingTemporaryNameIsNeitherEmptiedNorUsed) {
  WriteFile(temp_, "someone else's");
  // A file already under the temporary name makes both rewrites fail without touching that file.
  EXPECT_FALSE(file_.DelBytes(2));
  EXPECT_FALSE(file_.InsBytes(2));
  ExpectUnchanged();
  EXPECT_EQ(ReadFile(temp_), "someone else's");
}

TEST_F(TFileFailureTest, LinkPlantedUnderTheTemporaryNameIsNotFollowed) {
  const std::string target = tmp_.File("target");
  WriteFile(target, "keep");
  ASSERT_EQ(symlink(target.c_str(), temp_.c_str()), 0);
  EXPECT_FALSE(file_.DelBytes(2));
  ExpectUnchanged();
  EXPECT_EQ(ReadFile(target), "keep");
  ASSERT_EQ(unlink(temp_.c_str()), 0);
  ASSERT_EQ(symlink(tmp_.File("dangling").c_str(), temp_.c_str()), 0);
  EXPECT_FALSE(file_.InsBytes(2));
  // The rewrite must not create the file that the dangling link points to.
  EXPECT_FALSE(FileExists(tmp_.File("dangling")));
  ExpectUnchanged();
}

int FailRename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}
ssize_t WriteNoSpace(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
// Passes at most one byte per call to the real write, so a block only gets written if the caller
// repeats short writes.
ssize_t WriteOneByte(int fd, const void* buf, size_t count) {
  return RealSysCalls().write(fd, buf, count < 1 ? count : 1);
}
// Global so that the plain function RecordRename can reach it; cleared before each use.
std::vector<std::string> renamed;
int RecordRename(const char* from, const char* to) {
  renamed.push_back(std::string(from) + " -> " + to);
  return RealSysCalls().rename(from, to);
}

TEST_F(TFileFailureTest, FailedRenameLeavesTheOriginal) {
  ScopedSysCalls guard;
  Sys().rename = FailRename;
  EXPECT_FALSE(file_.DelBytes(2));
  EXPECT_FALSE(file_.InsBytes(2));
  ExpectUnchanged();
  // After a failed rename or write, the temporary file is removed again.
  EXPECT_FALSE(FileExists(temp_));
}

TEST_F(TFileFailureTest, FailedWriteLeavesTheOriginal) {
  ScopedSysCalls guard;
  Sys().write = WriteNoSpace;
  EXPECT_FALSE(file_.DelBytes(2));
  EXPECT_FALSE(file_.InsBytes(2));
  ExpectUnchanged();
  EXPECT_FALSE(FileExists(temp_));
}

TEST_F(TFileFailureTest, ShortWritesAreContinued) {
  ScopedSysCalls guard;
  Sys().write = WriteOneByte;
  ASSERT_TRUE(file_.InsBytes(2));
  EXPECT_EQ(ReadFile(name_), "ab  cdefg");
}

TEST(TFileTemp, TemporaryFileIsBesideTheFileEvenUnderADottedDirectory) {
  ScopedTempDir tmp;
  ASSERT_EQ(mkdir(tmp.File("a.b").c_str(), 0755), 0);
  const std::string name = tmp.File("a.b/c.txt");
  WriteFile(name, "xyz");
  TFile file;
  file.New(name);
  ScopedSysCalls guard;
  Sys().rename = RecordRename;
  renamed.clear();
  file.GoTo(1);
  ASSERT_TRUE(file.DelBytes(1));
  ASSERT_EQ(renamed.size(), 1u);
  // The temporary name comes from the file name only; with NOEXT on the whole path the cut would
  // fall at the dot in "a.b".
  EXPECT_EQ(renamed[0], tmp.File("a.b/c.#$#") + " -> " + name);
  EXPECT_EQ(ReadFile(name), "xz");
}

// A call inside a TFile operation runs the line file's definition.
TEST(TFileDispatch, CreateRunsTheLineFilesNew) {
  ScopedTempDir tmp;
  const std::string name = tmp.File("x.txt");
  WriteFile(name, "A\r\nB\r\n");
  TTxtFile text;
  TFile& file = text;
  file.Create(name);
  EXPECT_EQ(text.nMaxLineLength, 1024);
  EXPECT_EQ(text.cEndLine, "\r\n");
  EXPECT_EQ(text.nLine, 1);
  EXPECT_EQ(text.nTLines, 0);
  // End closes the file, leaving hFile at 0.
  file.End();
  EXPECT_EQ(text.hFile, 0);

  WriteFile(name, "A\r\nB\r\n");
  // New counts the two CR LF lines into nTLines.
  file.New(name);
  EXPECT_EQ(text.nTLines, 2);
  EXPECT_EQ(file.Skip().Logical(), true);  // lines, not bytes
  EXPECT_EQ(file.nRecNo(), 2);             // nRecno: the line number
  EXPECT_EQ(file.GoTop().Text(), "A");
}

}  // namespace
}  // namespace trelvan
