/*
 * Tests of the file-system runtime. DIRECTORY lists the entries of a directory that match a mask,
 * and FILE asks whether a regular file exists. Low-level handles are covered through FOPEN,
 * FCREATE, FREAD, FWRITE, FSEEK and FCLOSE, along with erase, rename and directory calls and the
 * mapping of errno to the codes LastFileError reports. Each test works inside its own
 * ScopedTempDir. ScopedCwd changes the working directory for one scope. Sys() holds the table of
 * system calls, which a test can swap for one scope with ScopedSysCalls to count directory reads.
 */
#include "runtime/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/fs_sys.h"
#include "scoped_cwd.h"
#include "test_support.h"

namespace trelvan {
namespace {

using testing::ReadFile;
using testing::ScopedCwd;
using testing::ScopedTempDir;
using testing::WriteFile;

// Names listed, sorted (the listing itself is unsorted).
std::vector<std::string> Names(const DirList& list) {
  // Sorting makes the comparison independent of the order the directory returns its entries in.
  std::vector<std::string> names;
  for (const DirEntry& e : list) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// A directory with regular files, a directory, hidden names and links.
class DirectoryTest : public ::testing::Test {
 protected:
  // "cat_x.ald" is a directory whose name still matches the file patterns. The three links point
  // to a file, to a directory and to nothing.
  void SetUp() override {
    WriteFile(tmp_.File("cat_1.ald"), "12345");
    WriteFile(tmp_.File("Cat_2.ald"), "x");
    WriteFile(tmp_.File(".hidden"), "");
    WriteFile(tmp_.File("kat_1.old"), "");
    ASSERT_EQ(mkdir(tmp_.File("cat_x.ald").c_str(), 0755), 0);
    ASSERT_EQ(symlink("cat_1.ald", tmp_.File("link_f").c_str()), 0);
    ASSERT_EQ(symlink("cat_x.ald", tmp_.File("link_d").c_str()), 0);
    ASSERT_EQ(symlink("missing", tmp_.File("dangling").c_str()), 0);
  }
  // The trailing "/" lets a mask be appended directly.
  std::string Dir() const { return tmp_.path() + "/"; }
  ScopedTempDir tmp_;
};

TEST_F(DirectoryTest, PatternsCaseHiddenNamesDirectoriesAndLinks) {
  using V = std::vector<std::string>;
  struct Case {
    std::string mask;
    std::string attr;
    V names;
  } cases[] = {
      // Case matters; directories only with "D".
      {"cat_*.ald", "", V{"cat_1.ald"}},
      {"cat_*.ald", "D", V{"cat_1.ald", "cat_x.ald"}},
      {"cat_*.ald", "d", V{"cat_1.ald", "cat_x.ald"}},
      {"CAT_*.ALD", "", V{}},
      {"?at_*", "", V{"Cat_2.ald", "cat_1.ald", "kat_1.old"}},
      {"[ck]at_1.*", "", V{"cat_1.ald", "kat_1.old"}},
      // "*" never matches a leading "."; "." and ".." need a leading ".".
      {"*", "", V{"Cat_2.ald", "cat_1.ald", "kat_1.old", "link_f"}},
      {"", "", V{"Cat_2.ald", "cat_1.ald", "kat_1.old", "link_f"}},
      {".*", "", V{".hidden"}},
      {".*", "D", V{".", "..", ".hidden"}},
      // Links are followed: to a file "A", to a directory "D"; a dangling
      // link names nothing.
      {"link_*", "", V{"link_f"}},
      {"link_*", "D", V{"link_d", "link_f"}},
      {"dangling", "", V{}},
      // Without wildcards: exactly that name.
      {"cat_1.ald", "", V{"cat_1.ald"}},
      {"cat_x.ald", "", V{}},
      {"cat_x.ald", "D", V{"cat_x.ald"}},
      {"CAT_1.ALD", "", V{}},
      {".hidden", "", V{".hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask + " / " + c.attr);
    EXPECT_EQ(Names(DIRECTORY(Dir() + c.mask, c.attr)), c.names);
  }
}

// A mask that is empty, "*", or ends in "/" lists the same plain names. Backslashes are turned
// into "/" before the mask is used.
TEST_F(DirectoryTest, WorkingDirectoryAndBackslashes) {
  ScopedCwd cwd(tmp_.path());
  const std::vector<std::string> plain = {"Cat_2.ald", "cat_1.ald", "kat_1.old", "link_f"};
  EXPECT_EQ(Names(DIRECTORY("")), plain);
  EXPECT_EQ(Names(DIRECTORY("*")), plain);
  EXPECT_EQ(Names(DIRECTORY(Dir())), plain);  // a mask ending in "/" means "*"
  std::string backslashed = Dir() + "cat_*.ald";
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  EXPECT_EQ(Names(DIRECTORY(backslashed)), std::vector<std::string>{"cat_1.ald"});
}

// A missing directory gives an empty list, not an error, and sets LastFileError to 2, the code for
// ENOENT.
TEST_F(DirectoryTest, MissingDirectoryGivesEmptyList) {
  EXPECT_TRUE(DIRECTORY(Dir() + "no/such/dir/*").empty());
  EXPECT_EQ(LastFileError(), 2);
}

// TZ is put back before any ASSERT can return early, so a failing check does not leave the process
// in UTC.
TEST_F(DirectoryTest, RowHoldsSizeDateTimeAndAttribute) {
  // 2006-03-07 12:34:56 UTC
  const char* old_tz = std::getenv("TZ");
  const std::string saved_tz = old_tz ? old_tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct utimbuf times = {1141734896, 1141734896};
  ASSERT_EQ(utime(tmp_.File("cat_1.ald").c_str(), &times), 0);
  const DirList list = DIRECTORY(Dir() + "cat_1.ald");
  const DirList links = DIRECTORY(Dir() + "link_d", "D");
  if (old_tz) setenv("TZ", saved_tz.c_str(), 1); else unsetenv("TZ");
  tzset();

  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "cat_1.ald");
  EXPECT_EQ(list[0].size, 5);
  EXPECT_EQ(list[0].date, MakeDate(2006, 3, 7));
  EXPECT_EQ(list[0].time, "12:34:56");
  // A regular file shows "A". A link is described by its target, so the link to a directory shows
  // "D".
  EXPECT_EQ(list[0].attr, "A");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].attr, "D");
}

// FILE is true only when some non-directory matches. Links are followed, and a dangling link or a
// name ending in "/" counts as missing.
TEST_F(DirectoryTest, FileOnNamesAndPatterns) {
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {
      {"cat_1.ald", true},
      {"cat_x.ald", false},  // a directory is no file
      {"cat_*.ald", true},   // the directory match is passed over
      {"cat_x*", false},     // only a directory matches
      {"*.old", true},
      {"missing", false},
      {"link_f", true},
      {"link_d", false},
      {"dangling", false},
      {"cat_1.ald/", false},
      {".hidden", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FILE(Dir() + c.name), c.exists);
  }
  EXPECT_FALSE(FILE(""));
  EXPECT_FALSE(FILE(Dir()));
  // No directory part: the working directory.
  ScopedCwd cwd(tmp_.path());
  EXPECT_TRUE(FILE("cat_1.ald"));
  EXPECT_FALSE(FILE("cat_x.ald"));
}

// name256 is 254 bytes of "n" plus "/x", 256 bytes in all. That path exists (NameExists says so),
// yet FILE refuses it because of its length, while the 255-byte name is accepted.
TEST_F(DirectoryTest, FileRefusesNamesOf256BytesOrMore) {
  ScopedCwd cwd(tmp_.path());
  const std::string name255(255, 'n');
  const std::string name256 = name255.substr(0, 254) + "/x";  // 256 bytes
  WriteFile(tmp_.File(name255), "");
  EXPECT_TRUE(FILE(name255));
  ASSERT_EQ(mkdir(name255.substr(0, 254).c_str(), 0755), 0);
  WriteFile(tmp_.File(name256), "");
  EXPECT_FALSE(FILE(name256));
  EXPECT_TRUE(NameExists(name256));
}

// Counts each call, then passes it on to the real opendir.
int opendir_calls = 0;
DIR* CountingOpendir(const char* path) {
  ++opendir_calls;
  return RealSysCalls().opendir(path);
}

// The converter asks for one name per log line and per record; a directory
// with many entries must not be read for that.
TEST_F(DirectoryTest, NameWithoutWildcardsIsNotLookedUpByReadingTheDirectory) {
  // The guard puts the real system-call table back when the test ends.
  ScopedSysCalls guard;
  Sys().opendir = CountingOpendir;
  opendir_calls = 0;
  EXPECT_TRUE(FILE(Dir() + "cat_1.ald"));
  EXPECT_FALSE(FILE(Dir() + "nothing"));
  EXPECT_EQ(DIRECTORY(Dir() + "kat_1.old").size(), 1u);
  // Lookups without wildcards never open the directory. Only the "?" pattern opens it, exactly
  // once.
  EXPECT_EQ(opendir_calls, 0);
  EXPECT_TRUE(FILE(Dir() + "cat_?.ald"));
  EXPECT_EQ(opendir_calls, 1);
}

// The mode's low bits select access: 0 reads, 1 writes, 2 does both. Adding 256 creates the file,
// and 256 with 1024 fails with code 32 when the file already exists. A second FCLOSE on the same
// handle fails with code 6.
TEST(FileIo, OpenModesAndCreate) {
  ScopedTempDir tmp;
  const std::string name = tmp.File("f.txt");
  EXPECT_EQ(FOPEN(name, 0), -1);
  EXPECT_EQ(LastFileError(), 2);

  WriteFile(name, "old content");
  const int h = FCREATE(name);  // empties the existing file
  ASSERT_GE(h, 0);
  EXPECT_EQ(ReadFile(name), "");
  EXPECT_EQ(FWRITE(h, "abc"), 3);
  std::string buf(3, '.');
  EXPECT_EQ(FSEEK(h, 0), 0);
  EXPECT_EQ(FREAD(h, buf, 3), 3);  // read and write on one handle
  EXPECT_EQ(buf, "abc");
  EXPECT_TRUE(FCLOSE(h));
  EXPECT_FALSE(FCLOSE(h));
  EXPECT_EQ(LastFileError(), 6);

  // 1024 with 256: fails on an existing file.
  EXPECT_EQ(FOPEN(name, 2 + 256 + 1024), -1);
  EXPECT_EQ(LastFileError(), 32);
  const int created = FOPEN(tmp.File("new"), 1 + 256 + 1024);
  ASSERT_GE(created, 0);
  EXPECT_TRUE(FCLOSE(created));
  // 512 truncates; the sharing value 16 is accepted.
  const int truncated = FOPEN(name, 2 + 16 + 512);
  ASSERT_GE(truncated, 0);
  EXPECT_TRUE(FCLOSE(truncated));
  EXPECT_EQ(ReadFile(name), "");
  // Write only: a read fails.
  const int wo = FOPEN(name, 1);
  ASSERT_GE(wo, 0);
  EXPECT_EQ(FREAD(wo, buf, 1), -1);
  EXPECT_TRUE(FCLOSE(wo));
}

TEST(FileIo, OpenWithDynamicArguments) {
  ScopedTempDir tmp;
  WriteFile(tmp.File("f"), "x");
  // A text mode counts as 0, read only, so the write below returns 0. A non-text file name ends
  // the program with BASE/2021.
  const int h = FOPEN(Value(tmp.File("f")), Value("2"));  // a text mode counts as 0
  ASSERT_GE(h, 0);
  std::string buf(1, '.');
  EXPECT_EQ(FREAD(h, buf, 1), 1);
  EXPECT_EQ(FWRITE(h, "y"), 0);  // read only
  EXPECT_TRUE(FCLOSE(h));
  EXPECT_EXIT(FOPEN(Value(5), Value(0)), ::testing::ExitedWithCode(1),
              "BASE/2021  Argument error: FOPEN");
}

TEST(FileIo, CreationAttributesSetPermissions) {
  ScopedTempDir tmp;
  // The umask is cleared so that the mode bits match the attribute exactly: 1 drops the write
  // bits, 2 keeps only the owner's bits, 4 adds execute, and sums combine them, as 3 gives 0400.
  const mode_t old_mask = umask(0);
  struct Case {
    int attr;
    mode_t perms;
  } cases[] = {{0, 0666}, {1, 0444}, {2, 0600}, {3, 0400}, {4, 0777}, {5, 0555}, {6, 0700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    const std::string name = tmp.File("a" + std::to_string(c.attr));
    const int h = FCREATE(name, c.attr);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(FCLOSE(h));
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.perms);
  }
  umask(old_mask);
}

TEST(FileIo, ReadWriteSeekEdges) {
  ScopedTempDir tmp;
  const std::string name = tmp.File("f");
  WriteFile(name, "0123456789");
  const int h = FOPEN(name, 2);
  ASSERT_GE(h, 0);
  std::string small(1, '.');
  // A buffer shorter than the count makes FREAD read nothing, and the position stays at 0.
  EXPECT_EQ(FREAD(h, small, 2), 0);  // buffer shorter than the count
  EXPECT_EQ(FSEEK(h, 0, 1), 0);
  std::string buf = "abcdef";
  EXPECT_EQ(FREAD(h, buf, 3), 3);
  EXPECT_EQ(buf, "012def");  // bytes behind those read stay

  struct Seek {
    long long offset;
    int origin;
    long long result;
  } seeks[] = {
      {4, 0, 4},   {-5, 0, 4},  // negative from the start: not moved
      {2, 1, 6},   {-100, 1, 6},  // rejected: not moved
      {0, 2, 10},  {-3, 2, 7},   {25, 0, 25},  // beyond the end is allowed
      {-1000, 2, 25},
  };
  for (const Seek& s : seeks) {
    SCOPED_TRACE(std::to_string(s.offset) + "," + std::to_string(s.origin));
    EXPECT_EQ(FSEEK(h, s.offset, s.origin), s.result);
  }

  // A count of 0 cuts the file at the position; so does "".
  EXPECT_EQ(FSEEK(h, 8), 8);
  EXPECT_EQ(FWRITE(h, "xyz", 0), 0);
  EXPECT_EQ(ReadFile(name), "01234567");
  EXPECT_EQ(FSEEK(h, 5), 5);
  EXPECT_EQ(FWRITE(h, "xyz", 2), 2);
  EXPECT_EQ(ReadFile(name), "01234xy7");
  EXPECT_EQ(FWRITE(h, ""), 0);
  EXPECT_EQ(ReadFile(name), "01234xy");
  std::string end_buf(4, '.');
  EXPECT_EQ(FREAD(h, end_buf, 4), 0);
  EXPECT_TRUE(FCLOSE(h));
  // After close, FWRITE reports 0 bytes and FREAD reports -1.
  EXPECT_EQ(FWRITE(h, "x"), 0);
  EXPECT_EQ(FREAD(h, end_buf, 1), -1);
}

TEST(FileIo, OffsetsBeyondTwoGibibytes) {
  ScopedTempDir tmp;
  const std::string name = tmp.File("big");
  const int h = FCREATE(name);
  ASSERT_GE(h, 0);
  // 3 GiB is beyond 2^31, so positions, seeks and the listed size have to be carried in 64 bits.
  const long long far = 3LL << 30;  // 3 GiB, sparse
  EXPECT_EQ(FSEEK(h, far), far);
  EXPECT_EQ(FWRITE(h, "Z"), 1);
  EXPECT_EQ(FSEEK(h, 0, 2), far + 1);
  EXPECT_EQ(FSEEK(h, -1, 1), far);
  std::string buf(1, '.');
  EXPECT_EQ(FREAD(h, buf, 1), 1);
  EXPECT_EQ(buf, "Z");
  EXPECT_TRUE(FCLOSE(h));
  const DirList list = DIRECTORY(name);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].size, far + 1);
}

TEST(FileIo, EraseRenameAndDirectoriesReportTheirCodes) {
  ScopedTempDir tmp;
  const std::string a = tmp.File("a");
  WriteFile(a, "A");
  // FERASE returns -1 and leaves the code in LastFileError. DELETEFILE returns -2, the code
  // negated, for the missing file.
  EXPECT_EQ(FERASE(tmp.File("missing")), -1);
  EXPECT_EQ(LastFileError(), 2);
  EXPECT_EQ(DELETEFILE(tmp.File("missing")), -2);
  EXPECT_EQ(FRENAME(a, tmp.File("b")), 0);
  EXPECT_EQ(ReadFile(tmp.File("b")), "A");
  EXPECT_EQ(FRENAME(a, tmp.File("c")), -1);
  EXPECT_EQ(DELETEFILE(tmp.File("b")), 0);
  EXPECT_FALSE(testing::FileExists(tmp.File("b")));
  // "nope\\x" becomes "nope/x", a path under a missing directory, so the erase fails.
  EXPECT_EQ(FERASE(tmp.File("nope\\x")), -1);

  const std::string d = tmp.File("d");
  // MAKEDIR and DIRREMOVE return the mapped code itself: 0, 32 for an existing directory, 2 for a
  // missing parent.
  EXPECT_EQ(MAKEDIR(d), 0);
  EXPECT_EQ(MAKEDIR(d), 32);  // EEXIST
  EXPECT_EQ(MAKEDIR(tmp.File("x/y")), 2);
  WriteFile(d + "/f", "");
  EXPECT_EQ(DIRREMOVE(d), ENOTEMPTY);  // not in the table: unchanged
  EXPECT_EQ(FERASE(d + "\\f"), 0);     // backslash becomes "/"
  EXPECT_EQ(DIRREMOVE(d), 0);
  EXPECT_EQ(DIRREMOVE(d), 2);
  EXPECT_EQ(SETFATTR(a, 0), -1);
}

// Several errno values share a code, as EACCES and ETXTBSY both give 5. Values missing from the
// table, such as EISDIR and ENOSPC, come back unchanged.
TEST(FileIo, ErrnoMapping) {
  struct Case {
    int err;
    int code;
  } cases[] = {{ENOENT, 2},  {EBADF, 6},   {EAGAIN, 33}, {ENOMEM, 8},  {EACCES, 5},
               {ETXTBSY, 5}, {EFAULT, 9},  {EEXIST, 32}, {ENOTDIR, 3}, {EINVAL, 13},
               {ENFILE, 4},  {EMFILE, 4},  {ESPIPE, 25}, {EROFS, 19},  {EPIPE, 29},
               {EISDIR, EISDIR}, {ENOSPC, ENOSPC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(MapErrno(c.err), c.code);
  }
}

TEST(FileIo, NamesOfDirectoryAndProgram) {
  ScopedTempDir tmp;
  {
    ScopedCwd cwd(tmp.path());
    // CURDIR gives the working directory without its leading "/", so the root gives "".
    EXPECT_EQ(CURDIR(), tmp.path().substr(1));
  }
  {
    ScopedCwd cwd("/");
    EXPECT_EQ(CURDIR(), "");
  }
  SetExeName("./trelvan");
  // EXENAME returns exactly what SetExeName stored, relative prefix included.
  EXPECT_EQ(EXENAME(), "./trelvan");
  SetExeName("trelvan");
  EXPECT_EQ(EXENAME(), "trelvan");
  EXPECT_EQ(DISKNAME(), "A");
  EXPECT_EQ(PATHSEPARATOR(), "/");
  EXPECT_EQ(PATHDELIMITERS(), "/");
}

}  // namespace
}  // namespace trelvan
