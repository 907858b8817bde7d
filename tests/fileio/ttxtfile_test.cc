/*
 * Tests a line reader and editor for text files. Each test writes bytes to a scratch file, opens
 * it through the fixture's Open, and checks the results. One group covers counting and walking
 * lines, another covers moving between them, and others cover inserting, deleting and replacing
 * lines, finding the next line start from any byte, and the free LGETTEXTLINE reader. By default
 * only CR LF ends a line, so RecCount counts CR LFs while the walk also returns a final
 * unterminated line. Line numbers from RecNo start at 1, whereas TFile::nRecNo is a byte position
 * in the file.
 */
#include "fileio/ttxtfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/fs.h"
#include "test_support.h"

namespace trelvan {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Holds the walk's texts and RecNo values side by side, so index i in both vectors describes the
// same line.
struct Pass {
  std::vector<std::string> lines;
  std::vector<long long> numbers;
};

// The converter's walk over a file: GoTop, then ReadLine and Skip while not
// lEoF.
Pass Walk(TTxtFile& file) {
  // ReadLine comes before RecNo and Skip, so each number belongs to the text just read. On an
  // empty file lEoF is already true after GoTop, and both vectors stay empty.
  Pass pass;
  file.GoTop();
  while (!file.lEoF()) {
    pass.lines.push_back(file.ReadLine());
    pass.numbers.push_back(file.RecNo());
    file.Skip();
  }
  return pass;
}

class TTxtFileTest : public ::testing::Test {
 protected:
  // The limit is set after New, so the line New reads uses the limit in force before. Walk's GoTop
  // rereads with the new limit.
  TTxtFile& Open(const std::string& content, long long max_line = 1024) {
    WriteFile(name_, content);
    file_.New(name_, 0);
    // This uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void, and this one returns a reference.
    EXPECT_GE(file_.hFile, 0);
    file_.nMaxLineLength = max_line;
    return file_;
  }
  ScopedTempDir tmp_;
  // Members are initialised in declaration order, so tmp_ must stay declared above name_, which
  // asks it for a path.
  std::string name_ = tmp_.File("in.txt");
  TTxtFile file_;
};

TEST_F(TTxtFileTest, ReadingRules) {
  using V = std::vector<std::string>;
  const std::string block_end = std::string(2047, 'x');  // CR at 2047, LF at 2048
  const std::string l5119(5119, 'a');
  const std::string l5120(5120, 'b');
  // Built as 5120 'c' bytes and 880 'd' bytes so that the cut at 5120 is visible: the walk's line
  // holds only 'c' bytes.
  const std::string l6000 = std::string(5120, 'c') + std::string(880, 'd');
  struct Case {
    const char* label;
    std::string content;
    long long max_line;
    long long line_ends;  // RecCount()
    V lines;              // the converter's walk
  } cases[] = {
      {"final line end", "A\r\nB\r\n", 1024, 2, V{"A", "B"}},
      {"no final line end", "A\r\nB", 1024, 1, V{"A", "B"}},
      {"one line without line end", "A", 1024, 0, V{"A"}},
      {"empty file", "", 1024, 0, V{}},
      {"only CR LF", "\r\n", 1024, 1, V{""}},
      {"empty lines", "\r\n\r\nx\r\n", 1024, 3, V{"", "", "x"}},
      {"LF only", "A\nB\n", 1024, 0, V{"A\nB\n"}},
      {"lone CR and LF stay", "a\rb\nc\r\nd\n\r\r\n", 1024, 2, V{"a\rb\nc", "d\n\r"}},
      {"CR as the last byte", "ab\r", 1024, 0, V{"ab\r"}},
      {"NUL and 0x02 stay", std::string("a\0b\x02" "c\r\n", 7), 1024, 1,
       V{std::string("a\0b\x02" "c", 5)}},
      {"CR LF across the block boundary", block_end + "\r\ny\r\n", 1024, 2,
       V{block_end.substr(0, 1024), "y"}},
      {"nMaxLineLength - 1 bytes: CR attached", l5119 + "\r\nz\r\n", 5120, 2,
       V{l5119 + "\r", "z"}},
      {"nMaxLineLength bytes: whole, no CR", l5120 + "\r\nz\r\n", 5120, 2, V{l5120, "z"}},
      {"longer: cut, next line still reached", l6000 + "\r\nz", 5120, 1,
       V{l6000.substr(0, 5120), "z"}},
      {"block boundary, long lines", block_end + "\r\n" + block_end + "\r\n", 5120, 2,
       V{block_end, block_end}},
  };
  // The single file_ is reused for every case, so Close at the end of each pass must come before
  // the next Open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Open(c.content, c.max_line);
    EXPECT_EQ(file_.RecCount(), c.line_ends);
    EXPECT_EQ(file_.LastRec(), c.line_ends);
    const Pass pass = Walk(file_);
    EXPECT_EQ(pass.lines, c.lines);
    std::vector<long long> numbers;
    // Lines are numbered 1..n whatever RecCount says. For example, "A\r\nB" has one line end but
    // yields lines numbered 1 and 2.
    for (size_t i = 1; i <= c.lines.size(); ++i) numbers.push_back(static_cast<long long>(i));
    EXPECT_EQ(pass.numbers, numbers);
    EXPECT_TRUE(file_.lEoF());
    EXPECT_EQ(file_.nRecNo(), file_.RecNo());
    file_.Close();
  }
}

// Line lengths are i*37 mod 3001, at most 3000 bytes, so the 5120 limit cuts none. For example,
// i=81 gives 2997 'd' bytes. Every line ends in CR LF, so RecCount is 300.
TEST_F(TTxtFileTest, WalkOverManyBlocksMatchesTheLines) {
  std::vector<std::string> lines;
  std::string content;
  for (int i = 0; i < 300; ++i) {
    lines.push_back(std::string(static_cast<size_t>(i * 37 % 3001), static_cast<char>('a' + i % 26)));
    content += lines.back() + "\r\n";
  }
  Open(content, 5120);
  EXPECT_EQ(file_.RecCount(), 300);
  EXPECT_EQ(Walk(file_).lines, lines);
}

TEST_F(TTxtFileTest, NewSetsTheMembers) {
  Open("A\r\nB\r\n");
  // New has already read the first line, at byte offset 0, using CR LF as the default line end.
  EXPECT_EQ(file_.cLine, "A");
  EXPECT_EQ(file_.nLine, 1);
  EXPECT_EQ(file_.nOffset, 0);
  EXPECT_EQ(file_.cEndLine, "\r\n");
  EXPECT_EQ(file_.nMode, 0);

  TTxtFile created;
  // With no mode argument, New creates the missing file. It is empty, so GoTop yields no text and
  // is at the end at once.
  created.New(tmp_.File("new.txt"));
  EXPECT_GE(created.hFile, 0);
  EXPECT_TRUE(FileExists(tmp_.File("new.txt")));
  EXPECT_EQ(created.RecCount(), 0);
  EXPECT_EQ(created.GoTop().Text(), "");
  EXPECT_TRUE(created.lEoF());

  TTxtFile failed;
  // The parent directory does not exist, so the handle stays negative.
  failed.New(tmp_.File("no/dir/x"), 0);
  EXPECT_LT(failed.hFile, 0);
}

TEST_F(TTxtFileTest, OtherLineEndCountsAndStepsButReadLineCutsAtCrLf) {
  WriteFile(name_, "a\nb\r\nc\n");
  // Steps and counts follow the given "\n", but ReadLine still reads up to CR LF. At offset 0 it
  // returns "a\nb", and at offset 5 there is no CR LF left, so it returns "c\n" up to the end.
  file_.New(name_, 0, std::string("\n"));
  EXPECT_EQ(file_.RecCount(), 3);
  EXPECT_EQ(file_.cLine, "a\nb");
  file_.Skip();
  EXPECT_EQ(file_.cLine, "b");
  file_.Skip();
  EXPECT_EQ(file_.cLine, "c\n");
  EXPECT_EQ(file_.nLine, 3);
}

TEST_F(TTxtFileTest, SkipAndRewindAtBothEnds) {
  const std::string long_line(3000, 'L');
  Open("A\r\n" + long_line + "\r\nC\r\n", 5120);
  // Line 1: backward stays.
  EXPECT_FALSE(file_.Rewind());
  EXPECT_TRUE(file_.Skip(-1).Logical());
  EXPECT_EQ(file_.RecNo(), 1);
  EXPECT_EQ(file_.cLine, "A");
  // Forward past the last line end, then back.
  EXPECT_TRUE(file_.Skip(10).Logical());
  EXPECT_TRUE(file_.lEoF());
  EXPECT_EQ(file_.RecNo(), 4);
  EXPECT_EQ(file_.cLine, "");
  EXPECT_FALSE(file_.Advance());
  EXPECT_TRUE(file_.Rewind());  // the last text line
  EXPECT_EQ(file_.RecNo(), 3);
  EXPECT_EQ(file_.cLine, "C");
  EXPECT_TRUE(file_.Rewind());  // a line longer than one block
  EXPECT_EQ(file_.RecNo(), 2);
  // The 3000-byte line starts behind "A\r\n", so its byte offset is 3.
  EXPECT_EQ(file_.nOffset, 3);
  EXPECT_EQ(file_.cLine, long_line);
  EXPECT_TRUE(file_.Rewind());
  EXPECT_EQ(file_.RecNo(), 1);
  EXPECT_EQ(file_.nOffset, 0);
  EXPECT_EQ(file_.cLine, "A");
  EXPECT_TRUE(file_.Skip(0).Logical());
  EXPECT_EQ(file_.RecNo(), 1);
}

TEST_F(TTxtFileTest, AdvanceWithoutFurtherLineEndGoesToTheEnd) {
  Open("A\r\nB");
  EXPECT_TRUE(file_.Advance());
  EXPECT_EQ(file_.cLine, "B");
  EXPECT_FALSE(file_.Advance());
  EXPECT_TRUE(file_.lEoF());
  EXPECT_EQ(file_.nRecNo(), 2);  // line and text kept
  EXPECT_EQ(file_.cLine, "B");
}

TEST_F(TTxtFileTest, GoToGoTopGoBottom) {
  Open("A\r\nB\r\nC\r\nD");
  file_.GoTo(3);
  EXPECT_EQ(file_.RecNo(), 3);
  EXPECT_EQ(file_.cLine, "C");
  file_.GoTo(2);
  EXPECT_EQ(file_.cLine, "B");
  file_.GoTo(99);  // stops at the last line
  EXPECT_EQ(file_.RecNo(), 4);
  file_.GoTo(-5);  // stops at line 1
  EXPECT_EQ(file_.RecNo(), 1);

  file_.GoTo(2);
  EXPECT_EQ(file_.GoBottom().Text(), "");
  EXPECT_EQ(file_.RecNo(), 3);  // nTLines
  EXPECT_EQ(file_.TFile::nRecNo(), 10);
  EXPECT_EQ(file_.nOffset, 3);  // kept
  EXPECT_EQ(file_.GoTop().Text(), "A");
  EXPECT_EQ(file_.RecNo(), 1);
  EXPECT_EQ(file_.TFile::nRecNo(), 0);
}

TEST_F(TTxtFileTest, AddAppendsLines) {
  WriteFile(name_, "");
  file_.New(name_);
  // Add writes the text with no line end. AppendLn then writes CR LF before "B", giving four bytes
  // in all, and nTLines counts the two pieces.
  file_.Add("A");
  EXPECT_EQ(ReadFile(name_), "A");
  EXPECT_EQ(file_.nTLines, 1);
  file_.AppendLn("B");
  EXPECT_EQ(ReadFile(name_), "A\r\nB");
  EXPECT_EQ(file_.nTLines, 2);
  EXPECT_EQ(file_.RecNo(), 2);
  EXPECT_EQ(file_.nLen, 4);
  EXPECT_TRUE(file_.lEoF());
}

TEST_F(TTxtFileTest, LineEditing) {
  struct Case {
    const char* label;
    std::string content;
    long long line;
    char op;  // I insert, D delete, R replace
    std::string result;
    long long pos;       // byte position afterwards
    long long line_ends; // nTLines afterwards
  } cases[] = {
      {"insert before line 2", "A\r\nB\r\n", 2, 'I', "A\r\nX\r\nB\r\n", 3, 3},
      {"insert before line 1", "A\r\nB\r\n", 1, 'I', "X\r\nA\r\nB\r\n", 0, 3},
      {"delete line 1", "A\r\nB\r\nC", 1, 'D', "B\r\nC", 0, 1},
      {"delete line 2", "A\r\nB\r\nC", 2, 'D', "A\r\nC", 3, 1},
      {"delete the last line without line end", "A\r\nB\r\nC", 3, 'D', "A\r\nB", 6, 1},
      {"replace line 2", "A\r\nB\r\nC\r\n", 2, 'R', "A\r\nX\r\nC\r\n", 3, 3},
      {"replace line 1", "A\r\nB\r\nC\r\n", 1, 'R', "X\r\nB\r\nC\r\n", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Open(c.content);
    file_.GoTo(c.line);
    const std::string text = file_.cLine;
    // The file is positioned on the case's line by GoTo before the single edit runs.
    if (c.op == 'I') file_.InsLine("X");
    if (c.op == 'D') file_.DelLine();
    if (c.op == 'R') file_.RepLine("X");
    EXPECT_EQ(ReadFile(name_), c.result);
    EXPECT_EQ(file_.TFile::nRecNo(), c.pos);
    EXPECT_EQ(file_.nTLines, c.line_ends);
    if (c.op == 'D') {
      // After DelLine, cLine still holds the removed text, and nLine moves to the line before it,
      // or stays at 1.
      EXPECT_EQ(file_.cLine, text);  // the deleted line's text
      EXPECT_EQ(file_.nLine, c.line > 1 ? c.line - 1 : 1);
    }
    if (c.op == 'I') {
      EXPECT_EQ(file_.nLine, c.line);
    }
    EXPECT_EQ(file_.nMode, 18);
    file_.Close();
  }
}

TEST_F(TTxtFileTest, DelLineBehindTheLastLineLeavesTheEndOfFile) {
  Open("A\r\nB\r\nC");
  file_.GoTo(3);
  file_.DelLine();
  EXPECT_TRUE(file_.lEoF());
}

TEST_F(TTxtFileTest, FailedRewriteChangesNoLine) {
  Open("A\r\nB\r\nC\r\n");
  file_.GoTo(2);
  // A file already present at in.#$# beside the target makes all three edits fail. The original
  // file, nTLines, nLine and the planted file are left unchanged.
  WriteFile(tmp_.File("in.#$#"), "planted");
  file_.DelLine();
  file_.InsLine("X");
  file_.RepLine("Y");
  EXPECT_EQ(ReadFile(name_), "A\r\nB\r\nC\r\n");
  EXPECT_EQ(file_.nTLines, 3);
  EXPECT_EQ(file_.nLine, 2);
  EXPECT_EQ(ReadFile(tmp_.File("in.#$#")), "planted");
}

// A second handle on the same file continues at a line start found by
// LineStartFrom: the lines from there are the ones the walk from the top
// reads, whatever byte the search starts at (inside a line, on the CR, on
// the LF, right behind a line end, in a run of line ends, past the end).
TEST_F(TTxtFileTest, LineStartFromAndStartLineAtContinueTheWalk) {
  // The lone CR in "cd\r\r\n" and the one in "x\ry" do not end a line, so those bytes stay inside
  // their lines.
  const std::string content = "ab\r\ncd\r\r\n\r\n\r\nx\ry\r\nlast";
  // Line starts: 0, 4, 9, 11, 13, 18 (the file is 22 bytes long).
  Open(content);
  const Pass whole = Walk(file_);
  ASSERT_EQ(whole.lines,
            (std::vector<std::string>{"ab", "cd\r", "", "", "x\ry", "last"}));
  struct Case {
    long long from;
    long long start;
  };
  // Each pair is a search start and its expected result. Bytes inside a line, on its CR or on its
  // LF map to the next start, and a start maps to itself. From 19 onward "last" has no line end,
  // so the result is the file length, 22, also for -1's opposite case of 500.
  const Case cases[] = {
      {-1, 0}, {0, 0},  {1, 4},   {2, 4},   {3, 4},   {4, 4},   {5, 9},
      {8, 9},  {9, 9},  {10, 11}, {12, 13}, {13, 13}, {14, 18}, {18, 18},
      {19, 22}, {22, 22}, {500, 22},
  };
  TTxtFile other;
  // The count 5 matches the five CR LFs in content, and RecCount reports it as given.
  ASSERT_GE(other.NewCounted(name_, 0, 5).hFile, 0);
  EXPECT_EQ(other.RecCount(), 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(other.LineStartFrom(c.from), c.start);
  }
  // Continuing at every line start gives the rest of the walk, numbered on.
  const long long starts[] = {0, 4, 9, 11, 13, 18};
  for (size_t i = 0; i < std::size(starts); ++i) {
    SCOPED_TRACE(i);
    // The second argument numbers the line at that offset, so RecNo continues from i+1 as in the
    // walk from the top.
    other.StartLineAt(starts[i], static_cast<long long>(i) + 1);
    std::vector<std::string> rest;
    std::vector<long long> numbers;
    while (!other.lEoF()) {
      rest.push_back(other.ReadLine());
      numbers.push_back(other.RecNo());
      other.Skip();
    }
    EXPECT_EQ(rest, std::vector<std::string>(whole.lines.begin() + static_cast<long>(i), whole.lines.end()));
    EXPECT_EQ(numbers, std::vector<long long>(whole.numbers.begin() + static_cast<long>(i), whole.numbers.end()));
  }
  // The position is kept by the search.
  other.StartLineAt(9, 3);
  (void)other.LineStartFrom(14);
  EXPECT_EQ(other.ReadLine(), "");
  other.Skip();
  EXPECT_EQ(other.ReadLine(), "");
  EXPECT_EQ(other.RecNo(), 4);
}

// Across the read-ahead buffer: the first line start at or behind every
// 1000th byte of a file of many lines of irregular length.
TEST_F(TTxtFileTest, LineStartFromAcrossManyBlocks) {
  std::string content;
  std::vector<long long> starts;
  for (int i = 0; i < 400; ++i) {
    starts.push_back(static_cast<long long>(content.size()));
    // Lengths are i*613 mod 2900, so lines of up to 2899 bytes fall across the read-ahead buffer
    // at irregular points.
    content += std::string(static_cast<size_t>(i * 613 % 2900), 'q') + "\r\n";
  }
  Open(content, 5120);
  const long long len = static_cast<long long>(content.size());
  for (long long from = 0; from < len + 10; from += 1000) {
    SCOPED_TRACE(from);
    // starts is ascending, so lower_bound finds the first line start at or behind from. If there
    // is none, the file length is expected.
    auto next = std::lower_bound(starts.begin(), starts.end(), from);
    const long long expected = next == starts.end() ? len : *next;
    EXPECT_EQ(file_.LineStartFrom(from), expected);
  }
}

TEST(LGetTextLine, ReadsOneLineFromAHandle) {
  ScopedTempDir tmp;
  const std::string name = tmp.File("f");
  WriteFile(name, "ab\r\ncdef\r\ng\r");
  const int h = FOPEN(name, 0);
  ASSERT_GE(h, 0);
  std::string line = "old";
  struct Step {
    long long max_len;
    bool result;
    std::string line;
    long long pos;  // handle position afterwards
  } steps[] = {
      {0, true, "ab", 4},        // 0: the default 1024
      {3, true, "cde", 7},       // no CR LF among 3 bytes: all of them
      {65536 + 3, true, "f", 10},  // count taken modulo 65536
      {1024, true, "g\r", 12},   // a CR as the last byte stays
      {1024, false, "", 12},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.max_len);
    // Each step reads on from where the previous one stopped. Once the bytes are used up, the call
    // returns false and empties the line.
    EXPECT_EQ(LGETTEXTLINE(h, line, s.max_len), s.result);
    EXPECT_EQ(line, s.line);
    EXPECT_EQ(FSEEK(h, 0, 1), s.pos);
  }
  EXPECT_TRUE(FCLOSE(h));
}

}  // namespace
}  // namespace trelvan
