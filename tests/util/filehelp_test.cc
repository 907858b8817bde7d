/*
 * Checks the file helpers on a temporary directory. I_FILETRANS is tested for name translation,
 * appending, creating, overwriting, failures and long names. Its write, close and opendir calls
 * are also replaced through Sys() to force short writes and errors, and to count directory reads.
 * Further tests cover the file and directory checks, making and removing directories in the drive
 * form, deleting by mask, and I_DELDIR.
 */
#include "util/filehelp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/fs_sys.h"
#include "scoped_cwd.h"
#include "test_support.h"

namespace trelvan {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScopedCwd;
using testing::ScopedTempDir;
using testing::WriteFile;

// Only the part behind the last "/" is lowered: "Out" keeps its case, a name with no "/" is
// lowered whole, a trailing "/" leaves nothing to lower, and the non-ASCII byte 0xC4 stays as it
// is.
TEST(FileTransName, LowerCasesOnlyTheFileNamePart) {
  EXPECT_EQ(FileTransName("/tmp/Out/KAT_1.mab"), "/tmp/Out/kat_1.mab");
  EXPECT_EQ(FileTransName("KAT_1.LOG"), "kat_1.log");
  EXPECT_EQ(FileTransName("/Dir/"), "/Dir/");
  EXPECT_EQ(FileTransName("A\\B.LOG"), "a\\b.log");  // "\" is no separator here
  EXPECT_EQ(FileTransName("/x/\xC4" "B.MAB"), "/x/\xC4" "b.mab");
}

TEST(FileTrans, AppendsCreatesAndOverwrites) {
  ScopedTempDir tmp;
  ASSERT_EQ(mkdir(tmp.File("Out").c_str(), 0755), 0);
  const std::string given = tmp.File("Out/KAT_1.mab");
  const std::string written = tmp.File("Out/kat_1.mab");

  // Only the lowered name ever appears on disk; the given mixed-case name is never created.
  EXPECT_TRUE(I_FILETRANS(given, ""));  // only makes sure the file exists
  EXPECT_TRUE(FileExists(written));
  EXPECT_FALSE(FileExists(given));
  EXPECT_EQ(ReadFile(written), "");
  EXPECT_TRUE(I_FILETRANS(given, "abc"));
  EXPECT_TRUE(I_FILETRANS(given, "abc"));
  EXPECT_TRUE(I_FILETRANS(given, ""));
  EXPECT_EQ(ReadFile(written), "abcabc");
  EXPECT_TRUE(I_FILETRANS(given, "x", true));
  EXPECT_EQ(ReadFile(written), "x");
  EXPECT_TRUE(I_FILETRANS(given, 12));
  EXPECT_TRUE(I_FILETRANS(given, true));
  EXPECT_TRUE(I_FILETRANS(given, std::string("\r\n\0\xAA", 4)));
  // Trace: the overwrite left "x"; then 12 adds "12", true adds ".t." and the last text adds 4 raw
  // bytes, so the file holds 1 + 2 + 3 + 4 = 10 bytes.
  EXPECT_EQ(ReadFile(written), std::string("x12.t.\r\n\0\xAA", 10));
}

// Appends that go to several files in turn each reach their own file under
// its translated name, however the names alternate.
TEST(FileTrans, NamesInTurnReachTheirOwnFiles) {
  ScopedTempDir tmp;
  const std::string names[] = {tmp.File("A.LOG"), tmp.File("A.MAB"), tmp.File("B.LOG")};
  // Three names in turn share the two remembered translations in filehelp.cc, so slots are
  // replaced while names recur. expected[i] collects pieces in call order: a.log "025", a.mab
  // "1378", b.log "469".
  const int order[] = {0, 1, 0, 1, 2, 0, 2, 1, 1, 2};
  std::string expected[3];
  for (int k = 0; k < 10; ++k) {
    const int i = order[k];
    const std::string piece = std::to_string(k);
    EXPECT_TRUE(I_FILETRANS(names[i], piece));
    expected[i] += piece;
  }
  EXPECT_EQ(ReadFile(tmp.File("a.log")), expected[0]);
  EXPECT_EQ(ReadFile(tmp.File("a.mab")), expected[1]);
  EXPECT_EQ(ReadFile(tmp.File("b.log")), expected[2]);
}

TEST(FileTrans, ReportsWhatCannotBeWritten) {
  ScopedTempDir tmp;
  // A missing parent directory gives false, and nothing on the way is created.
  EXPECT_FALSE(I_FILETRANS(tmp.File("Missing/x.log"), "abc"));
  EXPECT_FALSE(FileExists(tmp.File("Missing")));
  ASSERT_EQ(mkdir(tmp.File("dir.log").c_str(), 0755), 0);
  // A directory already holding the lowered name cannot be appended to.
  EXPECT_FALSE(I_FILETRANS(tmp.File("dir.log"), "abc"));
}

// A name of 256 bytes or more is no file for FILE; the file must still be
// appended to, never emptied.
TEST(FileTrans, LongNameIsAppendedNotEmptied) {
  ScopedTempDir tmp;
  std::string dir = tmp.path();
  // Each level adds 61 bytes and is made on disk, so the file can be created once the full name
  // passes 300 bytes.
  while (dir.size() < 300) {
    dir += "/" + std::string(60, 'd');
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  }
  const std::string name = dir + "/x.log";
  EXPECT_TRUE(I_FILETRANS(name, "one"));
  EXPECT_TRUE(I_FILETRANS(name, "two"));
  // "onetwo" proves the second call appended to the existing file instead of recreating it.
  EXPECT_EQ(ReadFile(name), "onetwo");
}

// Passes at most two bytes to the real write, so "abcdefg\r\n" (9 bytes) needs five writes: 2, 2,
// 2, 2, 1.
ssize_t WriteTwoBytes(int fd, const void* buf, size_t count) {
  return RealSysCalls().write(fd, buf, count < 2 ? count : 2);
}
// Fails every write with ENOSPC and writes nothing.
ssize_t WriteNoSpace(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
// Really closes the descriptor before reporting EIO, so the failure costs no open file.
int CloseFails(int fd) {
  RealSysCalls().close(fd);
  errno = EIO;
  return -1;
}
// Counts calls through CountingOpendir; the test sets it to 0 right before use.
int opendir_calls = 0;
DIR* CountingOpendir(const char* path) {
  ++opendir_calls;
  return RealSysCalls().opendir(path);
}

TEST(FileTrans, ShortWriteIsContinued) {
  ScopedTempDir tmp;
  ScopedSysCalls guard;
  Sys().write = WriteTwoBytes;
  EXPECT_TRUE(I_FILETRANS(tmp.File("a.log"), "abcdefg\r\n"));
  EXPECT_TRUE(I_FILETRANS(tmp.File("a.log"), "hij"));
  EXPECT_EQ(ReadFile(tmp.File("a.log")), "abcdefg\r\nhij");
}

TEST(FileTrans, FailedWriteOrCloseIsReported) {
  ScopedTempDir tmp;
  ScopedSysCalls guard;
  Sys().write = WriteNoSpace;
  EXPECT_FALSE(I_FILETRANS(tmp.File("a.log"), "abc"));
  // The file is still opened and closed, both for real, but the failing write is never reached.
  EXPECT_TRUE(I_FILETRANS(tmp.File("a.log"), ""));  // nothing to write
  // Puts the real write back so that in the next call only the close fails.
  Sys().write = RealSysCalls().write;
  Sys().close = CloseFails;
  EXPECT_FALSE(I_FILETRANS(tmp.File("a.log"), "abc"));
}

TEST(FileTrans, DoesNotReadTheDirectory) {
  ScopedTempDir tmp;
  ScopedSysCalls guard;
  Sys().opendir = CountingOpendir;
  opendir_calls = 0;
  EXPECT_TRUE(I_FILETRANS(tmp.File("A.LOG"), "x"));
  EXPECT_TRUE(I_FILETRANS(tmp.File("A.LOG"), "y"));
  // Two appends with no opendir call show that the name is opened directly, not looked up in a
  // listing.
  EXPECT_EQ(opendir_calls, 0);
  EXPECT_EQ(ReadFile(tmp.File("a.log")), "xy");
}

// "*.txt" is a pattern that matches f.txt, so both checks hold for it as for f.txt itself.
TEST(FileHelpers, FileAndDirectoryTests) {
  ScopedTempDir tmp;
  WriteFile(tmp.File("f.txt"), "");
  ASSERT_EQ(mkdir(tmp.File("d").c_str(), 0755), 0);
  struct Case {
    std::string name;
    bool is_file;
    bool is_dir;
  } cases[] = {
      {"f.txt", true, true},  // I_ISDIR holds for a plain file too
      {"d", false, true},
      {"missing", false, false},
      {"*.txt", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(I_ISFILE(tmp.File(c.name)), c.is_file);
    EXPECT_EQ(I_ISDIR(tmp.File(c.name)), c.is_dir);
  }
}

TEST(FileHelpers, MakeAndRemoveOneDirectory) {
  ScopedTempDir tmp;
  const std::string d = tmp.File("new");
  EXPECT_TRUE(_DIRMAKE(d));
  EXPECT_TRUE(_DIRMAKE(d));  // already there
  // "no/such" fails because its parent "no" does not exist; _DIRMAKE makes one level only.
  EXPECT_FALSE(_DIRMAKE(tmp.File("no/such")));
  WriteFile(d + "/f", "");
  EXPECT_FALSE(I_DIRREMOVE(d));  // not empty
  EXPECT_TRUE(_DELFILE(d + "/f"));
  EXPECT_TRUE(I_DIRREMOVE(d));
  // I_DIRREMOVE reports whether the directory is gone afterwards, so removing it again also gives
  // true.
  EXPECT_TRUE(I_DIRREMOVE(d));  // gone already
}

TEST(FileHelpers, DirMakeKeepsTheDriveForm) {
  ScopedTempDir tmp;
  // The working directory is now tmp, so the relative name "C:" below is made inside it.
  ScopedCwd cwd(tmp.path());
  // "" and "/" are both empty after one trailing "/" is dropped, so both give false; tmp.path() +
  // "/" becomes tmp.path(), which exists.
  EXPECT_FALSE(I_DIRMAKE(""));
  EXPECT_FALSE(I_DIRMAKE("/"));
  EXPECT_TRUE(I_DIRMAKE(tmp.path() + "/"));  // exists already
  // "C:\A\B" makes "C:\A", then "C:\A\B"; here "C:" is a directory name.
  ASSERT_EQ(mkdir("C:", 0755), 0);
  // The path starts as "C:", then "A" and "B" are joined behind "\" in turn, and each missing
  // level is made.
  EXPECT_TRUE(I_DIRMAKE("C:\\A\\B"));
  EXPECT_TRUE(I_ISDIR(tmp.File("C:/A/B")));
  // A path with "/" separators is taken apart as a drive form and makes
  // nothing.
  EXPECT_FALSE(I_DIRMAKE(tmp.File("x/y")));
  EXPECT_FALSE(FileExists(tmp.File("x")));
}

TEST(FileHelpers, DelFile) {
  ScopedTempDir tmp;
  // A missing file and a directory both count as success, because afterwards I_ISFILE is false for
  // each; the directory itself stays.
  EXPECT_TRUE(_DELFILE(tmp.File("missing")));
  WriteFile(tmp.File("f"), "x");
  EXPECT_TRUE(_DELFILE(tmp.File("f")));
  EXPECT_FALSE(FileExists(tmp.File("f")));
  ASSERT_EQ(mkdir(tmp.File("d").c_str(), 0755), 0);
  EXPECT_TRUE(_DELFILE(tmp.File("d")));  // a directory is no file
  EXPECT_TRUE(FileExists(tmp.File("d")));
}

TEST(FileHelpers, DeleteFileByMask) {
  ScopedTempDir tmp;
  for (const char* name : {"a.txt", "b.txt", "c.log", ".h.txt"}) WriteFile(tmp.File(name), "");
  ASSERT_EQ(mkdir(tmp.File("d.txt").c_str(), 0755), 0);
  // Only a.txt and b.txt are counted; .h.txt, c.log and the directory d.txt stay.
  EXPECT_EQ(I_DELETEFILE(tmp.File("*.txt")), 2);
  EXPECT_FALSE(FileExists(tmp.File("a.txt")));
  EXPECT_FALSE(FileExists(tmp.File("b.txt")));
  EXPECT_TRUE(FileExists(tmp.File("c.log")));
  EXPECT_TRUE(FileExists(tmp.File(".h.txt")));
  EXPECT_TRUE(FileExists(tmp.File("d.txt")));
  EXPECT_EQ(I_DELETEFILE(tmp.File("*.txt"), true), 0);
  // The directory part may end at "\" as well.
  std::string mask = tmp.path() + "\\*.log";
  // The name part is "*.log" behind the last "\", and the directory part is tmp.path() + "\".
  EXPECT_EQ(I_DELETEFILE(mask), 1);
  EXPECT_FALSE(FileExists(tmp.File("c.log")));
}

TEST(FileHelpers, DelDirReachesOneLevelOfMatchingSubdirectories) {
  ScopedTempDir tmp;
  const std::string top = tmp.File("top");
  ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((top + "/sub.d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((top + "/sub.d/deep.d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((top + "/flat.d").c_str(), 0755), 0);
  WriteFile(top + "/a.txt", "");
  WriteFile(top + "/sub.d/b.txt", "");
  WriteFile(top + "/flat.d/c.txt", "");

  // Trace: only top/a.txt matches, and "sub.d" is not listed for "*.txt". Because the mask is not
  // "*.*", the result is !I_ISDIR(top), which is false.
  EXPECT_FALSE(I_DELDIR(top, "*.txt"));  // top stays: false
  EXPECT_FALSE(FileExists(top + "/a.txt"));
  EXPECT_TRUE(FileExists(top + "/sub.d/b.txt"));  // "sub.d" does not match "*.txt"

  // With "*.*" the files of top, sub.d and flat.d go. flat.d is removed, but sub.d (still holding
  // deep.d) and top stay non-empty, so only flat.d disappears; the result is true anyway for this
  // mask.
  EXPECT_TRUE(I_DELDIR(top));
  EXPECT_FALSE(FileExists(top + "/sub.d/b.txt"));
  EXPECT_FALSE(FileExists(top + "/flat.d"));
  EXPECT_TRUE(FileExists(top + "/sub.d/deep.d"));  // deeper levels stay
  EXPECT_TRUE(FileExists(top));                    // and so does top

  ASSERT_EQ(rmdir((top + "/sub.d/deep.d").c_str()), 0);
  // top already ends in "\", so none is added. With deep.d gone, sub.d and then top are removed.
  EXPECT_TRUE(I_DELDIR(top + "\\"));
  EXPECT_FALSE(FileExists(top));
}

}  // namespace
}  // namespace trelvan
